#pragma once

#include "blockrunner/blocks/motion/VPMotionToTarget.h"

// The block "motion_goto": puts its object's centre on a random point, the
// mouse or another object of the page.
class CVPMotionGoto : public CVPMotionToTarget
{
    Q_OBJECT

public:
    CVPMotionGoto(CBlockrunner *engine, QObject *parent)
        : CVPMotionToTarget(engine, parent, kGoTo)
    {
    }
};
