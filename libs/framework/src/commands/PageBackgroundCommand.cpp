/*
 * Sets the page background to the stored value from before or after a change. Redo has no
 * first-run exception, so the push itself applies the new background.
 */
#include "PageBackgroundCommand.h"

#include "Page.h"

namespace {
constexpr char kBackgroundText[] = "IDS_PAGE_BACKGROUND";
}

CPageBackgroundCommand::CPageBackgroundCommand(CPage *page, const CPageBgProp &before,
                                               const CPageBgProp &after)
    : m_page(page)
    , m_before(before)
    , m_after(after)
{
    setText(QString::fromLatin1(kBackgroundText));
}

void CPageBackgroundCommand::redo()
{
    m_page->setBackground(m_after);
}

void CPageBackgroundCommand::undo()
{
    m_page->setBackground(m_before);
}
