#pragma once

#include "blockrunner/blocks/list/VPListAccess.h"

// The reporter "list_itemnumoflist": the position of ITEM, counting from 1.
class CVPListItemNumOfList : public CVPListAccess
{
    Q_OBJECT

public:
    CVPListItemNumOfList(CBlockrunner *engine, QObject *parent)
        : CVPListAccess(ItemNumOfList, engine, parent)
    {
    }
};
