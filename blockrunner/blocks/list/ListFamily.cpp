// The opcodes of the "list_" family, in table order.

#include "blockrunner/blocks/BlockFactory.h"

#include "blockrunner/blocks/list/VPListAddToList.h"
#include "blockrunner/blocks/list/VPListDeleteOfList.h"
#include "blockrunner/blocks/list/VPListDeleteAllOfList.h"
#include "blockrunner/blocks/list/VPListInsertAtList.h"
#include "blockrunner/blocks/list/VPListReplaceItemOfList.h"
#include "blockrunner/blocks/list/VPListValue.h"
#include "blockrunner/blocks/list/VPListItemOfList.h"
#include "blockrunner/blocks/list/VPListItemNumOfList.h"
#include "blockrunner/blocks/list/VPListLengthOfList.h"
#include "blockrunner/blocks/list/VPListContainsItem.h"
#include "blockrunner/blocks/list/VPListShowList.h"
#include "blockrunner/blocks/list/VPListHideList.h"

// Pairs each list opcode with the factory function that makes its block. An opcode here has to
// match the text in a project exactly, so a new list block needs its own row as well as its class.
// "list_value" stands apart from the other eleven: it has no Kind in CVPListAccess.
const QVector<BlockFactory::Row> &BlockFactory::listFamily()
{
    // Built on the first call and kept until the program ends, so the reference returned stays
    // valid and later calls cost no rebuilding.
    static const QVector<Row> rows{
        {"list_addtolist", &BlockFactory::make<CVPListAddToList>},
        {"list_deleteoflist", &BlockFactory::make<CVPListDeleteOfList>},
        {"list_deletealloflist", &BlockFactory::make<CVPListDeleteAllOfList>},
        {"list_insertatlist", &BlockFactory::make<CVPListInsertAtList>},
        {"list_replaceitemoflist", &BlockFactory::make<CVPListReplaceItemOfList>},
        {"list_value", &BlockFactory::make<CVPListValue>},
        {"list_itemoflist", &BlockFactory::make<CVPListItemOfList>},
        {"list_itemnumoflist", &BlockFactory::make<CVPListItemNumOfList>},
        {"list_lengthoflist", &BlockFactory::make<CVPListLengthOfList>},
        {"list_listcontainsitem", &BlockFactory::make<CVPListContainsItem>},
        {"list_showlist", &BlockFactory::make<CVPListShowList>},
        {"list_hidelist", &BlockFactory::make<CVPListHideList>},
    };
    return rows;
}
