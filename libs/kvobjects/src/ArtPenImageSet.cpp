// Art-pen picture sets read from ".bie" files.

#include "kvobjects/ArtPenImageSet.h"

#include <framework/BoundedStream.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>

namespace {

// Art-pen files are small; a larger one is no art-pen file.
constexpr qint64 kMaxFileBytes = qint64(256) << 20;

// Reads four bytes as a signed little-endian number without a range check. The caller must make
// sure that they lie inside the array.
qint32 int32At(const QByteArray &bytes, qint64 offset)
{
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

// Decodes exactly the PNG stream given, after admitting its size.
QImage decodePng(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    const QSize size = reader.size();
    // Data without a readable PNG header has no valid size and ends here, before any decoding.
    if (!size.isValid() || size.isEmpty() || !BoundedStream::admitPicture(size))
        return QImage();
    return reader.read();
}

} // namespace

// Reads the count at byte 24, the format at byte 28 and an index of offset and length pairs at the
// end of the file. One bad picture refuses the whole set. Failures up to the index check keep the
// pictures loaded before; later ones leave the set empty.
bool CArtPenImageSet::loadBieFile()
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (size < kHeaderBytes || size > kMaxFileBytes)
        return false;
    const QByteArray bytes = file.readAll();
    file.close();
    if (bytes.size() != size)
        return false;
    const qint32 count = int32At(bytes, 24);
    if (count < 1 || count > kMaxImages)
        return false;
    // The index is the last 8·N bytes and must follow the header.
    const qint64 indexStart = size - 8 * qint64(count);
    if (indexStart < kHeaderBytes)
        return false;
    m_images.clear();
    if (int32At(bytes, 28) != kImageFormatPng)
        return false;
    QList<QImage> images;
    for (int i = 0; i < count; ++i) {
        // Held in 64 bits so that offset + length cannot overflow below. In a file of 1000 bytes
        // with 3 pictures the index starts at 976, and the second pair is read at 984 and 988.
        const qint64 offset = int32At(bytes, indexStart + 8 * i);
        const qint64 length = int32At(bytes, indexStart + 8 * i + 4);
        // Every picture lies inside the file, between header and index.
        if (offset < kHeaderBytes || length <= 0 || offset + length > indexStart)
            return false;
        QImage image = decodePng(bytes.mid(int(offset), int(length)));
        if (image.isNull())
            return false;
        if (m_scale < 1.0) {
            // Sides are cut to whole pixels: 101 at a scale of 0.5 gives 50. A side that falls to
            // 0 refuses the set.
            const QSize scaled(int(image.width() * m_scale), int(image.height() * m_scale));
            if (scaled.isEmpty())
                return false;
            image = image.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        if (m_opacity < 100) {
            // An opacity of 50 gives 50 * 255 / 100 = 127. DestinationIn then multiplies the
            // picture's own pixels by that alpha, so transparent parts stay transparent.
            const int alpha = std::clamp(m_opacity * 255 / 100, 0, 255);
            image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&image);
            painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            painter.fillRect(image.rect(), QColor(0, 0, 0, alpha));
        }
        images.append(image);
    }
    m_images = images;
    return !m_images.isEmpty();
}

// Draws without putting back, so no index repeats. Asking for more than there are gives all of
// them in random order; a count of 0 gives an empty list and never reaches the remainder.
QList<int> CArtPenImageSet::randomIndices(int count, int n)
{
    QList<int> remaining;
    for (int i = 0; i < count; ++i)
        remaining.append(i);
    QList<int> result;
    const int wanted = std::min(count, n);
    while (result.size() < wanted)
        result.append(remaining.takeAt(std::rand() % remaining.size()));
    return result;
}

QList<QImage> CArtPenImageSet::getImages(bool random) const
{
    if (!random)
        return m_images;
    QList<QImage> shuffled;
    // Asking for as many as there are makes a full shuffle; the stored order stays.
    for (int index : randomIndices(m_images.size(), m_images.size()))
        shuffled.append(m_images.at(index));
    return shuffled;
}

// Composes on a fixed canvas of 300 x 300 and scales the result at the end. An empty set returns
// the bare canvas at that size, whatever size was asked for.
QImage CArtPenImageSet::makePreview(int width, int height, bool random) const
{
    QImage canvas(300, 300, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    if (m_images.isEmpty())
        return canvas;
    {
        // The inner block ends the painter before the canvas is scaled.
        QPainter painter(&canvas);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        const QList<int> order = random ? randomIndices(m_images.size(), 3) : QList<int>{0};
        painter.drawImage(QPoint(50, 50), m_images.at(order.first())
                                              .scaled(200, 200, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        for (int i = 1; i < order.size(); ++i) {
            // Up to two more pictures are drawn unscaled with their corner at 0 to 199; what
            // reaches past the canvas is cut off.
            const int x = std::rand() % 200;
            const int y = std::rand() % 200;
            painter.drawImage(QPoint(x, y), m_images.at(order.at(i)));
        }
    }
    if (width <= 0 || height <= 0)
        return QImage();
    return canvas.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
