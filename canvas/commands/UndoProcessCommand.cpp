/*
 * Runs the stored undo or redo function over a fresh stream on the data block, and does nothing
 * for an empty function.
 */
#include "canvas/commands/UndoProcessCommand.h"

#include <QDataStream>

CUndoProcessCommand::CUndoProcessCommand(Step redoFunction, Step undoFunction, QUndoCommand *parent,
                                         const QString &text)
    : CWbUndoCmd(parent)
    , m_redo(std::move(redoFunction))
    , m_undo(std::move(undoFunction))
{
    setText(text);
}

CUndoProcessCommand::~CUndoProcessCommand() = default;

void CUndoProcessCommand::undo()
{
    run(m_undo);
}

void CUndoProcessCommand::redo()
{
    run(m_redo);
}

void CUndoProcessCommand::run(const Step &step) const
{
    if (!step)
        return;
    // Built from const bytes, the stream is read-only, so a step cannot alter the block.
    QDataStream in(m_data);
    step(in);
}
