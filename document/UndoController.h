#pragma once

#include <QObject>

class IDocument;
class IUndoHost;

// Undo and redo for the window: the framework's stack, the perspective
// warp's own steps and the warp tools' stack; the undo history rows QML
// shows (kept in step with the stack's notices) and the documents' unsaved
// mark, which follows their pages' undo stacks. GUI thread.
class CUndoController : public QObject
{
    Q_OBJECT

public:
    explicit CUndoController(IUndoHost *host, QObject *parent = nullptr);
    ~CUndoController() override;

    void undo();
    void redo();
    // Moves the undo stack to index (a history row's action_index).
    void undoRedoToIndex(int index);
    // Emits undoredoStatusChanged with the framework's answers.
    void updateUndoRedoStatus();
    // The perspective warp's own undo state, while it runs on the current object.
    void refreshWarpUndoRedoStatus();
    // Rebuilds the history rows from the undo stack.
    void updateHistoryListModel();
    // A notice of the undo stack (0 push, 1 undo, 2 redo, 5 undo to, 6 redo to).
    void onUndoStackChanged(int type, int index, int count);
    // The same notice as the framework sends it: the guides follow as well.
    void undoStackChanged(int type, int index, int count);
    // A document is unsaved exactly while one of its pages' undo stacks is
    // not at its clean index; null counts as saved.
    static bool isDocumentAtSavedState(IDocument *doc);
    // Marks every page's stack clean (null: the current document).
    void markDocumentSaved(IDocument *doc = nullptr);
    // Sets the unsaved mark from the pages' stacks (null: the current document).
    void refreshModifiedMark(IDocument *doc = nullptr);

signals:
    void undoredoStatusChanged(bool canUndo, bool canRedo);
    void notifySwitchDocUpHistorySelect(int switchIndex);

private:
    // The perspective warp runs on the current picture: its steps are its own.
    bool inPerspectiveWarp() const;
    void stepPerspectiveWarp(bool redo);
    // After the framework's stack moved: mark, buttons and program panel follow.
    void afterStackMoved();

    IUndoHost *m_host;
};
