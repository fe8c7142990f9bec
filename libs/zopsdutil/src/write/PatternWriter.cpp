/*
 * Builds the pattern block in memory, one length-prefixed record per pattern. Each record's array
 * list is finished first, because its size precedes it.
 */
#include "PatternWriter.h"

#include "codec/PackBits.h"
#include "write/FileSink.h"

#include <QImage>

namespace zopsd {

namespace {

constexpr int kListArrays = 24; // arrays of the list before the two masks

void rectangle(ByteWriter &w, int width, int height)
{
    w.i32(0);
    w.i32(0);
    w.i32(height);
    w.i32(width);
}

// shift selects the channel of an ARGB32 pixel: 16 red, 8 green, 0 blue, 24 alpha.
void packedArray(ByteWriter &w, const QImage &image, int shift)
{
    const int width = image.width();
    const int height = image.height();
    ByteWriter counts;
    QByteArray rows;
    QByteArray plane(width, '\0');
    for (int y = 0; y < height; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            plane[x] = char((line[x] >> shift) & 0xff);
        const QByteArray row = PackBits::encode(reinterpret_cast<const uchar *>(plane.constData()), size_t(width));
        counts.u16(quint16(row.size()));
        rows += row;
    }
    w.u32(1);
    // Counts what follows this field: depth, rectangle, second depth, compression byte, row counts
    // and rows. A field added below must be added here.
    w.u32(quint32(4 + 16 + 2 + 1 + counts.bytes.size() + rows.size()));
    w.u32(8);
    rectangle(w, width, height);
    w.u16(8);
    w.u8(1);
    w.bytes += counts.bytes;
    w.bytes += rows;
}

QByteArray pattern(const ZO_Pattern &p)
{
    const QImage image = p.image.convertToFormat(QImage::Format_ARGB32);
    // Asked of the source image, since the converted one has an alpha channel in any case.
    const bool alpha = p.image.hasAlphaChannel();
    ByteWriter list;
    rectangle(list, image.width(), image.height());
    list.u32(kListArrays);
    // Slots 0 to 2 take red, green and blue, and slot 25, the last, takes alpha; the others are a
    // single zero word.
    for (int i = 0; i < kListArrays + 2; ++i) {
        if (i < 3)
            packedArray(list, image, 16 - 8 * i);
        else if (i == kListArrays + 1 && alpha)
            packedArray(list, image, 24);
        else
            list.u32(0);
    }
    ByteWriter w;
    w.u32(1);
    w.u32(3);
    w.u16(quint16(image.height()));
    w.u16(quint16(image.width()));
    // The terminating null is part of the count, so "ab" is stored with count 3.
    w.unicode(p.name + QChar(0));
    const QByteArray id = p.identifier.toLatin1().left(255);
    w.u8(quint8(id.size()));
    w.bytes += id;
    w.u32(3);
    w.u32(quint32(list.bytes.size()));
    w.bytes += list.bytes;
    return w.bytes;
}

} // namespace

QByteArray PatternWriter::block(const QList<ZO_Pattern> &patterns)
{
    ByteWriter w;
    for (const ZO_Pattern &p : patterns) {
        const QByteArray body = pattern(p);
        w.u32(quint32(body.size()));
        w.bytes += body;
        // The stored size leaves out this padding: a 10-byte body makes 14 bytes with its length,
        // then 2 zeros follow.
        while (w.bytes.size() % 4)
            w.u8(0);
    }
    return w.bytes;
}

} // namespace zopsd
