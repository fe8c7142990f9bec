/*
 * Sets up the shared beats block for notes: the choice is read from the inputs, under NOTE.
 */
#include "blockrunner/blocks/music/VPMusicPlayNoteForBeats.h"

CVPMusicPlayNoteForBeats::CVPMusicPlayNoteForBeats(CBlockrunner *engine, QObject *parent)
    : CVPMusicBeatsBlock(engine, parent, QStringLiteral("music_playNoteForBeats"),
                         QStringLiteral("NOTE"), CVPInput::InInputs,
                         QStringLiteral("%1.music_play_note_for_beats('%2', %3)"))
{
}
