/*
 * Turns archive bytes into pictures and pictures into PNG or JPEG bytes, keeping no state between
 * calls. Decoding goes from cheap checks to the costly one: first the format, then the header's
 * size against the picture limits, and the pixels last. A failed decode leaves a null picture and
 * an error code; a failed encoding gives an empty byte array.
 */
#include "ArchiveImage.h"

#include <qimageex/RasterFormat.h>

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

ArchiveError CArchiveImage::decode(const QByteArray &bytes, QImage &out, const QString &source)
{
    out = QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = RasterFormat::bind(reader) ? reader.format() : QByteArray();
    // A reader that does not bind leaves the format empty, so it is refused here together with
    // every other format.
    if (format != "png" && format != "jpeg") {
        qCWarning(lcArchive).noquote() << source << ": not a PNG or JPEG picture";
        return ArchiveError::BadImage;
    }
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) {
        qCWarning(lcArchive).noquote() << source << ": picture header gives no size";
        return ArchiveError::BadImage;
    }
    QString why;
    if (!BoundedStream::admitPicture(size, &why)) {
        qCWarning(lcArchive).noquote() << source << ":" << why;
        return ArchiveError::ImageTooLarge;
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        qCWarning(lcArchive).noquote() << source << ": picture does not decode:" << reader.errorString();
        return ArchiveError::BadImage;
    }
    out = image;
    return ArchiveError::None;
}

QImage CArchiveImage::fitted(const QImage &image, int side)
{
    // With a side of 100, a 400 × 200 picture becomes 100 × 50, while one of 80 × 60 already fits
    // and comes back as it is.
    if (image.isNull() || (image.width() <= side && image.height() <= side))
        return image;
    return image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QByteArray CArchiveImage::jpeg(const QImage &image, int quality)
{
    if (image.isNull())
        return QByteArray();
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        // The painter lives in its own block so that painting has ended before the writer reads
        // `flat`.
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    return writer.write(flat) ? bytes : QByteArray();
}

QByteArray CArchiveImage::png(const QImage &image)
{
    if (image.isNull())
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    return writer.write(image) ? bytes : QByteArray();
}
