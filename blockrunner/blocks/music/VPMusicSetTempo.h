#pragma once

#include "blockrunner/blocks/music/MusicSupport.h"

// The block "music_setTempo": sets the engine's tempo to TEMPO beats a
// minute, held to 20..500.
class CVPMusicSetTempo : public CVPMusicTempoBlock
{
    Q_OBJECT

public:
    CVPMusicSetTempo(CBlockrunner *engine, QObject *parent);
};
