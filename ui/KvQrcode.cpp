#include "ui/KvQrcode.h"

KvQrcode::KvQrcode(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

void KvQrcode::set_qrcode(const QString &text)
{
    m_text = text;
}

void KvQrcode::invalidate()
{
    update();
}

void KvQrcode::paint(QPainter *)
{
}
