#include "slicing/ExportSliceItem.h"

CExportSliceItem::CExportSliceItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

void CExportSliceItem::paint(QPainter *)
{
}
