#pragma once

#include "zozada/ZozadaGlobal.h"

class QImage;

// Inverts the colour channels of every pixel in place, alpha kept: a grey mask
// value v becomes 255 - v. False for a null image.
ZOZADA_EXPORT bool invertImagePixels(QImage &image);
