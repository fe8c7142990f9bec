// The opcodes of the "video_" family, in table order.

#include "blockrunner/blocks/BlockFactory.h"

#include "blockrunner/blocks/video/VPVideoPlayUntilDone.h"
#include "blockrunner/blocks/video/VPVideoPlay.h"
#include "blockrunner/blocks/video/VPVideoStopOne.h"
#include "blockrunner/blocks/video/VPVideoForwardBackward.h"
#include "blockrunner/blocks/video/VPVideoStartAtProgress.h"
#include "blockrunner/blocks/video/VPVideoStopAtProgress.h"
#include "blockrunner/blocks/video/VPVideoPlaybackRate.h"
#include "blockrunner/blocks/video/VPVideoSetVolumeTo.h"
#include "blockrunner/blocks/video/VPVideoVolume.h"
#include "blockrunner/blocks/video/VPVideoProgress.h"

// Pairs the opcode of a video block with the function that makes its class. The table is a
// function static: the first call builds it, and later calls return a reference to the same rows,
// which stays good while the program runs.
const QVector<BlockFactory::Row> &BlockFactory::videoFamily()
{
    // A new video block needs its header included above and a row here, with the opcode spelled as
    // programs carry it.
    static const QVector<Row> rows{
        {"video_playuntildone", &BlockFactory::make<CVPVideoPlayUntilDone>},
        {"video_play", &BlockFactory::make<CVPVideoPlay>},
        {"video_stop_one", &BlockFactory::make<CVPVideoStopOne>},
        {"video_forwardbackward", &BlockFactory::make<CVPVideoForwardBackward>},
        {"video_startatprogress", &BlockFactory::make<CVPVideoStartAtProgress>},
        {"video_stopatprogress", &BlockFactory::make<CVPVideoStopAtProgress>},
        {"video_playback_rate", &BlockFactory::make<CVPVideoPlaybackRate>},
        {"video_setvolumeto", &BlockFactory::make<CVPVideoSetVolumeTo>},
        {"video_volume", &BlockFactory::make<CVPVideoVolume>},
        {"video_progress", &BlockFactory::make<CVPVideoProgress>},
    };
    return rows;
}
