#pragma once

#include "read/ParserState.h"

#include <atomic>

namespace zopsd {

// Rows of one band hold about this many pixels.
constexpr quint64 kBandPixels = 1ULL << 20;
constexpr quint64 kDefaultBandThresholdPixels = 16ULL << 20;

// The most a band of a layer of this width holds besides the layer's own
// image: the stored bytes of its rows for every channel (packed rows may take
// twice their width, plus their counts) and one decoded row per channel.
inline quint64 bandBudgetBytes(int width, int channels, int depth)
{
    const quint64 rowBytes = quint64(width) * quint64(qMax(1, depth / 8)) + 1;
    const quint64 rows = qMax<quint64>(1, kBandPixels / quint64(qMax(1, width)));
    return quint64(channels) * (rows * (2 * rowBytes + 2) + 2 * rowBytes + quint64(width) + 8 * rows + 64);
}

// What decoding one layer needs; shared read-only by the job's tasks.
struct LayerDecodeContext
{
    ByteSource *source = nullptr;
    int depth = 8;
    int fileColorMode = ZO_MODE_RGB;
    bool wide = false;
    QByteArray cmykProfile; // embedded, else assumed; empty: the naive formula
    quint64 maxImageBytes = 0x7fffffffULL;
    // Layers of more pixels are decoded a band of rows at a time.
    quint64 bandThresholdPixels = kDefaultBandThresholdPixels;
    const std::atomic<bool> *cancel = nullptr;
    std::atomic<quint64> *doneBytes = nullptr;
};

// A read buffer that grows to what it is asked for and is kept.
struct ScratchBuffer
{
    std::unique_ptr<uchar[]> data;
    quint64 capacity = 0;
};

// The band buffers of one decoding task (colour planes, then alpha), handed
// from task to task: allocations of this size are mapped and unmapped by the
// allocator every time, which costs more than the decoding with many threads.
struct DecodeScratch
{
    static constexpr int kSlots = 5;
    ScratchBuffer buffers[kSlots];
};

// The pixels of an ARGB32 (or, for masks, Grayscale8) image, taken once so that several tasks can write
// their own rows without touching the image object.
struct PixelTarget
{
    uchar *bits = nullptr;
    qsizetype bytesPerLine = 0;
    int width = 0;
    int height = 0;
};

struct LayerDecodeResult
{
    std::unique_ptr<QImageEx> image;
    std::unique_ptr<QImageEx> mask;
    int code = ZO_OK; // of the layer alone: damaged data nulls only this layer
    QString text;
    bool stopped = false;
    quint64 largestBuffer = 0;
};

// Decodes the channels of one layer record into an ARGB32 image (straight
// alpha, colour converted to sRGB where the document is not RGB or grey) and
// its pixel mask into a Grayscale8 image. Reads go straight to the source
// with positioned reads, so several decoders run at once.
class LayerDecoder
{
public:
    static constexpr int kStopped = -1;

    // scratch: band buffers to use and keep filled for the next decoder (optional).
    explicit LayerDecoder(const LayerDecodeContext &context, DecodeScratch *scratch = nullptr)
        : m(context), m_scratch(scratch)
    {
    }

    // Reads the channels a band of rows at a time and joins each row straight
    // into the layer's image; no whole-layer planes are held.
    void decode(const PSDLayerRecord &record, const LayerLayout &layout, LayerDecodeResult &out);

    // Rows [first, last) of a layer's pixels into an ARGB32 image that other
    // decoders fill at the same time, each its own rows (large layers are
    // split over several tasks). countSetup: count the channels' compression
    // fields and row counts in the progress (one task of the layer does).
    int decodeRows(const LayerLayout &layout, const PixelTarget &target, int first, int last, bool countSetup,
                   quint64 *largest, QString *why);
    // Rows [first, last) of a pixel mask into a Grayscale8 image that other
    // decoders fill at the same time.
    int decodeMaskRows(const LayerChannel &c, const PixelTarget &target, int first, int last, bool countSetup,
                       quint64 *largest, QString *why);
    // The channel and rectangle (canvas coordinates) of the layer's pixel
    // mask, or null when it has none.
    static const LayerChannel *pixelMaskOf(const LayerLayout &layout, QRect *rect);
    // The compression field of a channel; -1 when it cannot be read.
    int compressionOf(const LayerChannel &c) const;
    // The layer's pixel mask alone, into out (false: stopped).
    bool decodeMaskOf(const PSDLayerRecord &record, const LayerLayout &layout, LayerDecodeResult &out);
    // Stored bytes counted in the progress so far.
    quint64 counted() const { return m_counted; }

private:
    int decodeMask(const LayerChannel &c, QImage &mask, quint64 *largest, QString *why);
    bool stopped() const { return m.cancel && m.cancel->load(std::memory_order_relaxed); }
    void count(quint64 bytes)
    {
        m_counted += bytes;
        if (m.doneBytes)
            m.doneBytes->fetch_add(bytes, std::memory_order_relaxed);
    }

    LayerDecodeContext m;
    DecodeScratch *m_scratch = nullptr;
    quint64 m_counted = 0;
};

} // namespace zopsd
