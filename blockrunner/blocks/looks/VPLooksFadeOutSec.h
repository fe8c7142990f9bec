#pragma once

#include "blockrunner/blocks/looks/VPLooksFade.h"

// The block "looks_fadeoutsec": fades the owner out over SECS seconds (see CVPLooksFade).
class CVPLooksFadeOutSec : public CVPLooksFade
{
    Q_OBJECT

public:
    CVPLooksFadeOutSec(CBlockrunner *engine, QObject *parent)
        : CVPLooksFade(engine, parent, kFadeOut)
    {
    }
};
