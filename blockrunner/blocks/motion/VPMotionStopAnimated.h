#pragma once

#include "blockrunner/blocks/VPPlainCommand.h"

// The block "motion_stopanimated": stops the animation of an animated image.
class CVPMotionStopAnimated : public CVPPlainCommand
{
    Q_OBJECT

public:
    CVPMotionStopAnimated(CBlockrunner *engine, QObject *parent)
        : CVPPlainCommand(engine, parent, kStopAnimated)
    {
    }
};
