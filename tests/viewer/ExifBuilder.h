#pragma once

#include <QByteArray>
#include <QBuffer>
#include <QImage>
#include <QList>

#include <vector>

namespace viewertest {

// One directory entry; data is the value in the segment's byte order (made
// with the helpers below), placed in the value field when it fits, else after
// the directory.
struct Tag
{
    quint16 tag;
    quint16 format;
    quint32 count;
    QByteArray data;
};

class ExifBuilder
{
public:
    explicit ExifBuilder(bool bigEndian) : m_big(bigEndian) {}

    QByteArray u16(quint32 v) const
    {
        QByteArray b(2, 0);
        b[m_big ? 0 : 1] = char(v >> 8);
        b[m_big ? 1 : 0] = char(v);
        return b;
    }
    QByteArray u32(quint32 v) const
    {
        QByteArray b(4, 0);
        for (int i = 0; i < 4; ++i)
            b[m_big ? 3 - i : i] = char(v >> (8 * i));
        return b;
    }
    QByteArray rational(quint32 num, quint32 den) const { return u32(num) + u32(den); }

    Tag ascii(quint16 tag, const QByteArray &text) const { return {tag, 2, quint32(text.size() + 1), text + '\0'}; }
    Tag shortTag(quint16 tag, quint32 v) const { return {tag, 3, 1, u16(v) + QByteArray(2, 0)}; }
    Tag byteTag(quint16 tag, char v) const { return {tag, 1, 1, QByteArray(1, v) + QByteArray(3, 0)}; }
    Tag rationalTag(quint16 tag, quint32 num, quint32 den) const { return {tag, 5, 1, rational(num, den)}; }

    // The APP1 segment from its two length bytes on.
    QByteArray segment(const QList<Tag> &ifd0, const QList<Tag> &exif, const QList<Tag> &gps,
                       const QByteArray &order = QByteArray()) const
    {
        QList<Tag> first = ifd0;
        if (!exif.isEmpty())
            first << Tag{34665, 4, 1, u32(0)};
        if (!gps.isEmpty())
            first << Tag{34853, 4, 1, u32(0)};
        const quint32 ifd0At = 8;
        const quint32 exifAt = ifd0At + quint32(directory(first, ifd0At).size());
        const quint32 gpsAt = exifAt + (exif.isEmpty() ? 0 : quint32(directory(exif, exifAt).size()));
        for (Tag &t : first) {
            if (t.tag == 34665)
                t.data = u32(exifAt);
            if (t.tag == 34853)
                t.data = u32(gpsAt);
        }
        QByteArray tiff = order.isEmpty() ? QByteArray(m_big ? "MM" : "II") : order;
        tiff += u16(42) + u32(ifd0At) + directory(first, ifd0At);
        if (!exif.isEmpty())
            tiff += directory(exif, exifAt);
        if (!gps.isEmpty())
            tiff += directory(gps, gpsAt);
        QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
        const int length = body.size() + 2;
        QByteArray out;
        out += char(length >> 8);
        out += char(length);
        return out + body;
    }

private:
    // The directory at TIFF offset `at`: count, entries, next offset 0, then the values that do not fit.
    QByteArray directory(const QList<Tag> &tags, quint32 at) const
    {
        const quint32 dataAt = at + 2 + 12 * quint32(tags.size()) + 4;
        QByteArray entries = u16(quint32(tags.size()));
        QByteArray data;
        for (const Tag &t : tags) {
            entries += u16(t.tag) + u16(t.format) + u32(t.count);
            if (t.data.size() <= 4) {
                entries += t.data + QByteArray(4 - t.data.size(), 0);
            } else {
                entries += u32(dataAt + quint32(data.size()));
                data += t.data;
            }
        }
        return entries + u32(0) + data;
    }

    bool m_big;
};

// An exact-size copy, so that a read past its end is caught under AddressSanitizer.
inline std::vector<uchar> exact(const QByteArray &bytes)
{
    return std::vector<uchar>(bytes.begin(), bytes.end());
}

// A small JPEG of Qt's own writer with segments put right after its start marker.
inline QByteArray jpegWith(const QList<QByteArray> &app1Segments, int quality = 75)
{
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    QByteArray head = jpeg.left(2);
    for (const QByteArray &segment : app1Segments)
        head += QByteArray("\xFF\xE1", 2) + segment;
    return head + jpeg.mid(2);
}

// An XMP packet as its APP1 segment (from the length bytes on).
inline QByteArray xmpSegment()
{
    const QByteArray body = QByteArray("http://ns.adobe.com/xap/1.0/\0", 29)
                          + "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"></x:xmpmeta>";
    const int length = body.size() + 2;
    QByteArray out;
    out += char(length >> 8);
    out += char(length);
    return out + body;
}

} // namespace viewertest
