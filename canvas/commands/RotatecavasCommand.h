#pragma once

#include <framework/UndoRedo.h>

#include <QByteArray>

class ICanvasAdjustHost;

// A rotation or mirroring of the whole canvas. Undo mirrors and flips again
// and turns back by the angle.
class CRotatecavasCommand : public CWbUndoCmd
{
public:
    CRotatecavasCommand(ICanvasAdjustHost *host, bool mirror, bool flip, int angle, QUndoCommand *parent,
                        const QString &text);
    ~CRotatecavasCommand() override;

    void undo() override;
    void redo() override;

private:
    void apply(bool redo);

    ICanvasAdjustHost *m_host;
    QByteArray m_rotation;
};
