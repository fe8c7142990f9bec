#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <QtEndian>

namespace vmctest {

// The file of image in the given format (Qt's writer names), made in memory.
inline QByteArray encodedImage(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The PNG file of image, as the fake servers answer it.
inline QByteArray pngBytes(const QImage &image)
{
    return encodedImage(image, "PNG");
}

// Puts a text chunk before the end of the PNG at path, its length field
// claiming the given bytes (0: its true length). The check sum stays zero: the
// PNG library allocates what the length claims before it looks at it.
inline bool addTextChunk(const QString &path, quint32 claimed)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray png = file.readAll();
    if (!png.endsWith(QByteArray("IEND\xae\x42\x60\x82", 8)))
        return false;
    const QByteArray text("date:modify\0" "2026-12-20", 22);
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(claimed ? claimed : quint32(text.size()), chunk.data());
    chunk += "tEXt" + text + QByteArray(4, '\0');
    png.insert(png.size() - 12, chunk);
    return file.resize(0) && file.write(png) == png.size();
}

} // namespace vmctest
