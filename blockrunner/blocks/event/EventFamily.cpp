// The opcodes of the "event_" family, in table order.

#include "blockrunner/blocks/BlockFactory.h"

#include "blockrunner/blocks/event/VPEventWhenFlagClicked.h"
#include "blockrunner/blocks/event/VPEventWhenKeyPressed.h"
#include "blockrunner/blocks/event/VPEventWhenThisSpriteClicked.h"
#include "blockrunner/blocks/event/VPEventWhenBroadcastReceived.h"
#include "blockrunner/blocks/event/VPEventBroadcast.h"
#include "blockrunner/blocks/event/VPEventBroadcastAndWait.h"
#include "blockrunner/blocks/event/VPEventWhenSwitchPage.h"
#include "blockrunner/blocks/event/VPEventSwitchPage.h"

// Ties each "event_" opcode to the function template instantiated for its class. A new event block
// needs its header included above and a row here; each class named in a row must be complete at
// this point, because make is instantiated for it.
const QVector<BlockFactory::Row> &BlockFactory::eventFamily()
{
    // Built on the first call and then kept for the life of the program, so the returned reference
    // stays valid for callers that hold on to it.
    static const QVector<Row> rows{
        {"event_whenflagclicked", &BlockFactory::make<CVPEventWhenFlagClicked>},
        {"event_whenkeypressed", &BlockFactory::make<CVPEventWhenKeyPressed>},
        {"event_whenthisspriteclicked", &BlockFactory::make<CVPEventWhenThisSpriteClicked>},
        {"event_whenbroadcastreceived", &BlockFactory::make<CVPEventWhenBroadcastReceived>},
        {"event_broadcast", &BlockFactory::make<CVPEventBroadcast>},
        {"event_broadcastandwait", &BlockFactory::make<CVPEventBroadcastAndWait>},
        {"event_whenswitchpage", &BlockFactory::make<CVPEventWhenSwitchPage>},
        {"event_switchpage", &BlockFactory::make<CVPEventSwitchPage>},
    };
    return rows;
}
