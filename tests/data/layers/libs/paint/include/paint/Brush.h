/*
 * Holds an Image by value, so a forward declaration would not do.
 */
#pragma once

#include <image/Image.h>

struct Brush { Image tip; };
