#pragma once

#include "blockrunner/blocks/looks/VPLooksSayThink.h"

// The block "looks_sayforsecs": MESSAGE in a speech bubble for SECS seconds.
class CVPLooksSayForSecs : public CVPLooksSayThink
{
    Q_OBJECT

public:
    CVPLooksSayForSecs(CBlockrunner *engine, QObject *parent)
        : CVPLooksSayThink(SayForSecs, engine, parent)
    {
    }
};
