#pragma once

#include "blockrunner/blocks/motion/VPMotionOneNumber.h"

// The block "motion_pointindirection": turns its object to DIRECTION degrees.
class CVPMotionPointInDirection : public CVPMotionOneNumber
{
    Q_OBJECT

public:
    CVPMotionPointInDirection(CBlockrunner *engine, QObject *parent)
        : CVPMotionOneNumber(engine, parent, kPointInDirection)
    {
    }
};
