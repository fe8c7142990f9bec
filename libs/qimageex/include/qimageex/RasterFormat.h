#pragma once

#include "qimageex/QImageExGlobal.h"

#include <QByteArray>

class QImageReader;

// Pictures a document or a settings file carries are read by their content,
// and only as one of a few raster formats. The other readers Qt's plug-ins
// offer may open the files a picture names (an SVG's image links: a local
// picture drawn into the page, a FIFO that blocks the read) or run programs,
// which no document may make this program do.
namespace RasterFormat {

// "png", "jpeg", "gif", "bmp", "webp" or "tiff" for bytes that begin as that
// format does, else empty.
QIMAGEEX_EXPORT QByteArray of(const QByteArray &head);

// Binds `reader` to the raster format its bytes begin with: no other reader is
// ever tried, by name, suffix or content. A reader of a file name reads a
// regular file only (opening a FIFO would block). When the bytes are no
// raster picture, or the file no regular file, the reader loses its device and
// reads nothing (size() is invalid, read() fails) and the answer is false.
QIMAGEEX_EXPORT bool bind(QImageReader &reader);

} // namespace RasterFormat
