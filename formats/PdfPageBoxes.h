#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>
#include <QVariantMap>

// The page boxes of a PDF file, read page by page from its page tree (object
// streams, inherited attributes and pages stored out of order included). One
// map per page, in page order, from "MediaBox", "CropBox", "BleedBox",
// "TrimBox" and "ArtBox" to a QRectF in points, in the file's coordinates
// (origin bottom-left, y upwards), normalised to a positive size.
//
// A page without a usable MediaBox has a null one: the caller falls back to
// the renderer's page size. The crop box falls back to the MediaBox, the
// bleed, trim and art boxes to the crop box, and every box is clipped to the
// MediaBox, as viewers show them. A file that cannot be read (damaged,
// encrypted with a password) gives an empty list.
namespace PdfPageBoxes {

QList<QVariantMap> readFile(const QString &path);
QList<QVariantMap> readData(const QByteArray &data);

// The five box names in the order above.
const QStringList &boxNames();

} // namespace PdfPageBoxes
