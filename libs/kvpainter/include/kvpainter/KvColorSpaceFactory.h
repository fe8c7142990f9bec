#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QtGlobal>

// ICC-aware colour conversions for image loading. One process-wide instance
// (create_colorspace_factory); reentrant, usable from any thread, never deleted
// by callers.
class IKvColorSpaceFactory
{
public:
    enum ColorModel { NoModel = -1, Rgb = 0, Cmyk = 1, Gray = 2 };

    // Colour model named by the profile header, or NoModel for no or an invalid profile.
    virtual int profileColorModel(const QByteArray &icc) const = 0;
    // The profile's description text, empty when it has none or is invalid.
    virtual QString profileDescription(const QByteArray &icc) const = 0;
    // `out` becomes Format_ARGB32 in sRGB with the alpha channel of `in`.
    virtual bool toSrgb(const QImage &in, const QByteArray &icc, QImage &out) const = 0;
    // 8-bit interleaved CMYK rows (`inverted`: 255 means no ink) to Format_ARGB32 sRGB.
    virtual bool cmykToSrgb(const uchar *cmyk, int width, int height, qsizetype bytesPerLine,
                            bool inverted, const QByteArray &icc, QImage &out) const = 0;
    // sRGB to 8-bit interleaved CMYK, rows packed at 4 × width bytes.
    virtual bool srgbToCmyk(const QImage &in, const QByteArray &icc, QByteArray &cmyk) const = 0;

protected:
    ~IKvColorSpaceFactory() = default;
};
