/*
 * Replays one of two attribute maps on a text found by key; the first redo, run by
 * QUndoStack::push itself, only sets m_done.
 */
#include "objects/commands/TextParamStep.h"

#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>

TextParamStep::TextParamStep(IKvPage *page, const QString &key, QVariantMap before, QVariantMap after)
    : m_page(page), m_key(key), m_before(std::move(before)), m_after(std::move(after))
{
    setText(QStringLiteral("text parameters"));
}

void TextParamStep::undo()
{
    apply(m_before);
}

void TextParamStep::redo()
{
    // Pushed after the change was made.
    if (m_done)
        apply(m_after);
    m_done = true;
}

void TextParamStep::apply(const QVariantMap &values)
{
    // Looked up on each call, so a text recreated under this key is reached.
    if (CKVRootObject *text = m_page ? m_page->findObjectByKey(m_key) : nullptr)
        text->setAllAttributes(values, false);
}
