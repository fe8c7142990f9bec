/*
 * Answers the frame controller's questions and carries out its orders on the real window.
 * makeController() builds the controller around this host, and from then on control comes in
 * through the overrides. Geometry, cursor and show calls go to the widget, the maximised flag goes
 * to the shared records, and page and view answers come from the work area and the framework.
 * Values are looked up on each call, not cached. The window and its private part are borrowed, so
 * both must outlive the host.
 */
#include "mainwindow/KVMainWindowFrameHost.h"

#include "mainwindow/BackFrame.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "app/WindowFrameController.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/WorkAreaController.h"
#include "util/KVAppSetting.h"
#include "app/FrameworkNotifyController.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

CKVMainWindowFrameHost::CKVMainWindowFrameHost(CKVMainWindow *window, CKVMainWindowPrivate &priv)
    : m_window(window)
    , d(priv)
{
}

CKVMainWindowFrameHost::~CKVMainWindowFrameHost() = default;

std::unique_ptr<CWindowFrameController> CKVMainWindowFrameHost::makeController()
{
    // The controller is given this host, so the host must live at least as long as the controller.
    // Ownership of the controller passes to the caller.
    auto frame = std::make_unique<CWindowFrameController>(this);
    QObject::connect(frame.get(), &CWindowFrameController::updateIsBeMaximizedChanged, m_window,
                     &CKVMainWindow::updateIsBeMaximizedChanged);
    return frame;
}

QRect CKVMainWindowFrameHost::windowGeometry() const
{
    return m_window->geometry();
}

void CKVMainWindowFrameHost::setWindowGeometry(const QRect &geometry)
{
    m_window->setGeometry(geometry);
}

void CKVMainWindowFrameHost::moveWindow(const QPoint &topLeft)
{
    m_window->move(topLeft);
}

QRect CKVMainWindowFrameHost::windowGlobalRect() const
{
    // QRect built from two points includes both corners, hence the minus one. A window 800 wide at
    // x 100 gives corners 100 and 899 and so a width of 800; using width() itself would give 801.
    return QRect(m_window->mapToGlobal(QPoint(0, 0)),
                 m_window->mapToGlobal(QPoint(m_window->width() - 1, m_window->height() - 1)));
}

QSize CKVMainWindowFrameHost::windowMinimumSize() const
{
    return m_window->minimumSize();
}

void CKVMainWindowFrameHost::showWindow()
{
    m_window->show();
}

void CKVMainWindowFrameHost::showWindowNormal()
{
    m_window->showNormal();
}

void CKVMainWindowFrameHost::showWindowMinimized()
{
    m_window->showMinimized();
}

void CKVMainWindowFrameHost::releaseWindowMouse()
{
    m_window->releaseMouse();
}

void CKVMainWindowFrameHost::setWindowCursor(Qt::CursorShape shape)
{
    m_window->setCursor(shape);
}

void CKVMainWindowFrameHost::setOverrideCursor(Qt::CursorShape shape)
{
    // Qt keeps override cursors on a stack for the whole application, so each call here needs one
    // matching restoreOverrideCursor(), or the shape stays.
    QApplication::setOverrideCursor(QCursor(shape));
}

void CKVMainWindowFrameHost::restoreOverrideCursor()
{
    QApplication::restoreOverrideCursor();
}

QRect CKVMainWindowFrameHost::screenAvailableGeometry() const
{
    // The screen under the window's centre counts, so a window across two screens belongs to the
    // one holding its middle. screenAt() gives null when the centre lies off all screens; then the
    // primary screen is used, and with no screen at all the result is an empty rectangle.
    QScreen *screen = QGuiApplication::screenAt(m_window->geometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QSize CKVMainWindowFrameHost::settingsScreenSize() const
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    return QSize(setting->getScreenWidth(), setting->getScreenHeight());
}

int CKVMainWindowFrameHost::layoutTop() const
{
    // The 80 applies when the layout state has no "top" entry. An entry that is present but not a
    // number becomes 0, not 80.
    return CKVAppSetting::GetInstance()->getLayoutState().value(QStringLiteral("top"), 80).toInt();
}

double CKVMainWindowFrameHost::objectHeightRatio() const
{
    return CKVAppSetting::GetInstance()->getObjectHeightRatio();
}

int CKVMainWindowFrameHost::mainPageIndex() const
{
    return d.workArea->mainPageIndex();
}

bool CKVMainWindowFrameHost::isMaximized() const
{
    return d.records->isBeMaximized();
}

void CKVMainWindowFrameHost::setMaximized(bool maximized)
{
    d.records->setBeMaximized(maximized);
}

bool CKVMainWindowFrameHost::hasVisibleDialog()
{
    return m_window->hasVisibleDialog();
}

bool CKVMainWindowFrameHost::isDialogOpen(const QString &qmlName)
{
    return m_window->dialogContainer(qmlName) != nullptr;
}

bool CKVMainWindowFrameHost::isCutterShown()
{
    return m_window->isCutterShown();
}

QRect CKVMainWindowFrameHost::toolbarRect() const
{
    return d.workArea->materialToolbarRect();
}

void CKVMainWindowFrameHost::showBackFrame()
{
    // The back frame may be absent; showing and hiding then do nothing.
    if (d.services->backFrame())
        d.services->backFrame()->showOnScreenOf(m_window);
}

void CKVMainWindowFrameHost::hideBackFrame()
{
    if (d.services->backFrame())
        d.services->backFrame()->hide();
}

bool CKVMainWindowFrameHost::combineViewRect(QRect &global) const
{
    CKVGraphicsView *view = d.workArea->currentView();
    // The output rectangle is written only when the result is true. On false it keeps the caller's
    // value and must not be read as the view's place.
    if (!view || m_window->currentPageName() != QLatin1String("KvImageCombine"))
        return false;
    global = QRect(view->mapToGlobal(QPoint(0, 0)), view->size());
    return true;
}

QSize CKVMainWindowFrameHost::pageDisplaySize() const
{
    IFramework *framework = d.notifier->framework();
    IKvPage *page = m_window->getCurrentPage();
    // QSize() is invalid and counts as empty, which centreViewIfFits() relies on to leave the view
    // alone when there is no page.
    if (!page || !framework)
        return QSize();
    // Page size times zoom, rounded to whole pixels: a page 1001 wide at zoom 0.5 gives 500.5 and
    // so 501.
    const QSizeF size = page->getSize() * framework->getZoom();
    return QSize(qRound(size.width()), qRound(size.height()));
}

void CKVMainWindowFrameHost::centreViewIfFits(const QSize &pageDisplay)
{
    CKVGraphicsView *view = d.workArea->currentView();
    // The empty test matters because an invalid size is -1 by -1 and would pass both comparisons.
    // Both directions must fit: a 1200 by 800 view is centred for a 1000 by 800 page, but not for
    // a 1000 by 801 one.
    if (view && !pageDisplay.isEmpty() && view->width() >= pageDisplay.width()
        && view->height() >= pageDisplay.height())
        view->centerScrollBars(false);
}
