/*
 * Passes CVPLooksResize the five strings that set this block apart; the base does the work.
 */
#include "blockrunner/blocks/looks/VPLooksSetHeightTo.h"

CVPLooksSetHeightTo::CVPLooksSetHeightTo(CBlockrunner *engine, QObject *parent)
    : CVPLooksResize(
          engine, parent,
          {"HEIGHT", "looks_setheightto", "%1.set_height(%2)", "looks_setsizeto", "SIZE"})
{
}
