#pragma once

#include "blockrunner/blocks/data/VPDataVariableSetter.h"

// The block "data_changevariableby": adds VALUE to the variable.
class CVPDataChangeVariableBy : public CVPDataVariableSetter
{
    Q_OBJECT

public:
    CVPDataChangeVariableBy(CBlockrunner *engine, QObject *parent)
        : CVPDataVariableSetter(ChangeBy, engine, parent)
    {
    }
};
