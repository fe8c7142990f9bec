#pragma once

#include "blockrunner/blocks/control/VPControlLoop.h"

// "control_forever": runs its body once per call, from where the last call
// stopped, and never finishes.
class CVPControlForever : public CVPControlLoop
{
    Q_OBJECT

public:
    CVPControlForever(CBlockrunner *engine, QObject *parent)
        : CVPControlLoop(engine, parent, Kind::Forever)
    {
    }
};
