#pragma once

#include "blockrunner/blocks/event/VPEventBroadcaster.h"

// "event_broadcastandwait": sends a broadcast once per execution and waits
// until every receiving script has finished.
class CVPEventBroadcastAndWait : public CVPEventBroadcaster
{
    Q_OBJECT

public:
    CVPEventBroadcastAndWait(CBlockrunner *engine, QObject *parent)
        : CVPEventBroadcaster(BroadcastAndWait, engine, parent)
    {
    }
};
