#include "ui/Widget.h"
#include "../util/Base.h"
