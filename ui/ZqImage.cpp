#include "ui/ZqImage.h"

ZqImage::ZqImage(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

void ZqImage::setSource(const QString &source)
{
    m_source = source;
}

void ZqImage::setFillMode(int mode)
{
    m_fillMode = mode;
}

void ZqImage::setBgTransparent(bool transparent)
{
    m_bgTransparent = transparent;
}

void ZqImage::paint(QPainter *)
{
}
