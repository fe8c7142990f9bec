#pragma once

#include "blockrunner/blocks/pen/VPPenColorParam.h"

// The block "pen_setPenColorParamTo": sets one parameter of the owner's pen colour (see
// CVPPenColorParam).
class CVPPenSetColorTo : public CVPPenColorParam
{
    Q_OBJECT

public:
    CVPPenSetColorTo(CBlockrunner *engine, QObject *parent);
};
