#pragma once

#include "blockrunner/blocks/VPPlainCommand.h"

// The block "looks_prevcostume": shows the owner's previous costume; the script's
// turn ends after it. Scratch has no such block: it exports as a zero wait.
class CVPLooksPrevCostume : public CVPPlainCommand
{
    Q_OBJECT

public:
    CVPLooksPrevCostume(CBlockrunner *engine, QObject *parent)
        : CVPPlainCommand(engine, parent, kPrevCostume)
    {
    }
};
