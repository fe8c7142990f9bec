// The opcodes of the "translate_" family, in table order.

#include "blockrunner/blocks/BlockFactory.h"

#include "blockrunner/blocks/translate/VPTranslateGetTranslate.h"
#include "blockrunner/blocks/translate/VPTranslateGetTranslateFrom.h"

// Each row pairs an opcode with the factory function of its class. The table is built on the first
// call, and later calls return the same one.
const QVector<BlockFactory::Row> &BlockFactory::translateFamily()
{
    static const QVector<Row> rows{
        {"translate_getTranslate", &BlockFactory::make<CVPTranslateGetTranslate>},
        {"translate_getTranslateFrom", &BlockFactory::make<CVPTranslateGetTranslateFrom>},
    };
    return rows;
}
