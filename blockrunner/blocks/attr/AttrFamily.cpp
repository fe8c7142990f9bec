// The opcodes of the "attr_" family, in table order.

#include "blockrunner/blocks/BlockFactory.h"

#include "blockrunner/blocks/attr/VPAttrSetTo.h"
#include "blockrunner/blocks/attr/VPAttrSetColor.h"
#include "blockrunner/blocks/attr/VPAttrSetCombo.h"

// The table is built on the first call and shared by reference afterwards. Each row pairs an
// opcode with the function that makes its block.
const QVector<BlockFactory::Row> &BlockFactory::attrFamily()
{
    static const QVector<Row> rows{
        {"attr_setto", &BlockFactory::make<CVPAttrSetTo>},
        {"attr_setcolor", &BlockFactory::make<CVPAttrSetColor>},
        {"attr_setcombo", &BlockFactory::make<CVPAttrSetCombo>},
    };
    return rows;
}
