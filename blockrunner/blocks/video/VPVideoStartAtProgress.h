#pragma once

#include "blockrunner/blocks/video/VPVideoAtProgress.h"

// The block "video_startatprogress": the position (h:m:s, m:s or s) at which
// the chosen video starts playing.
class CVPVideoStartAtProgress : public CVPVideoAtProgress
{
    Q_OBJECT

public:
    CVPVideoStartAtProgress(CBlockrunner *engine, QObject *parent)
        : CVPVideoAtProgress(engine, parent, kStart)
    {
    }
};
