#pragma once

#include "blockrunner/blocks/video/VPVideoCommand.h"

// The block "video_stop_one": stops the chosen video object.
class CVPVideoStopOne : public CVPVideoCommand
{
    Q_OBJECT

public:
    CVPVideoStopOne(CBlockrunner *engine, QObject *parent)
        : CVPVideoCommand(engine, parent, kStopOne)
    {
    }
};
