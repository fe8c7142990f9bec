#pragma once

#include "blockrunner/blocks/sensing/VPSensingTimerSetting.h"

// The block "sensing_timeroper": starts, stops or resets the page timer (the
// document reads the operation text).
class CVPSensingTimerOper : public CVPSensingTimerSetting
{
    Q_OBJECT

public:
    CVPSensingTimerOper(CBlockrunner *engine, QObject *parent)
        : CVPSensingTimerSetting(engine, parent, kOperation)
    {
    }
};
