#pragma once

#include "MaskAccess.h"

#include "framework/UndoRedo.h"

#include <QPointer>

// One undoable change of a body's masks, kept as the masks' records before and
// after it; the body is found again by its key.
class CMaskSetCommand : public CWbUndoCmd
{
public:
    CMaskSetCommand(CBaseObject *body, const MaskSnapshot &before, const MaskSnapshot &after);
    void undo() override;
    void redo() override;

private:
    QPointer<CBaseObject> m_body;
    MaskSnapshot m_before;
    MaskSnapshot m_after;
    bool m_first = true;
};
