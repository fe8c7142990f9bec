/*
 * Rebuilds a body's masks from the snapshot before or after a change. The body is held by a
 * guarded pointer, so once it is destroyed both directions do nothing.
 */
#include "MaskSetCommand.h"

CMaskSetCommand::CMaskSetCommand(CBaseObject *body, const MaskSnapshot &before, const MaskSnapshot &after)
    : m_body(body), m_before(before), m_after(after)
{
    setText(QString::fromLatin1(kMaskUndoText));
}

void CMaskSetCommand::undo()
{
    if (m_body)
        MaskAccess::restore(m_body, m_before);
}

void CMaskSetCommand::redo()
{
    // The change already happened when the step was pushed.
    if (m_first) {
        m_first = false;
        return;
    }
    if (m_body)
        MaskAccess::restore(m_body, m_after);
}
