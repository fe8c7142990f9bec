#pragma once

#include <QImage>
#include <QString>

#include <cstdint>

namespace kvp {

// In the order of compositeOpNames().
enum class CompositeOp : int {
    Normal, Dissolve, Erase, Darken, Lighten, Multiply, Screen, Burn, Dodge, LinearBurn, LinearDodge,
    DarkerColor, LighterColor, Overlay, HardLight, SoftLight, LinearLight, VividLight, PinLight, HardMix,
    Diff, Exclusion, Subtract, Divide, Hue, Saturation, Color, Luminosity
};

CompositeOp compositeOpFromName(const QString &name);

// What one stroke writes: fixed for the whole stroke.
struct ComposeSetup
{
    CompositeOp op = CompositeOp::Normal;
    float color[3] = {0.f, 0.f, 0.f}; // straight brush colour, 0 ... 1
    float gray = 0.f;                 // its luminance, for Grayscale8 targets
    bool preserveAlpha = false;
    std::uint32_t seed = 0;           // dissolve pattern
    QImage::Format format = QImage::Format_ARGB32;
};

// Recomputes `n` pixels of one row from their original values: `alpha` holds the
// effective brush alpha per pixel (0 ... 1); a pixel with alpha 0 is not written.
// `x`, `y` are the image coordinates of the first pixel (dissolve pattern).
void composeSpan(const ComposeSetup &setup, const uchar *original, uchar *out, const float *alpha, int n, int x,
                 int y);

// As composeSpan with a brush colour per pixel: `rgb` holds 3 straight values a pixel.
void composeSpanColors(const ComposeSetup &setup, const uchar *original, uchar *out, const float *alpha,
                       const float *rgb, int n, int x, int y);

// Deterministic per pixel and stroke, uniform in [0, 1).
float dissolveNoise(int x, int y, std::uint32_t seed);

} // namespace kvp
