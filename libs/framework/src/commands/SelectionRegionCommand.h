#pragma once

#include "framework/UndoRedo.h"

#include <QImage>

class CPage;

// One change of the region: the masks before and after, by value. The page
// owns its stack, so the page outlives the step; the selection object is
// looked up when the step runs.
class CSelectionRegionCommand : public CWbUndoCmd
{
public:
    CSelectionRegionCommand(CPage *page, QImage before, QImage after, const char *text);
    void undo() override;
    void redo() override;

private:
    CPage *m_page;
    QImage m_before;
    QImage m_after;
};
