/*
 * Blurs pixel bytes in place with three successive box passes, each along rows and then along
 * columns. The entry point turns the image format into a list of byte offsets inside a pixel, and
 * the passes treat each offset as an independent run of samples. One scratch vector is handed down
 * through the passes, so its memory is reused from line to line.
 */
#include "zozada/Blur.h"

#include <qimageex/QImageEx.h>

#include <cstdlib>
#include <vector>

namespace {

// One box pass over n samples spaced step bytes apart, edges extended.
void boxLine(uchar *data, int n, int step, int radius, std::vector<int> &scratch)
{
    // The samples are copied first because the results overwrite data while the window still needs
    // the old values behind it.
    scratch.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        scratch[size_t(i)] = data[i * step];
    const int window = 2 * radius + 1;
    auto at = [&](int i) { return scratch[size_t(qBound(0, i, n - 1))]; };
    int sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += at(i);
    for (int i = 0; i < n; ++i) {
        // Adding half the window rounds to nearest: with radius 1, a sum of 20 gives (20 + 1) / 3
        // = 7, not 6.
        data[i * step] = uchar((sum + window / 2) / window);
        // The window slides by one sample instead of being summed anew, so the cost per sample
        // does not grow with the radius.
        sum += at(i + radius + 1) - at(i - radius);
    }
}

struct Plane
{
    uchar *bits;
    int width;
    int height;
    int bytesPerLine;
    int bytesPerPixel;
    std::vector<int> channels; // byte offsets inside a pixel that are blurred
};

void boxPass(const Plane &plane, int radius, bool horizontal, std::vector<int> &scratch)
{
    if (radius <= 0)
        return;
    if (horizontal) {
        for (int y = 0; y < plane.height; ++y) {
            uchar *line = plane.bits + qsizetype(y) * plane.bytesPerLine;
            for (int channel : plane.channels)
                boxLine(line + channel, plane.width, plane.bytesPerPixel, radius, scratch);
        }
    } else {
        for (int x = 0; x < plane.width; ++x) {
            uchar *column = plane.bits + qsizetype(x) * plane.bytesPerPixel;
            for (int channel : plane.channels)
                boxLine(column + channel, plane.height, plane.bytesPerLine, radius, scratch);
        }
    }
}

} // namespace

bool ThBlurMoreEx(QImageEx &image, int radius, bool keepAlpha, bool horizontalOnly, bool verticalOnly)
{
    if (image.isNull())
        return false;

    Plane plane{nullptr, image.width(), image.height(), 0, 0, {}};
    switch (image.format()) {
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
    case QImage::Format_Alpha8:
        plane.bytesPerPixel = 1;
        plane.channels = {0};
        break;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied: {
        plane.bytesPerPixel = 4;
        // A 32-bit pixel is stored as one native integer with alpha in its top byte, which comes
        // last in memory on little-endian machines.
        const int alphaByte = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? 3 : 0;
        for (int byte = 0; byte < 4; ++byte) {
            if (!(keepAlpha && byte == alphaByte))
                plane.channels.push_back(byte);
        }
        break;
    }
    default:
        return false;
    }

    radius = std::abs(radius);
    if (radius == 0)
        return true;

    plane.bits = image.bits();
    plane.bytesPerLine = image.bytesPerLine();

    // Three box passes approach a Gaussian; their radii add up to the requested reach.
    const int passes[3] = {radius / 3 + (radius % 3 > 0 ? 1 : 0), radius / 3 + (radius % 3 > 1 ? 1 : 0),
                           radius / 3};
    std::vector<int> scratch;
    // A radius of 5 splits into 2, 2 and 1; a radius of 1 into 1, 0 and 0, and boxPass returns at
    // once for the zeros.
    for (int passRadius : passes) {
        if (!verticalOnly)
            boxPass(plane, passRadius, true, scratch);
        if (!horizontalOnly)
            boxPass(plane, passRadius, false, scratch);
    }
    return true;
}
