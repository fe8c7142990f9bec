#pragma once

#include "blockrunner/blocks/VPPlainCommand.h"

// The block "looks_hide": hides the owner's content (the show command with
// false).
class CVPLooksHide : public CVPPlainCommand
{
    Q_OBJECT

public:
    CVPLooksHide(CBlockrunner *engine, QObject *parent)
        : CVPPlainCommand(engine, parent, kHide)
    {
    }
};
