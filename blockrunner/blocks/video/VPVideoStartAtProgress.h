#pragma once

#include "blockrunner/blocks/video/VPVideoCommand.h"

// The block "video_startatprogress": the position (h:m:s, m:s or s) at which
// the chosen video starts playing.
class CVPVideoStartAtProgress : public CVPVideoCommand
{
    Q_OBJECT

public:
    CVPVideoStartAtProgress(CBlockrunner *engine, QObject *parent)
        : CVPVideoCommand(engine, parent, kStartAt)
    {
    }
};
