#pragma once

#include "blockrunner/blocks/pen/VPPenSetting.h"

// The block "pen_changePenColorParamBy": changes one parameter of the owner's pen colour (see
// CVPPenSetting).
class CVPPenChangeColorBy : public CVPPenSetting
{
    Q_OBJECT

public:
    CVPPenChangeColorBy(CBlockrunner *engine, QObject *parent)
        : CVPPenSetting(engine, parent, kChangeColourParamBy)
    {
    }
};
