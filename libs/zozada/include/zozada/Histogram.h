#pragma once

#include "zozada/ZozadaGlobal.h"

#include <QColor>
#include <QSize>

class QImage;

// Draws count histograms of 256 bins each into image, stretched over its whole
// size: the image becomes size (ARGB32 premultiplied when it had another size or
// was null), is filled with background, and each histogram in turn is drawn as an
// area from the bottom edge, the highest bin of all touching the top. The area is
// filled with fillColors[i] and outlined with lineColors[i]; either array may be
// null. reserved: pass 0.
// False, with the image untouched, for an empty size, a count below 1 or no data.
ZOZADA_EXPORT bool drawHistoGramToImage(QImage &image, const QColor &background, const QSize &size,
                                        int reserved, int count, const int *const *histograms,
                                        const QColor *lineColors, const QColor *fillColors);

// Counts the 256-bin histograms of a picture (other formats than ARGB32 are
// converted first) into histograms[0] .. histograms[count - 1], each of 256
// ints, in this order: composite (the smallest and the largest channel of each
// pixel), red, green, blue and luminance ((16 g + 11 r + 5 b) / 32); count is
// at most 5. Bands of rows are counted on threads of their own. False, with
// the arrays zeroed, for a null picture or a count outside 1..5.
ZOZADA_EXPORT bool getHistoGramValueQImage(const QImage &image, int count, int *const *histograms);
