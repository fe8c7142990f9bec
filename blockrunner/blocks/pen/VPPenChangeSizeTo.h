#pragma once

#include "blockrunner/blocks/pen/VPPenSetting.h"

// The block "pen_setPenSizeTo": sets the owner's pen size (see CVPPenSetting).
class CVPPenChangeSizeTo : public CVPPenSetting
{
    Q_OBJECT

public:
    CVPPenChangeSizeTo(CBlockrunner *engine, QObject *parent)
        : CVPPenSetting(engine, parent, kSetSizeTo)
    {
    }
};
