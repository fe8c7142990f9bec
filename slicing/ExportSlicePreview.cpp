#include "slicing/ExportSlicePreview.h"

#include "slicing/SliceHost.h"
#include "slicing/ZoSliceObj.h"

#include <QPainter>

CExportSlicePreview::CExportSlicePreview(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    if (ISliceHost *host = CZoSliceObj::defaultHost())
        m_image = host->currentPageImage();
    setSize(m_image.size());
}

void CExportSlicePreview::paint(QPainter *painter)
{
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // Drawn on every paint: the scene may ask again (a new graphics context).
    if (!m_image.isNull())
        painter->drawImage(QPointF(0, 0), m_image);
}
