#include "imaging/WatermarkImageProvider.h"

#include <QMutexLocker>
#include <QPixmap>

WatermarkImageProvider::WatermarkImageProvider()
    : QQuickImageProvider(QQmlImageProviderBase::Image)
{
}

void WatermarkImageProvider::setImage(const QImage &image)
{
    QMutexLocker lock(&m_mutex);
    m_image = image;
}

QImage WatermarkImageProvider::image() const
{
    QMutexLocker lock(&m_mutex);
    return m_image;
}

QImage WatermarkImageProvider::requestImage(const QString &, QSize *size, const QSize &)
{
    const QImage held = image();
    if (size)
        *size = held.size();
    return held;
}

QPixmap WatermarkImageProvider::requestPixmap(const QString &, QSize *size, const QSize &)
{
    const QImage held = image();
    if (size)
        *size = held.size();
    return QPixmap::fromImage(held);
}
