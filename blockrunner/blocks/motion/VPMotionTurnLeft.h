#pragma once

#include "blockrunner/blocks/motion/VPMotionOneNumber.h"

// The block "motion_turnleft": turns its object DEGREES to the left.
class CVPMotionTurnLeft : public CVPMotionOneNumber
{
    Q_OBJECT

public:
    CVPMotionTurnLeft(CBlockrunner *engine, QObject *parent)
        : CVPMotionOneNumber(engine, parent, kTurnLeft)
    {
    }
};
