#pragma once

#include <QImage>
#include <QString>

// The readers behind the small pictures of local files: the picture folders'
// thumbnails (CLocalFolderManage::makeThumbnail) and the recent-document
// records. Each reads in memory and writes no file, so any thread may call
// them at once; a damaged file gives a null image.
namespace PictureThumbnail {

// Native documents and templates, current and older (lower-case suffixes).
bool isNativeSuffix(const QString &suffix);
// The first-page preview of a native document or template ("preview_01.jpg").
QImage nativePreview(const QString &path);
// A PSD's embedded thumbnail, fitted into side × side (fast transformation);
// without one, the composite when `composite` is set, else null.
QImage psdThumbnail(const QString &path, int side, bool composite);
// True when a file named .psd is really another picture format the image reader knows.
bool isOtherFormatAsPsd(const QString &path);
// A picture through the reader its content gives (an SVG through our own SVG
// library, which never opens the files it names). When `pixels` is positive,
// pictures of more pixels are decoded directly at a size within side × side.
QImage readPicture(const QString &path, int side, qint64 pixels);
// The first page of a PDF, at one pixel per point (posters at side × side).
QImage pdfThumbnail(const QString &path, int side);

// Fits an image into side × side keeping its aspect: the longer edge becomes
// `side` (smaller images are enlarged); fast transformation above `fastEdge`.
QImage fitLongerEdge(const QImage &image, int side, int fastEdge);

// The recent records' picture: at most 256 pixels on its longer side, or null.
QImage recentRecordThumbnail(const QString &path);

} // namespace PictureThumbnail
