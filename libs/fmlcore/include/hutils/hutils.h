#pragma once

#include "fmlcore/fmlcore_export.h"

// An int underneath, so that any value a caller passes (the one the library
// answers false for as well) is a value of the type.
enum FmlDrawEngineTypes : int {
    FmlDrawEngine_None = 0,
    FmlDrawEngine_QPainter = 1
};

// Selects the drawing engine; QPainter (1) is the only one. True for it, and
// again on every later call; any other value answers false and changes
// nothing. Optional: every entry point of the library sets itself up lazily.
FMLCORE_EXPORT bool StartUpFDE(FmlDrawEngineTypes type);
