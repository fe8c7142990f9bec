/*
 * Converts path lists to and from the fixed-size hand-off block, working on plain bytes and
 * leaving shared memory to the callers. compose() and leftOver() walk the same list with the same
 * fit test, so each non-empty path lands in just one of the two results; a change to one must be
 * made in the other.
 */
#include "app/KVSingleInstanceBlock.h"

#include <QtEndian>

#include <cstring>

QByteArray CKVSingleInstanceBlock::compose(const QStringList &paths)
{
    QByteArray block(kSize, '\0');
    int position = kPathsOffset;
    for (const QString &path : paths) {
        if (path.isEmpty())
            continue;
        const QByteArray utf8 = path.toUtf8();
        // With position at 16, a path of 4079 bytes gives 4095 and still has byte 4095 for its
        // NUL; one of 4080 bytes gives 4096 and is skipped.
        if (position + utf8.size() >= kSize)
            continue;
        std::memcpy(block.data() + position, utf8.constData(), size_t(utf8.size()));
        position += utf8.size() + 1;
    }
    return block;
}

QStringList CKVSingleInstanceBlock::leftOver(const QStringList &paths)
{
    QStringList rest;
    int position = kPathsOffset;
    for (const QString &path : paths) {
        if (path.isEmpty())
            continue;
        const int length = path.toUtf8().size();
        if (position + length >= kSize)
            rest.append(path);
        else
            position += length + 1;
    }
    return rest;
}

QStringList CKVSingleInstanceBlock::readPaths(const char *data, int size)
{
    QStringList paths;
    int position = kPathsOffset;
    while (position < size && data[position] != '\0') {
        const char *start = data + position;
        const void *nul = std::memchr(start, '\0', size_t(size - position));
        const int length = nul ? int(static_cast<const char *>(nul) - start) : size - position;
        paths.append(QString::fromUtf8(start, length));
        position += length + 1;
    }
    return paths;
}

void CKVSingleInstanceBlock::markConsumed(char *data, int size, qint64 secondsSinceEpoch)
{
    if (size < kPathsOffset)
        return;
    // This also zeroes the first path byte, so a repeated readPaths() finds an empty list.
    std::memset(data + kTimeStampOffset, 0, size_t(size - kTimeStampOffset));
    qToLittleEndian<quint32>(kConsumedMarker, data + kMarkerOffset);
    qToLittleEndian<qint64>(secondsSinceEpoch, data + kTimeStampOffset);
}
