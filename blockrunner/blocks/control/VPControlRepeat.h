#pragma once

#include "blockrunner/blocks/control/VPControlLoop.h"

// "control_repeat": runs its body TIMES times, one pass per call at most.
class CVPControlRepeat : public CVPControlLoop
{
    Q_OBJECT

public:
    CVPControlRepeat(CBlockrunner *engine, QObject *parent)
        : CVPControlLoop(engine, parent, Kind::Repeat)
    {
    }
};
