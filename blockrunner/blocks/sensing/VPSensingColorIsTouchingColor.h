#pragma once

#include "blockrunner/blocks/VPColourBlock.h"

// The reporter "sensing_coloristouchingcolor": whether the owner's first colour
// touches the second colour on its page.
class CVPSensingColorIsTouchingColor : public CVPColourBlock
{
    Q_OBJECT

public:
    CVPSensingColorIsTouchingColor(CBlockrunner *engine, QObject *parent)
        : CVPColourBlock(engine, parent, kColourTouchingColour)
    {
    }
};
