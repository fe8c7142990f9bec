#include "paint/Brush.h"
#include "image/Image.h"
#include <text/Font.h>
