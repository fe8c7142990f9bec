/*
 * Passes requests on to a source provider unchanged, or answers with a null image or pixmap when
 * the source is null. The source is not deleted here, so it must outlive the requests.
 */
#include "ui/ImageProvider.h"

#include <QPixmap>

ImageProvider::ImageProvider(QQuickImageProvider *source)
    : QQuickImageProvider(QQmlImageProviderBase::Image,
                          QQmlImageProviderBase::ForceAsynchronousImageLoading)
    , m_source(source)
{
}

QImage ImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    return m_source ? m_source->requestImage(id, size, requestedSize) : QImage();
}

QPixmap ImageProvider::requestPixmap(const QString &id, QSize *size, const QSize &requestedSize)
{
    return m_source ? m_source->requestPixmap(id, size, requestedSize) : QPixmap();
}
