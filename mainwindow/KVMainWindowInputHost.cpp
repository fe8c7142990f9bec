/*
 * Answers the canvas input controller's questions from the window's present state and carries its
 * requests back to the window. attach() builds the host first and the controller on top of it,
 * both as children of the window. Answers are looked up through m_window at the time of the call,
 * so a change of page, view or framework needs no notice to the host. The cursor name, angle and
 * cache live in the controller stored in d->canvas.input, so that field must be set before those
 * methods are used.
 */
#include "mainwindow/KVMainWindowInputHost.h"

#include "mainwindow/KVMainWindowHelpers.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "app/KVAppInstance.h"
#include "canvas/CanvasInputController.h"
#include "canvas/KVGraphicsView.h"
#include "ui/DialogHost.h"
#include "ui/DrawPanel.h"
#include "util/KVTranslator.h"
#include "vpfront/KVVPController.h"
#include "vpfront/ProgramPanelController.h"
#include "vpfront/VPFullScreenWindow.h"
#include "app/FrameworkNotifyController.h"
#include "canvas/PainterController.h"
#include "canvas/WorkAreaController.h"

#include <framework/IFramework.h>

CKVMainWindowInputHost::CKVMainWindowInputHost(CKVMainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

CKVMainWindowInputHost::~CKVMainWindowInputHost() = default;

CCanvasInputController *CKVMainWindowInputHost::attach(CKVMainWindow *window)
{
    // The host comes first because the controller takes it in its constructor.
    auto *host = new CKVMainWindowInputHost(window);
    auto *input = new CCanvasInputController(host, window);
    QObject::connect(input, &CCanvasInputController::strawToolSyncColor, window, &CKVMainWindow::strawToolSyncColor);
    // The controller is only returned, not stored; the cursor methods below depend on the caller
    // putting it where they look for it.
    return input;
}

IFramework *CKVMainWindowInputHost::framework() const
{
    return m_window->d->notifier->framework();
}

IKvPage *CKVMainWindowInputHost::currentPage()
{
    return m_window->getCurrentPage();
}

CKVGraphicsView *CKVMainWindowInputHost::currentView() const
{
    return m_window->d->workArea->currentView();
}

CZoToolController *CKVMainWindowInputHost::toolController() const
{
    // The leading :: selects the free function. Without it the name would find this method and
    // call itself without end.
    return ::toolController();
}

bool CKVMainWindowInputHost::takesFrameworkNotices() const
{
    IFramework *framework = m_window->d->notifier->framework();
    // With no framework the answer is true. With one, it is true only while the window is the
    // framework's notify sink, so another sink turns it to false.
    return !framework || framework->getNotifySink() == m_window;
}

bool CKVMainWindowInputHost::isPerspectiveWarp() const
{
    return m_window->isPerspectiveWarp();
}

bool CKVMainWindowInputHost::isStretchMode() const
{
    return m_window->getStretchMode();
}

bool CKVMainWindowInputHost::isProgramActive() const
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    CKVVPController *vp = instance ? instance->getVPController() : nullptr;
    // A program counts as active while it runs or as long as it has a name: stopped with the name
    // "a" gives true, stopped with an empty name gives false, and so does a missing controller.
    return vp && (vp->isRunning() || !vp->currentProgramName().isEmpty());
}

QGraphicsView *CKVMainWindowInputHost::fullScreenView() const
{
    CVPFullScreenWindow *run = m_window->d->programs ? m_window->d->programs->fullScreenWindow() : nullptr;
    // A full-screen window that exists but is hidden counts as none, so callers get null and must
    // test for it.
    return run && run->isVisible() ? run->view() : nullptr;
}

CKVRootObject *CKVMainWindowInputHost::currentObject() const
{
    // Taken straight from the notice state, without going through a method of the window.
    return m_window->d->notice.currentObject;
}

CDrawPanel *CKVMainWindowInputHost::rulers()
{
    return m_window->getDrawPanel();
}

IKvControllerApi *CKVMainWindowInputHost::brushController() const
{
    return m_window->d->painter->brushEngine();
}

QString CKVMainWindowInputHost::cursorName() const
{
    return m_window->d->canvas.input->cursorName();
}

void CKVMainWindowInputHost::setCursorName(const QString &name)
{
    m_window->d->canvas.input->setCursorName(name);
}

int CKVMainWindowInputHost::cursorAngle() const
{
    return m_window->d->canvas.input->cursorAngle();
}

void CKVMainWindowInputHost::setCursorAngle(int angle)
{
    m_window->d->canvas.input->setCursorAngle(angle);
}

// Hands out a reference, so entries the caller adds or removes change the controller's own map.
QMap<QString, QCursor> &CKVMainWindowInputHost::cursorCache()
{
    return m_window->d->canvas.input->cursorCache();
}

void CKVMainWindowInputHost::createToolCursor(const QString &name, int angle)
{
    m_window->createToolCursor(name, angle);
}

void CKVMainWindowInputHost::createPenCursor(int size, bool useLast)
{
    m_window->createPenCursor(size, useLast);
}

void CKVMainWindowInputHost::refreshBrushCursor()
{
    m_window->refreshBrushCursor();
}

QRect CKVMainWindowInputHost::windowGeometry() const
{
    return m_window->geometry();
}

// Reads the panel held by d->qml directly, where rulers() goes through the window's
// getDrawPanel().
CDrawPanel *CKVMainWindowInputHost::madeRulers() const
{
    return m_window->d->qml->drawPanel();
}

bool CKVMainWindowInputHost::isFilterDialogShown() const
{
    // Either flag is enough, so the blur preview counts as a filter dialog too.
    return m_window->isDialogFlagSet(CKVMainWindow::DialogFlag::BlurPreview)
           || m_window->isDialogFlagSet(CKVMainWindow::DialogFlag::FilterDialog);
}

void CKVMainWindowInputHost::notifyObjectPosition(CKVRootObject *obj)
{
    m_window->notifyObjectPosition(obj);
}

void CKVMainWindowInputHost::refreshRulers()
{
    m_window->refreshRulers();
}

// Menu commands are aimed at the window itself, not at this host.
QObject *CKVMainWindowInputHost::menuCommandTarget()
{
    return m_window;
}

void CKVMainWindowInputHost::tellNotAvailable()
{
    m_window->showNotAvailableMessage(
        CKVTranslator::GetInstance()->getString(QStringLiteral("IDS_FUNCTION_NOT_AVAILABLE"),
                                                QStringLiteral("This function is not available in this version.")));
}
