#pragma once

#include "blockrunner/blocks/video/VPVideoCommand.h"

// The block "video_forwardbackward": moves the chosen video's playing position
// by DPROGRESS seconds (backward when negative).
class CVPVideoForwardBackward : public CVPVideoCommand
{
    Q_OBJECT

public:
    CVPVideoForwardBackward(CBlockrunner *engine, QObject *parent)
        : CVPVideoCommand(engine, parent, kForwardBackward)
    {
    }
};
