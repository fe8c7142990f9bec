#pragma once

#include "blockrunner/blocks/pen/VPPenSize.h"

// The block "pen_changePenSizeBy": changes the owner's pen size (see CVPPenSize).
class CVPPenChangeSizeBy : public CVPPenSize
{
    Q_OBJECT

public:
    CVPPenChangeSizeBy(CBlockrunner *engine, QObject *parent);
};
