// The window's answers to the document controllers.

#include "mainwindow/KVMainWindowDocumentHost.h"

#include "mainwindow/KVMainWindowHelpers.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "formats/PsdLoaderHelper.h"

#include "app/KVAppInstance.h"
#include "ai/ZoRTAIController.h"
#include "vpfront/KVAnimatedController.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/WorkAreaController.h"
#include "canvas/ZoToolController.h"
#include "document/DocumentLoadController.h"
#include "document/DocumentOpenController.h"
#include "document/LayerListController.h"
#include "imaging/ImageEffectWorker.h"
#include "imaging/KvWarpUIControl.h"
#include "formats/KvColorspaceUIControl.h"
#include "formats/PsdSaveHelper.h"
#include "formats/SaveExif.h"
#include "formats/SaveFileTypes.h"
#include "formats/ZoSaveController.h"
#include "ui/ObjectListModel.h"
#include "vpfront/KVVPController.h"
#include "app/FrameworkNotifyController.h"
#include "canvas/CanvasViewController.h"
#include "document/DocumentController.h"
#include "imaging/ImageEffectController.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>

#include <QFileDialog>

// Carries out what the document controllers ask of the window, by passing each request to the
// window, to its private subsystems or to the application's controllers. Most answers are plain
// forwards, and many do nothing when the view or controller concerned is absent. Two pieces of
// state link calls: createView() sets the new view that the info, placing and showing steps then
// use, and makeViewCurrent() keeps the cursor that restoreViewState() hands on. Document indexes
// count the views that hold a document, so detaching a view moves the later ones down by one.
CKVMainWindowDocumentHost::CKVMainWindowDocumentHost(CKVMainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

CKVMainWindowDocumentHost::~CKVMainWindowDocumentHost() = default;

// ---- the window ------------------------------------------------------------------

IFramework *CKVMainWindowDocumentHost::framework()
{
    return m_window->d->notifier->framework();
}

CLayerListController *CKVMainWindowDocumentHost::layerList()
{
    return m_window->d->layerList;
}

int CKVMainWindowDocumentHost::documentCount()
{
    return m_window->documentCount();
}

IDocument *CKVMainWindowDocumentHost::documentAt(int index)
{
    return m_window->documentAt(index);
}

void CKVMainWindowDocumentHost::switchDocument(int index)
{
    m_window->switchDocument(index);
}

void CKVMainWindowDocumentHost::createDocument()
{
    m_window->handle_for_createDocument();
}

void CKVMainWindowDocumentHost::notifyDocumentChanged(bool exitPainter)
{
    m_window->notifyDocumentChanged(exitPainter);
}

void CKVMainWindowDocumentHost::markDocumentSaved(IDocument *document)
{
    m_window->markDocumentSaved(document);
}

bool CKVMainWindowDocumentHost::loadImageWithProgress(const QString &path, bool insert, const QString &objectType,
                                                      QImage *image)
{
    return m_window->d->loadController->loadImageWithProgress(path, insert, objectType, image);
}

void CKVMainWindowDocumentHost::showEditPage()
{
    // Index 1 is the edit page. When it is already in front nothing is sent, so calling this again
    // does not repeat the switch.
    if (m_window->d->workArea->mainPageIndex() != 1) {
        emit m_window->switchEditPage();
        m_window->setPageIndex(1);
    }
}

void CKVMainWindowDocumentHost::setDocInfoValue(const QString &key, const QVariant &value)
{
    m_window->d->records->setDocInfoValue(key, value);
}

void CKVMainWindowDocumentHost::setPlayRangeMax(int count)
{
    m_window->d->records->setPlayRangeMax(count);
}

void CKVMainWindowDocumentHost::setWindowTitle(const QString &title)
{
    m_window->setWindowTitle(title);
}

void CKVMainWindowDocumentHost::saveUsageRecord(const QString &path)
{
    m_window->saveUsageRecord(path);
}

void CKVMainWindowDocumentHost::buildHistoricalData(const QString &path)
{
    m_window->buildHistoricalData(path);
}

void CKVMainWindowDocumentHost::updateUndoRedoStatus()
{
    m_window->updateUndoRedoStatus();
}

void CKVMainWindowDocumentHost::notifyImageProcessFinished()
{
    emit m_window->notifyImageProcessFinished();
}

void CKVMainWindowDocumentHost::makeSelectedPictureGrey()
{
    m_window->doImageEffect(QStringLiteral("Image_Effect_grey"), 0);
}

void CKVMainWindowDocumentHost::programPageAdded(IKvPage *page)
{
    m_window->programPageAdded(page);
}

void CKVMainWindowDocumentHost::programPageDeleted(IKvPage *page)
{
    m_window->programPageDeleted(page);
}

void CKVMainWindowDocumentHost::programPageSwitched()
{
    m_window->programPageSwitched();
}

void CKVMainWindowDocumentHost::notifyDocInfo()
{
    emit m_window->updateDocInfo();
}

void CKVMainWindowDocumentHost::updateDocumentListModel()
{
    m_window->updateDocumentListModel();
}

void CKVMainWindowDocumentHost::setDocumentModified(bool modified, IDocument *document)
{
    m_window->setDocumentModified(modified, document);
}

void CKVMainWindowDocumentHost::clearWindowModified()
{
    m_window->d->openController->clearWindowModified();
}

QVariantMap CKVMainWindowDocumentHost::userOperRecord()
{
    return m_window->userOperRecord();
}

void CKVMainWindowDocumentHost::setUserOperRecord(const QVariantMap &changes)
{
    m_window->setUserOperRecord(changes);
}

void CKVMainWindowDocumentHost::setSaveDirectory(const QString &folder)
{
    m_window->setSaveDirectory(folder);
}

void CKVMainWindowDocumentHost::setCurDirectory(const QString &folder)
{
    m_window->setCurDirectory(folder);
}

void CKVMainWindowDocumentHost::announceSaveFolder()
{
    emit m_window->updateSaveFolderInfo();
}

bool CKVMainWindowDocumentHost::settlePendingPerspective()
{
    // The user is asked only if a perspective warp is pending. With none pending the answer is
    // true at once; otherwise it is whatever askApplyPerspective() returns, and false means the
    // caller's step should not go on.
    return !m_window->hasPendingPerspectiveWarp() || m_window->askApplyPerspective();
}

bool CKVMainWindowDocumentHost::finishWarpBeforeDocumentChange(bool ask)
{
    CKvWarpUIControl *warp = m_window->d->uiControls.warpControl;
    // With no warp control there is nothing to finish, which counts as success. The ask flag is
    // then not used.
    return !warp || warp->finishWarpBeforeDocumentChange(ask);
}

bool CKVMainWindowDocumentHost::isCostumeEditing() const
{
    CKVAnimatedController *costumes = CKVAppInstance::GetInstance()->getAnimatedController();
    return costumes && costumes->isVPEditing();
}

void CKVMainWindowDocumentHost::saveEditedCostume(const QImage &picture)
{
    if (CKVAnimatedController *costumes = CKVAppInstance::GetInstance()->getAnimatedController())
        costumes->saveEditingPortrait(picture);
}

// The editing flag is cleared before the selection is sent out again, so whatever reacts to the
// selection already sees editing as ended. Without a current page, clearing the flag is all that
// happens.
void CKVMainWindowDocumentHost::endCostumeEditing()
{
    CKVAnimatedController *costumes = CKVAppInstance::GetInstance()->getAnimatedController();
    if (!costumes)
        return;
    costumes->setIsVPEditing(false);
    // The document returned to was shown while editing went on: its selection
    // now brings back the costume strip and the settings page, the chosen
    // costume as it was.
    if (IKvPage *page = m_window->getCurrentPage()) {
        // Read before selectionChanged() and set again after it, because handling the selection
        // can change the chosen costume. Were portrait 3 chosen, it is 3 again at the end.
        const int chosen = costumes->animatedPortraitIndex();
        m_window->selectionChanged(page->getSelectedObjects());
        costumes->setAnimatedPortraitIndex(chosen);
    }
}

void CKVMainWindowDocumentHost::stopRunningPrograms(bool storeScreenSize)
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    // Both the instance and its controller may be missing, for example while the application is
    // starting or ending; then there is no program to stop.
    if (CKVVPController *vp = instance ? instance->getVPController() : nullptr)
        vp->stopVPProgram(storeScreenSize);
}

void CKVMainWindowDocumentHost::setPageIndex(int index)
{
    m_window->setPageIndex(index);
}

void CKVMainWindowDocumentHost::mainLayoutChanged(const QString &target)
{
    emit m_window->mainLayoutChanged(target);
}

QVariantMap CKVMainWindowDocumentHost::docInfo()
{
    return m_window->d->records->docInfo();
}

int CKVMainWindowDocumentHost::takeUntitledNumber()
{
    return m_window->d->documentController->takeUntitledNumber();
}

void CKVMainWindowDocumentHost::updateHistoryListModel()
{
    m_window->updateHistoryListModel();
}

void CKVMainWindowDocumentHost::createOriginalThumbnail()
{
    m_window->createOriginalThumbnail();
}

CMultiPageController *CKVMainWindowDocumentHost::multiPageController()
{
    return pageController();
}

QString CKVMainWindowDocumentHost::saveDirectory()
{
    return m_window->saveDirectory();
}

// The answer comes from a flag the dialog host keeps, reached through the window's
// isDialogFlagSet().
bool CKVMainWindowDocumentHost::isPuzzlePageShown()
{
    return m_window->isDialogFlagSet(CKVMainWindow::DialogFlag::PuzzlePage);
}

CObjectListModel *CKVMainWindowDocumentHost::documentListModel()
{
    return m_window->d->qml->model(CMainViewController::Model::Documents);
}

// ---- the views -------------------------------------------------------------------

IKvPage *CKVMainWindowDocumentHost::currentPage()
{
    return m_window->getCurrentPage();
}

void CKVMainWindowDocumentHost::resetDocumentMode(int mode)
{
    if (CKVGraphicsView *view = m_window->d->workArea->currentView())
        view->resetDocumentMode(mode);
}

void CKVMainWindowDocumentHost::centerScrollBars()
{
    if (CKVGraphicsView *view = m_window->d->workArea->currentView())
        view->centerScrollBars(false);
}

void CKVMainWindowDocumentHost::changeViewZoom(int index, bool fromToolbar)
{
    m_window->changeViewZoom(index, fromToolbar);
}

void CKVMainWindowDocumentHost::updateDocSize(int width, int height, bool keepZoom)
{
    m_window->updateDocSize(width, height, keepZoom);
}

void CKVMainWindowDocumentHost::doSelectObject()
{
    m_window->doSelectObject();
}

void CKVMainWindowDocumentHost::objectSelectionChanged(const QString &kind)
{
    emit m_window->objectSelectionChanged(kind);
}

void CKVMainWindowDocumentHost::triggerCurrentPageSize()
{
    m_window->triggerCurrentPageSizeEx();
}

void CKVMainWindowDocumentHost::updatePageScene(int index)
{
    emit m_window->notifyUpdatePageScene(index);
}

void CKVMainWindowDocumentHost::pageSelectionChanged()
{
    emit m_window->notifySwitchDocUpPageSelect();
}

void CKVMainWindowDocumentHost::setViewPage(IKvPage *page)
{
    if (CKVGraphicsView *view = m_window->currentGraphicsView())
        view->setPage(page);
}

void CKVMainWindowDocumentHost::switchToPage(int index)
{
    m_window->switchToPage(index);
}

void CKVMainWindowDocumentHost::hideCurrentView()
{
    if (CKVGraphicsView *old = m_window->d->workArea->currentView())
        old->hide();
}

// Creating does not make the view current. It is kept in m_newView so that updateNewViewInfo(),
// placeNewView() and showNewView() reach it, and those three do nothing until a view has been set
// here. A second call replaces the view they work on.
void CKVMainWindowDocumentHost::createView(IDocument *document)
{
    m_newView = m_window->createGraphicsView(document);
}

void CKVMainWindowDocumentHost::updateNewViewInfo()
{
    if (m_newView)
        m_newView->updateInfoLabel(nullptr, m_window->d->records->docInfo());
}

// The rectangle is not used as given: the window's getEditViewRect() turns it into the geometry
// the view gets.
void CKVMainWindowDocumentHost::placeNewView(int x, int y, int width, int height)
{
    if (m_newView)
        m_newView->setGeometry(m_window->getEditViewRect(x, y, width, height));
}

void CKVMainWindowDocumentHost::showNewView()
{
    if (m_newView) {
        // Made visible first and then given the focus, so that key presses go to the new canvas at
        // once.
        m_newView->setVisible(true);
        m_newView->setFocus(Qt::OtherFocusReason);
    }
}

void CKVMainWindowDocumentHost::resetZoom()
{
    // The shown index and the applied index must agree, so the same value goes to both calls. The
    // false tells changeViewZoom() that the request did not come from the toolbar.
    m_window->d->canvasView->setShownZoomIndex(-100);
    m_window->changeViewZoom(-100, false);
}

// ---- messages --------------------------------------------------------------------

void CKVMainWindowDocumentHost::showQmlMessage(const QString &title, const QString &text, const QString &type,
                                               bool silentAnswer)
{
    m_window->showQmlMessage(title, text, type, silentAnswer);
}

int CKVMainWindowDocumentHost::showMsgBox(const QString &title, const QString &text, int buttons, int icon)
{
    return m_window->showMsgBox(title, text, buttons, icon);
}

void CKVMainWindowDocumentHost::showInformationBox(const QString &text)
{
    m_window->showInformationBox(text);
}

void CKVMainWindowDocumentHost::showMessage(const QString &title, const QString &text, const QString &button,
                                            const QString &icon)
{
    m_window->showMessage(title, text, button, icon);
}

QString CKVMainWindowDocumentHost::askSaveFilePath(const QString &title, const QString &path, const QString &filters,
                                                   QString *selectedFilter)
{
    return m_window->askSaveFilePath(title, path, filters, selectedFilter);
}

// Opens the page non-modal at the window's size, then waits for its result, so the caller gets
// control back only when waitDialogResult() returns. Both calls must name the same page. Use
// showDialog() below when no answer is needed.
QString CKVMainWindowDocumentHost::runDialog(const QString &page, const QString &pageData)
{
    m_window->showDialog(page, pageData, false, 0, 0, m_window->width(), m_window->height());
    return m_window->waitDialogResult(page);
}

// ---- file formats ----------------------------------------------------------------

bool CKVMainWindowDocumentHost::isJpegFile(const QString &name)
{
    return SaveFileTypes::isJpegFile(name);
}

bool CKVMainWindowDocumentHost::isNativeOrPsdFile(const QString &name)
{
    return SaveFileTypes::isNativeOrPsdFile(name);
}

bool CKVMainWindowDocumentHost::isLegacyNativeFile(const QString &name)
{
    return SaveFileTypes::isLegacyNativeFile(name);
}

bool CKVMainWindowDocumentHost::isInPlaceSaveFormat(const QString &name)
{
    return SaveFileTypes::isInPlaceSaveFormat(name);
}

bool CKVMainWindowDocumentHost::isCmykCapableFormat(const QString &name)
{
    return SaveFileTypes::isCmykCapableFormat(name);
}

bool CKVMainWindowDocumentHost::isImportOnlyFile(const QString &name)
{
    return SaveFileTypes::isImportOnlyFile(name);
}

QStringList CKVMainWindowDocumentHost::saveFilters(bool withAllTypes, bool cmyk)
{
    return CZoSaveController(withAllTypes, cmyk, false).filters();
}

// This and saveFilters() each build their own controller from the two flags. Pass the same flags
// to both, or the filter returned here may be missing from the list offered to the user.
QString CKVMainWindowDocumentHost::saveFilterForSuffix(bool withAllTypes, bool cmyk, const QString &suffix)
{
    return CZoSaveController(withAllTypes, cmyk, false).getFilterForSuffix(suffix);
}

QStringList CKVMainWindowDocumentHost::filterExtensions(const QString &filter)
{
    return CZoSaveController::filterExtensions(filter);
}

QString CKVMainWindowDocumentHost::applyFilterExtension(const QString &fileName, const QString &filter)
{
    return CZoSaveController::applyFilterExtension(fileName, filter);
}

// The failure text is written only when saving fails. After a success it keeps whatever the caller
// had in it, so go by the return value and not by an empty text.
bool CKVMainWindowDocumentHost::savePsd(const QString &path, QString &failure)
{
    CPsdSaveHelper saver(m_window->d->psdHost.get());
    if (saver.savePsd(path))
        return true;
    failure = CPsdSaveHelper::failureText(saver.failure());
    return false;
}

bool CKVMainWindowDocumentHost::buildSaveExif(QByteArray &exif, CKVRootObject *source)
{
    // The leading colons choose the free function from SaveExif.h. Without them the name would
    // mean this member, which would call itself without end.
    return ::buildSaveExif(exif, source);
}

void CKVMainWindowDocumentHost::updateDocumentProfile(IDocument *document)
{
    if (CKvColorspaceUIControl *settings = m_window->d->uiControls.colorspaceControl)
        settings->updateDocumentProfile(document);
}

QSize CKVMainWindowDocumentHost::imageSize(const QString &path)
{
    return m_window->getImageSize(path, true);
}

// Does not wait for the page. The position is 0, 0 and the size is the window's, as in
// runDialog(), but here the caller decides whether the page is modal.
void CKVMainWindowDocumentHost::showDialog(const QString &page, const QString &pageData, bool modal)
{
    m_window->showDialog(page, pageData, modal, 0, 0, m_window->width(), m_window->height());
}

QString CKVMainWindowDocumentHost::askOpenFileName(const QString &title, const QString &folder, const QString &filter,
                                                   QString *selectedFilter)
{
    // The result is an empty string when the user cancels. A non-null selectedFilter works both
    // ways: it names the filter chosen at first and receives the one the user left selected.
    return QFileDialog::getOpenFileName(m_window, title, folder, filter, selectedFilter);
}

QStringList CKVMainWindowDocumentHost::askOpenFileNames(const QString &title, const QString &folder,
                                                        const QString &filter, QString *selectedFilter)
{
    // Cancelling gives an empty list.
    return QFileDialog::getOpenFileNames(m_window, title, folder, filter, selectedFilter);
}

// ---- the open road -------------------------------------------------------------------

int CKVMainWindowDocumentHost::mainPageIndex()
{
    return m_window->d->workArea->mainPageIndex();
}

void CKVMainWindowDocumentHost::closeDialog(const QString &page)
{
    m_window->closeDialog(page);
}

// Unlike showEditPage(), this does not look at the present page first, so the signal goes out even
// when the home page is already in front.
void CKVMainWindowDocumentHost::showHomePage()
{
    emit m_window->switchToHomePage();
    m_window->setPageIndex(0);
}

void CKVMainWindowDocumentHost::showCurrentView()
{
    if (CKVGraphicsView *view = m_window->d->workArea->currentView())
        view->setVisible(true);
}

// Sets the same directory as setCurDirectory() but also sends updateFolderInfo(), so use this one
// when listeners have to follow the change.
void CKVMainWindowDocumentHost::setCurrentFolder(const QString &folder)
{
    m_window->setCurDirectory(folder);
    emit m_window->updateFolderInfo();
}

void CKVMainWindowDocumentHost::notifyFolderChanged(const QString &folder, bool forceRefresh,
                                                    const QString &fileFormat)
{
    m_window->notifyFolderChanged(folder, forceRefresh, fileFormat);
}

// Switches the straw tool off but leaves the chosen tool type alone, and resumeStrawTool() relies
// on that type to know whether to switch it on again.
void CKVMainWindowDocumentHost::pauseStrawTool()
{
    if (CZoToolController *tools = toolController())
        tools->setStrawTool(false);
}

void CKVMainWindowDocumentHost::resumeStrawTool()
{
    // The tool type is read afresh, so if another tool was chosen during the pause the straw tool
    // stays off.
    if (CZoToolController *tools = toolController(); tools && tools->getToolType() == CZoToolController::STRAWTOOL)
        tools->setStrawTool(true);
}

void CKVMainWindowDocumentHost::setToolCursor(const QString &name)
{
    m_window->setToolCursor(name, 0);
}

void CKVMainWindowDocumentHost::resetPlayRange(int pageCount)
{
    m_window->d->records->resetPlayRange(pageCount);
}

void CKVMainWindowDocumentHost::loadDocumentPrograms()
{
    if (CKVVPController *vp = CKVAppInstance::GetInstance()->getVPController())
        vp->loadDocument();
}

bool CKVMainWindowDocumentHost::isLoadingGoesOn()
{
    return m_window->isLoadingGoesOn();
}

bool CKVMainWindowDocumentHost::checkDiskSpace(bool warn)
{
    return m_window->checkDiskSpace(warn);
}

void CKVMainWindowDocumentHost::showFileErrorMessage(const QString &path, int kind)
{
    m_window->showFileErrorMessage(path, kind);
}

bool CKVMainWindowDocumentHost::openNativeDocument(const QString &path, int &resultCode)
{
    return m_window->openNativeDocument(path, resultCode);
}

bool CKVMainWindowDocumentHost::openPdfOptions(const QString &path, bool singleMode)
{
    return m_window->d->loadController->openPdfOptions(path, singleMode);
}

int CKVMainWindowDocumentHost::loadPdfDocuments(const QString &path, const QString &objectType)
{
    return m_window->d->loadController->loadPdfDocuments(path, objectType);
}

bool CKVMainWindowDocumentHost::insertSinglePdfPage(const QString &path)
{
    return m_window->d->loadController->insertSinglePdfPage(path);
}

bool CKVMainWindowDocumentHost::openEpsOptions(const QString &path, bool modeEnable)
{
    return m_window->d->loadController->openEpsOptions(path, modeEnable);
}

bool CKVMainWindowDocumentHost::openRawOptions(const QString &path)
{
    return m_window->d->loadController->openRawOptions(path);
}

// False means the colour check did not let the file through, and profile is then untouched. True
// has two cases: the check passed and profile holds its ICC data, or there is no colour control
// and profile keeps the caller's value.
bool CKVMainWindowDocumentHost::checkFileProfile(const QString &path, QByteArray &profile)
{
    CKvColorspaceUIControl *colorspace = m_window->d->uiControls.colorspaceControl;
    if (!colorspace)
        return true;
    if (!colorspace->checkFileColorspace(path))
        return false;
    // The getter takes no path: it gives the data of the latest check. It has to be read straight
    // after checkFileColorspace(), before another file is checked.
    profile = colorspace->getLastIccData();
    return true;
}

// Follows the same rules as checkFileProfile(), except that the profile bytes to check come from
// the caller.
bool CKVMainWindowDocumentHost::checkRawProfile(const QString &path, const QByteArray &rawProfile, QByteArray &profile)
{
    CKvColorspaceUIControl *colorspace = m_window->d->uiControls.colorspaceControl;
    if (!colorspace)
        return true;
    if (!colorspace->checkImageColorspace(path, rawProfile))
        return false;
    profile = colorspace->getLastIccData();
    return true;
}

int CKVMainWindowDocumentHost::loadRawDocument(const QString &path)
{
    return m_window->d->loadController->loadRawDocument(path);
}

bool CKVMainWindowDocumentHost::loadPsdFile(const QString &path, bool insert)
{
    CPsdLoaderHelper loader(m_window->d->psdHost.get());
    // Inserting uses the merged image of the file, while opening goes through loadPsdFile(). Both
    // use the window's PSD host, the one savePsd() also works with.
    return insert ? loader.loadPsdMergedImage(path) : loader.loadPsdFile(path);
}

int CKVMainWindowDocumentHost::loadSvgObject(const QString &path, bool insert, const QString &objectType,
                                             const QString &fromType, const QString &baseName)
{
    return m_window->loadSvgObject(path, insert, objectType, fromType, baseName);
}

// ---- switching and closing documents ---------------------------------------------------

namespace {

// Finds a view by document index, which is not its position in the list: deleted views and views
// without a document are passed over and not counted. With views A (document), B (empty) and C
// (document), index 1 gives C and index 2 gives null. A negative index gives null too. Callers
// must test the result.
CKVGraphicsView *documentViewAt(const QList<QPointer<CKVGraphicsView>> &views, int index)
{
    int i = 0;
    for (const QPointer<CKVGraphicsView> &view : views) {
        if (!view || !view->document())
            continue;
        if (i == index)
            return view;
        ++i;
    }
    return nullptr;
}

} // namespace

int CKVMainWindowDocumentHost::currentDocumentIndex()
{
    return m_window->currentDocumentIndex();
}

void CKVMainWindowDocumentHost::leaveMaskEditing()
{
    // Mask editing is tracked in two places, the layer list and the document records, and both
    // have to leave it.
    m_window->d->layerList->exitMaskEditMode(-1);
    m_window->d->records->leaveLayerMaskEditing();
}

// Leaves the current view, then puts the view of the given document in its place. An index without
// a view changes nothing. Choosing the document that is already current still runs all steps: its
// mode goes to 0 and its view is hidden and shown again. The page, selection and tools are brought
// back by separate calls such as restoreViewState(), showPageInView() and resumeDrawingTools().
void CKVMainWindowDocumentHost::makeViewCurrent(int index)
{
    CKVMainWindowPrivate &p = *m_window->d;
    CKVGraphicsView *target = documentViewAt(m_window->d->workArea->views(), index);
    if (!target)
        return;
    // Stays null when there was no current view or it held no document; the real-time AI step at
    // the end receives it as it is.
    IDocument *previous = nullptr;
    if (CKVGraphicsView *old = p.workArea->currentView()) {
        previous = old->document();
        if (old->document())
            old->document()->setDocumentMode(0);
        old->hide();
        // The painter is finished before the view state is saved, so the state is taken with no
        // stroke still in progress.
        old->finishActivePainter();
        CZoToolController *tools = toolController();
        // The tool type is stored with the view that is being left. Without a tool controller,
        // SELECT is stored.
        old->saveViewState(tools ? tools->getToolType() : CZoToolController::SELECT);
        // Kept for restoreViewState(), which passes it to the view that is current by then, not to
        // this one.
        m_leftViewCursor = old->viewport()->cursor();
    }
    // Stopped before the current view changes, so that a wait begun for the previous document does
    // not run out on the new one.
    p.services->documentTimer().stop();
    p.workArea->setCurrentView(target);
    QRect rect;
    QSize size;
    // If no geometry can be worked out, the view keeps the one it had. The size is filled in by
    // the call but not needed here.
    if (m_window->calcViewGeometry(m_window->geometry(), rect, size))
        target->setGeometry(rect);
    if (IFramework *framework = p.notifier->framework()) {
        framework->setCurrentDocument(target->document());
        framework->setView(target);
    }
    // The view becomes current on any main page but is visible only on the edit page, index 1. On
    // the home page it waits hidden until something shows it.
    target->setVisible(m_window->d->workArea->mainPageIndex() == 1);
    // Real-time AI painting follows the documents: it stops, starts or keeps running.
    CKVAppInstance *instance = CKVAppInstance::existingInstance();
    if (CZoRTAIController *realTimeAI = instance ? instance->getRTAIController() : nullptr)
        realTimeAI->shoHideDocAigcDialog(previous, target->document(), false);
}

// Call it after makeViewCurrent(): by then the current view is the new one and m_leftViewCursor
// holds the cursor of the view that was left.
void CKVMainWindowDocumentHost::restoreViewState()
{
    if (CKVGraphicsView *view = m_window->d->workArea->currentView())
        view->restoreViewState(m_leftViewCursor);
}

// Two tools need to be started again on the new view: the adjust pen while it works as an eraser,
// and the Bezier pen. With any other tool nothing is done.
void CKVMainWindowDocumentHost::resumeDrawingTools()
{
    CZoToolController *tools = toolController();
    if (!tools)
        return;
    if (tools->getToolType() == CZoToolController::ADJUSTPEN && tools->isEraserPen()) {
        // Image editing is activated first and then given the present selection parameters.
        m_window->doActivateImageEditing(true);
        m_window->setParamForImageSelect(m_window->imageSelectParams());
    } else if (tools->getToolType() == CZoToolController::BEZIER_PEN) {
        m_window->selectBezierPen();
    }
}

// The page must not be null, since its selection is read at the end. View, layer list and
// selection are set in this order so that selection handlers find the page already in place.
void CKVMainWindowDocumentHost::showPageInView(IKvPage *page)
{
    if (CKVGraphicsView *view = m_window->d->workArea->currentView())
        view->setPage(page);
    m_window->d->layerList->setCurrentPage(page);
    m_window->selectionChanged(page->getSelectedObjects());
}

void CKVMainWindowDocumentHost::updateViewInfoLabel()
{
    if (CKVGraphicsView *view = m_window->d->workArea->currentView())
        view->updateInfoLabel(nullptr, m_window->d->records->docInfo());
}

void CKVMainWindowDocumentHost::upOriginalThumbnail()
{
    m_window->upOriginalThumbnail(QString());
}

void CKVMainWindowDocumentHost::resumeSliceTool()
{
    if (isSliceToolCurrent())
        startSliceTool();
}

void CKVMainWindowDocumentHost::prepareClose(int index)
{
    // The motion timer is stopped only if the closing document is the one in front; closing one in
    // the background leaves it running.
    if (documentViewAt(m_window->d->workArea->views(), index) == m_window->d->workArea->currentView())
        m_window->d->services->motionTimer().stop();
    // The text tool is given up whichever document is closing, so that no text editing goes on
    // into the close.
    if (CZoToolController *tools = toolController(); tools && tools->getToolType() == CZoToolController::TEXT)
        tools->setToolType(CZoToolController::SELECT, QVariantMap(), true);
}

void CKVMainWindowDocumentHost::setSavePromptShowing(bool showing)
{
    m_window->setSavePromptShowing(showing);
}

// Has to run while the document's pages and objects still exist, because it walks through them to
// drop what the window holds about them: registered keys, effect previews and the layer list's
// page.
void CKVMainWindowDocumentHost::forgetDocumentObjects(IDocument *document)
{
    CKVMainWindowPrivate &d = *m_window->d;
    for (IKvPage *page : document->pages()) {
        for (CKVRootObject *obj : page->getAllObjects()) {
            d.notice.keyRegistry.remove(obj->getObjectKey());
            // No effect preview may reach a picture of the closing document.
            if (d.effects.controller->worker())
                d.effects.controller->worker()->forgetObject(obj);
        }
        // The layer list holds a plain pointer to its page, so it is cleared before that page goes
        // away with its document.
        if (d.layerList->currentPage() == page)
            d.layerList->setCurrentPage(nullptr);
    }
}

// Parts the view from its document without deleting the document. Returns true if the view was the
// current one, so the caller knows another must be shown; false also covers an index that has no
// view. Afterwards later documents count one lower: with three open, detaching index 0 turns 1 and
// 2 into 0 and 1.
bool CKVMainWindowDocumentHost::detachDocumentView(int index)
{
    CKVMainWindowPrivate &d = *m_window->d;
    CKVGraphicsView *view = documentViewAt(d.workArea->views(), index);
    if (!view)
        return false;
    // Fetched first, because the view no longer knows its document after setDocument(nullptr) and
    // the mode still has to be reset.
    IDocument *document = view->document();
    view->setPage(nullptr);
    view->setDocument(nullptr);
    document->setDocumentMode(0);
    // Compared before removeView(), which may change what the current view is.
    const bool wasCurrent = view == d.workArea->currentView();
    d.workArea->removeView(view);
    view->hide();
    // The initial view is kept, as showNextDocumentView() falls back on it when no document is
    // left. Other views are deleted later, from the event loop, so events still being handled for
    // them can finish.
    if (view != d.workArea->initialView())
        view->deleteLater();
    return wasCurrent;
}

// The index counts the documents that remain after detachDocumentView(). No state of an earlier
// view is saved here, unlike in makeViewCurrent().
void CKVMainWindowDocumentHost::showNextDocumentView(int index)
{
    CKVMainWindowPrivate &d = *m_window->d;
    CKVGraphicsView *nextView = documentViewAt(d.workArea->views(), index);
    // If nothing has that index, the first document is taken. With two documents left, index 2
    // finds no view and document 0 is shown.
    if (!nextView)
        nextView = documentViewAt(d.workArea->views(), 0);
    // With no document left the initial, empty view becomes current, and the title, framework and
    // selection are left as they are.
    d.workArea->setCurrentView(nextView ? nextView : d.workArea->initialView());
    if (!nextView)
        return;
    IDocument *next = nextView->document();
    const QString name = next->getProperty(QLatin1String(DocumentKey::DocName)).toString();
    // A document without a name leaves the previous name in the records and the window title.
    if (!name.isEmpty()) {
        d.records->setDocInfoValue(QStringLiteral("docName"), name);
        m_window->setWindowTitle(name);
    }
    if (IFramework *framework = d.notifier->framework()) {
        framework->setCurrentDocument(next);
        framework->setView(nextView);
    }
    QRect rect;
    QSize size;
    if (m_window->calcViewGeometry(m_window->geometry(), rect, size))
        nextView->setGeometry(rect);
    nextView->setVisible(d.workArea->mainPageIndex() == 1);
    // The current page index may have no page behind it; then the view is shown, but the layer
    // list and the selection are not updated.
    if (IKvPage *page = next->getPage(next->getCurrentPageIndex())) {
        nextView->setPage(page);
        d.layerList->setCurrentPage(page);
        m_window->selectionChanged(page->getSelectedObjects());
    }
}

// Hides every view still alive, with or without a document. The current view stays current, so
// showCurrentView() can bring it back.
void CKVMainWindowDocumentHost::hideAllViews()
{
    for (const QPointer<CKVGraphicsView> &view : m_window->d->workArea->views()) {
        // The list holds guarded pointers, which turn null when a view is deleted elsewhere.
        if (view)
            view->hide();
    }
}

void CKVMainWindowDocumentHost::programDocumentClosed(IDocument *document)
{
    m_window->programDocumentClosed(document);
}
