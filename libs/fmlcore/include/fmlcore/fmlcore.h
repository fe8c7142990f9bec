#pragma once

#include "fmlcore/FS_TextStyles.h"
#include "fmlcore/QFormulatorEditItem.h"
#include "fmlcore/QFormulatorItem.h"
#include "fmlcore/QFormulatorWidget.h"
#include "fmlcore/fmlcore_export.h"
