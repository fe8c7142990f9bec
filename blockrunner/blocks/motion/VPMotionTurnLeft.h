#pragma once

#include "blockrunner/blocks/motion/VPMotionTurn.h"

// The block "motion_turnleft": turns its object DEGREES to the left.
class CVPMotionTurnLeft : public CVPMotionTurn
{
    Q_OBJECT

public:
    CVPMotionTurnLeft(CBlockrunner *engine, QObject *parent)
        : CVPMotionTurn(engine, parent, kTurnLeft)
    {
    }
};
