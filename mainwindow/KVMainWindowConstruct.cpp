// Construction steps that wire the window to its services, the auxiliary
// windows, the tool cursors, the slots those connections reach, and the
// matching teardown steps.

#include "mainwindow/KVMainWindowDialogWindow.h"
#include "mainwindow/KVMainWindowPageImageHost.h"
#include "mainwindow/KVMainWindowGeometryPanelHost.h"
#include "mainwindow/KVMainWindowFontHost.h"
#include "mainwindow/KVMainWindowObjectHost.h"
#include "mainwindow/KVMainWindowPictureHost.h"
#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"
#include "mainwindow/KVMainWindowEffectHost.h"
#include "mainwindow/KVMainWindowKeyHost.h"
#include "mainwindow/KVMainWindowLayerStyleHost.h"
#include "mainwindow/KVMainWindowAIHost.h"
#include "mainwindow/KVMainWindowRTAIHost.h"
#include "mainwindow/KVMainWindowDocumentHost.h"
#include "mainwindow/KVMainWindowDocumentStateHost.h"
#include "mainwindow/KVMainWindowBrowserHost.h"
#include "mainwindow/KVMainWindowPrintHost.h"
#include "mainwindow/KVMainWindowPuzzleHost.h"

#include "ai/AIGCController.h"
#include "ai/FuncParamManage.h"
#include "app/KVAppInstance.h"
#include "app/KVSingleInstanceReceiver.h"
#include "batch/ActionReplayManager.h"
#include "batch/BatchProcess.h"
#include "canvas/KVGraphicsView.h"
#include "imaging/ImageEffectController.h"
#include "imaging/ImageLevelsController.h"
#include "canvas/KeyCommandController.h"
#include "canvas/SelectionController.h"
#include "imaging/LayerStyleController.h"
#include "document/DocumentController.h"
#include "document/PictureBrowserController.h"
#include "document/DocumentListController.h"
#include "document/DocumentLoadController.h"
#include "document/DocumentOpenController.h"
#include "document/DocumentSaveController.h"
#include "imaging/KvWarpUIControl.h"
#include "materials/LocalFolderManage.h"
#include "materials/MaterialController.h"
#include "media/KVSoundMaterial.h"
#include "net/update/FileDownloadController.h"
#include "net/update/FileUpdateRequestController.h"
#include "objects/ArtTextController.h"
#include "objects/FontReplaceController.h"
#include "objects/CustomMaskController.h"
#include "objects/PictureReplaceController.h"
#include "objects/MaskController.h"
#include "objects/ObjectOpsController.h"
#include "objects/PageObjectServices.h"
#include "objects/ObjectParamsController.h"
#include "objects/ShapeController.h"
#include "objects/TextObjectController.h"
#include "ui/DialogHost.h"
#include "ui/DialogPageController.h"
#include "canvas/PageImageProvider.h"
#include "imaging/GeometryPanelController.h"
#include "ui/DrawPanel.h"
#include "ui/KVTooltip.h"
#include "ui/MaterialListToolbar.h"
#include "ui/ObjectListModel.h"
#include "ui/PopupTool.h"
#include "util/KVAppSetting.h"
#include "web/bridge/BridgeJS.h"
#include "util/KVLog.h"
#include "util/LocalPath.h"
#include "util/ShortCutKeyManage.h"
#include "util/UsageEvent.h"
#include "web/FrontendController.h"
#include "web/KVPackageDownloadController.h"
#include "web/ZoBuryingPointController.h"
#include "app/FrameworkNotifyController.h"
#include "canvas/CanvasInputController.h"
#include "canvas/ToolCursorFactory.h"
#include "canvas/PainterController.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <kvpainter/IKvControllerApi.h>
#include <qimageex/QImageEx.h>

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QHash>
#include <QNetworkConfigurationManager>
#include <QPixmap>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTimer>
#include <QTransform>

// Makes the two pointer types known to Qt's meta-type system. connectImportSignals registers them
// under their names as well, which queued signals with such arguments need.
Q_DECLARE_METATYPE(IKvPage *)
Q_DECLARE_METATYPE(QImageEx *)

namespace {

// Bearer management is deprecated in Qt 5.15, with no successor before Qt 6.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
// Routes the machine's online state changes to the window (the manager is its
// child); answers whether it is online now.
bool watchNetwork(CKVMainWindow *window)
{
    auto *manager = new QNetworkConfigurationManager(window);
    // Connected by name, so the compiler does not check it. If upSallowenNetWork is renamed, is no
    // longer a slot or takes other arguments, the connection fails with only a run-time warning.
    QObject::connect(manager, SIGNAL(onlineStateChanged(bool)), window, SLOT(upSallowenNetWork(bool)));
    // The signal reports changes only, so the starting state has to be asked for once.
    return manager->isOnline();
}
QT_WARNING_POP

} // namespace

// ---- construction ----

void CKVMainWindow::createAuxiliaryWindows()
{
    // First: everything after may open a page or a message box.
    d->dialogWindow = std::make_unique<CKVMainWindowDialogWindow>(this);
    // Takes the dialog window's raw pointer, so the dialog window must exist first and must
    // outlive it.
    d->dialogHost = std::make_unique<CDialogHost>(d->dialogWindow.get(), this);
    // The window repeats the host's signals as its own, so listeners connect to the window and
    // need not know the host.
    connect(d->dialogHost.get(), &CDialogHost::dialogClosed, this, &CKVMainWindow::dialogClosed);
    connect(d->dialogHost.get(), &CDialogHost::pageDataChanged, this, &CKVMainWindow::settingPageChanged);
    connect(d->dialogHost.get(), &CDialogHost::progressTitleChanged, this, &CKVMainWindow::notifyProgressTitleChanged);
    // Here begins the pattern used down the function: the host first, then the controllers that
    // get its raw pointer. In the other order, get() on the still empty pointer would hand over
    // null.
    d->pageImageHost = std::make_unique<CKVMainWindowPageImageHost>(this);
    d->pageImages = std::make_unique<CPageImageProvider>(d->pageImageHost.get());
    d->geometryPanelHost = std::make_unique<CKVMainWindowGeometryPanelHost>(this);
    d->geometryPanels = std::make_unique<CGeometryPanelController>(d->geometryPanelHost.get());
    // Shares the dialog window and the dialog host made above, so both must come before it.
    d->dialogPages = std::make_unique<CDialogPageController>(d->dialogWindow.get(), d->dialogHost.get());
    connect(d->dialogPages.get(), &CDialogPageController::notifyQuickApplication, this,
            &CKVMainWindow::notifyQuickApplication);
    connect(d->dialogPages.get(), &CDialogPageController::selectTemplateFile, this, &CKVMainWindow::selectTemplateFile);
    connect(d->dialogPages.get(), &CDialogPageController::notifySmartBeautyWindowSelecetApp, this,
            &CKVMainWindow::notifySmartBeautyWindowSelecetApp);
    connect(d->dialogPages.get(), &CDialogPageController::notifyCloseColorDialog, this,
            &CKVMainWindow::notifyCloseColorDialog);
    d->fontHost = std::make_unique<CKVMainWindowFontHost>(this);
    // Needs the dialog host besides its own font host.
    d->fonts = std::make_unique<CFontReplaceController>(d->fontHost.get(), d->dialogHost.get(), this);
    connect(d->fonts.get(), &CFontReplaceController::notFoundFontParams, this, &CKVMainWindow::notifyNotFoundFontParams);
    // One object host serves the art text, shape, parameter, text, mask, object operation and page
    // object controllers, so it must stay alive as long as any of them is in use.
    d->objectHost = std::make_unique<CKVMainWindowObjectHost>(this);
    d->artText = std::make_unique<CArtTextController>(d->objectHost.get());
    d->shapes = std::make_unique<CShapeController>(d->objectHost.get());
    d->objectParams = std::make_unique<CObjectParamsController>(d->objectHost.get());
    d->textObjects = std::make_unique<CTextObjectController>(d->objectHost.get());
    d->masks = std::make_unique<CMaskController>(d->objectHost.get());
    // Shared by the custom masks and the picture replacement.
    d->pictureHost = std::make_unique<CKVMainWindowPictureHost>(this);
    d->customMasks = std::make_unique<CCustomMaskController>(d->pictureHost.get());
    d->pictureReplace = std::make_unique<CPictureReplaceController>(d->pictureHost.get());
    d->objectOps = std::make_unique<CObjectOpsController>(d->objectHost.get());
    d->pageObjects = std::make_unique<CPageObjectServices>(d->objectHost.get());
    d->onlineImageHost = std::make_unique<CKVMainWindowOnlineImageHost>(this);
    d->onlineImages = std::make_unique<COnlineImageController>(d->onlineImageHost.get());
    d->materialPlacementHost = std::make_unique<CKVMainWindowMaterialPlacementHost>(this);
    d->materialPlacement = std::make_unique<CMaterialPlacementController>(d->materialPlacementHost.get());
    connect(d->materialPlacement.get(), &CMaterialPlacementController::notifyMaterialDownload, this,
            &CKVMainWindow::notifyMaterialDownload);
    connect(d->materialPlacement.get(), &CMaterialPlacementController::meMaterialDownloadFinished, this,
            &CKVMainWindow::meMaterialDownloadFinished);
    connect(d->materialPlacement.get(), &CMaterialPlacementController::smallImageDownloaded, this,
            &CKVMainWindow::smallImageDownloaded);
    // Has no host of its own: it uses the one made for the online images.
    d->smartBeauty = std::make_unique<CSmartBeautyController>(d->onlineImageHost.get());
    d->accountHost = std::make_unique<CKVMainWindowAccountHost>(this);
    d->account = std::make_unique<CAccountShareController>(d->accountHost.get());
    connect(d->account.get(), &CAccountShareController::httpPostEnd, this, &CKVMainWindow::httpPostEnd);
    d->partnerHost = std::make_unique<CKVMainWindowPartnerHost>(this);
    d->partner = std::make_unique<CPartnerPagesController>(d->partnerHost.get());

    CKVMainWindowPrivate &p = *d;
    // Handed to the qml object, which later gives it back to releaseAuxiliaryWindows to be closed
    // and deleted.
    p.qml->setObjectTooltip(new CKVTooltip(this));
    // connectServices uses the downloads without a null check, so this function has to run before
    // it.
    p.services->setDownloads(FileDownloadController::GetInstance());
    p.services->setUpdateRequest(std::make_shared<FileUpdateRequestController>());
    // shortCutKeyManage uses this pointer unchecked, so it must not be called before this line has
    // run.
    d->shell.keys = CKVMainWindowKeyHost::attach(this);
}

// Makes the level, effect and layer-style controllers and repeats their signals as the window's.
// The two hosts come before the controllers that take them.
void CKVMainWindow::createImageEffectControllers()
{
    MainWindowEffectState &e = d->effects;
    // The framework is read from the notifier once, here, so the host is given whatever the
    // notifier holds at this moment.
    e.host = new CKVMainWindowEffectHost(this, d->notifier->framework());
    // The host is passed three times because it fills three separate roles in the constructor; the
    // effect controller below takes it in four.
    e.levels = new CImageLevelsController(e.host, e.host, e.host, this);
    connect(e.levels, &CImageLevelsController::notifyPercentage, this, &CKVMainWindow::notifyPercentage);
    connect(e.levels, &CImageLevelsController::notifyPreviewImage, this, &CKVMainWindow::notifyPreviewImage);
    connect(e.levels, &CImageLevelsController::callQmlRefeshImg, this, &CKVMainWindow::callQmlRefeshImg);
    e.controller = new CImageEffectController(e.host, e.host, e.host, e.host, this);
    // Direct: loaders and picture jobs report from their own threads, as the window's signals did.
    connect(e.controller, &CImageEffectController::notifyImageProcessProgress, this,
            &CKVMainWindow::notifyImageProcessProgress, Qt::DirectConnection);
    connect(e.controller, &CImageEffectController::notifyImageProcessFinished, this,
            &CKVMainWindow::notifyImageProcessFinished, Qt::DirectConnection);
    connect(e.controller, &CImageEffectController::simpleImageProcessEnd, this, &CKVMainWindow::simpleImageProcessEnd,
            Qt::DirectConnection);
    // Left at the default connection type, unlike the three above: a signal from another thread is
    // queued to the window's thread.
    connect(e.controller, &CImageEffectController::iconModelListChanged, this, &CKVMainWindow::iconModelListChanged);
    e.layerStyleHost = new CKVMainWindowLayerStyleHost(this);
    e.layerStyles = new CLayerStyleController(e.layerStyleHost, this);
    connect(e.layerStyles, &CLayerStyleController::notifyPsdStyleColorChanged, this,
            &CKVMainWindow::notifyPsdStyleColorChanged);
    connect(e.layerStyles, &CLayerStyleController::notifyPsdStyleGradientColorChanged, this,
            &CKVMainWindow::notifyPsdStyleGradientColorChanged);
    connect(e.layerStyles, &CLayerStyleController::notifyPsdStyleTextureChanged, this,
            &CKVMainWindow::notifyPsdStyleTextureChanged);
    connect(e.layerStyles, &CLayerStyleController::notifyLayerStyleModeChecked, this,
            &CKVMainWindow::notifyLayerStyleModeChecked);
    connect(e.layerStyles, &CLayerStyleController::notifyCheckLayerStyleInit, this,
            &CKVMainWindow::notifyCheckLayerStyleInit);
}

// Connects the application-wide services to the window. It needs the downloads set by
// createAuxiliaryWindows. Services that the application may lack are tested for null, and their
// connections are left out if they are absent.
void CKVMainWindow::connectServices()
{
    CKVMainWindowPrivate &p = *d;
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    CKVAppInstance *instance = CKVAppInstance::GetInstance();

    connect(setting, &CKVAppSetting::showToolBarChanged, this, &CKVMainWindow::onShowToolBarChanged);
    p.services->setFuncParams(CFuncParamManage::GetInstance());
    // Connected before the load starts, so the end of the load is noticed even if it is reported
    // during the call.
    connect(p.services->funcParams(), &CFuncParamManage::loadSysFuncParamFinished, this,
            &CKVMainWindow::onLoadSysFuncParamFinished);
    p.services->funcParams()->loadSysFuncParam();
    if (CMaterialController *materials = instance->getMaterialController()) {
        connect(materials, &CMaterialController::notifyUpdateMaterialModel, this,
                &CKVMainWindow::onNotifyUpdateMaterialModel);
        connect(materials, &CMaterialController::notifyUpdateMaterialModelProperty, this,
                &CKVMainWindow::onNotifyUpdateMaterialModelProperty);
        connect(materials, &CMaterialController::notifyMessageSendResult, this,
                &CKVMainWindow::onNotifyMessageSendResult);
        connect(materials, &CMaterialController::notifyMaterialDownloadFinished, this,
                &CKVMainWindow::onNotifyMaterialDownloadFinished);
        // With the window as context, the lambda is dropped when the window is destroyed and does
        // not run on a dead pointer.
        connect(materials, &CMaterialController::notifyShowWarning, this,
                [this](const QString &title, const QString &text) {
                    showQmlMessage(title, text, QStringLiteral("warning"), true);
                });
    }
    // releaseAuxiliaryWindows undoes this connection explicitly, because the download controller
    // is shared and can outlive the window.
    connect(p.services->downloads().get(), &FileDownloadController::downloadTest, this, &CKVMainWindow::OnDownloadResult);
    if (CKVPackageDownloadController *packages = instance->getPackageDownloadController()) {
        // The package controller gets a raw pointer and no share in the ownership, while the
        // window's services hold the downloads.
        packages->setDownloadController(p.services->downloads().get());
        connect(packages, &CKVPackageDownloadController::notAvailable, this, &CKVMainWindow::showNotAvailableMessage);
        // The controller could be gone by the time the timer fires a second later, which the
        // QPointer shows. If the window goes first, the call is dropped because the window is the
        // timer's context.
        QPointer<CKVPackageDownloadController> guard(packages);
        QTimer::singleShot(1000, this, [guard] {
            if (guard)
                guard->downloadVideoInfo();
        });
    }
    // Done whether or not there is a front-end, since the window also reports the network state to
    // its own listeners.
    const bool online = watchNetwork(this);
    if (CFrontendController *frontend = instance->getFrontendController()) {
        // The host, the pages and then the front-end are joined in that order, each step needing
        // the one before. releaseAuxiliaryWindows takes them apart the other way round.
        d->frontendHost = std::make_unique<CKVMainWindowFrontendHost>(this);
        d->frontendPages = std::make_unique<CFrontendPages>(d->frontendHost.get());
        frontend->setPages(d->frontendPages.get());
        connect(frontend, &CFrontendController::sigCheckHttpStatusFinished, this,
                &CKVMainWindow::onCheckHttpStatusFinished);
        connect(frontend, &CFrontendController::notAvailable, this, &CKVMainWindow::showNotAvailableMessage);
        // Runs from the parameters straight to the front-end; the window only makes the
        // connection.
        connect(p.services->funcParams(), &CFuncParamManage::activitieIconChanged, frontend,
                &CFrontendController::setActivitieIcon);
        connect(this, &CKVMainWindow::mainPageChanged, frontend, &CFrontendController::setPageIndex);
        // Both must hold: the user's online setting and a working network now. A machine that
        // comes online later is dealt with in upSallowenNetWork.
        if (setting->isOnlineMode() && online)
            frontend->connectToHostCorvathWebUrl();
    }
    // The bridge is a singleton that gets only a raw pointer; the window keeps the host alive.
    d->bridgeHost = std::make_unique<CKVMainWindowBridgeHost>(this);
    BridgeJS::GetInstance()->setHost(d->bridgeHost.get());
    connect(setting, &CKVAppSetting::desktopSizeChanged, this, &CKVMainWindow::slotScreenSizeChanged);
    p.services->setSoundMaterial(instance->getSoundMaterial());
    // The application may have no sound material, and then neither connection is made.
    if (p.services->soundMaterial()) {
        connect(p.services->soundMaterial(), &CKVSoundMaterial::analizedResult, this, &CKVMainWindow::onSoundAnalizedResult);
        connect(p.services->soundMaterial(), &CKVSoundMaterial::isPlayingChanged, this, &CKVMainWindow::onSoundPlayingChanged);
    }
}

// Connects the window's import signals to its own slots. Readers may emit them from their threads,
// and the queued connections move the work to the window's thread, so the slots can touch pages
// and widgets.
void CKVMainWindow::connectImportSignals()
{
    // Done before the connections: a queued signal has to copy its arguments, and Qt can do that
    // only for registered types. The names must match the way the types are written in the
    // signals.
    qRegisterMetaType<IKvPage *>("IKvPage*");
    qRegisterMetaType<QImageEx *>("QImageEx*");
    connect(this, &CKVMainWindow::notifyTextLayerOption, this, &CKVMainWindow::textLayerOption, Qt::QueuedConnection);
    connect(this, &CKVMainWindow::notifyInsertPsdLayerFinish, this, &CKVMainWindow::insertPsdLayerFinish,
            Qt::QueuedConnection);
    connect(this, &CKVMainWindow::notifyInsertPsdLayerCanceled, this, &CKVMainWindow::insertPsdLayerCanceled,
            Qt::QueuedConnection);
    connect(this, &CKVMainWindow::notifyinsertPsdFile, this, &CKVMainWindow::insertPsdFile, Qt::QueuedConnection);
    installSharedWidgetHooks(this);
    d->qml->setMaterialToolbar(MaterialListToolbar::GetInstance(this));
    // Hidden from the start, so that the toolbar does not show before something asks for it.
    d->qml->materialToolbar()->hide();
    connect(this, &CKVMainWindow::notifyInsertPdfImage, this, &CKVMainWindow::insertPdfImage, Qt::QueuedConnection);
    connect(this, &CKVMainWindow::notifyPdfDocumentCount, this, &CKVMainWindow::PdfDocumentCount,
            Qt::QueuedConnection);
    connect(this, &CKVMainWindow::notifyCreatePdfDoc, this, &CKVMainWindow::createPdfDoc, Qt::QueuedConnection);
    // Default type: emitted on the window's own thread the box opens within the emit, while from a
    // loading thread the call is queued.
    connect(this, &CKVMainWindow::notifyShowMessage, this, &CKVMainWindow::showInformationBox);

    CBatchProcess *batch = CBatchProcess::GetInstance();
    // Ends in the same slot as the window's own message signal, so batch and import messages look
    // alike.
    connect(batch, &CBatchProcess::notifyShowMessage, this, &CKVMainWindow::showInformationBox);
    connect(batch, &CBatchProcess::notifyShowOpenMessage, this, &CKVMainWindow::showOpenMessageBox);
    connect(this, &CKVMainWindow::notifyInsertEpsImage, this, &CKVMainWindow::insertEpsImage, Qt::QueuedConnection);
    connect(this, &CKVMainWindow::notifyInsertEpsObject, this, &CKVMainWindow::insertEpsObject,
            Qt::QueuedConnection);
}

// Connects the answers of online and AI requests to the window's slots, and two button signals of
// the window to the AI controller.
void CKVMainWindow::connectReplies()
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    connect(instance, &CKVAppInstance::updateUserMessage, this, &CKVMainWindow::onUpdateUserMessageModel);
    connect(instance, &CKVAppInstance::replyRetouchSkin, this, &CKVMainWindow::onReplyRetouchSkin);
    // The two AI hosts are attached whether or not the application has an AIGC controller, which
    // is tested only afterwards.
    CKVMainWindowAIHost::attach(this);
    CKVMainWindowRTAIHost::attach(this);
    if (CAIGCController *ai = instance->getAIGCController()) {
        // Text-to-image and image-to-image answers share one slot, so onReplyGenerateImg places
        // the picture without knowing which request made it.
        connect(ai, &CAIGCController::replyAIGCTxtGenerateImg, this, &CKVMainWindow::onReplyGenerateImg);
        connect(ai, &CAIGCController::replyAIGCImgGenerateImg, this, &CKVMainWindow::onReplyGenerateImg);
        connect(ai, &CAIGCController::replyAiRecognitionFilling, this, &CKVMainWindow::onReplyAiRecognitionFilling);
        connect(ai, &CAIGCController::notifyMessage, this, &CKVMainWindow::onNotifyMessage);
        connect(ai, &CAIGCController::notAvailable, this, &CKVMainWindow::showNotAvailableMessage);
        // The other direction: clicks announced by the window start the controller's work.
        connect(this, &CKVMainWindow::notifyClickPicMakePicBtn, ai, &CAIGCController::doPictureFromPicture);
        connect(this, &CKVMainWindow::notifyClickLineArtColorBtn, ai, &CAIGCController::doLineArtColouring);
    }
}

// ---- teardown ----

void CKVMainWindow::releaseAuxiliaryWindows()
{
    CKVMainWindowPrivate &p = *d;
    if (p.qml->folderTree()) {
        // The tree is cut off from the window before it is deleted, so nothing it emits while
        // going down reaches a window that is itself being taken apart.
        p.qml->folderTree()->disconnect(this);
        delete p.qml->folderTree();
    }
    if (p.qml->objectTooltip()) {
        // Closed, deleted and then cleared, so the qml object keeps no pointer to a deleted
        // tooltip and a repeated call finds nothing to do.
        p.qml->objectTooltip()->close();
        delete p.qml->objectTooltip();
        p.qml->setObjectTooltip(nullptr);
    }
    if (p.services->funcParams()) {
        // The null slot means every connection of this one signal to the window; the object's
        // other connections are left alone here. After that the services let go of it.
        disconnect(p.services->funcParams(), &CFuncParamManage::loadSysFuncParamFinished, this, nullptr);
        p.services->setFuncParams(nullptr);
    }
    // The usage events end with the window that started them: what is queued
    // is written, then both threads stop and are waited for.
    usageevent::setReceiver(nullptr);
    // existingInstance does not make the controller just to stop it. The thread is stopped before
    // ReleaseInstance takes the object away.
    if (CZoBuryingPointController *events = CZoBuryingPointController::existingInstance())
        events->stopThread();
    CZoBuryingPointController::ReleaseInstance();
    // Only the connection is cut; running transfers are ended by stopDownloads.
    if (p.services->downloads())
        disconnect(p.services->downloads().get(), &FileDownloadController::downloadTest, this, nullptr);
    // The front-end's pages go with the window they stand over.
    CKVAppInstance *instance = CKVAppInstance::existingInstance();
    // The application object may already be gone at this point, so it is looked up without being
    // made, and a missing one counts as no front-end.
    if (CFrontendController *frontend = instance ? instance->getFrontendController() : nullptr)
        frontend->setPages(nullptr);
    // Comes after the front-end has dropped its pointer; the other way round it would hold deleted
    // pages for a moment.
    p.frontendPages.reset();
}

// Ends the folder scans of the picture browser, the audio list and the video list, which are held
// in three places.
void CKVMainWindow::stopFolderScanners()
{
    d->browser->releaseScanners();
    releaseAudioFolderThreads();
    releaseVideoFolderThreads();
}

// Stops the transfers but keeps the controller in the services, so code that still asks for it
// during teardown does not get null.
void CKVMainWindow::stopDownloads()
{
    CKVMainWindowPrivate &p = *d;
    if (p.services->downloads()) {
        p.services->downloads()->stop();
        writeLog(QStringLiteral("fileDownloadController_->stop();"));
    }
}

// The batch singleton released here is the one connectImportSignals connected to the window, so
// this belongs after the last use of batch work.
void CKVMainWindow::releaseServices()
{
    CBatchProcess::ReleaseInstance();
    CActionReplayManager::ReleaseInstance();
}

// ---- tool cursors ----

QStringList CKVMainWindow::toolCursorNames()
{
    return CToolCursorFactory::names();
}

// Fills the cache with every known cursor at angle 0; turned versions are added by further calls
// of createToolCursor.
void CKVMainWindow::initToolCursors()
{
    for (const QString &name : toolCursorNames())
        createToolCursor(name, 0);
}

void CKVMainWindow::createToolCursor(const QString &name, int angle)
{
    // The key is built from the name and the angle, so each angle has its own entry, and making
    // the same pair again replaces the old cursor.
    d->canvas.input->cursorCache().insert(CToolCursorFactory::key(name, angle), CToolCursorFactory::make(name, angle));
}

bool CKVMainWindow::hasToolCursor(const QString &key) const
{
    return d->canvas.input->cursorCache().contains(key);
}

// Looks up and does not create: a key that was not made gives the plain arrow. Callers who must
// tell the two apart ask hasToolCursor first. The key is the one from CToolCursorFactory::key, not
// the bare name.
QCursor CKVMainWindow::toolCursor(const QString &key) const
{
    return d->canvas.input->cursorCache().value(key, QCursor(Qt::ArrowCursor));
}

// ---- models and seams of later features ----

CShortCutKeyManage *CKVMainWindow::shortCutKeyManage() const
{
    return d->shell.keys->shortCutKeys();
}

CDrawPanel *CKVMainWindow::getDrawPanel()
{
    return d->qml->findDrawPanel(this);
}

void CKVMainWindow::setPortraitEditTipsVisible(bool bVisible)
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    CKVGraphicsView *view = currentGraphicsView();
    // With no current view an empty rectangle is sent together with false, so the receiver can
    // tell a missing view from one with no size.
    d->qml->setPortraitTipsVisible(bVisible, view ? view->geometry() : QRect(), view != nullptr,
                                   setting->getObjectWidthRatio(), setting->getObjectHeightRatio());
}

// ---- single instance and native events ----

void CKVMainWindow::readSharedMemoryFiles()
{
    // The receiver reads and resets the block; what it finds arrives at openReceivedFiles.
    if (d->services->singleInstanceReceiver())
        d->services->singleInstanceReceiver()->readSharedMemoryFiles();
}

// Passes the event on to QWidget unchanged, as changeEvent does, so the window's native handling
// is Qt's own.
bool CKVMainWindow::nativeEvent(const QByteArray &eventType, void *message, long *result)
{
    return QWidget::nativeEvent(eventType, message, result);
}

void CKVMainWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
}

// ---- slots of the construction connections ----

void CKVMainWindow::onShowToolBarChanged(const bool &)
{
    // The new value is ignored; the panel is simply asked to show itself again for the current
    // state.
    d->canvas.selection->showSelectionToolPanel();
}

void CKVMainWindow::onLoadSysFuncParamFinished()
{
    // The classes are rebuilt before the signal goes out, so listeners that read them in response
    // find the new ones.
    d->materialModels->rebuildAiTextClasses();
    emit notifySysFuncParamFinished();
}

// The start-up report brought a token: the material class lists can be asked for.
void CKVMainWindow::onEndReportSysInfo()
{
    if (CMaterialController *materials = CKVAppInstance::GetInstance()->getMaterialController())
        materials->loadMaterialClassLists();
}

void CKVMainWindow::browserBtnPressed(int button)
{
    d->browser->browserBtnPressed(button);
}

void CKVMainWindow::onSetCurBrowserImageFileName(const QString &fileName)
{
    d->browser->onSetCurBrowserImageFileName(fileName);
}

void CKVMainWindow::setDropImageName(const QString &fileName)
{
    d->insert->setDropImageName(fileName);
}

void CKVMainWindow::onNotifyUpdateMaterialModel(const QString &materialType, const QString &modelType,
                                                const QString &updateType, int index, const QJsonArray &listArr)
{
    // The slots for the material signals hold no logic: model changes go to materialModels and
    // finished downloads to materialPlacement.
    d->materialModels->updateModel(materialType, modelType, updateType, index, listArr);
}

void CKVMainWindow::onNotifyUpdateMaterialModelProperty(const QString &materialType, const QString &mId,
                                                        const QString &propertyName, const QString &strValue,
                                                        int nValue)
{
    d->materialModels->updateModelProperty(materialType, mId, propertyName, strValue, nValue);
}

void CKVMainWindow::onNotifyMaterialDownloadFinished(const QString &classType, const QString &mId,
                                                     const QString &strFileName, const QString &strOpType,
                                                     const QString &strBaseName, bool bRet)
{
    d->materialPlacement->onNotifyMaterialDownloadFinished(classType, mId, strFileName, strOpType, strBaseName, bRet);
}

// Reached from the network manager through the connection by name in watchNetwork.
void CKVMainWindow::upSallowenNetWork(bool isOnline)
{
    // When this answers true, the web side has taken up the change and no status is sent from
    // here; onCheckHttpStatusFinished sends it once a check has ended. Otherwise the partner pages
    // and the listeners are told at once.
    if (!CWindowServiceController::reconnectWebWhenOnline(isOnline)) {
        d->partner->followNetwork(false, false);
        emit notifyUpNetWorkStatus(isOnline);
    }
    // Done on both paths, so open dialogs stay in front whatever the network change has brought
    // up.
    if (hasVisibleDialog())
        raiseVisibleDialogs();
}

void CKVMainWindow::onCheckHttpStatusFinished(bool bHttpStatus)
{
    // The partner pages get the result before the signal, so listeners find them up to date.
    d->partner->onCheckHttpStatusFinished(bHttpStatus);
    emit notifyUpNetWorkStatus(bHttpStatus);
}

void CKVMainWindow::OnDownloadResult(QString filePath, const QString &objectIds, QString type, QString strId)
{
    // One handler serves every finished download; the type and id strings tell the placement
    // controller what the file was for.
    d->materialPlacement->onDownloadResult(filePath, objectIds, type, strId);
}

void CKVMainWindow::onDoSelectionShapeChanged(const QString &, const QString &, const QString &shapeKey,
                                              const QString &)
{
    // The pop-up sends its tool type, the text key, the shape key and the icon.
    setSelectionShape(shapeKey);
}

// The Photoshop import asks its text-layer question itself, on the GUI thread;
// no reader sends this any more.
void CKVMainWindow::textLayerOption()
{
}

void CKVMainWindow::insertPsdLayerFinish(const QString &strName, bool bSuccess)
{
    // Runs on the window's thread thanks to the queued connection in connectImportSignals, even
    // when the reader emits from elsewhere.
    d->psdImport->insertPsdLayerFinish(strName, bSuccess);
}

void CKVMainWindow::insertPsdLayerCanceled()
{
    d->psdImport->insertPsdLayerCanceled();
}

// The reader's queued hand-over: the number of layers, then the canvas size.
void CKVMainWindow::insertPsdFile(IKvPage *page, QImageEx *image, const int totalLayers, const int canvasWidth,
                                  const int canvasHeight, const QString &strName)
{
    d->psdImport->insertPsdFile(page, image, totalLayers, canvasWidth, canvasHeight, strName);
}

// Fits the window to a changed desktop size; the second argument of the signal is not needed. A
// new size of 1280 by 720 gives the geometry 0, 0, 1280, 720.
void CKVMainWindow::slotScreenSizeChanged(QSize szNew, QSize)
{
    // Comes first because setGeometry keeps to the widget's minimum size: a minimum left from a
    // larger desktop could hold the window too big for the new one.
    applyMinimumSize();
    setGeometry(0, 0, szNew.width(), szNew.height());
    // Recorded before the signal, so whoever reads the state in response sees the window as
    // maximized.
    d->records->setBeMaximized(true);
    emit updateIsBeMaximizedChanged();
}

void CKVMainWindow::onUpdateUserMessageModel(const QJsonArray &messages)
{
    if (!d->dialogHost->userMessageModel())
        d->dialogHost->setUserMessages(QJsonArray()); // makes the empty model
    // Takes the model by reference, so it has to exist, which the lines above make sure of. The
    // messages are merged into the model, not put in its place.
    CAccountShareController::mergeUserMessages(*d->dialogHost->userMessageModel(), messages);
}

void CKVMainWindow::onReplyRetouchSkin(int nCode, QJsonObject jsonObj)
{
    // Only the message and the result file are taken from the answer; a missing key gives an empty
    // string, and the controller has the code to judge by.
    d->smartBeauty->onReplyRetouchSkin(nCode, jsonObj.value(QStringLiteral("message")).toString(),
                                       jsonObj.value(QStringLiteral("strResultFile")).toString());
}

void CKVMainWindow::onReplyGenerateImg(int nCode, QJsonObject obj)
{
    // A static function of the AI host that gets the window as an argument, so this slot needs no
    // pointer to the host.
    CKVMainWindowAIHost::placeGeneratedImage(this, nCode, obj);
}

void CKVMainWindow::onReplyAiRecognitionFilling(int nCode, QJsonObject jsonObj)
{
    d->onlineImages->onReplyAiRecognitionFilling(nCode, jsonObj);
}

void CKVMainWindow::onNotifyMessage(const QString &message)
{
    showInformationBox(message);
}

// Qt gives null when no window of this program has the focus. A change between the program's own
// windows comes with a window and leaves the stroke alone.
void CKVMainWindow::onFocusWindowChanged(QWindow *window)
{
    // The brush stops a stroke whose focus went to another program.
    if (!window && d->painter->brushEngine())
        d->painter->brushEngine()->focusLost(static_cast<QWindow *>(nullptr));
}

// Makes the document controllers and connects them to the window. The order follows their
// constructors: each takes references to those made before it, so none can be moved ahead of one
// it uses.
void createDocumentControllers(CKVMainWindow *window, CKVMainWindowPrivate &d)
{
    d.documentHost = new CKVMainWindowDocumentHost(window);
    // One host object stands for all the roles the controllers ask for, which is why it is
    // repeated in the argument lists.
    CKVMainWindowDocumentHost &host = *d.documentHost;
    d.documentController = new CDocumentController(host, host, host, window);
    // Set after construction, so the document controller has no ready host while its constructor
    // runs.
    d.documentController->setReadyHost(&host);
    d.saveController = new CDocumentSaveController(host, host, host, host, window);
    d.openController = new CDocumentOpenController(*d.documentController, host, host, host, host, window);
    // Takes the save controller, so that one has to be made earlier.
    d.listController = new CDocumentListController(*d.documentController, *d.saveController, host, host, host,
                                                   host, window);
    // Takes the open controller, so it follows that one.
    d.loadController = new CDocumentLoadController(*d.documentController, *d.openController, host, host, host, host,
                                                   host, window);
    // Held by unique pointers, unlike the controllers above; the import gets a reference to its
    // host, so the host is made first.
    d.psdHost = std::make_unique<CKVMainWindowPsdHost>(window);
    d.psdImport = std::make_unique<CPsdImportController>(*d.psdHost);
    {
        // Direct: the loading threads emit these, and the window's signals then
        // travel on to their slots as they always did.
        using L = CDocumentLoadController;
        using W = CKVMainWindow;
        const Qt::ConnectionType direct = Qt::DirectConnection;
        QObject::connect(d.loadController, &L::notifyShowMessage, window, &W::notifyShowMessage, direct);
        QObject::connect(d.loadController, &L::notifyImageProcessProgress, window, &W::notifyImageProcessProgress,
                         direct);
        QObject::connect(d.loadController, &L::notifyCreatePdfDoc, window, &W::notifyCreatePdfDoc, direct);
        // For example, a loading thread emits this, the window's signal goes out on the same
        // thread, and only the queued connection in connectImportSignals moves insertPdfImage to
        // the window's thread. Queuing here as well would add a second wait.
        QObject::connect(d.loadController, &L::notifyInsertPdfImage, window, &W::notifyInsertPdfImage, direct);
        QObject::connect(d.loadController, &L::notifyPdfDocumentCount, window, &W::notifyPdfDocumentCount, direct);
        QObject::connect(d.loadController, &L::notifyInsertEpsImage, window, &W::notifyInsertEpsImage, direct);
        QObject::connect(d.loadController, &L::notifyInsertEpsObject, window, &W::notifyInsertEpsObject, direct);
        // Runs from the window back to the loader. The effect controller's signal reaches the
        // window directly too, so the loader's slot runs on whichever thread reported the end and
        // must allow for that.
        QObject::connect(window, &W::notifyImageProcessFinished, d.loadController, &L::imageProcessFinished, direct);
        // These four use the default type, so a signal from a loading thread is queued to the
        // window's thread, while one from the window's own thread is passed on at once.
        QObject::connect(d.loadController, &L::notifyShowBinarization, window, &W::notifyShowBinarization);
        QObject::connect(d.loadController, &L::notifyShowOnlineCutout, window, &W::notifyShowOnlineCutout);
        QObject::connect(d.loadController, &L::notifyShowOnlineSuperPoints, window, &W::notifyShowOnlineSuperPoints);
        QObject::connect(d.loadController, &L::notifyShowSmartBeauty, window, &W::notifyShowSmartBeauty);
        QObject::connect(
            d.loadController, &L::notifyShowWarning, window,
            [window](const QString &title, const QString &text) {
                window->showQmlMessage(title, text, QStringLiteral("warning"), true);
            },
            Qt::QueuedConnection);
    }
    // The remaining signals of the open and save controllers are repeated by the window, some
    // under another name, such as closeNewImageRequested as notifyCloseNewImage.
    QObject::connect(d.openController, &CDocumentOpenController::openDocumentFinished, window,
                     &CKVMainWindow::openDocumentFinished);
    QObject::connect(d.openController, &CDocumentOpenController::closeNewImageRequested, window,
                     &CKVMainWindow::notifyCloseNewImage);
    QObject::connect(d.saveController, &CDocumentSaveController::updateJpegFileSize, window,
                     &CKVMainWindow::updateJpegFileSize);
    QObject::connect(d.saveController, &CDocumentSaveController::notifyPrintImgSaved, window,
                     &CKVMainWindow::notifyPrintImgSaved);
    QObject::connect(d.saveController, &CDocumentSaveController::notifyShareImgSaved, window,
                     &CKVMainWindow::notifyShareImgSaved);
    QObject::connect(d.saveController, &CDocumentSaveController::imageRecChanged, window,
                     &CKVMainWindow::imageRecChanged);
    // Attached last, when the document controllers in d are in place for these hosts to use.
    CKVMainWindowDocumentStateHost::attach(window, d);
    CKVMainWindowBrowserHost::attach(window, d);
    CKVMainWindowPrintHost::attach(window, d);
    // The puzzle host returns its controller instead of storing it, so it is kept here.
    d.puzzle = CKVMainWindowPuzzleHost::attach(window);
}
