#pragma once

#include "blockrunner/blocks/pen/VPPenColorParam.h"

// The block "pen_changePenColorParamBy": changes one parameter of the owner's pen colour (see
// CVPPenColorParam).
class CVPPenChangeColorBy : public CVPPenColorParam
{
    Q_OBJECT

public:
    CVPPenChangeColorBy(CBlockrunner *engine, QObject *parent);
};
