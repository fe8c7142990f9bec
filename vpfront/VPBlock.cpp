#include "vpfront/VPBlock.h"

CVPBlock::CVPBlock(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

void CVPBlock::paint(QPainter *)
{
}
