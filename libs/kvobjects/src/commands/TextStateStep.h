#pragma once

#include "kvobjects/TextObject.h"

#include <QPointer>
#include <QUndoCommand>

// One step on the undo stack: the text between two states.
class TextStateStep : public QUndoCommand
{
public:
    TextStateStep(CTextObject *text, CTextObject::State before, CTextObject::State after);

    void undo() override;
    void redo() override;

private:
    QPointer<CTextObject> m_text;
    CTextObject::State m_before;
    CTextObject::State m_after;
};
