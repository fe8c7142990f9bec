#pragma once

#include "ArchiveError.h"

#include "framework/BoundedStream.h"

#include <QByteArray>
#include <QImage>

// Pictures going into and coming out of native archives.
class FRAMEWORK_EXPORT CArchiveImage
{
public:
    // Pixels of a decoded picture may take at most this many bytes (32-bit pixels).
    static constexpr qint64 kMaxPixelBytes = BoundedStream::kMaxPictureBytes;

    // Decodes PNG or JPEG bytes. The size in the picture's header is checked
    // against that limit and the picture budgets in force
    // (BoundedStream::admitPicture) before any pixel is allocated; `source`
    // names the entry in log lines.
    static ArchiveError decode(const QByteArray &bytes, QImage &out, const QString &source);

    // Scaled down (never up) to fit a box of `side` × `side`, aspect kept.
    static QImage fitted(const QImage &image, int side);
    // JPEG at `quality`; transparent parts become white.
    static QByteArray jpeg(const QImage &image, int quality);
    static QByteArray png(const QImage &image);
};
