#pragma once

#include "read/ParserState.h"

#include <atomic>

namespace zopsd {

// What decoding one layer needs; shared read-only by the job's tasks.
struct LayerDecodeContext
{
    ByteSource *source = nullptr;
    int depth = 8;
    int fileColorMode = ZO_MODE_RGB;
    bool wide = false;
    QByteArray cmykProfile; // embedded, else assumed; empty: the naive formula
    quint64 maxImageBytes = 0x7fffffffULL;
    const std::atomic<bool> *cancel = nullptr;
    std::atomic<quint64> *doneBytes = nullptr;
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

    explicit LayerDecoder(const LayerDecodeContext &context) : m(context) {}

    void decode(const PSDLayerRecord &record, const LayerLayout &layout, LayerDecodeResult &out);
    // One channel into width x height 8-bit samples: ZO_OK, ZO_ERR_DAMAGED,
    // ZO_ERR_IO, ZO_ERR_LIMIT or kStopped.
    int channel(const LayerChannel &c, int width, int height, bool linear, uchar *plane, quint64 *largest,
                QString *why);

private:
    bool stopped() const { return m.cancel && m.cancel->load(std::memory_order_relaxed); }
    void count(quint64 bytes) const
    {
        if (m.doneBytes)
            m.doneBytes->fetch_add(bytes, std::memory_order_relaxed);
    }

    LayerDecodeContext m;
};

} // namespace zopsd
