#pragma once

#include "blockrunner/blocks/motion/VPMotionOneNumber.h"

// The block "motion_movesteps": moves its object STEPS along its direction, one
// step per tick.
class CVPMotionMoveSteps : public CVPMotionOneNumber
{
    Q_OBJECT

public:
    CVPMotionMoveSteps(CBlockrunner *engine, QObject *parent)
        : CVPMotionOneNumber(engine, parent, kMoveSteps)
    {
    }
};
