/*
 * Sets up the shared beats block for drums: the choice is read from the fields, under DRUM.
 */
#include "blockrunner/blocks/music/VPMusicPlayDrumForBeats.h"

CVPMusicPlayDrumForBeats::CVPMusicPlayDrumForBeats(CBlockrunner *engine, QObject *parent)
    : CVPMusicBeatsBlock(engine, parent, QStringLiteral("music_playDrumForBeats"),
                         QStringLiteral("DRUM"), CVPInput::InFields,
                         QStringLiteral("%1.music_play_drum_for_beats('%2', %3)"))
{
}
