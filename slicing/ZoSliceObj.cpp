#include "slicing/ZoSliceObj.h"

CZoSliceObj::CZoSliceObj(int kind, bool isNew, QGraphicsItem *parent) : CBaseObject(kind, isNew, parent)
{
}

void CZoSliceObj::Release()
{
    delete this;
}

void CZoSliceObj::setAllSliceVisible(bool visible)
{
    m_allSliceVisible = visible;
    update();
}

void CZoSliceObj::setAutoSliceVisible(bool visible)
{
    m_autoSliceVisible = visible;
    update();
}
