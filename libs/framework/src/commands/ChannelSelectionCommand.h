#pragma once

#include "framework/UndoRedo.h"

#include <QImage>

class CPage;

// A channel loaded as the selection: the page's region before and after.
class CChannelSelectionCommand : public CWbUndoCmd
{
public:
    CChannelSelectionCommand(CPage *page, QImage before, QImage after);
    void undo() override;
    void redo() override;

private:
    void restore(const QImage &mask);
    CPage *m_page;
    QImage m_before;
    QImage m_after;
};
