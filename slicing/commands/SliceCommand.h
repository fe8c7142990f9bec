#pragma once

#include <framework/UndoRedo.h>

#include <QByteArray>

#include <functional>

class QDataStream;

// An undoable slice change: the pusher fills the data block (the user slices
// as they were and what the change needs) right after construction; redo and
// undo each read the block from its start. Pushing runs the redo at once.
class CSliceCommand : public CWbUndoCmd
{
public:
    using Step = std::function<void(QDataStream &)>;

    CSliceCommand(Step redoStep, Step undoStep, const QString &text);
    ~CSliceCommand() override;

    void undo() override;
    void redo() override;

    QByteArray &data() { return m_data; }

private:
    void run(const Step &step) const;

    Step m_redo;
    Step m_undo;
    QByteArray m_data;
};
