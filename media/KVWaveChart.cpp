#include "media/KVWaveChart.h"

CKVWaveChart::CKVWaveChart(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

void CKVWaveChart::paint(QPainter *)
{
}
