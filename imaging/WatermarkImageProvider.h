#pragma once

#include <QImage>
#include <QMutex>
#include <QQuickImageProvider>

// A QML image provider that serves one held image whatever the id asked for
// (null until an image is set). Requests come on QML's image threads, so the
// image is guarded.
class WatermarkImageProvider : public QQuickImageProvider
{
public:
    WatermarkImageProvider();

    void setImage(const QImage &image);
    QImage image() const;

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
    QPixmap requestPixmap(const QString &id, QSize *size, const QSize &requestedSize) override;

private:
    mutable QMutex m_mutex;
    QImage m_image;
};
