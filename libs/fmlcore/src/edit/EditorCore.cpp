#include "edit/EditorCore.h"

#include "fmlcore/FS_TextStyles.h"

#include <QXmlStreamReader>

namespace fml {

EditorCore::EditorCore()
{
    m_states.append(QString());
}

void EditorCore::load(const QString &text)
{
    m_states = {text};
    m_index = 0;
    m_cleanIndex = 0;
    m_forcedModified = false;
}

void EditorCore::applyEdit(const QString &text)
{
    if (text == this->text())
        return;
    m_states.resize(m_index + 1);
    if (m_cleanIndex > m_index)
        m_cleanIndex = -1;
    m_states.append(text);
    ++m_index;
    while (m_states.size() > kMaxSteps + 1) {
        m_states.removeFirst();
        --m_index;
        m_cleanIndex = m_cleanIndex > 0 ? m_cleanIndex - 1 : -1;
    }
}

bool EditorCore::undo()
{
    if (!canUndo())
        return false;
    --m_index;
    return true;
}

bool EditorCore::redo()
{
    if (!canRedo())
        return false;
    ++m_index;
    return true;
}

bool EditorCore::isModified() const
{
    return m_forcedModified || m_index != m_cleanIndex;
}

void EditorCore::setModified(bool modified)
{
    m_forcedModified = modified;
    if (!modified)
        m_cleanIndex = m_index;
}

void EditorCore::clearUndoRedo()
{
    const bool modified = isModified();
    m_states = {text()};
    m_index = 0;
    m_cleanIndex = modified ? -1 : 0;
    m_forcedModified = false;
}

bool EditorCore::hasContent(const QString &text)
{
    if (text.trimmed().isEmpty())
        return false;
    QXmlStreamReader reader(text);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > 1)
                return true;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (depth >= 1 && !reader.isWhitespace())
                return true;
            break;
        default:
            break;
        }
    }
    // Unreadable text is kept as one atom of its own.
    return reader.hasError();
}

QString emptyFormulaText()
{
    return QStringLiteral("<math xmlns=\"http://www.w3.org/1998/Math/MathML\" display=\"block\"/>");
}

QSizeF emptyFormulaSize()
{
    const double em = getProjectGlobalsStorage()->textStyles().getKegl(FS_TextStyles::Regular) * 96.0 / 72.0;
    constexpr double margin = 2.0;
    return QSizeF(0.6 * em + 2 * margin, 1.1 * em + 2 * margin);
}

} // namespace fml
