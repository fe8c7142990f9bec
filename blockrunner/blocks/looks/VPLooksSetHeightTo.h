#pragma once

#include "blockrunner/blocks/looks/VPLooksResize.h"

// The block "looks_setheightto": sets the owner's height to HEIGHT (the other side follows while
// the engine keeps the aspect ratio; see CVPLooksResize).
class CVPLooksSetHeightTo : public CVPLooksResize
{
    Q_OBJECT

public:
    CVPLooksSetHeightTo(CBlockrunner *engine, QObject *parent)
        : CVPLooksResize(engine, parent, kSetHeightTo)
    {
    }
};
