#pragma once

#include "qimageex/JpegColourInfo.h"

#include <QByteArray>

class QFile;

// What the colour-aware load reads of a JPEG beyond Qt's decoder: the ICC
// profile and component count (qimageex/JpegColourInfo.h), and CMYK pixels as
// they are stored (Qt turns CMYK into RGB without a profile).
namespace qimageex {

// Decodes a four-component JPEG into interleaved 8-bit CMYK rows (4 × width
// bytes each); inverted tells that 255 means no ink (the writer's Adobe mark).
// False for any other JPEG, a damaged one or one over maxPixels.
struct JpegCmyk
{
    QByteArray pixels;
    int width = 0;
    int height = 0;
    bool inverted = false;
    // From the JFIF density; 0 when the file gives none.
    int dotsPerMeterX = 0;
    int dotsPerMeterY = 0;
};
bool decodeJpegCmyk(const QByteArray &file, qint64 maxPixels, JpegCmyk &out);

// The head of an open file that readJpegColourInfo needs: its first 4 MiB, or
// the whole of a smaller file (read by its size, not by the 4 MiB).
QByteArray readJpegHead(QFile &file);

} // namespace qimageex
