/*
 * Builds a CVPLooksFade with the flag for fading in.
 */
#include "blockrunner/blocks/looks/VPLooksFadeInSec.h"

CVPLooksFadeInSec::CVPLooksFadeInSec(CBlockrunner *engine, QObject *parent)
    : CVPLooksFade(engine, parent, true)
{
}
