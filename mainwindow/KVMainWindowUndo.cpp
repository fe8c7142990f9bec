// Undo and redo, the undo history list and the documents' unsaved mark:
// forwards to the undo controller (document/UndoController.h).

#include "mainwindow/KVMainWindowPrivate.h"

#include "mainwindow/KVMainWindowAIHost.h"

#include "document/UndoController.h"

void CKVMainWindow::undo()
{
    d->shellControllers.undo->undo();
}

void CKVMainWindow::redo()
{
    d->shellControllers.undo->redo();
}

// The bool has no name and is dropped; only index reaches the controller.
void CKVMainWindow::undoRedoToIndex(bool, int index)
{
    d->shellControllers.undo->undoRedoToIndex(index);
}

void CKVMainWindow::updateUndoRedoStatus()
{
    d->shellControllers.undo->updateUndoRedoStatus();
}

void CKVMainWindow::refreshWarpUndoRedoStatus()
{
    d->shellControllers.undo->refreshWarpUndoRedoStatus();
}

void CKVMainWindow::updateHistoryListModel()
{
    d->shellControllers.undo->updateHistoryListModel();
}

// Two steps in a fixed order: the canvas AI host hears of the change first, then the controller
// gets the same three values. onUndoStackChanged() goes to the controller without that notice, so
// the two entry points can't replace each other.
void CKVMainWindow::undoStackChanged(int type, int index, int count)
{
    CKVMainWindowAIHost::canvasChanged();
    d->shellControllers.undo->undoStackChanged(type, index, count);
}

void CKVMainWindow::onUndoStackChanged(int type, int index, int count)
{
    d->shellControllers.undo->onUndoStackChanged(type, index, count);
}

// The check is a static function of the controller class, so unlike its neighbours it reads
// nothing from d and needs no controller to exist.
bool CKVMainWindow::isDocumentAtSavedState(IDocument *doc)
{
    return CUndoController::isDocumentAtSavedState(doc);
}

void CKVMainWindow::markDocumentSaved(IDocument *doc)
{
    d->shellControllers.undo->markDocumentSaved(doc);
}

void CKVMainWindow::refreshModifiedMark(IDocument *doc)
{
    d->shellControllers.undo->refreshModifiedMark(doc);
}
