// The opcodes of custom blocks: their definitions and calls ("procedures_"),
// and the reporters of their arguments ("argument_").

#include "blockrunner/blocks/BlockFactory.h"

#include "blockrunner/blocks/procedures/VPArgumentReporter.h"
#include "blockrunner/blocks/procedures/VPProceduresCall.h"
#include "blockrunner/blocks/procedures/VPProceduresDefinition.h"

const QVector<BlockFactory::Row> &BlockFactory::proceduresFamily()
{
    static const QVector<Row> rows{
        {"procedures_definition", &BlockFactory::make<CVPProceduresDefinition>},
        {"procedures_call", &BlockFactory::make<CVPProceduresCall>},
    };
    return rows;
}

const QVector<BlockFactory::Row> &BlockFactory::argumentFamily()
{
    static const QVector<Row> rows{
        {"argument_reporter_string_number", &BlockFactory::make<CVPArgumentReporter>},
        {"argument_reporter_boolean", &BlockFactory::make<CVPArgumentReporter>},
    };
    return rows;
}
