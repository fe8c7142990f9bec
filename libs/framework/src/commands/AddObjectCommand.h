#pragma once

#include "Page.h"

#include "framework/UndoRedo.h"

// Puts an object on a page. While the addition is undone the step owns the
// object (off the scene) and releases it when the step itself is deleted;
// otherwise the page owns it and the step only knows its key.
class CAddObjectCommand : public CWbUndoCmd
{
public:
    // Takes `obj`, which lies on no scene yet; the push's redo places it.
    // notify false: the first placement sends no objectAdded.
    CAddObjectCommand(CPage *page, CKVRootObject *obj, const CPage::Placement &placement,
                      bool notify);
    ~CAddObjectCommand() override;

    void redo() override;
    void undo() override;

private:
    CPage *m_page;                 // owns the stack holding this step
    QString m_key;
    CKVRootObject *m_owned;        // non-null while the addition is undone
    CPage::Placement m_placement;
    bool m_notify;
};
