#pragma once

#include "blockrunner/blocks/sound/VPSoundCommand.h"

// The block "sound_stop_one": stops the chosen sound object.
class CVPSoundStopOne : public CVPSoundCommand
{
    Q_OBJECT

public:
    CVPSoundStopOne(CBlockrunner *engine, QObject *parent)
        : CVPSoundCommand(engine, parent, kStopOne)
    {
    }
};
