#pragma once

#include "Page.h"

#include "framework/UndoRedo.h"

#include <QList>
#include <QStringList>

// Takes objects off a page as one step. While the removal is done the step
// owns the objects (off the scene) and releases them when it is deleted (the
// stack trimmed, cleared or the page closed); undone, it puts each back at its
// old place and the page owns them again.
class CRemoveObjectsCommand : public CWbUndoCmd
{
public:
    // `objs` lie on the page and none holds another; the push's redo removes them.
    CRemoveObjectsCommand(CPage *page, const QList<CKVRootObject *> &objs, const QString &textKey);
    ~CRemoveObjectsCommand() override;

    void redo() override;
    void undo() override;

private:
    struct Removed
    {
        CKVRootObject *obj;
        CPage::Placement placement;
    };

    CPage *m_page;                 // owns the stack holding this step
    QStringList m_keys;
    QList<Removed> m_owned;        // in the order they were taken off
};
