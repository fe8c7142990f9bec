#pragma once

#include <QByteArray>
#include <QStringList>
#include <QtGlobal>

// Layout of the hand-off block that a second process fills with the files it was
// asked to open and the running instance consumes (byte offsets, little-endian):
//
//    0   4  marker: 0x1234 once the running instance consumed the block, else 0
//    4   8  signed seconds since 1970 (UTC) of that consumption, else 0 (unaligned)
//   12   4  reserved, zero
//   16 4080 UTF-8 paths, each followed by one NUL; the list ends at the first
//           empty entry or at the end of the block
//
// Older and newer builds of the program share this block, so the layout stays as
// it is; staleness is judged from the segment's attachments, not from its bytes.
class CKVSingleInstanceBlock
{
public:
    static constexpr int kSize = 4096;
    static constexpr int kMarkerOffset = 0;
    static constexpr int kTimeStampOffset = 4;
    static constexpr int kPathsOffset = 16;
    static constexpr quint32 kConsumedMarker = 0x1234;

    // The whole block as a second process leaves it: zero, then the paths in
    // order from offset 16. A path is copied only while at least one byte stays
    // behind it for its NUL; one that does not fit is skipped and later ones are
    // still tried. Empty paths are left out: their NUL would end the list early.
    static QByteArray compose(const QStringList &paths);
    // The non-empty paths that compose() leaves out for want of room, in order.
    static QStringList leftOver(const QStringList &paths);

    // The paths from offset 16, up to the first empty entry or the end of data
    // (a last path without NUL ends at the end of data).
    static QStringList readPaths(const char *data, int size);

    // What the reader leaves behind: bytes 4 onwards cleared, the marker at 0
    // and the consumption time at 4.
    static void markConsumed(char *data, int size, qint64 secondsSinceEpoch);

private:
    CKVSingleInstanceBlock() = delete;
};
