#pragma once

#include <QString>
#include <QUndoCommand>

class CKvWarpUIControl;

// One control-point edit: the parameter text before and after it.
class warpCommand : public QUndoCommand
{
public:
    warpCommand(CKvWarpUIControl *owner, QString before, QString after, int kind, QUndoCommand *parent = nullptr);
    void undo() override;
    void redo() override;

private:
    CKvWarpUIControl *m_owner;
    QString m_before;
    QString m_after;
    int m_kind;
};
