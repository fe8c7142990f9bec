/*
 * Reads the five page boxes of each page of a PDF through qpdf and returns them as one map per
 * page, in page order. readFile and readData differ in how they hand the document to readWith,
 * which does the shared work: rectOf turns a PDF array into a rectangle, and clipped limits it to
 * the MediaBox or picks a fallback. Failure is reported as an empty list, not as an exception.
 */
#include "formats/PdfPageBoxes.h"

#include "util/KVLog.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QFile>

#include <cmath>
#include <exception>
#include <functional>

namespace {

// Larger than any page a PDF reader accepts (14 400 units) by far; values
// beyond this are damage, not pages.
constexpr double kMaxCoordinate = 1.0e7;

// A null rectangle stands for a missing, malformed or empty box. The two corners may come in
// either order: [612 792 0 0] gives the same 612 x 792 rectangle as [0 0 612 792]. y() is the
// lower edge, as PDF coordinates run upwards.
QRectF rectOf(QPDFObjectHandle box)
{
    if (!box.isArray() || box.getArrayNItems() != 4)
        return QRectF();
    double v[4];
    for (int i = 0; i < 4; ++i) {
        QPDFObjectHandle item = box.getArrayItem(i);
        if (!item.isNumber())
            return QRectF();
        v[i] = item.getNumericValue();
        if (!std::isfinite(v[i]) || std::fabs(v[i]) > kMaxCoordinate)
            return QRectF();
    }
    const QRectF rect(QPointF(std::min(v[0], v[2]), std::min(v[1], v[3])),
                      QPointF(std::max(v[0], v[2]), std::max(v[1], v[3])));
    return rect.width() > 0 && rect.height() > 0 ? rect : QRectF();
}

// The box clipped to the MediaBox; the fallback when nothing of it is left.
QRectF clipped(const QRectF &box, const QRectF &media, const QRectF &fallback)
{
    if (box.isNull())
        return fallback;
    // Without a usable MediaBox there is nothing to clip against, so the box is taken as it is.
    if (media.isNull())
        return box;
    // A box at (500, 700) of 200 x 200 on a 600 x 800 MediaBox keeps its inner 100 x 100; one
    // wholly outside gives the fallback.
    const QRectF inside = box.intersected(media);
    return inside.width() > 0 && inside.height() > 0 ? inside : fallback;
}

// process has to load the document into the given QPDF, which lives until this function returns.
QList<QVariantMap> readWith(const std::function<void(QPDF &)> &process)
{
    QList<QVariantMap> pages;
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        process(pdf);
        for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(pdf).getAllPages()) {
            // getAttribute walks up the page tree: MediaBox and CropBox are inherited.
            const QRectF media = rectOf(page.getAttribute("/MediaBox", false));
            // Computed before the other boxes because it is their fallback; its own fallback is
            // the MediaBox.
            const QRectF crop = clipped(rectOf(page.getAttribute("/CropBox", false)), media, media);
            QVariantMap entry;
            entry.insert(QStringLiteral("MediaBox"), media);
            entry.insert(QStringLiteral("CropBox"), crop);
            // The remaining three boxes are not inheritable in PDF, so they are read from the
            // page's own dictionary.
            QPDFObjectHandle dict = page.getObjectHandle();
            entry.insert(QStringLiteral("BleedBox"), clipped(rectOf(dict.getKey("/BleedBox")), media, crop));
            entry.insert(QStringLiteral("TrimBox"), clipped(rectOf(dict.getKey("/TrimBox")), media, crop));
            entry.insert(QStringLiteral("ArtBox"), clipped(rectOf(dict.getKey("/ArtBox")), media, crop));
            pages.append(entry);
        }
    } catch (const std::exception &e) {
        writeLog(QStringLiteral("PDF page boxes: ") + QString::fromLocal8Bit(e.what()));
        // Pages read before the error are dropped too, so a caller gets the full list or none.
        return {};
    } catch (...) {
        return {};
    }
    return pages;
}

} // namespace

namespace PdfPageBoxes {

QList<QVariantMap> readFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    return readWith([&name](QPDF &pdf) { pdf.processFile(name.constData()); });
}

QList<QVariantMap> readData(const QByteArray &data)
{
    return readWith([&data](QPDF &pdf) {
        // qpdf reads from this buffer without copying it; data outlives the QPDF object, which is
        // gone when readWith returns.
        pdf.processMemoryFile("memory", data.constData(), size_t(data.size()));
    });
}

const QStringList &boxNames()
{
    // These names must match the keys inserted in readWith, since callers use them to build a
    // replacement entry.
    static const QStringList names = {QStringLiteral("MediaBox"), QStringLiteral("CropBox"),
                                      QStringLiteral("BleedBox"), QStringLiteral("TrimBox"),
                                      QStringLiteral("ArtBox")};
    return names;
}

} // namespace PdfPageBoxes
