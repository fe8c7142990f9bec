// The window's side of copy and paste.
#include "mainwindow/KVMainWindowClipboardHost.h"

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "app/KVAppInstance.h"
#include "document/ClipboardController.h"
#include "document/LayerListController.h"
#include "document/LayerListModel.h"
#include "vpfront/KVVPController.h"
#include "app/FrameworkNotifyController.h"

// The window is parent and m_window at once, so the host lives no longer than the window it calls.
CKVMainWindowClipboardHost::CKVMainWindowClipboardHost(CKVMainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

// The controller is kept in the window's state and the host is not: it is reached through the
// controller and freed as the window's child. Later calls return the same controller.
CClipboardController *CKVMainWindowClipboardHost::controllerOf(CKVMainWindow *window)
{
    MainWindowLayerConcernState &state = window->d->layerConcerns;
    if (!state.clipboard)
        state.clipboard = new CClipboardController(new CKVMainWindowClipboardHost(window), window);
    return state.clipboard;
}

IFramework *CKVMainWindowClipboardHost::framework()
{
    return m_window->d->notifier->framework();
}

IKvPage *CKVMainWindowClipboardHost::currentPage()
{
    return m_window->getCurrentPage();
}

CKVRootObject *CKVMainWindowClipboardHost::selectedObject()
{
    return m_window->getSelectedObject();
}

// Read from the layer list's model at each call, so the answer follows the selection at that
// moment.
QList<CKVRootObject *> CKVMainWindowClipboardHost::selectedLayers()
{
    return m_window->d->layerList->getLayerListModel()->getSelectedObjects(false);
}

// Both results come back through the reference parameters, which the layer list fills in.
void CKVMainWindowClipboardHost::insertTarget(int &position, CKVRootObject *&target)
{
    m_window->d->layerList->getInsertTarget(position, target);
}

// Pairs with endLayerCommand: setBeforeCmdList belongs ahead of a change to the layers and
// setAfterCmdList behind it, so a caller needs both calls around its change.
void CKVMainWindowClipboardHost::beginLayerCommand()
{
    m_window->d->layerList->setBeforeCmdList(false);
}

void CKVMainWindowClipboardHost::endLayerCommand()
{
    m_window->d->layerList->setAfterCmdList();
}

void CKVMainWindowClipboardHost::pasteObjects(IKvPage *page, const QPointF &centre, QList<CKVRootObject *> &pasted)
{
    m_window->d->layerList->pasteObjects(page, centre, pasted);
}

// Emits the window's own signal rather than calling the layer list, so whatever is connected to it
// does the work.
void CKVMainWindowClipboardHost::cacheLayerRows()
{
    emit m_window->notifyCacheObjectListIndexs();
}

void CKVMainWindowClipboardHost::setDefaultLayerName(unsigned number)
{
    m_window->updateDefaultLayerName(number);
}

void CKVMainWindowClipboardHost::resetDefaultLayerName()
{
    m_window->resetDefaultNameIndex();
}

void CKVMainWindowClipboardHost::applyToolParams(CKVRootObject *obj, const QVariantMap &params)
{
    m_window->applyToolParams(obj, params);
}

void CKVMainWindowClipboardHost::deleteSelected()
{
    m_window->deleteObj();
}

// Passes the new selection on to the VP controller after a paste; without such a controller there
// is nothing to do.
void CKVMainWindowClipboardHost::objectsPasted()
{
    if (CKVVPController *vp = CKVAppInstance::GetInstance()->getVPController())
        vp->objectSelectChanged();
}
