/*
 * Swaps the page's whole row list for the one before or after a change. Only the first redo passes
 * the position of the change and the appended map; undo and later redos ask for
 * CHANNEL_LIST_REBUILD and pass no map.
 */
#include "ChannelRowsCommand.h"

#include "Page.h"

#include "framework/ObjectTypes.h"

CChannelRowsCommand::CChannelRowsCommand(CPage *page, QVariantList before, QVariantList after, const QString &text,
                                         int firstChange, QVariantMap appended)
    : m_page(page)
    , m_before(std::move(before))
    , m_after(std::move(after))
    , m_firstChange(firstChange)
    , m_appended(std::move(appended))
{
    setText(text);
}

void CChannelRowsCommand::undo()
{
    m_page->setChannelRows(m_before, CHANNEL_LIST_REBUILD, nullptr);
}

void CChannelRowsCommand::redo()
{
    if (m_firstRun) {
        m_firstRun = false;
        m_page->setChannelRows(m_after, m_firstChange, &m_appended);
    } else {
        m_page->setChannelRows(m_after, CHANNEL_LIST_REBUILD, nullptr);
    }
}
