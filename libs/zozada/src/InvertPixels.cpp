/*
 * Flips the bytes of 8-bit greyscale images row by row and leaves other formats to
 * QImage::invertPixels in the mode that keeps alpha.
 */
#include "zozada/InvertPixels.h"

#include <QImage>

bool invertImagePixels(QImage &image)
{
    if (image.isNull())
        return false;
    if (image.format() == QImage::Format_Grayscale8) {
        const int width = image.width();
        for (int y = 0; y < image.height(); ++y) {
            uchar *row = image.scanLine(y);
            for (int x = 0; x < width; ++x)
                row[x] = uchar(255 - row[x]);
        }
        return true;
    }
    image.invertPixels(QImage::InvertRgb);
    return true;
}
