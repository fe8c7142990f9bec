/*
 * Draws effect-layer records onto a QImage. applyJson turns text into a typed record through
 * parse, and apply picks the routine for its kind, runs it on a working copy and hands the copy
 * back only on success. Effects that treat each channel by itself become a ToneLut, while those
 * that mix channels go through perPixel and fills and snow are painted with QPainter. applyInPlace
 * is a second path for the table effects: it changes a rectangle directly and keeps the pixel
 * format. Both paths cast the record by its kind, so kind and class must match.
 */
#include "framework/EffectLayerRender.h"

#include "framework/CubicSplineData.h"
#include "framework/LayerStyleRender.h"
#include "framework/ObjectTypes.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLinearGradient>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <memory>
#include <typeinfo>

using ImageKernels::Control;
using ImageKernels::ToneLut;

namespace elr_detail {

// Largest texture side read for a pattern fill.
constexpr int kMaxTextureSide = 4096;

// Rounds halves up before limiting: 127.5 gives 128, -3 gives 0 and 300 gives 255.
quint8 clamp8(double v)
{
    return quint8(qBound(0.0, std::floor(v + 0.5), 255.0));
}

// The loops here read rows as QRgb with straight alpha, so other formats are converted first. The
// image itself is replaced, even if the effect that follows is stopped. A null image or a failed
// conversion gives false.
bool toArgb(QImage &image)
{
    if (image.isNull())
        return false;
    if (image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    return !image.isNull();
}

// Runs `pixel` on every pixel of a copy and keeps the copy only when all rows were done.
template<typename F>
bool perPixel(QImage &image, const Control &control, F pixel)
{
    if (!toArgb(image))
        return false;
    // A deep copy, so scanLine has no shared data to detach inside the row callback, and a stopped
    // run leaves image with its old pixels.
    QImage work = image.copy();
    const bool done = ImageKernels::forRows(work.height(), control, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto *row = reinterpret_cast<QRgb *>(work.scanLine(y));
            for (int x = 0; x < work.width(); ++x)
                row[x] = pixel(row[x]);
        }
    });
    if (done)
        image = work;
    return done;
}

// A table from a function of levels normalised to 0..1.
ToneLut lutFrom(const std::function<double(double)> &f)
{
    // Takes f's result back to 0..255 and rounds halves up, so 0.5 becomes level 128.
    return ToneLut::uniform([&f](double level) { return std::floor(f(level / 255.0) * 255.0 + 0.5); });
}

// Index c is 0 for the composite and 1 to 3 for red, green and blue. A list too short for c falls
// back to the neutral value, so a partial record still gives usable levels.
ImageKernels::Levels levelsOf(const CELLevelParams &p, int c)
{
    ImageKernels::Levels l;
    l.inLow = p.lowInput.value(c, 0) / 255.0;
    l.gamma = p.gamma.value(c, 1.0);
    l.inHigh = p.highInput.value(c, 255) / 255.0;
    l.outLow = p.lowOutput.value(c, 0) / 255.0;
    l.outHigh = p.highOutput.value(c, 255) / 255.0;
    // A black point at or above the white point draws nothing rather than dividing by zero.
    if (l.inHigh <= l.inLow)
        l.inHigh = qMin(1.0, l.inLow + 1.0 / 255.0);
    // Reached when the black point is already at the top. With both points at 255 the step above
    // could not raise inHigh beyond 1, so inLow moves down to 254/255 instead.
    if (l.inHigh <= l.inLow)
        l.inLow = l.inHigh - 1.0 / 255.0;
    return l;
}

// Samples the spline through the nodes into 256 entries. A level the spline map lacks keeps its
// own value, and results outside 0..255 are cut to that range.
std::array<quint8, 256> curveTable(const QList<QPoint> &nodes)
{
    CCubicSplineData spline;
    spline.setKeyNodesForModel(nodes);
    QMap<int, int> map;
    spline.getColorMap(map);
    std::array<quint8, 256> table;
    for (int i = 0; i < 256; ++i)
        table[size_t(i)] = quint8(qBound(0, map.value(i, i), 255));
    return table;
}

ToneLut curvesLut(const CELCurveParams &p)
{
    const auto composite = curveTable(p.keyNodes.value(0));
    ToneLut lut;
    std::array<quint8, 256> *channels[3] = {&lut.red, &lut.green, &lut.blue};
    for (int c = 0; c < 3; ++c) {
        const auto own = curveTable(p.keyNodes.value(c + 1));
        // The channel's own curve comes first and the composite works on its result. If red maps
        // 100 to 120 and the composite maps 120 to 140, red 100 ends at 140. Swapping the two
        // would change the picture.
        for (int i = 0; i < 256; ++i)
            (*channels[c])[size_t(i)] = composite[own[size_t(i)]];
    }
    return lut;
}

bool applyCurves(QImage &image, const CELCurveParams &p, const Control &control)
{
    return ImageKernels::applyLut(image, curvesLut(p), control);
}

// The levels table as ImageKernels::levels builds it; false for levels it refuses.
bool levelsLut(const CELLevelParams &p, ToneLut &lut)
{
    const ImageKernels::Levels composite = levelsOf(p, 0);
    const ImageKernels::Levels own[3] = {levelsOf(p, 1), levelsOf(p, 2), levelsOf(p, 3)};
    // Tested before anything is written, so lut is untouched when the levels are refused.
    if (!composite.valid() || !own[0].valid() || !own[1].valid() || !own[2].valid())
        return false;
    std::array<quint8, 256> *channels[3] = {&lut.red, &lut.green, &lut.blue};
    for (int c = 0; c < 3; ++c) {
        for (int i = 0; i < 256; ++i) {
            // Own levels inside, composite outside, the same order as in curvesLut.
            const double v = composite.map(own[c].map(i / 255.0)) * 255.0;
            (*channels[c])[size_t(i)] = quint8(v <= 0.0 ? 0 : v >= 255.0 ? 255 : int(v + 0.5));
        }
    }
    return true;
}

ToneLut brightContrastLut(const CELBrightContrastParams &p)
{
    const double c = qBound(-127.0, p.contrast, 127.0);
    // Contrast is a slope about the middle level 127.5. At -127 it is 0 and the picture goes flat
    // grey, at 0 it is 1, and at 127 the qMax stops a division by zero and gives 127.
    const double factor = c >= 0 ? 127.0 / qMax(1.0, 127.0 - c) : (127.0 + c) / 127.0;
    const double bright = p.bright;
    // Brightness is added before the slope, so contrast scales it too. With bright 10 and contrast
    // -63.5 the factor is 0.5, and level 100 becomes (110 - 127.5) * 0.5 + 127.5 = 118.75.
    return lutFrom([=](double v) { return ((v * 255.0 + bright - 127.5) * factor + 127.5) / 255.0; });
}

bool applyBrightContrast(QImage &image, const CELBrightContrastParams &p, const Control &control)
{
    return ImageKernels::applyLut(image, brightContrastLut(p), control);
}

ToneLut exposureLut(const CELExposureParams &p)
{
    // Exposure counts in doublings: at 1, level 100 becomes 200 with gamma 1, and level 200 is cut
    // to 255.
    const double gain = std::pow(2.0, qBound(-20.0, p.exposure, 20.0));
    const double gamma = qBound(0.01, p.gamma, 9.99);
    // The product is limited before the power, so highlights stop at white and gamma works on 0..1
    // alone.
    return lutFrom([=](double v) { return std::pow(qBound(0.0, v * gain, 1.0), 1.0 / gamma); });
}

bool applyExposure(QImage &image, const CELExposureParams &p, const Control &control)
{
    return ImageKernels::applyLut(image, exposureLut(p), control);
}

ToneLut posterizeLut(int levels)
{
    const int n = qBound(2, levels, 255);
    // Snaps to the nearest of n evenly spaced levels including black and white. With n = 4, level
    // 100 gives floor(0.392 * 3 + 0.5) = 1, then 1/3, which is level 85.
    return lutFrom([=](double v) { return std::floor(v * (n - 1) + 0.5) / (n - 1); });
}

bool applyPosterize(QImage &image, int levels, const Control &control)
{
    return ImageKernels::applyLut(image, posterizeLut(levels), control);
}

bool applyThreshold(QImage &image, int level, const Control &control)
{
    const int t = qBound(1, level, 255);
    return perPixel(image, control, [=](QRgb px) {
        // Integer luma: the weights add up to 1000 and the 500 rounds. Pure red gives 76, so it
        // turns white up to a threshold of 76 and black above.
        const int lum = (299 * qRed(px) + 587 * qGreen(px) + 114 * qBlue(px) + 500) / 1000;
        const int v = lum >= t ? 255 : 0;
        return qRgba(v, v, v, qAlpha(px));
    });
}

// Spreads each channel by its own running histogram. The counts need the whole picture first,
// which is why toneLutOf cannot offer this effect as a table.
bool applyEqualize(QImage &image, const Control &control)
{
    if (!toArgb(image))
        return false;
    qint64 counts[3][256] = {};
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            ++counts[0][qRed(row[x])];
            ++counts[1][qGreen(row[x])];
            ++counts[2][qBlue(row[x])];
        }
    }
    ToneLut lut;
    std::array<quint8, 256> *tables[3] = {&lut.red, &lut.green, &lut.blue};
    const qint64 total = qint64(image.width()) * image.height();
    for (int c = 0; c < 3; ++c) {
        qint64 sum = 0;
        qint64 first = 0;
        // Stops at the first count that is not zero, the number of pixels at the lowest level in
        // use.
        for (int i = 0; i < 256 && !first; ++i)
            first = counts[c][i];
        for (int i = 0; i < 256; ++i) {
            sum += counts[c][i];
            // Taking first off both sides sends the lowest used level to 0 and the highest to 255.
            // For levels 10, 10, 20, 30, first is 2, so 20 becomes 1 * 255 / 2, rounded to 128. A
            // channel with one single level has denom 0 and stays unchanged.
            const double denom = double(total - first);
            (*tables[c])[size_t(i)] = denom > 0 ? clamp8((sum - first) * 255.0 / denom) : quint8(i);
        }
    }
    return ImageKernels::applyLut(image, lut, control);
}

bool applyVibrance(QImage &image, double vibrance, double saturation, const Control &control)
{
    const double vib = qBound(-100.0, vibrance, 100.0) / 100.0;
    const double sat = qBound(-100.0, saturation, 100.0) / 100.0;
    return perPixel(image, control, [=](QRgb px) {
        const double r = qRed(px), g = qGreen(px), b = qBlue(px);
        const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
        const double grey = 0.299 * r + 0.587 * g + 0.114 * b;
        // Spread relative to the largest component: 0 for greys, 1 for full colours. Black has no
        // largest component to divide by and counts as 0.
        const double currentSat = mx > 0 ? (mx - mn) / mx : 0.0;
        // Vibrance works most on the dull colours, saturation on all alike.
        const double amount = 1.0 + sat + vib * (1.0 - currentSat);
        // Both settings at -100 give a grey pixel an amount of -1. Below zero the colours would
        // flip to their opposites, so the factor stops at 0, which is plain grey.
        const double k = qMax(0.0, amount);
        return qRgba(clamp8(grey + (r - grey) * k), clamp8(grey + (g - grey) * k), clamp8(grey + (b - grey) * k),
                     qAlpha(px));
    });
}

// Splits a pixel into a grey part, a secondary part and a primary part, and weighs the last two by
// the sliders. Greys have neither part, so no slider changes them.
bool applyBlackWhite(QImage &image, const CELBlackWhiteParams &p, const Control &control)
{
    const double red = p.red / 100.0, yellow = p.yellow / 100.0, green = p.green / 100.0;
    const double cyan = p.cyan / 100.0, blue = p.black / 100.0, magenta = p.magenta / 100.0;
    return perPixel(image, control, [=](QRgb px) {
        const int r = qRed(px), g = qGreen(px), b = qBlue(px);
        const int mn = std::min({r, g, b});
        const int mx = std::max({r, g, b});
        const int mid = r + g + b - mn - mx;
        // The largest component is a primary, the two largest together a secondary.
        double primary = 0;
        double secondary = 0;
        // Ties need no care: if two components are equal, the difference that the doubtful weight
        // multiplies is zero.
        if (mx == r) {
            primary = red;
            secondary = (mid == g) ? yellow : magenta;
        } else if (mx == g) {
            primary = green;
            secondary = (mid == r) ? yellow : cyan;
        } else {
            primary = blue;
            secondary = (mid == g) ? cyan : magenta;
        }
        // For (200, 120, 40) with red 40 and yellow 60 this is 40 + 80 * 0.6 + 80 * 0.4 = 120.
        // Sliders may be negative or above 100, hence the clamp.
        const quint8 v = clamp8(mn + (mid - mn) * secondary + (mx - mid) * primary);
        return qRgba(v, v, v, qAlpha(px));
    });
}

// Works in ink amounts, one minus light. A pixel belongs to several colour ranges at once, and
// each range adds its ink change in proportion to its weight.
bool applySelectiveColor(QImage &image, const CELSelectiveColorParams &p, const Control &control)
{
    const bool absolute = p.absolute != 0;
    const CELSelectiveColorParams params = p;
    return perPixel(image, control, [=](QRgb px) {
        int rgb[3] = {qRed(px), qGreen(px), qBlue(px)};
        const int mx = std::max({rgb[0], rgb[1], rgb[2]});
        const int mn = std::min({rgb[0], rgb[1], rgb[2]});
        const int mid = rgb[0] + rgb[1] + rgb[2] - mx - mn;
        double weight[CELSelectiveColorParams::kRanges] = {};
        // Colour ranges: the dominant primary gets (max - mid), the secondary (mid - min).
        const int primary = mx == rgb[0] ? 0 : (mx == rgb[1] ? 2 : 4); // red, green, blue
        int secondary = 1;                                              // yellow
        // The secondary is the opposite of the smallest component. If two are equally small, mid -
        // mn is zero and the choice has no effect.
        if (mn == rgb[0])
            secondary = 3; // cyan
        else if (mn == rgb[1])
            secondary = 5; // magenta
        weight[primary] = (mx - mid) / 255.0;
        weight[secondary] = (mid - mn) / 255.0;
        weight[6] = mn > 127 ? (mn - 127.5) / 127.5 : 0.0;   // whites
        weight[8] = mx < 128 ? (127.5 - mx) / 127.5 : 0.0;   // blacks
        // Whites need the smallest component above 127 and blacks the largest below 128, so at
        // most one of them is above zero and the neutrals cannot fall below zero.
        weight[7] = 1.0 - weight[6] - weight[8];             // neutrals
        double out[3];
        for (int c = 0; c < 3; ++c) {
            const double ink = 1.0 - rgb[c] / 255.0; // cyan, magenta, yellow amounts
            // Each light channel is driven by its opposite ink: red by cyan, green by magenta,
            // blue by yellow. The black table acts on all three.
            const QVector<double> &table = c == 0 ? params.colorC : (c == 1 ? params.colorM : params.colorY);
            double change = 0;
            for (int r = 0; r < CELSelectiveColorParams::kRanges; ++r) {
                if (weight[r] <= 0)
                    continue;
                const double amount = table.value(r) / 100.0;
                const double black = params.colorK.value(r) / 100.0;
                // Absolute adds the percentage itself, relative scales it by the ink present. With
                // ink 0.4, weight 1 and a setting of 10, the change is 0.1 absolute or 0.04
                // relative.
                const double base = absolute ? 1.0 : ink;
                change += weight[r] * (amount * base + black * (absolute ? 1.0 : ink));
            }
            // The ink is limited to 0..1 before it is turned back into light.
            out[c] = (1.0 - qBound(0.0, ink + change, 1.0)) * 255.0;
        }
        return qRgba(clamp8(out[0]), clamp8(out[1]), clamp8(out[2]), qAlpha(px));
    });
}

// Colorize replaces the band adjustments altogether. Otherwise the whole picture is adjusted first
// and the bands work on that result.
bool applyHueSaturation(QImage &image, const CELHslAdjustParams &p, const Control &control)
{
    if (p.colorize) {
        const QVector<double> &d = p.colorizeData;
        // The remainder lets a hue of 360 count as 0, and negative hues are raised to 0.
        // Saturation is a percentage on a scale to 255, so the default 25 gives 63.
        const QColor tint = QColor::fromHsl(qBound(0, int(d.value(4)) % 360, 359), qBound(0, int(d.value(5) * 2.55), 255),
                                            128);
        if (!ImageKernels::colorize(image, tint, 1, 100, control))
            return false;
        // The tint is already in image at this point. apply passes in its own working copy, so a
        // failure here does not reach the caller's picture.
        return ImageKernels::hsl(image, 0, 0, qBound(-100.0, d.value(6), 100.0), control);
    }
    const QVector<double> &whole = p.rangeData.value(0);
    QImage work = image;
    if (!ImageKernels::hsl(work, whole.value(4), whole.value(5), whole.value(6), control))
        return false;
    QVector<ImageKernels::HueRange> ranges;
    // Entry 0 was handled above as the whole picture. Bands that are incomplete or have no change
    // are left out, which spares the second pass when nothing remains.
    for (int r = 1; r < p.rangeData.size(); ++r) {
        const QVector<double> &d = p.rangeData.at(r);
        if (d.size() < 7 || (d.at(4) == 0 && d.at(5) == 0 && d.at(6) == 0))
            continue;
        ImageKernels::HueRange range;
        range.lowLeft = int(d.at(0));
        range.highLeft = int(d.at(1));
        range.lowRight = int(d.at(2));
        range.highRight = int(d.at(3));
        range.hue = int(d.at(4));
        range.saturation = int(d.at(5));
        range.lightness = int(d.at(6));
        ranges.append(range);
    }
    if (!ranges.isEmpty() && !ImageKernels::hueRanges(work, ranges, false, control))
        return false;
    image = work;
    return true;
}

bool applyColorBalance(QImage &image, const CELColorBalanceParams &p, const Control &control)
{
    ImageKernels::ToneBalance s{p.cyanShadows, p.magentaShadows, p.yellowShadows};
    ImageKernels::ToneBalance m{p.cyanMidtones, p.magentaMidtones, p.yellowMidtones};
    ImageKernels::ToneBalance h{p.cyanHighlights, p.magentaHighlights, p.yellowHighlights};
    return ImageKernels::colorBalance(image, s, m, h, p.preserveLuminosity, control);
}

// Reads JSON because these settings are not typed members of the record. A missing or non-numeric
// key takes the default, and a number is limited to its range.
bool applyShadowHighlight(QImage &image, const QJsonObject &json, const Control &control)
{
    auto read = [&](const char *key, double def, double lo, double hi) {
        const QJsonValue v = json.value(QLatin1String(key));
        return v.isDouble() ? qBound(lo, v.toDouble(), hi) : def;
    };
    const double shadow = read("shadow_amount", 35, 0, 100) / 100.0;
    // Kept above zero because it is a divisor in the pixel weights below; the highlight tone needs
    // the same.
    const double shadowTone = qMax(0.01, read("shadow_tone", 50, 0, 100) / 100.0);
    const double highlight = read("highlight_amount", 0, 0, 100) / 100.0;
    const double highlightTone = qMax(0.01, read("highlight_tone", 50, 0, 100) / 100.0);
    const double colour = read("color", 20, -100, 100) / 100.0;
    if (!toArgb(image))
        return false;
    return perPixel(image, control, [=](QRgb px) {
        const double r = qRed(px) / 255.0, g = qGreen(px) / 255.0, b = qBlue(px) / 255.0;
        const double lum = 0.299 * r + 0.587 * g + 0.114 * b;
        // Lift the tones below the shadow tone and lower those above the highlight tone, fading out.
        const double sw = lum < shadowTone ? std::pow(1.0 - lum / shadowTone, 2) : 0.0;
        const double hw = lum > 1.0 - highlightTone ? std::pow((lum - (1.0 - highlightTone)) / highlightTone, 2) : 0.0;
        // The factors 1 - lum and lum make the shift fade towards white and black. With the
        // defaults and lum 0.1, sw is 0.64 and the target is 0.1 + 0.35 * 0.64 * 0.9 * 0.75 =
        // 0.2512.
        const double target = lum + shadow * sw * (1.0 - lum) * 0.75 - highlight * hw * lum * 0.75;
        // Scaling the channels by one ratio keeps their proportions. Near black the division would
        // blow up, so there the channels are set to the target as a grey.
        const double ratio = lum > 1e-6 ? target / lum : 1.0;
        // The colour setting acts only where a shadow or highlight weight applies, so untouched
        // midtones keep their saturation.
        const double satGain = 1.0 + colour * (sw + hw) * 0.5;
        auto channel = [&](double v) {
            const double lifted = lum < 1e-6 ? target : v * ratio;
            return clamp8((target + (lifted - target) * satGain) * 255.0);
        };
        return qRgba(channel(r), channel(g), channel(b), qAlpha(px));
    });
}

// "stops" may be an array or a string holding JSON text. Text that does not parse gives an empty
// array and so ends in the black to white default.
QGradientStops stopsOf(const QJsonObject &colorInfos)
{
    QJsonValue stopsValue = colorInfos.value(QStringLiteral("stops"));
    QJsonArray stops;
    if (stopsValue.isString())
        stops = QJsonDocument::fromJson(stopsValue.toString().toUtf8()).array();
    else
        stops = stopsValue.toArray();
    QGradientStops out;
    for (const QJsonValue &v : stops) {
        const QJsonObject stop = v.toObject();
        const QColor c(stop.value(QStringLiteral("color")).toString());
        if (!c.isValid())
            continue;
        // A stop without a numeric position lands at 0.
        out.append({qBound(0.0, stop.value(QStringLiteral("position")).toDouble(), 1.0), c});
        if (out.size() >= 256)
            break;
    }
    // The stable sort keeps the given order of stops at the same position, so a hard colour edge
    // keeps its direction.
    std::stable_sort(out.begin(), out.end(),
                     [](const QGradientStop &a, const QGradientStop &b) { return a.first < b.first; });
    if (out.isEmpty())
        out = {{0.0, Qt::black}, {1.0, Qt::white}};
    return out;
}

QPointF pointOf(const QJsonObject &o, const char *key, const QPointF &def)
{
    const QStringList parts = o.value(QLatin1String(key)).toString().split(QLatin1Char(','));
    bool okX = false, okY = false;
    if (parts.size() != 2)
        return def;
    const double x = parts.at(0).trimmed().toDouble(&okX);
    const double y = parts.at(1).trimmed().toDouble(&okY);
    return okX && okY && std::isfinite(x) && std::isfinite(y) ? QPointF(qBound(-10.0, x, 10.0), qBound(-10.0, y, 10.0))
                                                              : def;
}

// Paints over the existing pixels, so a translucent brush or an opacity below 1 lets the picture
// show through.
bool applyFill(QImage &image, const QBrush &brush, double opacity)
{
    if (!toArgb(image))
        return false;
    QPainter painter(&image);
    painter.setOpacity(qBound(0.0, opacity, 1.0));
    painter.fillRect(image.rect(), brush);
    return true;
}

bool applyGradient(QImage &image, const CELGradiantColorParams &p)
{
    // Without usable points the gradient runs from the top left to the bottom right corner.
    const QPointF begin = pointOf(p.colorInfos, "beginPos", QPointF(0, 0));
    const QPointF end = pointOf(p.colorInfos, "endPos", QPointF(1, 1));
    const QSizeF size = image.size();
    QLinearGradient gradient(QPointF(begin.x() * size.width(), begin.y() * size.height()),
                             QPointF(end.x() * size.width(), end.y() * size.height()));
    gradient.setStops(stopsOf(p.colorInfos));
    const QJsonValue alpha = p.colorInfos.value(QStringLiteral("alpha"));
    const double a = alpha.isDouble() ? qBound(0.0, alpha.toDouble(), 1.0) : 1.0;
    // The two opacities multiply: alpha 0.5 with opacity 80 paints at 0.4.
    return applyFill(image, QBrush(gradient), a * p.opacity / 100.0);
}

bool applyPattern(QImage &image, const CELPatternParams &p)
{
    // The document names the file: only a texture the layer styles trust is
    // read, its size checked from the header before it is decoded.
    if (p.textureFile.isEmpty())
        return false;
    const QString trusted = LayerStyleRender::trustedTexturePath(p.textureFile);
    if (trusted.isEmpty() || !QFileInfo(trusted).isFile())
        return false;
    QImageReader reader(trusted);
    const QSize size = reader.size();
    // A reader that cannot tell the size beforehand is refused too, since the limit could not be
    // checked.
    if (!size.isValid() || size.width() > kMaxTextureSide || size.height() > kMaxTextureSide)
        return false;
    const QImage texture = reader.read();
    if (texture.isNull())
        return false;
    QBrush brush(texture);
    // The scale is the same in both directions, so it does not matter whether turning or scaling
    // comes first.
    QTransform t;
    t.rotate(qBound(0, p.angle, 360));
    const double s = qBound(10, p.scale, 150) / 100.0;
    t.scale(s, s);
    brush.setTransform(t);
    return applyFill(image, brush, 1.0);
}

// Our own looks: a tone curve per channel, then saturation and an optional warm grey.
struct Grade
{
    double gain[3];   // per channel multiplier
    double lift[3];   // per channel offset (0..1 scale)
    double gamma;     // midtone gamma (over 1 brighter)
    double contrast;  // s-curve strength, 0 none
    double saturation; // -1..1
    // If set, applyPreset tints the grey value and returns before the saturation step.
    bool sepia;
};

// Rows follow the order of the preset kinds, as applyPreset indexes by kind - ELT_PRESET_FIRST. A
// kind added without a row would get zeros, and its gamma of 0 would be used as a divisor.
const Grade kGrades[ELT_PRESET_LAST - ELT_PRESET_FIRST + 1] = {
    {{1.10, 1.03, 0.90}, {0.02, 0.01, 0.00}, 1.10, 0.15, 0.15, false},  // sun
    {{1.06, 1.04, 0.94}, {0.04, 0.03, 0.02}, 1.15, 0.00, 0.05, false},  // morning sunlight
    {{1.08, 1.06, 1.00}, {0.00, 0.00, 0.00}, 1.20, 0.20, 0.25, false},  // sunny
    {{1.06, 0.98, 1.04}, {0.05, 0.02, 0.04}, 1.15, -0.10, -0.05, false}, // sweet
    {{1.00, 1.02, 1.04}, {0.00, 0.00, 0.00}, 1.05, 0.25, 0.10, false},  // clear
    {{0.96, 1.04, 1.06}, {0.00, 0.01, 0.02}, 1.00, 0.20, 0.20, false},  // mountain trip
    {{1.10, 0.98, 0.82}, {0.03, 0.01, 0.00}, 1.00, 0.10, 0.10, false},  // warm autumn
    {{1.06, 1.00, 0.92}, {0.02, 0.02, 0.03}, 0.95, 0.05, -0.10, false}, // afternoon
    {{1.00, 1.00, 1.00}, {0.05, 0.03, 0.00}, 1.00, -0.10, -1.00, true}, // old photo
    {{0.95, 1.00, 1.10}, {0.00, 0.02, 0.05}, 0.95, 0.30, -0.20, false}, // film look
    {{1.04, 1.04, 1.04}, {0.00, 0.00, 0.00}, 1.10, 0.30, 0.05, false},  // noon
    {{1.00, 1.00, 1.00}, {0.00, 0.00, 0.00}, 1.00, 0.60, 0.40, false},  // painter
};

// kind must lie in the preset range, because it indexes kGrades unchecked. apply ensures this
// through supportsKind and its switch.
bool applyPreset(QImage &image, int kind, const Control &control)
{
    const Grade &g = kGrades[kind - ELT_PRESET_FIRST];
    ToneLut lut;
    std::array<quint8, 256> *tables[3] = {&lut.red, &lut.green, &lut.blue};
    for (int c = 0; c < 3; ++c) {
        for (int i = 0; i < 256; ++i) {
            double v = std::pow(i / 255.0, 1.0 / g.gamma);
            // The added term is zero at 0, 0.5 and 1, so those points stay fixed. At v = 0.75 with
            // contrast 0.3 it is 0.3 * 0.25 * 0.5 = 0.0375. A negative contrast flattens the curve
            // instead.
            v = v + g.contrast * (v - 0.5) * (1.0 - std::abs(2.0 * v - 1.0));
            (*tables[c])[size_t(i)] = clamp8((v * g.gain[c] + g.lift[c]) * 255.0);
        }
    }
    if (!ImageKernels::applyLut(image, lut, control))
        return false;
    if (g.sepia) {
        return perPixel(image, control, [](QRgb px) {
            const double grey = 0.299 * qRed(px) + 0.587 * qGreen(px) + 0.114 * qBlue(px);
            return qRgba(clamp8(grey * 1.07 + 8), clamp8(grey * 0.95 + 4), clamp8(grey * 0.78), qAlpha(px));
        });
    }
    return g.saturation == 0 || applyVibrance(image, 0, g.saturation * 100, control);
}

// The pictures of an art-pen set file: a 44-byte header (image count at 24, format code 2
// at 28, little-endian), PNG streams, and an index of (offset, length) pairs at the end.
// Anything out of bounds gives no pictures.
QList<QImage> readImageSet(const QString &path)
{
    constexpr qint64 kMaxSetBytes = 16 << 20;
    QList<QImage> images;
    QFile file(path);
    // The size is checked before reading, so an oversized file is not loaded into memory and
    // int32At(24) and int32At(28) stay inside the data.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxSetBytes || file.size() < 44)
        return images;
    const QByteArray bytes = file.readAll();
    auto int32At = [&bytes](qint64 at) {
        // Each byte goes through quint8 first; a negative char would otherwise spread its sign
        // over the higher bytes.
        return qint32(quint32(quint8(bytes[int(at)])) | quint32(quint8(bytes[int(at + 1)])) << 8
                      | quint32(quint8(bytes[int(at + 2)])) << 16 | quint32(quint8(bytes[int(at + 3)])) << 24);
    };
    const qint32 count = int32At(24);
    if (count < 1 || count > 50 || int32At(28) != 2 || bytes.size() < 44 + 8 * qint64(count))
        return images;
    // The index fills the end of the file. With 2 pictures in 1000 bytes it starts at 984, and the
    // second pair is at 992.
    const qint64 indexAt = bytes.size() - 8 * qint64(count);
    for (qint32 i = 0; i < count; ++i) {
        const qint64 offset = int32At(indexAt + 8 * i);
        const qint64 length = int32At(indexAt + 8 * i + 4);
        // The sum is done in 64 bits and cannot overflow. Picture data must lie between the header
        // and the index, and one bad entry discards the whole set.
        if (offset < 44 || length <= 0 || offset + length > indexAt)
            return {};
        QImage image;
        if (!image.loadFromData(reinterpret_cast<const uchar *>(bytes.constData() + offset), int(length), "PNG")
            || image.width() > kMaxTextureSide || image.height() > kMaxTextureSide)
            return {};
        images.append(image);
    }
    return images;
}

// Flakes scattered by a fixed pseudo-random sequence, so that a picture always gets the same
// snow: the set file's pictures, or round white flakes without one.
bool applySnow(QImage &image, const CELSnowFilterParams &p)
{
    if (!toArgb(image))
        return false;
    // A file that gives no pictures leaves the list empty, so the round flakes are drawn instead
    // of failing.
    const QList<QImage> flakes = p.file.isEmpty() ? QList<QImage>() : readImageSet(p.file);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // The start value must not be zero, because the shifts and exclusive ors in next would then
    // return zero for ever.
    quint32 seed = 0x2545F491u;
    auto next = [&seed]() {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    };
    const int w = image.width();
    const int h = image.height();
    // About one flake per 600 pixels, at least one and at most 200000. A 1200 x 900 picture gets
    // 1801.
    const qint64 count = qMin<qint64>(200000, qint64(w) * h / 600 + 1);
    // Flakes grow with the shorter side. At 1200 x 900 the unit is 3, which gives radii from 1.8
    // to 8.4.
    const double unit = qMax(1.0, qMin(w, h) / 300.0);
    for (qint64 i = 0; i < count; ++i) {
        // The order of the next() calls decides the pattern: x, y, radius, opacity, then the
        // picture if there is a set. An extra or moved call would change the snow of existing
        // documents.
        const double x = next() % quint32(qMax(1, w));
        const double y = next() % quint32(qMax(1, h));
        const double r = unit * (0.6 + (next() % 100) / 45.0);
        painter.setOpacity(0.55 + (next() % 45) / 100.0);
        if (!flakes.isEmpty())
            painter.drawImage(QRectF(x - 2 * r, y - 2 * r, 4 * r, 4 * r), flakes.at(int(next() % quint32(flakes.size()))));
        else
            painter.drawEllipse(QPointF(x, y), r, r);
    }
    return true;
}

} // namespace elr_detail
using namespace elr_detail;

namespace EffectLayerRender {

// apply sends any kind accepted here that has no case of its own to applyPreset. A new kind inside
// the first range therefore needs a case there.
bool supportsKind(int kind)
{
    return (kind >= ELT_LEVELS && kind <= ELT_BLACK_WHITE)
           || (kind >= ELT_PRESET_FIRST && kind <= ELT_PRESET_LAST) || kind == ELT_SNOW;
}

// The text is read twice, first for its kind and then into the matching class. The caller owns the
// result, which is nullptr for unreadable text or a kind that cannot be drawn.
CEffectLayerParams *parse(const QString &json)
{
    const int kind = CEffectLayerParams::kindOf(json);
    if (!supportsKind(kind))
        return nullptr;
    std::unique_ptr<CEffectLayerParams> params(CEffectLayerParams::create(kind));
    if (!params || !params->fromJson(json))
        return nullptr;
    return params.release();
}

bool applyJson(QImage &image, const QString &json, const Control &control)
{
    std::unique_ptr<CEffectLayerParams> params(parse(json));
    return params && apply(image, *params, control);
}

// Covers the effects where an output channel depends on nothing but the same input channel. On
// false, lut is left as it was.
bool toneLutOf(const CEffectLayerParams &params, ToneLut &lut)
{
    // Only records of their kind's own class carry the fields read here.
    if (typeid(params) == typeid(CEffectLayerParams))
        return false;
    switch (params.effectType()) {
    case ELT_LEVELS:
        return levelsLut(static_cast<const CELLevelParams &>(params), lut);
    case ELT_BRIGHTNESS_CONTRAST:
        lut = brightContrastLut(static_cast<const CELBrightContrastParams &>(params));
        return true;
    case ELT_CURVES:
        lut = curvesLut(static_cast<const CELCurveParams &>(params));
        return true;
    case ELT_EXPOSURE:
        lut = exposureLut(static_cast<const CELExposureParams &>(params));
        return true;
    case ELT_POSTERIZE:
        lut = posterizeLut(static_cast<const CELPosterizeParams &>(params).level);
        return true;
    case ELT_INVERT:
        for (int i = 0; i < 256; ++i)
            lut.red[size_t(i)] = lut.green[size_t(i)] = lut.blue[size_t(i)] = quint8(255 - i);
        return true;
    default:
        return false;
    }
}

// Skips the working copy and the conversion to ARGB32 that apply may need. Returns false, with the
// image unchanged, for other formats, an empty overlap or an effect without a table; the caller
// can then turn to apply.
bool applyInPlace(QImage &image, const QRect &rect, const CEffectLayerParams &params)
{
    const QImage::Format format = image.format();
    const bool premultiplied = format == QImage::Format_ARGB32_Premultiplied;
    if (!premultiplied && format != QImage::Format_ARGB32 && format != QImage::Format_RGB32)
        return false;
    // Clipping to the image keeps the row and column indexes below inside the pixel data.
    const QRect area = rect & image.rect();
    ToneLut lut;
    if (area.isEmpty() || !toneLutOf(params, lut))
        return false;
    const int left = area.left();
    const int width = area.width();
    const int top = area.top();
    ImageKernels::forRows(area.height(), Control(), [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(top + y)) + left;
            for (int x = 0; x < width; ++x) {
                const QRgb p = line[x];
                const int alpha = qAlpha(p);
                // At full alpha the premultiplied and straight values are equal, so the table
                // applies directly. Fully transparent premultiplied pixels have no colour to
                // adjust and are skipped.
                if (!premultiplied || alpha == 255) {
                    line[x] = qRgba(lut.red[size_t(qRed(p))], lut.green[size_t(qGreen(p))],
                                    lut.blue[size_t(qBlue(p))], alpha);
                } else if (alpha != 0) {
                    // As a straight copy would be adjusted and drawn back.
                    const QRgb straight = qUnpremultiply(p);
                    line[x] = qPremultiply(qRgba(lut.red[size_t(qRed(straight))], lut.green[size_t(qGreen(straight))],
                                                 lut.blue[size_t(qBlue(straight))], alpha));
                }
            }
        }
    });
    return true;
}

bool apply(QImage &image, const CEffectLayerParams &params, const Control &control)
{
    if (image.isNull())
        return false;
    const int kind = params.effectType();
    if (!supportsKind(kind))
        return false;
    // Shares the pixels until a routine changes them. The caller's image is replaced only at the
    // end, so a stopped or failed effect leaves it as it was.
    QImage work = image;
    bool ok = false;
    // The record must be of its kind's class (a plain record of a known kind carries no fields).
    std::unique_ptr<CEffectLayerParams> typed;
    const CEffectLayerParams *p = &params;
    if (typeid(params) == typeid(CEffectLayerParams)) {
        typed.reset(CEffectLayerParams::create(kind));
        // A plain record holds its fields as unread keys in extra. Writing it to JSON and reading
        // that into the typed class turns them into members, which makes the casts below valid.
        if (!typed || !typed->fromJsonObject(params.toJsonObject()))
            return false;
        p = typed.get();
    }
    switch (kind) {
    case ELT_LEVELS: {
        const auto &l = static_cast<const CELLevelParams &>(*p);
        ok = ImageKernels::levels(work, levelsOf(l, 0), levelsOf(l, 1), levelsOf(l, 2), levelsOf(l, 3), control);
        break;
    }
    case ELT_BRIGHTNESS_CONTRAST:
        ok = applyBrightContrast(work, static_cast<const CELBrightContrastParams &>(*p), control);
        break;
    case ELT_COLOR_BALANCE:
        ok = applyColorBalance(work, static_cast<const CELColorBalanceParams &>(*p), control);
        break;
    case ELT_CURVES:
        ok = applyCurves(work, static_cast<const CELCurveParams &>(*p), control);
        break;
    case ELT_COLOR_FILL: {
        const QColor c = static_cast<const CELPureColorParams &>(*p).color;
        // This fill, the gradient, the pattern and the snow take no control, so they run to their
        // end once started.
        ok = applyFill(work, QBrush(c), 1.0);
        break;
    }
    case ELT_GRADIENT_FILL:
        ok = applyGradient(work, static_cast<const CELGradiantColorParams &>(*p));
        break;
    case ELT_HUE_SATURATION:
        ok = applyHueSaturation(work, static_cast<const CELHslAdjustParams &>(*p), control);
        break;
    case ELT_INVERT:
        ok = ImageKernels::invert(work, control);
        break;
    case ELT_PATTERN_FILL:
        ok = applyPattern(work, static_cast<const CELPatternParams &>(*p));
        break;
    case ELT_EQUALIZE:
        ok = applyEqualize(work, control);
        break;
    case ELT_POSTERIZE:
        ok = applyPosterize(work, static_cast<const CELPosterizeParams &>(*p).level, control);
        break;
    case ELT_THRESHOLD:
        ok = applyThreshold(work, static_cast<const CELThresholdParams &>(*p).level, control);
        break;
    case ELT_VIBRANCE: {
        const auto &s = static_cast<const CELSaturationParams &>(*p);
        ok = applyVibrance(work, s.vibrance, s.saturation, control);
        break;
    }
    case ELT_EXPOSURE:
        ok = applyExposure(work, static_cast<const CELExposureParams &>(*p), control);
        break;
    case ELT_SELECTIVE_COLOR:
        ok = applySelectiveColor(work, static_cast<const CELSelectiveColorParams &>(*p), control);
        break;
    case ELT_SHADOW_HIGHLIGHT:
        // Passed as JSON because the amounts and tones it needs are in the record's extra keys.
        ok = applyShadowHighlight(work, p->toJsonObject(), control);
        break;
    case ELT_BLACK_WHITE:
        ok = applyBlackWhite(work, static_cast<const CELBlackWhiteParams &>(*p), control);
        break;
    case ELT_SNOW:
        ok = applySnow(work, static_cast<const CELSnowFilterParams &>(*p));
        break;
    default:
        // Uses the record's kind to choose the look, not its preset member.
        ok = applyPreset(work, kind, control);
        break;
    }
    if (ok)
        image = work;
    return ok;
}

} // namespace EffectLayerRender
