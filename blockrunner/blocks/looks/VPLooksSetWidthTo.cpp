/*
 * The block is just its five strings, handed to CVPLooksResize for the work.
 */
#include "blockrunner/blocks/looks/VPLooksSetWidthTo.h"

CVPLooksSetWidthTo::CVPLooksSetWidthTo(CBlockrunner *engine, QObject *parent)
    : CVPLooksResize(engine, parent,
                     {"WIDTH", "looks_setwidthto", "%1.set_width(%2)", "looks_setsizeto", "SIZE"})
{
}
