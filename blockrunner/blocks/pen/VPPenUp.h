#pragma once

#include "blockrunner/blocks/VPPlainCommand.h"

// The block "pen_penUp": lifts the owner's pen.
class CVPPenUp : public CVPPlainCommand
{
    Q_OBJECT

public:
    CVPPenUp(CBlockrunner *engine, QObject *parent)
        : CVPPlainCommand(engine, parent, kPenUp)
    {
    }
};
