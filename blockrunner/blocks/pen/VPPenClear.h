#pragma once

#include "blockrunner/blocks/VPPlainCommand.h"

// The block "pen_clear": removes everything pens have drawn on the page.
class CVPPenClear : public CVPPlainCommand
{
    Q_OBJECT

public:
    CVPPenClear(CBlockrunner *engine, QObject *parent)
        : CVPPlainCommand(engine, parent, kPenClear)
    {
    }
};
