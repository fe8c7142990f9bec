#pragma once

#include "blockrunner/blocks/VPPlainCommand.h"

// The block "pen_stamp": stamps the owner's picture onto the page.
class CVPPenStamp : public CVPPlainCommand
{
    Q_OBJECT

public:
    CVPPenStamp(CBlockrunner *engine, QObject *parent)
        : CVPPlainCommand(engine, parent, kPenStamp)
    {
    }
};
