/*
 * Runs a slice change forwards or backwards by handing the chosen step a new stream over the
 * command's data.
 */
#include "slicing/commands/SliceCommand.h"

#include <QDataStream>

CSliceCommand::CSliceCommand(Step redoStep, Step undoStep, const QString &text)
    : m_redo(std::move(redoStep))
    , m_undo(std::move(undoStep))
{
    setText(text);
}

CSliceCommand::~CSliceCommand() = default;

void CSliceCommand::undo()
{
    run(m_undo);
}

void CSliceCommand::redo()
{
    run(m_redo);
}

void CSliceCommand::run(const Step &step) const
{
    // Calling an empty std::function would throw.
    if (!step)
        return;
    QDataStream stream(m_data);
    step(stream);
}
