#pragma once

#include "blockrunner/blocks/pen/VPPenSetting.h"

// The block "pen_setPenColorParamTo": sets one parameter of the owner's pen colour (see
// CVPPenSetting).
class CVPPenSetColorTo : public CVPPenSetting
{
    Q_OBJECT

public:
    CVPPenSetColorTo(CBlockrunner *engine, QObject *parent)
        : CVPPenSetting(engine, parent, kSetColourParamTo)
    {
    }
};
