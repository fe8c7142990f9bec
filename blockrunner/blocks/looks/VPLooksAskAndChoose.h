#pragma once

#include "blockrunner/blocks/looks/VPLooksPopupBlock.h"

// The block "looks_askandchoose": asks QUESTION with up to four options and
// holds its script until the person has chosen one.
class CVPLooksAskAndChoose : public CVPLooksPopupBlock
{
    Q_OBJECT

public:
    CVPLooksAskAndChoose(CBlockrunner *engine, QObject *parent)
        : CVPLooksPopupBlock(engine, parent, kAskAndChoose)
    {
    }
};
