#pragma once

#include "blockrunner/blocks/video/VPVideoCommand.h"

// The block "video_stopatprogress": the position (h:m:s, m:s or s) at which
// the chosen video stops playing.
class CVPVideoStopAtProgress : public CVPVideoCommand
{
    Q_OBJECT

public:
    CVPVideoStopAtProgress(CBlockrunner *engine, QObject *parent)
        : CVPVideoCommand(engine, parent, kStopAt)
    {
    }
};
