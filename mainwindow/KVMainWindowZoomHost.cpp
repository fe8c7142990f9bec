/*
 * Connects the canvas zoom controller to the main window. makeController() creates the controller
 * and chains its zoom-rate signal to the window's; afterwards the controller asks this host for
 * the framework, view, selection and cursor. The zoom indexes are read from and written to
 * d.canvasView, so that pointer must be set before they are used.
 */
#include "mainwindow/KVMainWindowZoomHost.h"

#include "mainwindow/KVMainWindowHelpers.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "app/FrameworkNotifyController.h"
#include "app/KVAppInstance.h"
#include "canvas/CanvasViewController.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/WorkAreaController.h"
#include "vpfront/KVVPController.h"
#include "canvas/CanvasInputController.h"

CKVMainWindowZoomHost::CKVMainWindowZoomHost(CKVMainWindow *window, CKVMainWindowPrivate &priv)
    : m_window(window)
    , d(priv)
{
}

CKVMainWindowZoomHost::~CKVMainWindowZoomHost() = default;

std::unique_ptr<CCanvasViewController> CKVMainWindowZoomHost::makeController()
{
    auto zoom = std::make_unique<CCanvasViewController>(this);
    QObject::connect(zoom.get(), &CCanvasViewController::updateViewZoomRate, m_window,
                     &CKVMainWindow::updateViewZoomRate);
    return zoom;
}

IFramework *CKVMainWindowZoomHost::framework() const
{
    return d.notifier->framework();
}

CKVGraphicsView *CKVMainWindowZoomHost::currentView() const
{
    return d.workArea->currentView();
}

CKVRootObject *CKVMainWindowZoomHost::getSelectedObject()
{
    return m_window->getSelectedObject();
}

CZoToolController *CKVMainWindowZoomHost::toolController() const
{
    // The leading :: picks the free function; without it the method would call itself without end.
    return ::toolController();
}

int CKVMainWindowZoomHost::lastZoomIndex() const
{
    return d.canvasView->lastZoomIndex();
}

void CKVMainWindowZoomHost::setLastZoomIndex(int index)
{
    d.canvasView->setLastZoomIndex(index);
}

void CKVMainWindowZoomHost::setUiZoomIndex(int index)
{
    // The shown index is set apart from the last index, so changing one here does not write the
    // other.
    d.canvasView->setShownZoomIndex(index);
}

int CKVMainWindowZoomHost::zoomNormalIndex() const
{
    return d.canvasView->normalZoomIndex();
}

QString CKVMainWindowZoomHost::rightPanelTabId() const
{
    return d.workArea->rightPanelTabId();
}

QString CKVMainWindowZoomHost::cursorName() const
{
    return d.canvas.input->cursorName();
}

void CKVMainWindowZoomHost::createPenCursor(int size, bool useLast)
{
    m_window->createPenCursor(size, useLast);
}

void CKVMainWindowZoomHost::setToolCursor(const QString &name, int angle)
{
    m_window->setToolCursor(name, angle);
}

void CKVMainWindowZoomHost::refreshRulers()
{
    // Goes directly to the notifier, not through the window.
    d.notifier->refreshRulers();
}

bool CKVMainWindowZoomHost::isProgramActive() const
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    CKVVPController *vp = instance ? instance->getVPController() : nullptr;
    // A program counts as active while it runs and also while a name is set: stopped with a
    // non-empty name gives true, stopped with an empty name gives false. A missing instance or
    // controller gives false.
    return vp && (vp->isRunning() || !vp->currentProgramName().isEmpty());
}
