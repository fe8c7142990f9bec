/*
 * Switches a text object between two kept states, and does nothing once that object is deleted.
 */
#include "TextStateStep.h"

TextStateStep::TextStateStep(CTextObject *text, CTextObject::State before, CTextObject::State after)
    : m_text(text), m_before(std::move(before)), m_after(std::move(after))
{
}

void TextStateStep::undo()
{
    if (m_text)
        m_text->restoreState(m_before);
}

void TextStateStep::redo()
{
    if (m_text)
        m_text->restoreState(m_after);
}
