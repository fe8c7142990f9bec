/*
 * Lets the window event controller question and steer the main window without knowing its class.
 * Answers are gathered from the place that holds each state: the widget itself, the records, the
 * frame controller, the work area or the dialog host. Mouse events and page changes go the other
 * way, from the controller back into the window's handlers and signals. attach() ties the two
 * together, and the window parts reached through its private data must exist before the matching
 * calls are made.
 */
#include "mainwindow/KVMainWindowEventHost.h"

#include "mainwindow/KVMainWindowPrivate.h"

#include "ai/ZoRTAIController.h"
#include "app/KVAppInstance.h"
#include "app/WindowEventController.h"
#include "app/WindowFrameController.h"
#include "ui/DialogHost.h"
#include "canvas/WorkAreaController.h"

#include <QMouseEvent>
#include <QWindow>

namespace {

// Looks the controller up on each call instead of storing it, and answers null when there is no
// application instance; both callers below check for that.
CZoRTAIController *eventHostRealTimeAI()
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    return instance ? instance->getRTAIController() : nullptr;
}

} // namespace

CKVMainWindowEventHost::CKVMainWindowEventHost(CKVMainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

CKVMainWindowEventHost::~CKVMainWindowEventHost() = default;

// Creates the host as a child of the window and passes it to the new controller, then repeats the
// controller's picked colour through the window's notifyColorPicker. The caller has to store the
// returned controller.
CWindowEventController *CKVMainWindowEventHost::attach(CKVMainWindow *window)
{
    auto *events = new CWindowEventController(new CKVMainWindowEventHost(window), window);
    QObject::connect(events, &CWindowEventController::colorPicked, window, &CKVMainWindow::notifyColorPicker);
    return events;
}

// Compares with the native QWindow, which is a different object from the widget tested in
// isWindowWidget(). An application-wide filter can see the same input at both, so the controller
// needs to tell them apart.
bool CKVMainWindowEventHost::isWindowSurface(const QObject *watched) const
{
    return watched == m_window->windowHandle();
}

bool CKVMainWindowEventHost::isWindowWidget(const QObject *watched) const
{
    return watched == m_window;
}

QPoint CKVMainWindowEventHost::mapToGlobal(const QPoint &local) const
{
    return m_window->mapToGlobal(local);
}

// Tests the one flag because Qt combines window states: a window minimised from maximised has 1 |
// 2 = 3, and 3 & 1 still counts as minimised, where a comparison for equality would fail.
bool CKVMainWindowEventHost::isWindowMinimized() const
{
    return m_window->windowState() & Qt::WindowMinimized;
}

// Answers from the window's records and not from Qt's window state, so it reports what the
// application has noted down.
bool CKVMainWindowEventHost::isMaximized() const
{
    return m_window->d->records->isBeMaximized();
}

int CKVMainWindowEventHost::mainPageIndex() const
{
    return m_window->d->workArea->mainPageIndex();
}

int CKVMainWindowEventHost::frameEdgeCode() const
{
    return m_window->d->frame->edgeCode();
}

bool CKVMainWindowEventHost::isFramePressed() const
{
    return m_window->d->frame->isPressed();
}

int CKVMainWindowEventHost::pressBandHeight() const
{
    return m_window->d->frame->pressBandHeight();
}

void CKVMainWindowEventHost::updateResizeCursor(const QPoint &global)
{
    m_window->d->frame->updateResizeCursor(global);
}

void CKVMainWindowEventHost::frameWindowStateChanged(bool minimisedBefore, bool minimisedNow)
{
    m_window->d->frame->windowStateChanged(minimisedBefore, minimisedNow);
}

void CKVMainWindowEventHost::frameLeftRelease(const QPoint &global)
{
    m_window->d->frame->leftRelease(global);
}

// Calls the window's handler directly, as do the move and release versions below. The event is not
// dispatched again and so does not pass through the application's event filter a second time.
void CKVMainWindowEventHost::windowMousePress(QMouseEvent *event)
{
    m_window->mousePressEvent(event);
}

void CKVMainWindowEventHost::windowMouseMove(QMouseEvent *event)
{
    m_window->mouseMoveEvent(event);
}

void CKVMainWindowEventHost::windowMouseRelease(QMouseEvent *event)
{
    m_window->mouseReleaseEvent(event);
}

void CKVMainWindowEventHost::normalWindow()
{
    m_window->normalWindow();
}

QQuickWidget *CKVMainWindowEventHost::mainView() const
{
    return m_window->mainView();
}

bool CKVMainWindowEventHost::isCutterShown()
{
    return m_window->isCutterShown();
}

bool CKVMainWindowEventHost::hasVisibleDialog()
{
    return m_window->hasVisibleDialog();
}

bool CKVMainWindowEventHost::isMessageBoxShowing()
{
    return m_window->isMessageBoxShowing();
}

QStringList CKVMainWindowEventHost::openDialogPages() const
{
    return m_window->d->dialogHost->openPages();
}

// A dialog counts as open as soon as the window has a container for it; visibility is not looked
// at here, unlike in hasVisibleDialog().
bool CKVMainWindowEventHost::isDialogOpen(const QString &qmlName)
{
    return m_window->dialogContainer(qmlName) != nullptr;
}

bool CKVMainWindowEventHost::isRealTimeAIStarted() const
{
    CZoRTAIController *rtai = eventHostRealTimeAI();
    return rtai && rtai->isRTAIStarted();
}

void CKVMainWindowEventHost::switchToHomePage()
{
    emit m_window->switchToHomePage();
}

void CKVMainWindowEventHost::showMoreSelection(const QString &tool)
{
    m_window->showMoreSelection(tool);
}

// The null signal and null slot act as wildcards: every connection from the sender to the window
// is cut, whatever the signal. Its connections to other receivers stay.
void CKVMainWindowEventHost::disconnectFromWindow(QObject *sender)
{
    QObject::disconnect(sender, nullptr, m_window, nullptr);
}

QString CKVMainWindowEventHost::currentPageName() const
{
    return m_window->currentPageName();
}

void CKVMainWindowEventHost::setCurrentPage(const QString &name)
{
    m_window->setCurrentPage(name);
}

// Reads the count at the moment of emitting, so call it after the number of documents has changed.
void CKVMainWindowEventHost::announceDocumentCount()
{
    emit m_window->documentCountChanged(m_window->documentCount());
}

bool CKVMainWindowEventHost::isMaterialListToolbarShown() const
{
    return m_window->isMaterialListToolbarShown();
}

void CKVMainWindowEventHost::showMaterialListToolbar()
{
    m_window->showMaterialListToolbar();
}

void CKVMainWindowEventHost::resizeRealTimeAIWindow()
{
    if (CZoRTAIController *rtai = eventHostRealTimeAI())
        rtai->resizeWindowUpLargeWindow(true);
}

void CKVMainWindowEventHost::announceWindowResized()
{
    emit m_window->notifyMainWinResize();
}
