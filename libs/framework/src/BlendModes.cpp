/*
 * Composes one premultiplied picture onto another with a blend mode chosen by name. Names found in
 * kQtModes map to a QPainter composition mode, while computedMode recognises a separate set that
 * blendOnto works out pixel by pixel. For each visible source pixel blendOnto recovers the
 * straight colours, asks blended for the mixed colour and weights it by both alphas; Dissolve
 * replaces the mixing with a noise test. The helpers take the backdrop first and the source
 * second, and swapping them changes the result of most modes.
 */
#include "BlendModes.h"

#include <QtMath>

#include <algorithm>
#include <array>

namespace {

using Rgb = std::array<double, 3>;

struct NamedMode
{
    const char *name;
    QPainter::CompositionMode mode;
};

constexpr NamedMode kQtModes[] = {
    {"SourceOver", QPainter::CompositionMode_SourceOver},
    {"Darken", QPainter::CompositionMode_Darken},
    {"Multiply", QPainter::CompositionMode_Multiply},
    {"ColorBurn", QPainter::CompositionMode_ColorBurn},
    {"Lighten", QPainter::CompositionMode_Lighten},
    {"Screen", QPainter::CompositionMode_Screen},
    {"ColorDodge", QPainter::CompositionMode_ColorDodge},
    {"LinearDodge", QPainter::CompositionMode_Plus},
    {"Overlay", QPainter::CompositionMode_Overlay},
    {"SoftLight", QPainter::CompositionMode_SoftLight},
    {"HardLight", QPainter::CompositionMode_HardLight},
    {"Difference", QPainter::CompositionMode_Difference},
    {"Exclusion", QPainter::CompositionMode_Exclusion},
};

double clamp01(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

// --- separable modes (per channel, straight colours 0-1) ---------------------------------

double linearBurn(double b, double s)
{
    return clamp01(b + s - 1);
}

double vividLight(double b, double s)
{
    // The lower half darkens and the upper half brightens: b 0.8 with s 0.25 gives 1 - 0.2 / 0.5 =
    // 0.6, b 0.4 with s 0.75 gives 0.4 / 0.5 = 0.8. The tests for 0 and 1 keep the divisors from
    // being zero.
    if (s <= 0.5)
        return s <= 0 ? 0 : clamp01(1 - (1 - b) / (2 * s));
    return s >= 1 ? 1 : clamp01(b / (2 * (1 - s)));
}

double linearLight(double b, double s)
{
    return clamp01(b + 2 * s - 1);
}

double pinLight(double b, double s)
{
    // A source of 0.25 caps the backdrop at 0.5, one of 0.75 raises it to at least 0.5.
    return s <= 0.5 ? std::min(b, 2 * s) : std::max(b, 2 * s - 1);
}

double hardMix(double b, double s)
{
    return b + s >= 1 ? 1 : 0;
}

double subtract(double b, double s)
{
    return clamp01(b - s);
}

double divide(double b, double s)
{
    // A zero source gives full brightness even over black, which avoids dividing by zero.
    return s <= 0 ? 1 : clamp01(b / s);
}

// --- non-separable modes (whole colours) -------------------------------------------------

double lum(const Rgb &c)
{
    return 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2];
}

// Pulls channels outside 0-1 back towards the colour's luminosity, which stays the same. {1.2,
// 0.5, 0.5} has luminosity 0.71 and becomes about {1, 0.586, 0.586}. The extremes are measured
// before the loop because it changes the channels they come from.
Rgb clipColour(Rgb c)
{
    const double l = lum(c);
    const double n = std::min({c[0], c[1], c[2]});
    const double x = std::max({c[0], c[1], c[2]});
    for (double &v : c) {
        if (n < 0)
            v = l + (v - l) * l / (l - n);
        if (x > 1)
            v = l + (v - l) * (1 - l) / (x - l);
    }
    return c;
}

Rgb setLum(Rgb c, double l)
{
    // The luminosity weights add up to 1, so adding d to every channel moves the luminosity by
    // exactly d.
    const double d = l - lum(c);
    for (double &v : c)
        v += d;
    return clipColour(c);
}

double sat(const Rgb &c)
{
    return std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]});
}

// Stretches the channels so the smallest becomes 0 and the largest s, with the middle one in
// proportion: {0.2, 0.5, 0.8} with s 0.3 gives {0, 0.15, 0.3}. Luminosity is lost here, so callers
// restore it with setLum.
Rgb setSat(const Rgb &c, double s)
{
    const int maxIndex = int(std::max_element(c.begin(), c.end()) - c.begin());
    const int minIndex = int(std::min_element(c.begin(), c.end()) - c.begin());
    Rgb out{0, 0, 0};
    if (maxIndex == minIndex)
        return out;
    // The indices 0, 1 and 2 add up to 3. Greys have returned above, so the range below is not
    // zero.
    const int midIndex = 3 - maxIndex - minIndex;
    const double range = c[maxIndex] - c[minIndex];
    out[midIndex] = (c[midIndex] - c[minIndex]) * s / range;
    out[maxIndex] = s;
    return out;
}

enum class Mode {
    None, Dissolve, LinearBurn, DarkerColour, LighterColour, VividLight, LinearLight, PinLight,
    HardMix, Subtract, Divide, Hue, Saturation, Colour, Luminosity
};

// Names must match the table character for character, including case; an unlisted one gives None,
// which makes blendOnto refuse it.
Mode computedMode(const QString &name)
{
    static const struct
    {
        const char *name;
        Mode mode;
    } kModes[] = {
        {"Dissolve", Mode::Dissolve},       {"LinerBurn", Mode::LinearBurn},
        {"DarkenColor", Mode::DarkerColour}, {"LighterColor", Mode::LighterColour},
        {"VividLight", Mode::VividLight},   {"LinearLight", Mode::LinearLight},
        {"PinLight", Mode::PinLight},       {"HardMix", Mode::HardMix},
        {"Substraction", Mode::Subtract},   {"Divide", Mode::Divide},
        {"Hue", Mode::Hue},                 {"Saturation", Mode::Saturation},
        {"Color", Mode::Colour},            {"Luminosity", Mode::Luminosity},
    };
    for (const auto &entry : kModes) {
        if (name == QLatin1String(entry.name))
            return entry.mode;
    }
    return Mode::None;
}

Rgb blended(Mode mode, const Rgb &b, const Rgb &s)
{
    // Separable modes only pick a function here, and the whole-colour modes return from the
    // switch. A new separable mode needs its own case, or the default returns the plain source.
    double (*channel)(double, double) = nullptr;
    switch (mode) {
    case Mode::LinearBurn: channel = linearBurn; break;
    case Mode::VividLight: channel = vividLight; break;
    case Mode::LinearLight: channel = linearLight; break;
    case Mode::PinLight: channel = pinLight; break;
    case Mode::HardMix: channel = hardMix; break;
    case Mode::Subtract: channel = subtract; break;
    case Mode::Divide: channel = divide; break;
    case Mode::DarkerColour: return lum(s) < lum(b) ? s : b;
    case Mode::LighterColour: return lum(s) > lum(b) ? s : b;
    case Mode::Hue: return setLum(setSat(s, sat(b)), lum(b));
    case Mode::Saturation: return setLum(setSat(b, sat(s)), lum(b));
    case Mode::Colour: return setLum(s, lum(b));
    case Mode::Luminosity: return setLum(b, lum(s));
    default: return s;
    }
    return {channel(b[0], s[0]), channel(b[1], s[1]), channel(b[2], s[2])};
}

// A fixed noise per pixel, so a dissolved picture looks the same on every render.
double dissolveNoise(int x, int y)
{
    quint32 h = quint32(x) * 73856093u ^ quint32(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (h & 0xFFFF) / 65535.0;
}

} // namespace

namespace BlendModes {

// Leaves `mode` untouched when the name is not found.
bool compositionMode(const QString &name, QPainter::CompositionMode &mode)
{
    for (const NamedMode &entry : kQtModes) {
        if (name == QLatin1String(entry.name)) {
            mode = entry.mode;
            return true;
        }
    }
    return false;
}

bool isComputed(const QString &name)
{
    return computedMode(name) != Mode::None;
}

bool blendOnto(const QString &name, QImage &backdrop, const QImage &source)
{
    const Mode mode = computedMode(name);
    // Checked before any pixel is written, since the loops read both pictures as QRgb rows of
    // equal length.
    if (mode == Mode::None || backdrop.size() != source.size()
        || backdrop.format() != QImage::Format_ARGB32_Premultiplied
        || source.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    for (int y = 0; y < backdrop.height(); ++y) {
        auto *out = reinterpret_cast<QRgb *>(backdrop.scanLine(y));
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        for (int x = 0; x < backdrop.width(); ++x) {
            double as = qAlpha(in[x]) / 255.0;
            // A transparent source pixel changes nothing, and skipping it keeps the division by
            // `as` below valid.
            if (as <= 0)
                continue;
            const double ab = qAlpha(out[x]) / 255.0;
            const Rgb s{qRed(in[x]) / 255.0 / as, qGreen(in[x]) / 255.0 / as, qBlue(in[x]) / 255.0 / as};
            // A transparent backdrop has no colour to recover; black does no harm because its
            // weight `ab` is 0.
            const Rgb b = ab > 0 ? Rgb{qRed(out[x]) / 255.0 / ab, qGreen(out[x]) / 255.0 / ab,
                                       qBlue(out[x]) / 255.0 / ab}
                                 : Rgb{0, 0, 0};
            Rgb mixed;
            if (mode == Mode::Dissolve) {
                // Each pixel is either fully the source or untouched.
                if (dissolveNoise(x, y) >= as)
                    continue;
                as = 1;
                // With `as` at 1 the formula below yields exactly the source colour, fully opaque.
                mixed = s;
            } else {
                mixed = blended(mode, b, s);
            }
            // Premultiplied compositing with a blend function (source over, mixed where both lie).
            const double ao = as + ab - as * ab;
            int channels[3];
            for (int c = 0; c < 3; ++c) {
                // The terms cover source alone, backdrop alone and their overlap, so the sum is
                // already premultiplied. Over an opaque backdrop of 1, a mixed value of 0.2 at
                // alpha 0.5 gives 0.5 + 0.1 = 0.6, stored as 153.
                const double value = s[c] * as * (1 - ab) + b[c] * ab * (1 - as) + clamp01(mixed[c]) * as * ab;
                channels[c] = qBound(0, qRound(value * 255), 255);
            }
            out[x] = qRgba(channels[0], channels[1], channels[2], qBound(0, qRound(ao * 255), 255));
        }
    }
    return true;
}

} // namespace BlendModes
