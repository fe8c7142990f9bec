#pragma once

#include "blockrunner/blocks/VPReadingReporter.h"

// The reporter "motion_direction": the direction of its object.
class CVPMotionDirection : public CVPReadingReporter
{
    Q_OBJECT

public:
    CVPMotionDirection(CBlockrunner *engine, QObject *parent)
        : CVPReadingReporter(engine, parent, kDirection)
    {
    }
};
