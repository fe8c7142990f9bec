#pragma once

#include "blockrunner/blocks/video/VPVideoCommand.h"

// The block "video_playback_rate": hands the rate text of the field
// VIDEO_RATE (such as 1.5X) to the chosen video.
class CVPVideoPlaybackRate : public CVPVideoCommand
{
    Q_OBJECT

public:
    CVPVideoPlaybackRate(CBlockrunner *engine, QObject *parent)
        : CVPVideoCommand(engine, parent, kPlaybackRate)
    {
    }
};
