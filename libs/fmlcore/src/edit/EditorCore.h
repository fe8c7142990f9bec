#pragma once

#include "edit/Tree.h"
#include "fmlcore/fmlcore_export.h"
#include "model/Document.h"

#include <QSizeF>
#include <QString>
#include <QVector>

#include <functional>

namespace fml {

// The text of a formula, its caret and its edit history, shared by the widget
// and the items. Each history state keeps the whole text, so undoing back to
// the loaded state gives the loaded text unchanged; edits work on a parsed
// copy and are written canonically.
class FMLCORE_EXPORT EditorCore
{
public:
    EditorCore();

    void load(const QString &text);
    const QString &text() const { return m_states.at(m_index).text; }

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
    static constexpr qint64 kMaxHistoryBytes = 16 * 1024 * 1024;
    static constexpr int kMaxPaste = 1024 * 1024;
    // Typed characters in one row within this time are one step.
    static constexpr qint64 kMergeMs = 1000;

    // --- the document and the caret ---
    const Document &document() const;
    const Caret &caret() const { return m_caret; }
    void setCaret(const Caret &caret);
    bool isErrorDocument() const { return document().error; }

    // --- edits: each one undoable step; false and nothing changed when refused ---
    bool insertCommand(const QString &command);
    bool insertText(const QString &text);
    // A MathML math element or a run of MathML elements; false when unreadable.
    bool insertMathML(const QString &mathml);
    // A fraction with the selection, else the operand before the caret (atoms
    // back to the nearest operator), as numerator.
    bool insertFraction();
    bool backspace();
    bool deleteForward();
    bool deleteSelection();
    bool clear();
    bool insertTableRow();
    bool insertTableColumn();
    // At the end of a fence body closed by `close`: step out of the fence.
    bool stepOutOfFence(const QString &close);

    // --- caret moves (no history) ---
    bool moveHorizontal(int direction, bool extend);
    bool moveToRowEnd(int direction, bool wholeFormula, bool extend);
    bool nextSlot(bool backwards);
    void selectAll();
    void clearSelection();
    // Selects the atom at a caret position in its row.
    void selectAtom(const Caret &at);

    // The selection (or the whole formula without one) as a canonical math
    // element; empty when there is nothing to copy.
    QString copyText() const;

    // Milliseconds since an arbitrary start, for merging typing; tests move it.
    static std::function<qint64()> clock;

private:
    struct State
    {
        QString text;
        Caret caret;       // after reaching this state
        Caret caretBefore; // before the step that reached it
        RowRef typedRow;   // the row typed into when the step is typing
        bool typing = false;
        qint64 time = 0;
    };
    enum class Kind { Edit, Typing };

    // Runs `change` on a copy of the document with a working caret; writes
    // and keeps the result when it answers true and the text stays in bounds.
    bool edit(Kind kind, const std::function<bool(Document &, Caret &)> &change);
    void push(const QString &text, const Caret &after, Kind kind);
    void trimHistory();
    void syncDocument() const;

    QVector<State> m_states;
    int m_index = 0;
    int m_cleanIndex = 0; // -1: no position is clean
    bool m_forcedModified = false;
    Caret m_caret;
    mutable Document m_document;
    mutable QString m_documentText;
    mutable bool m_documentValid = false;
};

// The text of a formula emptied by an edit.
QString emptyFormulaText();
// The size an empty formula measures: one empty slot at level 0 plus the
// 2 px margin on each side.
QSizeF emptyFormulaSize();
// The library's lazy set-up, run by every entry point.
void ensureCore();

} // namespace fml
