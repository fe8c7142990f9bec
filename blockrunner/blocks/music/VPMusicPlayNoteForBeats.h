#pragma once

#include "blockrunner/blocks/music/MusicSupport.h"

// The block "music_playNoteForBeats": the note of the input NOTE for BEATS beats.
class CVPMusicPlayNoteForBeats : public CVPMusicBeatsBlock
{
    Q_OBJECT

public:
    CVPMusicPlayNoteForBeats(CBlockrunner *engine, QObject *parent);
};
