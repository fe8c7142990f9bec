#pragma once

#include "blockrunner/blocks/looks/VPLooksSayThink.h"

// The block "looks_thinkforsecs": MESSAGE in a thought bubble for SECS seconds.
class CVPLooksThinkForSecs : public CVPLooksSayThink
{
    Q_OBJECT

public:
    CVPLooksThinkForSecs(CBlockrunner *engine, QObject *parent)
        : CVPLooksSayThink(ThinkForSecs, engine, parent)
    {
    }
};
