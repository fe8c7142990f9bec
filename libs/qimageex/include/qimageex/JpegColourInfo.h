#pragma once

#include "qimageex/QImageExGlobal.h"

#include <QByteArray>

namespace qimageex {

// What a JPEG's head tells of its colour: the ICC profile of its
// "ICC_PROFILE" APP2 segments (joined in chunk order) and the frame's
// component count (4 for CMYK).
struct JpegColourInfo
{
    QByteArray icc;
    int components = 0;
};

// From the file's head up to its first scan; false when it is no JPEG.
QIMAGEEX_EXPORT bool readJpegColourInfo(const QByteArray &head, JpegColourInfo &info);

} // namespace qimageex
