/*
 * Builds the main window, ties its controllers, QML view and services together, and takes them
 * apart again. The constructor fills the private object with hosts and controllers, builds the
 * frame, loads the root QML and connects the services, ending with the receiver for files of a
 * later start. The destructor cuts off outside callers first, then stops timers and workers, and
 * deletes the views near the end. The window is also the QML image provider, and passes requests
 * from loader threads to its own thread through a gate that the destructor closes.
 */
#include "mainwindow/KVMainWindowEduHost.h"
#include "mainwindow/KVMainWindowMotionHost.h"
#include "mainwindow/KVMainWindowSoundHost.h"
#include "mainwindow/KVMainWindowPageImageHost.h"
#include "mainwindow/KVMainWindowGeometryPanelHost.h"
#include "mainwindow/KVMainWindowDialogWindow.h"
#include "mainwindow/KVMainWindowFontHost.h"
#include "mainwindow/KVMainWindowObjectHost.h"
#include "mainwindow/KVMainWindowPictureHost.h"
#include "mainwindow/KVMainWindowObjectManagerHost.h"
#include "mainwindow/KVMainWindowNotifyHost.h"
#include "mainwindow/KVMainWindowZoomHost.h"
#include "mainwindow/KVMainWindowAnimatedHost.h"
#include "mainwindow/KVMainWindowProgramPanelHost.h"
#include "mainwindow/KVMainWindowRecordsHost.h"
#include "mainwindow/KVMainWindowWorkAreaHost.h"
#include "mainwindow/KVMainWindowFrameHost.h"
#include "mainwindow/KVMainWindowPenHost.h"
#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowMediaListHost.h"
#include "mainwindow/KVMainWindowPresentationHost.h"
#include "materials/LocalMediaLists.h"
#include "media/PresentationController.h"
#include "canvas/KeyCommandController.h"
#include "mainwindow/GuiThreadCall.h"
#include "mainwindow/WindowStartUpThread.h"
#include "mainwindow/KVMainWindowUsageRecordImage.h"

#include "app/FrameworkNotifyController.h"
#include "app/KVAppInstance.h"
#include "app/KVSingleInstanceProtocol.h"
#include "app/KVSingleInstanceReceiver.h"
#include "app/SupportFunctionController.h"
#include "app/WindowFrameController.h"
#include "canvas/CanvasViewController.h"
#include "vpfront/ProgramPanelController.h"
#include "canvas/WorkAreaController.h"
#include "canvas/KVGraphicsView.h"
#include "document/KvChooseLayer.h"
#include "document/LayerListController.h"
#include "document/ObjectManager.h"
#include "formats/AdvanceRawReader.h"
#include "formats/OpenPdfController.h"
#include "formats/Kv3rdPlugins.h"
#include "formats/KvColorspaceUIControl.h"
#include "imaging/ImageEffectWorker.h"
#include "imaging/ImageWorker.h"
#include "imaging/KvAdjustLayerUIControl.h"
#include "imaging/KvLayerStyleUIControl.h"
#include "imaging/KvToningUIControl.h"
#include "imaging/KvWarpUIControl.h"
#include "imaging/channels/KvChannelUIControl.h"
#include "mainwindow/BackFrame.h"
#include "materials/MaterialController.h"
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
#include "objects/TextFontHelper.h"
#include "ui/BezierPanel.h"
#include "ui/DialogHost.h"
#include "ui/DialogPageController.h"
#include "canvas/PageImageProvider.h"
#include "imaging/GeometryPanelController.h"
#include "ui/ObjectListModel.h"
#include "util/KVAppSetting.h"
#include "web/bridge/BridgeJS.h"
#include "util/LocalPath.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"
#include "util/PlatformAPI.h"
#include "util/ShortCutKeyManage.h"
#include "util/UsageEvent.h"
#include "util/UtilFunction.h"
#include "viewer/MainWindow.h"
#include "web/HttpApi.h"
#include "web/ZoBuryingPointController.h"
#include "ui/PopupTool.h"
#include "batch/BatchProcess.h"
#include "net/update/FileDownloadController.h"
#include "net/update/FileUpdateRequestController.h"
#include "materials/LocalFolderManage.h"
#include "canvas/PainterController.h"
#include "imaging/ImageEffectController.h"
#include "imaging/ImageLevelsController.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/ObjectTypes.h>
#include <framework/UndoRedo.h>
#include <kvpainter/IKvControllerApi.h>
#include <kvpainter/kvpainter.h>
#include <qimageex/QImageEx.h>
#include <qimageex/ZqLcmsManager.h>

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

namespace {

// Set early in the constructor and cleared by the destructor only while it still points to that
// window; mainWindow() hands it out and can therefore return null.
CKVMainWindow *s_mainWindow = nullptr;
unsigned s_registeredMessage = 0;

// buildFrame replaces %1 with the frame's object name, so the rule styles that one frame and not
// other QFrame widgets nested in it.
const char kFrameStyle[] =
    "QFrame#%1 { background:#000000; border-width: 1px; border-style: solid; "
    "border-top-right-radius: 8px; border-top-left-radius: 8px; border-color: #8D8D8D; }";

// Takes the pointer by reference so that the caller's own variable becomes null; a second call
// then does nothing, because deleting null has no effect.
template <typename T>
void deleteAndClear(T *&object)
{
    delete object;
    object = nullptr;
}

} // namespace

// C++ initialises members in the order the class declares them, whatever the order of this list.
// The declaration therefore has to keep each host ahead of the controller it makes, layerList and
// notifyHost ahead of notifier, notifier ahead of notice, and qml ahead of materialModels. Several
// hosts receive *this while it is still under construction, so their constructors must not use
// members that come later.
CKVMainWindowPrivate::CKVMainWindowPrivate(CKVMainWindow *window)
    : layerList(new CLayerListController)
    , recordsHost(std::make_unique<CKVMainWindowRecordsHost>(window, *this))
    , records(recordsHost->makeController())
    , notifyHost(std::make_unique<CKVMainWindowNotifyHost>(window))
    , notifier(notifyHost->makeController(layerList))
    , notice(notifier->state())
    , zoomHost(std::make_unique<CKVMainWindowZoomHost>(window, *this))
    , canvasView(zoomHost->makeController())
    , workAreaHost(std::make_unique<CKVMainWindowWorkAreaHost>(window, *this))
    , workArea(workAreaHost->makeController())
    , programsHost(std::make_unique<CKVMainWindowProgramPanelHost>(window, *this))
    , programs(programsHost->makeController())
    , frameHost(std::make_unique<CKVMainWindowFrameHost>(window, *this))
    , frame(frameHost->makeController())
    , qml(std::make_unique<CMainViewController>())
    , materialModels(std::make_unique<CMaterialListModels>(qml.get()))
    , services(std::make_unique<CWindowServiceController>())
{
}

// layerList is a raw pointer made in the constructor, so it is deleted by hand. This body runs
// before the members' own destructors, so none of those may still use the list.
CKVMainWindowPrivate::~CKVMainWindowPrivate()
{
    delete layerList;
}

// The steps build on each other, so check what a line uses before moving it. An object that
// outlives the window and can call it needs either a release in the destructor, as with the notify
// sink, or a guarded pointer, as with the text font helper.
CKVMainWindow::CKVMainWindow(QWidget *parent)
    : QWidget(parent)
    , QQuickImageProvider(QQmlImageProviderBase::Image)
    , d(std::make_unique<CKVMainWindowPrivate>(this))
{
    // The second start of the program announces itself with this message kind.
    s_registeredMessage = CKVSingleInstanceProtocol::UserInfo;
    // Set before the controllers are created, so that code they run can already reach the window
    // through mainWindow().
    s_mainWindow = this;
    createDocumentControllers(this, *d);
    createCanvasControllers(this, *d);
    createShellControllers(this, *d);
    createInsertControllers(this, *d);
    d->edu = CKVMainWindowEduHost::attach(this);
    CKVMainWindowSoundHost::attach(this);
    d->motion = CKVMainWindowMotionHost::attach(this);
    CKVMainWindowPenHost::attach(this, *d);

    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    // Qt applies this to text items created afterwards, so it comes before the root QML is loaded.
    QQuickWindow::setTextRenderType(QQuickWindow::NativeTextRendering);
    buildFrame();
    createAuxiliaryWindows();

    CKVTranslator *translator = CKVTranslator::GetInstance();
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    CKVLocalizeManager::GetInstance()->setLocalizeInterface(translator);
    d->records->setEnglishSystem(setting->isEnVersion());
    // Only the exact text "y" shows the ruler; an empty or different setting hides it.
    d->workArea->setRulerShown(setting->getShowRuler() == QLatin1String("y"));
    CKVAppInstance::GetInstance()->setMainWindow(this);
    if (CPlatformAPI *platform = CKVAppInstance::GetInstance()->getPlatformAPI())
        platform->setMainWindow(this);

    IFramework *framework = GetFramework();
    // The framework may be null. The notifier is then given null, and the framework settings and
    // the notify sink further down are skipped.
    d->notifier->setFramework(framework);
    if (framework) {
        framework->setAppSetting(setting);
        if (QScreen *screen = QGuiApplication::primaryScreen())
            framework->setNamedProperty(QLatin1String(FrameworkKey::DotsPerInch),
                                        double(screen->logicalDotsPerInch()));
    }

    createImageEffectControllers();
    initUserOperRecord();
    connectServices();
    // winId() makes Qt create the native window if there is none yet. It is called after
    // setWindowFlags, because changing the flags later could replace that window and leave the
    // stored handle stale.
    CKVAppInstance::GetInstance()->setMainWindowHandle(winId());
    // Both callbacks capture the bare window pointer, so the destructor has to replace them with
    // null.
    UtilFunction::setUserRecordAccess([this]() { return userOperRecord(); },
                                      [this](const QVariantMap &changes) { setUserOperRecord(changes); });

    // The first view is made current while still hidden, so a current view is already set when the
    // QML is loaded further down.
    d->workArea->setInitialView(new CKVGraphicsView(nullptr, this));
    d->workArea->initialView()->hide();
    d->workArea->setCurrentView(d->workArea->initialView());

    d->services->setHttpApi(new CHttpApi(this));
    connect(d->services->httpApi(), &CHttpApi::notifyEndReportSysInfo, this, &CKVMainWindow::onEndReportSysInfo);
    d->services->httpApi()->reportSysInfo();
    d->services->setImageViewer(new MainWindow(this));
    connect(d->services->imageViewer(), &MainWindow::browserBtnPressed, this, &CKVMainWindow::browserBtnPressed);
    connect(d->services->imageViewer(), &MainWindow::setCurBrowserImageFileName, this,
            &CKVMainWindow::onSetCurBrowserImageFileName);
    connect(d->services->imageViewer(), &MainWindow::setDropImageName, this, &CKVMainWindow::setDropImageName);
    setCursor(Qt::PointingHandCursor);
    initQml();
    initTextMaterialModels();
    // The new-document dialog's presets, once their models are up.
    if (CMaterialController *materials = CKVAppInstance::GetInstance()->getMaterialController())
        materials->prepareMaterialModel(QStringLiteral("new_create"));
    openUsageRecordImages(this);
    registerImageProviders();
    d->qml->mainView()->setAttribute(Qt::WA_AcceptTouchEvents);
    // Loading the root QML evaluates its bindings, which may ask for models and images at once, so
    // the models and image providers are set up before this line.
    d->qml->mainView()->setSource(QUrl(QStringLiteral("qrc:///qml/KvMain.qml")));
    // The layout belongs to the frame, so adding the view makes the frame its parent. Deleting the
    // frame in the destructor then deletes the view as well.
    d->qml->frameLayout()->addWidget(d->qml->mainView());

    if (framework) {
        framework->setSkinPath(setting->getSkinPath(false));
        framework->setNotifySink(this);
    }

    startWindowStartUpThread(this);

    initDocInfo();
    initColorInfo();
    initToolCursors();
    buildStylizeModel();
    initPenToolModels();
    applyMinimumSize();
    d->records->startRecordWriter();
    writeLog(QStringLiteral("Main Thread:") +
             QString::number(reinterpret_cast<quintptr>(QThread::currentThreadId())));
    d->qml->setPopupTool(new CPopupTool(this, this));
    CBezierPanel::setMainWindow(this);
    connect(d->qml->popupTool(), &CPopupTool::selectionShapeChanged, this, &CKVMainWindow::onDoSelectionShapeChanged);
    initSelectionInfo();
    d->shell.keys->loadShortCutKeys(d->qml->model(CMainViewController::Model::Shortcuts));
    connectImportSignals();
    connectDocuments();
    setIccProfilePath(setting->getAppPath());
    CZqLcmsManager::setColorSpaceFactory(create_colorspace_factory());

    load_painter_resource_impl();

    d->effects.controller->setImageWorker(new CImageWorker);
    d->services->setRawReader(new CAdvanceRawReader);
    connect(d->services->rawReader(), &CAdvanceRawReader::notifyFailedMessage, this, &CKVMainWindow::showInformationBox);
    if (COpenPdfController *pdf = openPdfController())
        connect(pdf, &COpenPdfController::notifyShowMessage, this, &CKVMainWindow::showMessage);
    connect(d->effects.controller->imageWorker(), &CImageWorker::notifyImageProcessing, this, &CKVMainWindow::stopProgressBar);
    connectReplies();
    d->services->setBackFrame(new CBackFrame);
    initCursorIcons();

    // The motion timer is only configured and connected here, so isMotionTimerActive() stays false
    // until something starts it; the document timer starts running right away.
    d->services->motionTimer().setInterval(300);
    connect(&d->services->motionTimer(), &QTimer::timeout, this, &CKVMainWindow::motionTimerTimeout);
    d->services->documentTimer().setInterval(300);
    d->services->documentTimer().start();

    d->services->setObjectManager(new CObjectManager(new CKVMainWindowObjectManagerHost(this), this));
    initShapeTypeAttributes();
    setUpImageEffectWorker();
    createPortraitEditTipsView();
    CZoBuryingPointController *events = CZoBuryingPointController::getInstance();
    usageevent::setReceiver([events](const QVariantMap &event) { events->appendEvent(event); });

    d->layerList->setMainWindow(this);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &CKVMainWindow::onFocusWindowChanged);
    initEditPage();
    // New text objects start from the text parameters the user chose last.
    CTextFontHelper::instance()->setTextParamSource([window = QPointer<CKVMainWindow>(this)]() {
        const QVariant remembered = window ? window->userOperRecord().value(QStringLiteral("textparam")) : QVariant();
        // A missing entry or a value of another type yields an empty map, so text objects then get
        // no remembered parameters.
        return remembered.userType() == QMetaType::QVariantMap ? remembered.toMap() : QVariantMap();
    });
    // The guarded pointer turns null once the window is destroyed, so a missing font reported
    // after that is ignored.
    CTextFontHelper::instance()->setMissingFontHandler(
        [window = QPointer<CKVMainWindow>(this)](const QStringList &families, const QVariantMap &params) {
            if (window)
                window->showFontNotFoundDlg(families, params);
        });

    // Files of a later start of the program; connected before it listens, so
    // files handed over while this one was starting are not lost.
    d->services->setSingleInstanceReceiver(new CKVSingleInstanceReceiver(this));
    connect(d->services->singleInstanceReceiver(), &CKVSingleInstanceReceiver::filesReceived, this,
            &CKVMainWindow::openReceivedFiles);
    // Starting is the last step, so files handed over reach a window that has done the rest of its
    // set-up.
    d->services->singleInstanceReceiver()->start();
}

// An object has to outlive whatever can still call it, so callers are cut off first, their work is
// stopped next, and the objects they used are deleted after that. The members of d stay alive
// throughout this body, because the unique pointer destroys them only afterwards. Keep to this
// order when adding a step.
CKVMainWindow::~CKVMainWindow()
{
    // The global links are reset only if they still name this window, so closing it does not take
    // them away from another window that has replaced it.
    if (CBezierPanel::mainWindow() == this)
        CBezierPanel::setMainWindow(nullptr);
    if (CCustomPainterController::host() == this)
        CCustomPainterController::setHost(nullptr);
    CKVMainWindowPrivate &p = *d;
    // From here on this thread serves no loader's picture request: the pages
    // and views below wait for their loader threads as they go.
    p.imageCalls.close();
    closeUsageRecordImages(this);
    p.effects.levels->releaseColorLevelTables();
    writeLog(QStringLiteral("CKVMainWindow exit begin!"));
    // Pages that still call the bridge find no window from now on.
    if (BridgeJS::GetInstance()->host() == d->bridgeHost.get())
        BridgeJS::GetInstance()->setHost(nullptr);
    // Nothing handed over from now on is opened.
    delete p.services->takeSingleInstanceReceiver();
    // The pages go while the window they call is still whole.
    d->dialogHost->destroyPages();

    p.services->documentTimer().stop();
    // The brush engine is shut down here but released only later, by releaseBrushController(); the
    // check covers the case that there is none.
    if (p.painter->brushEngine())
        p.painter->brushEngine()->shutdown();
    p.effects.controller->releaseWorkers();
    // The last write of the user record.
    d->records->stopRecordWriter();

    if (p.services->imageViewer()) {
        // Null for receiver and slot drops every connection of browserBtnPressed, so closing the
        // viewer cannot call back into the window through it.
        disconnect(p.services->imageViewer(), &MainWindow::browserBtnPressed, nullptr, nullptr);
        p.services->imageViewer()->close();
        delete p.services->takeImageViewer();
    }
    releaseAuxiliaryWindows();

    d->qml->deleteListModels();
    if (p.services->httpApi()) {
        p.services->httpApi()->disconnect(this);
        delete p.services->takeHttpApi();
    }
    // The batch object is not deleted here; only its message connection to this window is removed,
    // and nothing happens when no instance exists.
    if (CBatchProcess *batch = CBatchProcess::existingInstance())
        disconnect(batch, &CBatchProcess::notifyShowMessage, this, nullptr);
    stopFolderScanners();

    releaseBrushController();
    stopDownloads();

    delete p.services->takeObjectManager();
    delete p.services->takePlugins();
    delete p.services->takeRawReader();
    // The UI controls are held by raw pointers, so each is deleted and its pointer nulled by hand
    // before the services are released below.
    deleteAndClear(p.uiControls.colorspaceControl);
    deleteAndClear(p.uiControls.toningControl);
    deleteAndClear(p.uiControls.adjustLayerControl);
    deleteAndClear(p.uiControls.layerStyleControl);
    deleteAndClear(p.uiControls.chooseLayer);
    deleteAndClear(p.uiControls.channelControl);
    deleteAndClear(p.uiControls.warpControl);

    releaseServices();
    // The settings store is released last: it saves the user settings.
    CKVAppSetting::ReleaseInstance();
    writeLog(QStringLiteral("CKVMainWindow exit end!"));

    // Nothing may call back into a window that is going away.
    if (IFramework *framework = p.notifier->framework();
        framework && GetFramework() == framework && framework->getNotifySink() == this)
        framework->setNotifySink(nullptr);
    UtilFunction::setUserRecordAccess(nullptr, nullptr);
    delete p.services->takeBackFrame();
    // The views go before the models and controllers they show.
    delete d->qml->frame();
    delete d->qml->tipsView();
    // The entry point has released the instance by now; GetInstance would build
    // a new one (with a new settings store).
    if (CKVAppInstance *instance = CKVAppInstance::existingInstance(); instance && instance->getMainWindow() == this)
        instance->setMainWindow(nullptr);
    if (s_mainWindow == this)
        s_mainWindow = nullptr;
}

// closeEvent: KVMainWindowClose.cpp.

QWidget *CKVMainWindow::windowWidget()
{
    return this;
}

CKVMainWindow *CKVMainWindow::mainWindow()
{
    return s_mainWindow;
}

unsigned CKVMainWindow::registeredMessageId()
{
    return s_registeredMessage;
}

int CKVMainWindow::getNumberStep(int curNumber)
{
    return UtilFunction::getNumberStep(curNumber);
}

// Has to run before the constructor adds the QML view, because it creates the layout that takes
// the view. The frame starts without a parent and becomes a child of the window when windowLayout
// takes it in.
void CKVMainWindow::buildFrame()
{
    const QString frameName = QStringLiteral("mainframe");
    d->qml->setFrame(new QFrame(nullptr, Qt::WindowFlags()));
    d->qml->frame()->setObjectName(frameName);
    d->qml->frame()->setStyleSheet(QString::fromLatin1(kFrameStyle).arg(frameName));
    d->qml->frame()->setContentsMargins(0, 0, 0, 0);

    auto *windowLayout = new QVBoxLayout(this);
    windowLayout->setSpacing(0);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(d->qml->frame());

    d->qml->setFrameLayout(new QVBoxLayout(d->qml->frame()));
    d->qml->frameLayout()->setSpacing(0);
    d->qml->frameLayout()->setContentsMargins(0, 0, 0, 0);
}

// Takes four fifths of the screen plus an allowance scaled by the object ratios. On a 1920 x 1080
// screen with both ratios at 1, the width is 1536 + 80 = 1616 and the height 864 + 10 = 874.
void CKVMainWindow::applyMinimumSize()
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const int width = setting->getScreenWidth() * 4 / 5 + int(setting->getObjectWidthRatio() * 80);
    const int height = setting->getScreenHeight() * 4 / 5 + int(setting->getObjectHeightRatio() * 10);
    setMinimumSize(width, height);
}

void CKVMainWindow::initCursorIcons()
{
    IFramework *framework = d->notifier->framework();
    if (!framework)
        return;
    // The folder name is appended without a separator, so the converted skin path has to end with
    // a slash.
    const QString folder = ::toLocalPath(CKVAppSetting::GetInstance()->getFullSkinPath()) + QStringLiteral("cursor/");
    framework->setResourcePath(QLatin1String(FrameworkKey::ResCloneIcon), folder + QStringLiteral("image_clone_location.svg"));
    framework->setResourcePath(QLatin1String(FrameworkKey::ResRotateIcon), folder + QStringLiteral("rotate-2x.svg"));
}

void CKVMainWindow::load_painter_resource_impl()
{
    // Custom brushes and canvas drops reach the window through this.
    CCustomPainterController::setHost(this);
    // Loaded after the host is set, so brush code that runs during loading can already reach the
    // window.
    d->painter->loadBrushEngine();
}

void CKVMainWindow::releaseBrushController()
{
    d->painter->releaseBrushEngine(GetFramework());
}

bool CKVMainWindow::isPainterResourceLoaded() const
{
    return d->painter->painterResourceLoaded();
}

bool CKVMainWindow::isMotionTimerActive() const
{
    return d->services->motionTimer().isActive();
}

// Every row reads GUI-thread state: the loader thread hands the request over
// and waits (bounded, so a window tearing down its QML views, which wait for
// their loader threads, never deadlocks with it). The requested size is left
// to QML, which scales the answer itself.
QImage CKVMainWindow::requestImage(const QString &id, QSize *, const QSize &)
{
    // These ids are answered by a function of their own and do not go through the call below.
    if (isUsageRecordImage(id))
        return requestUsageRecordImage(this, id);
    // The id is captured by value because the queued call may run after the loader has stopped
    // waiting. After 5000 ms, or once the gate is closed, the loader gets a null image and a late
    // answer is dropped. When the request comes from the window's own thread, the work runs
    // directly, without queueing or waiting.
    return callOnObjectThread<QImage>(
        this, [this, id] { return d->pageImages->answerImage(id); }, 5000, QImage(), &d->imageCalls);
}

QPixmap CKVMainWindow::requestPixmap(const QString &, QSize *, const QSize &)
{
    // The provider loads images; nothing asks for pixmaps.
    return QPixmap();
}

bool CKVMainWindow::isSupportFunction(const QString &name) const
{
    return CSupportFunctionController::isSupportFunction(name);
}
