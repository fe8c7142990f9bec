// The opcodes of the "looks_" family, in table order.

#include "blockrunner/blocks/BlockFactory.h"

#include "blockrunner/blocks/looks/VPLooksNewDialog.h"
#include "blockrunner/blocks/looks/VPLooksAskAndWait.h"
#include "blockrunner/blocks/looks/VPLooksTextAnswer.h"
#include "blockrunner/blocks/looks/VPLooksAskAndChoose.h"
#include "blockrunner/blocks/looks/VPLooksOptionAnswer.h"
#include "blockrunner/blocks/looks/VPLooksSayForSecs.h"
#include "blockrunner/blocks/looks/VPLooksSay.h"
#include "blockrunner/blocks/looks/VPLooksThinkForSecs.h"
#include "blockrunner/blocks/looks/VPLooksThink.h"
#include "blockrunner/blocks/looks/VPLooksHideSayThink.h"
#include "blockrunner/blocks/looks/VPLooksSwitchCostumeTo.h"
#include "blockrunner/blocks/looks/VPLooksSwitchCostumeToIndex.h"
#include "blockrunner/blocks/looks/VPLooksPrevCostume.h"
#include "blockrunner/blocks/looks/VPLooksNextCostume.h"
#include "blockrunner/blocks/looks/VPLooksFadeInSec.h"
#include "blockrunner/blocks/looks/VPLooksFadeOutSec.h"
#include "blockrunner/blocks/looks/VPLooksResizeMode.h"
#include "blockrunner/blocks/looks/VPLooksResizeAlign.h"
#include "blockrunner/blocks/looks/VPLooksChangeWidthBy.h"
#include "blockrunner/blocks/looks/VPLooksChangeHeightBy.h"
#include "blockrunner/blocks/looks/VPLooksSetWidthTo.h"
#include "blockrunner/blocks/looks/VPLooksSetHeightTo.h"
#include "blockrunner/blocks/looks/VPLooksShow.h"
#include "blockrunner/blocks/looks/VPLooksHide.h"
#include "blockrunner/blocks/looks/VPLooksGotoFrontBack.h"
#include "blockrunner/blocks/looks/VPLooksGoForwardBackwardLayers.h"
#include "blockrunner/blocks/looks/VPLooksWidth.h"
#include "blockrunner/blocks/looks/VPLooksHeight.h"
#include "blockrunner/blocks/looks/VPLooksCostumeNumberName.h"

// Gives the factory the rows of this family, each pairing an opcode with the make instance for its
// class. Taking the address of make builds no block; it only fixes which class a later call
// creates. A new looks block needs its header included above and a row here, since make must see
// the complete class to construct it.
const QVector<BlockFactory::Row> &BlockFactory::looksFamily()
{
    // Built on the first call and kept for the rest of the program, so later calls cost no
    // rebuilding; C++11 also guarantees that two threads making the first call together initialise
    // it once. The opcode is plain text that the compiler cannot check against the class beside
    // it: "looks_hide_saythink", for example, has an underscore that CVPLooksHideSayThink gives no
    // hint of. Copy an opcode exactly, and keep each one to a single row, as now, so that a lookup
    // by opcode has one answer.
    static const QVector<Row> rows{
        {"looks_newdialog", &BlockFactory::make<CVPLooksNewDialog>},
        {"looks_askandwait", &BlockFactory::make<CVPLooksAskAndWait>},
        {"looks_textanswer", &BlockFactory::make<CVPLooksTextAnswer>},
        {"looks_askandchoose", &BlockFactory::make<CVPLooksAskAndChoose>},
        {"looks_optionanswer", &BlockFactory::make<CVPLooksOptionAnswer>},
        {"looks_sayforsecs", &BlockFactory::make<CVPLooksSayForSecs>},
        {"looks_say", &BlockFactory::make<CVPLooksSay>},
        {"looks_thinkforsecs", &BlockFactory::make<CVPLooksThinkForSecs>},
        {"looks_think", &BlockFactory::make<CVPLooksThink>},
        {"looks_hide_saythink", &BlockFactory::make<CVPLooksHideSayThink>},
        {"looks_switchcostumeto", &BlockFactory::make<CVPLooksSwitchCostumeTo>},
        {"looks_switchcostumetoindex", &BlockFactory::make<CVPLooksSwitchCostumeToIndex>},
        {"looks_prevcostume", &BlockFactory::make<CVPLooksPrevCostume>},
        {"looks_nextcostume", &BlockFactory::make<CVPLooksNextCostume>},
        {"looks_fadeinsec", &BlockFactory::make<CVPLooksFadeInSec>},
        {"looks_fadeoutsec", &BlockFactory::make<CVPLooksFadeOutSec>},
        {"looks_resizemode", &BlockFactory::make<CVPLooksResizeMode>},
        {"looks_resizealign", &BlockFactory::make<CVPLooksResizeAlign>},
        {"looks_changewidthby", &BlockFactory::make<CVPLooksChangeWidthBy>},
        {"looks_changeheightby", &BlockFactory::make<CVPLooksChangeHeightBy>},
        {"looks_setwidthto", &BlockFactory::make<CVPLooksSetWidthTo>},
        {"looks_setheightto", &BlockFactory::make<CVPLooksSetHeightTo>},
        {"looks_show", &BlockFactory::make<CVPLooksShow>},
        {"looks_hide", &BlockFactory::make<CVPLooksHide>},
        {"looks_gotofrontback", &BlockFactory::make<CVPLooksGotoFrontBack>},
        {"looks_goforwardbackwardlayers", &BlockFactory::make<CVPLooksGoForwardBackwardLayers>},
        {"looks_width", &BlockFactory::make<CVPLooksWidth>},
        {"looks_height", &BlockFactory::make<CVPLooksHeight>},
        {"looks_costumenumbername", &BlockFactory::make<CVPLooksCostumeNumberName>},
    };
    // The reference stays valid after the return because rows is static; with a local vector it
    // would dangle. It is const, so callers can read the table but not add to it.
    return rows;
}
