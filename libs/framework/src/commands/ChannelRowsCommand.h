#pragma once

#include "framework/UndoRedo.h"

#include <QVariantList>
#include <QVariantMap>

class CPage;

// One change of the page's rows: the lists before and after by value. The
// objects the rows name stay with the page, so replays find them by handle.
class CChannelRowsCommand : public CWbUndoCmd
{
public:
    CChannelRowsCommand(CPage *page, QVariantList before, QVariantList after, const QString &text,
                        int firstChange, QVariantMap appended);
    void undo() override;
    void redo() override;

private:
    CPage *m_page;
    QVariantList m_before;
    QVariantList m_after;
    int m_firstChange;
    QVariantMap m_appended;
    bool m_firstRun = true;
};
