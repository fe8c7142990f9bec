// The opcodes of the "operator_" family, in table order.

#include "blockrunner/blocks/BlockFactory.h"

#include "blockrunner/blocks/operator/VPOperatorAdd.h"
#include "blockrunner/blocks/operator/VPOperatorSubtract.h"
#include "blockrunner/blocks/operator/VPOperatorMultiply.h"
#include "blockrunner/blocks/operator/VPOperatorDivide.h"
#include "blockrunner/blocks/operator/VPOperatorRandom.h"
#include "blockrunner/blocks/operator/VPOperatorGT.h"
#include "blockrunner/blocks/operator/VPOperatorLT.h"
#include "blockrunner/blocks/operator/VPOperatorEquals.h"
#include "blockrunner/blocks/operator/VPOperatorAnd.h"
#include "blockrunner/blocks/operator/VPOperatorOr.h"
#include "blockrunner/blocks/operator/VPOperatorNot.h"
#include "blockrunner/blocks/operator/VPOperatorJoin.h"
#include "blockrunner/blocks/operator/VPOperatorLetterOf.h"
#include "blockrunner/blocks/operator/VPOperatorLength.h"
#include "blockrunner/blocks/operator/VPOperatorContains.h"
#include "blockrunner/blocks/operator/VPOperatorMod.h"
#include "blockrunner/blocks/operator/VPOperatorRound.h"
#include "blockrunner/blocks/operator/VPOperatorMathOP.h"

// Pairs each operator opcode with the factory function that makes its block. The table is a local
// static: the first call builds it and later calls return the same vector, so callers share one
// constant table and no rows are copied on the way out.
const QVector<BlockFactory::Row> &BlockFactory::operatorFamily()
{
    // A new row needs the header of its class included above, since make<> is instantiated here.
    // Opcodes of two-operand operators, such as operator_add and operator_join, are spelled a
    // second time in CVPBinaryOperator::row(), where toScratch() takes them for the export. A
    // renamed opcode has to change in both tables, or a block would be exported under another name
    // than the one listed here.
    static const QVector<Row> rows{
        {"operator_add", &BlockFactory::make<CVPOperatorAdd>},
        {"operator_subtract", &BlockFactory::make<CVPOperatorSubtract>},
        {"operator_multiply", &BlockFactory::make<CVPOperatorMultiply>},
        {"operator_divide", &BlockFactory::make<CVPOperatorDivide>},
        {"operator_random", &BlockFactory::make<CVPOperatorRandom>},
        {"operator_gt", &BlockFactory::make<CVPOperatorGT>},
        {"operator_lt", &BlockFactory::make<CVPOperatorLT>},
        {"operator_equals", &BlockFactory::make<CVPOperatorEquals>},
        {"operator_and", &BlockFactory::make<CVPOperatorAnd>},
        {"operator_or", &BlockFactory::make<CVPOperatorOr>},
        {"operator_not", &BlockFactory::make<CVPOperatorNot>},
        {"operator_join", &BlockFactory::make<CVPOperatorJoin>},
        {"operator_letter_of", &BlockFactory::make<CVPOperatorLetterOf>},
        {"operator_length", &BlockFactory::make<CVPOperatorLength>},
        {"operator_contains", &BlockFactory::make<CVPOperatorContains>},
        {"operator_mod", &BlockFactory::make<CVPOperatorMod>},
        {"operator_round", &BlockFactory::make<CVPOperatorRound>},
        {"operator_mathop", &BlockFactory::make<CVPOperatorMathOP>},
    };
    return rows;
}
