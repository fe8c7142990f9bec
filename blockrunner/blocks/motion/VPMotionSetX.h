#pragma once

#include "blockrunner/blocks/motion/VPMotionCoordinate.h"

// The block "motion_setx": moves its object to the x X.
class CVPMotionSetX : public CVPMotionCoordinate
{
    Q_OBJECT

public:
    CVPMotionSetX(CBlockrunner *engine, QObject *parent)
        : CVPMotionCoordinate(SetX, engine, parent)
    {
    }
};
