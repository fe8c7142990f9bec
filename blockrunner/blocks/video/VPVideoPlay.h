#pragma once

#include "blockrunner/blocks/video/VPVideoCommand.h"

// The block "video_play": starts the chosen video object of the page.
class CVPVideoPlay : public CVPVideoCommand
{
    Q_OBJECT

public:
    CVPVideoPlay(CBlockrunner *engine, QObject *parent)
        : CVPVideoCommand(engine, parent, kPlay)
    {
    }
};
