#pragma once

#include "blockrunner/blocks/looks/VPLooksSayThink.h"

// The block "looks_say": MESSAGE in a speech bubble until replaced, hidden or stopped.
class CVPLooksSay : public CVPLooksSayThink
{
    Q_OBJECT

public:
    CVPLooksSay(CBlockrunner *engine, QObject *parent)
        : CVPLooksSayThink(Say, engine, parent)
    {
    }
};
