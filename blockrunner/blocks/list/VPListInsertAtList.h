#pragma once

#include "blockrunner/blocks/list/VPListAccess.h"

// The block "list_insertatlist": inserts ITEM at INDEX (counting from 1).
class CVPListInsertAtList : public CVPListAccess
{
    Q_OBJECT

public:
    CVPListInsertAtList(CBlockrunner *engine, QObject *parent)
        : CVPListAccess(InsertAtList, engine, parent)
    {
    }
};
