#pragma once

#include "blockrunner/blocks/sensing/VPSensingTimerSetting.h"

// The block "sensing_timervisible": shows ("true") or hides the page timer.
// Scratch has no such block: it exports as a zero wait.
class CVPSensingTimerVisible : public CVPSensingTimerSetting
{
    Q_OBJECT

public:
    CVPSensingTimerVisible(CBlockrunner *engine, QObject *parent)
        : CVPSensingTimerSetting(engine, parent, kVisible)
    {
    }
};
