#pragma once

#include <QList>
#include <QPointF>

class CKVRootObject;
class IKvPage;
class QMimeData;

// Copy and paste of page objects. The clipboard holds, under a private MIME
// type, the framed records of the copied objects together with the image-store
// pictures they name (so a paste into another document, or after the source
// closed, keeps its pixels), and a PNG of the copied objects for other programs.
class CObjectClipboard
{
public:
    static const char kMimeType[];

    // The clipboard data of `objs` (objects of one page); null when there is
    // nothing to copy or an object cannot be saved.
    static QMimeData *mimeData(const QList<CKVRootObject *> &objs);
    // Puts mimeData(objs) on the system clipboard.
    static bool copy(const QList<CKVRootObject *> &objs);

    // Pastes `data` onto `page` as one undo step: new identities, positions
    // kept relative to each other with the copied objects' top-left corner at
    // `pos` (a non-finite point pastes them where they were). The pasted
    // objects become the selection. Damaged data pastes nothing (logged).
    // Answers the number of objects pasted.
    static int paste(const QMimeData *data, IKvPage *page, const QPointF &pos,
                     QList<CKVRootObject *> &out);
    // The same from the system clipboard.
    static int paste(IKvPage *page, const QPointF &pos, QList<CKVRootObject *> &out);
};
