// The opcodes of the "pen_" family, in table order.

#include "blockrunner/blocks/BlockFactory.h"

#include "blockrunner/blocks/pen/VPPenClear.h"
#include "blockrunner/blocks/pen/VPPenStamp.h"
#include "blockrunner/blocks/pen/VPPenDown.h"
#include "blockrunner/blocks/pen/VPPenUp.h"
#include "blockrunner/blocks/pen/VPPenColor.h"
#include "blockrunner/blocks/pen/VPPenChangeSizeBy.h"
#include "blockrunner/blocks/pen/VPPenChangeSizeTo.h"
#include "blockrunner/blocks/pen/VPPenChangeColorBy.h"
#include "blockrunner/blocks/pen/VPPenSetColorTo.h"
#include "blockrunner/blocks/pen/VPPenSetPenType.h"

// Supplies the factory with the pen opcodes, each paired with the function that makes its block.
// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const QVector<BlockFactory::Row> &BlockFactory::penFamily()
{
    // Class names do not follow the opcodes closely: pen_setPenSizeTo makes a CVPPenChangeSizeTo
    // and pen_setPenColorToColor a CVPPenColor. Go by the row to find the class behind an opcode.
    static const QVector<Row> rows{
        {"pen_clear", &BlockFactory::make<CVPPenClear>},
        {"pen_stamp", &BlockFactory::make<CVPPenStamp>},
        {"pen_penDown", &BlockFactory::make<CVPPenDown>},
        {"pen_penUp", &BlockFactory::make<CVPPenUp>},
        {"pen_setPenColorToColor", &BlockFactory::make<CVPPenColor>},
        {"pen_changePenSizeBy", &BlockFactory::make<CVPPenChangeSizeBy>},
        {"pen_setPenSizeTo", &BlockFactory::make<CVPPenChangeSizeTo>},
        {"pen_changePenColorParamBy", &BlockFactory::make<CVPPenChangeColorBy>},
        {"pen_setPenColorParamTo", &BlockFactory::make<CVPPenSetColorTo>},
        {"pen_setPenType", &BlockFactory::make<CVPPenSetPenType>},
    };
    return rows;
}
