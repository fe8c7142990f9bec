/*
 * Hands CVPLooksResize the height block's input name, command, Python pattern and Scratch opcode.
 */
#include "blockrunner/blocks/looks/VPLooksChangeHeightBy.h"

CVPLooksChangeHeightBy::CVPLooksChangeHeightBy(CBlockrunner *engine, QObject *parent)
    : CVPLooksResize(engine, parent,
                     {"DHEIGHT", "looks_changeheightby", "%1.change_height_by(%2)",
                      "looks_changesizeby", "CHANGE"})
{
}
