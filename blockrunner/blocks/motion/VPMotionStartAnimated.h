#pragma once

#include "blockrunner/blocks/VPPlainCommand.h"

// The block "motion_startanimated": starts the animation of an animated image.
class CVPMotionStartAnimated : public CVPPlainCommand
{
    Q_OBJECT

public:
    CVPMotionStartAnimated(CBlockrunner *engine, QObject *parent)
        : CVPPlainCommand(engine, parent, kStartAnimated)
    {
    }
};
