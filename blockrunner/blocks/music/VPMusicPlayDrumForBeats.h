#pragma once

#include "blockrunner/blocks/music/MusicSupport.h"

// The block "music_playDrumForBeats": the drum of the field DRUM for BEATS beats.
class CVPMusicPlayDrumForBeats : public CVPMusicBeatsBlock
{
    Q_OBJECT

public:
    CVPMusicPlayDrumForBeats(CBlockrunner *engine, QObject *parent);
};
