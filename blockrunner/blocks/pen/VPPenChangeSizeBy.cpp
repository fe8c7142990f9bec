/*
 * Hands the base class the opcode and call for a relative width.
 */
#include "blockrunner/blocks/pen/VPPenChangeSizeBy.h"

CVPPenChangeSizeBy::CVPPenChangeSizeBy(CBlockrunner *engine, QObject *parent)
    : CVPPenSize(engine, parent, "pen_changePenSizeBy", "%1.pen_change_width_by(%2)")
{
}
