#pragma once

#include "blockrunner/blocks/VPColourBlock.h"

// The block "pen_setPenColorToColor": sets the owner's pen colour (a colour
// name; a reporter's number is read as 0xRRGGBB).
class CVPPenColor : public CVPColourBlock
{
    Q_OBJECT

public:
    CVPPenColor(CBlockrunner *engine, QObject *parent)
        : CVPColourBlock(engine, parent, kPenColour)
    {
    }
};
