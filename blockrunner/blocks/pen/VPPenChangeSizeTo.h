#pragma once

#include "blockrunner/blocks/pen/VPPenSize.h"

// The block "pen_setPenSizeTo": sets the owner's pen size (see CVPPenSize).
class CVPPenChangeSizeTo : public CVPPenSize
{
    Q_OBJECT

public:
    CVPPenChangeSizeTo(CBlockrunner *engine, QObject *parent);
};
