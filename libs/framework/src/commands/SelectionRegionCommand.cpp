/*
 * Switches the page's selection region between two stored masks. Redo has no first-run exception,
 * so the push sets the new mask too; a page without a selection object is left as it is.
 */
#include "SelectionRegionCommand.h"

#include "SelectionCommandHelpers.h"

CSelectionRegionCommand::CSelectionRegionCommand(CPage *page, QImage before, QImage after, const char *text)
    : m_page(page)
    , m_before(std::move(before))
    , m_after(std::move(after))
{
    setText(QString::fromLatin1(text));
}

void CSelectionRegionCommand::undo()
{
    if (CSelectionObject *selection = SelectionCommands::selectionOf(m_page))
        selection->restoreRegion(m_before);
}

void CSelectionRegionCommand::redo()
{
    if (CSelectionObject *selection = SelectionCommands::selectionOf(m_page))
        selection->restoreRegion(m_after);
}
