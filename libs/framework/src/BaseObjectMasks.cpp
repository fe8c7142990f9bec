// CBaseObject: masks and layer style.

#include "framework/BaseObject.h"

#include "BaseObject_p.h"

// Neither masks nor layer-style rendering exist yet: the base takes no mask and
// answers so.

CKVRootObject *CBaseObject::getMaskObject(int kind)
{
    return nullptr;
}

int CBaseObject::getMaskType()
{
    switch (GetType()) {
    case OT_PIXEL_MASK:
        return MASK_PIXEL;
    case OT_VECTOR_MASK:
        return MASK_VECTOR;
    default:
        return -1;
    }
}

MaskItem *CBaseObject::getMaskItem(int kind)
{
    return nullptr;
}

bool CBaseObject::addMaskObject(CKVRootObject *mask, bool replace, bool undo)
{
    return false;
}

bool CBaseObject::deleteMaskObject(int kind)
{
    return false;
}

bool CBaseObject::removeMaskObject(int kind, bool undo)
{
    return false;
}

bool CBaseObject::addMaskImage(const QImage &mask, bool a, bool b, const QRectF &rect,
                               double density, bool inverted, bool undo)
{
    return false;
}

void CBaseObject::enableMaskObject(int kind)
{
}

void CBaseObject::setEnableMaskObject(int kind, bool enable, bool undo)
{
}

void CBaseObject::invertMaskObject(int kind)
{
}

void CBaseObject::setInvertMaskObject(int kind, bool invert, bool undo)
{
}

int CBaseObject::maskSelectState()
{
    return m_priv->maskSelectState;
}

void CBaseObject::setMaskSelectState(int bits, bool notify)
{
    // The layer row is not told yet.
    m_priv->maskSelectState = bits;
}

bool CBaseObject::maskToAlphaChannel(int bits)
{
    return false;
}

void CBaseObject::initLayerStyle()
{
}

void CBaseObject::clearLayerEffectCache(int flags)
{
}
