#pragma once

#include "zozada/ZozadaGlobal.h"

class QImageEx;

// Blurs the image in place so that each pixel reaches |radius| pixels in every
// direction (three box passes whose radii add up to |radius|, edges extended).
// 8-bit images (indexed masks, greyscale) blur their bytes; 32-bit images blur
// each channel as stored.
//   keepAlpha       32-bit images keep their alpha channel as it was
//   horizontalOnly  blur along rows only
//   verticalOnly    blur along columns only (with horizontalOnly: nothing moves)
// A radius of 0 changes nothing. False for a null image or any other format.
ZOZADA_EXPORT bool ThBlurMoreEx(QImageEx &image, int radius, bool keepAlpha, bool horizontalOnly,
                                bool verticalOnly);
