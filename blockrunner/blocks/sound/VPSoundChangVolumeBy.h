#pragma once

#include "blockrunner/blocks/sound/VPSoundCommand.h"

// The block "sound_changevolumeby": changes the page volume by DVOLUME, held
// to 0..100.
class CVPSoundChangVolumeBy : public CVPSoundCommand
{
    Q_OBJECT

public:
    CVPSoundChangVolumeBy(CBlockrunner *engine, QObject *parent)
        : CVPSoundCommand(engine, parent, kChangeVolumeBy)
    {
    }
};
