#pragma once

#include "blockrunner/blocks/list/VPListAccess.h"

// The block "list_showlist": shows the list's display on the page.
class CVPListShowList : public CVPListAccess
{
    Q_OBJECT

public:
    CVPListShowList(CBlockrunner *engine, QObject *parent)
        : CVPListAccess(ShowList, engine, parent)
    {
    }
};
