/*
 * Turns one local file into a small QImage, choosing the decoder by suffix or by content.
 * recentRecordThumbnail drives the others: the native preview first, then the PDF, PSD or general
 * reader, and last a scaling to the record's limits. readPicture detects the format from the file
 * and hands SVG to the private renderer. The calls share no state but a constant suffix list, and
 * a failed step comes back as a null image.
 */
#include "materials/PictureThumbnail.h"

#include "util/RawSuffixes.h"

#include <framework/IFramework.h>
#include <qimageex/QImageEx.h>
#include <svgobj/SvgDocument.h>
#include <zopsdutil/ZoPsdParser.h>

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPdfDocument>

namespace PictureThumbnail {

namespace {

// Drawn by our own SVG library, never by Qt's reader, which follows image
// links to local paths (and would block on a FIFO).
QImage svgThumbnail(const QString &path, int side)
{
    QFile file(path);
    // The size is tested before opening, so an oversized file costs no read.
    if (file.size() > QZoSvgTinyDocument::kMaxBytes || !file.open(QIODevice::ReadOnly))
        return QImage();
    QZoSvgTinyDocument document;
    if (!document.load(file.read(QZoSvgTinyDocument::kMaxBytes)))
        return QImage();
    QSizeF size = document.intrinsicSize(QSizeF(side, side));
    // An SVG may give no usable size: the view box is tried next, then a square, so the scaling
    // below has a finite, non-empty size to start from.
    if (size.isEmpty() || !qIsFinite(size.width()) || !qIsFinite(size.height()))
        size = document.viewBox().size();
    if (size.isEmpty() || !qIsFinite(size.width()) || !qIsFinite(size.height()))
        size = QSizeF(side, side);
    size.scale(side, side, Qt::KeepAspectRatio);
    // A thin strip can round to zero: 1000 × 1 at side 256 scales to 256 × 0.256 and is raised to
    // 256 × 1.
    const QSize pixels = size.toSize().expandedTo(QSize(1, 1));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    document.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    return image;
}

} // namespace

bool isNativeSuffix(const QString &suffix)
{
    static const QStringList native{"qvd", "qvt", "qwd", "qwt", "zqd", "zqt"};
    return native.contains(suffix);
}

QImage nativePreview(const QString &path)
{
    QImage preview;
    if (!getBrumellePreviewImage(preview, path))
        return QImage();
    return preview;
}

QImage psdThumbnail(const QString &path, int side, bool composite)
{
    CZoPsdParser parser;
    parser.setReadLimits(ZO_PreviewReadLimits());
    if (!parser.openPsd(path))
        return QImage();
    QImageEx image;
    if (!parser.readThumbnail(image) || image.isNull()) {
        // Start from an empty image again, so nothing of a failed thumbnail read mixes with the
        // composite.
        image = QImageEx();
        if (!composite || !parser.readCompositImage(image) || image.isNull())
            return QImage();
    }
    return QImage(image).scaled(side, side, Qt::KeepAspectRatio, Qt::FastTransformation);
}

bool isOtherFormatAsPsd(const QString &path)
{
    // An unrecognised format answers false, so the file still goes to the PSD parser.
    const QString format = QString::fromLatin1(QImageReader(QFileInfo(path).absoluteFilePath()).format());
    return !format.isEmpty() && format.compare(QLatin1String("psd"), Qt::CaseInsensitive) != 0;
}

QImage readPicture(const QString &path, int side, qint64 pixels)
{
    const QByteArray format = QImageReader(path).format().toLower();
    if (format.isEmpty())
        return QImage();
    if (format.startsWith("svg"))
        return svgThumbnail(path, side);
    QImageReader reader(path, format);
    reader.setAutoTransform(true);
    // The limit counts pixels, not edges: with 65536, 256 × 256 is decoded whole and 300 × 300
    // (90000) is scaled. An unknown size is -1 × -1, whose product 1 leaves the picture unscaled.
    if (pixels > 0) {
        const QSize size = reader.size();
        if (qint64(size.width()) * size.height() > pixels)
            reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatio));
    }
    return reader.read();
}

QImage pdfThumbnail(const QString &path, int side)
{
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::NoError || document.pageCount() < 1)
        return QImage();
    QSize size = document.pageSize(0).toSize();
    if (size.isEmpty())
        return QImage();
    // The limit is 16777216 pixels, so a page of 4096 × 4096 points still renders unscaled.
    if (qint64(size.width()) * size.height() > 16 * 1024 * 1024)
        size.scale(side, side, Qt::KeepAspectRatio);
    return document.render(0, size);
}

QImage fitLongerEdge(const QImage &image, int side, int fastEdge)
{
    // At side 256, 1000 × 500 becomes 256 × 128; a square takes the height branch with the same
    // result.
    const Qt::TransformationMode mode = (image.width() > fastEdge || image.height() > fastEdge)
                                            ? Qt::FastTransformation
                                            : Qt::SmoothTransformation;
    return image.width() > image.height() ? image.scaledToWidth(side, mode) : image.scaledToHeight(side, mode);
}

QImage recentRecordThumbnail(const QString &path)
{
    constexpr int kSide = 256;
    constexpr qint64 kPixels = 65536;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (isNativeSuffix(suffix)) {
        QImage preview;
        // An unreadable preview falls through to the ordinary readers; one reported as read but
        // null ends here.
        if (getBrumellePreviewImage(preview, path))
            return preview.isNull() ? QImage() : fitLongerEdge(preview, kSide, kSide);
    }
    QImage image;
    if (suffix == QLatin1String("pdf"))
        image = pdfThumbnail(path, kSide);
    else if (suffix == QLatin1String("psd"))
        image = isOtherFormatAsPsd(path) ? readPicture(path, kSide, 0) : psdThumbnail(path, kSide, true);
    else
        // Camera RAW and EPS go through their image-format plug-ins like any picture.
        image = readPicture(path, kSide, kPixels);
    // Counting pixels lets thin pictures pass: 1000 × 50 is 50000 and stays unless it is fitted
    // below.
    if (qint64(image.width()) * image.height() > kPixels)
        image = image.scaled(kSide, kSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (!image.isNull() && getFileTypeBySuffix(suffix))
        image = fitLongerEdge(image, kSide, kSide);
    return image;
}

} // namespace PictureThumbnail
