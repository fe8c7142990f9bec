#pragma once

#include "blockrunner/blocks/VPPlainCommand.h"

// The block "sound_stop_page": stops the sounds playing on the page.
class CVPSoundStopPage : public CVPPlainCommand
{
    Q_OBJECT

public:
    CVPSoundStopPage(CBlockrunner *engine, QObject *parent)
        : CVPPlainCommand(engine, parent, kSoundStopPage)
    {
    }
};
