/*
 * Creates, wires and tears down the program's single instance. The constructor only hooks up the
 * settings and the brush catalogue; init then builds the platform facade, the configuration, the
 * network controller made from it and, last, the feature controllers, each step using what earlier
 * ones left in the private data. Two timers drive the work afterwards: one shows a delayed message
 * box once, the other repeatedly asks for user messages while somebody is logged in. The
 * destructor silences notices and timers before it deletes what init made.
 */
#include "app/KVAppInstance.h"

#include "ai/AIGCController.h"
#include "ai/AITaskScheduler.h"
#include "ai/ZoRTAIController.h"
#include "ai/ZoScreenManage.h"
#include "app/AppWindowHost.h"
#include "app/KVAppInstanceAI.h"
#include "app/KVAppInstancePrivate.h"
#include "app/NewFeaturesGuideController.h"
#include "app/SendFileModel.h"
#include "app/StartUpNotice.h"
#include "app/TokenExpiryNotice.h"
#include "app/URSaveTaskScheduler.h"
#include "canvas/CustomPainterController.h"
#include "canvas/ZoToolController.h"
#include "document/MultiPageController.h"
#include "formats/OpenPdfController.h"
#include "materials/MaterialController.h"
#include "media/KVSoundController.h"
#include "media/KVSoundMaterial.h"
#include "media/KVVideoController.h"
#include "media/TextToSpeechController.h"
#include "net/MainController.h"
#include "net/MainControllerConfig.h"
#include "objects/edu/KVEduController.h"
#include "slicing/SlicingController.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVPainterCatalog.h"
#include "util/KVTranslator.h"
#include "util/PlatformAPI.h"
#include "vpfront/KVAnimatedController.h"
#include "canvas/commands/OtherParamCommand.h"
#include "vpfront/KVVPController.h"
#include "web/FrontendController.h"
#include "web/KVPackageDownloadController.h"

#include <QSettings>
#include <QWidget>

namespace {

// A raw pointer, so that ReleaseInstance alone decides when the destructor runs. After a release
// GetInstance would build a new instance that has not been through init.
CKVAppInstance *s_instance = nullptr;

constexpr int kMsgboxDelayMs = 100;
// Ten minutes (600000 / 1000 / 60). It applies unless a positive override was set before init.
constexpr int kDefaultPollIntervalMs = 600000;

// A function-local static is built on first use, so a factory can be set at any point of start-up.
// While it is empty, init makes a CMainController.
CKVAppInstance::MainControllerFactory &mainControllerFactory()
{
    static CKVAppInstance::MainControllerFactory factory;
    return factory;
}

// Takes the pointer by reference so that the member itself becomes null and a getter called later
// in the teardown answers null instead of a freed address. While the object's own destructor runs,
// the member still holds the old address. A null pointer is accepted, so this also works when init
// never ran.
template <class T>
void deleteAndClear(T *&object)
{
    delete object;
    object = nullptr;
}

} // namespace

// Read once, in init: a factory set later does not replace a network controller that already
// exists.
void CKVAppInstance::setMainControllerFactory(MainControllerFactory factory)
{
    mainControllerFactory() = std::move(factory);
}

CKVAppInstance *CKVAppInstance::GetInstance()
{
    // s_instance stays null until the constructor returns, so nothing the constructor calls may
    // come back here: it would start building a second instance.
    if (!s_instance)
        s_instance = new CKVAppInstance;
    return s_instance;
}

CKVAppInstance *CKVAppInstance::existingInstance()
{
    return s_instance;
}

void CKVAppInstance::ReleaseInstance()
{
    // The pointer is cleared only after the destructor has finished, so existingInstance still
    // answers the instance during the teardown, with the members deleted so far already null.
    delete s_instance;
    s_instance = nullptr;
}

CKVAppInstance::CKVAppInstance()
    : d(std::make_unique<Private>())
{
    // Borrowed from its own singleton: the destructor clears this pointer but does not delete the
    // object.
    d->setting = CKVAppSetting::GetInstance();
    // The brush catalogue reaches the user's brushes through this hook.
    CKVPainterCatalog::setCustomPainterFactory(
        [] { return std::unique_ptr<IKVCustomPainterCatalog>(new CCustomPainterController); });
    // The settings store sits below the instance and only announces these.
    connect(d->setting, &CKVAppSetting::afterUserLogout, this, [this] { resetUserMessages(false); });
    // The connection exists from construction on, while the preview controller appears only in
    // init, hence the check at each signal.
    connect(d->setting, &CKVAppSetting::showRulerChanged, this, [this] {
        // The real-time AI preview is laid out around the rulers.
        if (d->rtaiController)
            d->rtaiController->resizeWindowUpLargeWindow(true);
    });
}

CKVAppInstance::~CKVAppInstance()
{
    // Both notices hold callbacks that capture this object, so they go before the members those
    // callbacks may reach.
    d->tokenExpiryNotice.reset();
    d->startUpNotice.reset();
    // Stopped early, so that event processing during a deletion below cannot run a timeout slot on
    // a half-dismantled instance.
    d->msgboxTimer.stop();
    d->userMessageTimer.stop();

    deleteAndClear(d->config);
    deleteAndClear(d->mainController);
    deleteAndClear(d->sendFileModel);
    deleteAndClear(d->aigcController);
    deleteAndClear(d->multiPageController);
    deleteAndClear(d->frontendController);
    deleteAndClear(d->toolController);
    deleteAndClear(d->materialController);
    deleteAndClear(d->rtaiController);
    deleteAndClear(d->slicingController);
    deleteAndClear(d->eduController);
    deleteAndClear(d->soundController);
    deleteAndClear(d->soundMaterial);
    deleteAndClear(d->videoController);
    deleteAndClear(d->vpController);
    deleteAndClear(d->textToSpeechController);
    // The hook holds a copy of the animated controller's pointer. It has to be removed before the
    // controller is deleted, or an undone rename would call into freed memory.
    COtherParamCommand::setAnimatedNameRestored(nullptr);
    deleteAndClear(d->animatedController);
    deleteAndClear(d->packageDownloadController);
    deleteAndClear(d->transferSettings);
    d->setting = nullptr;
    deleteAndClear(d->platformAPI);
    deleteAndClear(d->urSaveTaskScheduler);
    deleteAndClear(d->newFeaturesGuideController);
    deleteAndClear(d->openPdfController);
    deleteAndClear(d->screenManage);

    CKVPainterCatalog::setCustomPainterFactory(nullptr);
    CKVTranslator::ReleaseInstance();
}

void CKVAppInstance::init()
{
    // The platform facade doubles as the mark for "init has run". It is created before the other
    // owned objects, so a nested call from a later step returns here too, though some getters may
    // still answer null then.
    if (d->platformAPI) // already initialised
        return;

    d->appVersion = QStringLiteral("V ");
    emit appVersionChanged();
    d->userLogined = false;
    d->userIMLogined = false;

    d->platformAPI = new CPlatformAPI;
    // The window may have been set before the facade existed; setMainWindow could not pass it on
    // at that time.
    if (d->mainWindowWidget)
        d->platformAPI->setMainWindow(d->mainWindowWidget);

    d->msgboxTimer.setInterval(kMsgboxDelayMs);
    d->msgboxTimer.setSingleShot(true);
    connect(&d->msgboxTimer, &QTimer::timeout, this, &CKVAppInstance::onMsgboxTimeout);

    d->userMessageTimer.setInterval(d->pollIntervalOverride > 0 ? d->pollIntervalOverride
                                                                : kDefaultPollIntervalMs);
    // The poll starts whether or not somebody is logged in. The first tick comes one full interval
    // from now, and the slot skips ticks while nobody is.
    connect(&d->userMessageTimer, &QTimer::timeout, this, &CKVAppInstance::onUserMessageTimeout);
    if (!d->userMessageTimer.isActive())
        d->userMessageTimer.start();

    CKVTranslator::GetInstance();

    // These two come before fillConfig, which reads the local address list and the chosen index
    // for the configuration's own address.
    readTransferSettings();
    findLocalAddresses();

    d->config = new CMainControllerConfig;
    fillConfig();
    // Set before the network controller is made, because the configuration is handed over at that
    // moment.
    d->receiveFolder = d->setting->getDownloadPath();
    d->config->receiveFolder = d->receiveFolder;

    d->sendFileModel = new CSendFileModel;
    // A factory may also answer null to decline; the standard controller is then used, so the code
    // below can rely on having one.
    const MainControllerFactory &factory = mainControllerFactory();
    d->mainController = factory ? factory(*d->config) : nullptr;
    if (!d->mainController)
        d->mainController = new CMainController(*d->config);
    // Once the hub listens: the pairing code names the port it got.
    if (!d->localIPList.isEmpty()) {
        updateQrcodeString(QStringLiteral("anonymous"));
        emit qrcodeStringChanged();
    }
    // Needs the network controller just made, and has to come before the request at the end of
    // init, whose answer would otherwise find no receiver.
    connectRelay();
    connectAccount();
    // The notices get functions instead of the window itself: the window may be set, replaced or
    // destroyed later, and each call asks for the one of that moment.
    d->tokenExpiryNotice = std::make_unique<CTokenExpiryNotice>([this] { expireLogin(); },
                                                                [this] { return getMainWindow(); });
    d->startUpNotice = std::make_unique<CStartUpNotice>(
        d->setting, [this](const AutoLoginProfile &profile) { acceptAutoLogin(profile); },
        [this] { return getMainWindow(); });

    // The signals make QML bindings that were evaluated before init read these values again.
    d->currentSendType = 0;
    emit currentSendTypeChanged();
    d->selectFile.clear();
    emit selectFileChanged();
    d->currentTarget.clear();
    emit currentTargetChanged();
    d->currentSendId.clear();

    createControllers();

    // Sent last, when the answer's connections are made and the feature controllers exist.
    d->mainController->doQueryParamByName(QStringLiteral("messagetimer"), QStringLiteral("5"));
}

void CKVAppInstance::createControllers()
{
    d->eduController = new CKVEduController;
    d->soundController = new CKVSoundController;
    d->soundMaterial = new CKVSoundMaterial;
    d->videoController = new CKVVideoController;
    d->vpController = new CKVVPController;
    // Null when no window is known yet; setMainWindow then delivers the program host later.
    d->vpController->setMainWindow(d->mainWindow ? d->mainWindow->programHost() : nullptr);
    d->textToSpeechController = new CTextToSpeechController;
    d->animatedController = new CKVAnimatedController;
    // An undone or redone rename of an animated image shows in the costume list.
    COtherParamCommand::setAnimatedNameRestored(
        [costumes = d->animatedController](CKVRootObject *obj) { costumes->refreshPortraitList(obj); });
    d->packageDownloadController = new CKVPackageDownloadController;
    d->aigcController = new CAIGCController;
    connectAIGCRelay(this, d->aigcController);
    d->multiPageController = new CMultiPageController;
    d->frontendController = new CFrontendController;
    d->toolController = new CZoToolController;
    d->openPdfController = new COpenPdfController;
    d->materialController = new CMaterialController;
    d->rtaiController = new CZoRTAIController;
    // The real-time AI controller is given objects owned by this instance. The AI image
    // controller, the screen manager and the frontend controller must therefore each exist before
    // the call that passes them.
    d->rtaiController->setAIGCController(d->aigcController);
    d->screenManage = new CZoScreenManage;
    d->rtaiController->setScreenManage(d->screenManage);
    connectRealTimeAIRelay(d->rtaiController, d->frontendController);
    d->urSaveTaskScheduler = new CURSaveTaskScheduler;
    d->newFeaturesGuideController = new CNewFeaturesGuideController;
    d->slicingController = new CSlicingController;
}

void CKVAppInstance::fillConfig()
{
    CKVAppSetting *s = d->setting;
    CMainControllerConfig &c = *d->config;
    const QString backEnd = s->getBackEndUrl();
    // Simply joins the two parts: the path brings the leading slash, so a back-end address that
    // ended in one would give a double slash. The explicit QString yields a real string even where
    // Qt's + is set to build an expression object. Capturing by reference is fine because the
    // lambda does not outlive this method.
    const auto api = [&backEnd](const char *path) { return QString(backEnd + QLatin1String(path)); };

    c.loginUrl = api("/api/v1/pc/pclogin");
    c.userInfoUrl = api("/api/v1/pc/getUserInfo");
    c.uploadUrl = s->getUploadUrl();
    c.downloadPageUrl = s->getDownloadAppUrl();
    c.serverIp = s->getMessageServerHost();
    c.serverPort = s->getMessageServerPort();
    c.faceSegmentUrl = s->getFaceSegmentUrl();
    c.faceStylizeUrl = s->getFaceStylizeUrl();
    c.imageMattingUrl = s->getImageMattingUrl();
    c.segmentSkyUrl = s->getSegmentSkyUrl();
    c.superResolutionUrl = s->getSuperResolutionUrl();
    c.terminalCode = s->getTerminalCode();
    c.partnerLoginUrl = api("/api/v1/pc/loginbybrexal");
    c.messageListUrl = api("/api/v1/user/message/getmessagelist");
    c.viewMessageUrl = api("/api/v1/user/message/viewmessage");
    c.queryParamUrl = api("/api/v1/common/queryparambyname");
    c.retouchSkinUrl = api("/api/v2/tool/retouchskin");
    c.liquifyFaceUrl = api("/api/v2/tool/liquifyface");
    c.faceBeautyUrl = api("/api/v2/tool/facebeauty");
    c.faceTidyupUrl = api("/api/v2/tool/facetidyup");
    c.faceMakeupUrl = api("/api/v2/tool/facemakeup");
    c.aiStyleListUrl = api("/api/v2/tool/ai/style/queryall");
    c.aiRandomTemplateUrl = api("/api/v2/tool/ai/template/random");
    c.textToImageUrl = api("/api/v2/tool/ai/textgetimg");
    c.imageToImageUrl = api("/api/v2/tool/ai/imggetimg");
    c.imageToImagePcUrl = api("/api/v3/tool/aigc/sd/imggetimgpc");
    // Local AI mode moves this request to the local server; the other addresses joined here with
    // api() stay on the back end. The local path also differs, lacking the "v3/tool" part. Both
    // branches are turned into QString so that the conditional has one type.
    c.imageToImageTurboUrl = s->isLocalAIMode()
        ? QString(s->getLocalAiUrl() + QStringLiteral("/api/aigc/sd/imggetimgbyturbo"))
        : QString(api("/api/v3/tool/aigc/sd/imggetimgbyturbo"));
    c.recognitionFillingUrl = api("/api/v3/tool/aigc/sd/imginpaintbyturbo");
    c.extrasUrl = api("/api/v3/tool/aigc/sd/extrasbase");
    c.extrasFaceUrl = api("/api/v3/tool/aigc/sd/extrasface");
    c.imageToImagePcUrl2 = api("/api/v3/tool/aigc/sd/imggetimgpc");
    c.homePopUrl = api("/api/v1/spread/gethomepopurl");
    c.userShareUrl = api("/api/v1/spread/getusershareurl");
    // With no address found the any-address stands in. Otherwise the index must lie inside the
    // list, since at() does not accept one beyond its end.
    c.localIp = d->localIPList.isEmpty() ? QStringLiteral("0.0.0.0") : d->localIPList.at(d->localIPIndex);
    c.filePort = 9394;
    c.retryCount = 5;
}

void CKVAppInstance::setArguments(const QStringList &arguments)
{
    d->arguments = arguments;
}

QStringList CKVAppInstance::arguments() const
{
    return d->arguments;
}

// Passing null detaches the window again. Objects that do not exist yet are skipped; init hands
// the stored window to the platform facade and to the program controller when it creates them.
void CKVAppInstance::setMainWindow(IAppWindowHost *window)
{
    d->mainWindow = window;
    d->mainWindowWidget = window ? window->windowWidget() : nullptr;
    if (d->platformAPI)
        d->platformAPI->setMainWindow(d->mainWindowWidget);
    if (d->vpController)
        d->vpController->setMainWindow(window ? window->programHost() : nullptr);
    if (d->animatedController)
        d->animatedController->setHost(window ? window->costumeEditorHost() : nullptr);
}

IAppWindowHost *CKVAppInstance::getMainWindow() const
{
    // The widget decides, not the host pointer, so a host whose widget is gone, or that never had
    // one, is not handed out.
    return d->mainWindowWidget ? d->mainWindow : nullptr;
}

void CKVAppInstance::setMainWindowHandle(WId handle)
{
    d->mainWindowHandle = handle;
}

WId CKVAppInstance::mainWindowHandle() const
{
    return d->mainWindowHandle;
}

// Needs init, which makes the timer single-shot and connects its slot. Starting a running timer
// begins the wait anew: calls at 0 and 80 ms give one box at 180 ms, with the second text.
void CKVAppInstance::showDelayedMessage(const QString &title, const QString &text)
{
    d->delayedTitle =
        CKVTranslator::GetInstance()->getString(QStringLiteral("LANG_APP_NAME"), QString()) + QLatin1Char(' ') + title;
    d->delayedText = text;
    d->msgboxTimer.start(kMsgboxDelayMs);
}

void CKVAppInstance::onMsgboxTimeout()
{
    emit showMessageDialog(d->delayedTitle, d->delayedText);
}

void CKVAppInstance::StartUpgrade(const QString &installerPath)
{
    writeLog(QStringLiteral("StartUpgrade: updates are installed by the system's package manager here; "
                            "nothing was started for ")
             + installerPath);
}

// The argument is ignored and no request goes out here. With the id at 0, the next poll of a
// logged-in user starts over from the beginning.
void CKVAppInstance::resetUserMessages(bool)
{
    d->maxMessageId = 0;
}

void CKVAppInstance::onUserMessageTimeout()
{
    // The timer keeps running across logouts, so polling resumes by itself after the next login.
    if (!d->mainController || !d->setting || !d->setting->getUserLogon())
        return;
    writeLog(QStringLiteral("onUserMessageTimeout: id=") + QString::number(d->maxMessageId));
    // Nothing seen yet: receivers first get an empty list, so that messages shown for an earlier
    // login do not remain while the request is under way.
    if (d->maxMessageId == 0)
        emit updateUserMessage(QJsonArray());
    d->mainController->getUserMessageList(d->setting->getUserToken(), d->maxMessageId);
}

// Before init the value is kept as the override, which init uses only when positive. Here it
// reaches the timer unchecked, so pass a positive number: at 0 a running timer fires on each pass
// of the event loop.
void CKVAppInstance::setPollInterval(int milliseconds)
{
    d->pollIntervalOverride = milliseconds;
    // An active timer starts over with the new interval.
    d->userMessageTimer.setInterval(milliseconds);
}

int CKVAppInstance::userMessagePollInterval() const
{
    return d->userMessageTimer.interval();
}

QString CKVAppInstance::getBackEndSource() const
{
    return QStringLiteral("16");
}

// The getters lend their objects: the instance keeps ownership and callers must not delete them.
// During init the pointers fill one after another, so a controller's constructor finds null for
// anything created after it.
CPlatformAPI *CKVAppInstance::getPlatformAPI() const { return d->platformAPI; }
CMainController *CKVAppInstance::getMainController() const { return d->mainController; }
CSendFileModel *CKVAppInstance::getSendFileModel() const { return d->sendFileModel; }
CKVEduController *CKVAppInstance::getEduController() const { return d->eduController; }
CKVSoundController *CKVAppInstance::getSoundController() const { return d->soundController; }
CKVSoundMaterial *CKVAppInstance::getSoundMaterial() const { return d->soundMaterial; }
CKVVideoController *CKVAppInstance::getVideoController() const { return d->videoController; }
CKVVPController *CKVAppInstance::getVPController() const { return d->vpController; }
CTextToSpeechController *CKVAppInstance::getTextToSpeechController() const { return d->textToSpeechController; }
CKVAnimatedController *CKVAppInstance::getAnimatedController() const { return d->animatedController; }
CKVPackageDownloadController *CKVAppInstance::getPackageDownloadController() const
{
    return d->packageDownloadController;
}
CAIGCController *CKVAppInstance::getAIGCController() const { return d->aigcController; }
CMultiPageController *CKVAppInstance::getMultiPageController() const { return d->multiPageController; }
CFrontendController *CKVAppInstance::getFrontendController() const { return d->frontendController; }
CZoToolController *CKVAppInstance::getToolController() const { return d->toolController; }
COpenPdfController *CKVAppInstance::getOpenPdfController() const { return d->openPdfController; }
CMaterialController *CKVAppInstance::getMaterialController() const { return d->materialController; }
CZoRTAIController *CKVAppInstance::getRTAIController() const { return d->rtaiController; }
CZoScreenManage *CKVAppInstance::getScreenManage() const { return d->screenManage; }
CURSaveTaskScheduler *CKVAppInstance::getURSaveTaskScheduler() const { return d->urSaveTaskScheduler; }
CNewFeaturesGuideController *CKVAppInstance::getNewFeaturesGuideController() const
{
    return d->newFeaturesGuideController;
}
CSlicingController *CKVAppInstance::getSlicingController() const { return d->slicingController; }
