#pragma once

#include "blockrunner/blocks/looks/VPLooksResize.h"

// The block "looks_changeheightby": changes the owner's height by DHEIGHT (the other side follows
// while the engine keeps the aspect ratio; see CVPLooksResize).
class CVPLooksChangeHeightBy : public CVPLooksResize
{
    Q_OBJECT

public:
    CVPLooksChangeHeightBy(CBlockrunner *engine, QObject *parent)
        : CVPLooksResize(engine, parent, kChangeHeightBy)
    {
    }
};
