/*
 * Gives the canvas view builder what it needs from the window: the framework, the initial and
 * current views, a parent widget, and the refreshes that follow a change of view. Current-view
 * state is kept in the work-area controller, and this host only reads and sets it there.
 * wireView() is the larger part: it ties a view's signals to the window, so that zoom, mouse,
 * scroll and menu events reach the window's handlers.
 */
#include "mainwindow/KVMainWindowViewBuilderHost.h"

#include "mainwindow/KVMainWindowHelpers.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "app/KVAppInstance.h"
#include "ai/ZoRTAIController.h"
#include "canvas/CanvasViewBuilder.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/WorkAreaController.h"
#include "document/LayerListController.h"
#include "ui/MaterialListToolbar.h"
#include "vpfront/KVVPController.h"
#include "app/FrameworkNotifyController.h"

#include <QQuickWidget>

CKVMainWindowViewBuilderHost::CKVMainWindowViewBuilderHost(CKVMainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

// Defined here because the header only forward-declares CCanvasViewBuilder, and the unique_ptr
// member needs the complete type to delete it.
CKVMainWindowViewBuilderHost::~CKVMainWindowViewBuilderHost() = default;

// The work-area controller must exist before this runs, as the builder receives its raw pointer.
// The window owns the host and the host owns the builder, so the returned pointer is borrowed: the
// caller must not delete it or use it after the window has destroyed its children.
CCanvasViewBuilder *CKVMainWindowViewBuilderHost::attach(CKVMainWindow *window)
{
    auto *host = new CKVMainWindowViewBuilderHost(window);
    host->m_builder = std::make_unique<CCanvasViewBuilder>(host, window->d->workArea.get());
    return host->m_builder.get();
}

IFramework *CKVMainWindowViewBuilderHost::framework() const
{
    return m_window->d->notifier->framework();
}

CKVGraphicsView *CKVMainWindowViewBuilderHost::initialView() const
{
    return m_window->d->workArea->initialView();
}

CKVGraphicsView *CKVMainWindowViewBuilderHost::currentView() const
{
    return m_window->d->workArea->currentView();
}

void CKVMainWindowViewBuilderHost::setCurrentView(CKVGraphicsView *view)
{
    m_window->d->workArea->setCurrentView(view);
}

QWidget *CKVMainWindowViewBuilderHost::viewParent()
{
    return m_window;
}

// The order matters: the tips view is raised last, so it ends up above the toolbar where the two
// are siblings. Tips that are hidden or not yet made are left alone.
void CKVMainWindowViewBuilderHost::raiseOverlays()
{
    if (MaterialListToolbar *toolbar = m_window->d->qml->materialToolbar())
        toolbar->raise();
    if (QQuickWidget *tips = m_window->d->qml->tipsView(); tips && tips->isVisible())
        tips->raise();
}

// Meant to run once for a view: a second call would add a second set of connections, and each
// signal would then be handled twice. The window is the receiver or context of the connections to
// its handlers, so Qt drops them when either the view or the window is destroyed.
void CKVMainWindowViewBuilderHost::wireView(CKVGraphicsView *view)
{
    CKVMainWindow *window = m_window;
    view->setToolController(toolController());
    view->setMainWindow(window);
    // The lambda supplies the two flags that the signal lacks: true for changing the view, false
    // for coming from the wheel.
    connect(view, &CKVGraphicsView::zoomRequested, window,
            [window](float rate, const QPointF &point) { window->customViewZoom(rate, true, false, point); });
    connect(view, &CKVGraphicsView::eventMouseMove, window, &CKVMainWindow::slotMouseMove);
    connect(view, &CKVGraphicsView::mouseButtonChanged, window, &CKVMainWindow::setMousePress);
    // The canvas keeps each view's zoom (and a fit still owed to it until the
    // window shows): a view taken up again gets that back.
    connect(view, &CKVGraphicsView::viewZoomRestored, window, [window](float) { window->refreshViewZoom(); });
    connect(view, &CKVGraphicsView::eventMouseRelease, window, &CKVMainWindow::onViewMouseReleased);
    connect(view, &CKVGraphicsView::scrollValueChanged, window, &CKVMainWindow::onViewScrolled);
    // The large real-time AI window's result follows the page's corner.
    if (CZoRTAIController *realTimeAI = CKVAppInstance::GetInstance()->getRTAIController())
        connect(view, &CKVGraphicsView::notifyUpImagePos, realTimeAI, &CZoRTAIController::notifyUpImagePos);
    connect(view, &CKVGraphicsView::menuCommand, window, &CKVMainWindow::runCanvasMenuCommand);
    connect(view, &CKVGraphicsView::selectionActionRequested, window, &CKVMainWindow::applyCanvasSelectionAction);
    connect(view, &CKVGraphicsView::aiActionRequested, window, &CKVMainWindow::performCanvasAIAction);
    connect(view, &CKVGraphicsView::portraitPanelCreated, window, &CKVMainWindow::preparePortraitPanel);
    // The palette's position blocks start at the selected object while no program runs.
    connect(view, &CKVGraphicsView::selectedObjectCentre, window, [](int x, int y) {
        // The instance and its controller are looked up each time the signal fires, so either may
        // be absent and the centre is then simply not reported. A centre that arrives while a
        // program runs is dropped, not kept for later.
        CKVAppInstance *instance = CKVAppInstance::GetInstance();
        if (CKVVPController *vp = instance ? instance->getVPController() : nullptr; vp && !vp->vpRunning())
            vp->reportSelectedCentre(x, y);
    });
}

void CKVMainWindowViewBuilderHost::refreshRulers()
{
    m_window->refreshRulers();
}

void CKVMainWindowViewBuilderHost::setLayerListPage(IKvPage *page)
{
    m_window->d->layerList->setCurrentPage(page);
}

void CKVMainWindowViewBuilderHost::fitPageInView()
{
    m_window->fitPageInView();
}
