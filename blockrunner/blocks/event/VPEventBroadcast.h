#pragma once

#include "blockrunner/blocks/event/VPEventBroadcaster.h"

// "event_broadcast": sends a broadcast and goes on at once.
class CVPEventBroadcast : public CVPEventBroadcaster
{
    Q_OBJECT

public:
    CVPEventBroadcast(CBlockrunner *engine, QObject *parent)
        : CVPEventBroadcaster(Broadcast, engine, parent)
    {
    }
};
