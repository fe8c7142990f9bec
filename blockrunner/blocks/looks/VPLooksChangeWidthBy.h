#pragma once

#include "blockrunner/blocks/looks/VPLooksResize.h"

// The block "looks_changewidthby": changes the owner's width by DWIDTH (the other side follows
// while the engine keeps the aspect ratio; see CVPLooksResize).
class CVPLooksChangeWidthBy : public CVPLooksResize
{
    Q_OBJECT

public:
    CVPLooksChangeWidthBy(CBlockrunner *engine, QObject *parent)
        : CVPLooksResize(engine, parent, kChangeWidthBy)
    {
    }
};
