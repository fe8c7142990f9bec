#pragma once

#include "kvpainter/KvColorSpaceFactory.h"

namespace kvp {

// Conversions without a colour-management module: profiles are identified from
// their header and description tag, pixels are copied (RGB, grey) or converted
// with the plain ink formulas (CMYK). Stateless, so any thread may use it.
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
