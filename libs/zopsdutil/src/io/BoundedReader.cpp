/*
 * Reads big-endian values and strings from a fixed range of a byte source, with a small window to
 * save source calls. Each access is checked against the range first. The first error sticks: later
 * reads, skips and seeks fail, and numbers come back as 0, so a caller can read several fields and
 * check the status once.
 */
#include "BoundedReader.h"

#include "ByteSource.h"

#include <climits>
#include <cstring>

namespace zopsd {

// A reversed range becomes an empty one, which keeps m_end - m_pos from wrapping.
BoundedReader::BoundedReader(ByteSource *source, quint64 begin, quint64 end)
    : m_source(source), m_begin(begin), m_end(end < begin ? begin : end), m_pos(begin)
{
}

// Checks that len more bytes lie in the range; it reads nothing and does not advance.
bool BoundedReader::fill(quint64 len)
{
    if (m_status != Ok)
        return false;
    if (len > m_end - m_pos) {
        m_status = Overrun;
        m_pos = m_end;
        return false;
    }
    return true;
}

bool BoundedReader::read(void *dst, quint64 len)
{
    if (!fill(len))
        return false;
    if (len == 0)
        return true;
    const quint64 windowEnd = m_windowStart + static_cast<quint64>(m_windowLen);
    // fill has kept m_pos + len within m_end, so the sum cannot overflow.
    if (m_pos >= m_windowStart && m_pos + len <= windowEnd) {
        std::memcpy(dst, m_window + (m_pos - m_windowStart), len);
        m_pos += len;
        return true;
    }
    // Large reads go straight to the caller. The window keeps its old bytes and offset and stays
    // valid for a later seek back.
    if (len >= static_cast<quint64>(kWindow) / 2) {
        if (!m_source->readAt(m_pos, dst, len)) {
            m_status = IoFailure;
            return false;
        }
        m_pos += len;
        return true;
    }
    // Refill the window from here, never past the block.
    const quint64 want = qMin<quint64>(kWindow, m_end - m_pos);
    if (!m_source->readAt(m_pos, m_window, want)) {
        // The failed read may have overwritten part of the window, so its contents no longer
        // count.
        m_windowLen = 0;
        m_status = IoFailure;
        return false;
    }
    m_windowStart = m_pos;
    m_windowLen = static_cast<int>(want);
    std::memcpy(dst, m_window, len);
    m_pos += len;
    return true;
}

quint8 BoundedReader::u8()
{
    quint8 b = 0;
    return read(&b, 1) ? b : 0;
}

quint16 BoundedReader::u16()
{
    uchar b[2] = {0, 0};
    if (!read(b, 2))
        return 0;
    return static_cast<quint16>((b[0] << 8) | b[1]);
}

quint32 BoundedReader::u32()
{
    uchar b[4] = {0, 0, 0, 0};
    if (!read(b, 4))
        return 0;
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
}

quint64 BoundedReader::u64()
{
    // Two statements fix the order; inside one expression the compiler could read the low half
    // first.
    const quint64 hi = u32();
    const quint64 lo = u32();
    return ok() ? (hi << 32) | lo : 0;
}

QByteArray BoundedReader::bytes(quint64 len)
{
    // The range check comes before the allocation, so a damaged length cannot reserve more than
    // the block holds.
    if (!fill(len) || len > quint64(INT_MAX))
        return QByteArray();
    QByteArray out(static_cast<int>(len), Qt::Uninitialized);
    if (!read(out.data(), len))
        return QByteArray();
    return out;
}

bool BoundedReader::skip(quint64 len)
{
    if (!fill(len))
        return false;
    // Nothing is fetched; the next read compares the new position with the window.
    m_pos += len;
    return true;
}

bool BoundedReader::seek(quint64 absolute)
{
    if (m_status != Ok)
        return false;
    // The end itself is a valid position, where a read of 0 bytes still succeeds.
    if (absolute < m_begin || absolute > m_end) {
        m_status = Overrun;
        m_pos = m_end;
        return false;
    }
    m_pos = absolute;
    return true;
}

BoundedReader BoundedReader::sub(quint64 len)
{
    if (!fill(len)) {
        // The caller gets an empty reader that carries the error, so its reads fail too.
        BoundedReader failed(m_source, m_end, m_end);
        failed.m_status = m_status;
        return failed;
    }
    BoundedReader inner(m_source, m_pos, m_pos + len);
    // The parent moves past the block at once, however much of inner is then read.
    m_pos += len;
    return inner;
}

QString BoundedReader::unicodeString()
{
    const quint32 units = u32();
    if (!ok())
        return QString();
    if (quint64(units) * 2 > remaining()) {
        // Called for its side effect: it is known to fail here and records the overrun.
        fill(quint64(units) * 2);
        return QString();
    }
    const QByteArray raw = bytes(quint64(units) * 2);
    if (!ok())
        return QString();
    QString text(static_cast<int>(units), Qt::Uninitialized);
    for (quint32 i = 0; i < units; ++i)
        text[int(i)] = QChar(ushort((uchar(raw[int(2 * i)]) << 8) | uchar(raw[int(2 * i + 1)])));
    // Writers often store a terminating zero.
    while (!text.isEmpty() && text.back().isNull())
        text.chop(1);
    return text;
}

QByteArray BoundedReader::pascalString(int pad)
{
    const quint8 len = u8();
    const QByteArray text = bytes(len);
    // Padding counts the length byte: a text of 4 with pad 4 makes 5, so 3 bytes are skipped.
    const int total = 1 + len;
    if (pad > 1 && total % pad != 0)
        skip(quint64(pad - total % pad));
    return text;
}

} // namespace zopsd
