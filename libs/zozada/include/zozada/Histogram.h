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
