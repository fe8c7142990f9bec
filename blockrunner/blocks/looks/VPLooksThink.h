#pragma once

#include "blockrunner/blocks/looks/VPLooksSayThink.h"

// The block "looks_think": MESSAGE in a thought bubble until replaced, hidden or stopped.
class CVPLooksThink : public CVPLooksSayThink
{
    Q_OBJECT

public:
    CVPLooksThink(CBlockrunner *engine, QObject *parent)
        : CVPLooksSayThink(Think, engine, parent)
    {
    }
};
