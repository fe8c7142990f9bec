#include "document/PageThumbnailView.h"

CPageThumbnailView::CPageThumbnailView(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

void CPageThumbnailView::paint(QPainter *)
{
}
