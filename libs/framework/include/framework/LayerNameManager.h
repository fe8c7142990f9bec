#pragma once

#include "framework/FrameworkGlobal.h"

#include <QString>

class IDocument;
class IKvPage;

// Default names of new layers: "<name> <number>". A document remembers the
// number its next blank image gets and the name it goes with (its saved
// properties "layer_name_maxno" and "default_layer_name"), so a number the
// program freed (a deleted layer) is given again. GUI thread only.
class FRAMEWORK_EXPORT CLayerNameManager
{
public:
    // The translated default names; set once by the program.
    static void setDefaultName(const QString &blankImageName, const QString &groupName);
    static QString blankImageName();
    static QString groupName();

    // The next blank-image name of the page's document: the remembered number
    // unless a layer of the page already carries it (then the next free one).
    // The number after it is remembered.
    static QString getNewBlankImageName(IKvPage *page);
    // "<group name> <n>" / "<baseName> <n>", n above every number such a
    // layer of the page carries.
    static QString getNewGroupName(IKvPage *page);
    static QString getNewAIGCGroupName(const QString &baseName, IKvPage *page);
    // "<kindName> <n>", n above every number a layer of the page carries after
    // kindName (a shape named by its kind: "Shape 3").
    static QString getNewKindName(const QString &kindName, IKvPage *page);

    // Remembers the number the document's next blank image gets, and its name
    // (empty: the default name).
    static void setNextNumber(IDocument *document, int number, const QString &name = QString());
    static int nextNumber(IDocument *document);

    // The number after prefix in name ("Blank image 12" -> 12), -1 when name
    // is not the prefix followed by a number.
    static int numberAfterPrefix(const QString &name, const QString &prefix);

    // Numbers are kept in 1 .. kMaxNumber; a stored value outside is ignored.
    static constexpr int kMaxNumber = 1000000000;
};
