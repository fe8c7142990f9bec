// CPage masks, clip masks and linked objects. Not built yet: no object has a mask
// made here, and no clip-mask set is formed.

#include "Page_p.h"

CKVRootObject *CPage::createMask(CKVRootObject *body, const QString &kind)
{
    return nullptr;
}

bool CPage::addMaskImage(CKVRootObject *body, const QString &path)
{
    return false;
}

bool CPage::maskImage(CKVRootObject *body, bool invert, QImage &out, QRect &rect)
{
    out = QImage();
    rect = QRect();
    return false;
}

bool CPage::canBeClipMask(CKVRootObject *obj)
{
    return false;
}

bool CPage::makeClipMask(CKVRootObject *obj, bool undo)
{
    return false;
}

bool CPage::releaseClipMask(CKVRootObject *obj)
{
    return false;
}

QList<CKVRootObject *> CPage::clipMaskSet(CKVRootObject *source)
{
    return {};
}

bool CPage::mayBeClip(CKVRootObject *obj)
{
    return false;
}

void CPage::beginMaskEdit(CKVRootObject *mask, int row) {}

CKVRootObject *CPage::currentMaskEdit()
{
    return nullptr;
}

void CPage::endMaskEdit() {}

void CPage::editMaskParams(const QVariantMap &params) {}

QList<CKVRootObject *> CPage::linkedObjects(CKVRootObject *obj, bool b)
{
    return {};
}
