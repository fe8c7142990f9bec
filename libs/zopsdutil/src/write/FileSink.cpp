/*
 * Encodes integers big-endian into a buffered file or a byte array. FileSink sends everything
 * through put, which gathers small pieces and writes large ones directly; its first failure is
 * remembered and stops all later output. Callers can therefore write a whole sequence and check ok
 * afterwards, but must call flush at the end to get the last buffered bytes out.
 */
#include "FileSink.h"

#include <QString>

namespace zopsd {

namespace {

// Fills from the last byte backwards, so 0x0102 becomes 01 02 on any host.
template <typename T>
void bigEndian(char *dst, T v)
{
    for (int i = int(sizeof(T)) - 1; i >= 0; --i) {
        dst[i] = char(v & 0xff);
        v >>= 8;
    }
}

} // namespace

void FileSink::u16(quint16 v)
{
    char b[2];
    bigEndian(b, v);
    put(b, 2);
}

void FileSink::u32(quint32 v)
{
    char b[4];
    bigEndian(b, v);
    put(b, 4);
}

void FileSink::u64(quint64 v)
{
    char b[8];
    bigEndian(b, v);
    put(b, 8);
}

void FileSink::put(const char *data, qint64 len)
{
    if (!m_ok || len <= 0)
        return;
    // A negative limit disables this. A piece that would cross the limit is refused whole: with
    // limit 10 and 8 bytes written, 4 more fail and the count stays 8.
    if (m_failAfter >= 0 && m_written + len > m_failAfter) {
        m_ok = false;
        return;
    }
    m_written += len;
    // Pieces of 1 MiB or more skip the buffer, which must be flushed first to keep the bytes in
    // order.
    if (len >= (1 << 20)) {
        if (!flush() || m_file.write(data, len) != len)
            m_ok = false;
        return;
    }
    m_buffer.append(data, int(len));
    if (m_buffer.size() >= (1 << 20))
        flush();
}

bool FileSink::flush()
{
    if (m_ok && !m_buffer.isEmpty()) {
        if (m_file.write(m_buffer) != m_buffer.size())
            m_ok = false;
        m_buffer.clear();
    }
    return m_ok;
}

void ByteWriter::u16(quint16 v)
{
    char b[2];
    bigEndian(b, v);
    bytes.append(b, 2);
}

void ByteWriter::u32(quint32 v)
{
    char b[4];
    bigEndian(b, v);
    bytes.append(b, 4);
}

void ByteWriter::u64(quint64 v)
{
    char b[8];
    bigEndian(b, v);
    bytes.append(b, 8);
}

void ByteWriter::unicode(const QString &text)
{
    u32(quint32(text.size()));
    for (QChar c : text)
        u16(c.unicode());
}

// Text beyond 255 bytes is cut to fit the length byte. Four characters with pad 4 take 5 bytes and
// get 3 zeros.
void ByteWriter::pascal(const QByteArray &text, int pad)
{
    const int len = qMin(255, text.size());
    u8(quint8(len));
    bytes.append(text.constData(), len);
    const int total = 1 + len;
    if (pad > 1 && total % pad)
        bytes.append(QByteArray(pad - total % pad, '\0'));
}

// Alignment is measured from offset from, not from the start: 10 bytes with from 3 and multiple 4
// use 7, so one zero is added.
void ByteWriter::padTo(int multiple, int from)
{
    const int used = bytes.size() - from;
    if (multiple > 1 && used % multiple)
        bytes.append(QByteArray(multiple - used % multiple, '\0'));
}

} // namespace zopsd
