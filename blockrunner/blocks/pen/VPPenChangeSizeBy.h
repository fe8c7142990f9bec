#pragma once

#include "blockrunner/blocks/pen/VPPenSetting.h"

// The block "pen_changePenSizeBy": changes the owner's pen size (see CVPPenSetting).
class CVPPenChangeSizeBy : public CVPPenSetting
{
    Q_OBJECT

public:
    CVPPenChangeSizeBy(CBlockrunner *engine, QObject *parent)
        : CVPPenSetting(engine, parent, kChangeSizeBy)
    {
    }
};
