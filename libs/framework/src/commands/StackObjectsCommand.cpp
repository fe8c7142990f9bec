/*
 * Applies stored child orders to a page, one arrangement after another under a single notice hold.
 * Undo and redo share apply, and the constructor's notify value governs only its first run.
 */
#include "StackObjectsCommand.h"

CStackObjectsCommand::CStackObjectsCommand(CPage *page, const QList<CPage::Arrangement> &before,
                                           const QList<CPage::Arrangement> &after,
                                           const QString &textKey, bool notify)
    : m_page(page)
    , m_before(before)
    , m_after(after)
    , m_notify(notify)
{
    setText(textKey);
}

void CStackObjectsCommand::redo()
{
    apply(m_after);
}

void CStackObjectsCommand::undo()
{
    apply(m_before);
}

void CStackObjectsCommand::apply(const QList<CPage::Arrangement> &arrangements)
{
    CPage::NoticeHold hold(m_page, CPage::NoticeHold::Command);
    for (const CPage::Arrangement &arrangement : arrangements)
        m_page->applyArrangement(arrangement);
    // One notice covers the whole step, however many containers it rearranged.
    if (m_notify)
        m_page->queueLayerListChanged();
    // Undone or redone later, the layer list must follow.
    m_notify = true;
}
