#pragma once

#include "blockrunner/blocks/VPReadingReporter.h"

// The reporter "motion_yposition": the y of its object's position.
class CVPMotionYPosition : public CVPReadingReporter
{
    Q_OBJECT

public:
    CVPMotionYPosition(CBlockrunner *engine, QObject *parent)
        : CVPReadingReporter(engine, parent, kYPosition)
    {
    }
};
