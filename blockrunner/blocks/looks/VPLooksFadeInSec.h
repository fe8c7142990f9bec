#pragma once

#include "blockrunner/blocks/looks/VPLooksFade.h"

// The block "looks_fadeinsec": fades the owner in over SECS seconds (see CVPLooksFade).
class CVPLooksFadeInSec : public CVPLooksFade
{
    Q_OBJECT

public:
    CVPLooksFadeInSec(CBlockrunner *engine, QObject *parent)
        : CVPLooksFade(engine, parent, kFadeIn)
    {
    }
};
