// The window's side of arranging the selected object.
#include "mainwindow/KVMainWindowArrangeHost.h"

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "document/LayerListController.h"
#include "document/LayerListModel.h"
#include "objects/ArrangeController.h"
#include "app/FrameworkNotifyController.h"

// The window is the QObject parent and deletes the host, so no caller has to. The same pointer,
// kept in m_window, is the target of each forwarded call.
CKVMainWindowArrangeHost::CKVMainWindowArrangeHost(CKVMainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

// Everyone who arranges objects in this window gets the same controller, because the pointer is
// kept in the window's layerConcerns state. The first call fills it and later calls return it
// unchanged, so a second host is not created.
CArrangeController *CKVMainWindowArrangeHost::controllerOf(CKVMainWindow *window)
{
    MainWindowLayerConcernState &state = window->d->layerConcerns;
    if (!state.arrange)
        state.arrange = new CArrangeController(new CKVMainWindowArrangeHost(window), window);
    return state.arrange;
}

IFramework *CKVMainWindowArrangeHost::framework()
{
    return m_window->d->notifier->framework();
}

IKvPage *CKVMainWindowArrangeHost::currentPage()
{
    return m_window->getCurrentPage();
}

CKVRootObject *CKVMainWindowArrangeHost::selectedObject()
{
    return m_window->getSelectedObject();
}

QList<CKVRootObject *> CKVMainWindowArrangeHost::selectedLayers()
{
    return m_window->d->layerList->getLayerListModel()->getSelectedObjects(false);
}

void CKVMainWindowArrangeHost::arrangeObject(CKVRootObject *obj, int mode)
{
    m_window->arrangeObject(0, obj, mode);
}

void CKVMainWindowArrangeHost::updateGroupRightAdjust()
{
    m_window->updateGroupRightAdjust();
}

void CKVMainWindowArrangeHost::notifyObjectPosition(CKVRootObject *obj)
{
    m_window->notifyObjectPosition(obj);
}

void CKVMainWindowArrangeHost::supportFillCanvasChanged()
{
    // The signal belongs to the window, so receivers connect to the window and need not know this
    // host.
    emit m_window->supportFillCanvasChanged();
}
