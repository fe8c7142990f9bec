#pragma once

#include "zozada/ZozadaGlobal.h"

class QImage;

// Applies a mask to a picture: output is the picture in ARGB32 with each
// pixel's alpha multiplied by the mask's grey there (white keeps the pixel,
// black clears it). A mask of another size is scaled to the picture first.
// False, output untouched, when the picture or the mask is null.
ZOZADA_EXPORT bool applyImageMask(QImage &output, const QImage &image, const QImage &mask);
