/*
 * Puts one of two stored region masks back into the page's selection; undo and redo differ only in
 * the mask they hand to restore.
 */
#include "ChannelSelectionCommand.h"

#include "Page.h"
#include "SelectionObject.h"

CChannelSelectionCommand::CChannelSelectionCommand(CPage *page, QImage before, QImage after)
    : m_page(page)
    , m_before(std::move(before))
    , m_after(std::move(after))
{
    setText(QStringLiteral("IDS_LABEL_CREATE_SELECTION"));
}

void CChannelSelectionCommand::undo()
{
    restore(m_before);
}

void CChannelSelectionCommand::redo()
{
    restore(m_after);
}

void CChannelSelectionCommand::restore(const QImage &mask)
{
    // The cast also yields null for a missing selection object, and the step then changes nothing.
    if (auto *selection = dynamic_cast<CSelectionObject *>(m_page->getSelectionObject()))
        selection->restoreRegion(mask);
}
