#pragma once

#include <QSizeF>
#include <QString>
#include <QVector>

namespace fml {

// The text of a document and its edit history, shared by the widget and the
// items. Each step keeps the whole text before and after, so undoing back to
// the loaded state gives the loaded text unchanged.
class EditorCore
{
public:
    EditorCore();

    void load(const QString &text);
    const QString &text() const { return m_states.at(m_index); }

    // One undoable step to `text`; a step that changes nothing is not kept.
    void applyEdit(const QString &text);
    bool canUndo() const { return m_index > 0; }
    bool canRedo() const { return m_index + 1 < m_states.size(); }
    bool undo();
    bool redo();

    bool isModified() const;
    void setModified(bool modified);
    void clearUndoRedo();

    // Whether the text holds anything but an empty formula (unreadable text counts).
    static bool hasContent(const QString &text);

    static constexpr int kMaxSteps = 200;

private:
    QVector<QString> m_states;
    int m_index = 0;
    int m_cleanIndex = 0; // -1: no position is clean
    bool m_forcedModified = false;
};

// The text of a formula emptied by an edit.
QString emptyFormulaText();
// The size an empty formula measures: one empty slot at level 0 plus the
// 2 px margin on each side.
QSizeF emptyFormulaSize();
// The library's lazy set-up, run by every entry point.
void ensureCore();

} // namespace fml
