#pragma once

#include "blockrunner/blocks/sound/VPSoundCommand.h"

// The block "sound_changevolumeby": changes the page volume by DVOLUME, held
// to 0..100.
class CVPSoundChangVolumeBy : public CVPSoundVolumeCommand
{
    Q_OBJECT

public:
    CVPSoundChangVolumeBy(CBlockrunner *engine, QObject *parent)
        : CVPSoundVolumeCommand(engine, parent, kChangeBy)
    {
    }
};
