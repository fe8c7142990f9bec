#pragma once

#include "blockrunner/blocks/VPPlainCommand.h"

// The block "sound_stop": stops every sound of the document.
class CVPSoundStop : public CVPPlainCommand
{
    Q_OBJECT

public:
    CVPSoundStop(CBlockrunner *engine, QObject *parent)
        : CVPPlainCommand(engine, parent, kSoundStop)
    {
    }
};
