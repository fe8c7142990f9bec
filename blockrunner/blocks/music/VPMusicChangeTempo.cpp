/*
 * Passes true to the shared tempo block, so TEMPO is added.
 */
#include "blockrunner/blocks/music/VPMusicChangeTempo.h"

CVPMusicChangeTempo::CVPMusicChangeTempo(CBlockrunner *engine, QObject *parent)
    : CVPMusicTempoBlock(engine, parent, true)
{
}
