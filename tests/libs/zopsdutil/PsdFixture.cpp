/*
 * Turns a Doc into the bytes of a PSD file, or of a PSB file when version is 2. build writes the
 * header, colour mode data, resources, layer section and composite in that order, each variable
 * part behind its length. The payload helpers, such as resolution and thumbnail, make data for
 * Doc::resources, and encodeImageData compresses the planes. Field values are written as given,
 * without checking that they agree, so a test can describe a contradictory file.
 */
#include "PsdFixture.h"

#include "codec/PackBits.h"

#include <QBuffer>
#include <QImageWriter>

#include <zlib.h>

namespace psdfixture {

QByteArray be16(quint32 v)
{
    // Only the low 16 bits survive, high byte first: 0x1234 becomes 0x12, 0x34.
    QByteArray b(2, '\0');
    b[0] = char(v >> 8);
    b[1] = char(v);
    return b;
}

QByteArray be32(quint32 v)
{
    return be16(v >> 16) + be16(v & 0xffff);
}

QByteArray be64(quint64 v)
{
    return be32(quint32(v >> 32)) + be32(quint32(v));
}

int rowBytes(const Doc &doc)
{
    // One-bit rows round up to whole bytes: a width of 10 takes 2 bytes. At depth 16 a width of 4
    // takes 8.
    return doc.depth == 1 ? (doc.width + 7) / 8 : doc.width * doc.depth / 8;
}

QByteArray plane8(const Doc &doc, uchar value)
{
    return QByteArray(doc.width * doc.height, char(value));
}

QByteArray resource(int id, const QByteArray &data)
{
    // The two zero bytes are an empty padded name. The stored length leaves out the padding: three
    // bytes of data store 3 and are followed by one zero, unlike layerfixture::block, which counts
    // it.
    QByteArray r = "8BIM" + be16(quint32(id)) + QByteArray(2, '\0') + be32(quint32(data.size())) + data;
    if (data.size() % 2)
        r.append('\0');
    return r;
}

QByteArray resolution(quint32 hFixed, quint16 hUnit, quint32 vFixed, quint16 vUnit)
{
    return be32(hFixed) + be16(hUnit) + be16(1) + be32(vFixed) + be16(vUnit) + be16(1);
}

QByteArray guides(const QList<QPair<qint32, quint8>> &list)
{
    // The number of guides closes the header; each guide then takes five bytes, four for the
    // location and one for the direction.
    QByteArray g = be32(1) + be32(576) + be32(576) + be32(quint32(list.size()));
    for (const auto &p : list)
        g += be32(quint32(p.first)) + QByteArray(1, char(p.second));
    return g;
}

QByteArray thumbnail(const QByteArray &jpegBytes, int width, int height, qint64 declaredLength)
{
    const quint32 length = declaredLength >= 0 ? quint32(declaredLength) : quint32(jpegBytes.size());
    // Row bytes are 24-bit pixels rounded up to four bytes: a width of 5 gives (120 + 31) / 32 * 4
    // = 16. The next field is that times the height.
    return be32(1) + be32(quint32(width)) + be32(quint32(height)) + be32(quint32((width * 24 + 31) / 32 * 4))
           + be32(quint32((width * 24 + 31) / 32 * 4 * height)) + be32(length) + be16(24) + be16(1) + jpegBytes;
}

QByteArray jpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // JPEG is lossy, so decoded pixels can be compared only within a tolerance.
    writer.setQuality(90);
    writer.write(image);
    return bytes;
}

QByteArray unicodeString(const QString &text)
{
    // Counts UTF-16 units, so a character outside the basic plane counts as two. No terminator is
    // added.
    QByteArray b = be32(quint32(text.size()));
    for (QChar c : text)
        b += be16(c.unicode());
    return b;
}

QByteArray encodeImageData(const Doc &doc)
{
    const int rb = rowBytes(doc);
    QByteArray all;
    for (const QByteArray &p : doc.planes)
        all += p;
    switch (doc.compression) {
    case Raw:
        return all;
    case Rle: {
        // The row sizes of the whole composite precede the first row's data, so both are collected
        // apart and joined at the end. Three planes of three rows give nine counts, 18 bytes in a
        // PSD. Each plane must hold height * rb bytes, as the encoder reads straight from its
        // memory.
        QByteArray counts;
        QByteArray data;
        for (const QByteArray &p : doc.planes)
            for (int y = 0; y < doc.height; ++y) {
                const QByteArray row = zopsd::PackBits::encode(reinterpret_cast<const uchar *>(p.constData()) + y * rb, size_t(rb));
                counts += doc.version == 2 ? be32(quint32(row.size())) : be16(quint32(row.size()));
                data += row;
            }
        return counts + data;
    }
    case Zip:
    case ZipPredict: {
        QByteArray src = all;
        // Depths other than 8 and 16 are compressed without prediction.
        if (doc.compression == ZipPredict && doc.depth == 16) {
            // Delta of big-endian words per row.
            for (int r = 0; r < doc.height * int(doc.planes.size()); ++r) {
                uchar *row = reinterpret_cast<uchar *>(src.data()) + r * rb;
                // Runs from right to left because each difference needs the left neighbour's
                // original value. The words 10, 13, 15 become 10, 3, 2; the first stays as it is.
                for (int x = doc.width - 1; x > 0; --x) {
                    const quint16 cur = quint16((row[2 * x] << 8) | row[2 * x + 1]);
                    const quint16 prev = quint16((row[2 * x - 2] << 8) | row[2 * x - 1]);
                    const quint16 d = quint16(cur - prev);
                    row[2 * x] = uchar(d >> 8);
                    row[2 * x + 1] = uchar(d);
                }
            }
        } else if (doc.compression == ZipPredict && doc.depth == 8) {
            for (int r = 0; r < doc.height * int(doc.planes.size()); ++r) {
                uchar *row = reinterpret_cast<uchar *>(src.data()) + r * rb;
                // Same direction as above, with differences wrapping at 256: 5, 3 becomes 5, 254.
                for (int x = rb - 1; x > 0; --x)
                    row[x] = uchar(row[x] - row[x - 1]);
            }
        }
        return zlibOf(src, 6);
    }
    }
    // Reached only for a compression value outside the enum; the planes are then stored unencoded.
    return all;
}

QByteArray build(const Doc &doc)
{
    const bool wide = doc.version == 2;
    QByteArray f = "8BPS" + be16(quint32(doc.version)) + QByteArray(6, '\0') + be16(quint32(doc.channels))
                   + be32(quint32(doc.height)) + be32(quint32(doc.width)) + be16(quint32(doc.depth))
                   + be16(quint32(doc.mode));
    f += be32(quint32(doc.colorModeData.size())) + doc.colorModeData;
    QByteArray res;
    for (const auto &r : doc.resources)
        res += resource(r.first, r.second);
    f += be32(quint32(res.size())) + res;
    // Takes precedence over the other layer fields of the Doc: a zero length is written and
    // nothing else.
    if (doc.noLayerSection) {
        f += wide ? be64(0) : be32(0);
    } else {
        QByteArray info;
        // A given body wins over layerCount. The padding byte is counted in its length.
        if (!doc.layerInfoBody.isEmpty()) {
            QByteArray body = doc.layerInfoBody;
            if (body.size() % 2)
                body.append('\0');
            info = (wide ? be64(quint64(body.size())) : be32(quint32(body.size()))) + body;
        } else if (doc.layerCount != 0) {
            // A layer count with no records is enough for what is read here.
            QByteArray body = be16(quint32(quint16(qint16(doc.layerCount))));
            if (body.size() % 2)
                body.append('\0');
            info = (wide ? be64(quint64(body.size())) : be32(quint32(body.size()))) + body;
        } else {
            info = wide ? be64(0) : be32(0);
        }
        // The four zero bytes are an empty global mask block, which separates the layer
        // information from the additional blocks.
        QByteArray section = info + be32(0) + doc.extraLayerSection;
        f += (wide ? be64(quint64(section.size())) : be32(quint32(section.size()))) + section;
    }
    f += be16(quint32(doc.compression));
    // A flag decides, not the override's size, so an empty override can stand for a file that ends
    // after the compression field.
    f += doc.overrideImageData ? doc.imageDataOverride : encodeImageData(doc);
    return f;
}

QByteArray zlibOf(const QByteArray &data, int level)
{
    uLongf len = compressBound(uLong(data.size()));
    QByteArray out(int(len), '\0');
    compress2(reinterpret_cast<Bytef *>(out.data()), &len, reinterpret_cast<const Bytef *>(data.constData()),
              uLong(data.size()), level);
    // compress2 has replaced the upper bound in len with the size really used.
    out.resize(int(len));
    return out;
}

QByteArray zerosZlib(qint64 size)
{
    z_stream z = {};
    deflateInit(&z, 1);
    const QByteArray zeros(1 << 20, '\0');
    QByteArray out;
    char buffer[1 << 16];
    // For 2.5 MiB, two full blocks go in unflushed and the last half block finishes the stream.
    // The test is >= 0 so that a size of zero still enters once and yields a valid empty stream.
    for (qint64 left = size; left >= 0; left -= zeros.size()) {
        const bool last = left <= zeros.size();
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
        z.avail_in = uInt(last ? left : zeros.size());
        // A completely filled buffer may mean that more output is waiting, so deflate is called
        // again until it leaves room.
        do {
            z.next_out = reinterpret_cast<Bytef *>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(buffer, int(sizeof buffer - z.avail_out));
        } while (z.avail_out == 0);
        if (last)
            break;
    }
    deflateEnd(&z);
    return out;
}

} // namespace psdfixture
