#include "ui/BezierPanel.h"

CBezierPanel::CBezierPanel(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

void CBezierPanel::paint(QPainter *)
{
}
