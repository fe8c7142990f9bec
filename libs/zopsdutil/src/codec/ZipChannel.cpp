/*
 * Inflates zlib data into a buffer of known size and undoes the row prediction applied before
 * compression. The two steps are separate: inflateExact fills the buffer, then unpredict, for
 * predicted data, rewrites it in place. Both report bad input through their result, and the buffer
 * may be partly written by then.
 */
#include "ZipChannel.h"

#include <QVarLengthArray>

#include <climits>
#include <cstring>
#include <zlib.h>

namespace zopsd {

ZipChannel::Result ZipChannel::inflateExact(const uchar *src, size_t srcLen, uchar *dst, size_t expected)
{
    size_t in = 0;
    size_t out = 0;
    // Each pass opens one zlib stream, and in and out carry on across them. With expected at 0 the
    // input is not looked at.
    while (out < expected) {
        if (in >= srcLen)
            return Short;
        z_stream zs;
        // Zeroed allocator fields make zlib use its default ones.
        std::memset(&zs, 0, sizeof zs);
        if (inflateInit(&zs) != Z_OK)
            return Corrupt;
        int rc = Z_OK;
        while (rc == Z_OK && out < expected) {
            zs.next_in = const_cast<Bytef *>(src + in);
            // zlib counts in uInt, which can be narrower than size_t, so large buffers are offered
            // in slices.
            zs.avail_in = static_cast<uInt>(qMin<size_t>(srcLen - in, UINT_MAX));
            zs.next_out = dst + out;
            zs.avail_out = static_cast<uInt>(qMin<size_t>(expected - out, UINT_MAX));
            const uInt availIn = zs.avail_in;
            const uInt availOut = zs.avail_out;
            rc = inflate(&zs, Z_NO_FLUSH);
            in += availIn - zs.avail_in;
            out += availOut - zs.avail_out;
            // No input is left while output is still wanted: the data is cut short, not corrupt.
            if (rc == Z_BUF_ERROR && zs.avail_in == 0) {
                inflateEnd(&zs);
                return Short;
            }
            if (rc == Z_BUF_ERROR && availIn == zs.avail_in && availOut == zs.avail_out)
                break;
        }
        const bool ended = rc == Z_STREAM_END;
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
            inflateEnd(&zs);
            return Corrupt;
        }
        if (!ended && out >= expected) {
            // Full: the stream may only end here, never produce more.
            uchar extra = 0;
            zs.next_in = const_cast<Bytef *>(src + in);
            zs.avail_in = static_cast<uInt>(qMin<size_t>(srcLen - in, UINT_MAX));
            zs.next_out = &extra;
            // One spare byte is enough to tell: if zlib fills it, the stream holds more than
            // expected. A stream that merely lacks its trailer passes, since the output is
            // complete, while a wrong checksum is Corrupt.
            zs.avail_out = 1;
            const int last = inflate(&zs, Z_NO_FLUSH);
            const bool more = zs.avail_out == 0;
            inflateEnd(&zs);
            if (more)
                return TooLong;
            if (last != Z_STREAM_END && last != Z_BUF_ERROR && last != Z_OK)
                return Corrupt;
            return Ok;
        }
        inflateEnd(&zs);
        if (!ended)
            return Corrupt;
    }
    return Ok;
}

bool ZipChannel::unpredict(uchar *data, size_t len, int width, int rows, int depth)
{
    // An empty area has no rows to undo, so it is valid only with no data.
    if (width <= 0 || rows <= 0)
        return len == 0;
    const int bytesPerSample = depth / 8;
    if (depth != 8 && depth != 16 && depth != 32)
        return false;
    const size_t rowBytes = size_t(width) * size_t(bytesPerSample);
    if (rowBytes == 0 || len < rowBytes * size_t(rows))
        return false;
    QVarLengthArray<uchar, 4096> tmp;
    for (int y = 0; y < rows; ++y) {
        uchar *row = data + size_t(y) * rowBytes;
        if (depth == 8) {
            // Sums wrap at 256: stored 250, 10 become 250, 4. The first sample of each row is
            // stored as it is.
            for (size_t x = 1; x < rowBytes; ++x)
                row[x] = uchar(row[x] + row[x - 1]);
        } else if (depth == 16) {
            // Whole words are summed so that carries reach the high byte: 0x00FF plus a delta of
            // 0x0001 gives 0x0100.
            quint16 prev = quint16((row[0] << 8) | row[1]);
            for (size_t x = 1; x < size_t(width); ++x) {
                prev = quint16(prev + ((row[2 * x] << 8) | row[2 * x + 1]));
                row[2 * x] = uchar(prev >> 8);
                row[2 * x + 1] = uchar(prev);
            }
        } else {
            // The sum runs through the whole row and does not restart where one byte plane meets
            // the next.
            for (size_t x = 1; x < rowBytes; ++x)
                row[x] = uchar(row[x] + row[x - 1]);
            // Bytes are stored plane by plane (all high bytes first).
            tmp.resize(int(rowBytes));
            // With width 2, sample 1 gathers bytes 1, 3, 5 and 7, high byte first. This needs a
            // second buffer, as writing in place would overwrite planes still to be read.
            for (size_t x = 0; x < size_t(width); ++x)
                for (int b = 0; b < 4; ++b)
                    tmp[int(x * 4 + size_t(b))] = row[size_t(b) * size_t(width) + x];
            std::memcpy(row, tmp.constData(), rowBytes);
        }
    }
    return true;
}

} // namespace zopsd
