// The opcodes of the "sensing_" family, in table order.

#include "blockrunner/blocks/BlockFactory.h"

#include "blockrunner/blocks/sensing/VPSensingTouchingObject.h"
#include "blockrunner/blocks/sensing/VPSensingTouchingColor.h"
#include "blockrunner/blocks/sensing/VPSensingColorIsTouchingColor.h"
#include "blockrunner/blocks/sensing/VPSensingDistanceTo.h"
#include "blockrunner/blocks/sensing/VPSensingKeyPressed.h"
#include "blockrunner/blocks/sensing/VPSensingMouseDown.h"
#include "blockrunner/blocks/sensing/VPSensingMouseX.h"
#include "blockrunner/blocks/sensing/VPSensingMouseY.h"
#include "blockrunner/blocks/sensing/VPSensingSetDragMode.h"
#include "blockrunner/blocks/sensing/VPSensingTimer.h"
#include "blockrunner/blocks/sensing/VPSensingTimerVisible.h"
#include "blockrunner/blocks/sensing/VPSensingTimerOper.h"
#include "blockrunner/blocks/sensing/VPSensingCurrent.h"
#include "blockrunner/blocks/sensing/VPSensingDaysSince2000.h"

// Pairs each opcode with the make() instantiation for its class. The table is built on the first
// call and lives until the program ends, so the returned reference stays valid and later calls get
// the same rows.
const QVector<BlockFactory::Row> &BlockFactory::sensingFamily()
{
    // A row holds only the address of make(), so building the table creates no block. A new block
    // needs its header included above and a row here. The opcode has to equal the one the class
    // writes when exported, as "sensing_current" does in CVPSensingCurrent::toScratch; otherwise
    // an exported block would not be found under its own name.
    static const QVector<Row> rows{
        {"sensing_touchingobject", &BlockFactory::make<CVPSensingTouchingObject>},
        {"sensing_touchingcolor", &BlockFactory::make<CVPSensingTouchingColor>},
        {"sensing_coloristouchingcolor", &BlockFactory::make<CVPSensingColorIsTouchingColor>},
        {"sensing_distanceto", &BlockFactory::make<CVPSensingDistanceTo>},
        {"sensing_keypressed", &BlockFactory::make<CVPSensingKeyPressed>},
        {"sensing_mousedown", &BlockFactory::make<CVPSensingMouseDown>},
        {"sensing_mousex", &BlockFactory::make<CVPSensingMouseX>},
        {"sensing_mousey", &BlockFactory::make<CVPSensingMouseY>},
        {"sensing_setdragmode", &BlockFactory::make<CVPSensingSetDragMode>},
        {"sensing_timer", &BlockFactory::make<CVPSensingTimer>},
        {"sensing_timervisible", &BlockFactory::make<CVPSensingTimerVisible>},
        {"sensing_timeroper", &BlockFactory::make<CVPSensingTimerOper>},
        {"sensing_current", &BlockFactory::make<CVPSensingCurrent>},
        {"sensing_dayssince2000", &BlockFactory::make<CVPSensingDaysSince2000>},
    };
    return rows;
}
