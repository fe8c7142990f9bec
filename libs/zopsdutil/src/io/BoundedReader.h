#pragma once

#include "zopsdutil/ZoPsdUtilGlobal.h"

#include <QByteArray>
#include <QString>

namespace zopsd {

class ByteSource;

// Big-endian reads confined to one block [begin, end) of a source. A read past
// the block's end reads nothing and marks the reader damaged; a failed read of
// the source marks it as an I/O failure. After the first failure every read
// answers zero, so parsers check ok() once per structure instead of per field.
class ZOPSDUTIL_EXPORT BoundedReader
{
public:
    enum Status { Ok = 0, Overrun = 1, IoFailure = 2 };

    BoundedReader(ByteSource *source, quint64 begin, quint64 end);

    quint64 begin() const { return m_begin; }
    quint64 end() const { return m_end; }
    quint64 pos() const { return m_pos; }
    quint64 remaining() const { return m_end - m_pos; }
    bool atEnd() const { return m_pos >= m_end; }
    bool ok() const { return m_status == Ok; }
    Status status() const { return m_status; }

    quint8 u8();
    quint16 u16();
    qint16 i16() { return static_cast<qint16>(u16()); }
    quint32 u32();
    qint32 i32() { return static_cast<qint32>(u32()); }
    quint64 u64();
    // 4 bytes in PSD, 8 in PSB.
    quint64 length(bool wide) { return wide ? u64() : u32(); }
    bool read(void *dst, quint64 len);
    QByteArray bytes(quint64 len);
    bool skip(quint64 len);
    bool seek(quint64 absolute);
    // A block of len bytes starting here, and this reader moved past it.
    BoundedReader sub(quint64 len);
    // 4-byte count of UTF-16 code units, then the units; the count is bounded by
    // the bytes left.
    QString unicodeString();
    // A Pascal string padded so that its total size is a multiple of pad.
    QByteArray pascalString(int pad);

private:
    bool fill(quint64 len);

    ByteSource *m_source;
    quint64 m_begin;
    quint64 m_end;
    quint64 m_pos;
    Status m_status = Ok;
    // Small read-ahead window: headers are read a few bytes at a time.
    static constexpr int kWindow = 4096;
    quint64 m_windowStart = 0;
    int m_windowLen = 0;
    char m_window[kWindow];
};

} // namespace zopsd
