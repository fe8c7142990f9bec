#pragma once

#include "blockrunner/blocks/VPPlainCommand.h"

// The block "pen_penDown": puts the owner's pen down: its moves leave a trail.
class CVPPenDown : public CVPPlainCommand
{
    Q_OBJECT

public:
    CVPPenDown(CBlockrunner *engine, QObject *parent)
        : CVPPlainCommand(engine, parent, kPenDown)
    {
    }
};
