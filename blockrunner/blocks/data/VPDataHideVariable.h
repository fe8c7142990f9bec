#pragma once

#include "blockrunner/blocks/data/VPDataVariableDisplay.h"

// The block "data_hidevariable": hides the variable's display.
class CVPDataHideVariable : public CVPDataVariableDisplay
{
    Q_OBJECT

public:
    CVPDataHideVariable(CBlockrunner *engine, QObject *parent)
        : CVPDataVariableDisplay(engine, parent, kHide)
    {
    }
};
