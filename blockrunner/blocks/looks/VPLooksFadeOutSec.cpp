/*
 * Builds a CVPLooksFade with the flag for fading out.
 */
#include "blockrunner/blocks/looks/VPLooksFadeOutSec.h"

CVPLooksFadeOutSec::CVPLooksFadeOutSec(CBlockrunner *engine, QObject *parent)
    : CVPLooksFade(engine, parent, false)
{
}
