#include "slicing/ZoSliceObj.h"

#include <QDataStream>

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

void CZoSliceObj::scaleSlices(const QSizeF &canvas)
{
    if (canvas.width() > 0 && canvas.height() > 0)
        m_canvas = canvas;
}

void CZoSliceObj::adjustSlicesToCanvas(bool keep, const QRectF &canvas)
{
    Q_UNUSED(keep)
    scaleSlices(canvas.size());
}

bool CZoSliceObj::serializeSlices(QByteArray &bytes, bool read)
{
    if (!read) {
        bytes.clear();
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << m_canvas << m_allSliceVisible << m_autoSliceVisible;
        return true;
    }
    QDataStream in(bytes);
    QSizeF canvas;
    bool all = false;
    bool automatic = true;
    in >> canvas >> all >> automatic;
    if (in.status() != QDataStream::Ok)
        return false;
    m_canvas = canvas;
    m_allSliceVisible = all;
    m_autoSliceVisible = automatic;
    update();
    return true;
}
