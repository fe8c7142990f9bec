/*
 * Turns an image into tone counts, and turns those counts into a threshold or a chart. The two
 * counting functions share one pixel walk that first brings the image to straight ARGB32 and skips
 * fully transparent pixels. Their arrays belong to the caller and are cleared before counting, so
 * results never add up across calls. The threshold search and the chart need only a filled array,
 * while the grey image is made directly from the pixels.
 */
#include "ImageHistogram.h"

#include <QColor>

#include <algorithm>
#include <cstring>

namespace {

// Straight (not premultiplied) colours, so semi-transparent pixels count their true colour.
QImage straightColours(const QImage &image)
{
    return image.format() == QImage::Format_ARGB32 ? image
                                                   : image.convertToFormat(QImage::Format_ARGB32);
}

template <typename Visit>
void forEachCountedPixel(const QImage &image, Visit visit)
{
    const QImage pixels = straightColours(image);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            // Partly transparent pixels count as one whole pixel, with no weighting by alpha.
            if (qAlpha(row[x]) != 0)
                visit(row[x]);
        }
    }
}

} // namespace

namespace ImageHistogram {

void luminance(const QImage &image, qint32 counts[kLevels])
{
    std::fill(counts, counts + kLevels, 0);
    forEachCountedPixel(image, [&](QRgb pixel) { ++counts[qGray(pixel)]; });
}

void channels(const QImage &image, qint32 counts[][kLevels], bool cmyk)
{
    // The caller must provide this many rows: luminance first, then R, G, B or C, M, Y, K.
    const int rows = cmyk ? 5 : 4;
    for (int row = 0; row < rows; ++row)
        std::fill(counts[row], counts[row] + kLevels, 0);
    forEachCountedPixel(image, [&](QRgb pixel) {
        const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
        ++counts[0][qGray(pixel)];
        if (!cmyk) {
            ++counts[1][r];
            ++counts[2][g];
            ++counts[3][b];
            return;
        }
        const int k = 255 - std::max({r, g, b});
        // Equals the largest of r, g and b. For (200, 100, 50), k is 55 and rest is 200, giving
        // parts 0, 127 and 191.
        const int rest = 255 - k;
        // Pure black has no chromatic part: all of it is K.
        auto part = [&](int value) { return rest == 0 ? 0 : (rest - value) * 255 / rest; };
        ++counts[1][part(r)];
        ++counts[2][part(g)];
        ++counts[3][part(b)];
        ++counts[4][k];
    });
}

// Tries each level as the last one of the background and keeps the split with the largest
// between-class variance. Empty or single-level counts give 0.
int otsuThreshold(const qint32 counts[kLevels])
{
    double total = 0;
    double weightedSum = 0;
    for (int level = 0; level < kLevels; ++level) {
        total += counts[level];
        weightedSum += double(level) * counts[level];
    }
    if (total <= 0)
        return 0;
    double backgroundWeight = 0;
    double backgroundSum = 0;
    double best = -1;
    int threshold = 0;
    for (int level = 0; level < kLevels; ++level) {
        backgroundWeight += counts[level];
        if (backgroundWeight == 0)
            continue;
        const double foregroundWeight = total - backgroundWeight;
        // No pixels remain above this level, so the foreground mean would divide by zero.
        if (foregroundWeight == 0)
            break;
        backgroundSum += double(level) * counts[level];
        const double backgroundMean = backgroundSum / backgroundWeight;
        const double foregroundMean = (weightedSum - backgroundSum) / foregroundWeight;
        const double between = backgroundWeight * foregroundWeight
            * (backgroundMean - foregroundMean) * (backgroundMean - foregroundMean);
        // Strict comparison keeps the lowest of equal splits: ten pixels at 50 and ten at 200 give
        // 50, though 51 to 199 score the same.
        if (between > best) {
            best = between;
            threshold = level;
        }
    }
    return threshold;
}

QImage luminanceImage(const QImage &image)
{
    if (image.isNull())
        return QImage();
    // Alpha is ignored here, so transparent pixels also get the grey of their stored colour.
    const QImage pixels = straightColours(image);
    QImage grey(pixels.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        uchar *out = grey.scanLine(y);
        for (int x = 0; x < pixels.width(); ++x)
            out[x] = uchar(qGray(in[x]));
    }
    return grey;
}

QImage countsImage(const qint32 counts[kLevels])
{
    QImage chart(kLevels, kLevels, QImage::Format_RGB888);
    if (chart.isNull())
        return chart;
    chart.fill(QColor(96, 96, 96));
    // Starting at 1 avoids dividing by zero when all counts are empty.
    qint64 peak = 1;
    for (int i = 0; i < kLevels; ++i)
        peak = qMax<qint64>(peak, counts[i]);
    for (int x = 0; x < kLevels; ++x) {
        // Widened to 64 bits because count times kLevels can exceed 32. With a peak of 1000, a
        // count of 250 fills a quarter of the height.
        const int height = int(qBound<qint64>(0, qint64(counts[x]) * kLevels / peak, kLevels));
        for (int y = kLevels - height; y < kLevels; ++y)
            chart.setPixelColor(x, y, Qt::black);
    }
    return chart;
}

} // namespace ImageHistogram
