// The opcodes of the "control_" family, in table order.

#include "blockrunner/blocks/BlockFactory.h"

#include "blockrunner/blocks/control/VPControlWait.h"
#include "blockrunner/blocks/control/VPControlRepeat.h"
#include "blockrunner/blocks/control/VPControlForever.h"
#include "blockrunner/blocks/control/VPControlIf.h"
#include "blockrunner/blocks/control/VPControlIfElse.h"
#include "blockrunner/blocks/control/VPControlWaitUntil.h"
#include "blockrunner/blocks/control/VPControlRepeatUntil.h"
#include "blockrunner/blocks/control/VPControlStop.h"
#include "blockrunner/blocks/control/VPControlStartAsClone.h"
#include "blockrunner/blocks/control/VPControlCreateCloneOf.h"
#include "blockrunner/blocks/control/VPControlDeleteThisClone.h"

// The table is built once, on the first call, and every later call gets the same vector by
// reference, so it stays valid while the program runs. A row holds an opcode and the address of a
// maker function, as "control_if" with make<CVPControlIf>; building the table therefore creates no
// block. A new opcode needs its own row here and its class's header included above.
const QVector<BlockFactory::Row> &BlockFactory::controlFamily()
{
    static const QVector<Row> rows{
        {"control_wait", &BlockFactory::make<CVPControlWait>},
        {"control_repeat", &BlockFactory::make<CVPControlRepeat>},
        {"control_forever", &BlockFactory::make<CVPControlForever>},
        {"control_if", &BlockFactory::make<CVPControlIf>},
        {"control_if_else", &BlockFactory::make<CVPControlIfElse>},
        {"control_wait_until", &BlockFactory::make<CVPControlWaitUntil>},
        {"control_repeat_until", &BlockFactory::make<CVPControlRepeatUntil>},
        {"control_stop", &BlockFactory::make<CVPControlStop>},
        {"control_start_as_clone", &BlockFactory::make<CVPControlStartAsClone>},
        {"control_create_clone_of", &BlockFactory::make<CVPControlCreateCloneOf>},
        {"control_delete_this_clone", &BlockFactory::make<CVPControlDeleteThisClone>},
    };
    return rows;
}
