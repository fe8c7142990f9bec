/*
 * Hands CVPLooksResize the width block's input name, command, Python pattern and Scratch opcode.
 */
#include "blockrunner/blocks/looks/VPLooksChangeWidthBy.h"

CVPLooksChangeWidthBy::CVPLooksChangeWidthBy(CBlockrunner *engine, QObject *parent)
    : CVPLooksResize(engine, parent,
                     {"DWIDTH", "looks_changewidthby", "%1.change_width_by(%2)",
                      "looks_changesizeby", "CHANGE"})
{
}
