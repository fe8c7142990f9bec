/*
 * Converts rows of RGB pixels into four separate ink planes. The constructor tries once to build
 * an lcms2 transform from the given profile, and encodeRow uses it if there is one, otherwise a
 * simple formula. Both paths give inverted values and ignore the pixel's alpha.
 */
#include "CmykEncoder.h"

#include <QVarLengthArray>

#include <lcms2.h>

namespace zopsd {

struct CmykEncoder::Impl
{
    // Null means the naive formula is used. That is the case for an empty, unreadable or non-CMYK
    // profile and when lcms2 cannot build the transform.
    cmsHTRANSFORM transform = nullptr;
};

CmykEncoder::CmykEncoder(const QByteArray &profile) : d(new Impl)
{
    if (profile.isEmpty())
        return;
    cmsHPROFILE out = cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size()));
    if (!out)
        return;
    if (cmsGetColorSpace(out) == cmsSigCmykData) {
        cmsHPROFILE in = cmsCreate_sRGBProfile();
        if (in) {
            // The _REV output format already delivers inverted ink, so encodeRow copies the bytes
            // unchanged. The transform does not need the profiles once created, which is why both
            // can be closed here.
            d->transform = cmsCreateTransform(in, TYPE_RGB_8, out, TYPE_CMYK_8_REV, INTENT_PERCEPTUAL,
                                              cmsFLAGS_NOCACHE | cmsFLAGS_BLACKPOINTCOMPENSATION);
            cmsCloseProfile(in);
        }
    }
    cmsCloseProfile(out);
}

CmykEncoder::~CmykEncoder()
{
    if (d->transform)
        cmsDeleteTransform(d->transform);
}

bool CmykEncoder::usesProfile() const
{
    return d->transform != nullptr;
}

void CmykEncoder::encodeRow(const QRgb *src, int n, uchar *c, uchar *m, uchar *y, uchar *k)
{
    if (d->transform) {
        // lcms2 works on interleaved pixels, so the row is packed, converted and then split into
        // planes. The buffers stay on the stack for rows of up to 1024 pixels.
        QVarLengthArray<uchar, 4096> rgb(n * 3);
        QVarLengthArray<uchar, 4096> cmyk(n * 4);
        for (int i = 0; i < n; ++i) {
            rgb[3 * i] = uchar(qRed(src[i]));
            rgb[3 * i + 1] = uchar(qGreen(src[i]));
            rgb[3 * i + 2] = uchar(qBlue(src[i]));
        }
        cmsDoTransform(d->transform, rgb.constData(), cmyk.data(), cmsUInt32Number(n));
        for (int i = 0; i < n; ++i) {
            c[i] = cmyk[4 * i];
            m[i] = cmyk[4 * i + 1];
            y[i] = cmyk[4 * i + 2];
            k[i] = cmyk[4 * i + 3];
        }
        return;
    }
    // Naive: k = 1 - max(r, g, b), stored inverted (255 - ink).
    for (int i = 0; i < n; ++i) {
        const int r = qRed(src[i]);
        const int g = qGreen(src[i]);
        const int b = qBlue(src[i]);
        const int mx = qMax(r, qMax(g, b));
        k[i] = uchar(mx); // 255 - (255 - mx)
        // Pure black is full black ink and no colour; handling it here also keeps the divisions
        // below from dividing by 0.
        if (mx == 0) {
            c[i] = m[i] = y[i] = 255;
            continue;
        }
        // 1 - c = r / max, stored inverted: 255 * r / max.
        c[i] = uchar((r * 255 + mx / 2) / mx);
        // Adding mx / 2 rounds to nearest. For the pixel (200, 100, 50) mx is 200, so k = 200, c =
        // 255, m = 128 and y = 64.
        m[i] = uchar((g * 255 + mx / 2) / mx);
        y[i] = uchar((b * 255 + mx / 2) / mx);
    }
}

} // namespace zopsd
