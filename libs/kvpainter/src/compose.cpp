/*
 * Composes a brush onto a row of pixels. composeSpan picks a loop by pixel format and operation;
 * each loop reads the original pixels, not the output, so a row can be recomputed with a new alpha
 * without paint building up. The two ARGB formats use tables of template instances, one per
 * operation, so the choice of blend is settled at compile time, while masks take one run-time
 * loop. composeSpanColors sends single pixels down the same path when the colour varies.
 */
#include "compose.h"

#include "params.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kvp {

CompositeOp compositeOpFromName(const QString &name)
{
    // The enum follows the order of the name list, so the index is the value; an unknown name
    // paints as Normal.
    const int index = compositeOpNames().indexOf(name);
    return index < 0 ? CompositeOp::Normal : CompositeOp(index);
}

float dissolveNoise(int x, int y, std::uint32_t seed)
{
    // Unsigned arithmetic lets negative coordinates wrap instead of overflowing, and the constant
    // added to y keeps pixel (0, 0) with seed 0 from hashing to zero.
    std::uint32_t h = std::uint32_t(x) * 0x9E3779B1u ^ (std::uint32_t(y) + 0x7F4A7C15u) * 0x85EBCA77u ^ seed * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    // A float holds 24 bits exactly, so the largest result is 16777215/16777216. Using all 32 bits
    // could round up to 1, and a full-alpha dissolve would then leave holes.
    return float(h >> 8) * (1.0f / 16777216.0f);
}

namespace {

struct Rgb
{
    float c[3];
};

// The weights add up to 1, so adding d to all three channels raises the luminance by d; setLum
// depends on that.
inline float lum(const Rgb &v) { return 0.3f * v.c[0] + 0.59f * v.c[1] + 0.11f * v.c[2]; }

#define KV_INLINE inline __attribute__((always_inline))

KV_INLINE float min3(const Rgb &v) { return std::min(std::min(v.c[0], v.c[1]), v.c[2]); }
KV_INLINE float max3(const Rgb &v) { return std::max(std::max(v.c[0], v.c[1]), v.c[2]); }

// Pulls an out-of-range colour towards the grey of its own luminance, which therefore stays the
// same. (1.2, 0.2, 0.2) has luminance 0.5, so f = 0.5 / 0.7 and the result is about (1, 0.286,
// 0.286).
KV_INLINE Rgb clipColor(Rgb v)
{
    const float l = lum(v);
    const float n = min3(v);
    const float x = max3(v);
    if (n < 0.f && l - n > 1e-9f) {
        const float f = l / (l - n);
        for (float &c : v.c)
            c = l + (c - l) * f;
    }
    if (x > 1.f && x - l > 1e-9f) {
        const float f = (1.f - l) / (x - l);
        for (float &c : v.c)
            c = l + (c - l) * f;
    }
    return v;
}

KV_INLINE Rgb setLum(Rgb v, float l)
{
    const float d = l - lum(v);
    for (float &c : v.c)
        c += d;
    return clipColor(v);
}

KV_INLINE float sat(const Rgb &v) { return max3(v) - min3(v); }

// Stretches the channels so that the lowest is 0 and the highest is s: (0.2, 0.4, 0.6) with s =
// 0.8 gives (0, 0.4, 0.8). A grey has no hue to stretch and turns black. The luminance is lost, so
// callers pass the result to setLum.
KV_INLINE Rgb setSat(Rgb v, float s)
{
    const float n = min3(v);
    const float x = max3(v);
    const float f = x > n ? s / (x - n) : 0.f;
    for (float &c : v.c)
        c = (c - n) * f;
    return v;
}

// The brush colour's share of its own saturation per channel: setSat(colour, s) = shape × s.
struct SatShape
{
    float k[3];
    // Done once per span because the brush colour is fixed there. A grey brush gives three zeros,
    // and Hue then yields a grey of the backdrop's luminance.
    explicit SatShape(const Rgb &v)
    {
        const float n = min3(v);
        const float x = max3(v);
        for (int i = 0; i < 3; ++i)
            k[i] = x > n ? (v.c[i] - n) / (x - n) : 0.f;
    }
    KV_INLINE Rgb scaled(float s) const { return Rgb{{k[0] * s, k[1] * s, k[2] * s}}; }
};

inline float screen(float b, float s) { return b + s - b * s; }

inline float burn(float b, float s)
{
    // Tested before the brush: a white backdrop stays white even under a black brush, and the
    // second test keeps s = 0 out of the division.
    if (b >= 1.f)
        return 1.f;
    if (s <= 0.f)
        return 0.f;
    return 1.f - std::min(1.f, (1.f - b) / s);
}

inline float dodge(float b, float s)
{
    // The mirror of burn: black stays black even under a white brush, and s = 1 is kept out of the
    // division. For example b = 0.2, s = 0.5 gives 0.4.
    if (b <= 0.f)
        return 0.f;
    if (s >= 1.f)
        return 1.f;
    return std::min(1.f, b / (1.f - s));
}

inline float clamp01(float v) { return std::min(1.f, std::max(0.f, v)); }

// The separable blends, per channel.
inline float blendChannel(CompositeOp op, float b, float s)
{
    switch (op) {
    case CompositeOp::Darken: return std::min(b, s);
    case CompositeOp::Lighten: return std::max(b, s);
    case CompositeOp::Multiply: return b * s;
    case CompositeOp::Screen: return screen(b, s);
    case CompositeOp::Burn: return burn(b, s);
    case CompositeOp::Dodge: return dodge(b, s);
    case CompositeOp::LinearBurn: return std::max(0.f, b + s - 1.f);
    case CompositeOp::LinearDodge: return std::min(1.f, b + s);
    // HardLight with backdrop and brush swapped. Both halves give s at b = 0.5, so there is no
    // step.
    case CompositeOp::Overlay: return b <= 0.5f ? 2.f * b * s : screen(s, 2.f * b - 1.f);
    case CompositeOp::HardLight: return s <= 0.5f ? b * 2.f * s : screen(b, 2.f * s - 1.f);
    case CompositeOp::SoftLight: {
        // Both halves return b at s = 0.5. The polynomial below stands in for the square root in
        // dark tones, and the two meet at b = 0.25, where each gives 0.5.
        if (s <= 0.5f)
            return b - (1.f - 2.f * s) * b * (1.f - b);
        const float d = b <= 0.25f ? ((16.f * b - 12.f) * b + 4.f) * b : std::sqrt(b);
        return b + (2.f * s - 1.f) * (d - b);
    }
    case CompositeOp::LinearLight: return clamp01(b + 2.f * s - 1.f);
    case CompositeOp::VividLight: return s <= 0.5f ? burn(b, 2.f * s) : dodge(b, 2.f * s - 1.f);
    case CompositeOp::PinLight: return s <= 0.5f ? std::min(b, 2.f * s) : std::max(b, 2.f * s - 1.f);
    // Two bytes that add up to 255 may sum to slightly less than 1 as floats; the tolerance still
    // counts them as white.
    case CompositeOp::HardMix: return b + s >= 1.f - 1e-6f ? 1.f : 0.f;
    case CompositeOp::Diff: return std::fabs(b - s);
    case CompositeOp::Exclusion: return b + s - 2.f * b * s;
    case CompositeOp::Subtract: return std::max(0.f, b - s);
    case CompositeOp::Divide:
        // Division by a black brush is settled by hand: black stays black, anything brighter
        // becomes white.
        if (s <= 0.f)
            return b <= 0.f ? 0.f : 1.f;
        return std::min(1.f, b / s);
    // Normal takes the brush colour as it is; Dissolve arrives here too, after its noise test has
    // set the alpha to 1.
    default: return s;
    }
}

// With the operation known at compile time and the brush colour's saturation shape at hand.
template<int OpIndex>
KV_INLINE Rgb blendFixed(const Rgb &b, const Rgb &s, const SatShape &shape)
{
    constexpr CompositeOp op = CompositeOp(OpIndex);
    switch (op) {
    case CompositeOp::DarkerColor: return lum(s) < lum(b) ? s : b;
    case CompositeOp::LighterColor: return lum(s) > lum(b) ? s : b;
    case CompositeOp::Hue: return setLum(shape.scaled(sat(b)), lum(b));
    case CompositeOp::Saturation: return setLum(setSat(b, sat(s)), lum(b));
    case CompositeOp::Color: return setLum(s, lum(b));
    case CompositeOp::Luminosity: return setLum(b, lum(s));
    default: {
        Rgb r;
        for (int i = 0; i < 3; ++i)
            r.c[i] = blendChannel(op, b.c[i], s.c[i]);
        return r;
    }
    }
}

// The run-time counterpart of blendFixed, used for masks; a change to one has to be made in the
// other. With equal channels Hue, Saturation and Color return the backdrop, and Luminosity the
// brush.
inline Rgb blend(CompositeOp op, const Rgb &b, const Rgb &s)
{
    switch (op) {
    case CompositeOp::DarkerColor: return lum(s) < lum(b) ? s : b;
    case CompositeOp::LighterColor: return lum(s) > lum(b) ? s : b;
    case CompositeOp::Hue: return setLum(setSat(s, sat(b)), lum(b));
    case CompositeOp::Saturation: return setLum(setSat(b, sat(s)), lum(b));
    case CompositeOp::Color: return setLum(s, lum(b));
    case CompositeOp::Luminosity: return setLum(b, lum(s));
    default: {
        Rgb r;
        for (int i = 0; i < 3; ++i)
            r.c[i] = blendChannel(op, b.c[i], s.c[i]);
        return r;
    }
    }
}

// Rounds to nearest, and clamps before the cast because converting an out-of-range float to uchar
// is undefined.
inline uchar toByte(float v) { return uchar(std::min(255.f, std::max(0.f, v * 255.f + 0.5f))); }

constexpr float kInv255 = 1.f / 255.f;

// One pixel in straight float: (r, g, b, a). Answers false when the pixel must stay as it was.
template<int OpIndex>
KV_INLINE bool composePixel(const ComposeSetup &setup, const SatShape &shape, float as, Rgb &cb, float &ab)
{
    constexpr CompositeOp op = CompositeOp(OpIndex);
    constexpr int blendIndex = op == CompositeOp::Dissolve ? int(CompositeOp::Normal) : OpIndex;
    const Rgb cs{{setup.color[0], setup.color[1], setup.color[2]}};
    // Erase lowers only the alpha and keeps the colour. It comes before the preserveAlpha test, so
    // that flag does not stop it.
    if (op == CompositeOp::Erase) {
        if (ab <= 0.f)
            return false;
        ab = ab * (1.f - as);
        return true;
    }
    // Moves the colour towards the blend by as and leaves ab alone; a fully transparent pixel
    // would show nothing, so it is skipped.
    if (setup.preserveAlpha) {
        if (ab <= 0.f)
            return false;
        const Rgb bl = blendFixed<blendIndex>(cb, cs, shape);
        for (int i = 0; i < 3; ++i)
            cb.c[i] = cb.c[i] + as * (bl.c[i] - cb.c[i]);
        return true;
    }
    const Rgb bl = blendFixed<OpIndex>(cb, cs, shape);
    const float ao = as + ab - as * ab;
    if (ao <= 0.f)
        return false;
    const float inv = 1.f / ao;
    // Weights for brush alone, backdrop alone and both together; they add up to ao, so the
    // division gives a straight colour. With as = ab = 0.5 each is 0.25 and ao is 0.75.
    const float ws = as * (1.f - ab), wb = ab * (1.f - as), wm = as * ab;
    for (int i = 0; i < 3; ++i)
        cb.c[i] = (ws * cs.c[i] + wb * cb.c[i] + wm * bl.c[i]) * inv;
    ab = ao;
    return true;
}

template<int OpIndex, bool Premultiplied>
void composeArgb(const ComposeSetup &setup, const uchar *original, uchar *out, const float *alpha, int n, int x, int y)
{
    constexpr CompositeOp kOp = CompositeOp(OpIndex);
    const quint32 *src = reinterpret_cast<const quint32 *>(original);
    quint32 *dst = reinterpret_cast<quint32 *>(out);
    const SatShape shape(Rgb{{setup.color[0], setup.color[1], setup.color[2]}});
    // Flat areas and the inside of dabs repeat the same input: the last result is reused.
    quint32 lastPixel = 0;
    // No alpha that gets as far as the comparison is negative, so the first pixel is computed even
    // if its value is 0.
    float lastAlpha = -1.f;
    quint32 lastResult = 0;
    bool lastWrites = false;
    for (int i = 0; i < n; ++i) {
        float as = alpha[i];
        if (as <= 0.f)
            continue;
        if (kOp == CompositeOp::Dissolve) {
            // A pixel is painted fully or not at all: alpha 0.3 covers about 30% of them. The
            // noise is fixed per position, so a rising alpha only adds pixels.
            if (dissolveNoise(x + i, y, setup.seed) >= as)
                continue;
            as = 1.f;
        }
        const quint32 p = src[i];
        if (p == lastPixel && as == lastAlpha) {
            if (lastWrites)
                dst[i] = lastResult;
            continue;
        }
        lastPixel = p;
        lastAlpha = as;
        // Cleared before composing, so that a pixel left alone is remembered too and its repeats
        // are skipped.
        lastWrites = false;
        float ab = float(qAlpha(p)) * kInv255;
        Rgb cb{{float(qRed(p)) * kInv255, float(qGreen(p)) * kInv255, float(qBlue(p)) * kInv255}};
        if (Premultiplied && ab > 0.f) {
            for (float &c : cb.c)
                c = std::min(1.f, c / ab);
        }
        if (!composePixel<OpIndex>(setup, shape, as, cb, ab))
            continue;
        const uchar a8 = toByte(ab);
        if (Premultiplied) {
            // Uses the alpha as stored, after rounding, so the colour bytes fit the alpha byte
            // they will later be divided by.
            const float pa = float(a8) * kInv255;
            lastResult = qRgba(toByte(cb.c[0] * pa), toByte(cb.c[1] * pa), toByte(cb.c[2] * pa), a8);
        } else if (a8 == 0) {
            // Invisible: keep the colour bytes (a transparent white layer stays white).
            lastResult = p & 0x00FFFFFFu;
        } else {
            lastResult = qRgba(toByte(cb.c[0]), toByte(cb.c[1]), toByte(cb.c[2]), a8);
        }
        lastWrites = true;
        dst[i] = lastResult;
    }
}

// Masks: one channel, the backdrop always opaque, the result a blend towards B.
void composeGray(const ComposeSetup &setup, const uchar *original, uchar *out, const float *alpha, int n, int x, int y)
{
    const float s = setup.gray;
    for (int i = 0; i < n; ++i) {
        float as = alpha[i];
        if (as <= 0.f)
            continue;
        CompositeOp op = setup.op;
        if (op == CompositeOp::Dissolve) {
            if (dissolveNoise(x + i, y, setup.seed) >= as)
                continue;
            as = 1.f;
            op = CompositeOp::Normal;
        }
        const float b = float(original[i]) * kInv255;
        float result;
        if (op == CompositeOp::Erase) {
            result = b * (1.f - as);
        } else {
            const Rgb bl = blend(op, Rgb{{b, b, b}}, Rgb{{s, s, s}});
            result = b + as * (bl.c[0] - b);
        }
        out[i] = toByte(result);
    }
}

using SpanFunction = void (*)(const ComposeSetup &, const uchar *, uchar *, const float *, int, int, int);
// Counts on Luminosity being the last enumerator; an operation added after it would be missing
// from the tables.
constexpr int kOpCount = int(CompositeOp::Luminosity) + 1;

template<bool Premultiplied, int... Ops>
const SpanFunction *argbTable(std::integer_sequence<int, Ops...>)
{
    static const SpanFunction table[] = {&composeArgb<Ops, Premultiplied>...};
    return table;
}

} // namespace

void composeSpan(const ComposeSetup &setup, const uchar *original, uchar *out, const float *alpha, int n, int x, int y)
{
    // Keeps a value outside the enum from indexing past the table.
    const int op = qBound(0, int(setup.op), kOpCount - 1);
    switch (setup.format) {
    case QImage::Format_ARGB32:
        argbTable<false>(std::make_integer_sequence<int, kOpCount>())[op](setup, original, out, alpha, n, x, y);
        break;
    case QImage::Format_ARGB32_Premultiplied:
        argbTable<true>(std::make_integer_sequence<int, kOpCount>())[op](setup, original, out, alpha, n, x, y);
        break;
    case QImage::Format_Grayscale8:
        composeGray(setup, original, out, alpha, n, x, y);
        break;
    default:
        break;
    }
}

void composeSpanColors(const ComposeSetup &setup, const uchar *original, uchar *out, const float *alpha,
                       const float *rgb, int n, int x, int y)
{
    const int bpp = setup.format == QImage::Format_Grayscale8 ? 1 : 4;
    ComposeSetup pixel = setup;
    for (int i = 0; i < n; ++i) {
        if (alpha[i] <= 0.f)
            continue;
        pixel.color[0] = rgb[i * 3];
        pixel.color[1] = rgb[i * 3 + 1];
        pixel.color[2] = rgb[i * 3 + 2];
        pixel.gray = 0.3f * pixel.color[0] + 0.59f * pixel.color[1] + 0.11f * pixel.color[2];
        // Passing x + i gives each pixel the dissolve noise it would have in a whole span.
        composeSpan(pixel, original + i * bpp, out + i * bpp, alpha + i, 1, x + i, y);
    }
}

} // namespace kvp
