/*
 * Loads an image when its source is set and scales it when it is painted. Items share one
 * process-wide loader, which has to be installed before a source is set, because an unchanged
 * source is not read again. paint keeps the scaled copy in m_image, so a repaint at the same size
 * has nothing left to scale.
 */
#include "ui/ZqImage.h"

#include "util/LocalPath.h"
#include "util/UtilFunction.h"

#include <QPainter>

namespace {

ZqImage::ImageLoader &imageLoader()
{
    static ZqImage::ImageLoader loader;
    return loader;
}

} // namespace

ZqImage::ZqImage(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

void ZqImage::setImageLoader(ImageLoader loader)
{
    imageLoader() = std::move(loader);
}

void ZqImage::setSource(const QString &source)
{
    if (source == m_source)
        return;
    const ImageLoader &loader = imageLoader();
    m_image = loader ? loader(source) : QImage(toLocalPath(source));
    m_source = source;
    update();
}

void ZqImage::setFillMode(int mode)
{
    m_fillMode = mode;
    update();
}

void ZqImage::setBgTransparent(bool transparent)
{
    m_bgTransparent = transparent;
    update();
}

void ZqImage::paint(QPainter *painter)
{
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    const QRectF bounds = boundingRect();
    // Without an image not even the checkerboard is drawn.
    if (m_image.isNull())
        return;
    const int itemWidth = int(bounds.width());
    const int itemHeight = int(bounds.height());
    if (itemWidth <= 0 || itemHeight <= 0)
        return;
    const QSize scaled = m_image.size().scaled(itemWidth, itemHeight, Qt::KeepAspectRatio);
    // A very flat image can scale to a height of 0, as 1000x5 does in a 100x100 item; it then
    // keeps its size.
    if (scaled != m_image.size() && !scaled.isEmpty())
        m_image = m_image.scaled(scaled, Qt::KeepAspectRatio, Qt::SmoothTransformation);

    QRectF target = bounds;
    if (m_fillMode == 1) {
        int a = itemWidth;
        int b = itemHeight;
        const qint64 iw = m_image.width();
        const qint64 ih = m_image.height();
        // Compares the proportions by 64-bit cross products. In a 200x100 item a 100x100 image
        // gives 20000 against 10000, so the width becomes 100 and the left edge 50.
        if (qint64(a) * ih < qint64(b) * iw)
            b = qMax<qint64>(1, qint64(a) * ih / iw);
        else if (qint64(b) * iw < qint64(a) * ih)
            a = qMax<qint64>(1, qint64(b) * iw / ih);
        target = QRectF((itemWidth - a) / 2, (itemHeight - b) / 2, a, b);
    }

    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (m_bgTransparent)
        painter->fillRect(bounds, Qt::transparent);
    else
        painter->fillRect(bounds, QBrush(UtilFunction::createCheckerboard(128, 128, 8, 4, 204)));
    painter->drawImage(target, m_image);
}
