#pragma once

#include "zopsdutil/PsdTypes.h"
#include "zopsdutil/ZoPsdParser.h"
