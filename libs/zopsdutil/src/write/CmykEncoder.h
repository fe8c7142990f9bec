#pragma once

#include <QByteArray>
#include <QRgb>

#include <memory>

namespace zopsd {

// sRGB pixels to CMYK as PSD stores it (inverted: 255 = no ink), through
// lcms2 into the given CMYK profile, or the naive formula without one.
class CmykEncoder
{
public:
    explicit CmykEncoder(const QByteArray &profile);
    ~CmykEncoder();
    CmykEncoder(const CmykEncoder &) = delete;
    CmykEncoder &operator=(const CmykEncoder &) = delete;

    bool usesProfile() const;
    // n pixels to four planes (c, m, y, k) at the given positions.
    void encodeRow(const QRgb *src, int n, uchar *c, uchar *m, uchar *y, uchar *k);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace zopsd
