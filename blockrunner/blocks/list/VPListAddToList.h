#pragma once

#include "blockrunner/blocks/list/VPListAccess.h"

// The block "list_addtolist": appends ITEM to the list.
class CVPListAddToList : public CVPListAccess
{
    Q_OBJECT

public:
    CVPListAddToList(CBlockrunner *engine, QObject *parent)
        : CVPListAccess(AddToList, engine, parent)
    {
    }
};
