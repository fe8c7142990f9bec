#pragma once

#include "blockrunner/blocks/list/VPListAccess.h"

// The reporter "list_itemoflist": the item at INDEX, counting from 1.
class CVPListItemOfList : public CVPListAccess
{
    Q_OBJECT

public:
    CVPListItemOfList(CBlockrunner *engine, QObject *parent)
        : CVPListAccess(ItemOfList, engine, parent)
    {
    }
};
