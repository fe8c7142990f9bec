#pragma once

#include "framework/PageBgProp.h"
#include "framework/UndoRedo.h"

class CPage;

// A page background change as one step: the fill before and after, by value.
class CPageBackgroundCommand : public CWbUndoCmd
{
public:
    CPageBackgroundCommand(CPage *page, const CPageBgProp &before, const CPageBgProp &after);

    void redo() override;
    void undo() override;

private:
    CPage *m_page;                 // owns the stack holding this step
    CPageBgProp m_before;
    CPageBgProp m_after;
};
