/*
 * Turns the flattened picture of a document into one QImage and, on request, its extra channels
 * into grey pictures. The stored samples, whether raw, PackBits or zip, first go into a single
 * buffer of 8-bit planes: colours, then transparency, then extra channels. A second pass takes the
 * white matte off where there is one, and a third joins the planes row by row into pixels,
 * converting CMYK and Lab on the way. The mode, channel count and resources in the shared parser
 * state decide that plane order. Failures leave their text in the same state, and the caller's
 * images are set at the very end.
 */
#include "CompositeReader.h"

#include "codec/ChannelAssembler.h"
#include "codec/ColorConvert.h"
#include "codec/PackBits.h"
#include "codec/SampleRows.h"
#include "codec/ZipChannel.h"
#include "io/BoundedReader.h"

#include <QVarLengthArray>

#include <cmath>
#include <cstring>
#include <vector>

namespace zopsd {

namespace {

// Undoes the white matte: c = (s - 255 (1 - a)) / a, rounded to nearest-even as
// other readers do; fully transparent pixels keep their stored colour.
std::vector<uchar> unmatteTable()
{
    std::vector<uchar> table(256 * 256);
    for (int a = 0; a < 256; ++a)
        for (int s = 0; s < 256; ++s) {
            uchar c = uchar(s);
            // Alpha 0 would divide by zero and alpha 255 changes nothing, so both keep s.
            if (a != 0 && a != 255) {
                const double ra = 1.0 / (a / 255.0);
                // With a = 128 and s = 200, ra is about 1.992 and v about 145.4, stored as 145.
                // With s = 50 v falls below zero, which the next line clamps to 0.
                const double v = std::nearbyint(s * ra + 255.0 * (1.0 - ra));
                c = uchar(v < 0 ? 0 : (v > 255 ? 255 : v));
            }
            table[size_t(a) * 256 + size_t(s)] = c;
        }
    return table;
}

} // namespace

// Returns the code it was given, so that a caller can record the text and leave in one statement.
int CompositeReader::fail(int code, const QString &text)
{
    m_state.errorText = text;
    return code;
}

// Multichannel files have no colour model of their own here: from four channels up the first four
// are taken as CMYK, below that the first channel is shown as grey.
int CompositeReader::colorPlanes() const
{
    switch (m_state.fileColorMode) {
    case ZO_MODE_RGB:
    case ZO_MODE_LAB:
        return 3;
    case ZO_MODE_CMYK:
        return 4;
    case ZO_MODE_MULTICHANNEL:
        return m_state.header.channels >= 4 ? 4 : 1;
    default:
        return 1;
    }
}

bool CompositeReader::hasTransparency() const
{
    const int mode = m_state.fileColorMode;
    if (mode == ZO_MODE_BITMAP || mode == ZO_MODE_INDEXED || mode == ZO_MODE_MULTICHANNEL)
        return false;
    // What remains after the colours may be transparency or saved selections; the tests below tell
    // which, from the strongest sign to the weakest.
    const int extra = m_state.header.channels - colorPlanes();
    if (extra <= 0)
        return false;
    // A negative layer count is the format's own mark that the first extra channel holds the
    // merged transparency.
    if (m_state.layerCount < 0)
        return true;
    const ResourceInfo &res = m_state.resources;
    if (m_state.mergedTransparency && res.firstAlphaName == QLatin1String("Transparency"))
        return true;
    // Every saved selection gets a name, so an unnamed extra channel is transparency.
    return extra > qMax(0, res.alphaNameCount);
}

// Must agree with the plane order in read(): an RGB file of 5 channels with transparency has 5 - 3
// - 1 = 1 extra channel.
int CompositeReader::extraChannelCount() const
{
    const int mode = m_state.fileColorMode;
    if (mode == ZO_MODE_BITMAP || mode == ZO_MODE_INDEXED || mode == ZO_MODE_MULTICHANNEL)
        return 0;
    return qMax(0, m_state.header.channels - colorPlanes() - (hasTransparency() ? 1 : 0));
}

// Returns exactly extraChannelCount() names, so that entry i belongs to picture i of the extras
// from read().
QStringList CompositeReader::extraChannelNames() const
{
    const int n = extraChannelCount();
    QStringList names = m_state.resources.alphaNames;
    // A document whose merged transparency is named "Transparency" names it first.
    if (hasTransparency() && m_state.mergedTransparency && !names.isEmpty()
        && names.first() == QLatin1String("Transparency"))
        names.removeFirst();
    // Names may carry trailing NUL characters from the file, which would spoil comparing and
    // showing them.
    for (QString &name : names) {
        while (name.endsWith(QChar(0)))
            name.chop(1);
    }
    while (names.size() > n)
        names.removeLast();
    while (names.size() < n)
        names << QString();
    return names;
}

// Works in fixed stages: check the limits, decode into planes, remove the matte, build the image,
// copy the extras. Nothing is handed out before the last stage, so an early return leaves out and
// extras as they were.
int CompositeReader::read(QImage &out, const Progress &progress, QList<QImage> *extras)
{
    ParserState &s = m_state;
    const ZO_PsdHeader &h = s.header;
    const int width = h.width;
    const int height = h.height;
    const int depth = h.depth;
    const int mode = s.fileColorMode;
    const int fileChannels = h.channels;
    const int nc = colorPlanes();
    const bool alpha = hasTransparency();
    const int extraCount = extras ? extraChannelCount() : 0;
    // Plane order for the rest of the method: colours at 0 to nc - 1, transparency at nc, extra
    // channels after it. Extras cost memory and time, so they are counted in only when the caller
    // asks for them.
    const int planes = nc + (alpha ? 1 : 0) + extraCount;

    // Widened before multiplying, as the product of two ints could overflow.
    const quint64 pixels = quint64(width) * quint64(height);
    const quint64 imageBytes = pixels * 4;
    if (imageBytes > s.limits.maxImageBytes)
        return fail(ZO_ERR_LIMIT, QStringLiteral("the composite of %1 x %2 pixels is over the image limit").arg(width).arg(height));
    const quint64 planeBytes = pixels * quint64(planes);
    // The extra channels are kept as pictures of their own besides their planes.
    const quint64 extraBytes = pixels * quint64(extraCount);
    if (imageBytes + planeBytes + extraBytes > s.limits.maxTotalBytes)
        return fail(ZO_ERR_LIMIT, QStringLiteral("the composite is over the memory limit"));

    // The section starts with a two-byte compression code, and a shorter one cannot hold even
    // that.
    if (s.imageData.length < 2)
        return fail(ZO_ERR_DAMAGED, QStringLiteral("the file has no image data"));
    BoundedReader section(s.source.get(), s.imageData.offset, s.imageData.offset + s.imageData.length);
    const quint16 compression = section.u16();
    if (!section.ok())
        return fail(section.status() == BoundedReader::IoFailure ? ZO_ERR_IO : ZO_ERR_DAMAGED,
                    QStringLiteral("the image data cannot be read"));
    if (compression > 3)
        return fail(ZO_ERR_DAMAGED, QStringLiteral("unknown image data compression %1").arg(compression));

    // One-bit rows are padded to whole bytes: a width of 10 takes (10 + 7) / 8 = 2 bytes, while at
    // 16 bits it takes 20.
    const quint64 rowBytes = depth == 1 ? (quint64(width) + 7) / 8 : quint64(width) * quint64(depth / 8);
    const quint64 channelBytes = rowBytes * quint64(height);
    const quint64 dataStart = section.pos();
    const quint64 dataEnd = section.end();

    // Allocated only once the stored data has been found sound enough, so a
    // hostile file costs no memory for its claimed size.
    std::vector<uchar> plane;
    // Turns a failed allocation into false, so that it ends as a limit error instead of an
    // exception leaving read().
    auto allocatePlanes = [&]() {
        s.noteBuffer(planeBytes);
        try {
            plane.resize(size_t(planeBytes));
        } catch (const std::bad_alloc &) {
            return false;
        }
        return true;
    };
    auto noMemory = [&]() { return fail(ZO_ERR_LIMIT, QStringLiteral("out of memory for the composite")); };
    // One byte per sample whatever the file's depth, rows without padding. In a picture 100 wide
    // and 50 high, row 2 of plane 1 starts at (50 + 2) * 100 = 5200.
    auto planeRow = [&](int p, int y) { return plane.data() + (size_t(p) * size_t(height) + size_t(y)) * size_t(width); };
    // True for 32-bit colour planes of RGB and grey; transparency and extra channels, at p >= nc,
    // are converted without it.
    auto linear = [&](int p) { return depth == 32 && p < nc && (mode == ZO_MODE_RGB || mode == ZO_MODE_GRAYSCALE); };

    const quint64 totalRows = quint64(planes) * quint64(height);
    quint64 doneRows = 0;
    int lastPercent = -1;
    // Counts one finished row. Decoding fills 0 to 95 percent and the callback runs only when a
    // new step of five is reached: with 3000 rows, first at row 158. A stop request is therefore
    // noticed at those steps, not at each row.
    auto step = [&]() -> bool {
        ++doneRows;
        const int percent = int(doneRows * 95 / qMax<quint64>(1, totalRows));
        if (percent / 5 != lastPercent / 5) {
            lastPercent = percent;
            if (progress && !progress(percent))
                return false;
        }
        return true;
    };
    auto ioFail = [&]() { return fail(ZO_ERR_IO, QStringLiteral("read failed in the image data")); };

    if (compression == 0) {
        // Channels lie one after another, so only those up to the last wanted plane have to be
        // present.
        if (quint64(planes) * channelBytes > dataEnd - dataStart)
            return fail(ZO_ERR_DAMAGED, QStringLiteral("the image data is shorter than the picture"));
        if (!allocatePlanes())
            return noMemory();
        // Reads about a megabyte at a time: rows of 8000 bytes give 131 rows. A row longer than
        // that is still read whole.
        const quint64 rowsPerChunk = qMax<quint64>(1, (1u << 20) / qMax<quint64>(1, rowBytes));
        std::vector<uchar> buf;
        for (int p = 0; p < planes; ++p) {
            quint64 offset = dataStart + quint64(p) * channelBytes;
            for (int y = 0; y < height;) {
                const quint64 rows = qMin<quint64>(rowsPerChunk, quint64(height - y));
                buf.resize(size_t(rows * rowBytes));
                s.noteBuffer(buf.size());
                if (!s.source->readAt(offset, buf.data(), rows * rowBytes))
                    return ioFail();
                offset += rows * rowBytes;
                // The inner loop moves y on as well, which is why the outer loop has no step of
                // its own.
                for (quint64 r = 0; r < rows; ++r, ++y) {
                    SampleRows::to8(buf.data() + r * rowBytes, planeRow(p, y), width, depth, linear(p));
                    if (!step())
                        return kStopped;
                }
            }
        }
    } else if (compression == 1) {
        // Wide files store each row count in four bytes, others in two.
        const quint64 countSize = s.wide() ? 4 : 2;
        // The table lists the rows of all channels in the file, also those not decoded, and the
        // packed data starts after the whole of it.
        const quint64 tableBytes = quint64(fileChannels) * quint64(height) * countSize;
        if (tableBytes > dataEnd - dataStart)
            return fail(ZO_ERR_DAMAGED, QStringLiteral("the row counts run past the image data"));
        // Row counts of the planes we decode, and every channel's total to find them.
        std::vector<quint32> counts(size_t(planes) * size_t(height));
        s.noteBuffer(counts.size() * sizeof(quint32));
        std::vector<quint64> channelStart(size_t(fileChannels) + 1);
        quint64 offset = dataStart + tableBytes;
        // Packed as single-byte runs, a row takes two bytes for each of its own; a row of 100
        // bytes may thus claim up to 202. The bound keeps a false count from asking for a huge
        // buffer.
        const quint64 maxRow = 2 * rowBytes + 2;
        {
            BoundedReader table(s.source.get(), dataStart, dataStart + tableBytes);
            for (int c = 0; c < fileChannels; ++c) {
                channelStart[size_t(c)] = offset;
                quint64 sum = 0;
                for (int y = 0; y < height; ++y) {
                    const quint32 n = s.wide() ? table.u32() : table.u16();
                    // The table was found to lie inside the section, so a failure here is reported
                    // as a read error and not as damage.
                    if (!table.ok())
                        return ioFail();
                    if (n > maxRow)
                        return fail(ZO_ERR_DAMAGED, QStringLiteral("a row count is larger than any packed row"));
                    if (c < planes)
                        counts[size_t(c) * size_t(height) + size_t(y)] = n;
                    sum += n;
                }
                // offset never passes dataEnd, so the subtraction cannot wrap, and this test keeps
                // it so for the next channel.
                if (sum > dataEnd - offset)
                    return fail(ZO_ERR_DAMAGED, QStringLiteral("the row counts run past the image data"));
                offset += sum;
                if (c + 1 >= planes)
                    break; // later channels are never read
            }
        }
        if (!allocatePlanes())
            return noMemory();
        std::vector<uchar> buf;
        std::vector<uchar> row(static_cast<size_t>(rowBytes));
        const quint64 chunkTarget = 1u << 20;
        for (int p = 0; p < planes; ++p) {
            quint64 pos = channelStart[size_t(p)];
            const quint32 *rowCounts = counts.data() + size_t(p) * size_t(height);
            for (int y = 0; y < height;) {
                // Gather whole rows up to about a megabyte per read.
                quint64 chunk = 0;
                int rows = 0;
                // The first row is taken whatever its size; otherwise a row above the target would
                // leave rows at 0 and the loop would never end.
                while (y + rows < height && (rows == 0 || chunk + rowCounts[y + rows] <= chunkTarget)) {
                    chunk += rowCounts[y + rows];
                    ++rows;
                }
                buf.resize(size_t(chunk));
                s.noteBuffer(buf.size());
                if (!s.source->readAt(pos, buf.data(), chunk))
                    return ioFail();
                pos += chunk;
                const uchar *in = buf.data();
                for (int r = 0; r < rows; ++r, ++y) {
                    // The input moves on by the count in the table, not by what the decoder used,
                    // so each row starts where the file says it does.
                    const quint32 n = rowCounts[y];
                    if (!PackBits::decode(in, n, row.data(), size_t(rowBytes)))
                        return fail(ZO_ERR_DAMAGED, QStringLiteral("a packed row does not fill the picture's width"));
                    in += n;
                    SampleRows::to8(row.data(), planeRow(p, y), width, depth, linear(p));
                    if (!step())
                        return kStopped;
                }
            }
        }
    } else {
        // Here all channels form one zlib stream, so even the unwanted ones are inflated and count
        // towards the limits.
        const quint64 compressed = dataEnd - dataStart;
        const quint64 expected = channelBytes * quint64(fileChannels);
        // The unpacked size is known from the header, so both buffers are measured against the
        // limits before either is allocated.
        if (compressed > s.limits.maxImageBytes || expected > s.limits.maxImageBytes
            || expected + planeBytes + imageBytes + extraBytes > s.limits.maxTotalBytes)
            return fail(ZO_ERR_LIMIT, QStringLiteral("the compressed image data is over the limit"));
        if (compression == 3 && depth == 1)
            return fail(ZO_ERR_DAMAGED, QStringLiteral("prediction on a bitmap"));
        std::vector<uchar> in;
        std::vector<uchar> raw;
        s.noteBuffer(compressed);
        s.noteBuffer(expected);
        try {
            in.resize(size_t(compressed));
            raw.resize(size_t(expected));
        } catch (const std::bad_alloc &) {
            return fail(ZO_ERR_LIMIT, QStringLiteral("out of memory for the composite"));
        }
        if (!s.source->readAt(dataStart, in.data(), compressed))
            return ioFail();
        // The stream has to give exactly the expected number of bytes; a shorter or longer result
        // is refused.
        const ZipChannel::Result rc = ZipChannel::inflateExact(in.data(), in.size(), raw.data(), raw.size());
        if (rc != ZipChannel::Ok)
            return fail(ZO_ERR_DAMAGED, rc == ZipChannel::TooLong
                                            ? QStringLiteral("the compressed image data expands past the picture")
                                            : QStringLiteral("the compressed image data is damaged"));
        in = std::vector<uchar>();
        // The packed input was released just above, so that it does not take up memory beside the
        // planes.
        if (!allocatePlanes())
            return noMemory();
        for (int p = 0; p < planes; ++p) {
            uchar *channel = raw.data() + size_t(p) * size_t(channelBytes);
            // Prediction is undone in place and over the whole channel, before the samples are
            // reduced to 8 bits; the stored differences mean nothing on their own.
            if (compression == 3 && !ZipChannel::unpredict(channel, size_t(channelBytes), width, height, depth))
                return fail(ZO_ERR_DAMAGED, QStringLiteral("the predicted image data is damaged"));
            for (int y = 0; y < height; ++y) {
                SampleRows::to8(channel + size_t(y) * size_t(rowBytes), planeRow(p, y), width, depth, linear(p));
                if (!step())
                    return kStopped;
            }
        }
    }

    // The matte is undone only where the layer count marks merged transparency. Lab is left out
    // because 255 in its a and b planes does not stand for white.
    const bool matte = alpha && s.layerCount < 0 && mode != ZO_MODE_LAB;
    if (matte) {
        // Built once: 64 K entries, the same for every file.
        static const std::vector<uchar> table = unmatteTable();
        for (int y = 0; y < height; ++y) {
            const uchar *a = planeRow(nc, y);
            for (int p = 0; p < nc; ++p) {
                uchar *c = planeRow(p, y);
                for (int x = 0; x < width; ++x)
                    c[x] = table[size_t(a[x]) * 256 + c[x]];
            }
        }
    }

    const bool indexedAlpha = mode == ZO_MODE_INDEXED && s.resources.transparencyIndex >= 0;
    // One plane without transparency can be copied as it is. Indexed pictures are kept out, since
    // their bytes are palette positions and not shades.
    const bool grey = !alpha && nc == 1 && mode != ZO_MODE_INDEXED;
    QImage image(width, height,
                 grey ? QImage::Format_Grayscale8
                      : (alpha || indexedAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32));
    if (image.isNull())
        return fail(ZO_ERR_LIMIT, QStringLiteral("out of memory for the composite"));

    std::unique_ptr<ColorConvert> convert;
    if (nc == 4) {
        const QByteArray embedded = s.iccProfile();
        convert.reset(new ColorConvert(ColorConvert::Cmyk, embedded));
        // An embedded profile that cannot be used gives way to the assumed one, so a bad profile
        // does not stop the read.
        if (!convert->usesProfile())
            convert.reset(new ColorConvert(ColorConvert::Cmyk, m_assumedProfile));
    } else if (mode == ZO_MODE_LAB) {
        convert.reset(new ColorConvert(ColorConvert::Lab, QByteArray()));
    }
    // One row with the samples of each pixel side by side, as convertRow() takes them; without a
    // converter it is a single unused byte.
    QVarLengthArray<uchar, 16384> interleaved(convert ? width * nc : 1);
    // Serves as the alpha row for pictures without transparency, so that the joining code needs no
    // second form.
    const std::vector<uchar> opaque(size_t(width), 255);
    const QByteArray &pal = s.palette;
    for (int y = 0; y < height; ++y) {
        if (grey) {
            // Copies width bytes and no more per row, because QImage pads its scan lines to four
            // bytes while the planes are tight.
            std::memcpy(image.scanLine(y), planeRow(0, y), size_t(width));
            continue;
        }
        auto *dst = reinterpret_cast<QRgb *>(image.scanLine(y));
        if (convert) {
            for (int p = 0; p < nc; ++p) {
                const uchar *src = planeRow(p, y);
                for (int x = 0; x < width; ++x)
                    interleaved[x * nc + p] = src[x];
            }
            convert->convertRow(interleaved.constData(), dst, width);
        } else if (mode == ZO_MODE_INDEXED) {
            // The palette holds 256 reds, then the greens, then the blues: entry 5 is at bytes 5,
            // 261 and 517. With a shorter palette the index itself is shown as grey. A negative
            // transparency index matches no pixel.
            const uchar *idx = planeRow(0, y);
            for (int x = 0; x < width; ++x) {
                const int i = idx[x];
                if (i == s.resources.transparencyIndex)
                    dst[x] = qRgba(0, 0, 0, 0);
                else if (pal.size() >= 768)
                    dst[x] = qRgb(uchar(pal[i]), uchar(pal[256 + i]), uchar(pal[512 + i]));
                else
                    dst[x] = qRgb(i, i, i);
            }
        } else if (nc == 3) {
            // Alpha joined with the colour: nothing to do after.
            ChannelAssembler::joinRgba(planeRow(0, y), planeRow(1, y), planeRow(2, y),
                                       alpha ? planeRow(nc, y) : opaque.data(), dst, width);
            continue;
        } else {
            ChannelAssembler::joinGrey(planeRow(0, y), alpha ? planeRow(nc, y) : opaque.data(), dst, width);
            continue;
        }
        // Needed for converted rows, whose alpha is not part of the conversion: alpha 0x80 on
        // 0xff102030 gives 0x80102030.
        if (alpha) {
            const uchar *a = planeRow(nc, y);
            for (int x = 0; x < width; ++x)
                dst[x] = (dst[x] & 0x00ffffffu) | (QRgb(a[x]) << 24);
        }
    }
    QList<QImage> channels;
    // The extras are the last planes, and each is copied because the plane buffer ends with this
    // call.
    for (int p = planes - extraCount; p < planes; ++p) {
        QImage channel(width, height, QImage::Format_Grayscale8);
        if (channel.isNull())
            return fail(ZO_ERR_LIMIT, QStringLiteral("out of memory for the extra channels"));
        for (int y = 0; y < height; ++y)
            std::memcpy(channel.scanLine(y), planeRow(p, y), size_t(width));
        channels << channel;
    }
    // Even the last report can stop the read, and then the finished image is dropped.
    if (progress && !progress(100))
        return kStopped;
    out = image;
    if (extras)
        *extras = channels;
    return ZO_OK;
}

} // namespace zopsd
