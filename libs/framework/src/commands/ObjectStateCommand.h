#pragma once

#include "framework/UndoRedo.h"

#include <QByteArray>
#include <QPointer>

class CBaseObject;

// One undoable edit of a page object, kept as the object's record before and
// after the edit, so an edit of any kind undoes by loading a record. The object
// is held through a guarded pointer: a step whose object is gone does nothing.
class CObjectStateCommand : public CWbUndoCmd
{
public:
    CObjectStateCommand(CBaseObject *obj, const QByteArray &before, const QByteArray &after,
                        const QString &textKey);

    void undo() override;
    void redo() override;

private:
    void apply(const QByteArray &record);

    QPointer<CBaseObject> m_obj;
    QByteArray m_before;
    QByteArray m_after;
    bool m_applied = true;     // the edit already happened when the step was pushed
};
