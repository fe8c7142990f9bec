/*
 * Decodes the stored channels of a layer into a 32-bit image and its mask into an 8-bit grey one.
 * For each channel a BandedChannelRows is opened once, then loads a band of stored bytes and hands
 * out 8-bit rows from it, which keeps memory bounded on large layers. decode() drives the whole:
 * decodeRows joins the planes and alpha into pixels, decodeMaskOf follows, and the bytes not read
 * are counted last. Results are error codes with a text, and kStopped travels the same way to drop
 * the layer's output. Bands must be loaded before their rows are asked for, and in rising order
 * for zip channels.
 */
#include "LayerDecoder.h"

#include "codec/ChannelAssembler.h"
#include "codec/ColorConvert.h"
#include "codec/PackBits.h"
#include "codec/SampleRows.h"
#include "codec/ZipChannel.h"
#include "codec/ZipStream.h"

#include <QVarLengthArray>

#include <cstring>
#include <vector>

namespace zopsd {

namespace {

// Colour planes have ids from 0, alpha is -1 and masks are -2 and -3. With duplicate ids the first
// one wins; null means the layer lacks the channel, which callers treat as a normal case.
const LayerChannel *findLayerChannel(const LayerLayout &layout, int id)
{
    for (const LayerChannel &c : layout.channels)
        if (c.id == id)
            return &c;
    return nullptr;
}

// The stored rows of one channel, read a band of rows at a time: raw and
// packed rows straight from the file by position (packed ones through their
// row counts), zip-compressed channels inflated a band at a time from the
// start of their stream (a stream cannot be entered midway).
class BandedChannelRows
{
public:
    // buffer: where the stored bytes of bands go; null: a buffer of its own.
    BandedChannelRows(const LayerDecodeContext &m, const LayerChannel &c, int width, int height, bool linear,
                      ScratchBuffer *buffer = nullptr)
        : m(m), c(c), width(width), height(height), linear(linear),
          rowBytes(SampleRows::rowBytes(width, m.depth)), buffer(buffer ? buffer : &ownBuffer)
    {
    }

    // Reads the compression field, and the row counts of packed channels.
    // Returns a ZoPsdError code; *read gets the bytes read.
    int open(quint64 *read, QString *why)
    {
        *read = 0;
        if (c.length < 2)
            return damaged(why, QStringLiteral("channel %1 has no compression field").arg(c.id));
        const quint64 rawBytes = rowBytes * quint64(height);
        // The channel length includes the two bytes of the compression field; from here on sizes
        // are of the data behind it.
        stored = c.length - 2;
        // Nothing legitimate stores more than twice the raw size plus the row counts.
        if (stored > 2 * rawBytes + quint64(height) * 4 + 1024 && stored > m.maxImageBytes) {
            *why = QStringLiteral("channel %1 is over the image limit").arg(c.id);
            return ZO_ERR_LIMIT;
        }
        uchar field[2];
        if (!m.source->readAt(c.offset, field, 2))
            return ioFailure(why);
        *read = 2;
        compression = (field[0] << 8) | field[1];
        if (compression == 0) {
            // More bytes than the rows need are accepted and never read; fewer would let a band
            // run into the next data of the file.
            if (stored < rawBytes)
                return damaged(why, QStringLiteral("channel %1 holds fewer bytes than its rows").arg(c.id));
        } else if (compression == 1) {
            const quint64 countSize = m.wide ? 4 : 2;
            const quint64 tableBytes = countSize * quint64(height);
            if (tableBytes > stored)
                return damaged(why, QStringLiteral("the row counts of channel %1 run past the channel").arg(c.id));
            std::unique_ptr<uchar[]> table(new (std::nothrow) uchar[size_t(tableBytes) + 1]);
            if (!table)
                return outOfMemory(why);
            if (!m.source->readAt(c.offset + 2, table.get(), tableBytes))
                return ioFailure(why);
            *read += tableBytes;
            // One entry more than there are rows, so the size of row y is rowStart[y + 1] -
            // rowStart[y] for the last row too. Three rows with 2-byte counts 10, 20 and 5 give 6,
            // 16, 36 and 41, the first 6 bytes being the table itself.
            rowStart.resize(size_t(height) + 1);
            quint64 pos = tableBytes;
            const quint64 maxRow = 2 * rowBytes + 2;
            for (int y = 0; y < height; ++y) {
                const uchar *t = table.get() + quint64(y) * countSize;
                const quint32 n = m.wide ? (quint32(t[0]) << 24 | quint32(t[1]) << 16 | quint32(t[2]) << 8 | t[3])
                                         : (quint32(t[0]) << 8 | t[1]);
                // pos never exceeds stored, as the table was checked above and each count is
                // checked here before it is added, so the unsigned subtraction cannot wrap. The
                // offsets are therefore within the channel when loadBand uses them.
                if (n > maxRow || n > stored - pos)
                    return damaged(why, QStringLiteral("the row counts of channel %1 run past the channel").arg(c.id));
                rowStart[size_t(y)] = pos;
                pos += n;
            }
            rowStart[size_t(height)] = pos;
            unpacked.reset(new (std::nothrow) uchar[size_t(rowBytes) + 1]);
            if (!unpacked)
                return outOfMemory(why);
        } else if (compression == 2 || compression == 3) {
            // Inflated a band at a time as the rows are asked for.
            const quint64 from = c.offset + 2;
            // The callback captures this, and buffer may point at ownBuffer, so an opened object
            // must stay at its address. zipConsumed is the file position within the stream and
            // runs on across bands; zipPending restarts with each band.
            zip.reset(new ZipStream(stored, rawBytes, [this, from](uchar *dst, size_t max, size_t *got) {
                if (!this->m.source->readAt(from + zipConsumed, dst, max))
                    return false;
                zipConsumed += max;
                zipPending += max;
                *got = max;
                return true;
            }));
                } else {
            return damaged(why, QStringLiteral("channel %1 has unknown compression %2").arg(c.id).arg(compression));
        }
        // Only other depths need a converted row. At depth 8 samples stays null, which row()
        // relies on when it picks its target.
        if (m.depth != 8) {
            samples.reset(new (std::nothrow) uchar[size_t(width) + 1]);
            if (!samples)
                return outOfMemory(why);
        }
        return ZO_OK;
    }

    // Reads the stored bytes of rows [y0, y1); *read gets their count.
    int loadBand(int y0, int y1, quint64 *read, QString *why)
    {
        *read = 0;
        // row() finds its bytes relative to this row, so it is valid only for rows of the band
        // loaded last.
        bandFirst = y0;
        if (compression >= 2)
            return inflateBand(y0, y1, read, why);
        quint64 from;
        quint64 length;
        if (compression == 0) {
            // Raw rows have a fixed size: with 100 bytes a row, row 20 starts 2 + 2000 bytes into
            // the channel.
            from = c.offset + 2 + quint64(y0) * rowBytes;
            length = quint64(y1 - y0) * rowBytes;
        } else {
            from = c.offset + 2 + rowStart[size_t(y0)];
            length = rowStart[size_t(y1)] - rowStart[size_t(y0)];
        }
        if (!reserve(length, why))
            return ZO_ERR_LIMIT;
        // A band of empty packed rows has length 0, and the buffer may then still be null.
        if (length > 0 && !m.source->readAt(from, buffer->data.get(), length))
            return ioFailure(why);
        *read = length;
        return ZO_OK;
    }

    // The 8-bit samples of row y of the loaded band: in the band itself when
    // nothing needs converting, else in into (when given) or a row of ours.
    int row(int y, uchar *into, const uchar **out, QString *why)
    {
        const uchar *src;
        // Null only at depth 8 without a row from the caller; packed rows then go to unpacked
        // instead.
        uchar *target = into ? into : samples.get();
        if (compression != 1) {
            src = buffer->data.get() + quint64(y - bandFirst) * rowBytes;
        } else if (compression == 1) {
            const quint64 at = rowStart[size_t(y)] - rowStart[size_t(bandFirst)];
            const quint64 n = rowStart[size_t(y) + 1] - rowStart[size_t(y)];
            // At depth 8 the unpacked bytes already are the samples, so they go straight into the
            // caller's row. Other depths need the intermediate row, as a 16-bit row is twice as
            // long as the 8-bit one it becomes.
            uchar *dst = (m.depth == 8 && target) ? target : unpacked.get();
            if (!PackBits::decode(buffer->data.get() + at, size_t(n), dst, size_t(rowBytes)))
                return damaged(why, QStringLiteral("a packed row of channel %1 does not fill the layer's width").arg(c.id));
            src = dst;
        }
        if (m.depth == 8) {
            *out = src;
            return ZO_OK;
        }
        SampleRows::to8(src, target, width, m.depth, linear);
        *out = target;
        return ZO_OK;
    }

    // Bytes held besides the layer's image.
    quint64 heldBytes() const
    {
        // The band buffer counts with its capacity, not the bytes in use, so a scratch buffer
        // grown by an earlier layer counts in full.
        return buffer->capacity + (zip ? zip->heldBytes() : 0) + rowStart.size() * sizeof(quint64)
               + (unpacked ? rowBytes : 0) + (samples ? quint64(width) : 0);
    }

private:
    // Zip channels: inflates rows [y0, y1) into the band buffer, first
    // inflating and dropping the rows between the last band and y0.
    int inflateBand(int y0, int y1, quint64 *read, QString *why)
    {
        // The stream only moves forward; going back to earlier rows takes a new BandedChannelRows.
        if (y0 < nextRow)
            return damaged(why, QStringLiteral("rows of channel %1 asked for out of order").arg(c.id));
        const quint64 length = quint64(y1 - y0) * rowBytes;
        if (!reserve(length, why))
            return ZO_ERR_LIMIT;
        zipPending = 0;
        // A decode that starts further down pays for the rows above it here: with nextRow 0, y0 64
        // and 100 bytes a row, 6400 bytes are inflated and dropped. For consecutive bands the
        // amount is 0.
        ZipStream::Status st = zip->skip(size_t(quint64(y0 - nextRow) * rowBytes));
        if (st == ZipStream::Ok)
            st = zip->read(buffer->data.get(), size_t(length));
        *read = zipPending;
        nextRow = y1;
        if (st == ZipStream::ReadFailed)
            return ioFailure(why);
        if (st != ZipStream::Ok)
            return damaged(why, st == ZipStream::TooLong
                                    ? QStringLiteral("channel %1 expands past its rows").arg(c.id)
                                    : QStringLiteral("the compressed data of channel %1 is damaged").arg(c.id));
        // Compression 3 is zip with prediction, undone in place over the band just inflated. The
        // differences restart with each row, so a band needs nothing from the rows before it.
        // Single-bit samples have no prediction to undo and are refused.
        if (compression == 3
            && (m.depth == 1 || !ZipChannel::unpredict(buffer->data.get(), size_t(length), width, y1 - y0, m.depth)))
            return damaged(why, QStringLiteral("the predicted data of channel %1 is damaged").arg(c.id));
        return ZO_OK;
    }
    bool reserve(quint64 length, QString *why)
    {
        ScratchBuffer &band = *buffer;
        if (length <= band.capacity)
            return true;
        // The old block is freed before the new one is requested, so both are never held at once.
        // Its content is lost, which is fine because callers fill the buffer only after reserving.
        // The capacity falls to 0 when the allocation fails, keeping it in step with the pointer.
        band.data.reset();
        band.data.reset(new (std::nothrow) uchar[size_t(length)]);
        band.capacity = band.data ? length : 0;
        if (!band.data)
            *why = QStringLiteral("out of memory for channel %1").arg(c.id);
        return bool(band.data);
    }
    static int damaged(QString *why, const QString &text)
    {
        *why = text;
        return ZO_ERR_DAMAGED;
    }
    int ioFailure(QString *why) const
    {
        *why = QStringLiteral("read failed in channel %1").arg(c.id);
        return ZO_ERR_IO;
    }
    int outOfMemory(QString *why) const
    {
        *why = QStringLiteral("out of memory for channel %1").arg(c.id);
        return ZO_ERR_LIMIT;
    }

    // Held by reference, so the context must outlive this object; the channel below is a copy.
    const LayerDecodeContext &m;
    const LayerChannel c;
    const int width;
    const int height;
    const bool linear;
    const quint64 rowBytes;
    quint64 stored = 0;
    int compression = -1;
    std::vector<quint64> rowStart;       // packed rows: offsets after the field, height + 1
    ScratchBuffer ownBuffer;
    ScratchBuffer *const buffer;         // stored bytes of the loaded band

    int bandFirst = 0;
    std::unique_ptr<ZipStream> zip;      // zip: the channel's stream, read on band by band
    quint64 zipConsumed = 0;             // stored bytes read after the field
    quint64 zipPending = 0;              // of those, read for the band being loaded
    int nextRow = 0;                     // zip: the first row not inflated yet
    std::unique_ptr<uchar[]> unpacked;   // packed rows of depth 16/32/1 before conversion
    std::unique_ptr<uchar[]> samples;    // converted 8-bit row
};

// Ends a layer's decode: a stop drops what was decoded; any other code is the
// layer's own result.
void finishLayer(LayerDecodeResult &out, int code, const QString &text)
{
    // out.code and out.text are left as they were, so callers must look at stopped before they
    // trust a code of ZO_OK.
    if (code == LayerDecoder::kStopped) {
        out.stopped = true;
        out.image.reset();
        out.mask.reset();
        return;
    }
    out.code = code;
    out.text = text;
}

} // namespace

// Fills rows first to last - 1 of the target and leaves the others alone, though channels are set
// up for the full height. Every call opens its channels anew; countSetup false keeps the bytes
// read for that out of the progress count. largest is only ever raised.
int LayerDecoder::decodeRows(const LayerLayout &layout, const PixelTarget &target, int first, int last,
                             bool countSetup, quint64 *largest, QString *why)
{
    const int width = target.width;
    const int height = target.height;
    const int nc = colourPlanesOf(m.fileColorMode);
    const quint64 pixels = quint64(width) * quint64(height);
    // Small layers load as one band. Past the threshold a band has about kBandPixels pixels, and
    // at least one row, since a band of 0 rows would keep the loop below from advancing.
    const int bandRows = pixels > m.bandThresholdPixels ? int(qMax<quint64>(1, kBandPixels / quint64(width))) : height;

    // Colour planes 0..nc-1, then alpha. Channels the record lacks: no colour
    // (CMYK: no ink) and opaque.
    std::vector<std::unique_ptr<BandedChannelRows>> rows(size_t(nc + 1));
    std::vector<uchar> noColour(size_t(width), m.fileColorMode == ZO_MODE_CMYK ? 255 : 0);
    std::vector<uchar> opaque(size_t(width), 255);
    for (int p = -1; p < nc; ++p) {
        const LayerChannel *c = findLayerChannel(layout, p);
        if (!c)
            continue;
        // Only 32-bit colour in RGB and greyscale is converted as linear light. Alpha is coverage,
        // not light, so it is left out.
        const bool linear = m.depth == 32 && p >= 0
                            && (m.fileColorMode == ZO_MODE_RGB || m.fileColorMode == ZO_MODE_GRAYSCALE);
        // Alpha comes last in the file's numbering as -1 but takes the slot after the colour
        // planes: with three planes they use 0 to 2 and alpha 3. Slots past the scratch buffers
        // fall back to a buffer of the channel's own.
        const int slot = p < 0 ? nc : p;
        auto channel = std::make_unique<BandedChannelRows>(
            m, *c, width, height, linear, m_scratch && slot < DecodeScratch::kSlots ? &m_scratch->buffers[slot] : nullptr);
        quint64 read = 0;
        const int rc = channel->open(&read, why);
        if (countSetup)
            count(read);
        if (rc != ZO_OK)
            return rc;
        rows[size_t(p < 0 ? nc : p)] = std::move(channel);
    }

    std::unique_ptr<ColorConvert> convert;
    if (nc == 4)
        convert.reset(new ColorConvert(ColorConvert::Cmyk, m.cmykProfile));
    else if (m.fileColorMode == ZO_MODE_LAB)
        convert.reset(new ColorConvert(ColorConvert::Lab, QByteArray()));
    // Only the profile conversions need samples side by side; the other modes read the planes
    // directly, so one element is enough.
    QVarLengthArray<uchar, 16384> interleaved(convert ? width * nc : 1);
    const uchar *src[5] = {};
    for (int y0 = first; y0 < last; y0 += bandRows) {
        const int y1 = int(qMin<qint64>(last, qint64(y0) + bandRows));
        quint64 held = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (!rows[i])
                continue;
            // Bytes are counted before the code is looked at, so progress includes what a failing
            // band had read.
            quint64 read = 0;
            const int rc = rows[i]->loadBand(y0, y1, &read, why);
            count(read);
            if (rc != ZO_OK)
                return rc;
            held += rows[i]->heldBytes();
        }
        // The channels hold their bands at the same time, so their sum is compared, and the
        // highest band gives the peak.
        if (held > *largest)
            *largest = held;
        for (int y = y0; y < y1; ++y) {
            // Looking every 64 rows keeps a stop prompt without asking on each row.
            if ((y & 63) == 0 && stopped())
                return kStopped;
            for (int i = 0; i <= nc; ++i) {
                // A missing plane points at its constant row, so the joining code below needs no
                // special case for it.
                if (!rows[size_t(i)]) {
                    src[i] = i == nc ? opaque.data() : noColour.data();
                    continue;
                }
                const int rc = rows[size_t(i)]->row(y, nullptr, &src[i], why);
                if (rc != ZO_OK)
                    return rc;
            }
            // The product is formed in qsizetype because it can pass the int range: row 30000 at
            // 120000 bytes a line starts at 3.6 billion.
            auto *dst = reinterpret_cast<QRgb *>(target.bits + qsizetype(y) * target.bytesPerLine);
            const uchar *alpha = src[nc];
            if (convert) {
                // Sample p of pixel x goes to x * nc + p: with four planes, plane 1 of pixel 2
                // lands at 9.
                for (int p = 0; p < nc; ++p) {
                    const uchar *plane = src[p];
                    for (int x = 0; x < width; ++x)
                        interleaved[x * nc + p] = plane[x];
                }
                convert->convertRow(interleaved.constData(), dst, width);
                // The conversion knows colour only, so its top byte is replaced: 0xff336699 with
                // alpha 0x80 becomes 0x80336699. The colour is not multiplied by alpha.
                for (int x = 0; x < width; ++x)
                    dst[x] = (dst[x] & 0x00ffffffu) | (QRgb(alpha[x]) << 24);
            } else if (nc == 3) {
                ChannelAssembler::joinRgba(src[0], src[1], src[2], alpha, dst, width);
            } else {
                ChannelAssembler::joinGrey(src[0], alpha, dst, width);
            }
        }
    }
    return ZO_OK;
}

int LayerDecoder::decodeMask(const LayerChannel &c, QImage &mask, quint64 *largest, QString *why)
{
    const PixelTarget target{mask.bits(), mask.bytesPerLine(), mask.width(), mask.height()};
    return decodeMaskRows(c, target, 0, mask.height(), true, largest, why);
}

// The counterpart of decodeRows for a single channel, with the same bands, row range, counting and
// stop codes. The samples are copied as plain coverage, so linear is false even at depth 32.
int LayerDecoder::decodeMaskRows(const LayerChannel &c, const PixelTarget &target, int first, int last,
                                 bool countSetup, quint64 *largest, QString *why)
{
    const int width = target.width;
    const int height = target.height;
    const quint64 pixels = quint64(width) * quint64(height);
    const int bandRows = pixels > m.bandThresholdPixels ? int(qMax<quint64>(1, kBandPixels / quint64(width))) : height;
    // Borrows the last scratch slot. Within decode() the colour channels that may have used it are
    // gone by now, as decodeRows has returned; the two must not run at once on the same scratch.
    BandedChannelRows rows(m, c, width, height, false,
                           m_scratch ? &m_scratch->buffers[DecodeScratch::kSlots - 1] : nullptr);
    quint64 read = 0;
    int rc = rows.open(&read, why);
    if (countSetup)
        count(read);
    if (rc != ZO_OK)
        return rc;
    for (int y0 = first; y0 < last; y0 += bandRows) {
        const int y1 = int(qMin<qint64>(last, qint64(y0) + bandRows));
        rc = rows.loadBand(y0, y1, &read, why);
        count(read);
        if (rc != ZO_OK)
            return rc;
        if (rows.heldBytes() > *largest)
            *largest = rows.heldBytes();
        for (int y = y0; y < y1; ++y) {
            if ((y & 63) == 0 && stopped())
                return kStopped;
            uchar *line = target.bits + qsizetype(y) * target.bytesPerLine;
            const uchar *samples = nullptr;
            // Passing the line lets packed and converted rows land in the image directly. Raw and
            // zip rows of depth 8 come back as a pointer into the band instead, and only those are
            // copied below.
            rc = rows.row(y, line, &samples, why);
            if (rc != ZO_OK)
                return rc;
            if (samples != line)
                std::memcpy(line, samples, size_t(width));
            // Grey rows are padded to four bytes: the padding is cleared, so
            // no byte of the image is left as the allocator had it.
            if (target.bytesPerLine > width)
                std::memset(line + width, 0, size_t(target.bytesPerLine - width));
        }
    }
    return ZO_OK;
}

const LayerChannel *LayerDecoder::pixelMaskOf(const LayerLayout &layout, QRect *rect)
{
    // The "real" mask with its own rectangle when present, else the user mask.
    const LayerChannel *channel = nullptr;
    // The flag alone is not enough: when the channel itself is missing, the search goes on to the
    // user mask. rect is written only together with a returned channel.
    if (layout.hasRealMask && (channel = findLayerChannel(layout, -3))) {
        *rect = layout.realMaskRect;
        return channel;
    }
    if (layout.hasUserMask && (channel = findLayerChannel(layout, -2))) {
        *rect = layout.userMaskRect;
        return channel;
    }
    return nullptr;
}

// Reads just the compression field, without opening the channel or counting progress; -1 stands
// for a channel too short to have one or a failed read.
int LayerDecoder::compressionOf(const LayerChannel &c) const
{
    uchar field[2];
    if (c.length < 2 || !m.source->readAt(c.offset, field, 2))
        return -1;
    return (field[0] << 8) | field[1];
}

// Returns false only when decodeMask reports a stop. A mask that fails otherwise is left out while
// the layer's image stays, and its error is recorded only if the pixels had none, so the first
// error is the one reported.
bool LayerDecoder::decodeMaskOf(const PSDLayerRecord &record, const LayerLayout &layout, LayerDecodeResult &out)
{
    QString why;
    auto finish = [&](int code, const QString &text) { finishLayer(out, code, text); };
    QRect maskRect;
    const LayerChannel *maskChannel = pixelMaskOf(layout, &maskRect);
    if (maskChannel && !stopped()) {
        if (quint64(maskRect.width()) * quint64(maskRect.height()) > m.maxImageBytes) {
            if (out.code == ZO_OK)
                finish(ZO_ERR_LIMIT, QStringLiteral("the mask of layer \"%1\" is over the image limit").arg(record.name));
        } else {
            QImage mask(maskRect.size(), QImage::Format_Grayscale8);
            // A failed image allocation gives a code but no text, which is why an empty why is
            // replaced further down.
            const int code = mask.isNull() ? int(ZO_ERR_LIMIT) : decodeMask(*maskChannel, mask, &out.largestBuffer, &why);
            if (code == kStopped) {
                finish(code, why);
                return false;
            }
            if (code == ZO_OK) {
                mask.setOffset(maskRect.topLeft());
                out.mask.reset(new QImageEx(std::move(mask)));
            } else if (out.code == ZO_OK) {
                finish(code, why.isEmpty() ? QStringLiteral("out of memory for a mask") : why);
            }
        }
    }
    return true;
}

// Decodes pixels, then the mask, then settles the progress count. Failed pixels do not prevent the
// mask from being tried, and a layer without pixels can still have one; only a stop ends the work
// early.
void LayerDecoder::decode(const PSDLayerRecord &record, const LayerLayout &layout, LayerDecodeResult &out)
{
    auto finish = [&](int code, const QString &text) { finishLayer(out, code, text); };
    m_counted = 0;
    // Widened before subtracting, as the difference of two int edges can pass the int range.
    // Reversed edges come out negative and are skipped below.
    const qint64 w = qint64(record.right) - record.left;
    const qint64 h = qint64(record.bottom) - record.top;
    const int nc = colourPlanesOf(m.fileColorMode);
    QString why;

    // Pixels: groups and end markers have none to show.
    if (w > 0 && h > 0 && !record.isGroup() && record.sectionDivider != 3) {
        // Four bytes a pixel in the finished image: 10000 x 10000 pixels need 400,000,000 bytes.
        // Checked before the image is allocated.
        if (quint64(w) * quint64(h) * 4 > m.maxImageBytes) {
            finish(ZO_ERR_LIMIT, QStringLiteral("layer \"%1\" of %2 x %3 pixels is over the image limit")
                                     .arg(record.name).arg(w).arg(h));
        } else {
            // Every pixel is written below before the image is handed out.
            QImage image(int(w), int(h), QImage::Format_ARGB32);
            int code = ZO_OK;
            if (image.isNull()) {
                code = ZO_ERR_LIMIT;
                why = QStringLiteral("out of memory for layer \"%1\"").arg(record.name);
            } else {
                const PixelTarget target{image.bits(), image.bytesPerLine(), image.width(), image.height()};
                code = decodeRows(layout, target, 0, image.height(), true, &out.largestBuffer, &why);
            }
            if (code == ZO_OK) {
                // Placed before wrapping: setting it on a shared image would copy the pixels.
                image.setOffset(QPoint(record.left, record.top));
                out.image.reset(new QImageEx(std::move(image)));
                out.image->setCmyk(nc == 4);
            } else {
                finish(code, why);
                // The rest of the count is skipped too, since a stopped layer is not complete.
                if (code == kStopped)
                    return;
            }
        }
    }

    if (!decodeMaskOf(record, layout, out))
        return;
    // Channels not decoded still count, so progress reaches its total.
    quint64 all = 0;
    for (const LayerChannel &c : layout.channels)
        all += c.length;
    // If the channels total 1000 bytes and 600 were read, the other 400 are counted here. The
    // comparison keeps the unsigned difference from wrapping.
    if (all > m_counted)
        count(all - m_counted);
}

} // namespace zopsd
