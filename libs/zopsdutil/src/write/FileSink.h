#pragma once

#include <QByteArray>
#include <QSaveFile>

namespace zopsd {

// Buffered, big-endian writes to a QSaveFile; counts bytes and can be told to
// fail after a number of them (to test interrupted saves).
class FileSink
{
public:
    FileSink(QSaveFile &file, qint64 failAfter) : m_file(file), m_failAfter(failAfter) {}

    bool ok() const { return m_ok; }
    qint64 written() const { return m_written; }
    void u8(quint8 v) { put(reinterpret_cast<const char *>(&v), 1); }
    void u16(quint16 v);
    void u32(quint32 v);
    void u64(quint64 v);
    void length(quint64 v, bool wide) { wide ? u64(v) : u32(quint32(v)); }
    void put(const QByteArray &bytes) { put(bytes.constData(), bytes.size()); }
    void put(const char *data, qint64 len);
    bool flush();

private:
    QSaveFile &m_file;
    qint64 m_failAfter;
    qint64 m_written = 0;
    bool m_ok = true;
    QByteArray m_buffer;
};

// Big-endian building of small blocks in memory.
class ByteWriter
{
public:
    QByteArray bytes;
    void u8(quint8 v) { bytes.append(char(v)); }
    void u16(quint16 v);
    void u32(quint32 v);
    void u64(quint64 v);
    void i32(qint32 v) { u32(quint32(v)); }
    void length(quint64 v, bool wide) { wide ? u64(v) : u32(quint32(v)); }
    // Count of UTF-16 units, then the units.
    void unicode(const QString &text);
    // Pascal string padded so that its whole size is a multiple of pad.
    void pascal(const QByteArray &text, int pad);
    void padTo(int multiple, int from = 0);
};

} // namespace zopsd
