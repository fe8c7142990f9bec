#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>

// Tolerance flood fills for the magic wand and the paint bucket. A pixel joins
// the region when it is 4-connected to the seed through pixels whose colour
// distance to the seed colour is within the tolerance: the squared differences
// of red, green, blue and alpha, added up, stay at or below 3 × tolerance²
// (tolerance in 8-bit steps, 0–255). The fill walks row runs with a stack of
// its own, so its depth never depends on the picture's size.
namespace floodfill {

constexpr int kMaxTolerance = 255;

// Grayscale8 mask of the image's size: 255 inside the region, 0 outside. A
// seed outside the image, a null image or a tolerance outside 0–255 give a
// null mask.
QImage regionMask(const QImage &image, const QPoint &seed, int tolerance);

// Paints the region with colour (source over the pixels replaced: the region
// takes the colour as it is). limit, when not null, is a Grayscale8 mask of the
// image's size outside which nothing changes. Answers whether any pixel changed.
bool fill(QImage &image, const QPoint &seed, const QColor &colour, int tolerance, const QImage &limit = QImage());

} // namespace floodfill
