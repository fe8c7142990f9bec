// The stylising kernels of the effect and filter lists: frosted glass, the
// double image, the difference image, relief and the classic tone.

#include "framework/ImageKernels.h"

#include "ImageKernelsCommon.h"

#include <algorithm>
#include <cmath>

namespace ImageKernels {

namespace {

using common::clampLevel;
using common::luminance;
using common::straightCopy;

// The same bits for the same position and seed, well mixed.
quint32 seededHash(quint32 x, quint32 y, quint32 seed)
{
    // Unsigned products wrap by definition, and `*` binds tighter than `^`, so three independent
    // products are combined. The result depends on the arguments alone, which lets rows be worked
    // on in whatever order and still give the same picture.
    quint32 h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

// -1..1 from 16 bits of a hash.
inline double unitOf(quint32 bits)
{
    // 0 maps to -1 and 65535 to 65535 / 32767.5 - 1 = 1, so both ends of the range are reached
    // exactly.
    return (bits & 0xFFFFu) / 32767.5 - 1.0;
}

inline double smoothStep(double t)
{
    // Expects t in 0..1. The slope is zero at both ends, so neighbouring lattice cells meet
    // without a visible crease; t = 0.25 gives 0.0625 * 2.5 = 0.15625.
    return t * t * (3.0 - 2.0 * t);
}

// Runs `pixel(x, y, src)` for every pixel of a straight copy and keeps the result.
template <typename PixelFn>
bool eachPixel(QImage &image, const Control &control, PixelFn pixel)
{
    // The kernels read pixels away from the one they write, so the source has to stay unchanged
    // until the last row is done.
    const QImage src = straightCopy(image);
    if (src.isNull())
        return false;
    // The new image starts with undefined pixels; that is fine because a completed run writes each
    // one.
    QImage work(src.size(), src.format());
    if (work.isNull())
        return false;
    const int w = src.width();
    const bool ok = forRows(src.height(), control, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            // `work` has a single owner here, so scanLine returns its own memory without a deep
            // copy. Sharing it with a second QImage before this loop would make the calls detach.
            auto *out = reinterpret_cast<QRgb *>(work.scanLine(y));
            for (int x = 0; x < w; ++x)
                out[x] = pixel(x, y, src);
        }
    });
    // The caller's image is replaced only after a full run; a stopped one leaves it as it was. The
    // resolution is copied by hand because a newly constructed QImage does not take it from the
    // source.
    if (ok) {
        work.setDotsPerMeterX(image.dotsPerMeterX());
        work.setDotsPerMeterY(image.dotsPerMeterY());
        image = work;
    }
    return ok;
}

inline QRgb pixelAt(const QImage &src, int x, int y)
{
    // Positions outside the picture read the nearest edge pixel: at width 100, x = -3 becomes 0
    // and x = 104 becomes 99. The picture must not be empty, or the upper bound would be -1.
    x = qBound(0, x, src.width() - 1);
    y = qBound(0, y, src.height() - 1);
    return reinterpret_cast<const QRgb *>(src.constScanLine(y))[x];
}

} // namespace

bool frostedGlass(QImage &image, int strength, quint32 seed, const Control &control)
{
    if (image.isNull() || strength < 0 || strength > kMaxRadius)
        return false;
    // Nothing would move, so the picture keeps its format and pixels, but a requested stop is
    // still reported as false.
    if (strength == 0)
        return !control.stopped();
    // A smooth field over a lattice of `cell` pixels bends the picture like
    // uneven glass; a fine grain on top frosts it. Together they never move a
    // pixel further than `strength` in either direction.
    const int grain = std::max(1, strength / 4);
    // The two parts add up to `strength`: 8 gives grain 2 and bend 6, while 1 gives grain 1 and
    // bend 0, which leaves the grain alone.
    const int bend = strength - grain;
    const int cell = std::max(2, strength);
    // Blends the hashed values of the four lattice nodes around the pixel. The weights sum to 1,
    // so the result stays within -1..1. Adjoining cells hash the same shared nodes, which keeps
    // the field continuous, and `axis` changes the seed so that the x and y shifts differ.
    const auto field = [&](int x, int y, quint32 axis) {
        const int gx = x / cell;
        const int gy = y / cell;
        const double tx = smoothStep(double(x % cell) / cell);
        const double ty = smoothStep(double(y % cell) / cell);
        const auto node = [&](int i, int j) { return unitOf(seededHash(quint32(i), quint32(j), seed + axis) >> 8); };
        const double top = node(gx, gy) * (1.0 - tx) + node(gx + 1, gy) * tx;
        const double bottom = node(gx, gy + 1) * (1.0 - tx) + node(gx + 1, gy + 1) * tx;
        return top * (1.0 - ty) + bottom * ty;
    };
    // The remainder runs over 0..2 * grain and grain is subtracted afterwards, giving
    // -grain..grain; with grain 2 it is `% 5 - 2`, so -2..2.
    const int span = 2 * grain + 1;
    return eachPixel(image, control, [&](int x, int y, const QImage &src) {
        const quint32 fine = seededHash(quint32(x), quint32(y), ~seed);
        const int dx = int(std::lround(field(x, y, 1) * bend)) + int(fine % quint32(span)) - grain;
        // The grain for y starts from the upper 16 bits, so one hash per pixel serves both axes.
        const int dy = int(std::lround(field(x, y, 2) * bend)) + int((fine >> 16) % quint32(span)) - grain;
        const QRgb own = pixelAt(src, x, y);
        const QRgb seen = pixelAt(src, x + dx, y + dy);
        // The outline stays where it was: only colour moves.
        if (qAlpha(seen) == 0)
            return own;
        return qRgba(qRed(seen), qGreen(seen), qBlue(seen), qAlpha(own));
    });
}

bool ghostDouble(QImage &image, int dx, int dy, const Control &control)
{
    if (image.isNull() || std::abs(dx) > image.width() || std::abs(dy) > image.height())
        return false;
    return eachPixel(image, control, [&](int x, int y, const QImage &src) {
        const QRgb own = pixelAt(src, x, y);
        // Reading at x - dx puts the second image dx to the right for a positive dx; the columns
        // it leaves uncovered repeat the edge pixel.
        const QRgb ghost = pixelAt(src, x - dx, y - dy);
        const int a = qAlpha(own);
        const int b = qAlpha(ghost);
        // Two fully transparent pixels would make the divisor in `mix` zero.
        if (a + b == 0)
            return own;
        // Colours weighted by their alpha, so a transparent ghost adds nothing.
        const auto mix = [a, b](int p, int q) { return (p * a + q * b + (a + b) / 2) / (a + b); };
        // The pixel's own alpha is kept, so the outline does not grow. At equal alpha 255, levels
        // 200 and 100 give 76755 / 510 = 150; with ghost alpha 0 the own level comes back
        // unchanged.
        return qRgba(mix(qRed(own), qRed(ghost)), mix(qGreen(own), qGreen(ghost)), mix(qBlue(own), qBlue(ghost)), a);
    });
}

bool shiftDifference(QImage &image, int dx, int dy, double gain, const Control &control)
{
    if (image.isNull() || !std::isfinite(gain) || gain < 0.0 || gain > 100.0 || std::abs(dx) > image.width()
        || std::abs(dy) > image.height())
        return false;
    return eachPixel(image, control, [&](int x, int y, const QImage &src) {
        const QRgb own = pixelAt(src, x, y);
        const QRgb shifted = pixelAt(src, x - dx, y - dy);
        // Equal pixels give middle grey 128. With gain 2, levels 140 and 100 give 208, and a
        // difference of 64 already reaches the limit of 255.
        const auto diff = [gain](int p, int q) { return clampLevel(128.0 + gain * (p - q)); };
        return qRgba(diff(qRed(own), qRed(shifted)), diff(qGreen(own), qGreen(shifted)),
                     diff(qBlue(own), qBlue(shifted)), qAlpha(own));
    });
}

bool relief(QImage &image, int depth, const Control &control)
{
    if (image.isNull() || depth < 1 || depth > kMaxRadius)
        return false;
    return eachPixel(image, control, [&](int x, int y, const QImage &src) {
        const QRgb own = pixelAt(src, x, y);
        // Brighter towards the upper left gives more than 128, brighter towards the lower right
        // less: 200 against 150 gives 178. Flat areas stay at 128.
        const int level = qBound(0, 128 + luminance(pixelAt(src, x - depth, y - depth))
                                         - luminance(pixelAt(src, x + depth, y + depth)),
                                 255);
        return qRgba(level, level, level, qAlpha(own));
    });
}

bool classicTone(QImage &image, int vignette, const Control &control)
{
    if (image.isNull() || vignette < 0 || vignette > kMaxVignette)
        return false;
    const double depth = vignette / double(kMaxVignette);
    const double halfW = image.width() / 2.0;
    const double halfH = image.height() / 2.0;
    return eachPixel(image, control, [&](int x, int y, const QImage &src) {
        const QRgb p = pixelAt(src, x, y);
        const double r = qRed(p);
        const double g = qGreen(p);
        const double b = qBlue(p);
        // Squared distance from the centre, 1 in the corners.
        const double u = (x + 0.5 - halfW) / halfW;
        // The half pixel measures from pixel centres, which keeps the darkening symmetric: at
        // width 4 the outer columns get -0.75 and 0.75.
        const double v = (y + 0.5 - halfH) / halfH;
        // u * u + v * v nears 2 in a corner, hence the halving: a corner loses almost all of
        // `depth`, the middle of an edge about half.
        const double keep = 1.0 - depth * (u * u + v * v) / 2.0;
        // The cap comes before the darkening. White sums to about 344 in red; at keep 0.8 the cap
        // first gives 204, whereas capping last would leave 255 and no vignette on bright areas.
        const auto tone = [keep](double level) { return clampLevel(std::min(255.0, level) * keep); };
        return qRgba(tone(0.393 * r + 0.769 * g + 0.189 * b), tone(0.349 * r + 0.686 * g + 0.168 * b),
                     tone(0.272 * r + 0.534 * g + 0.131 * b), qAlpha(p));
    });
}

} // namespace ImageKernels
