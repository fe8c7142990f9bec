/*
 * Exports a document either as a PDF with one picture per page or as a raster image of its current
 * page, chosen by the file name's suffix. CDocumentExport::save checks the suffix and the folder,
 * then hands over to savePdf or saveRaster. The raster route checks the size, renders, encodes
 * into memory, adds metadata to JPEG data and writes the bytes last. Both routes write through
 * QSaveFile and commit at the end, so a failed export leaves an existing file at the path as it
 * was.
 */
#include "DocumentExport.h"

#include "Document.h"

#include "framework/IKvPage.h"
#include "framework/ObjectTypes.h"

#include <qimageex/QImageEx.h>

#include <QBuffer>
#include <QColorSpace>
#include <QFileInfo>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QtEndian>
#include <QtMath>

Q_LOGGING_CATEGORY(lcExport, "vmc.framework.export")

namespace {

// Only 1 means success. The codes for refused (-1) and too big (2) are nonzero as well, so the
// result must not be tested as a plain true or false.
constexpr int kWritten = 1;
constexpr int kFailed = 0;
constexpr int kRefused = -1;
constexpr int kTooBig = 2;

// Side limits of formats that store sizes in 16 bits.
constexpr int kMaxSixteenBitSide = 65535;
constexpr qint64 kMaxPictureBytes = qint64(1) << 31;
constexpr double kMetresPerInch = 0.0254;

// An APP1 segment carries at most 65535 bytes including its length field.
constexpr int kMaxSegmentPayload = 65535 - 2;
// The length is given because the header contains zero bytes; without it the array would end at
// the first one. The same holds for the XMP header below.
const QByteArray kExifHeader("Exif\0\0", 6);
const QByteArray kXmpHeader("http://ns.adobe.com/xap/1.0/\0", 29);

// Compares case-sensitively, as do the other suffix helpers, so the suffix must arrive in lower
// case; save sees to that.
bool isRasterSuffix(const QString &suffix)
{
    static const QStringList raster{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("jfif"),
                                    QStringLiteral("png"), QStringLiteral("bmp"),  QStringLiteral("tif"),
                                    QStringLiteral("tiff"), QStringLiteral("webp"), QStringLiteral("gif")};
    return raster.contains(suffix);
}

bool isJpegSuffix(const QString &suffix)
{
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")
        || suffix == QLatin1String("jfif");
}

// The writer's name of the format.
QByteArray formatOf(const QString &suffix)
{
    if (isJpegSuffix(suffix))
        return "jpeg";
    if (suffix == QLatin1String("tif"))
        return "tiff";
    return suffix.toLatin1();
}

bool hasAlpha(const QString &suffix)
{
    return suffix == QLatin1String("png") || suffix == QLatin1String("tif")
        || suffix == QLatin1String("tiff") || suffix == QLatin1String("webp");
}

bool isTooBig(const QString &suffix, const QSize &size)
{
    const bool sixteenBit = isJpegSuffix(suffix) || suffix == QLatin1String("webp")
        || suffix == QLatin1String("gif");
    if (sixteenBit && (size.width() > kMaxSixteenBitSide || size.height() > kMaxSixteenBitSide))
        return true;
    // Counts four bytes a pixel, widened to 64 bits first so that the product cannot overflow an
    // int. 30000 x 20000 needs 2,400,000,000 bytes and is over the limit of 2,147,483,648. A PNG
    // of 70000 x 10 passes, while a JPEG of that size fails the side test above.
    return qint64(size.width()) * size.height() * 4 >= kMaxPictureBytes;
}

QByteArray segment(quint8 marker, const QByteArray &header, const QByteArray &payload)
{
    QByteArray out;
    out.reserve(4 + header.size() + payload.size());
    out.append(char(0xFF)).append(char(marker));
    // The length field counts itself but not the two marker bytes. A 6 byte header with 100 bytes
    // of payload gives 108, in a segment of 110 bytes. Callers keep header and payload within
    // kMaxSegmentPayload, or the 16 bits would wrap.
    const quint16 length = quint16(2 + header.size() + payload.size());
    out.append(char(length >> 8)).append(char(length & 0xFF));
    out.append(header).append(payload);
    return out;
}

bool writeAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // The checks stop at the first failure, so commit runs only after a full write. Without commit
    // QSaveFile discards its temporary file and the target stays unchanged.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(lcExport).noquote() << path << ": not written:" << file.errorString();
        return false;
    }
    return true;
}

// The current page at the document's size and resolution, flattened on white
// for formats without alpha.
QImage pagePicture(CDocument *doc, const QSize &size, bool alpha)
{
    IKvPage *page = doc->getCurrentPage();
    if (!page)
        return QImage();
    QImage picture = page->render(QRectF(QPointF(0, 0), QSizeF(size)), QColor(), 0);
    if (picture.isNull())
        return picture;
    if (!alpha) {
        QImage flat(picture.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, picture);
        painter.end();
        picture = flat;
    }
    // Resolution and colour space are set after flattening, because the flattened picture is a new
    // image without them. 72 dpi gives 72 / 0.0254, rounded to 2835 dots per metre.
    const int dotsPerMetre = qRound(doc->getDpi() / kMetresPerInch);
    picture.setDotsPerMeterX(dotsPerMetre);
    picture.setDotsPerMeterY(dotsPerMetre);
    // The pixels are in the document's own RGB space: the file names it, so
    // other programs show the colours the document has. A profile Qt cannot
    // describe (CMYK, lookup tables) leaves the picture untagged.
    const QColorSpace space = QColorSpace::fromIccProfile(doc->getIccProfile());
    if (space.isValid())
        picture.setColorSpace(space);
    return picture;
}

int saveRaster(CDocument *doc, const QString &path, const QString &suffix,
               const CDocumentExport::JpegOptions &jpeg)
{
    // Rounded up, so a fractional page size keeps its last partly covered row and column: 100.2
    // becomes 101.
    const QSize size(qCeil(doc->getSize().width()), qCeil(doc->getSize().height()));
    if (isTooBig(suffix, size)) {
        qCWarning(lcExport).noquote() << path << ": not written: a picture of" << size.width() << "x"
                                      << size.height() << "is beyond the format";
        return kTooBig;
    }
    const QByteArray format = formatOf(suffix);
    // A suffix that isRasterSuffix accepts can still fail here, since the writers depend on the
    // image plugins Qt finds at run time.
    if (!QImageWriter::supportedImageFormats().contains(format)) {
        qCWarning(lcExport).noquote() << path << ": not written: no writer for" << format;
        return kFailed;
    }
    const QImage picture = pagePicture(doc, size, hasAlpha(suffix));
    if (picture.isNull()) {
        qCWarning(lcExport).noquote() << path << ": not written: the page could not be rendered";
        return kFailed;
    }
    QByteArray bytes;
    {
        // The inner block ends the writer and the buffer before `bytes` is changed below.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        if (isJpegSuffix(suffix) || suffix == QLatin1String("webp"))
            writer.setQuality(jpeg.quality);
        if (isJpegSuffix(suffix)) {
            writer.setOptimizedWrite(jpeg.optimized);
            writer.setProgressiveScanWrite(jpeg.progressive);
        }
        if (!writer.write(picture)) {
            qCWarning(lcExport).noquote() << path << ": not written:" << writer.errorString();
            return kFailed;
        }
    }
    if (isJpegSuffix(suffix)) {
        const QVariant exif = doc->getNamedValue(QLatin1String(DocumentKey::ExifObject));
        // Only a byte block counts as EXIF; any other value means none.
        if (exif.userType() == QMetaType::QByteArray)
            bytes = CDocumentExport::withExif(bytes, exif.toByteArray());
    }
    return writeAtomically(path, bytes) ? kWritten : kFailed;
}

int savePdf(CDocument *doc, const QString &path)
{
    const QSizeF size = doc->getSize();
    const int dpi = doc->getDpi();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcExport).noquote() << path << ": not written:" << file.errorString();
        return kFailed;
    }
    {
        // The writer and painter live in this block so that the PDF is complete before the commit.
        // The painter is declared last and so ends first. Each early return skips the commit and
        // leaves the old file in place.
        QPdfWriter pdf(&file);
        pdf.setResolution(dpi);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        // Turns pixels into points of 1/72 inch: 1024 pixels at 144 dpi make 512 points. With the
        // resolution set to the same dpi, a page is again about 1024 device units wide.
        pdf.setPageSize(QPageSize(QSizeF(size.width() * 72.0 / dpi, size.height() * 72.0 / dpi),
                                  QPageSize::Point, QString(), QPageSize::ExactMatch));
        QPainter painter(&pdf);
        const QList<IKvPage *> pages = doc->pages();
        for (int i = 0; i < pages.size(); ++i) {
            // The painter starts on the first page, so a new one is begun only from the second on.
            if (i > 0 && !pdf.newPage())
                return kFailed;
            const QImage picture = pages.at(i)->renderImage(true, true);
            if (picture.isNull()) {
                qCWarning(lcExport).noquote() << path << ": not written: page" << i + 1
                                              << "could not be rendered";
                painter.end();
                return kFailed;
            }
            painter.drawImage(QRectF(0, 0, pdf.width(), pdf.height()), picture);
        }
    }
    if (!file.commit()) {
        qCWarning(lcExport).noquote() << path << ": not written:" << file.errorString();
        return kFailed;
    }
    return kWritten;
}

} // namespace

// Returns the JPEG with up to two APP1 segments added, one for EXIF and one for XMP. Data that
// does not begin with the JPEG start marker comes back unchanged, as it does when nothing usable
// is found in the block.
QByteArray CDocumentExport::withExif(const QByteArray &jpeg, const QByteArray &exif)
{
    if (jpeg.size() < 4 || quint8(jpeg.at(0)) != 0xFF || quint8(jpeg.at(1)) != 0xD8)
        return jpeg;
    QByteArray block = exif;
    if (block.startsWith(kExifHeader))
        block.remove(0, kExifHeader.size());
    QByteArray tiff = block;
    QByteArray xmp;
    // The block may carry an XMP packet as text after the TIFF data. The bytes before it become
    // the EXIF part; if the closing tag is missing, the packet is dropped and the EXIF part is
    // still used.
    const int xmpStart = block.indexOf("<x:xmpmeta");
    if (xmpStart >= 0) {
        const QByteArray close("x:xmpmeta>");
        const int xmpEnd = block.indexOf(close, xmpStart);
        tiff = block.left(xmpStart);
        if (xmpEnd > xmpStart)
            xmp = block.mid(xmpStart, xmpEnd + close.size() - xmpStart);
    }
    QByteArray segments;
    // The two TIFF byte orders, little-endian "II" and big-endian "MM". The length of 4 is given
    // because each mark contains a zero byte.
    const bool tiffHeader = tiff.startsWith(QByteArray("II*\0", 4)) || tiff.startsWith(QByteArray("MM\0*", 4));
    if (!tiff.isEmpty() && !tiffHeader) {
        qCWarning(lcExport) << "EXIF block left out: not TIFF structured";
    } else if (tiff.size() + kExifHeader.size() > kMaxSegmentPayload) {
        qCWarning(lcExport) << "EXIF block left out: larger than a JPEG segment holds";
    } else if (!tiff.isEmpty()) {
        segments += segment(0xE1, kExifHeader, tiff);
    }
    // Judged apart from the EXIF part, so one can be left out and the other kept. The limits are
    // 65533 - 6 = 65527 bytes of TIFF data and 65533 - 29 = 65504 bytes of XMP.
    if (xmp.size() + kXmpHeader.size() > kMaxSegmentPayload)
        qCWarning(lcExport) << "XMP packet left out: larger than a JPEG segment holds";
    else if (!xmp.isEmpty())
        segments += segment(0xE1, kXmpHeader, xmp);
    if (segments.isEmpty())
        return jpeg;
    // After the start of image and any JFIF segments, which must come first.
    int at = 2;
    // The stored length leaves out the two marker bytes, hence the extra 2: a JFIF segment of
    // length 16 moves the position from 2 to 20.
    while (at + 4 <= jpeg.size() && quint8(jpeg.at(at)) == 0xFF && quint8(jpeg.at(at + 1)) == 0xE0)
        at += 2 + qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(jpeg.constData() + at + 2));
    // A length that points past the end means damaged data, which is returned as it came.
    if (at > jpeg.size())
        return jpeg;
    QByteArray out = jpeg;
    out.insert(at, segments);
    return out;
}

int CDocumentExport::save(CDocument *doc, const QString &path, const JpegOptions &jpeg)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    const bool pdf = suffix == QLatin1String("pdf");
    if (!doc || (!pdf && !isRasterSuffix(suffix)))
        return kRefused; // PSD and PSB have their own writer in the program
    // Tested before any rendering, so an unwritable target is reported without that work. The
    // absolute path makes a bare file name resolve to the working directory.
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir() || !folder.isWritable()) {
        qCWarning(lcExport).noquote() << path << ": not written: the folder cannot be written";
        return kRefused;
    }
    return pdf ? savePdf(doc, path) : saveRaster(doc, path, suffix, jpeg);
}
