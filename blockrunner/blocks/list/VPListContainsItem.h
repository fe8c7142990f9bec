#pragma once

#include "blockrunner/blocks/list/VPListAccess.h"

// The reporter "list_listcontainsitem": whether the list holds ITEM.
class CVPListContainsItem : public CVPListAccess
{
    Q_OBJECT

public:
    CVPListContainsItem(CBlockrunner *engine, QObject *parent)
        : CVPListAccess(ContainsItem, engine, parent)
    {
    }
};
