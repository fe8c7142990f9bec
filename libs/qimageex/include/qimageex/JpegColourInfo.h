#pragma once

#include "qimageex/QImageExGlobal.h"

#include <QByteArray>

class QIODevice;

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

// Whether a JPEG's markers and scans reach its end-of-image marker: a file cut
// short does not (Qt's decoder shows such a file, grey where data is missing).
// Reads the device from its position to the marker, never more than that.
// False for a device that holds no JPEG.
QIMAGEEX_EXPORT bool jpegIsComplete(QIODevice &device);

} // namespace qimageex
