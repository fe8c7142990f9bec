/*
 * Scales the mask to the picture if needed, turns it to grey and multiplies it into the picture's
 * alpha. The work goes into a separate result, so output may be the same object as image or mask.
 */
#include "zozada/ImageMask.h"

#include <QImage>

bool applyImageMask(QImage &output, const QImage &image, const QImage &mask)
{
    if (image.isNull() || mask.isNull())
        return false;
    QImage grey = mask.size() == image.size()
        ? mask
        : mask.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    grey = grey.convertToFormat(QImage::Format_Grayscale8);
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(result.scanLine(y));
        const uchar *level = grey.constScanLine(y);
        for (int x = 0; x < result.width(); ++x) {
            // Adding 127 rounds to nearest: alpha 3 at level 128 gives 511 / 255 = 2, not 1.
            const int alpha = (qAlpha(row[x]) * level[x] + 127) / 255;
            row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), alpha);
        }
    }
    output = result;
    return true;
}
