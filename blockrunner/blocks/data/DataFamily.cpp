// The opcodes of the "data_" family, in table order.

#include "blockrunner/blocks/BlockFactory.h"

#include "blockrunner/blocks/data/VPDataValue.h"
#include "blockrunner/blocks/data/VPDataChangeVariableBy.h"
#include "blockrunner/blocks/data/VPDataSetVariableTo.h"
#include "blockrunner/blocks/data/VPDataShowVariable.h"
#include "blockrunner/blocks/data/VPDataHideVariable.h"

// The table is built on the first call and handed out by reference after that, so callers share
// one copy. A row pairs an opcode with the maker of its class; a new block needs its include above
// and a row here.
const QVector<BlockFactory::Row> &BlockFactory::dataFamily()
{
    static const QVector<Row> rows{
        {"data_value", &BlockFactory::make<CVPDataValue>},
        {"data_changevariableby", &BlockFactory::make<CVPDataChangeVariableBy>},
        {"data_setvariableto", &BlockFactory::make<CVPDataSetVariableTo>},
        {"data_showvariable", &BlockFactory::make<CVPDataShowVariable>},
        {"data_hidevariable", &BlockFactory::make<CVPDataHideVariable>},
    };
    return rows;
}
