#pragma once

#include "blockrunner/blocks/data/VPDataVariableSetter.h"

// The block "data_setvariableto": sets the variable to VALUE.
class CVPDataSetVariableTo : public CVPDataVariableSetter
{
    Q_OBJECT

public:
    CVPDataSetVariableTo(CBlockrunner *engine, QObject *parent)
        : CVPDataVariableSetter(SetTo, engine, parent)
    {
    }
};
