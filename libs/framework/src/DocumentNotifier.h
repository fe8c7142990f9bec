#pragma once

#include <QObject>
#include <QVariantList>

// The object IDocument::getNotifier answers; block engines connect to its
// signal by its normalised signature.
class CDocumentNotifier : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void currentPageChanged(int index);
    // A program's variable or list was added, changed or removed, or a timer
    // block was edited in: kind "variableAdded", "variableChanged",
    // "variableRemoved", "listAdded", "listChanged", "listRemoved",
    // "timerBlockAdded", the arguments as the document received them.
    void programScopeChanged(const QString &kind, const QVariantList &arguments);
};
