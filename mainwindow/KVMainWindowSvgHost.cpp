// The window's side of SVG files as page objects.
#include "mainwindow/KVMainWindowSvgHost.h"

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "document/DocumentOpenController.h"
#include "objects/SvgObjectController.h"
#include "app/FrameworkNotifyController.h"
#include "canvas/WorkAreaController.h"

// Parented to the window, which deletes it; callers never delete the host themselves.
CKVMainWindowSvgHost::CKVMainWindowSvgHost(CKVMainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

// The controller is built on the first call and kept in d->layerConcerns, so later calls return
// the same object and no second host is made. Callers need no null check, but the window's private
// data must already exist.
CSvgObjectController *CKVMainWindowSvgHost::controllerOf(CKVMainWindow *window)
{
    MainWindowLayerConcernState &state = window->d->layerConcerns;
    if (!state.svg)
        state.svg = new CSvgObjectController(new CKVMainWindowSvgHost(window), window);
    return state.svg;
}

IFramework *CKVMainWindowSvgHost::framework()
{
    return m_window->d->notifier->framework();
}

IKvPage *CKVMainWindowSvgHost::currentPage()
{
    return m_window->getCurrentPage();
}

QVariantMap CKVMainWindowSvgHost::docInfo()
{
    return m_window->d->records->docInfo();
}

// This and clearAfterLoad() act on the window's document open controller, so loading an SVG
// touches the same load state as opening a document.
void CKVMainWindowSvgHost::markLoadReady()
{
    m_window->d->openController->setLoadReady();
}

void CKVMainWindowSvgHost::clearAfterLoad()
{
    m_window->d->openController->clearAfterLoad();
}

void CKVMainWindowSvgHost::createDocument()
{
    m_window->handle_for_createDocument();
}

// The result is the window's own, unchanged: false has to be handled by the SVG controller.
bool CKVMainWindowSvgHost::addImageObject(CKVRootObject *obj, bool insert, const QString &kind, int dpi,
                                          const QString &filePath, const QString &baseName)
{
    return m_window->addImageObject(obj, insert, kind, dpi, filePath, baseName);
}

void CKVMainWindowSvgHost::setLastSvgObject(CKVRootObject *obj)
{
    m_window->setLastSvgObject(obj);
}

void CKVMainWindowSvgHost::setObjFromType(const QString &path, const QString &type)
{
    m_window->setObjFromType(path, type);
}

int CKVMainWindowSvgHost::mainPageIndex()
{
    return m_window->d->workArea->mainPageIndex();
}

// The signal goes out first, so directly connected receivers run before the page index becomes 1.
void CKVMainWindowSvgHost::showEditPage()
{
    emit m_window->switchEditPage();
    m_window->setPageIndex(1);
}

void CKVMainWindowSvgHost::autoSwitchToSelectionAction()
{
    emit m_window->autoSwitchToSelectionAction();
}
