// Undo and redo, the undo history list and the documents' unsaved mark.

#include "mainwindow/KVMainWindowPrivate.h"
#include "imaging/KvWarpUIControl.h"

#include "ui/ObjectListModel.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/UndoRedo.h>

#include <QDataStream>
#include <QUndoStack>

namespace {

constexpr int kPerspectiveUndoProperty = 227;

bool inPerspectiveWarp(CKVMainWindow *window, IFramework *framework)
{
    CKVRootObject *obj = window->currentObject();
    return window->isPerspectiveWarp() && framework && obj && obj->GetType() == OT_IMAGE;
}

void stepPerspectiveWarp(CKVRootObject *obj, bool redo)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << redo;
    }
    QDataStream in(bytes);
    obj->SetSpecialProperty(kPerspectiveUndoProperty, in, false);
}

QVariantMap historyRow(int index, const QString &name, bool done)
{
    return {{QStringLiteral("action_index"), index},
            {QStringLiteral("action_name"), name},
            {QStringLiteral("action_done"), done}};
}

} // namespace

void CKVMainWindow::undo()
{
    IFramework *framework = d->services.framework;
    if (inPerspectiveWarp(this, framework)) {
        stepPerspectiveWarp(currentObject(), false);
        refreshWarpUndoRedoStatus();
        return;
    }
    // The free and control-point warp keep a stack of their own.
    if (isWarpMode()) {
        warpUIControl()->undo();
        return;
    }
    if (!framework)
        return;
    framework->undo();
    refreshModifiedMark();
    updateUndoRedoStatus();
    refreshProgramPanel();
}

void CKVMainWindow::redo()
{
    IFramework *framework = d->services.framework;
    if (inPerspectiveWarp(this, framework)) {
        stepPerspectiveWarp(currentObject(), true);
        refreshWarpUndoRedoStatus();
        return;
    }
    if (isWarpMode()) {
        warpUIControl()->redo();
        return;
    }
    if (!framework)
        return;
    framework->redo();
    refreshModifiedMark();
    updateUndoRedoStatus();
    refreshProgramPanel();
}

void CKVMainWindow::undoRedoToIndex(bool, int index)
{
    CUndoRedo *stack = CUndoRedo::GetInstance();
    if (!stack || !d->services.framework)
        return;
    if (index < stack->index())
        stack->undoToIndex(index);
    else if (index > stack->index())
        stack->redoToIndex(index);
    refreshModifiedMark();
    updateUndoRedoStatus();
    refreshProgramPanel();
}

void CKVMainWindow::updateUndoRedoStatus()
{
    if (IFramework *framework = d->services.framework)
        emit undoredoStatusChanged(framework->canUndo(), framework->canRedo());
}

void CKVMainWindow::refreshWarpUndoRedoStatus()
{
    CKVRootObject *obj = currentObject();
    if (!isPerspectiveWarp() || !obj)
        return;
    QByteArray bytes;
    QDataStream in(&bytes, QIODevice::ReadWrite);
    obj->GetSpecialProperty(kPerspectiveUndoProperty, in);
    in.device()->seek(0);
    bool canUndo = false;
    bool canRedo = false;
    in >> canUndo >> canRedo;
    emit undoredoStatusChanged(canUndo, canRedo);
}

void CKVMainWindow::updateHistoryListModel()
{
    CObjectListModel *history = d->qml.historyList.get();
    history->clear();
    CUndoRedo *stack = d->services.framework ? CUndoRedo::GetInstance() : nullptr;
    if (!stack)
        return;
    const int current = stack->index();
    QVariantList rows;
    for (int i = 0; i < stack->count(); ++i) {
        const QUndoCommand *command = stack->command(i);
        if (!command)
            continue;
        rows.append(historyRow(i + 1, CKVLocalizeManager::GetInstance()->getUndoActionName(command), i < current));
    }
    history->append(rows);
    emit notifySwitchDocUpHistorySelect(current);
}

void CKVMainWindow::undoStackChanged(int type, int index, int count)
{
    onUndoStackChanged(type, index, count);
    syncHasGuide();
}

void CKVMainWindow::onUndoStackChanged(int type, int index, int count)
{
    CUndoRedo *stack = d->services.framework ? CUndoRedo::GetInstance() : nullptr;
    if (!stack)
        return;
    CObjectListModel *history = d->qml.historyList.get();
    const int rows = history->length();
    const int commands = stack->count();
    const QString done = QStringLiteral("action_done");
    switch (type) {
    case 0:
        if (const QUndoCommand *command = stack->command(index - 1)) {
            const QString name = CKVLocalizeManager::GetInstance()->getUndoActionName(command);
            // A push drops the commands that were undone: their rows go too.
            if (commands - 1 < rows)
                history->remove(commands - 1, rows - (commands - 1));
            history->append(historyRow(index, name, true));
        }
        break;
    case 1:
        if (index >= 0 && index < rows)
            history->setProperty(index, done, false);
        break;
    case 2:
        if (index - 1 >= 0 && index - 1 < rows)
            history->setProperty(index - 1, done, true);
        break;
    case 5:
        for (int row = qMax(0, index); row < rows; ++row)
            history->setProperty(row, done, false);
        break;
    case 6:
        for (int row = qMax(0, index - count); row < qMin(index, rows); ++row)
            history->setProperty(row, done, true);
        break;
    default:
        break;
    }
    refreshModifiedMark();
    updateUndoRedoStatus();
    emit notifySwitchDocUpHistorySelect(index);
}

bool CKVMainWindow::isDocumentAtSavedState(IDocument *doc)
{
    if (!doc)
        return true;
    const QList<IKvPage *> pages = doc->pages();
    for (IKvPage *page : pages) {
        if (QUndoStack *stack = page ? page->undoStack() : nullptr; stack && !stack->isClean())
            return false;
    }
    return true;
}

void CKVMainWindow::markDocumentSaved(IDocument *doc)
{
    IFramework *framework = d->services.framework;
    if (!doc && framework)
        doc = framework->getCurrentDocument();
    if (!doc)
        return;
    const QList<IKvPage *> pages = doc->pages();
    for (IKvPage *page : pages) {
        if (QUndoStack *stack = page ? page->undoStack() : nullptr)
            stack->setClean();
    }
    doc->setModified(false);
    setDocumentModified(false, doc);
}

void CKVMainWindow::refreshModifiedMark(IDocument *doc)
{
    IFramework *framework = d->services.framework;
    if (!doc && framework)
        doc = framework->getCurrentDocument();
    if (!doc)
        return;
    const bool modified = !isDocumentAtSavedState(doc);
    doc->setModified(modified);
    setDocumentModified(modified, doc);
}
