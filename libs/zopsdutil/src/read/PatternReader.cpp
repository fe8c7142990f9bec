/*
 * Decodes a block of patterns into images, in two passes: read() first collects the byte range of
 * each pattern from the length fields, then readPattern() decodes each range through its own
 * bounded reader. A pattern that breaks a rule is therefore left out without affecting its
 * neighbours. readArray() supplies the sample planes, which readPattern() joins into one 32-bit
 * image.
 */
#include "PatternReader.h"

#include "codec/PackBits.h"

#include <QImage>

#include <vector>

namespace zopsd {

namespace {

// One array of the pattern's virtual memory list, as 8-bit samples of the
// pattern's rectangle; false when it breaks a bound.
bool readArray(BoundedReader &a, int width, int height, QByteArray *plane)
{
    const quint32 depth = a.u32();
    const qint32 top = a.i32();
    const qint32 left = a.i32();
    const qint32 bottom = a.i32();
    const qint32 right = a.i32();
    const quint16 depth2 = a.u16();
    const quint8 compression = a.u8();
    if (!a.ok() || (depth != 8 && depth2 != 8))
        return false;
    // The array must cover exactly the pattern's rectangle, so that sample y * width + x is the
    // same pixel in every plane.
    if (top != 0 || left != 0 || bottom != height || right != width)
        return false;
    // The caller has limited both sides to 30000, so the product is at most 900000000 and fits an
    // int.
    plane->resize(width * height);
    uchar *dst = reinterpret_cast<uchar *>(plane->data());
    if (compression == 0)
        return a.read(dst, quint64(width) * height);
    if (compression != 1)
        return false;
    // The packed sizes of all rows come first, then the rows themselves, so the whole table is
    // read before any row.
    std::vector<quint16> counts(static_cast<size_t>(height));
    for (quint16 &c : counts)
        c = a.u16();
    if (!a.ok())
        return false;
    QByteArray row;
    for (int y = 0; y < height; ++y) {
        row = a.bytes(counts[size_t(y)]);
        if (!a.ok() || !PackBits::decode(reinterpret_cast<const uchar *>(row.constData()), size_t(row.size()),
                                         dst + size_t(y) * size_t(width), size_t(width)))
            return false;
    }
    return true;
}

bool readPattern(BoundedReader r, const ZO_ReadLimits &limits, ZO_Pattern &p)
{
    if (r.u32() != 1)
        return false;
    p.colorMode = int(r.u32());
    r.u16(); // the point: height and width again
    r.u16();
    p.name = r.unicodeString();
    if (p.name.endsWith(QChar(0)))
        p.name.chop(1);
    p.identifier = QString::fromLatin1(r.pascalString(1));
    if (!r.ok() || (p.colorMode != 1 && p.colorMode != 2 && p.colorMode != 3 && p.colorMode != 4))
        return false;
    // The palette is 256 red, green, blue triples, unlike ParserState::palette, which holds all
    // reds first.
    if (p.colorMode == 2) {
        const QByteArray colours = r.bytes(768);
        if (!r.ok())
            return false;
        for (int i = 0; i < 256; ++i)
            p.palette.append(qRgb(uchar(colours[3 * i]), uchar(colours[3 * i + 1]), uchar(colours[3 * i + 2])));
        if (r.remaining() >= 4) {
            // Some writers put four more bytes after the palette.
            const quint64 at = r.pos();
            // Peeks at the next number: 3 is the version of the array list, so the reader goes
            // back for the check below to read it; anything else is taken as the extra four bytes
            // and skipped.
            if (r.u32() != 3)
                r.seek(at + 4);
            else
                r.seek(at);
        }
    }
    if (r.u32() != 3)
        return false;
    const quint32 listLength = r.u32();
    if (!r.ok() || listLength > r.remaining())
        return false;
    BoundedReader list = r.sub(listLength);
    const qint32 top = list.i32();
    const qint32 left = list.i32();
    const qint32 bottom = list.i32();
    const qint32 right = list.i32();
    const quint32 count = list.u32();
    const qint64 width = qint64(right) - left;
    const qint64 height = qint64(bottom) - top;
    // All limits are checked before a plane is allocated. The factor 4 is the size of a pixel in
    // the final image. At 64 samples per stored byte, a pattern of 1000 by 1000 needs at least
    // 15625 bytes in the list.
    if (!list.ok() || top != 0 || left != 0 || width <= 0 || height <= 0 || width > 30000 || height > 30000
        || quint64(width) * quint64(height) * 4 > limits.maxImageBytes || count > 56
        // Two bytes of run-length data make at most 128 samples.
        || quint64(width) * quint64(height) > list.remaining() * 64)
        return false;
    const int colours = p.colorMode == 3 ? 3 : (p.colorMode == 4 ? 4 : 1);
    std::vector<QByteArray> planes;
    QByteArray alpha;
    // The list has two slots more than count, and a slot starting with 0 holds no array. Arrays
    // are assigned by the order they appear, not by slot number: with five arrays, an RGB pattern
    // gets three colour planes, then alpha, then one extra channel.
    for (quint32 i = 0; i < count + 2 && list.remaining() >= 4; ++i) {
        if (list.u32() == 0)
            continue;
        const quint32 length = list.u32();
        if (!list.ok() || length > list.remaining())
            return false;
        BoundedReader a = list.sub(length);
        QByteArray plane;
        if (!readArray(a, int(width), int(height), &plane))
            return false;
        if (int(planes.size()) < colours)
            planes.push_back(plane);
        else if (alpha.isEmpty())
            alpha = plane;
        else
            p.extraChannels.append(plane);
    }
    // Missing alpha is fine, a missing colour plane is not: the loop below reads them all.
    if (int(planes.size()) < colours)
        return false;
    QImage image(int(width), int(height), alpha.isEmpty() ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    if (image.isNull())
        return false;
    for (int y = 0; y < image.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int i = y * image.width() + x;
            auto at = [&](int c) { return int(uchar(planes[size_t(c)][i])); };
            int red, green, blue;
            if (p.colorMode == 3) {
                red = at(0), green = at(1), blue = at(2);
            } else if (p.colorMode == 4) {
                // Stored inverted: 255 is no ink.
                const int k = at(3);
                // Since 255 is no ink, each colour is scaled by black: 200 with a black of 128
                // gives 200 * 128 / 255 = 100.
                red = at(0) * k / 255, green = at(1) * k / 255, blue = at(2) * k / 255;
            } else if (p.colorMode == 2) {
                const QRgb c = p.palette.value(at(0));
                red = qRed(c), green = qGreen(c), blue = qBlue(c);
            } else {
                red = green = blue = at(0);
            }
            line[x] = qRgba(red, green, blue, alpha.isEmpty() ? 255 : int(uchar(alpha[i])));
        }
    }
    p.image = QImageEx(image);
    return true;
}

} // namespace

// On false, out is untouched. On true it is replaced, and why may still be set to tell how many
// patterns were dropped.
bool PatternReader::read(BoundedReader block, const ZO_ReadLimits &limits, QList<ZO_Pattern> &out, QString *why)
{
    // Count first: a block of more patterns than the limit is dropped whole.
    std::vector<std::pair<quint64, quint64>> ranges;
    while (block.remaining() >= 4) {
        const quint64 length = block.u32();
        const quint64 start = block.pos();
        // A length that does not fit ends the search, but the ranges found before it are still
        // decoded.
        if (!block.ok() || length > block.remaining())
            break;
        ranges.emplace_back(start, length);
        if (int(ranges.size()) > limits.maxPatterns) {
            *why = QStringLiteral("more than %1 patterns").arg(limits.maxPatterns);
            return false;
        }
        // Patterns are padded to 4 bytes, so 13 takes 16. The last one may lack its padding, hence
        // the minimum with what remains.
        const quint64 padded = (length + 3) / 4 * 4;
        if (!block.skip(qMin(padded, block.remaining())))
            break;
    }
    QList<ZO_Pattern> patterns;
    int dropped = 0;
    for (const auto &range : ranges) {
        // A fresh copy for each pattern, so neither the position nor a failed read carries over to
        // the next.
        BoundedReader r = block;
        r.seek(range.first);
        ZO_Pattern p;
        if (readPattern(r.sub(range.second), limits, p))
            patterns.append(p);
        else
            ++dropped;
    }
    if (dropped > 0)
        *why = QStringLiteral("%1 damaged patterns left out").arg(dropped);
    out = patterns;
    return true;
}

} // namespace zopsd
