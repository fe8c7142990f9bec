#pragma once

#include "blockrunner/blocks/looks/VPLooksPopupBlock.h"

// The block "looks_newdialog": shows the chat dialog in which the object WHO
// says MESSAGE, and holds its script until the person has read it.
class CVPLooksNewDialog : public CVPLooksPopupBlock
{
    Q_OBJECT

public:
    CVPLooksNewDialog(CBlockrunner *engine, QObject *parent)
        : CVPLooksPopupBlock(engine, parent, kNewDialog)
    {
    }
};
