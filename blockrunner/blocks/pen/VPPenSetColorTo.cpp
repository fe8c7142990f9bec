/*
 * Binds the shared colour-parameter block to its setting command and Python pattern.
 */
#include "blockrunner/blocks/pen/VPPenSetColorTo.h"

CVPPenSetColorTo::CVPPenSetColorTo(CBlockrunner *engine, QObject *parent)
    : CVPPenColorParam(engine, parent, "pen_setPenColorParamTo", "%1.pen_set_color_to('%2', %3)")
{
}
