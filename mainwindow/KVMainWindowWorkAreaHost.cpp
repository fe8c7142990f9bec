/*
 * Answers the work-area controller's questions and carries out its requests, using the window, the
 * settings, the QML widgets and the other controllers in the window's private part.
 * makeController() builds that controller with this host and chains its signals to the window's.
 * Later calls run from the controller into this host, and a few, such as currentView() and
 * mainPageIndex(), go straight back to the controller stored in d.workArea. That pointer must
 * therefore be set before those calls are made. Optional helpers, such as the real-time AI
 * controller and the partner pages, are tested for null first.
 */
#include "mainwindow/KVMainWindowWorkAreaHost.h"

#include "mainwindow/KVMainWindowHelpers.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "ai/ZoRTAIController.h"
#include "app/KVAppInstance.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/WorkAreaController.h"
#include "document/LayerListController.h"
#include "ui/MaterialListToolbar.h"
#include "util/WindowRecordsController.h"
#include "web/dialogs/PartnerPagesController.h"
#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"
#include "viewer/MainWindow.h"
#include "app/FrameworkNotifyController.h"
#include "canvas/CanvasInputController.h"

#include <framework/IFramework.h>
#include <framework/KVRootObject.h>

#include <QNetworkConfigurationManager>
#include <QQuickWidget>

namespace {

// Bearer management is deprecated in Qt 5.15, with no successor before Qt 6;
// the window's own watcher (made at construction) answers.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
bool networkOnline(QWidget *window)
{
    // The null name matches a child of any name, and the search stops at direct children, so a
    // watcher owned by some nested widget is not picked up.
    auto *watcher = window->findChild<QNetworkConfigurationManager *>(QString(), Qt::FindDirectChildrenOnly);
    // A window without a watcher counts as offline.
    return watcher && watcher->isOnline();
}
QT_WARNING_POP

} // namespace

// Stores the two links and reads nothing through them, because the private part may still be under
// construction when it makes this host.
CKVMainWindowWorkAreaHost::CKVMainWindowWorkAreaHost(CKVMainWindow *window, CKVMainWindowPrivate &priv)
    : m_window(window)
    , d(priv)
{
}

CKVMainWindowWorkAreaHost::~CKVMainWindowWorkAreaHost() = default;

std::unique_ptr<CWorkAreaController> CKVMainWindowWorkAreaHost::makeController()
{
    // The one host object fills both roles the controller asks for, layout and page, hence the
    // same pointer twice.
    auto area = std::make_unique<CWorkAreaController>(this, this);
    // Signals are connected to signals, so the window re-emits them with no slot between.
    // Returning the unique_ptr moves ownership but not the controller, so these connections stay
    // valid; Qt drops them when either side is destroyed.
    QObject::connect(area.get(), &CWorkAreaController::mainPageChanged, m_window, &CKVMainWindow::mainPageChanged);
    QObject::connect(area.get(), &CWorkAreaController::backHomeShowMaterialList, m_window,
                     &CKVMainWindow::backHomeShowMaterialList);
    QObject::connect(area.get(), &CWorkAreaController::updateViewPageSize, m_window,
                     &CKVMainWindow::updateViewPageSize);
    QObject::connect(area.get(), &CWorkAreaController::updateMaterialList, m_window,
                     &CKVMainWindow::updateMaterialList);
    QObject::connect(area.get(), &CWorkAreaController::notifyClickCanvas, m_window,
                     &CKVMainWindow::notifyClickCanvas);
    return area;
}

QRect CKVMainWindowWorkAreaHost::windowGeometry() const
{
    return m_window->geometry();
}

QPoint CKVMainWindowWorkAreaHost::mapToGlobal(const QPoint &point) const
{
    return m_window->mapToGlobal(point);
}

float CKVMainWindowWorkAreaHost::widthRatio() const
{
    return CKVAppSetting::GetInstance()->getObjectWidthRatio();
}

float CKVMainWindowWorkAreaHost::heightRatio() const
{
    return CKVAppSetting::GetInstance()->getObjectHeightRatio();
}

QVariantMap CKVMainWindowWorkAreaHost::workArea() const
{
    return CKVAppSetting::GetInstance()->getWorkArea();
}

void CKVMainWindowWorkAreaHost::storeRulerState(bool showRuler, const QString &pageName)
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    // The stored layout is read, changed and written back as a whole. Starting from an empty map
    // would drop the other keys kept in it.
    QVariantMap layout = setting->getLayoutState();
    layout.insert(QStringLiteral("showRuler"), showRuler);
    layout.insert(QStringLiteral("pageName"), pageName);
    setting->setLayoutState(layout);
}

void CKVMainWindowWorkAreaHost::storeRightPanelSize(const QString &panelSize, const QString &tabId)
{
    CKVAppSetting::GetInstance()->setRightPanelSize(panelSize, tabId);
}

void CKVMainWindowWorkAreaHost::refreshRulers()
{
    m_window->refreshRulers();
}

QWidget *CKVMainWindowWorkAreaHost::materialToolbar(bool create)
{
    // With create false this just reports the toolbar, or null if there is none yet. With create
    // true a missing toolbar is fetched and stored, so the next call finds it whatever it passes.
    MaterialListToolbar *toolbar = d.qml->materialToolbar();
    if (!toolbar && create)
        d.qml->setMaterialToolbar(toolbar = MaterialListToolbar::GetInstance(m_window));
    return toolbar;
}

QWidget *CKVMainWindowWorkAreaHost::folderTree() const
{
    return d.qml->folderTree();
}

void CKVMainWindowWorkAreaHost::closeFolderTree()
{
    // Deletion is left to the event loop, so the tree may be closed from one of its own event
    // handlers. The widget still exists when this call returns.
    if (QWidget *tree = d.qml->folderTree())
        tree->deleteLater();
}

QWidget *CKVMainWindowWorkAreaHost::imageViewer() const
{
    return d.services->imageViewer();
}

QWidget *CKVMainWindowWorkAreaHost::dialogContainer(const QString &qmlName) const
{
    return m_window->dialogContainer(qmlName);
}

QWidget *CKVMainWindowWorkAreaHost::dialogView(const QString &qmlName) const
{
    return m_window->dialogView(qmlName);
}

bool CKVMainWindowWorkAreaHost::isPageOpen(WorkAreaPage page) const
{
    // The switch has no default, which lets the compiler warn when a new page is added without a
    // case. A value outside the cases reads as not open.
    switch (page) {
    case WorkAreaPage::Browse:
        return m_window->isDialogFlagSet(CKVMainWindow::DialogFlag::BrowsePage);
    case WorkAreaPage::Puzzle:
        return m_window->isDialogFlagSet(CKVMainWindow::DialogFlag::PuzzlePage);
    case WorkAreaPage::PageMore:
        return m_window->isDialogFlagSet(CKVMainWindow::DialogFlag::PageMorePage);
    }
    return false;
}

CKVGraphicsView *CKVMainWindowWorkAreaHost::currentView() const
{
    // The current view is the controller's own state; the host keeps no second copy that could
    // fall out of step.
    return d.workArea->currentView();
}

CKVGraphicsView *CKVMainWindowWorkAreaHost::initialView() const
{
    return d.workArea->initialView();
}

CKVGraphicsView *CKVMainWindowWorkAreaHost::createGraphicsView(IDocument *document)
{
    return m_window->createGraphicsView(document);
}

int CKVMainWindowWorkAreaHost::currentToolType() const
{
    return currentTool();
}

void CKVMainWindowWorkAreaHost::showProgramTitle()
{
    m_window->setWindowTitle(CKVTranslator::GetInstance()->getString(QStringLiteral("IDS_VELMORACODE_NAME"),
                                                                     QStringLiteral("Velmora Code")));
}

int CKVMainWindowWorkAreaHost::mainPageIndex() const
{
    return d.workArea->mainPageIndex();
}

void CKVMainWindowWorkAreaHost::setMainPageIndex(int index)
{
    d.workArea->setMainPageIndex(index);
}

void CKVMainWindowWorkAreaHost::leaveMaskEditing()
{
    // The layer list leaves mask editing with its mask commands; the window's state follows now.
    d.records->leaveLayerMaskEditing();
}

void CKVMainWindowWorkAreaHost::showRealTimeAIWindows(bool show)
{
    // Without a real-time AI controller there are no windows to show or hide, and the request is
    // dropped.
    if (CZoRTAIController *realTimeAI = CKVAppInstance::GetInstance()->getRTAIController())
        realTimeAI->showHideAigcAllDialg(show, false, false);
}

void CKVMainWindowWorkAreaHost::notifyRealTimeAIImagePos()
{
    CZoRTAIController *realTimeAI = CKVAppInstance::GetInstance()->getRTAIController();
    // The position signal is sent just while the large window is shown; at other times the request
    // has no effect.
    if (realTimeAI && realTimeAI->getLargeWindowShow())
        emit realTimeAI->notifyInitImagePos();
}

bool CKVMainWindowWorkAreaHost::realTimeAILargeWindowShown() const
{
    // existingInstance() can yield null, and the answer is then false. The further tests need a
    // controller that has been started and whose large window is shown, so a started controller
    // with that window hidden also gives false.
    CKVAppInstance *instance = CKVAppInstance::existingInstance();
    CZoRTAIController *realTimeAI = instance ? instance->getRTAIController() : nullptr;
    return realTimeAI && realTimeAI->isRTAIStarted() && realTimeAI->getLargeWindowShow();
}

void CKVMainWindowWorkAreaHost::reloadPartnerHomePage()
{
    // The partner home view is fitted and shown again with the home page.
    if (CKVAppSetting::GetInstance()->isOnlineMode() && networkOnline(m_window))
        m_window->upHomeSallowenSystem();
}

void CKVMainWindowWorkAreaHost::hidePartnerHomePage()
{
    // The partner controller may be absent, and then there is no page to leave.
    if (m_window->d->partner)
        m_window->d->partner->leaveHomePage();
}

bool CKVMainWindowWorkAreaHost::hasSelectedObject() const
{
    CKVRootObject *selected = m_window->getSelectedObject();
    // A selection object can exist and still hold nothing; an empty one counts as no selection.
    return selected && !selected->isEmpty();
}

bool CKVMainWindowWorkAreaHost::isPaintingOperation() const
{
    IFramework *framework = d.notifier->framework();
    // With no framework the operation code is taken as 0. Brush and eraser are the two operations
    // that count as painting.
    const int op = framework ? framework->getOperationCode() : 0;
    return op == kOpBrush || op == kOpEraser;
}

QString CKVMainWindowWorkAreaHost::cursorName() const
{
    return d.canvas.input->cursorName();
}

void CKVMainWindowWorkAreaHost::doSelectObject()
{
    m_window->doSelectObject();
}

void CKVMainWindowWorkAreaHost::attachLayerListToCurrentPage()
{
    // The page is read from the window at this moment and not followed afterwards, so this has to
    // be called again after a page switch.
    d.layerList->setCurrentPage(m_window->getCurrentPage());
}
