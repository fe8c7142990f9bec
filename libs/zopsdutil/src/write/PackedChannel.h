#pragma once

#include <QByteArray>
#include <QVector>

namespace zopsd {

class FileSink;

// One channel compressed with PackBits row by row. The row byte counts are
// kept apart from the data, so the 2-byte (PSD) or 4-byte (PSB) count table
// is chosen when the file is written.
struct PackedChannel
{
    qint16 id = 0;
    QVector<quint32> counts; // empty: the channel holds no rows (written raw)
    QByteArray data;

    static PackedChannel pack(qint16 id, const uchar *plane, int width, int height, int stride);
    static PackedChannel empty(qint16 id);
    // Bytes in the file, compression field included.
    quint64 storedLength(bool wide) const;
    bool write(FileSink &sink, bool wide) const;
};

} // namespace zopsd
