#pragma once

#include "blockrunner/blocks/video/VPVideoCommand.h"

// The block "video_setvolumeto": sets the chosen video's volume to VOLUME,
// held to 0..100.
class CVPVideoSetVolumeTo : public CVPVideoCommand
{
    Q_OBJECT

public:
    CVPVideoSetVolumeTo(CBlockrunner *engine, QObject *parent)
        : CVPVideoCommand(engine, parent, kSetVolumeTo)
    {
    }
};
