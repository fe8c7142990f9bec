#pragma once

#include "blockrunner/blocks/list/VPListAccess.h"

// The block "list_deleteoflist": deletes the item at INDEX (counting from 1).
class CVPListDeleteOfList : public CVPListAccess
{
    Q_OBJECT

public:
    CVPListDeleteOfList(CBlockrunner *engine, QObject *parent)
        : CVPListAccess(DeleteOfList, engine, parent)
    {
    }
};
