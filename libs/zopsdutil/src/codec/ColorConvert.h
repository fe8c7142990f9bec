#pragma once

#include "zopsdutil/ZoPsdUtilGlobal.h"

#include <QByteArray>
#include <QRgb>

#include <memory>

namespace zopsd {

// Converts rows of CMYK (as PSD stores them: 255 = no ink) or Lab to sRGB.
// With a usable profile the conversion goes through lcms2 (perceptual, black
// point compensation); CMYK without one uses the naive (1 - c)(1 - k). One
// object converts on one thread; the transform carries no cache.
class ZOPSDUTIL_EXPORT ColorConvert
{
public:
    enum Space { Cmyk, Lab };

    ColorConvert(Space space, const QByteArray &profile);
    ~ColorConvert();
    ColorConvert(const ColorConvert &) = delete;
    ColorConvert &operator=(const ColorConvert &) = delete;

    // True when lcms2 converts, false for the naive formula.
    bool usesProfile() const;
    // src: n interleaved pixels of 4 (CMYK) or 3 (Lab) bytes; dst: opaque pixels.
    void convertRow(const uchar *src, QRgb *dst, int n);

    // The sRGB profile (lcms2's built-in one) as ICC bytes.
    static QByteArray srgbProfile();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// 16-bit sample to 8 bits, rounded.
inline uchar depth16To8(quint16 v)
{
    return uchar((quint32(v) * 255u + 32767u) / 65535u);
}

// Linear light float (clamped to 0..1) to an 8-bit sRGB-encoded value.
ZOPSDUTIL_EXPORT uchar linearFloatToSrgb8(float v);
// Float clamped to 0..1, scaled without a transfer curve (alpha, masks).
ZOPSDUTIL_EXPORT uchar floatTo8(float v);

} // namespace zopsd
