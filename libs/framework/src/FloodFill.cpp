/*
 * Selects the region of similar colour around a seed pixel and can paint it. fill() first asks
 * regionMask() for the region and only then writes, so painted pixels never influence which others
 * belong. The mask doubles as the record of visited pixels: a pixel already marked no longer
 * counts as inside, which is what makes the search end.
 */
#include "FloodFill.h"

#include <vector>

namespace floodfill {

namespace {

struct Span
{
    int x1;
    int x2;
    int y;
};

bool near(QRgb a, QRgb b, double limit)
{
    const double dr = qRed(a) - qRed(b);
    const double dg = qGreen(a) - qGreen(b);
    const double db = qBlue(a) - qBlue(b);
    const double da = qAlpha(a) - qAlpha(b);
    return dr * dr + dg * dg + db * db + da * da <= limit;
}

} // namespace

QImage regionMask(const QImage &source, const QPoint &seed, int tolerance)
{
    if (source.isNull() || tolerance < 0 || tolerance > kMaxTolerance || !source.rect().contains(seed))
        return QImage();
    const QImage image = source.format() == QImage::Format_ARGB32 ? source
                                                                 : source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width();
    const int h = image.height();
    QImage mask(w, h, QImage::Format_Grayscale8);
    if (mask.isNull())
        return QImage();
    // QImage leaves new pixels uninitialised, and inside() reads zero as not yet taken, so the
    // clearing must come before the search.
    mask.fill(0);
    const QRgb target = image.pixel(seed);
    // The limit is compared with squared sums, so no root is needed. Tolerance 10 gives 300: three
    // channels each off by 10 just pass, one channel off by 17 (289) passes and by 18 (324) fails.
    const double limit = 3.0 * double(tolerance) * double(tolerance);
    auto inside = [&](int x, int y) {
        return mask.constScanLine(y)[x] == 0
            && near(reinterpret_cast<const QRgb *>(image.constScanLine(y))[x], target, limit);
    };

    std::vector<Span> stack;
    stack.push_back({seed.x(), seed.x(), seed.y()});
    while (!stack.empty()) {
        const Span span = stack.back();
        stack.pop_back();
        const int y = span.y;
        uchar *row = mask.scanLine(y);
        int x = span.x1;
        // Runs that start left of the span's first pixel.
        if (inside(x, y)) {
            while (x > 0 && inside(x - 1, y))
                --x;
        } else {
            while (x <= span.x2 && !inside(x, y))
                ++x;
            if (x > span.x2)
                continue;
        }
        while (x <= span.x2) {
            int end = x;
            while (end < w && inside(end, y))
                row[end++] = 255;
            // Pixels x..end-1 are now in; look at the rows above and below.
            if (y > 0)
                stack.push_back({x, end - 1, y - 1});
            if (y + 1 < h)
                stack.push_back({x, end - 1, y + 1});
            // Pixel end has just failed or lies past the right edge, so the scan resumes one
            // further. With span 2..9 and a run 2..4, end is 5 and x becomes 6.
            x = end + 1;
            while (x <= span.x2 && !inside(x, y))
                ++x;
        }
    }
    return mask;
}

bool fill(QImage &image, const QPoint &seed, const QColor &colour, int tolerance, const QImage &limit)
{
    if (!colour.isValid())
        return false;
    const QImage mask = regionMask(image, seed, tolerance);
    if (mask.isNull())
        return false;
    const bool limited = !limit.isNull();
    // limit restricts only the painting: the region may still spread through pixels that limit
    // forbids. A mismatched mask is refused before the image is touched.
    if (limited && (limit.size() != image.size() || limit.format() != QImage::Format_Grayscale8))
        return false;
    const QImage::Format format = image.format();
    if (format != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb value = colour.rgba();
    bool changed = false;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *in = mask.constScanLine(y);
        const uchar *allowed = limited ? limit.constScanLine(y) : nullptr;
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (in[x] && (!allowed || allowed[x]) && row[x] != value) {
                row[x] = value;
                changed = true;
            }
        }
    }
    if (format != QImage::Format_ARGB32)
        image = image.convertToFormat(format);
    return changed;
}

} // namespace floodfill
