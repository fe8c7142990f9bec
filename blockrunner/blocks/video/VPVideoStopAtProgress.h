#pragma once

#include "blockrunner/blocks/video/VPVideoAtProgress.h"

// The block "video_stopatprogress": the position (h:m:s, m:s or s) at which
// the chosen video stops playing.
class CVPVideoStopAtProgress : public CVPVideoAtProgress
{
    Q_OBJECT

public:
    CVPVideoStopAtProgress(CBlockrunner *engine, QObject *parent)
        : CVPVideoAtProgress(engine, parent, kStop)
    {
    }
};
