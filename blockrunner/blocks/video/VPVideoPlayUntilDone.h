#pragma once

#include "blockrunner/blocks/video/VPVideoCommand.h"

// The block "video_playuntildone": starts the chosen video object and holds
// its script until the video has stopped.
class CVPVideoPlayUntilDone : public CVPVideoCommand
{
    Q_OBJECT

public:
    CVPVideoPlayUntilDone(CBlockrunner *engine, QObject *parent)
        : CVPVideoCommand(engine, parent, kPlayUntilDone)
    {
    }
};
