#pragma once

#include "blockrunner/blocks/video/VPVideoReporter.h"

// The block "video_volume": reports the chosen video's volume (0 without one).
class CVPVideoVolume : public CVPVideoReporter
{
    Q_OBJECT

public:
    CVPVideoVolume(CBlockrunner *engine, QObject *parent)
        : CVPVideoReporter(engine, parent, kVolume)
    {
    }
};
