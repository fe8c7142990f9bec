#pragma once

#include "blockrunner/blocks/VPPlainCommand.h"

// The block "looks_show": shows the owner's content.
class CVPLooksShow : public CVPPlainCommand
{
    Q_OBJECT

public:
    CVPLooksShow(CBlockrunner *engine, QObject *parent)
        : CVPPlainCommand(engine, parent, kShow)
    {
    }
};
