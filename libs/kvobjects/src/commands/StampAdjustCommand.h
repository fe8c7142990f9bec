/*
 * Undo step for a stamp's parameters: redo needs just the change, undo the full earlier state, and
 * both are kept as bytes behind a guarded object pointer.
 */
#pragma once

#include "kvobjects/KvObjectsGlobal.h"

#include <framework/UndoRedo.h>

#include <QByteArray>
#include <QPointer>
#include <QVariantMap>

class CScribbleStampObj;

// One undoable change of a stamp object's parameters.
class KVOBJECTS_EXPORT StampAdjustCommand : public CWbUndoCmd
{
public:
    StampAdjustCommand(CScribbleStampObj *obj, const QVariantMap &change);
    ~StampAdjustCommand() override;

    void undo() override;
    void redo() override;

private:
    QPointer<CScribbleStampObj> m_obj;
    QByteArray m_before;
    QByteArray m_change;
};
