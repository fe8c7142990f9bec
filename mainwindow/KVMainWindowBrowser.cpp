// The picture browser, its folder list and the batch view: forwards to
// CPictureBrowserController and CBatchViewController (document/), and the
// actions dialog's entries to CActionReplayManager (batch/).

#include "mainwindow/KVMainWindowPrivate.h"

#include "batch/ActionReplayManager.h"
#include "document/BatchViewController.h"
#include "document/DocumentOpenController.h"
#include "document/PictureBrowserController.h"

void CKVMainWindow::browse()
{
    d->browser->browse();
}

void CKVMainWindow::backImage(int nStep)
{
    d->browser->backImage(nStep);
}

// The overload without a count moves one step, through the same controller call as backImage(int).
void CKVMainWindow::backImage()
{
    d->browser->backImage(1);
}

void CKVMainWindow::forwardImage(int nStep)
{
    d->browser->forwardImage(nStep);
}

// One step, like the parameterless backImage, so both directions share the controller's counted
// versions.
void CKVMainWindow::forwardImage()
{
    d->browser->forwardImage(1);
}

void CKVMainWindow::doBrowseImage(const QString &strFileName, int nIndex)
{
    d->browser->doBrowseImage(strFileName, nIndex);
}

void CKVMainWindow::deleteImageFile(const QString &strFileName, int nIndex)
{
    d->browser->deleteImageFile(strFileName, nIndex);
}

// Goes to a static function with nothing but the path, so unlike deleteImageFile it passes no list
// index and does not involve this window's browser object.
void CKVMainWindow::deleteFile(const QString &strFileName)
{
    CPictureBrowserController::deleteFile(strFileName);
}

void CKVMainWindow::changeBrowserBgColor(const QString &bgColor)
{
    d->browser->changeBrowserBgColor(bgColor);
}

void CKVMainWindow::browseShortcutKeyZoom(const QString &zoomType)
{
    d->browser->browseShortcutKeyZoom(zoomType);
}

bool CKVMainWindow::editImageFile(const QString &strFileName, bool isPuzzle, const QString &strTitle)
{
    return d->browser->editImageFile(strFileName, isPuzzle, strTitle);
}

void CKVMainWindow::setBrowseOpen(bool browseOpen)
{
    d->browser->setBrowseOpen(browseOpen);
}

// This flag lives in the document open controller's state, not in the browser, although
// setBrowseEditSuccess just below goes to the browser. Code that needs the value must read it from
// there.
void CKVMainWindow::setPuzzleOrBrowseEdit(bool bEdit)
{
    d->openController->state().puzzleOrBrowseEdit = bEdit;
}

void CKVMainWindow::setBrowseEditSuccess(bool bEdit)
{
    d->browser->setBrowseEditSuccess(bEdit);
}

bool CKVMainWindow::getEditIccOpen()
{
    return d->browser->getEditIccOpen();
}

// The source is kept in two places, the browser and the online-browse state, whose photos the
// browser host hands out. Set it through this method so that both hold the same value.
void CKVMainWindow::setBrowseSource(const QString &strSource)
{
    d->browser->setBrowseSource(strSource);
    d->onlineBrowse.setSource(strSource);
}

void CKVMainWindow::setCurrentDir(const QString &folderFullName)
{
    d->browser->setCurrentDir(folderFullName);
}

void CKVMainWindow::setCurListPosition(double dPos)
{
    d->browser->setCurListPosition(dPos);
}

// The four integers are ignored; only the mode string is passed on. The file format is read from
// the open controller at the moment of the call, so it must be set there before the folder tree is
// shown.
void CKVMainWindow::showFolderTree(int, int, int, int, const QString &opModel)
{
    d->browser->showFolderTree(opModel, d->openController->batchFileFormat());
}

int CKVMainWindow::browseIndex() const
{
    return d->browser->browseIndex();
}

// Takes the list, the current index and the checked count in one call, so the browser receives
// values that belong together.
void CKVMainWindow::notifyUpgradePhotoListModel(const QString &strFolder, const QJsonArray &listArr, int index,
                                                int checkedCnt)
{
    d->browser->notifyUpgradePhotoListModel(strFolder, listArr, index, checkedCnt);
}

void CKVMainWindow::notifyFolderThreadEnd(const QString &strFolder)
{
    d->browser->notifyFolderThreadEnd(strFolder);
}

// Enters through the batch view controller instead of calling CBatchProcess directly. The way from
// that controller to the batch engine is runBatchCommand in CKVMainWindowBrowserHost, which also
// passes the engine's result back.
bool CKVMainWindow::batchProcess(const QVariantMap &parameters)
{
    return d->batchView->batchProcess(parameters);
}

void CKVMainWindow::batchProcessClickImage(const QString &strFileName, bool bAdd)
{
    d->batchView->batchProcessClickImage(strFileName, bAdd);
}

void CKVMainWindow::batchProcessDecPicIndex(int curIndex)
{
    d->batchView->batchProcessDecPicIndex(curIndex);
}

void CKVMainWindow::batchProcessSelectAll()
{
    d->batchView->batchProcessSelectAll();
}

void CKVMainWindow::batchProcessImageClear()
{
    d->batchView->batchProcessImageClear();
}

void CKVMainWindow::batchProcessPrepareImage(const QString &strFileName)
{
    d->batchView->batchProcessPrepareImage(strFileName);
}

// The image list belongs to the batch view controller; the window keeps no copy, so this and the
// other list calls here reflect that controller's current state.
bool CKVMainWindow::batchProcessImageListIsEmpty()
{
    return d->batchView->batchProcessImageListIsEmpty();
}

bool CKVMainWindow::batchProcessIsFirstImage(const QString &image_url)
{
    return d->batchView->batchProcessIsFirstImage(image_url);
}

void CKVMainWindow::batchProcessCallUpdateImage()
{
    d->batchView->batchProcessCallUpdateImage();
}

// The thread belongs to CBatchProcess, which the batch view can reach through the host's
// stopBatchThread; that call does nothing when no batch object exists.
void CKVMainWindow::batchProcessForceThreadEnd()
{
    d->batchView->batchProcessForceThreadEnd();
}

void CKVMainWindow::batchProcessCropPrevImage()
{
    d->batchView->batchProcessCropPrevImage();
}

void CKVMainWindow::batchProcessCropNextImage()
{
    d->batchView->batchProcessCropNextImage();
}

void CKVMainWindow::batchProcessWatermarkPrevImage(const QString &type)
{
    d->batchView->batchProcessWatermarkPrevImage(type);
}

void CKVMainWindow::batchProcessWatermarkNextImage(const QString &type)
{
    d->batchView->batchProcessWatermarkNextImage(type);
}

// This and the three action queries below use the process-wide CActionReplayManager, not an object
// of this window. CKVMainWindowBrowserHost::attach gives that manager its host and relays its
// signals to the window, so attach should run before actions are replayed.
bool CKVMainWindow::actionProcess(const QVariantMap &command)
{
    return CActionReplayManager::GetInstance()->actionProcess(command);
}

QList<int> CKVMainWindow::getAllActionGroupKeys()
{
    return CActionReplayManager::GetInstance()->getAllActionGroupKeys();
}

QStringList CKVMainWindow::getAllActionGroupNames()
{
    return CActionReplayManager::GetInstance()->getAllActionGroupNames();
}

// The argument is a group key, as in the list from getAllActionGroupKeys, and not a position in
// the list of names.
int CKVMainWindow::getTotalActionsOfGroup(int iGroupKey)
{
    return CActionReplayManager::GetInstance()->getTotalActionsOfGroup(iGroupKey);
}

QString CKVMainWindow::getSelectedImages()
{
    return d->batchView->getSelectedImages();
}

QString CKVMainWindow::getImageItemPath(int index)
{
    return d->batchView->getImageItemPath(index);
}

void CKVMainWindow::clearTotalImages()
{
    d->batchView->clearTotalImages();
}

void CKVMainWindow::updateSelectedImages(int totalSelected)
{
    d->batchView->updateSelectedImages(totalSelected);
}

// Returns nothing itself. The window has a notifySelectedImagesSize signal for sizes, which attach
// feeds from both the batch view and CBatchProcess, so receivers connect to the window only once.
void CKVMainWindow::getSelectedImagesSize(const QVariantList &list)
{
    d->batchView->getSelectedImagesSize(list);
}

// The index arrives as a string and is passed on unparsed, so handling text that is not a number
// is up to the batch view controller.
void CKVMainWindow::more(const QString &strIndex)
{
    d->batchView->more(strIndex);
}

// The rectangle is passed on as given, without clamping or rounding here. The batch view's
// notifyCropPreviewParas signal is relayed by the window for pages that follow the crop.
void CKVMainWindow::showCropPreview(double x, double y, double w, double h, const QString &cropAlignType)
{
    d->batchView->showCropPreview(x, y, w, h, cropAlignType);
}

void CKVMainWindow::showWaterMarkPreview()
{
    d->batchView->showWaterMarkPreview();
}
