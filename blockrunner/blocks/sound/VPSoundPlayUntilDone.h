#pragma once

#include "blockrunner/blocks/sound/VPSoundCommand.h"

// The block "sound_playuntildone": starts the chosen sound object and holds
// its script until the sound has ended.
class CVPSoundPlayUntilDone : public CVPSoundCommand
{
    Q_OBJECT

public:
    CVPSoundPlayUntilDone(CBlockrunner *engine, QObject *parent)
        : CVPSoundCommand(engine, parent, kPlayUntilDone)
    {
    }
};
