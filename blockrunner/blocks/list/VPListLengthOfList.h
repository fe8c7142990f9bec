#pragma once

#include "blockrunner/blocks/list/VPListAccess.h"

// The reporter "list_lengthoflist": the number of items.
class CVPListLengthOfList : public CVPListAccess
{
    Q_OBJECT

public:
    CVPListLengthOfList(CBlockrunner *engine, QObject *parent)
        : CVPListAccess(LengthOfList, engine, parent)
    {
    }
};
