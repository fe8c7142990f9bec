/*
 * Finds the first and last counted pixel of each row and widens one running rectangle with them.
 * The bounds start inside out, so right is still -1 when no pixel was counted.
 */
#include "zozada/MaskBounds.h"

#include <QImage>

QRect getMaskImageBouder(const QImage &image, bool invert)
{
    if (image.isNull())
        return QRect();
    const bool grey = image.depth() == 8;
    const QImage source = grey ? image : image.convertToFormat(QImage::Format_ARGB32);
    int left = source.width();
    int right = -1;
    int top = source.height();
    int bottom = -1;
    for (int y = 0; y < source.height(); ++y) {
        const uchar *line = source.constScanLine(y);
        int first = -1;
        int last = -1;
        for (int x = 0; x < source.width(); ++x) {
            const int value = grey ? line[x] : qAlpha(reinterpret_cast<const QRgb *>(line)[x]);
            // Works as an exclusive or: invert swaps which pixels count, so value 0 counts only
            // when invert is set.
            if ((value != 0) != invert) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        if (first < 0)
            continue;
        left = qMin(left, first);
        right = qMax(right, last);
        top = qMin(top, y);
        bottom = y;
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}
