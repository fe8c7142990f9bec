/*
 * Answers the undo controller's questions and carries out its requests by handing each to the
 * window or to the part of the window that holds the answer. attach() sets the pair up: the host
 * comes first because the controller is built on it. From then on calls travel from controller to
 * host to window, while the controller's signals go straight to the window, which emits them again
 * as its own.
 */
#include "mainwindow/KVMainWindowUndoHost.h"

#include "mainwindow/KVMainWindowPrivate.h"

#include "canvas/SelectionController.h"
#include "document/UndoController.h"
#include "imaging/KvWarpUIControl.h"
#include "app/FrameworkNotifyController.h"

CKVMainWindowUndoHost::CKVMainWindowUndoHost(CKVMainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

CKVMainWindowUndoHost::~CKVMainWindowUndoHost() = default;

CUndoController *CKVMainWindowUndoHost::attach(CKVMainWindow *window)
{
    auto *host = new CKVMainWindowUndoHost(window);
    auto *undo = new CUndoController(host, window);
    QObject::connect(undo, &CUndoController::undoredoStatusChanged, window, &CKVMainWindow::undoredoStatusChanged);
    QObject::connect(undo, &CUndoController::notifySwitchDocUpHistorySelect, window,
                     &CKVMainWindow::notifySwitchDocUpHistorySelect);
    return undo;
}

IFramework *CKVMainWindowUndoHost::framework() const
{
    return m_window->d->notifier->framework();
}

CKVRootObject *CKVMainWindowUndoHost::currentObject() const
{
    return m_window->currentObject();
}

bool CKVMainWindowUndoHost::isPerspectiveWarp() const
{
    return m_window->isPerspectiveWarp();
}

bool CKVMainWindowUndoHost::isWarpMode() const
{
    return m_window->isWarpMode();
}

void CKVMainWindowUndoHost::warpUndo()
{
    m_window->warpUIControl()->undo();
}

void CKVMainWindowUndoHost::warpRedo()
{
    m_window->warpUIControl()->redo();
}

// The model is looked up on each call and stays with the window's QML side; the caller only
// borrows it.
CObjectListModel *CKVMainWindowUndoHost::historyList() const
{
    return m_window->d->qml->model(CMainViewController::Model::History);
}

void CKVMainWindowUndoHost::setDocumentModified(bool modified, IDocument *doc)
{
    m_window->setDocumentModified(modified, doc);
}

void CKVMainWindowUndoHost::refreshProgramPanel()
{
    m_window->refreshProgramPanel();
}

void CKVMainWindowUndoHost::syncHasGuide()
{
    m_window->syncHasGuide();
}

// Without a selection controller the request is dropped, so the undo controller can ask for a
// refresh without checking first.
void CKVMainWindowUndoHost::refreshSelectedSettings()
{
    if (CSelectionController *selection = m_window->d->canvas.selection)
        selection->refreshSettingRows();
}
