#pragma once

#include "blockrunner/blocks/sound/VPSoundCommand.h"

// The block "sound_setvolumeto": sets the page volume to VOLUME, held to
// 0..100.
class CVPSoundSetVolumeTo : public CVPSoundCommand
{
    Q_OBJECT

public:
    CVPSoundSetVolumeTo(CBlockrunner *engine, QObject *parent)
        : CVPSoundCommand(engine, parent, kSetVolumeTo)
    {
    }
};
