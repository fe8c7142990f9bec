// The window's answers to the current-document, close, object-conversion and
// picture-chooser controllers.

#include "mainwindow/KVMainWindowDocumentStateHost.h"

#include "mainwindow/KVMainWindowAIHost.h"

#include "mainwindow/KVMainWindowDocumentHost.h"
#include "mainwindow/KVMainWindowHelpers.h"
#include "mainwindow/KVMainWindowPrivate.h"
#include "document/MultiPageController.h"

#include "formats/KvColorspaceUIControl.h"
#include "imaging/channels/KvChannelUIControl.h"

#include "app/KVAppInstance.h"
#include "app/URSaveTaskScheduler.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/WorkAreaController.h"
#include "canvas/ZoToolController.h"
#include "document/DocumentCloseController.h"
#include "document/DocumentListController.h"
#include "document/DocumentStateController.h"
#include "document/LayerListController.h"
#include "document/ObjectConvertController.h"
#include "document/PageThumbnailView.h"
#include "document/PictureChooserController.h"
#include "objects/InsertController.h"
#include "ui/DialogHost.h"
#include "ui/MaterialListToolbar.h"
#include "ui/ObjectListModel.h"
#include "vpfront/KVVPController.h"
#include "app/FrameworkNotifyController.h"
#include "canvas/CanvasViewController.h"
#include "canvas/PainterController.h"
#include "vpfront/ProgramPanelController.h"
#include "vpfront/VPFullScreenWindow.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <kvpainter/IKvControllerApi.h>

#include <QGraphicsSceneMouseEvent>
#include <QQuickWidget>

// The window is both the QObject parent and the target of the calls below, so this object is
// deleted along with it.
CKVMainWindowDocumentStateHost::CKVMainWindowDocumentStateHost(CKVMainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

// Builds the host first, because all four controllers are constructed with a reference to it. The
// document controller and the document host must already be in d, since they are dereferenced for
// the state controller. The other members of d set here are ready once this returns, and
// connectWindow() depends on them.
void CKVMainWindowDocumentStateHost::attach(CKVMainWindow *window, CKVMainWindowPrivate &d)
{
    auto *host = new CKVMainWindowDocumentStateHost(window);
    d.stateHost = host;
    d.documentState = new CDocumentStateController(*d.documentController, *host, *d.documentHost, window);
    d.closeController = new CDocumentCloseController(*host, window);
    d.convert = new CObjectConvertController(*host, window);
    d.pictureChooser = new CPictureChooserController(*host, window);
    using S = CDocumentStateController;
    using W = CKVMainWindow;
    // The window passes these on under the same names, so other code can connect to the window
    // without knowing the state controller. A signal added to the controller needs its own line
    // here to be heard that way.
    QObject::connect(d.documentState, &S::documentCountChanged, window, &W::documentCountChanged);
    QObject::connect(d.documentState, &S::currentDocumentChanged, window, &W::currentDocumentChanged);
    QObject::connect(d.documentState, &S::undoredoStatusChanged, window, &W::undoredoStatusChanged);
    QObject::connect(d.documentState, &S::updateCurPageSize, window, &W::updateCurPageSize);
    QObject::connect(d.documentState, &S::updateDocInfo, window, &W::updateDocInfo);
    QObject::connect(d.documentState, &S::updateObjInfo, window, &W::updateObjInfo);
    QObject::connect(d.documentState, &S::notifyHistoryShowThumbnail, window, &W::notifyHistoryShowThumbnail);
    // First step of a chain: the state controller tells the window, and connectWindow() carries
    // the window's signal on to the page thumbnails.
    QObject::connect(d.documentState, &S::notifyUpdatePageScene, window, &W::notifyUpdatePageScene);
    using P = CPictureChooserController;
    // The picture chooser's signals are passed on through the window in the same way.
    QObject::connect(d.pictureChooser, &P::notifyOpenFileForAddPic, window, &W::notifyOpenFileForAddPic);
    QObject::connect(d.pictureChooser, &P::notifyPsdStyleTextureChanged, window, &W::notifyPsdStyleTextureChanged);
}

// Must run after attach(), which creates the state controller used here, and at a time when the
// page controller exists. Calling it twice would make each connection twice, and every signal
// would then be handled two times.
void CKVMainWindowDocumentStateHost::connectWindow()
{
    CKVMainWindow *window = m_window;
    CDocumentStateController *state = window->d->documentState;
    // Files named at start-up or by a second start come through the open request.
    connect(window, &CKVMainWindow::menuFileOpenDocumet, window, [window](const QString &path) {
        window->openDocument(path, false, true, true, 0, QString(), QString());
    });
    // The notifier comes from a static function, so the thumbnails share one object and the window
    // needs no list of them. The cast gives connect() the concrete type it needs to reach
    // pageSceneUpdated.
    connect(window, &CKVMainWindow::notifyUpdatePageScene,
            static_cast<CPageSceneNotifier *>(CPageThumbnailView::pageSceneNotifier()),
            &CPageSceneNotifier::pageSceneUpdated);
    // The canvas's status line names the current document as the window's
    // record does, also after a save under a new name or a reopened tab; the
    // selection's position stays as it is.
    connect(window, &CKVMainWindow::updateDocInfo, state, &CDocumentStateController::updateViewStatusLine);
    // The state controller follows the window's main page through this signal, so a change of page
    // reaches it without the sender knowing about it.
    connect(window, &CKVMainWindow::mainPageChanged, state, &CDocumentStateController::mainPageChanged);
    // Lets the state controller make its own connections to the page controller, in place of
    // listing them here.
    state->connectPageStrip(pageController());
    // The page bar's play: from the chosen page to the last, full screen.
    connect(pageController(), &CMultiPageController::playPageRequested, window,
            [window](int first, int last) { window->playPages(first, last); });
}

// ---- IDocumentStateHost ------------------------------------------------------------

IFramework *CKVMainWindowDocumentStateHost::framework()
{
    return m_window->d->notifier->framework();
}

CLayerListController *CKVMainWindowDocumentStateHost::layerList()
{
    return m_window->d->layerList;
}

CMultiPageController *CKVMainWindowDocumentStateHost::multiPageController()
{
    return pageController();
}

int CKVMainWindowDocumentStateHost::mainPageIndex()
{
    return m_window->d->workArea->mainPageIndex();
}

// Views that are gone or have no document are left out, so a position in this list need not be a
// position among the views. With views A, an empty one and B, the result holds two documents and
// B's is at 1, although its view is at 2. A document shown in two views appears twice.
QList<IDocument *> CKVMainWindowDocumentStateHost::viewDocuments()
{
    QList<IDocument *> documents;
    for (const QPointer<CKVGraphicsView> &view : m_window->d->workArea->views()) {
        if (view && view->document())
            documents.append(view->document());
    }
    return documents;
}

QWidget *CKVMainWindowDocumentStateHost::currentView()
{
    return m_window->d->workArea->currentView();
}

// Null when there is no current view as well as when the view has no document.
IDocument *CKVMainWindowDocumentStateHost::currentViewDocument()
{
    CKVGraphicsView *view = m_window->d->workArea->currentView();
    return view ? view->document() : nullptr;
}

QWidget *CKVMainWindowDocumentStateHost::createDocumentView(IDocument *document)
{
    return m_window->createGraphicsView(document);
}

// Gives the page to the current view only if that view has none yet, so a page already on show is
// not replaced. setViewPage() is the call that replaces it regardless.
void CKVMainWindowDocumentStateHost::adoptViewPage(IKvPage *page)
{
    if (CKVGraphicsView *view = m_window->d->workArea->currentView(); view && !view->getPage())
        view->setPage(page);
}

// Busy needs a visible full-screen window and also a program that is running or still named as
// current. A program that has stopped but keeps its name therefore counts as busy while the window
// is visible; once the window is hidden the answer is false whatever the program does.
bool CKVMainWindowDocumentStateHost::isRunWindowBusy()
{
    CVPFullScreenWindow *run = m_window->d->programs->fullScreenWindow();
    if (!run || !run->isVisible())
        return false;
    CKVAppInstance *instance = CKVAppInstance::existingInstance();
    CKVVPController *vp = instance ? instance->getVPController() : nullptr;
    return vp && (vp->isRunning() || !vp->currentProgramName().isEmpty());
}

// Replaces whatever page the current view has; compare adoptViewPage().
void CKVMainWindowDocumentStateHost::setViewPage(IKvPage *page)
{
    if (CKVGraphicsView *view = m_window->d->workArea->currentView())
        view->setPage(page);
}

void CKVMainWindowDocumentStateHost::fitPageInView()
{
    m_window->fitPageInView();
}

// Goes through the window's changeViewZoom(), so the zoom is really applied and not just shown as
// an index.
void CKVMainWindowDocumentStateHost::restoreLastZoom()
{
    m_window->changeViewZoom(m_window->d->canvasView->lastZoomIndex(), false);
}

// Centres first and then refreshes the info label. The null object means that the label is updated
// from the document's information alone, with no selected object.
void CKVMainWindowDocumentStateHost::recenterCurrentView()
{
    if (CKVGraphicsView *view = m_window->d->workArea->currentView()) {
        view->centerScrollBars(false);
        view->updateInfoLabel(nullptr, m_window->d->records->docInfo());
    }
}

// As in recenterCurrentView(), the label is fed from the window's record of document information,
// so that record must be up to date before this is called.
void CKVMainWindowDocumentStateHost::updateViewInfoLabel(CKVRootObject *obj)
{
    if (CKVGraphicsView *view = m_window->d->workArea->currentView())
        view->updateInfoLabel(obj, m_window->d->records->docInfo());
}

void CKVMainWindowDocumentStateHost::setEditState(bool editing)
{
    m_window->d->workArea->setEditState(editing);
}

int CKVMainWindowDocumentStateHost::closeDocument(int index, bool switchToHome)
{
    return m_window->closeDocument(index, switchToHome);
}

void CKVMainWindowDocumentStateHost::markDocumentSaved(IDocument *document)
{
    m_window->markDocumentSaved(document);
}

// Changes one entry of the window's record; setObjInfo() below hands over a whole map instead.
void CKVMainWindowDocumentStateHost::setDocInfoValue(const QString &key, const QVariant &value)
{
    m_window->d->records->setDocInfoValue(key, value);
}

void CKVMainWindowDocumentStateHost::setObjInfo(const QVariantMap &info)
{
    m_window->d->records->setObjInfo(info);
}

// Without an application instance or its record scheduler the path is not recorded, and the caller
// gets no sign of it. Usage records are treated as optional, so opening or saving does not depend
// on them.
void CKVMainWindowDocumentStateHost::addUsageRecord(const QString &path)
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    if (CURSaveTaskScheduler *records = instance ? instance->getURSaveTaskScheduler() : nullptr)
        records->addRecord(path);
}

// Optional in the same way as addUsageRecord(): without a scheduler nothing is loaded.
void CKVMainWindowDocumentStateHost::reloadUsageRecords()
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    if (CURSaveTaskScheduler *records = instance ? instance->getURSaveTaskScheduler() : nullptr)
        records->loadRecords();
}

// The QML side owns the models and hands them out by kind; photoList() asks the same object for a
// different one.
CObjectListModel *CKVMainWindowDocumentStateHost::documentListModel()
{
    return m_window->d->qml->model(CMainViewController::Model::Documents);
}

void CKVMainWindowDocumentStateHost::updateDocumentListModel()
{
    m_window->updateDocumentListModel();
}

void CKVMainWindowDocumentStateHost::updateHistoryListModel()
{
    m_window->updateHistoryListModel();
}

void CKVMainWindowDocumentStateHost::createOriginalThumbnail()
{
    m_window->createOriginalThumbnail();
}

CKVRootObject *CKVMainWindowDocumentStateHost::selectedObject()
{
    return m_window->getSelectedObject();
}

void CKVMainWindowDocumentStateHost::setCurrentObject(CKVRootObject *obj)
{
    m_window->setCurrentObject(obj);
}

void CKVMainWindowDocumentStateHost::syncHasGuide()
{
    m_window->syncHasGuide();
}

void CKVMainWindowDocumentStateHost::deactivatePainter()
{
    m_window->deactivatePainter(false);
}

void CKVMainWindowDocumentStateHost::refreshLayerList()
{
    m_window->refreshLayerList();
}

// Skipped when the window has no channel control, as there are then no channel pictures to
// refresh.
void CKVMainWindowDocumentStateHost::updateChannelImages(CKVRootObject *channel)
{
    if (CKvChannelUIControl *channels = m_window->d->uiControls.channelControl)
        channels->updateChannelImages(channel);
}

void CKVMainWindowDocumentStateHost::programDocumentChanged()
{
    m_window->programDocumentChanged();
}

void CKVMainWindowDocumentStateHost::programPageSwitched()
{
    m_window->programPageSwitched();
}

void CKVMainWindowDocumentStateHost::resetPagePrograms(IKvPage *page)
{
    if (CKVVPController *vp = CKVAppInstance::GetInstance()->getVPController())
        vp->addPageDefaultMsg(page, true);
}

// ---- IDocumentCloseHost ------------------------------------------------------------

IFramework *CKVMainWindowDocumentStateHost::closingFramework()
{
    // Returns the notifier's framework only while GetFramework() still gives the same pointer.
    // While things are being closed the two can differ, and the caller then gets null and leaves
    // the framework alone. The test compares addresses and does not call into the framework.
    IFramework *framework = m_window->d->notifier->framework();
    return framework && GetFramework() == framework ? framework : nullptr;
}

bool CKVMainWindowDocumentStateHost::offerToSaveAll(const QList<IDocument *> &documents)
{
    return m_window->d->listController->offerToSaveAll(documents);
}

// There are three cases. With a busy brush engine nothing is touched. With an idle engine the
// active painter is finished first and the viewport released after it, so the painter still has
// its viewport while it ends. With no engine an active painter is still finished, but there is no
// viewport to release.
void CKVMainWindowDocumentStateHost::finishPainting()
{
    CKVMainWindowPrivate &p = *m_window->d;
    CKVGraphicsView *currentView = p.workArea->currentView();
    if (currentView && !(p.painter->brushEngine() && p.painter->brushEngine()->isBusy())) {
        if (currentView->getActivePainter())
            currentView->finishActivePainter();
        // Tested again because the outer condition also holds when there is no engine at all.
        if (p.painter->brushEngine())
            currentView->releasePainterViewport();
    }
}

// Asks for the stop by a signal, and only when a program is running or still named as current.
// stopPrograms() below calls the program controller directly, without that test.
void CKVMainWindowDocumentStateHost::stopProgramRun()
{
    CKVVPController *vp = CKVAppInstance::GetInstance()->getVPController();
    if (vp && (vp->isRunning() || !vp->currentProgramName().isEmpty()))
        emit m_window->simStopProgramRunning();
}

// Ends a stroke by sending the brush engine the left-button release that the user has not made.
// The painter's resources must be loaded and an engine present, otherwise there is no stroke to
// end. Unlike finishPainting(), this does not hold back when the engine is busy.
void CKVMainWindowDocumentStateHost::endStroke()
{
    CKVMainWindowPrivate &p = *m_window->d;
    if (p.painter->painterResourceLoaded() && p.painter->brushEngine()) {
        // A stroke in progress ends before the window goes.
        QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
        // The event must look like a plain left-button release: no modifier keys, and the same (0,
        // 0) as the point passed to mouseInput().
        release.setScenePos(QPointF(0, 0));
        release.setButton(Qt::LeftButton);
        release.setModifiers(Qt::NoModifier);
        // A direct call and not a posted event: the release object lives on this stack frame and
        // is valid only until the call returns.
        p.painter->brushEngine()->mouseInput(&release, QPointF(0, 0));
    }
}

// Hands back the window's own answer, so that the close controller can tell a refused close from
// one that went through.
bool CKVMainWindowDocumentStateHost::closeWindow()
{
    return m_window->close();
}

void CKVMainWindowDocumentStateHost::stopPrograms()
{
    if (CKVVPController *vp = CKVAppInstance::GetInstance()->getVPController())
        vp->stopVPProgram(true);
}

// A null page makes the layer list let go of the current one, so that it does not go on showing a
// page whose document is being closed.
void CKVMainWindowDocumentStateHost::detachLayerList()
{
    m_window->d->layerList->setCurrentPage(nullptr);
}

void CKVMainWindowDocumentStateHost::stopDocumentTimer()
{
    m_window->d->services->documentTimer().stop();
}

void CKVMainWindowDocumentStateHost::closeCachedDialog()
{
    m_window->closeCachedDialog();
}

// deleteLater() leaves the deletion to the event loop. Closing can be started from within this
// view, and deleting it at once would destroy it under its own running handler.
void CKVMainWindowDocumentStateHost::releaseMainView()
{
    if (QQuickWidget *view = m_window->d->qml->mainView())
        view->deleteLater();
}

// The cache is keyed by the document's GUID and not by its address, so the document must still
// exist when this is called.
void CKVMainWindowDocumentStateHost::clearDocumentCache(IDocument *document)
{
    CKVMainWindowAIHost::clearDocumentCache(document->getGuid());
}

// Removes the sink only if it is this window. If another sink has been set since, it stays and
// keeps receiving. Without the removal the framework would hold a pointer to a window that is
// going away.
void CKVMainWindowDocumentStateHost::detachNotifySink()
{
    IFramework *framework = closingFramework();
    if (framework && framework->getNotifySink() == m_window)
        framework->setNotifySink(nullptr);
}

void CKVMainWindowDocumentStateHost::clearViews()
{
    m_window->d->workArea->clearViews();
}

// Clears the application's main window only while it still points at this one, so a window that
// has taken its place is not lost. The material toolbar is closed in either case, as that does not
// depend on the application instance.
void CKVMainWindowDocumentStateHost::leaveApplication()
{
    if (CKVAppInstance *instance = CKVAppInstance::existingInstance();
        instance && instance->getMainWindow() == m_window)
        instance->setMainWindow(nullptr);
    if (MaterialListToolbar *toolbar = m_window->d->qml->materialToolbar())
        toolbar->close();
}

// ---- IObjectConvertHost ------------------------------------------------------------

IKvPage *CKVMainWindowDocumentStateHost::currentPage()
{
    return m_window->getCurrentPage();
}

CKVRootObject *CKVMainWindowDocumentStateHost::rootObject()
{
    return m_window->getRootObject();
}

bool CKVMainWindowDocumentStateHost::takesActiveAction(CKVRootObject *obj)
{
    return CKVMainWindow::takesActiveAction(obj);
}

// Changes to the selection tool only when the text tool is current; any other tool is left as the
// user set it.
void CKVMainWindowDocumentStateHost::leaveTextTool()
{
    if (CZoToolController *tools = toolController(); tools && tools->getToolType() == CZoToolController::TEXT)
        tools->setToolType(CZoToolController::SELECT, QVariantMap(), true);
}

// Uses the window's onSelectedObjectsChanged(), while announceSelection() of the document host
// uses selectionChanged(). They are separate entries into the window and not interchangeable.
void CKVMainWindowDocumentStateHost::selectionChanged(const QList<CKVRootObject *> &selected)
{
    m_window->onSelectedObjectsChanged(selected);
}

void CKVMainWindowDocumentStateHost::notifyObjectPosition(CKVRootObject *obj)
{
    m_window->notifyObjectPosition(obj);
}

void CKVMainWindowDocumentStateHost::updateObjectInfo(CKVRootObject *obj)
{
    m_window->updateObjectInfo(obj);
}

// ---- IPictureChooserHost -----------------------------------------------------------

QString CKVMainWindowDocumentStateHost::askPictureFile(const QString &filter)
{
    return m_window->getOpenFileForAddName(filter);
}

QStringList CKVMainWindowDocumentStateHost::askPictureFiles(const QString &filter)
{
    return m_window->getOpenFileForAddNameList(filter);
}

// The kind is always "image" and the last argument empty, so the chooser's pictures go through the
// window's ordinary picture loader.
void CKVMainWindowDocumentStateHost::loadPicture(const QString &path)
{
    m_window->doLoadImage(path, QStringLiteral("image"), QString());
}

// Vector files take their own loader and go in with "add" as the mode and "svg" as the kind.
void CKVMainWindowDocumentStateHost::loadSvg(const QString &path)
{
    m_window->doLoadSvg(path, QStringLiteral("add"), QStringLiteral("svg"), QString());
}

void CKVMainWindowDocumentStateHost::setFillProperty(bool isPage, int fillType, const QVariantMap &params)
{
    m_window->setFillProperty(isPage, fillType, params);
}

void CKVMainWindowDocumentStateHost::notifyVectorShapeFill(int type, const QVariantMap &params)
{
    m_window->doNotifyVectorShapeFill(type, params);
}

// The same lookup as documentListModel(), for the photo model.
CObjectListModel *CKVMainWindowDocumentStateHost::photoList()
{
    return m_window->d->qml->model(CMainViewController::Model::Photos);
}

QString CKVMainWindowDocumentStateHost::browserDefaultFolder()
{
    return m_window->d->insert->browserDefaultFolder();
}

// True means that the caller can go on. Without a colour-space control or a document there is
// nothing to settle, so that counts as true. False comes only from checkDocumentColorspace()
// turning the document down, and the document's profile is then left as it was.
bool CKVMainWindowDocumentStateHost::settleDocumentProfile(IDocument *document, const QString &path)
{
    CKvColorspaceUIControl *settings = m_window->d->uiControls.colorspaceControl;
    if (!settings || !document)
        return true;
    if (!settings->checkDocumentColorspace(path, document->getIccProfile(), document->getColorMode()))
        return false;
    // Read only after the check has passed, because getLastIccData() gives the control's latest
    // profile. Taken earlier, it could belong to a document checked before this one.
    document->setIccProfile(settings->getLastIccData());
    return true;
}
