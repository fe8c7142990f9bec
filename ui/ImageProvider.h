#pragma once

#include <QQuickImageProvider>

// A QML image provider (always loaded asynchronously) that hands every request
// to another provider, which the QML engine does not own: the main window
// registers one forwarding to itself as "CodeImg" on each of its engines.
// Requests arrive on QML's image-loading threads.
class ImageProvider : public QQuickImageProvider
{
public:
    explicit ImageProvider(QQuickImageProvider *source);

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
    QPixmap requestPixmap(const QString &id, QSize *size, const QSize &requestedSize) override;

private:
    QQuickImageProvider *m_source;
};
