/*
 * Undo and redo hand the owner the stored before or after text; without an owner, or with a kind
 * other than 1, both do nothing.
 */
#include "imaging/commands/WarpCommand.h"

#include "imaging/KvWarpUIControl.h"

warpCommand::warpCommand(CKvWarpUIControl *owner, QString before, QString after, int kind, QUndoCommand *parent)
    : QUndoCommand(parent)
    , m_owner(owner)
    , m_before(std::move(before))
    , m_after(std::move(after))
    , m_kind(kind)
{
}

void warpCommand::undo()
{
    if (m_owner && m_kind == 1)
        m_owner->restoreControlWarp(m_before);
}

void warpCommand::redo()
{
    // QUndoStack::push calls redo at once, so the after text is also restored when the command is
    // first pushed.
    if (m_owner && m_kind == 1)
        m_owner->restoreControlWarp(m_after);
}
