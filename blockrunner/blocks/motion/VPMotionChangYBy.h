#pragma once

#include "blockrunner/blocks/motion/VPMotionCoordinate.h"

// The block "motion_changeyby": moves its object DY down.
class CVPMotionChangYBy : public CVPMotionCoordinate
{
    Q_OBJECT

public:
    CVPMotionChangYBy(CBlockrunner *engine, QObject *parent)
        : CVPMotionCoordinate(ChangeY, engine, parent)
    {
    }
};
