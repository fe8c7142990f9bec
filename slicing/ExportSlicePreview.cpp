#include "slicing/ExportSlicePreview.h"

CExportSlicePreview::CExportSlicePreview(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

void CExportSlicePreview::paint(QPainter *)
{
}
