#pragma once

#include <framework/UndoRedo.h>
#include <kvpainter/IKvPaintTarget.h>

#include <QPointer>
#include <QVector>

class CImageObject;

// One brush stroke: the tiles it touched, before and after. The stroke has
// already happened when the step is pushed, so its first redo does nothing.
class CPaintStrokeCommand : public CWbUndoCmd
{
public:
    CPaintStrokeCommand(CImageObject *obj, QVector<KvTileBackup> before, QVector<KvTileBackup> after);

    void undo() override;
    void redo() override;

private:
    QPointer<CImageObject> m_obj;
    QVector<KvTileBackup> m_before;
    QVector<KvTileBackup> m_after;
    bool m_firstRedo = true;
};
