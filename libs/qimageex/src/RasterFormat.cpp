/*
 * Recognises a raster format by its leading bytes, not its file name, and pins a QImageReader to
 * it. When nothing matches or the device cannot be read, the reader loses its device and bind
 * returns false.
 */
#include "qimageex/RasterFormat.h"

#include <QFileInfo>
#include <QIODevice>
#include <QImageReader>

namespace RasterFormat {

QByteArray of(const QByteArray &head)
{
    if (head.startsWith("\x89PNG\r\n\x1a\n"))
        return "png";
    if (head.startsWith("\xff\xd8\xff"))
        return "jpeg";
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return "gif";
    if (head.startsWith("BM"))
        return "bmp";
    if (head.size() >= 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
        return "webp";
    if (head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4)))
        return "tiff";
    return QByteArray();
}

bool bind(QImageReader &reader)
{
    QByteArray format;
    const QString fileName = reader.fileName();
    QIODevice *device = reader.device();
    // A named path must be a regular file. Peeking leaves the position alone for the decoder, and
    // 16 bytes cover the 12 that WebP needs.
    if (device && (fileName.isEmpty() || QFileInfo(fileName).isFile())
        && (device->isOpen() || device->open(QIODevice::ReadOnly)) && device->isReadable())
        format = of(device->peek(16));
    if (format.isEmpty()) {
        reader.setDevice(nullptr);
        return false;
    }
    reader.setFormat(format);
    reader.setDecideFormatFromContent(false);
    reader.setAutoDetectImageFormat(false);
    return true;
}

} // namespace RasterFormat
