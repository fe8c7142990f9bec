// CPage editing operations: alignment, scaling, merging, rasterising, conversions to
// pictures and fills. Those not built yet answer the empty values callers cope with.

#include "Page_p.h"

bool CPage::align(CKVRootObject *ref, const QString &mode)
{
    return false;
}

bool CPage::align(CKVRootObject *ref, int mode)
{
    return false;
}

bool CPage::multiAlign(const QString &mode, CKVRootObject *ref)
{
    return false;
}

bool CPage::scale(CKVRootObject *obj, int mode, double value)
{
    return false;
}

bool CPage::canMerge(const QList<CKVRootObject *> &objs)
{
    return false;
}

bool CPage::merge(const QList<CKVRootObject *> &objs, const QList<QGraphicsItem *> &items,
                  int flags, bool includeLayerStyles, CKVRootObject *&out, bool undo)
{
    out = nullptr;
    return false;
}

CKVRootObject *CPage::rasterise(const QList<CKVRootObject *> &objs, int flags, bool undo)
{
    return nullptr;
}

bool CPage::convertToImage(const QList<CKVRootObject *> &objs, const QList<QGraphicsItem *> &items,
                           int flags, bool b, CKVRootObject *&out, bool undo)
{
    out = nullptr;
    return false;
}

CKVRootObject *CPage::createBlankImage(const QColor &colour, const QString &name, bool undo,
                                       bool select)
{
    return nullptr;
}

bool CPage::fill(bool isPage, const QString &action, const QVariantMap &record)
{
    return false;
}

bool CPage::objectFill(CKVRootObject *obj, const QString &action, const QVariantMap &record)
{
    return false;
}
