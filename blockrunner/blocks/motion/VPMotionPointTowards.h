#pragma once

#include "blockrunner/blocks/motion/VPMotionToTarget.h"

// The block "motion_pointtowards": turns its object's right side towards the
// mouse or another object of the page.
class CVPMotionPointTowards : public CVPMotionToTarget
{
    Q_OBJECT

public:
    CVPMotionPointTowards(CBlockrunner *engine, QObject *parent)
        : CVPMotionToTarget(engine, parent, kPointTowards)
    {
    }
};
