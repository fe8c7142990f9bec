#pragma once

#include "blockrunner/blocks/control/VPControlIf.h"

// "control_if_else": runs SUBSTACK when CONDITION holds, else SUBSTACK2, one sub-block per call.
class CVPControlIfElse : public CVPControlIf
{
    Q_OBJECT

public:
    CVPControlIfElse(CBlockrunner *engine, QObject *parent)
        : CVPControlIf(engine, parent, true)
    {
    }
};
