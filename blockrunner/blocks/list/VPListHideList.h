#pragma once

#include "blockrunner/blocks/list/VPListAccess.h"

// The block "list_hidelist": hides the list's display.
class CVPListHideList : public CVPListAccess
{
    Q_OBJECT

public:
    CVPListHideList(CBlockrunner *engine, QObject *parent)
        : CVPListAccess(HideList, engine, parent)
    {
    }
};
