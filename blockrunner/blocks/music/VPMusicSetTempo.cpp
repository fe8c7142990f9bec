/*
 * Passes false to the shared tempo block, so TEMPO replaces the tempo.
 */
#include "blockrunner/blocks/music/VPMusicSetTempo.h"

CVPMusicSetTempo::CVPMusicSetTempo(CBlockrunner *engine, QObject *parent)
    : CVPMusicTempoBlock(engine, parent, false)
{
}
