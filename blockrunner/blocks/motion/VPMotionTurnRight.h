#pragma once

#include "blockrunner/blocks/motion/VPMotionTurn.h"

// The block "motion_turnright": turns its object DEGREES to the right.
class CVPMotionTurnRight : public CVPMotionTurn
{
    Q_OBJECT

public:
    CVPMotionTurnRight(CBlockrunner *engine, QObject *parent)
        : CVPMotionTurn(engine, parent, kTurnRight)
    {
    }
};
