#pragma once

#include "blockrunner/blocks/motion/VPMotionCoordinate.h"

// The block "motion_sety": moves its object to the y Y.
class CVPMotionSetY : public CVPMotionCoordinate
{
    Q_OBJECT

public:
    CVPMotionSetY(CBlockrunner *engine, QObject *parent)
        : CVPMotionCoordinate(SetY, engine, parent)
    {
    }
};
