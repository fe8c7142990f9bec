#pragma once

#include <QImage>

// Counts behind the histogram and threshold queries of pictures. Fully
// transparent pixels carry no colour and are not counted.
namespace ImageHistogram {

constexpr int kLevels = 256;

// Luminance (qGray) counts.
void luminance(const QImage &image, qint32 counts[kLevels]);

// Channel tables: row 0 the luminance, then red, green, blue; with `cmyk` the
// rows 1-4 are cyan, magenta, yellow and black of a plain RGB-to-CMYK split.
void channels(const QImage &image, qint32 counts[][kLevels], bool cmyk);

// Otsu's threshold of luminance counts (0 for an empty histogram).
int otsuThreshold(const qint32 counts[kLevels]);

// The picture as 8-bit luminance.
QImage luminanceImage(const QImage &image);

// Counts drawn as a 256 x 256 bar chart: dark bars rising from the bottom over grey,
// the fullest level at full height.
QImage countsImage(const qint32 counts[kLevels]);

} // namespace ImageHistogram
