#pragma once

#include "Page.h"

#include "framework/UndoRedo.h"

#include <QList>

// A stacking move (moveObjectsInStack) as one step: the children order of every
// container it touched, before and after, by object key.
class CStackObjectsCommand : public CWbUndoCmd
{
public:
    // notify false: the first run sends no layer notice.
    CStackObjectsCommand(CPage *page, const QList<CPage::Arrangement> &before,
                         const QList<CPage::Arrangement> &after, const QString &textKey,
                         bool notify);

    void redo() override;
    void undo() override;

private:
    void apply(const QList<CPage::Arrangement> &arrangements);

    CPage *m_page;                 // owns the stack holding this step
    QList<CPage::Arrangement> m_before;
    QList<CPage::Arrangement> m_after;
    bool m_notify;
};
