#include "vpfront/KVAnimatedPreview.h"

CKVAnimatedPreview::CKVAnimatedPreview(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

void CKVAnimatedPreview::paint(QPainter *)
{
}
