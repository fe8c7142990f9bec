#pragma once

#include "blockrunner/blocks/looks/VPLooksPopupBlock.h"

// The block "looks_askandwait": asks QUESTION and holds its script until the
// person has typed an answer.
class CVPLooksAskAndWait : public CVPLooksPopupBlock
{
    Q_OBJECT

public:
    CVPLooksAskAndWait(CBlockrunner *engine, QObject *parent)
        : CVPLooksPopupBlock(engine, parent, kAskAndWait)
    {
    }
};
