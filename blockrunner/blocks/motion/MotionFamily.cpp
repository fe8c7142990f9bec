// The opcodes of the "motion_" family, in table order.

#include "blockrunner/blocks/BlockFactory.h"

#include "blockrunner/blocks/motion/VPMotionMoveSteps.h"
#include "blockrunner/blocks/motion/VPMotionTurnLeft.h"
#include "blockrunner/blocks/motion/VPMotionTurnRight.h"
#include "blockrunner/blocks/motion/VPMotionGoto.h"
#include "blockrunner/blocks/motion/VPMotionGotoXY.h"
#include "blockrunner/blocks/motion/VPMotionGlideTo.h"
#include "blockrunner/blocks/motion/VPMotionGlideSecsToXY.h"
#include "blockrunner/blocks/motion/VPMotionPointInDirection.h"
#include "blockrunner/blocks/motion/VPMotionPointTowards.h"
#include "blockrunner/blocks/motion/VPMotionChangXBy.h"
#include "blockrunner/blocks/motion/VPMotionSetX.h"
#include "blockrunner/blocks/motion/VPMotionChangYBy.h"
#include "blockrunner/blocks/motion/VPMotionSetY.h"
#include "blockrunner/blocks/motion/VPMotionIfOnEdgeBounce.h"
#include "blockrunner/blocks/motion/VPMotionSetRotationStyle.h"
#include "blockrunner/blocks/motion/VPMotionStartAnimated.h"
#include "blockrunner/blocks/motion/VPMotionStopAnimated.h"
#include "blockrunner/blocks/motion/VPMotionXPosition.h"
#include "blockrunner/blocks/motion/VPMotionYPosition.h"
#include "blockrunner/blocks/motion/VPMotionDirection.h"

// Lists the motion blocks for the factory, pairing each opcode with the make function for its
// class. A new motion block needs its header included above and a row here. The pairing rests on
// the row alone, not on matching names: motion_changexby goes with CVPMotionChangXBy, spelled
// without the e. No opcode appears twice, and that should stay so, as a second row would leave two
// classes claiming one block.
const QVector<BlockFactory::Row> &BlockFactory::motionFamily()
{
    // Built on the first call and kept from then on; the language makes this initialisation run
    // once even if threads race for it. The rows hold only function pointers, so filling the table
    // creates no blocks.
    static const QVector<Row> rows{
        {"motion_movesteps", &BlockFactory::make<CVPMotionMoveSteps>},
        {"motion_turnleft", &BlockFactory::make<CVPMotionTurnLeft>},
        {"motion_turnright", &BlockFactory::make<CVPMotionTurnRight>},
        {"motion_goto", &BlockFactory::make<CVPMotionGoto>},
        {"motion_gotoxy", &BlockFactory::make<CVPMotionGotoXY>},
        {"motion_glideto", &BlockFactory::make<CVPMotionGlideTo>},
        {"motion_glidesecstoxy", &BlockFactory::make<CVPMotionGlideSecsToXY>},
        {"motion_pointindirection", &BlockFactory::make<CVPMotionPointInDirection>},
        {"motion_pointtowards", &BlockFactory::make<CVPMotionPointTowards>},
        {"motion_changexby", &BlockFactory::make<CVPMotionChangXBy>},
        {"motion_setx", &BlockFactory::make<CVPMotionSetX>},
        {"motion_changeyby", &BlockFactory::make<CVPMotionChangYBy>},
        {"motion_sety", &BlockFactory::make<CVPMotionSetY>},
        {"motion_ifonedgebounce", &BlockFactory::make<CVPMotionIfOnEdgeBounce>},
        {"motion_setrotationstyle", &BlockFactory::make<CVPMotionSetRotationStyle>},
        {"motion_startanimated", &BlockFactory::make<CVPMotionStartAnimated>},
        {"motion_stopanimated", &BlockFactory::make<CVPMotionStopAnimated>},
        {"motion_xposition", &BlockFactory::make<CVPMotionXPosition>},
        {"motion_yposition", &BlockFactory::make<CVPMotionYPosition>},
        {"motion_direction", &BlockFactory::make<CVPMotionDirection>},
    };
    // The table is static, so the reference stays valid after the call and nothing is copied;
    // being const, it cannot be changed by callers.
    return rows;
}
