#pragma once

#include "blockrunner/blocks/motion/VPMotionGlide.h"

// The block "motion_glidesecstoxy": glides its object in SECS seconds to the
// point (X, Y), one step per tick.
class CVPMotionGlideSecsToXY : public CVPMotionGlide
{
    Q_OBJECT

public:
    CVPMotionGlideSecsToXY(CBlockrunner *engine, QObject *parent)
        : CVPMotionGlide(engine, parent, kToXY)
    {
    }
};
