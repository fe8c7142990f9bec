// The window's side of fills and opacity.
#include "mainwindow/KVMainWindowFillHost.h"

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "objects/FillController.h"

// The window is passed on as QObject parent, so it deletes the host. The same pointer is kept in
// m_window for the calls below.
CKVMainWindowFillHost::CKVMainWindowFillHost(CKVMainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

CFillController *CKVMainWindowFillHost::controllerOf(CKVMainWindow *window)
{
    MainWindowLayerConcernState &state = window->d->layerConcerns;
    // Host and controller are made together on the first call and kept in the window's private
    // state. Later calls return the same controller; without this test each fill command would
    // build a new pair.
    if (!state.fills)
        state.fills = new CFillController(new CKVMainWindowFillHost(window), window);
    return state.fills;
}

IKvPage *CKVMainWindowFillHost::currentPage()
{
    return m_window->getCurrentPage();
}

CKVRootObject *CKVMainWindowFillHost::selectedObject()
{
    return m_window->getSelectedObject();
}

void CKVMainWindowFillHost::showQmlMessage(const QString &title, const QString &text, const QString &type,
                                           bool silentAnswer)
{
    m_window->showQmlMessage(title, text, type, silentAnswer);
}

QVariantMap CKVMainWindowFillHost::userOperRecord()
{
    // Reads come straight from the records, while setUserOperRecord() writes through the window's
    // own method.
    return m_window->d->records->userOperRecord();
}

void CKVMainWindowFillHost::setUserOperRecord(const QVariantMap &changes)
{
    m_window->setUserOperRecord(changes);
}

void CKVMainWindowFillHost::updateColorInfo()
{
    // The signal is the window's, so receivers connect to the window and need not know this host.
    emit m_window->updateColorInfo();
}
