#pragma once

#include "blockrunner/blocks/list/VPListAccess.h"

// The block "list_replaceitemoflist": replaces the item at INDEX by ITEM.
class CVPListReplaceItemOfList : public CVPListAccess
{
    Q_OBJECT

public:
    CVPListReplaceItemOfList(CBlockrunner *engine, QObject *parent)
        : CVPListAccess(ReplaceItemOfList, engine, parent)
    {
    }
};
