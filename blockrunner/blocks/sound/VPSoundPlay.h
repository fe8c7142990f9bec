#pragma once

#include "blockrunner/blocks/sound/VPSoundCommand.h"

// The block "sound_play": starts the chosen sound object of the page at the
// page volume and lets the script go on.
class CVPSoundPlay : public CVPSoundCommand
{
    Q_OBJECT

public:
    CVPSoundPlay(CBlockrunner *engine, QObject *parent)
        : CVPSoundCommand(engine, parent, kPlay)
    {
    }
};
