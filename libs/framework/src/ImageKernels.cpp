// Image kernels: row bands, tone tables, colour changes and geometry.

#include "framework/ImageKernels.h"

#include "ImageKernelsCommon.h"

#include <QColor>
#include <QColorSpace>
#include <QPointF>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>
#include <system_error>
#include <thread>
#include <vector>

namespace ImageKernels {

namespace {

// Rows a thread claims at a time. The last band may be shorter: 40 rows make three bands of 16, 16
// and 8.
constexpr int kBandRows = 16;

using common::clampLevel;
using common::luminance;
using common::straightCopy;

// Runs `fn` on every pixel and replaces the picture only once all rows are done, so a stop or a
// failed allocation leaves it as it was. `fn` is called from several threads at once and sees one
// pixel only, so it must not write shared state.
template <typename PixelFn>
bool mapPixels(QImage &image, const Control &control, PixelFn fn)
{
    if (image.isNull())
        return false;
    // Straight 32-bit pixels are read from the picture and written into a new one in one
    // pass; other formats are converted first and mapped where they are.
    const bool straight = image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32;
    QImage work;
    if (straight) {
        work = QImage(image.size(), image.format());
        if (work.isNull())
            return false;
        // A newly made image has none of the source's resolution, offset, colour space or texts,
        // so they are carried over by hand.
        work.setDotsPerMeterX(image.dotsPerMeterX());
        work.setDotsPerMeterY(image.dotsPerMeterY());
        work.setOffset(image.offset());
        work.setColorSpace(image.colorSpace());
        for (const QString &key : image.textKeys())
            work.setText(key, image.text(key));
    } else {
        work = image.convertToFormat(QImage::Format_ARGB32);
        if (work.isNull())
            return false;
    }
    const int w = work.width();
    // Taken once before any thread starts, since bits() may detach the image; the workers then
    // write through the plain pointer. For converted pictures `in` and `out` are the same memory,
    // which works because each pixel depends only on itself.
    uchar *out = work.bits();
    const qsizetype outStride = work.bytesPerLine();
    const uchar *in = straight ? image.constBits() : out;
    const qsizetype inStride = straight ? image.bytesPerLine() : outStride;
    const bool ok = forRows(work.height(), control, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            const auto *from = reinterpret_cast<const QRgb *>(in + y * inStride);
            auto *to = reinterpret_cast<QRgb *>(out + y * outStride);
            for (int x = 0; x < w; ++x)
                to[x] = fn(from[x]);
        }
    });
    if (ok)
        image = work;
    return ok;
}

inline int clampByte(int v)
{
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

bool finite(double v)
{
    return std::isfinite(v);
}

// HSL with hue in degrees (0..360), saturation and lightness 0..1.
struct Hsl
{
    double h;
    double s;
    double l;
};

// Orange (255, 128, 0) has a maximum of 1 and a minimum of 0, so lightness is 0.5, saturation 1
// and hue about 0.502 * 60 = 30 degrees. Alpha is not carried; callers pass it to fromHsl()
// themselves.
Hsl toHsl(QRgb p)
{
    const double r = qRed(p) / 255.0;
    const double g = qGreen(p) / 255.0;
    const double b = qBlue(p) / 255.0;
    const double mx = std::max({r, g, b});
    const double mn = std::min({r, g, b});
    Hsl out{0.0, 0.0, (mx + mn) / 2.0};
    const double d = mx - mn;
    // Greys leave here with hue and saturation 0, which also keeps the divisions below away from
    // zero.
    if (d <= 0.0)
        return out;
    out.s = out.l > 0.5 ? d / (2.0 - mx - mn) : d / (mx + mn);
    // The 6 keeps hues between blue and red positive: magenta gives (0 - 1) / 1 + 6 = 5, which is
    // 300 degrees.
    if (mx == r)
        out.h = (g - b) / d + (g < b ? 6.0 : 0.0);
    else if (mx == g)
        out.h = (b - r) / d + 2.0;
    else
        out.h = (r - g) / d + 4.0;
    out.h *= 60.0;
    return out;
}

// Value of one channel at hue `t`, in turns: it climbs from p to q over the first sixth, stays at
// q up to one half, falls back to p by two thirds and rests there. One wrap either way is enough,
// as fromHsl() passes a hue within 0..1 shifted by a third at most.
double hueToChannel(double p, double q, double t)
{
    if (t < 0.0)
        t += 1.0;
    if (t > 1.0)
        t -= 1.0;
    if (t < 1.0 / 6.0)
        return p + (q - p) * 6.0 * t;
    if (t < 0.5)
        return q;
    if (t < 2.0 / 3.0)
        return p + (q - p) * (2.0 / 3.0 - t) * 6.0;
    return p;
}

QRgb fromHsl(const Hsl &c, int alpha)
{
    const double s = qBound(0.0, c.s, 1.0);
    const double l = qBound(0.0, c.l, 1.0);
    if (s <= 0.0) {
        const int v = clampLevel(l * 255.0);
        return qRgba(v, v, v, alpha);
    }
    double h = std::fmod(c.h, 360.0);
    if (h < 0.0)
        h += 360.0;
    h /= 360.0;
    const double q = l < 0.5 ? l * (1.0 + s) : l + s - l * s;
    const double p = 2.0 * l - q;
    return qRgba(clampLevel(hueToChannel(p, q, h + 1.0 / 3.0) * 255.0), clampLevel(hueToChannel(p, q, h) * 255.0),
                 clampLevel(hueToChannel(p, q, h - 1.0 / 3.0) * 255.0), alpha);
}

// Bilinear sample of a straight-alpha image; outside: transparent.
QRgb sampleAt(const QImage &src, double fx, double fy)
{
    const int w = src.width();
    const int h = src.height();
    // Written as a negated test so that NaN is refused too. Points less than one pixel outside
    // still pass, as they touch an edge pixel; this gives a soft rim instead of a hard cut.
    if (!(fx > -1.0 && fy > -1.0 && fx < w && fy < h))
        return 0;
    const int x0 = int(std::floor(fx));
    const int y0 = int(std::floor(fy));
    const double ax = fx - x0;
    const double ay = fy - y0;
    double acc[4] = {0, 0, 0, 0};
    double weightSum = 0.0;
    for (int j = 0; j < 2; ++j) {
        const int y = y0 + j;
        if (y < 0 || y >= h)
            continue;
        const auto *line = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        for (int i = 0; i < 2; ++i) {
            const int x = x0 + i;
            if (x < 0 || x >= w)
                continue;
            const double wgt = (i ? ax : 1.0 - ax) * (j ? ay : 1.0 - ay);
            const QRgb p = line[x];
            // Colours are weighted by alpha, so transparent neighbours lend no tint. Halfway
            // between opaque red and a fully transparent pixel, red stays 255 and only alpha drops
            // to about half.
            const double a = qAlpha(p) * wgt;
            acc[0] += qRed(p) * a;
            acc[1] += qGreen(p) * a;
            acc[2] += qBlue(p) * a;
            acc[3] += a;
            weightSum += wgt;
        }
    }
    if (acc[3] <= 0.0 || weightSum <= 0.0)
        return 0;
    // Alpha is not divided by the weights found, so neighbours outside the picture count as
    // transparent.
    return qRgba(clampLevel(acc[0] / acc[3]), clampLevel(acc[1] / acc[3]), clampLevel(acc[2] / acc[3]),
                 clampLevel(acc[3]));
}

// A fixed hash of a position: the same pattern every time.
quint32 positionHash(quint32 x, quint32 y)
{
    // Unsigned arithmetic wraps on overflow, so the result depends on the position alone. The
    // shifts mix high bits into low ones; spread() takes one offset from the whole value and one
    // from its upper half.
    quint32 h = x * 0x8da6b343u ^ y * 0xd8163841u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    return h;
}

} // namespace

// Splits the rows into bands, which the calling thread and its helpers claim one by one until none
// is left. `body` runs on several bands at once and must keep its writes to its own rows. False
// means it was stopped, possibly with some bands done, which is why callers work on a copy and
// assign it only on success. A height of zero or less succeeds without a progress report.
bool forRows(int height, const Control &control, const std::function<void(int, int)> &body, int from, int to)
{
    if (control.stopped())
        return false;
    if (height <= 0)
        return true;
    const int bands = (height + kBandRows - 1) / kBandRows;
    // Counts helpers only, hence the minus one here and `bands - 1` below: the calling thread
    // works too. hardware_concurrency() may return 0, and the -1 this gives is raised to 0 on the
    // next line.
    int workers = control.workers >= 0 ? control.workers : int(std::thread::hardware_concurrency()) - 1;
    workers = std::max(0, std::min({workers, bands - 1, 63}));
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<bool> halted{false};
    const auto takeBand = [&]() -> bool {
        // Once one thread has seen a stop, `halted` ends the others at their next band and makes
        // the final result false.
        if (halted.load(std::memory_order_relaxed) || control.stopped()) {
            halted.store(true);
            return false;
        }
        // The atomic counter gives each band to exactly one thread. It runs past `bands` at the
        // end, when every thread asks once more.
        const int band = next.fetch_add(1);
        if (band >= bands)
            return false;
        body(band * kBandRows, std::min(height, (band + 1) * kBandRows));
        done.fetch_add(1);
        return true;
    };
    std::vector<std::thread> threads;
    // Reserved up front so that adding a thread does not have to regrow the vector while earlier
    // ones are running.
    threads.reserve(size_t(workers));
    for (int i = 0; i < workers; ++i) {
        try {
            threads.emplace_back([&takeBand] {
                while (takeBand()) {
                }
            });
        } catch (const std::system_error &) {
            break; // fewer workers: the calling thread does the rest
        }
    }
    int reported = -1;
    while (takeBand()) {
        // Progress is reported from the calling thread only, so the callback is never entered by a
        // helper. With a range of 0 to 100, three of twelve bands done give 25. Values only rise,
        // and `to` itself is held back until all threads have finished.
        if (control.progress) {
            const int percent = from + int(qint64(to - from) * done.load() / bands);
            if (percent > reported && percent < to) {
                reported = percent;
                control.progress(percent);
            }
        }
    }
    // The helpers use the counters and `body` by reference, so they must end before this function
    // returns, also after a stop.
    for (std::thread &thread : threads)
        thread.join();
    if (halted.load() || control.stopped())
        return false;
    if (control.progress && to > reported) {
        control.progress(to);
        // A stop asked at the last report (a progress page cancelled) is kept.
        if (control.stopped())
            return false;
    }
    return true;
}

ToneLut ToneLut::identity()
{
    ToneLut lut;
    for (int i = 0; i < 256; ++i)
        lut.red[size_t(i)] = lut.green[size_t(i)] = lut.blue[size_t(i)] = quint8(i);
    return lut;
}

ToneLut ToneLut::uniform(const std::function<double(double)> &levelToLevel)
{
    ToneLut lut;
    for (int i = 0; i < 256; ++i) {
        // The function gets and returns levels on the 0..255 scale. NaN or infinity becomes 0,
        // since neither can be turned into a level.
        const double v = levelToLevel(double(i));
        lut.red[size_t(i)] = lut.green[size_t(i)] = lut.blue[size_t(i)] = quint8(clampLevel(finite(v) ? v : 0.0));
    }
    return lut;
}

bool applyLut(QImage &image, const ToneLut &lut, const Control &control)
{
    return mapPixels(image, control, [&lut](QRgb p) {
        return qRgba(lut.red[size_t(qRed(p))], lut.green[size_t(qGreen(p))], lut.blue[size_t(qBlue(p))], qAlpha(p));
    });
}

bool grey(QImage &image, const Control &control)
{
    return mapPixels(image, control, [](QRgb p) {
        const int v = luminance(p);
        return qRgba(v, v, v, qAlpha(p));
    });
}

bool invert(QImage &image, const Control &control)
{
    return mapPixels(image, control, [](QRgb p) { return qRgba(255 - qRed(p), 255 - qGreen(p), 255 - qBlue(p), qAlpha(p)); });
}

// Map() relies on these limits: `inLow` strictly below `inHigh` keeps its divisor above zero, and
// the lower bound of gamma keeps the exponent finite. Equal output ends are allowed and give a
// flat tone.
bool Levels::valid() const
{
    return finite(inLow) && finite(gamma) && finite(inHigh) && finite(outLow) && finite(outHigh) && inLow >= 0.0
           && inHigh <= 1.0 && inLow < inHigh && gamma >= 0.01 && gamma <= 10.0 && outLow >= 0.0 && outHigh <= 1.0
           && outLow <= outHigh;
}

double Levels::map(double level) const
{
    double t = (level - inLow) / (inHigh - inLow);
    t = qBound(0.0, t, 1.0);
    t = std::pow(t, 1.0 / gamma);
    return outLow + t * (outHigh - outLow);
}

bool levels(QImage &image, const Levels &composite, const Levels &red, const Levels &green, const Levels &blue,
            const Control &control)
{
    if (!composite.valid() || !red.valid() || !green.valid() || !blue.valid())
        return false;
    ToneLut lut;
    for (int i = 0; i < 256; ++i) {
        // The channel's own curve runs first and the composite works on its result; the clamping
        // in each makes the order matter.
        const auto both = [&](const Levels &own) {
            return quint8(clampLevel(composite.map(own.map(i / 255.0)) * 255.0));
        };
        lut.red[size_t(i)] = both(red);
        lut.green[size_t(i)] = both(green);
        lut.blue[size_t(i)] = both(blue);
    }
    return applyLut(image, lut, control);
}

// Stretches each channel by itself so that its used levels fill 0..255. `clip` is the share of
// pixels that may be cut off at each end; below one half, the two ends cannot use up all pixels.
bool autoLevels(QImage &image, double clip, const Control &control)
{
    if (image.isNull() || !finite(clip) || clip < 0.0 || clip >= 0.5)
        return false;
    const QImage src = straightCopy(image);
    std::array<std::array<qint64, 256>, 3> counts{};
    for (int y = 0; y < src.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            ++counts[0][size_t(qRed(line[x]))];
            ++counts[1][size_t(qGreen(line[x]))];
            ++counts[2][size_t(qBlue(line[x]))];
        }
    }
    const qint64 total = qint64(src.width()) * src.height();
    const qint64 cut = qint64(std::floor(total * clip));
    ToneLut lut;
    std::array<quint8, 256> *tables[3] = {&lut.red, &lut.green, &lut.blue};
    for (int c = 0; c < 3; ++c) {
        // The end moves inward while the running count stays within `cut`. With a cut of 10 and 4,
        // 5 and 3 pixels at levels 0, 1 and 2, the sums are 4, 9 and 12, so `low` stops at 2. With
        // a cut of 0 just the empty levels are passed over.
        int low = 0;
        int high = 255;
        for (qint64 sum = 0; low < 255 && (sum += counts[size_t(c)][size_t(low)]) <= cut;)
            ++low;
        for (qint64 sum = 0; high > 0 && (sum += counts[size_t(c)][size_t(high)]) <= cut;)
            --high;
        // With `low` 50 and `high` 200, level 110 becomes 60 * 255 / 150 = 102. A channel without
        // a span, such as one of a single level, keeps its values, which also avoids a division by
        // zero.
        for (int i = 0; i < 256; ++i)
            (*tables[c])[size_t(i)] =
                high > low ? quint8(clampLevel((i - low) * 255.0 / (high - low))) : quint8(i);
    }
    return applyLut(image, lut, control);
}

// Tries every split of the luminance histogram and keeps the one where the dark and light groups
// lie furthest apart, weighted by their sizes. The result is the first level of the light group,
// which fits the `>=` in binarize(). A null picture or one of a single tone has no split and gives
// 128.
int otsuThreshold(const QImage &image)
{
    if (image.isNull())
        return 128;
    const QImage src = straightCopy(image);
    std::array<qint64, 256> counts{};
    for (int y = 0; y < src.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        for (int x = 0; x < src.width(); ++x)
            ++counts[size_t(luminance(line[x]))];
    }
    const double total = double(src.width()) * src.height();
    double sumAll = 0.0;
    for (int i = 0; i < 256; ++i)
        sumAll += i * double(counts[size_t(i)]);
    double sumBack = 0.0;
    double weightBack = 0.0;
    double best = -1.0;
    int threshold = 128;
    for (int t = 0; t < 256; ++t) {
        weightBack += counts[size_t(t)];
        if (weightBack <= 0.0)
            continue;
        const double weightFore = total - weightBack;
        if (weightFore <= 0.0)
            break;
        sumBack += t * double(counts[size_t(t)]);
        const double meanBack = sumBack / weightBack;
        const double meanFore = (sumAll - sumBack) / weightFore;
        // The variance between the groups, left unscaled because a constant factor does not move
        // the maximum. The strict comparison keeps the first of equal splits: half the pixels at
        // 50 and half at 200 give 51.
        const double between = weightBack * weightFore * (meanBack - meanFore) * (meanBack - meanFore);
        if (between > best) {
            best = between;
            threshold = t + 1;
        }
    }
    return threshold;
}

// The threshold may be 256, one above the highest level, so that every pixel can turn dark; 0
// turns every pixel light. Only the colour of `dark` and `light` is used, since alpha comes from
// the pixel.
bool binarize(QImage &image, int threshold, QRgb dark, QRgb light, const Control &control)
{
    if (threshold < 0 || threshold > 256)
        return false;
    return mapPixels(image, control, [=](QRgb p) {
        const QRgb c = luminance(p) >= threshold ? light : dark;
        return qRgba(qRed(c), qGreen(c), qBlue(c), qAlpha(p));
    });
}

bool hsl(QImage &image, double hueShift, double saturation, double lightness, const Control &control)
{
    if (!finite(hueShift) || !finite(saturation) || !finite(lightness) || std::abs(hueShift) > 360.0
        || std::abs(saturation) > 100.0 || std::abs(lightness) > 100.0)
        return false;
    return mapPixels(image, control, [=](QRgb p) {
        Hsl c = toHsl(p);
        c.h += hueShift;
        // A positive percentage covers that share of the way to 1, a negative one scales towards
        // 0: from 0.4, +50 gives 0.7 and -50 gives 0.2. Neither can leave the range 0..1.
        c.s = saturation >= 0 ? c.s + (1.0 - c.s) * saturation / 100.0 : c.s * (1.0 + saturation / 100.0);
        c.l = lightness >= 0 ? c.l + (1.0 - c.l) * lightness / 100.0 : c.l * (1.0 + lightness / 100.0);
        return fromHsl(c, qAlpha(p));
    });
}

// Mode 0 takes over only the target's hue, 1 its saturation as well and 2 also its lightness.
bool colorize(QImage &image, const QColor &color, int mode, int rate, const Control &control)
{
    if (!color.isValid() || mode < 0 || mode > 2 || rate < 0 || rate > 100)
        return false;
    const Hsl target = toHsl(color.rgb());
    const double t = rate / 100.0;
    return mapPixels(image, control, [=](QRgb p) {
        const Hsl c = toHsl(p);
        Hsl out = c;
        out.h = target.h;
        if (mode >= 1)
            out.s = c.s + (target.s - c.s) * t;
        if (mode == 2)
            out.l = c.l + (target.l - c.l) * t;
        // The rate acts again here, mixing the recoloured pixel into the original: a channel of
        // 100 with a recoloured value of 200 becomes 125 at rate 25. A rate of 0 therefore changes
        // nothing in any mode.
        const QRgb moved = fromHsl(out, qAlpha(p));
        return qRgba(clampLevel(qRed(p) + (qRed(moved) - qRed(p)) * t),
                     clampLevel(qGreen(p) + (qGreen(moved) - qGreen(p)) * t),
                     clampLevel(qBlue(p) + (qBlue(moved) - qBlue(p)) * t), qAlpha(p));
    });
}

bool hueRanges(QImage &image, const QVector<HueRange> &ranges, bool colorizeAll, const Control &control)
{
    // Besides refusing nonsense, the limit of 720 bounds the unwrapping loops below to a few
    // turns.
    for (const HueRange &r : ranges) {
        if (std::abs(r.hue) > 180 || std::abs(r.saturation) > 100 || std::abs(r.lightness) > 100
            || std::abs(r.lowLeft) > 720 || std::abs(r.highLeft) > 720 || std::abs(r.lowRight) > 720
            || std::abs(r.highRight) > 720)
            return false;
    }
    // Weight of a hue in a range: 1 inside its core, fading linearly over its
    // feathers. A range may wrap past 360: its points are unwrapped first.
    const auto weight = [](const HueRange &r, double hue) {
        // A range across red with the points 315, 345, 15, 45 is unwrapped to 315, 345, 375, 405.
        // Hue 0 is then found as 360 inside the core, with weight 1, and hue 30 as 390 in the
        // upper feather, with weight (405 - 390) / 30 = 0.5.
        const double lowLeft = r.lowLeft;
        double highLeft = r.highLeft;
        while (highLeft < lowLeft)
            highLeft += 360.0;
        double lowRight = r.lowRight;
        while (lowRight < highLeft)
            lowRight += 360.0;
        double highRight = r.highRight;
        while (highRight < lowRight)
            highRight += 360.0;
        // The hue is tried at several turns because the unwrapped points may lie below 0 or above
        // 360. The first turn that falls inside the range decides.
        for (double shift : {-360.0, 0.0, 360.0, 720.0}) {
            const double h = hue + shift;
            if (h < lowLeft || h > highRight)
                continue;
            if (h >= highLeft && h <= lowRight)
                return 1.0;
            if (h < highLeft)
                return (h - lowLeft) / std::max(1.0, highLeft - lowLeft);
            return (highRight - h) / std::max(1.0, highRight - lowRight);
        }
        return 0.0;
    };
    return mapPixels(image, control, [&](QRgb p) {
        Hsl c = toHsl(p);
        double dh = 0.0;
        double ds = 0.0;
        double dl = 0.0;
        for (const HueRange &r : ranges) {
            const double w = colorizeAll ? 1.0 : weight(r, c.h);
            dh += w * r.hue;
            ds += w * r.saturation;
            dl += w * r.lightness;
        }
        // Colouring sets an absolute hue instead of shifting the old one: a sum of -30 gives 330.
        // Saturation starts at 0.25, so a sum of 100 gives 0.5 and -100 gives 0. Without ranges
        // the other branch runs with zero shifts.
        if (colorizeAll && !ranges.isEmpty()) {
            c.h = std::fmod(dh + 360.0, 360.0);
            c.s = qBound(0.0, 0.25 + ds / 400.0, 1.0);
        } else {
            c.h += dh;
            // Overlapping ranges add up, so 80 and 60 would make 140; the bound keeps the step
            // below from overshooting 1 or turning negative.
            ds = qBound(-100.0, ds, 100.0);
            c.s = ds >= 0 ? c.s + (1.0 - c.s) * ds / 100.0 : c.s * (1.0 + ds / 100.0);
        }
        dl = qBound(-100.0, dl, 100.0);
        c.l = dl >= 0 ? c.l + (1.0 - c.l) * dl / 100.0 : c.l * (1.0 + dl / 100.0);
        return fromHsl(c, qAlpha(p));
    });
}

bool colorBalance(QImage &image, const ToneBalance &shadows, const ToneBalance &midtones,
                  const ToneBalance &highlights, bool preserveLuminosity, const Control &control)
{
    for (const ToneBalance *b : {&shadows, &midtones, &highlights}) {
        if (std::abs(b->cyanRed) > 100 || std::abs(b->magentaGreen) > 100 || std::abs(b->yellowBlue) > 100)
            return false;
    }
    // Each range acts most on its own levels: shadows low, midtones middle, highlights high.
    std::array<std::array<int, 256>, 3> shift{};
    for (int i = 0; i < 256; ++i) {
        const double v = i / 255.0;
        // The three weights add up to 1 at each level. At a quarter of the scale, shadows and
        // midtones count half each and highlights nothing.
        const double ws = qBound(0.0, 1.0 - v * 2.0, 1.0);
        const double wh = qBound(0.0, v * 2.0 - 1.0, 1.0);
        const double wm = 1.0 - ws - wh;
        const auto amount = [&](int ToneBalance::*field) {
            // The factor makes a full setting of 100 move a level by at most 64. Midtones alone at
            // 100 shift level 64, where their weight is about 0.5, by 32.
            return int(std::lround((ws * (shadows.*field) + wm * (midtones.*field) + wh * (highlights.*field)) * 0.64));
        };
        shift[0][size_t(i)] = amount(&ToneBalance::cyanRed);
        shift[1][size_t(i)] = amount(&ToneBalance::magentaGreen);
        shift[2][size_t(i)] = amount(&ToneBalance::yellowBlue);
    }
    return mapPixels(image, control, [&](QRgb p) {
        const int l = luminance(p);
        // Each channel looks up its shift by its own level, not by the pixel's brightness.
        int r = clampByte(qRed(p) + shift[0][size_t(qRed(p))]);
        int g = clampByte(qGreen(p) + shift[1][size_t(qGreen(p))]);
        int b = clampByte(qBlue(p) + shift[2][size_t(qBlue(p))]);
        if (preserveLuminosity) {
            // The lost or gained brightness is added to all three channels alike: if luminance
            // rose from 100 to 110, each drops by 10. Clamping may leave a small remainder.
            const int d = l - luminance(qRgb(r, g, b));
            r = clampByte(r + d);
            g = clampByte(g + d);
            b = clampByte(b + d);
        }
        return qRgba(r, g, b, qAlpha(p));
    });
}

bool applyMask(QImage &image, const QImage &mask, bool negative, const Control &control)
{
    if (image.isNull() || mask.isNull())
        return false;
    // A mask of another size is stretched to the picture without keeping its proportions.
    const QImage fitted = mask.size() == image.size() ? straightCopy(mask)
                                                      : straightCopy(mask.scaled(image.size(), Qt::IgnoreAspectRatio,
                                                                                 Qt::SmoothTransformation));
    QImage work = image.convertToFormat(QImage::Format_ARGB32);
    const int w = work.width();
    const bool ok = forRows(work.height(), control, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto *line = reinterpret_cast<QRgb *>(work.scanLine(y));
            const auto *m = reinterpret_cast<const QRgb *>(fitted.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                // The mask's brightness and opacity both count: opaque white keeps a pixel, while
                // black or transparent parts clear it. A keep value of 128 turns alpha 200 into
                // (25600 + 127) / 255 = 100, and adding 127 rounds to nearest. The mask multiplies
                // the alpha already there, so it cannot make a pixel more opaque unless keep
                // exceeds 255.
                int keep = luminance(m[x]) * qAlpha(m[x]) / 255;
                if (negative)
                    keep = 255 - keep;
                line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), (qAlpha(line[x]) * keep + 127) / 255);
            }
        }
    });
    if (ok)
        image = work;
    return ok;
}

bool sharpen(QImage &image, double strength, const Control &control)
{
    if (image.isNull() || !finite(strength) || strength < 0.0 || strength > 5.0)
        return false;
    const QImage src = straightCopy(image);
    // Results go to a second image, because the neighbours read from `src` must still hold their
    // old values, including those in bands handled by other threads.
    QImage work = src.copy();
    const int w = src.width();
    const int h = src.height();
    const bool ok = forRows(h, control, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            // At the borders the nearest row or column stands in for the missing neighbour, so a
            // border adds no contrast of its own.
            const auto *up = reinterpret_cast<const QRgb *>(src.constScanLine(std::max(0, y - 1)));
            const auto *mid = reinterpret_cast<const QRgb *>(src.constScanLine(y));
            const auto *down = reinterpret_cast<const QRgb *>(src.constScanLine(std::min(h - 1, y + 1)));
            auto *out = reinterpret_cast<QRgb *>(work.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const QRgb n[4] = {up[x], down[x], mid[std::max(0, x - 1)], mid[std::min(w - 1, x + 1)]};
                int c[3];
                for (int k = 0; k < 3; ++k) {
                    const auto ch = [k](QRgb p) { return k == 0 ? qRed(p) : k == 1 ? qGreen(p) : qBlue(p); };
                    const int centre = ch(mid[x]);
                    const int around = ch(n[0]) + ch(n[1]) + ch(n[2]) + ch(n[3]);
                    // Pushes the pixel away from the mean of its four neighbours: 100 among four
                    // 90s at strength 1 gives 100 + (400 - 360) / 4 = 110. Strength 0 leaves it
                    // unchanged.
                    c[k] = clampLevel(centre + strength * (4.0 * centre - around) / 4.0);
                }
                out[x] = qRgba(c[0], c[1], c[2], qAlpha(mid[x]));
            }
        }
    });
    if (ok)
        image = work;
    return ok;
}

bool mosaic(QImage &image, int cellWidth, int cellHeight, const Control &control)
{
    if (image.isNull() || cellWidth < 1 || cellHeight < 1 || cellWidth > 10000 || cellHeight > 10000)
        return false;
    QImage work = straightCopy(image);
    const int w = work.width();
    // The work is split by rows of cells, not of pixels, so no cell is shared between bands and
    // reading and writing the same image does not mix means. A height of 100 with cells of 30
    // makes four cell rows, the last 10 pixels high.
    const int cellRows = (work.height() + cellHeight - 1) / cellHeight;
    const bool ok = forRows(cellRows, control, [&](int first, int last) {
        for (int cy = first; cy < last; ++cy) {
            const int y0 = cy * cellHeight;
            const int y1 = std::min(work.height(), y0 + cellHeight);
            for (int x0 = 0; x0 < w; x0 += cellWidth) {
                const int x1 = std::min(w, x0 + cellWidth);
                qint64 sum[4] = {0, 0, 0, 0};
                for (int y = y0; y < y1; ++y) {
                    const auto *line = reinterpret_cast<const QRgb *>(work.constScanLine(y));
                    for (int x = x0; x < x1; ++x) {
                        sum[0] += qRed(line[x]);
                        sum[1] += qGreen(line[x]);
                        sum[2] += qBlue(line[x]);
                        sum[3] += qAlpha(line[x]);
                    }
                }
                // Counts the pixels really covered, so cut-off cells at the right and bottom edges
                // are averaged properly. Adding half of `n` rounds the mean to nearest.
                const qint64 n = qint64(y1 - y0) * (x1 - x0);
                const QRgb mean = qRgba(int((sum[0] + n / 2) / n), int((sum[1] + n / 2) / n), int((sum[2] + n / 2) / n),
                                        int((sum[3] + n / 2) / n));
                for (int y = y0; y < y1; ++y) {
                    auto *line = reinterpret_cast<QRgb *>(work.scanLine(y));
                    std::fill(line + x0, line + x1, mean);
                }
            }
        }
    });
    if (ok)
        image = work;
    return ok;
}

bool wind(QImage &image, int length, int direction, const Control &control)
{
    if (image.isNull() || length < 1 || length > kMaxRadius || direction < 0 || direction > 1)
        return false;
    const QImage src = straightCopy(image);
    QImage work = src.copy();
    const int w = src.width();
    const bool ok = forRows(src.height(), control, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            const auto *in = reinterpret_cast<const QRgb *>(src.constScanLine(y));
            auto *out = reinterpret_cast<QRgb *>(work.scanLine(y));
            // A streak: a bright pixel carries on downwind, fading over `length` pixels.
            double carry[3] = {0, 0, 0};
            for (int i = 0; i < w; ++i) {
                // Direction 0 walks from left to right, 1 from right to left; streaks trail in the
                // direction of the walk.
                const int x = direction == 0 ? i : w - 1 - i;
                const QRgb p = in[x];
                // With length 4 the carry keeps 0.75 per pixel: after a level of 200 on black it
                // is 150, then 112.5, and the pixels show half of that, 75 and 56. Length 1 gives
                // a fade of 0 and leaves the picture as it is.
                const double fade = 1.0 - 1.0 / length;
                double c[3] = {double(qRed(p)), double(qGreen(p)), double(qBlue(p))};
                for (int k = 0; k < 3; ++k) {
                    carry[k] = std::max(c[k], carry[k] * fade);
                    c[k] = (c[k] + carry[k]) / 2.0;
                }
                out[x] = qRgba(clampLevel(c[0]), clampLevel(c[1]), clampLevel(c[2]), qAlpha(p));
            }
        }
    });
    if (ok)
        image = work;
    return ok;
}

bool roll(QImage &image, int dx, int dy)
{
    if (image.isNull())
        return false;
    const int w = image.width();
    const int h = image.height();
    // The remainder of a negative number is negative in C++, so the width is added and the
    // remainder taken again: -3 on a width of 10 becomes 7.
    const int sx = ((dx % w) + w) % w;
    const int sy = ((dy % h) + h) % h;
    const QImage src = straightCopy(image);
    QImage work(src.size(), src.format());
    for (int y = 0; y < h; ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(work.scanLine((y + sy) % h));
        // The row is copied in two pieces that swap places. With a width of 10 and `sx` 3, the
        // first seven pixels land in columns 3 to 9 and the last three in columns 0 to 2.
        std::copy(in, in + (w - sx), out + sx);
        std::copy(in + (w - sx), in + w, out);
    }
    image = work;
    return true;
}

// `map` works backwards: for a pixel of the result it names the point of the source to show there,
// so the result has no holes. It is called from several threads at once. Points that are not
// finite or lie outside the picture become transparent.
bool remap(QImage &image, const std::function<QPointF(int, int)> &map, const Control &control)
{
    if (image.isNull())
        return false;
    const QImage src = straightCopy(image);
    QImage work(src.size(), QImage::Format_ARGB32);
    const int w = src.width();
    const bool ok = forRows(src.height(), control, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto *out = reinterpret_cast<QRgb *>(work.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const QPointF at = map(x, y);
                out[x] = finite(at.x()) && finite(at.y()) ? sampleAt(src, at.x(), at.y()) : 0;
            }
        }
    });
    if (ok)
        image = work;
    return ok;
}

bool doubleVision(QImage &image, int dx, int dy, const Control &control)
{
    if (image.isNull() || std::abs(dx) > image.width() || std::abs(dy) > image.height())
        return false;
    const QImage src = straightCopy(image);
    QImage work = src.copy();
    const int w = src.width();
    const int h = src.height();
    const bool ok = forRows(h, control, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            const auto *in = reinterpret_cast<const QRgb *>(src.constScanLine(y));
            // Reading at y - dy moves the second picture down for a positive `dy`, and likewise to
            // the right for a positive `dx`. The bounds repeat the edge pixels where the shifted
            // picture does not reach.
            const auto *shifted = reinterpret_cast<const QRgb *>(src.constScanLine(qBound(0, y - dy, h - 1)));
            auto *out = reinterpret_cast<QRgb *>(work.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const QRgb a = in[x];
                const QRgb b = shifted[qBound(0, x - dx, w - 1)];
                out[x] = qRgba((qRed(a) + qRed(b) + 1) / 2, (qGreen(a) + qGreen(b) + 1) / 2,
                               (qBlue(a) + qBlue(b) + 1) / 2, (qAlpha(a) + qAlpha(b) + 1) / 2);
            }
        }
    });
    if (ok)
        image = work;
    return ok;
}

bool spread(QImage &image, int amount, const Control &control)
{
    if (image.isNull() || amount < 0 || amount > kMaxRadius)
        return false;
    if (amount == 0)
        return !control.stopped();
    const QImage src = straightCopy(image);
    QImage work = src.copy();
    const int w = src.width();
    const int h = src.height();
    // The number of possible offsets: an amount of 2 gives 5, and the remainder less 2 runs from
    // -2 to 2. Sources beyond the border are pulled back to it.
    const int span = 2 * amount + 1;
    const bool ok = forRows(h, control, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto *out = reinterpret_cast<QRgb *>(work.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const quint32 r = positionHash(quint32(x), quint32(y));
                const int sx = qBound(0, x + int(r % quint32(span)) - amount, w - 1);
                const int sy = qBound(0, y + int((r >> 16) % quint32(span)) - amount, h - 1);
                out[x] = reinterpret_cast<const QRgb *>(src.constScanLine(sy))[sx];
            }
        }
    });
    if (ok)
        image = work;
    return ok;
}

namespace {

// Boundary distance of a shape drawn around the origin, per direction, in
// units of the shape's half-size: a ray from the origin at angle a meets the
// outline first at borderRadius(a).
class PolarOutline
{
public:
    // Casts a ray from the origin in every table direction and stores the nearest crossing with
    // the outline. The points form a closed polygon, so the last joins the first.
    explicit PolarOutline(const std::vector<QPointF> &outline)
    {
        const int n = int(outline.size());
        for (int k = 0; k < kSteps; ++k) {
            const double a = 2.0 * M_PI * k / kSteps;
            const double dx = std::cos(a);
            const double dy = std::sin(a);
            double nearest = 1.0;
            bool found = false;
            for (int i = 0; i < n; ++i) {
                const QPointF p = outline[size_t(i)];
                const QPointF q = outline[size_t((i + 1) % n)];
                const double ex = q.x() - p.x();
                const double ey = q.y() - p.y();
                // Zero for an edge parallel to the ray, which has no single crossing. For the edge
                // from (1, -1) to (1, 1) and the ray (1, 0) it is -2, giving t = 1 and s = 0.5:
                // the ray meets the middle of the edge at distance 1.
                const double det = ex * dy - ey * dx;
                if (std::abs(det) < 1e-12)
                    continue;
                // origin + t * (dx, dy) == p + s * (ex, ey)
                const double t = (ex * p.y() - ey * p.x()) / det;
                const double s = (dx * p.y() - dy * p.x()) / det;
                // A positive `t` drops crossings behind the origin, and `s` within 0..1 keeps
                // those on the edge itself.
                if (t > 1e-9 && s >= 0.0 && s <= 1.0 && (!found || t < nearest)) {
                    nearest = t;
                    found = true;
                }
            }
            // The lower bound keeps fadeBorder(), which divides by this radius, away from zero. A
            // direction without any crossing keeps 1.
            m_radius[size_t(k)] = std::max(0.05, nearest);
        }
    }

    // Only the direction counts, not the length. The table has two entries per degree, so 45.25
    // degrees falls at 90.5 and takes the mean of entries 90 and 91. The remainders join the end
    // of the table to its start.
    double borderRadius(double dx, double dy) const
    {
        double a = std::atan2(dy, dx);
        if (a < 0)
            a += 2.0 * M_PI;
        const double pos = a / (2.0 * M_PI) * kSteps;
        const int k = int(pos) % kSteps;
        const double f = pos - std::floor(pos);
        return m_radius[size_t(k)] * (1.0 - f) + m_radius[size_t((k + 1) % kSteps)] * f;
    }

private:
    static constexpr int kSteps = 720;
    std::array<double, kSteps> m_radius{};
};

const PolarOutline &starOutline()
{
    // Built on first use and kept. The language guarantees that only one thread initialises a
    // local static, which matters as the row workers ask for it at the same time.
    static const PolarOutline outline([] {
        std::vector<QPointF> points;
        // Ten points, 36 degrees apart, alternate between the tips at radius 1 and the notches at
        // 0.45.
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 == 0 ? 1.0 : 0.45;
            const double a = -M_PI / 2.0 + i * M_PI / 5.0; // first point straight up
            points.emplace_back(r * std::cos(a), r * std::sin(a));
        }
        return points;
    }());
    return outline;
}

const PolarOutline &heartOutline()
{
    static const PolarOutline outline([] {
        // The classic heart curve, tip down, centred between its top and tip.
        std::vector<QPointF> points;
        for (int i = 0; i < 180; ++i) {
            const double t = 2.0 * M_PI * i / 180;
            const double x = 16.0 * std::pow(std::sin(t), 3);
            const double y = 13.0 * std::cos(t) - 5.0 * std::cos(2 * t) - 2.0 * std::cos(3 * t) - std::cos(4 * t);
            // The sign is turned because y grows downwards in a picture. At the tip, t = pi, the
            // curve gives y = -17, which becomes 14.5 / 14.5 = 1, the lower end of the shape.
            points.emplace_back(x / 17.0, -(y + 2.5) / 14.5);
        }
        return points;
    }());
    return outline;
}

} // namespace

bool fadeBorder(QImage &image, const QColor &color, int width, int shape, const Control &control)
{
    if (image.isNull() || !color.isValid() || width < 0 || width > kMaxRadius * 10 || shape < 0
        || shape >= kBorderShapes)
        return false;
    const int w = image.width();
    const int h = image.height();
    const QRgb c = color.rgba();
    const double cx = (w - 1) / 2.0;
    const double cy = (h - 1) / 2.0;
    // Half-sizes: stretched shapes fill the picture, the others keep their proportions.
    const double hx = std::max(1.0, cx + 0.5);
    // Half the picture's height, as `cy` is the middle of the pixel centres; the floor of 1 keeps
    // tiny pictures from giving a smaller divisor.
    const double hy = std::max(1.0, cy + 0.5);
    const double half = std::min(hx, hy);
    QImage work = straightCopy(image);
    const bool ok = forRows(h, control, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto *line = reinterpret_cast<QRgb *>(work.scanLine(y));
            for (int x = 0; x < w; ++x) {
                double inside; // distance into the shape from its outline, in pixels
                const double sx = (x - cx) / hx;
                const double sy = (y - cy) / hy;
                const double px = (x - cx) / half;
                const double py = (y - cy) / half;
                // Each case yields a positive depth inside its shape, 0 on the outline and a
                // negative value outside. Case 0 measures to the picture's edges, 1 uses a circle,
                // 4 a stretched diamond, 5 a centred square, and the default a stretched ellipse.
                switch (shape) {
                case 0:
                    inside = std::min({x + 0.5, w - x - 0.5, y + 0.5, h - y - 0.5});
                    break;
                case 1:
                    inside = (1.0 - std::sqrt(px * px + py * py)) * half;
                    break;
                case 2:
                case 3: {
                    const PolarOutline &outline = shape == 2 ? starOutline() : heartOutline();
                    const double r = std::sqrt(px * px + py * py);
                    // The quotient is 1 on the outline, so depth is measured along the ray from
                    // the centre, not at right angles to the outline.
                    inside = (1.0 - r / outline.borderRadius(px, py)) * half;
                    break;
                }
                case 4:
                    inside = (1.0 - (std::abs(sx) + std::abs(sy))) * half;
                    break;
                case 5:
                    inside = (1.0 - std::max(std::abs(px), std::abs(py))) * half;
                    break;
                default:
                    inside = (1.0 - std::sqrt(sx * sx + sy * sy)) * half;
                    break;
                }
                // Full colour on the outline and outside it, fading to none at `width` pixels
                // inside: with a width of 20, a depth of 5 gives 0.75. A width of 0 leaves the
                // whole picture unchanged.
                const double t = width > 0 ? qBound(0.0, 1.0 - inside / width, 1.0) : 0.0;
                if (t <= 0.0)
                    continue;
                // The colour's own alpha weakens the border. Opacity rises along with the tint, so
                // the border also shows over transparent parts: alpha 100 with a = 0.2 becomes 100
                // + 155 * 0.2 = 131.
                const double a = t * qAlpha(c) / 255.0;
                const QRgb p = line[x];
                line[x] = qRgba(clampLevel(qRed(p) + (qRed(c) - qRed(p)) * a),
                                clampLevel(qGreen(p) + (qGreen(c) - qGreen(p)) * a),
                                clampLevel(qBlue(p) + (qBlue(c) - qBlue(p)) * a),
                                clampLevel(qAlpha(p) + (255 - qAlpha(p)) * a));
            }
        }
    });
    if (ok)
        image = work;
    return ok;
}

bool pencilSketch(QImage &image, int strength, const Control &control)
{
    if (image.isNull() || strength < 0 || strength > kMaxPencilStrength)
        return false;
    // Grey tones dodged by their own blurred negative: flat areas go white,
    // edges stay as dark strokes whose width grows with the strength.
    QImage tones = image;
    // The passes work on copies, so a stop in any of them leaves the caller's picture untouched.
    if (!grey(tones, control))
        return false;
    QImage negative = tones;
    if (!invert(negative, control) || !gaussianBlur(negative, 1.0 + strength / 3.0, control))
        return false;
    const int w = tones.width();
    QImage work = straightCopy(tones);
    const QImage blurred = straightCopy(negative);
    const bool ok = forRows(work.height(), control, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto *line = reinterpret_cast<QRgb *>(work.scanLine(y));
            const auto *under = reinterpret_cast<const QRgb *>(blurred.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                const int base = qRed(line[x]);
                const int dodge = qRed(under[x]);
                // In a flat area of level 100 the blurred negative is 155, and 100 * 255 / 100
                // gives white. Beside a brighter area the negative falls, say to 100, and 100 *
                // 255 / 155 gives 164, a visible stroke. A negative of 255 is handled apart
                // because it would divide by zero.
                const int v = dodge >= 255 ? 255 : std::min(255, base * 255 / (255 - dodge));
                line[x] = qRgba(v, v, v, qAlpha(line[x]));
            }
        }
    });
    if (ok)
        image = work;
    return ok;
}

} // namespace ImageKernels
