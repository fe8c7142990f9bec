#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QUndoCommand>

#include <functional>

// One undoable step of the sound editor: an undo and a redo function, each
// given a read-only stream over the step's payload.
class CSoundCommand : public QUndoCommand
{
public:
    using Step = std::function<void(QDataStream &)>;

    CSoundCommand(Step undoStep, Step redoStep, const QByteArray &payload)
        : m_undo(std::move(undoStep)), m_redo(std::move(redoStep)), m_payload(payload)
    {
    }

    void undo() override { run(m_undo); }
    void redo() override { run(m_redo); }

private:
    void run(const Step &step)
    {
        QDataStream in(m_payload);
        if (step)
            step(in);
    }

    Step m_undo;
    Step m_redo;
    QByteArray m_payload;
};
