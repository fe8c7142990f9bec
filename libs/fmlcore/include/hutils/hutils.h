#pragma once

#include "fmlcore/fmlcore_export.h"

enum FmlDrawEngineTypes {
    FmlDrawEngine_None = 0,
    FmlDrawEngine_QPainter = 1
};

// Selects the drawing engine; QPainter (1) is the only one. True for it, and
// again on every later call; any other value answers false and changes
// nothing. Optional: every entry point of the library sets itself up lazily.
FMLCORE_EXPORT bool StartUpFDE(FmlDrawEngineTypes type);
