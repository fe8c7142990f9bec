#pragma once

#include "blockrunner/blocks/VPColourBlock.h"

// The reporter "sensing_touchingcolor": whether the owner touches the colour
// given on its page (a reporter's number is read as 0xRRGGBB).
class CVPSensingTouchingColor : public CVPColourBlock
{
    Q_OBJECT

public:
    CVPSensingTouchingColor(CBlockrunner *engine, QObject *parent)
        : CVPColourBlock(engine, parent, kTouchingColour)
    {
    }
};
