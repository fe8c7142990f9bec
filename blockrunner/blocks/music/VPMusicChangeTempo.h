#pragma once

#include "blockrunner/blocks/music/MusicSupport.h"

// The block "music_changeTempo": changes the engine's tempo by TEMPO beats a
// minute, held to 20..500.
class CVPMusicChangeTempo : public CVPMusicTempoBlock
{
    Q_OBJECT

public:
    CVPMusicChangeTempo(CBlockrunner *engine, QObject *parent);
};
