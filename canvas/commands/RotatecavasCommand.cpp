/*
 * Records mirror, flip and angle as a byte stream and replays them through the host, with undo and
 * redo differing only in the sign of the angle.
 */
#include "canvas/commands/RotatecavasCommand.h"

#include "canvas/commands/CanvasAdjustHost.h"

#include <QDataStream>

CRotatecavasCommand::CRotatecavasCommand(ICanvasAdjustHost *host, bool mirror, bool flip, int angle,
                                         QUndoCommand *parent, const QString &text)
    : CWbUndoCmd(parent)
    , m_host(host)
{
    setText(text);
    if (!host)
        return;
    QDataStream out(&m_rotation, QIODevice::WriteOnly);
    // apply must read these in the same order and widths, hence the explicit qint32.
    out << mirror << flip << qint32(angle);
}

CRotatecavasCommand::~CRotatecavasCommand() = default;

void CRotatecavasCommand::undo()
{
    apply(false);
}

void CRotatecavasCommand::redo()
{
    apply(true);
}

void CRotatecavasCommand::apply(bool redo)
{
    if (!m_host)
        return;
    QDataStream in(m_rotation);
    bool mirror = false;
    bool flip = false;
    qint32 angle = 0;
    in >> mirror >> flip >> angle;
    m_host->rotateCanvasImpl(mirror, flip, redo ? angle : -angle);
}
