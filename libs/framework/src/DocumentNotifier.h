#pragma once

#include <QObject>

// The object IDocument::getNotifier answers; block engines connect to its
// signal by its normalised signature.
class CDocumentNotifier : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void currentPageChanged(int index);
};
