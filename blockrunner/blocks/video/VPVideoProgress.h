#pragma once

#include "blockrunner/blocks/video/VPVideoReporter.h"

// The block "video_progress": reports the chosen video's playing position as
// mm:ss, or HH:mm:ss from an hour on (empty without a video).
class CVPVideoProgress : public CVPVideoReporter
{
    Q_OBJECT

public:
    CVPVideoProgress(CBlockrunner *engine, QObject *parent)
        : CVPVideoReporter(engine, parent, kProgress)
    {
    }
};
