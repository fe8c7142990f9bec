// The opcodes of the "music_" family, in table order.

#include "blockrunner/blocks/BlockFactory.h"

#include "blockrunner/blocks/music/VPMusicPlayDrumForBeats.h"
#include "blockrunner/blocks/music/VPMusicRestForBeats.h"
#include "blockrunner/blocks/music/VPMusicPlayNoteForBeats.h"
#include "blockrunner/blocks/music/VPMusicSetInstrument.h"
#include "blockrunner/blocks/music/VPMusicSetTempo.h"
#include "blockrunner/blocks/music/VPMusicChangeTempo.h"
#include "blockrunner/blocks/music/VPMusicGetTempo.h"

// Pairs each music opcode with the factory function that makes its block. The table is a local
// static, built on the first call and shared by later ones, so the returned reference outlives the
// call.
const QVector<BlockFactory::Row> &BlockFactory::musicFamily()
{
    // A row instantiates make<> for its class, so a new row also needs the header of that class
    // included above.
    static const QVector<Row> rows{
        {"music_playDrumForBeats", &BlockFactory::make<CVPMusicPlayDrumForBeats>},
        {"music_restForBeats", &BlockFactory::make<CVPMusicRestForBeats>},
        {"music_playNoteForBeats", &BlockFactory::make<CVPMusicPlayNoteForBeats>},
        {"music_setInstrument", &BlockFactory::make<CVPMusicSetInstrument>},
        {"music_setTempo", &BlockFactory::make<CVPMusicSetTempo>},
        {"music_changeTempo", &BlockFactory::make<CVPMusicChangeTempo>},
        {"music_getTempo", &BlockFactory::make<CVPMusicGetTempo>},
    };
    return rows;
}
