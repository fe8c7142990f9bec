#pragma once

#include "blockrunner/blocks/motion/VPMotionOneNumber.h"

// The block "motion_turnright": turns its object DEGREES to the right.
class CVPMotionTurnRight : public CVPMotionOneNumber
{
    Q_OBJECT

public:
    CVPMotionTurnRight(CBlockrunner *engine, QObject *parent)
        : CVPMotionOneNumber(engine, parent, kTurnRight)
    {
    }
};
