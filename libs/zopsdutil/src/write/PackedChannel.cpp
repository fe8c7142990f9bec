/*
 * Compresses a plane row by row and later writes it as a compression field, a table of row sizes
 * and the packed data. An empty count table marks a channel without rows, and both storedLength
 * and write test for it.
 */
#include "PackedChannel.h"

#include "codec/PackBits.h"
#include "write/FileSink.h"

namespace zopsd {

PackedChannel PackedChannel::pack(qint16 id, const uchar *plane, int width, int height, int stride)
{
    PackedChannel c;
    c.id = id;
    if (width <= 0 || height <= 0)
        return c;
    c.counts.resize(height);
    // Only a starting guess of half the raw size, capped at 256 MiB; the array still grows if rows
    // pack badly.
    c.data.reserve(int(qMin<qint64>(qint64(width) * height / 2 + 64, 1 << 28)));
    for (int y = 0; y < height; ++y) {
        const QByteArray row = PackBits::encode(plane + qint64(y) * stride, size_t(width));
        c.counts[y] = quint32(row.size());
        c.data.append(row);
    }
    return c;
}

PackedChannel PackedChannel::empty(qint16 id)
{
    PackedChannel c;
    c.id = id;
    return c;
}

// Must match what write emits. Three rows packed into 30 bytes take 2 + 6 + 30 = 38, or 44 when
// wide.
quint64 PackedChannel::storedLength(bool wide) const
{
    if (counts.isEmpty())
        return 2;
    return 2 + quint64(counts.size()) * (wide ? 4 : 2) + quint64(data.size());
}

bool PackedChannel::write(FileSink &sink, bool wide) const
{
    if (counts.isEmpty()) {
        sink.u16(0); // raw, no rows
        return sink.ok();
    }
    sink.u16(1);
    for (quint32 n : counts)
        wide ? sink.u32(n) : sink.u16(quint16(n));
    sink.put(data);
    return sink.ok();
}

} // namespace zopsd
