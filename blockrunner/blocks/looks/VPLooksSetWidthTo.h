#pragma once

#include "blockrunner/blocks/looks/VPLooksResize.h"

// The block "looks_setwidthto": sets the owner's width to WIDTH (the other side follows while the
// engine keeps the aspect ratio; see CVPLooksResize).
class CVPLooksSetWidthTo : public CVPLooksResize
{
    Q_OBJECT

public:
    CVPLooksSetWidthTo(CBlockrunner *engine, QObject *parent)
        : CVPLooksResize(engine, parent, kSetWidthTo)
    {
    }
};
