#pragma once

#include "kvpainter/KvColorSpaceFactory.h"

namespace kvp {

// Profiles are identified from their header and description tag; pixels are
// converted with lcms2 (perceptual intent, transforms shared across threads,
// LcmsTransforms). RGB and grey pixels without a usable profile are taken as
// sRGB; CMYK pixels without one use the default CMYK profile, and the plain
// ink formulas only when that is not installed. Any thread may use it.
class ColorSpaceFactory final : public IKvColorSpaceFactory
{
public:
    int profileColorModel(const QByteArray &icc) const override;
    QString profileDescription(const QByteArray &icc) const override;
    bool toSrgb(const QImage &in, const QByteArray &icc, QImage &out) const override;
    bool cmykToSrgb(const uchar *cmyk, int width, int height, qsizetype bytesPerLine, bool inverted,
                    const QByteArray &icc, QImage &out) const override;
    bool srgbToCmyk(const QImage &in, const QByteArray &icc, QByteArray &cmyk) const override;
};

} // namespace kvp
