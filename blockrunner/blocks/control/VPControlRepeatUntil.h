#pragma once

#include "blockrunner/blocks/control/VPControlLoop.h"

// "control_repeat_until": runs its body until CONDITION holds, tested on entry
// and at the end of every pass.
class CVPControlRepeatUntil : public CVPControlLoop
{
    Q_OBJECT

public:
    CVPControlRepeatUntil(CBlockrunner *engine, QObject *parent)
        : CVPControlLoop(engine, parent, Kind::RepeatUntil)
    {
    }
};
