#pragma once

#include "blockrunner/blocks/VPPlainCommand.h"

// The block "looks_hide_saythink": hides its object's bubble.
class CVPLooksHideSayThink : public CVPPlainCommand
{
    Q_OBJECT

public:
    CVPLooksHideSayThink(CBlockrunner *engine, QObject *parent)
        : CVPPlainCommand(engine, parent, kHideSayThink)
    {
    }
};
