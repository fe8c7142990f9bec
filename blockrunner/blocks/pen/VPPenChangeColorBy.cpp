/*
 * Hands the base class an opcode and a Python call with a quoted parameter name.
 */
#include "blockrunner/blocks/pen/VPPenChangeColorBy.h"

CVPPenChangeColorBy::CVPPenChangeColorBy(CBlockrunner *engine, QObject *parent)
    : CVPPenColorParam(engine, parent, "pen_changePenColorParamBy",
                       "%1.pen_change_color_by('%2', %3)")
{
}
