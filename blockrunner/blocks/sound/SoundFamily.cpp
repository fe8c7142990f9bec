// The opcodes of the "sound_" family, in table order.

#include "blockrunner/blocks/BlockFactory.h"

#include "blockrunner/blocks/sound/VPSoundPlayUntilDone.h"
#include "blockrunner/blocks/sound/VPSoundPlay.h"
#include "blockrunner/blocks/sound/VPSoundStopOne.h"
#include "blockrunner/blocks/sound/VPSoundStopPage.h"
#include "blockrunner/blocks/sound/VPSoundStop.h"
#include "blockrunner/blocks/sound/VPSoundChangVolumeBy.h"
#include "blockrunner/blocks/sound/VPSoundSetVolumeTo.h"
#include "blockrunner/blocks/sound/VPSoundVolume.h"

// Pairs each sound opcode with the factory function that makes its block. A new sound block needs
// a row here and its header included above; the opcode text has to be the one used in the
// program's block data.
const QVector<BlockFactory::Row> &BlockFactory::soundFamily()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const QVector<Row> rows{
        {"sound_playuntildone", &BlockFactory::make<CVPSoundPlayUntilDone>},
        {"sound_play", &BlockFactory::make<CVPSoundPlay>},
        {"sound_stop_one", &BlockFactory::make<CVPSoundStopOne>},
        {"sound_stop_page", &BlockFactory::make<CVPSoundStopPage>},
        {"sound_stop", &BlockFactory::make<CVPSoundStop>},
        {"sound_changevolumeby", &BlockFactory::make<CVPSoundChangVolumeBy>},
        {"sound_setvolumeto", &BlockFactory::make<CVPSoundSetVolumeTo>},
        {"sound_volume", &BlockFactory::make<CVPSoundVolume>},
    };
    return rows;
}
