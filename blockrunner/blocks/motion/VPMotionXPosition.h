#pragma once

#include "blockrunner/blocks/VPReadingReporter.h"

// The reporter "motion_xposition": the x of its object's position.
class CVPMotionXPosition : public CVPReadingReporter
{
    Q_OBJECT

public:
    CVPMotionXPosition(CBlockrunner *engine, QObject *parent)
        : CVPReadingReporter(engine, parent, kXPosition)
    {
    }
};
