/*
 * Hands the base class the opcode and call for an absolute width.
 */
#include "blockrunner/blocks/pen/VPPenChangeSizeTo.h"

CVPPenChangeSizeTo::CVPPenChangeSizeTo(CBlockrunner *engine, QObject *parent)
    : CVPPenSize(engine, parent, "pen_setPenSizeTo", "%1.pen_set_width_to(%2)")
{
}
