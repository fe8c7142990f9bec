#pragma once

#include "zopsdutil/PSDLayerRecord.h"
#include "zopsdutil/PsdTypes.h"
#include "zopsdutil/ZoPsdParser.h"
#include "zopsdutil/ZoPsdSaver.h"
#include "zopsdutil/PsdAdjustment.h"
#include "zopsdutil/PsdDescriptorMap.h"
#include "zopsdutil/PsdLayerEffects.h"
#include "zopsdutil/PsdTextRecord.h"
