#pragma once

#include <QList>
#include <QPair>
#include <QRect>
#include <QString>
#include <QVariantMap>

class CKVRootObject;
class IDocument;
class IKvPage;

// What the Photoshop export asks of the main window: the current page and
// document, the document information, and the answers of the text, layer-list
// and slicing subsystems about one object or page.
class IPsdSaveHost
{
public:
    virtual IKvPage *getCurrentPage() = 0;
    virtual IDocument *getCurrentDocument() = 0;
    virtual QVariantMap docInfo() = 0;
    // The name the layer list shows for the object.
    virtual QString layerName(CKVRootObject *object) = 0;
    // The text object's state: 1 the text flows in a box, 2 it runs horizontally.
    virtual bool queryTextState(int state, CKVRootObject *object) = 0;
    // The text's layout as the "document_data" JSON ("block" and "fragment")
    // for a text that keeps none of its own; empty when there is none.
    virtual QString textLayout(CKVRootObject *object) = 0;
    // The short family name of a font ("Arial Bold" gives "Arial").
    virtual QString abbrFamily(const QString &fontName) = 0;
    // The slices of the page's slice object in its list order, each with its
    // kind (1 user, 0 automatic); false when the page has no slice object.
    virtual bool pageSlices(IKvPage *page, QList<QPair<int, QRect>> &slices) = 0;

protected:
    virtual ~IPsdSaveHost() = default;
};
