#pragma once

#include "blockrunner/blocks/VPPlainCommand.h"

// The block "looks_nextcostume": shows the owner's next costume; the script's turn
// ends after it.
class CVPLooksNextCostume : public CVPPlainCommand
{
    Q_OBJECT

public:
    CVPLooksNextCostume(CBlockrunner *engine, QObject *parent)
        : CVPPlainCommand(engine, parent, kNextCostume)
    {
    }
};
