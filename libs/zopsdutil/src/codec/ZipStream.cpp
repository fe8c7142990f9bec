/*
 * Inflates a channel in steps, pulling compressed chunks from a callback as zlib runs dry. read
 * drives the work: fill supplies input, inflate writes straight to the caller's buffer, and
 * finishCheck runs once the expected total is reached. The first failure is kept in m_failed and
 * returned by each later read, because the position in the stream is then lost.
 */
#include "ZipStream.h"

#include <climits>
#include <cstring>
#include <new>
#include <zlib.h>

namespace zopsd {

// Defined here so that the header need not include zlib.
struct ZipStream::Stream
{
    z_stream zs;
};

namespace {
// zlib's inflate state and its 32 KiB window.
constexpr quint64 kInflateStateBytes = 48 * 1024;
}

ZipStream::ZipStream(quint64 storedBytes, quint64 expectedBytes, Reader reader, size_t chunkBytes)
    : m_z(new Stream), m_reader(std::move(reader)), m_storedLeft(storedBytes), m_expected(expectedBytes),
      m_chunkBytes(qMax<size_t>(1, chunkBytes))
{
    std::memset(&m_z->zs, 0, sizeof m_z->zs);
    // A small channel gets a chunk of its own size: 100 stored bytes take 100, not 64 KiB. At
    // least one byte is kept.
    if (m_storedLeft < m_chunkBytes)
        m_chunkBytes = size_t(qMax<quint64>(1, m_storedLeft));
    // An allocation failure does not throw; it becomes the status that the first read returns.
    m_chunk.reset(new (std::nothrow) uchar[m_chunkBytes]);
    if (!m_chunk)
        m_failed = Corrupt;
}

ZipStream::~ZipStream()
{
    // The flag is cleared wherever read ends a stream, so zlib's state is released exactly once.
    if (m_streamOpen)
        inflateEnd(&m_z->zs);
}

quint64 ZipStream::heldBytes() const
{
    return m_chunkBytes + kInflateStateBytes;
}

ZipStream::Status ZipStream::fill()
{
    // Ok does not promise input: with nothing stored left, avail_in stays 0 and the caller must
    // check it.
    if (m_z->zs.avail_in > 0 || m_storedLeft == 0)
        return Ok;
    size_t got = 0;
    const size_t want = size_t(qMin<quint64>(m_storedLeft, m_chunkBytes));
    // A count above want would make m_storedLeft wrap below zero.
    if (!m_reader(m_chunk.get(), want, &got) || got == 0 || got > want)
        return ReadFailed;
    m_storedLeft -= got;
    m_z->zs.next_in = m_chunk.get();
    m_z->zs.avail_in = uInt(got);
    return Ok;
}

ZipStream::Status ZipStream::read(uchar *dst, size_t n)
{
    if (m_failed != Ok)
        return m_failed;
    // m_out does not pass m_expected, so this subtraction cannot wrap, whereas adding n to m_out
    // could.
    if (quint64(n) > m_expected - m_out)
        return m_failed = TooLong;
    z_stream &zs = m_z->zs;
    size_t done = 0;
    while (done < n) {
        Status st = fill();
        if (st != Ok)
            return m_failed = st;
        if (!m_streamOpen) {
            if (zs.avail_in == 0)
                return m_failed = Short;
            if (inflateInit(&zs) != Z_OK)
                return m_failed = Corrupt;
            m_streamOpen = true;
        }
        zs.next_out = dst + done;
        zs.avail_out = uInt(qMin<size_t>(n - done, UINT_MAX));
        const uInt availOut = zs.avail_out;
        const uInt availIn = zs.avail_in;
        const int rc = inflate(&zs, Z_NO_FLUSH);
        done += availOut - zs.avail_out;
        // Unread input stays in zs, so the next pass opens the following stream on those bytes.
        if (rc == Z_STREAM_END) {
            // The next stream, if any, goes on where this one ended.
            inflateEnd(&zs);
            m_streamOpen = false;
            continue;
        }
        // Z_BUF_ERROR means no progress was possible, which is final only if no more input can
        // come or if input was at hand and not used.
        if (rc == Z_BUF_ERROR) {
            if (zs.avail_in == 0 && m_storedLeft == 0)
                return m_failed = Short;
            if (availIn == zs.avail_in && availOut == zs.avail_out && zs.avail_in > 0)
                return m_failed = Corrupt;
            continue;
        }
        if (rc != Z_OK)
            return m_failed = Corrupt;
        if (zs.avail_in == 0 && m_storedLeft == 0 && done < n && availOut == zs.avail_out)
            return m_failed = Short;
    }
    m_out += n;
    if (m_out == m_expected)
        return m_failed = finishCheck();
    return Ok;
}

ZipStream::Status ZipStream::finishCheck()
{
    // Full: the open stream may only end here, never produce more.
    if (!m_streamOpen)
        return Ok;
    z_stream &zs = m_z->zs;
    for (;;) {
        const Status st = fill();
        if (st != Ok)
            return st;
        uchar extra = 0;
        zs.next_out = &extra;
        zs.avail_out = 1;
        const uInt availIn = zs.avail_in;
        const int rc = inflate(&zs, Z_NO_FLUSH);
        // Tested before rc, since an extra byte can arrive together with Z_STREAM_END.
        if (zs.avail_out == 0)
            return TooLong;
        // All output has been delivered, so input that ends without the stream's trailer is
        // accepted.
        if (rc == Z_STREAM_END || (zs.avail_in == 0 && m_storedLeft == 0))
            return Ok;
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            return Corrupt;
        if (rc == Z_BUF_ERROR && availIn == zs.avail_in)
            return Ok;
    }
}

// Deflate data has no entry points, so skipped output is still inflated, into a scratch buffer:
// 10000 bytes take steps of 4096, 4096 and 1808.
ZipStream::Status ZipStream::skip(size_t n)
{
    uchar sink[4096];
    while (n > 0) {
        const size_t step = qMin(n, sizeof sink);
        const Status st = read(sink, step);
        if (st != Ok)
            return st;
        n -= step;
    }
    return Ok;
}

} // namespace zopsd
