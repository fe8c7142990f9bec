#include "ui/DrawPanel.h"

CDrawPanel::CDrawPanel(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

void CDrawPanel::paint(QPainter *)
{
}
