#pragma once

#include "blockrunner/blocks/list/VPListAccess.h"

// The block "list_deletealloflist": empties the list.
class CVPListDeleteAllOfList : public CVPListAccess
{
    Q_OBJECT

public:
    CVPListDeleteAllOfList(CBlockrunner *engine, QObject *parent)
        : CVPListAccess(DeleteAllOfList, engine, parent)
    {
    }
};
