#pragma once

#include "blockrunner/blocks/motion/VPMotionGlide.h"

// The block "motion_glideto": glides its object in SECS seconds to a random
// point, the mouse or another object, one step per tick.
class CVPMotionGlideTo : public CVPMotionGlide
{
    Q_OBJECT

public:
    CVPMotionGlideTo(CBlockrunner *engine, QObject *parent)
        : CVPMotionGlide(engine, parent, kTo)
    {
    }
};
