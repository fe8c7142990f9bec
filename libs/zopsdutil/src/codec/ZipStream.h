#pragma once

#include "zopsdutil/ZoPsdUtilGlobal.h"

#include "codec/ZipChannel.h"

#include <functional>
#include <memory>

namespace zopsd {

// Inflates the zlib data of one channel a piece at a time: the compressed
// bytes are pulled from a reader in chunks and the output is asked for a few
// rows at a time, so neither the stored nor the inflated channel is held
// whole. Streams that follow one another (one per channel, as some writers
// store them) are read in turn, as ZipChannel::inflateExact does. A stream
// cannot be entered midway: output is produced from the first byte on.
class ZOPSDUTIL_EXPORT ZipStream
{
public:
    // Fills dst with up to max bytes of the compressed data that follows and
    // returns how many (0: none left); false: the read failed.
    using Reader = std::function<bool(uchar *dst, size_t max, size_t *got)>;

    ZipStream(quint64 storedBytes, quint64 expectedBytes, Reader reader, size_t chunkBytes = 64 * 1024);
    ~ZipStream();
    ZipStream(const ZipStream &) = delete;
    ZipStream &operator=(const ZipStream &) = delete;

    enum Status { Ok = 0, Short = ZipChannel::Short, Corrupt = ZipChannel::Corrupt, TooLong = ZipChannel::TooLong, ReadFailed = 100 };

    // The next n bytes of output; the total asked for may not pass the
    // expected size. After the last byte of the expected size the stream is
    // checked for more output (a zlib bomb is TooLong).
    Status read(uchar *dst, size_t n);
    // Discards the next n bytes of output (to reach rows further down).
    Status skip(size_t n);
    quint64 produced() const { return m_out; }
    // Bytes held: the chunk and zlib's state and window.
    quint64 heldBytes() const;

private:
    Status fill();
    Status finishCheck();

    struct Stream;
    std::unique_ptr<Stream> m_z;
    Reader m_reader;
    quint64 m_storedLeft;
    quint64 m_expected;
    quint64 m_out = 0;
    size_t m_chunkBytes;
    std::unique_ptr<uchar[]> m_chunk;
    Status m_failed = Ok;
    bool m_streamOpen = false;
};

} // namespace zopsd
