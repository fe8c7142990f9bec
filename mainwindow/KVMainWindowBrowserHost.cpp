// The window's side of the picture browser, its folder list and the batch view.

#include "mainwindow/KVMainWindowBrowserHost.h"

#include "mainwindow/KVMainWindowPrivate.h"

#include "app/FrameworkNotifyController.h"
#include "app/KVAppInstance.h"
#include "app/StartupController.h"
#include "batch/ActionReplayManager.h"
#include "batch/BatchPreset.h"
#include "batch/BatchProcess.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/WorkAreaController.h"
#include "document/BatchViewController.h"
#include "document/DocumentOpenController.h"
#include "document/PictureBrowserController.h"
#include "imaging/WatermarkImageProvider.h"
#include "materials/LocalFolderManage.h"
#include "objects/InsertController.h"
#include "ui/DialogPageNames.h"
#include "ui/ObjectListModel.h"
#include "util/KVAppSetting.h"
#include "viewer/MainWindow.h"
#include "web/KVPackageDownloadController.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>

#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

// Only the window pointer is set here. m_batchView is filled in by attach, because the batch view
// needs a finished host before it can be built.
CKVMainWindowBrowserHost::CKVMainWindowBrowserHost(CKVMainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

// Builds the host, the browser and the batch view, stores them in the window's private data, and
// wires their signals to the window's signals of the same name. It also registers the host with
// the two process-wide batch objects. The build order is fixed: host first, then browser, then
// batch view. Call it once per window, since a second call would build a new set and connect the
// shared objects' signals again.
void CKVMainWindowBrowserHost::attach(CKVMainWindow *window, CKVMainWindowPrivate &d)
{
    auto *host = new CKVMainWindowBrowserHost(window);
    d.browserHost = host;
    d.browser = new CPictureBrowserController(*host, window);
    // Takes the mutex from the browser, so both controllers lock the same object around the photo
    // list. The browser must therefore exist before this line.
    d.batchView = new CBatchViewController(*host, d.browser->photoListMutex(), window);
    using B = CPictureBrowserController;
    using V = CBatchViewController;
    using W = CKVMainWindow;
    // These are signal-to-signal connections: the window re-emits what the browser sends, so pages
    // connect to the window and need not know the controller.
    QObject::connect(d.browser, &B::browserBtnPre, window, &W::browserBtnPre);
    QObject::connect(d.browser, &B::browserBtnNext, window, &W::browserBtnNext);
    QObject::connect(d.browser, &B::setCurBrowserImageFileName, window, &W::setCurBrowserImageFileName);
    QObject::connect(d.browser, &B::setCurBrowserImageFileNameList, window, &W::setCurBrowserImageFileNameList);
    QObject::connect(d.browser, &B::browseImageOrder, window, &W::browseImageOrder);
    QObject::connect(d.browser, &B::browseOnlineImageItem, window, &W::browseOnlineImageItem);
    QObject::connect(d.browser, &B::minKvRightPanel, window, &W::minKvRightPanel);
    QObject::connect(d.browser, &B::updateFolderInfo, window, &W::updateFolderInfo);
    QObject::connect(d.browser, &B::updateProgressValue, window, &W::updateProgressValue);
    QObject::connect(d.browser, &B::updateProgressFinished, window, &W::updateProgressFinished);
    QObject::connect(d.browser, &B::notifyResetImageIndex, window, &W::notifyResetImageIndex);
    // The one browser signal here that does not end at the window: choosing a batch folder clears
    // the batch view's selection, so paths picked in the former folder are not carried over.
    QObject::connect(d.browser, &B::batchFolderChosen, d.batchView, &V::clearSelection);
    QObject::connect(d.batchView, &V::notifySelectedImages, window, &W::notifySelectedImages);
    QObject::connect(d.batchView, &V::notifySelectedImageIndex, window, &W::notifySelectedImageIndex);
    QObject::connect(d.batchView, &V::notifyUpdatePreview, window, &W::notifyUpdatePreview);
    QObject::connect(d.batchView, &V::callQmlRefeshImg, window, &W::callQmlRefeshImg);
    QObject::connect(d.batchView, &V::notifySelectedImagesSize, window, &W::notifySelectedImagesSize);
    QObject::connect(d.batchView, &V::notifyCropPreviewParas, window, &W::notifyCropPreviewParas);

    // From here on batchImageList and batchPreviewIndex answer from the real batch view; before
    // this they return an empty list and -1.
    host->m_batchView = d.batchView;
    CBatchProcess *batch = CBatchProcess::GetInstance();
    // The same host object serves CBatchProcess in two roles, for running a batch and for its
    // preview. CBatchProcess is shared by the process, whereas the host belongs to one window.
    batch->setHost(host);
    batch->setPreviewHost(host);
    QObject::connect(batch, &CBatchProcess::updatePageMoreProgressBar, window, &W::updatePageMoreProgressBar);
    // The batch view already feeds this same window signal above, so a receiver can get sizes from
    // either source.
    QObject::connect(batch, &CBatchProcess::notifySelectedImagesSize, window, &W::notifySelectedImagesSize);
    using P = CBatchPresets;
    // Preset signals come from the presets object inside CBatchProcess, so they are connected to
    // that object and not to the batch itself.
    QObject::connect(batch->presets(), &P::notifyWatermarkPreset, window, &W::notifyWatermarkPreset);
    QObject::connect(batch->presets(), &P::notifyCropPreset, window, &W::notifyCropPreset);
    QObject::connect(batch->presets(), &P::updatePresetModel, window, &W::updatePresetModel);
    QObject::connect(batch->presets(), &P::switchPreset, window, &W::switchPreset);
    QObject::connect(batch->presets(), &P::notifyPresetSave, window, &W::notifyPresetSave);

    CActionReplayManager *actions = CActionReplayManager::GetInstance();
    // The action manager is also shared by the process and gets the same host, through which it
    // can ask for files, messages and its own window.
    actions->setHost(host);
    using A = CActionReplayManager;
    QObject::connect(actions, &A::notifyActionCreated, window, &W::notifyActionCreated);
    QObject::connect(actions, &A::notifyActionDragDone, window, &W::notifyActionDragDone);
    QObject::connect(actions, &A::notifyActionPresetLoaded, window, &W::notifyActionPresetLoaded);
    QObject::connect(actions, &A::notifyActionReplayFinished, window, &W::notifyActionReplayFinished);
}

// ---- shared ------------------------------------------------------------------------

CObjectListModel *CKVMainWindowBrowserHost::photoList()
{
    return m_window->photoListModel();
}

int CKVMainWindowBrowserHost::mainPageIndex()
{
    return m_window->mainPageIndex();
}

void CKVMainWindowBrowserHost::setPageIndex(int index)
{
    m_window->setPageIndex(index);
}

QSize CKVMainWindowBrowserHost::windowSize()
{
    return m_window->size();
}

void CKVMainWindowBrowserHost::showDialog(const QString &qmlName, const QString &pageData, bool modal, int x, int y,
                                          int width, int height)
{
    m_window->showDialog(qmlName, pageData, modal, x, y, width, height);
}

QString CKVMainWindowBrowserHost::curDirectory()
{
    return m_window->curDirectory();
}

bool CKVMainWindowBrowserHost::isBatchPageOpen()
{
    // The batch page counts as open while its page flag is set on the window; createFolderScanner
    // uses this answer too.
    return m_window->isDialogFlagSet(DialogPageFlag::PageMorePage);
}

// ---- IPictureBrowserHost ------------------------------------------------------------

bool CKVMainWindowBrowserHost::hasImageViewer()
{
    return m_window->d->services->imageViewer() != nullptr;
}

// The viewer is fetched from the services at each call and may be null, in which case the picture
// request is dropped. hasImageViewer lets the browser ask beforehand.
void CKVMainWindowBrowserHost::showViewerPicture(const QString &path)
{
    if (MainWindow *viewer = m_window->d->services->imageViewer())
        viewer->showPicture(path);
}

void CKVMainWindowBrowserHost::setViewerBackground(const QColor &color)
{
    if (MainWindow *viewer = m_window->d->services->imageViewer())
        viewer->changeBgColor(color);
}

void CKVMainWindowBrowserHost::zoomViewer(double delta)
{
    if (MainWindow *viewer = m_window->d->services->imageViewer())
        viewer->zoomIn(delta);
}

// Hides only the view that is current in the work area; when there is none, nothing happens.
void CKVMainWindowBrowserHost::hideCanvasView()
{
    if (CKVGraphicsView *view = m_window->d->workArea->currentView())
        view->hide();
}

void CKVMainWindowBrowserHost::closeDialog(const QString &qmlName)
{
    m_window->closeDialog(qmlName);
}

bool CKVMainWindowBrowserHost::isBrowserPageOpen()
{
    return m_window->isDialogFlagSet(DialogPageFlag::BrowsePage);
}

bool CKVMainWindowBrowserHost::isSharePageOpen()
{
    return m_window->isDialogFlagSet(DialogPageFlag::SharePage);
}

// Pairs with closeListingProgress, which closes the progress page by its name; without that call
// this code leaves the page open.
void CKVMainWindowBrowserHost::showListingProgress()
{
    m_window->showProgressDialog(0);
}

void CKVMainWindowBrowserHost::closeListingProgress()
{
    m_window->closeDialog(QLatin1String(kProgressPage));
}

// Runs a modal dialog and blocks until it closes. Returns an empty string on cancel, a plain path
// for a local folder, and otherwise the URL as text.
QString CKVMainWindowBrowserHost::chooseFolder(const QString &caption, const QString &start,
                                               const std::function<void(const QString &)> &folderShown)
{
    QFileDialog dialog(m_window, caption, start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // Limits the dialog to file URLs, so the choice can normally be turned into a local path
    // below.
    dialog.setSupportedSchemes({QStringLiteral("file")});
    // The callback is optional, so it is tested before connecting: calling an empty std::function
    // would throw. It is told of each folder the user enters, before anything is accepted. The
    // dialog is both sender and context, so the connection ends with it.
    if (folderShown)
        QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog, [folderShown](const QString &path) {
            folderShown(path);
        });
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QList<QUrl> urls = dialog.selectedUrls();
    const QUrl url = urls.isEmpty() ? QUrl() : urls.first();
    return url.isLocalFile() || url.isEmpty() ? url.toLocalFile() : url.toString();
}

void CKVMainWindowBrowserHost::hideMaterialListToolbar()
{
    m_window->hideMaterialListToolbar();
}

int CKVMainWindowBrowserHost::documentCount()
{
    return m_window->documentCount();
}

// The title goes into the open controller's state before the document is opened, because the
// openDocument call below does not carry it. openDocument's own result is not used here; success
// is read afterwards from lastOpenResult, where any value other than 0 counts as opened.
bool CKVMainWindowBrowserHost::openForEditing(const QString &path, bool clear, int fromType, const QString &title)
{
    m_window->d->openController->state().editTitle = title;
    m_window->openDocument(path, clear, false, false, fromType);
    return m_window->lastOpenResult() != 0;
}

// Switches to the KvImageCombine page in any case, then marks the current document as modified if
// there is one. Both the framework and the document may be null, and then only the page changes.
void CKVMainWindowBrowserHost::showEditedDocument()
{
    m_window->setCurrentPage(QStringLiteral("KvImageCombine"));
    IFramework *framework = m_window->d->notifier->framework();
    if (IDocument *document = framework ? framework->getCurrentDocument() : nullptr)
        document->setModified(true);
}

void CKVMainWindowBrowserHost::setCurDirectory(const QString &folder)
{
    m_window->setCurDirectory(folder);
}

void CKVMainWindowBrowserHost::mergeUserOperRecord(const QVariantMap &changes)
{
    m_window->setUserOperRecord(changes);
}

bool CKVMainWindowBrowserHost::userLogon()
{
    return CKVAppSetting::GetInstance()->getUserLogon();
}

// Reads the same online-browse state that CKVMainWindow::setBrowseSource updates.
QMap<int, QString> CKVMainWindowBrowserHost::onlinePhotos()
{
    return m_window->d->onlineBrowse.photos();
}

void CKVMainWindowBrowserHost::photoListRefreshed()
{
    // Ends just the photo-list part of the startup wait; waits for other things are not touched by
    // this call.
    m_window->d->shellControllers.startup->endWaitFor(CStartupController::WaitFor::PhotoList);
}

// Returns a scanner that is set up but not yet running, so the caller can add connections before
// startFolderScanner. It is created without a parent and handed back as a plain QObject, so the
// caller must release it through stopFolderScanner.
QObject *CKVMainWindowBrowserHost::createFolderScanner(const QString &folder, const QString &fileType)
{
    auto *scanner = new CLocalFolderManage(folder, fileType);
    // The scanner gets a copy of the window's situation at this moment: the dropped image, the
    // batch type and which dialogs are open. Changes made later do not reach it through this
    // object, so those values must be right before the scanner is created.
    CLocalFolderManage::ScanState state;
    state.dropImageName = m_window->d->insert->dropImageName();
    state.batchType = m_window->d->openController->state().batchType;
    state.batchDialog = isBatchPageOpen();
    state.collageDialog = m_window->isDialogFlagSet(DialogPageFlag::PuzzlePage);
    scanner->setScanState(state);
    // The batch page's busy page follows the thumbnails (it closes when the scan ends).
    QObject::connect(scanner, &CLocalFolderManage::notifyImageProcessProgress, m_window,
                     &CKVMainWindow::notifyImageProcessProgress);
    return scanner;
}

// Separate from creation, so only scans that look for a dropped image need report its index.
// Connect before starting, since a signal emitted earlier is lost.
void CKVMainWindowBrowserHost::connectDroppedImageIndex(QObject *scanner)
{
    if (auto *folder = qobject_cast<CLocalFolderManage *>(scanner))
        QObject::connect(folder, &CLocalFolderManage::notifyDorpImageIndex, m_window,
                         &CKVMainWindow::notifyDorpImageIndex);
}

// The browser holds scanners as QObject pointers, so this and the neighbouring methods cast back
// first. A null pointer or an object of another type makes the call do nothing.
void CKVMainWindowBrowserHost::startFolderScanner(QObject *scanner)
{
    if (auto *folder = qobject_cast<CLocalFolderManage *>(scanner))
        folder->start();
}

void CKVMainWindowBrowserHost::refreshFolderScanner(QObject *scanner)
{
    if (auto *folder = qobject_cast<CLocalFolderManage *>(scanner))
        folder->setRefreshList();
}

void CKVMainWindowBrowserHost::setFolderScannerPosition(QObject *scanner, double position)
{
    if (auto *folder = qobject_cast<CLocalFolderManage *>(scanner))
        folder->setListPosition(position);
}

// Stops the scanner before deleting it, so that it is not destroyed while still being told to
// work. The delete stands outside the type check and frees whatever object is passed; null is
// harmless. The caller's pointer is invalid afterwards and must be dropped.
void CKVMainWindowBrowserHost::stopFolderScanner(QObject *scanner)
{
    if (auto *folder = qobject_cast<CLocalFolderManage *>(scanner))
        folder->stopManage();
    delete scanner;
}

// ---- IBatchViewHost ---------------------------------------------------------------

bool CKVMainWindowBrowserHost::runBatchCommand(const QVariantMap &parameters)
{
    return CBatchProcess::GetInstance()->batchProcess(parameters);
}

void CKVMainWindowBrowserHost::showBatchCropPreview()
{
    CBatchProcess::GetInstance()->showCropPreview();
}

// Uses existingInstance with a null test, unlike the two methods above, so stopping when there is
// no batch object simply does nothing.
void CKVMainWindowBrowserHost::stopBatchThread()
{
    if (CBatchProcess *batch = CBatchProcess::existingInstance())
        batch->forceThreadEnd();
}

// ---- IBatchProcessHost --------------------------------------------------------------

QStringList CKVMainWindowBrowserHost::batchImageList()
{
    // Returns the batch view's selected images, or an empty list while no batch view is set, so
    // the batch then has nothing to work on.
    return m_batchView ? m_batchView->selectedImages() : QStringList();
}

QString CKVMainWindowBrowserHost::batchRootFolder()
{
    // This is the window's current folder, a different value from curDirectory above; do not swap
    // one for the other.
    return m_window->getCurrentFolder();
}

int CKVMainWindowBrowserHost::showMessage(const QString &title, const QString &text, const QString &buttons,
                                          const QString &icon)
{
    return m_window->showMessage(title, text, buttons, icon);
}

QSize CKVMainWindowBrowserHost::imageSize(const QString &path, bool allowCache)
{
    return m_window->getImageSize(path, allowCache);
}

QString CKVMainWindowBrowserHost::chooseActionFile(const QString &kind, const QString &folder)
{
    return m_window->getFileNameOrDirForQml(kind, folder);
}

void CKVMainWindowBrowserHost::openActionWindow()
{
    // Beside the batch page, on top and not modal.
    CKVAppSetting *settings = CKVAppSetting::GetInstance();
    // Position and size are given for a ratio of 1, where the window stands at 1092, 38 and
    // measures 338 by 415. With both ratios at 1.5 it stands at 1638, 57 and measures 507 by 622,
    // since int() cuts 622.5 down.
    const float w = settings->getObjectWidthRatio();
    const float h = settings->getObjectHeightRatio();
    m_window->showDialog(QStringLiteral("KvActionReplay.qml"), QString(), false, int(1092 * w), int(38 * h),
                         int(338 * w), int(415 * h));
}

// Returns -1 when there is no batch view; callers must test for it before using the value as a
// list index.
int CKVMainWindowBrowserHost::batchPreviewIndex()
{
    return m_batchView ? m_batchView->previewIndex() : -1;
}

void CKVMainWindowBrowserHost::refreshPreviewPages()
{
    // Emits the same window signal that attach relays from the batch view, so pages refresh the
    // same way whichever side asks.
    emit m_window->callQmlRefeshImg();
}

void CKVMainWindowBrowserHost::listFolder(const QString &folder, const QString &fileFormat)
{
    m_window->notifyFolderChanged(folder, true, fileFormat);
}

// Returns false when the window has no image provider of that name, and the image is then dropped.
// A true result means it was handed to the provider, from which providerImage can read it back.
bool CKVMainWindowBrowserHost::setProviderImage(const QString &provider, const QImage &image)
{
    WatermarkImageProvider *pictures = m_window->dialogImageProvider(provider);
    if (!pictures)
        return false;
    pictures->setImage(image);
    return true;
}

// An unknown provider gives a null image, so callers should test isNull() before using the result.
QImage CKVMainWindowBrowserHost::providerImage(const QString &provider)
{
    WatermarkImageProvider *pictures = m_window->dialogImageProvider(provider);
    return pictures ? pictures->image() : QImage();
}

// Measures the primary screen, which need not be the one the window is on. With no screen the
// result is an invalid QSize of -1 by -1.
QSize CKVMainWindowBrowserHost::screenSize()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize();
}

// Video counts as enabled only if the instance exists, has a download controller, and that
// controller says so; a missing link gives false.
bool CKVMainWindowBrowserHost::videoEnabled()
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    CKVPackageDownloadController *packages = instance ? instance->getPackageDownloadController() : nullptr;
    return packages && packages->getVideoEnable();
}

// Offers only an OK button, so the answer from showMessage carries no choice and is dropped. Use
// the host's showMessage when the user has to decide something.
void CKVMainWindowBrowserHost::showWarning(const QString &title, const QString &text)
{
    m_window->showMessage(title, text, QStringLiteral("OK"), QStringLiteral("WARNING"));
}

void CKVMainWindowBrowserHost::showInformationBox(const QString &text)
{
    m_window->showInformationBox(text);
}
