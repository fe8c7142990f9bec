#pragma once

#include "zozada/ZozadaGlobal.h"

#include <QRect>

class QImage;

// The smallest rectangle holding every visible pixel of a picture: for a
// 32-bit picture the pixels whose alpha is not 0 (all of them when it has no
// alpha), for an 8-bit one the pixels that are not 0. invert counts the
// opposite pixels instead. Empty when there is none, or for a null picture.
ZOZADA_EXPORT QRect getMaskImageBouder(const QImage &image, bool invert);
