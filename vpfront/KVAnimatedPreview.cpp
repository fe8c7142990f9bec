/*
 * Draws one costume of the current costume editor, fetched anew at each paint, centred in the
 * item; without an editor or a picture nothing is drawn.
 */
#include "vpfront/KVAnimatedPreview.h"

#include "vpfront/KVAnimatedController.h"

#include <QPainter>

CKVAnimatedPreview::CKVAnimatedPreview(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

void CKVAnimatedPreview::setPortraitIndex(int index)
{
    if (index == m_index)
        return;
    m_index = index;
    emit portraitIndexChanged();
    update();
}

void CKVAnimatedPreview::paint(QPainter *painter)
{
    CKVAnimatedController *costumes = CKVAnimatedController::current();
    const QImage picture = costumes ? costumes->getPortraitImage(m_index) : QImage();
    const QRect area = contentsBoundingRect().toRect();
    if (!painter || picture.isNull() || area.isEmpty())
        return;
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    QRect target = area;
    // The wider side gives way: an area of 200 by 100 and a picture of 100 by 100 compare 2 with
    // 1, so the width becomes 100 and the left edge moves by 50. The qint64 product can't
    // overflow.
    if (double(area.width()) / area.height() > double(picture.width()) / picture.height()) {
        target.setWidth(int(qint64(area.height()) * picture.width() / picture.height()));
        target.moveLeft((area.width() - target.width()) / 2 + area.left());
    } else {
        target.setHeight(int(qint64(area.width()) * picture.height() / picture.width()));
        target.moveTop((area.height() - target.height()) / 2 + area.top());
    }
    painter->drawImage(target, picture);
}
