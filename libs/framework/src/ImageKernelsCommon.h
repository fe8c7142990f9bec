#pragma once

// Small pixel helpers the picture kernels share.

#include <QImage>
#include <QRgb>

namespace ImageKernels::common {

// 32-bit straight-alpha pixels, detached from `image`; RGB32 stays RGB32.
inline QImage straightCopy(const QImage &image)
{
    if (image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32)
        return image.copy();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// A level rounded into 0..255.
inline int clampLevel(double v)
{
    return v <= 0.0 ? 0 : v >= 255.0 ? 255 : int(v + 0.5);
}

// Rec. 601 luma in 8-bit fixed point.
inline int luminance(QRgb p)
{
    return (qRed(p) * 77 + qGreen(p) * 150 + qBlue(p) * 29 + 128) >> 8;
}

} // namespace ImageKernels::common
