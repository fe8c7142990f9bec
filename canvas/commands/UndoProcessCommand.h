#pragma once

#include <framework/UndoRedo.h>

#include <QByteArray>

#include <functional>

class QDataStream;

// A command whose undo and redo are functions of the pusher, replayed over a
// data block the pusher fills after construction (slices, channels). Each
// call reads the block from its start.
class CUndoProcessCommand : public CWbUndoCmd
{
public:
    using Step = std::function<void(QDataStream &)>;

    CUndoProcessCommand(Step redoFunction, Step undoFunction, QUndoCommand *parent, const QString &text);
    ~CUndoProcessCommand() override;

    void undo() override;
    void redo() override;

    QByteArray &data() { return m_data; }

private:
    void run(const Step &step) const;

    Step m_redo;
    Step m_undo;
    QByteArray m_data;
};
