/*
 * Turns rows of CMYK or Lab samples into opaque sRGB pixels, and single float samples into 8-bit
 * values. The constructor tries to build an lcms2 transform once; convertRow then uses it for each
 * row, or falls back to plain arithmetic when there is none. A null transform is thus a normal
 * state, not an error.
 */
#include "ColorConvert.h"

#include <QVarLengthArray>

#include <cmath>
#include <lcms2.h>

namespace zopsd {

struct ColorConvert::Impl
{
    ColorConvert::Space space = Cmyk;
    cmsHTRANSFORM transform = nullptr;
};

ColorConvert::ColorConvert(Space space, const QByteArray &profile) : m(new Impl)
{
    m->space = space;
    cmsHPROFILE in = nullptr;
    if (space == Lab) {
        in = cmsCreateLab4Profile(nullptr);
    } else if (!profile.isEmpty()) {
        in = cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size()));
        // A profile for another colour space would not fit the four-channel input format chosen
        // below, so it is dropped and the naive formula takes over.
        if (in && cmsGetColorSpace(in) != cmsSigCmykData) {
            cmsCloseProfile(in);
            in = nullptr;
        }
    }
    if (!in)
        return;
    cmsHPROFILE out = cmsCreate_sRGBProfile();
    if (out) {
        // The _REV form reads 255 as no ink, which matches the stored samples.
        const cmsUInt32Number inFormat = space == Lab ? TYPE_Lab_8 : TYPE_CMYK_8_REV;
        m->transform = cmsCreateTransform(in, inFormat, out, TYPE_RGB_8, INTENT_PERCEPTUAL,
                                          cmsFLAGS_NOCACHE | cmsFLAGS_BLACKPOINTCOMPENSATION);
        // A finished transform no longer needs its profiles, so both can be closed here, whether
        // or not its creation succeeded.
        cmsCloseProfile(out);
    }
    cmsCloseProfile(in);
}

ColorConvert::~ColorConvert()
{
    if (m->transform)
        cmsDeleteTransform(m->transform);
}

bool ColorConvert::usesProfile() const
{
    return m->transform != nullptr;
}

void ColorConvert::convertRow(const uchar *src, QRgb *dst, int n)
{
    if (n <= 0)
        return;
    if (m->transform) {
        QVarLengthArray<uchar, 4096> rgb(n * 3);
        cmsDoTransform(m->transform, src, rgb.data(), cmsUInt32Number(n));
        for (int i = 0; i < n; ++i)
            dst[i] = qRgb(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
        return;
    }
    if (m->space == Lab) {
        // Unreachable in practice (the built-in Lab profile always exists): grey from L.
        for (int i = 0; i < n; ++i)
            dst[i] = qRgb(src[3 * i], src[3 * i], src[3 * i]);
        return;
    }
    for (int i = 0; i < n; ++i) {
        const uchar *p = src + 4 * i;
        // Stored inverted: a stored 255 is no ink, so (1 - c) is p / 255.
        const int k = p[3];
        // Adding 127 before the division rounds to nearest: 200 * 200 = 40000 gives 157, where
        // plain division would give 156.
        dst[i] = qRgb((p[0] * k + 127) / 255, (p[1] * k + 127) / 255, (p[2] * k + 127) / 255);
    }
}

QByteArray ColorConvert::srgbProfile()
{
    QByteArray bytes;
    cmsHPROFILE p = cmsCreate_sRGBProfile();
    if (!p)
        return bytes;
    cmsUInt32Number size = 0;
    // The first call, without a buffer, asks for the size; the second writes the bytes.
    if (cmsSaveProfileToMem(p, nullptr, &size) && size > 0) {
        bytes.resize(int(size));
        if (!cmsSaveProfileToMem(p, bytes.data(), &size))
            bytes.clear();
    }
    cmsCloseProfile(p);
    return bytes;
}

uchar linearFloatToSrgb8(float v)
{
    // Written as a negation so that NaN, which fails every comparison, also gives 0 and does not
    // reach lround.
    if (!(v > 0.0f))
        return 0;
    if (v >= 1.0f)
        return 255;
    // The sRGB curve is linear near black and a power above it: 0.001 becomes 3, 0.5 becomes 188.
    const float s = v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
    return uchar(std::lround(s * 255.0f));
}

uchar floatTo8(float v)
{
    if (!(v > 0.0f))
        return 0;
    if (v >= 1.0f)
        return 255;
    return uchar(std::lround(v * 255.0f));
}

} // namespace zopsd
