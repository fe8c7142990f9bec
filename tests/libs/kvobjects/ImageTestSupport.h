#pragma once

// Fixtures of the picture and group tests: the framework with a factory that
// makes real pictures, and small pictures and files with known content.

#include "ObjectTestKind.h"

#include "kvobjects/kvobjects.h"

#include <QBuffer>
#include <QImageWriter>

namespace imgtest {

// The framework whose factory makes pictures (type 3) and the test shape.
class PictureFixture : public fwtest::FrameworkFixture
{
public:
    PictureFixture()
    {
        callback.creator = [](int type, unsigned kind, bool isNew, IKvPage *page) -> CKVRootObject * {
            if (type == OT_IMAGE)
                return createObject_image(0, int(kind), isNew, page);
            return type == fwtest::TestShapeObject::kType ? new fwtest::TestShapeObject(int(kind)) : nullptr;
        };
        callback.streamCreator = [](int type, unsigned kind, IKvPage *page) -> CKVRootObject * {
            if (type == OT_IMAGE)
                return createObject_image(0, int(kind), false, page);
            return type == fwtest::TestShapeObject::kType ? new fwtest::TestShapeObject(int(kind)) : nullptr;
        };
    }
};

// Every pixel different: red grows to the right, green downwards, alpha varies.
inline QImage patternImage(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(x * 255 / qMax(1, w - 1), y * 255 / qMax(1, h - 1), 77, 128 + (x + y) % 128));
    return image;
}

inline QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

inline void putBigEndian(QByteArray &bytes, quint32 value, int size)
{
    for (int i = size - 1; i >= 0; --i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
}

// A big-endian TIFF block whose IFD0 holds one tag: the orientation.
inline QByteArray exifWithOrientation(quint16 orientation)
{
    QByteArray tiff("MM\0*", 4);
    putBigEndian(tiff, 8, 4);     // IFD0 offset
    putBigEndian(tiff, 1, 2);     // one entry
    putBigEndian(tiff, 0x0112, 2);
    putBigEndian(tiff, 3, 2);     // SHORT
    putBigEndian(tiff, 1, 4);
    putBigEndian(tiff, orientation, 2);
    putBigEndian(tiff, 0, 2);
    putBigEndian(tiff, 0, 4);     // no next IFD
    return tiff;
}

// A JPEG with the EXIF block in an APP1 segment right after its start marker.
inline QByteArray jpegWithExif(const QImage &image, const QByteArray &tiff)
{
    const QByteArray plain = encoded(image, "jpeg");
    QByteArray segment("\xFF\xE1", 2);
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    putBigEndian(segment, quint32(body.size() + 2), 2);
    return plain.left(2) + segment + body + plain.mid(2);
}

inline quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    QByteArray chunk;
    putBigEndian(chunk, quint32(data.size()), 4);
    chunk += type + data;
    putBigEndian(chunk, crc32(type + data), 4);
    return chunk;
}

// A PNG header that claims w x h RGBA pixels; no pixel data follows.
inline QByteArray pngClaiming(quint32 w, quint32 h)
{
    QByteArray header;
    putBigEndian(header, w, 4);
    putBigEndian(header, h, 4);
    header += QByteArray("\x08\x06\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IEND", QByteArray());
}

} // namespace imgtest
