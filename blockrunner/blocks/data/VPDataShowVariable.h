#pragma once

#include "blockrunner/blocks/data/VPDataVariableDisplay.h"

// The block "data_showvariable": shows the variable's display on the page.
class CVPDataShowVariable : public CVPDataVariableDisplay
{
    Q_OBJECT

public:
    CVPDataShowVariable(CBlockrunner *engine, QObject *parent)
        : CVPDataVariableDisplay(engine, parent, kShow)
    {
    }
};
