#pragma once

#include "blockrunner/blocks/motion/VPMotionCoordinate.h"

// The block "motion_changexby": moves its object DX to the right.
class CVPMotionChangXBy : public CVPMotionCoordinate
{
    Q_OBJECT

public:
    CVPMotionChangXBy(CBlockrunner *engine, QObject *parent)
        : CVPMotionCoordinate(ChangeX, engine, parent)
    {
    }
};
