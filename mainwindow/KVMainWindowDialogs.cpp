// The QML dialog host: every dialog, pop-up and full-window page is a QML file
// shown over the window's client area in its own view, given page data, and
// closed with a result map that a waiting caller reads.

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"
#include "mainwindow/KVDialogNames.h"

#include "ai/AIGCController.h"
#include "ai/FuncParamManage.h"
#include "ai/ZoRTAIController.h"
#include "app/KVAppInstance.h"
#include "app/URSaveTaskScheduler.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/LocalCacheManage.h"
#include "canvas/ZoToolController.h"
#include "formats/AdvanceRawReader.h"
#include "formats/KvColorspaceUIControl.h"
#include "formats/OpenPdfController.h"
#include "imaging/ImageLevelsController.h"
#include "imaging/KvAdjustLayerUIControl.h"
#include "imaging/KvLayerStyleUIControl.h"
#include "imaging/KvToningUIControl.h"
#include "imaging/channels/KvChannelUIControl.h"
#include "imaging/KvWarpUIControl.h"
#include "imaging/WatermarkImageProvider.h"
#include "media/KVSoundController.h"
#include "media/KVVideoController.h"
#include "media/TextToSpeechController.h"
#include "objects/KVEduController.h"
#include "objects/TextFontHelper.h"
#include "slicing/SlicingController.h"
#include "ui/DisplayFileSystemModel.h"
#include "ui/ImageProvider.h"
#include "ui/KvPageData.h"
#include "ui/ObjectListModel.h"
#include "ui/ToolTip.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"
#include "util/PlatformAPI.h"
#include "viewer/MainWindow.h"
#include "vpfront/KVAnimatedController.h"
#include "vpfront/KVVPController.h"
#include "web/FrontendController.h"
#include "web/KVPackageDownloadController.h"

#include <framework/IFramework.h>

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWidget>
#include <QScreen>

namespace {

const char kColorSelection[] = "KvObjectPhotoColorSelection.qml";
const char kGradientSelection[] = "KvObjectPhotoGradientSelection.qml";

QObject *const kNone = nullptr;

bool isOneOf(const QString &name, std::initializer_list<const char *> names)
{
    for (const char *candidate : names) {
        if (name == QLatin1String(candidate))
            return true;
    }
    return false;
}

using DialogFlag = CKVMainWindow::DialogFlag;

// Pages whose flag simply follows their being open.
const struct
{
    const char *name;
    DialogFlag flag;
} kFlaggedPages[] = {
    {"KvBrowseCtrl.qml", DialogFlag::BrowsePage},
    {"PuzzleMain.qml", DialogFlag::PuzzlePage},
    {"KvPageMoreMain.qml", DialogFlag::PageMorePage},
    {"KvPdfFileOpenDialog.qml", DialogFlag::PdfOpenPage},
    {"KvShareImage.qml", DialogFlag::SharePage},
    {"KvObjectSettingEffectFocusBlur.qml", DialogFlag::BlurPreview},
    {"KvObjectRadialBlur.qml", DialogFlag::FilterDialog},
    {"KvObjectCircleTransform.qml", DialogFlag::FilterDialog},
    {"KvColorLevelSetting.qml", DialogFlag::ColorLevel},
    {"KvObjectPhotoColorSelectionDialog.qml", DialogFlag::ColorSelection},
    {"KvPageMoreCropPreview.qml", DialogFlag::CropPreview},
};

const char kColorSelectionDialog[] = "KvObjectPhotoColorSelectionDialog.qml";

// Pages that get a picture provider of their own, and its name.
const struct
{
    const char *page;
    const char *provider;
} kPageImageProviders[] = {
    {"KvPageMoreMain.qml", "WatermarkImage"},
    {"KvPageMoreCropPreview.qml", "CropPreviewImage"},
    {"KvPageMoreWaterMarkPreview.qml", "WatermarkPreviewImage"},
    {"KvPageMoreShowOnePic.qml", "ShowBigPic"},
    {"KvColorLevelSetting.qml", "ColorLevelImage"},
};

const char *providerOfPage(const QString &qmlName)
{
    for (const auto &entry : kPageImageProviders) {
        if (qmlName == QLatin1String(entry.page))
            return entry.provider;
    }
    return nullptr;
}

// Online material models of the pages that show materials: context names and
// the material kind whose list and item models they are.
const struct
{
    const char *page;
    const char *listName;
    const char *itemName;
    const char *kind;
} kPageMaterialModels[] = {
    {"PuzzleMain.qml", "onlineImageListModel", "onlineImageItemModel", "background"},
    {"PuzzleMain.qml", "onlineTextureListModel", "onlineTextureItemModel", "texture"},
    {"PuzzleMain.qml", "smartListModel", "smartItemModel", "smart"},
    {"PuzzleMain.qml", "creativeListModel", "creativeItemModel", "creative"},
    {"KvPsdLayerStyleTextureBox.qml", "onlineTextureListModel", "onlineTextureItemModel", "texture"},
    {"KvPsdLayerStylePatternBox.qml", "onlineImageListModel", "onlineImageItemModel", "background"},
    {"KvNewImage.qml", "onlineTemplateListModel", "onlineTemplateItemModel", "Recommend"},
    {"KvNewImage.qml", "newCreateListModel", "newCreateItemModel", "new_create"},
    {"KvNewBlankImage.qml", "onlineTemplateListModel", "onlineTemplateItemModel", "Recommend"},
    {"KvNewBlankImage.qml", "newCreateListModel", "newCreateItemModel", "new_create"},
    {"KvObjLayerPresetMaskDialog.qml", "maskListModel", "maskItemModel", "mask"},
};

// Milliseconds since the epoch, kept as a 64-bit integer in the event.
QJsonValue usageTimestamp()
{
    return QJsonValue(double(QDateTime::currentMSecsSinceEpoch()));
}

// Usage events stay in the local log; nothing is sent anywhere.
void logUsageEvent(const QString &qmlName)
{
    QString userId = CKVAppSetting::GetInstance()->getAccountNo();
    if (userId.isEmpty())
        userId = QStringLiteral("0");
    const QJsonObject event{
        {QStringLiteral("userid"), userId},
        {QStringLiteral("bhv_type"), QStringLiteral("window")},
        {QStringLiteral("bhv_name"), qmlName},
        {QStringLiteral("bhv_timestamp"), usageTimestamp()},
        {QStringLiteral("bhv_event"), QStringLiteral("start")},
        {QStringLiteral("bhv_duration"), QString()},
        {QStringLiteral("bhv_param"), QString()},
    };
    writeLog(QStringLiteral("usage event ") + QString::fromUtf8(QJsonDocument(event).toJson(QJsonDocument::Compact)));
}

// The effect filters draw their on-canvas handles only while their dialog is up;
// the selection tools also show the filter frame.
void setFilterUi(IFramework *framework, bool shown)
{
    if (!framework)
        return;
    framework->setGlobalParam(QStringLiteral("gmic_filter_state"),
                              shown ? QStringLiteral("show") : QStringLiteral("close"));
    CZoToolController *tools = CKVAppInstance::GetInstance()->getToolController();
    const int tool = tools ? tools->getToolType() : -1;
    if (tool >= 1 && tool <= 3)
        framework->setGlobalParam(QStringLiteral("showFilterUI"),
                                  shown ? QStringLiteral("show") : QStringLiteral("hide"));
}

// Keeps r's left/right (top/bottom) edges within [low, high] as the host's drag rule does.
int clampAxis(int pos, int size, int low, int high)
{
    if (pos < low)
        return low;
    if (pos + size > high)
        return high - size;
    return pos;
}

} // namespace

void CKVMainWindow::showDialog(const QString &qmlName, const QString &strPageData, bool modalDialog, int x, int y,
                               int width, int height, bool bTop)
{
    MainWindowDialogState &g = d->dialogs;
    const QString pageData = KvPageData::build({{QStringLiteral("pageName"), qmlName}}) + QLatin1Char('&')
                             + strPageData;

    // Colour and gradient selection exclude each other.
    if (qmlName == QLatin1String(kColorSelection) && g.containers.contains(QLatin1String(kGradientSelection)))
        closeDialog(QLatin1String(kGradientSelection));
    else if (qmlName == QLatin1String(kGradientSelection) && g.containers.contains(QLatin1String(kColorSelection)))
        closeDialog(QLatin1String(kColorSelection));

    QWidget *container = g.containers.value(qmlName);
    if (container) {
        emit settingPageChanged(pageData);
        if (QQuickWidget *view = g.views.value(qmlName))
            view->setFocus(Qt::OtherFocusReason);
    } else {
        logUsageEvent(qmlName);
        createDialog(qmlName, modalDialog, x, y, width, height, bTop, pageData);
        container = g.containers.value(qmlName);
    }
    if (!container)
        return;

    if (g.keepAlive.contains(qmlName)) {
        container->raise();
        if (!modalDialog)
            container->setGeometry(x, y, width, height);
    }
    container->show();
    afterDialogShown(qmlName, strPageData);
}

void CKVMainWindow::createDialog(const QString &qmlName, bool modal, int x, int y, int width, int height, bool bTop,
                                 const QString &pageData)
{
    MainWindowDialogState &g = d->dialogs;
    auto *container = new QWidget(this);
    container->setStyleSheet(QStringLiteral("QWidget { background:#00000000;}"));
    auto *view = new QQuickWidget(container);
    g.containers.insert(qmlName, container);
    g.views.insert(qmlName, view);

    prepareEngine(view->engine());
    publishDialogContext(qmlName, view->rootContext());

    if (bTop)
        view->setAttribute(Qt::WA_AlwaysStackOnTop);
    view->setClearColor(Qt::transparent);
    view->setResizeMode(QQuickWidget::SizeRootObjectToView);
    view->setAttribute(Qt::WA_AcceptTouchEvents);
    view->setFocus(Qt::OtherFocusReason);

    QQmlEngine *engine = view->engine();
    engine->addImageProvider(QStringLiteral("CodeImg"), new ImageProvider(this));
    if (const char *providerName = providerOfPage(qmlName)) {
        // The engine owns it; the window keeps it for picture updates while the page is up.
        auto *provider = new WatermarkImageProvider;
        engine->addImageProvider(QLatin1String(providerName), provider);
        g.imageProviders.insert(QLatin1String(providerName), provider);
        if (qmlName == QLatin1String("KvColorLevelSetting.qml"))
            d->effects.levels->colorLevelPageOpened();
    } else if (qmlName == QLatin1String("KvThresholdValue.qml") && d->services.toningControl) {
        d->services.toningControl->registerImageProvider(engine, false);
    }

    // Geometry before the source: the root item takes the view's size as it is created.
    if (modal) {
        view->setGeometry(x, y, width, height);
        container->setGeometry(0, 0, this->width(), this->height());
    } else {
        view->setGeometry(0, 0, width, height);
        container->setGeometry(x, y, width, height);
    }
    view->setSource(QUrl(QStringLiteral("qrc:///qml/") + qmlName));
    if (view->status() == QQuickWidget::Error)
        writeLog(QStringLiteral("dialog page not loaded: ") + qmlName);
    emit settingPageChanged(pageData);
}

// Seam dialog pages not shipped (`CKVMainWindow::offerDialogPage`), for image adjustments: a
// page that is not shipped (the gradient picker "KvObjectPhotoGradientSelection.qml") tells the
// user it is not available and answers false.
bool CKVMainWindow::offerDialogPage(const QString &qmlName)
{
    if (QFile::exists(QStringLiteral(":/qml/") + qmlName))
        return true;
    writeLog(QStringLiteral("dialog page not available yet: ") + qmlName);
    showQmlMessage(trText("IDS_MSGBOX_WARN_TITLE", ""),
                   trText("IDS_PAGE_NOT_AVAILABLE", "This page is not available in this version."),
                   QStringLiteral("toast"), true);
    return false;
}

void CKVMainWindow::publishDialogContext(const QString &qmlName, QQmlContext *context)
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    MainWindowServices &s = d->services;

    context->setContextProperty(QStringLiteral("appTranslator"), CKVTranslator::GetInstance());
    context->setContextProperty(QStringLiteral("appInstance"), instance);
    context->setContextProperty(QStringLiteral("appSetting"), setting);
    context->setContextProperty(QStringLiteral("funcParamController"), CFuncParamManage::GetInstance());
    context->setContextProperty(QStringLiteral("vpController"), instance->getVPController());
    context->setContextProperty(QStringLiteral("platformAPI"), instance->getPlatformAPI());
    context->setContextProperty(QStringLiteral("packageDownload"), instance->getPackageDownloadController());
    context->setContextProperty(QStringLiteral("AIGCController"), instance->getAIGCController());
    context->setContextProperty(QStringLiteral("frontendController"), instance->getFrontendController());
    context->setContextProperty(QStringLiteral("ZoToolController"), instance->getToolController());
    context->setContextProperty(QStringLiteral("OpenPdfController"), openPdfController());
    context->setContextProperty(QStringLiteral("ZoRTAIController"), instance->getRTAIController());
    context->setContextProperty(QStringLiteral("SlicingController"), instance->getSlicingController());
    context->setContextProperty(QStringLiteral("urSaveTaskScheduler"), instance->getURSaveTaskScheduler());
    context->setContextProperty(QStringLiteral("videoController"), instance->getVideoController());
    context->setContextProperty(QStringLiteral("animatedController"), instance->getAnimatedController());
    publishAIModels(context);
    // Published empty until the screen capture brings them.
    for (const char *name : {"screenController", "screenListModel"})
        context->setContextProperty(QLatin1String(name), kNone);
    publishFileSystemModel(context);
    if (qmlName == QLatin1String("KvMotionPathSelection.qml"))
        context->setContextProperty(QStringLiteral("motionListModel"), d->qml.motionList.get());
    if (isOneOf(qmlName, {"KvAudioRecorder.qml", "KvAudioCutting.qml"}))
        context->setContextProperty(QStringLiteral("soundController"), instance->getSoundController());
    if (qmlName == QLatin1String("KvEduEqscribeEditor.qml"))
        context->setContextProperty(QStringLiteral("eduController"), instance->getEduController());
    if (qmlName == QLatin1String("KvTextToSpeech.qml"))
        context->setContextProperty(QStringLiteral("textToSpeechController"), instance->getTextToSpeechController());
    context->setContextProperty(QStringLiteral("appMainWindow"), this);
    if (d->qml.toolTip)
        d->qml.toolTip->setToolTipFont(setting->getFontFamily());
    context->setContextProperty(QStringLiteral("mtoolTip"), d->qml.toolTip);

    // Pages that get more than every page.
    raiseOpenFlags(qmlName);
    if (isOneOf(qmlName, {"KvBrowseCtrl.qml", "PuzzleMain.qml", "KvPsdLayerStyleTextureBox.qml",
                          "KvPsdLayerStylePatternBox.qml", "KvPageMoreMain.qml", "KvShareImage.qml",
                          "KvObjLayerPresetMaskDialog.qml"}))
        context->setContextProperty(QStringLiteral("photoListModel"), d->qml.photoList.get());
    if (qmlName == QLatin1String("KvSetup.qml"))
        context->setContextProperty(QStringLiteral("shortcutsModel"), d->qml.shortcutList.get());
    if (qmlName == QLatin1String("KvObjectPhotoTransformPanel.qml"))
        context->setContextProperty(QStringLiteral("warpUIControl"), s.warpControl);
    for (const auto &entry : kPageMaterialModels) {
        // Published even when no model of that kind exists.
        if (qmlName == QLatin1String(entry.page)) {
            const QString kind = QLatin1String(entry.kind);
            context->setContextProperty(QLatin1String(entry.listName), d->qml.listModels.value(kind));
            context->setContextProperty(QLatin1String(entry.itemName), d->qml.itemModels.value(kind));
        }
    }
    if (isOneOf(qmlName, {"KvSetup.qml", "KvNewImage.qml", "KvNewBlankImage.qml", "KvColorSpaceMismatch.qml",
                          "KvColorSpaceMissing.qml"})
        && s.colorspaceControl)
        s.colorspaceControl->initQmlContext(context, qmlName);
    if (qmlName == QLatin1String("KvPdfFileOpenDialog.qml")) {
        COpenPdfController *pdf = openPdfController();
        context->setContextProperty(QStringLiteral("openPdfViewModel"), pdf ? pdf->getOpenPdfViewModel() : nullptr);
    }
    // Seam "actionListModel" of the action recorder page, for batch processing: published as
    // null.
    if (qmlName == QLatin1String("KvActionReplay.qml"))
        context->setContextProperty(QStringLiteral("actionListModel"), kNone);
    if (isOneOf(qmlName, {"KvObjectPhotoNaturalSaturation.qml", "KvObjectPhotoToneSeparation.qml",
                          "KvThresholdValue.qml", "KvObjectPhotoExposure.qml", "KvObjectPhotoOptionalColor.qml",
                          "KvObjectPhotoBlackAndWhite.qml", "KvObjectPhotoShadowHighLight.qml",
                          "KvRightPanelObjcetAdjust.qml"})
        && s.toningControl)
        s.toningControl->initQmlContext(context);
    // The channel dialogs and the two dialogs that list channel names.
    if (isOneOf(qmlName, {"KvChannelCreate.qml", "KvChannelSpotColorCreate.qml", "KvChannelAlphaOption.qml",
                          "KvChannelSpotColorOption.qml", "KvChannelCopy.qml", "KvChannelMoreOptionsPanel.qml",
                          "KvColorLevelSetting.qml", "KvObjectPhotoBrightnessAdvanceSetting.qml"})) {
        context->setContextProperty(QStringLiteral("channelUIControl"), static_cast<QObject *>(s.channelControl));
        context->setContextProperty(QStringLiteral("channelModel"), channelListModel());
    }
    if (qmlName.contains(QLatin1String("KvObjAdjustLayer")) && s.adjustLayerControl)
        s.adjustLayerControl->initQmlContext(context);
    if (qmlName.contains(QLatin1String("KvPsdLayerStyle")) && s.layerStyleControl)
        s.layerStyleControl->initQmlContext(context, qmlName);
    if (qmlName == QLatin1String("KvUsageRecordMoreDialog.qml")) {
        CURSaveTaskScheduler *records = instance->getURSaveTaskScheduler();
        context->setContextProperty(QStringLiteral("fileRecordsMoreModel"),
                                    records ? records->getRecordsMoreModel() : nullptr);
    }
    if (qmlName == QLatin1String("KvTextFontReplaceManage.qml") || qmlName == QLatin1String("KvTextPanel.qml"))
        CTextFontHelper::instance()->initQmlContext(context);
    if (qmlName == QLatin1String("KvRawImageOpen.qml")) {
        context->setContextProperty(QStringLiteral("rawReader"), rawReader());
        d->ui.shortcutsEnabled = false;
    }
    if (qmlName == QLatin1String("KvOpenSmartBeautyDialog.qml")) {
        d->ui.shortcutsEnabled = false;
        context->setContextProperty(QStringLiteral("localCache"), CLocalCacheManage::GetInstance());
    }
    if (qmlName == QLatin1String("KvMessage.qml")) {
        MainWindowDialogState &g = d->dialogs;
        if (!g.userMessages) {
            g.userMessages = std::make_unique<CObjectListModel>();
            g.userMessages->initRoles(QStringLiteral(
                "id,messageid,status,createtime,viewtime,title,describtion,type,url,icon,ip,event,memo"));
        }
        context->setContextProperty(QStringLiteral("userMessageModel"), g.userMessages.get());
    }
}

void CKVMainWindow::raiseOpenFlags(const QString &qmlName)
{
    MainWindowDialogState &g = d->dialogs;
    for (const auto &page : kFlaggedPages) {
        if (qmlName == QLatin1String(page.name))
            g.openFlags.insert(int(page.flag));
    }
    // The colour picker opened from a tool previews on the canvas like the focus blur.
    if (qmlName == QLatin1String(kColorSelectionDialog) && d->ui.colorDialogFromEyedropper)
        g.openFlags.insert(int(DialogFlag::BlurPreview));

    if (qmlName == QLatin1String("KvBrowseCtrl.qml")) {
        d->ui.browserIndex = -1;
    } else if (isOneOf(qmlName, {"KvPageMoreMain.qml", "KvPdfFileOpenDialog.qml"})) {
        d->ui.batchImageIndex = -1;
    } else if (isOneOf(qmlName, {"KvObjectRadialBlur.qml", "KvObjectCircleTransform.qml"})) {
        setFilterUi(d->services.framework, true);
    }
}

void CKVMainWindow::afterDialogShown(const QString &qmlName, const QString &callerData)
{
    if (isOneOf(qmlName, {"KvPageMoreCropPreview.qml", "KvPageMoreWaterMarkPreview.qml"}))
        d->dialogs.openFlags.insert(int(DialogFlag::WatermarkPreview));
    // The browser's picture viewer fills the work area left of the right panel.
    if (MainWindow *viewer = d->services.imageViewer; viewer && qmlName == QLatin1String("KvBrowseCtrl.qml")) {
        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        const int panel = int(setting->getWorkArea().value(QStringLiteral("rightPanelWidth")).toInt()
                              * double(setting->getObjectWidthRatio()));
        viewer->raise();
        viewer->setGeometry(0, 0, width() - panel, height());
        viewer->setAttribute(Qt::WA_AlwaysStackOnTop);
        viewer->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowStaysOnTopHint);
        viewer->show();
    }

    if (isOneOf(qmlName, {"KvPageMoreMain.qml", "PuzzleMain.qml"}))
        emit notifyQuickApplication(callerData);
    else if (qmlName == QLatin1String("KvNewImage.qml") && callerData == QLatin1String("template"))
        emit selectTemplateFile();
    else if (qmlName == QLatin1String("KvOpenSmartBeautyDialog.qml"))
        emit notifySmartBeautyWindowSelecetApp(callerData);

    // The action recorder stays above the pages opened while it is up; its own
    // two sub-dialogs above it.
    MainWindowDialogState &g = d->dialogs;
    const QString replay = QStringLiteral("KvActionReplay.qml");
    if (QWidget *replayContainer = g.containers.value(replay); replayContainer && qmlName != replay) {
        replayContainer->raise();
        if (isOneOf(qmlName, {"KvActionReplayNewAction.qml", "KvActionReplayNewGroup.qml"}))
            if (QWidget *container = g.containers.value(qmlName))
                container->raise();
    }
}

void CKVMainWindow::doShowDialog(const QString &qmlName, const QString &strPageData, bool modalDialog, int x, int y,
                                 int, int, bool bTop)
{
    showDialog(qmlName, strPageData, modalDialog, x, y, width(), height(), bTop);
}

void CKVMainWindow::showOnePic()
{
    doShowDialog(QStringLiteral("KvPageMoreShowOnePic.qml"),
                 KvPageData::build({{QStringLiteral("picResource"), QStringLiteral("edit")}}), true, 0, 0, 0, 0, true);
}

void CKVMainWindow::closeDialog(const QString &qmlName, const QVariantMap &results)
{
    MainWindowDialogState &g = d->dialogs;
    const bool progressPage = qmlName == QLatin1String(kProgressPage);
    if (g.awaited.contains(qmlName) || (progressPage && g.progressPolled)) {
        g.results.insert(qmlName, results);
        emit dialogClosed(qmlName);
    }

    if (qmlName.isEmpty()) {
        const QStringList open = g.containers.keys();
        for (const QString &name : open) {
            if (!isOneOf(name, {kProgressPage, "KvAIGCBottomToolBar.qml", "KvAIGCPreviewDialog.qml",
                                "KvAIGCPreviewListDialog.qml"}))
                closeDialog(name);
        }
        return;
    }

    const bool wasOpen = g.containers.contains(qmlName);
    if (wasOpen) {
        if (g.keepAlive.contains(qmlName)) {
            if (QWidget *container = g.containers.value(qmlName))
                container->hide();
            if (progressPage) {
                g.progressShown = false;
                g.progressPolled = false;
            }
            return;
        }
        QPointer<QWidget> container = g.containers.take(qmlName);
        g.views.remove(qmlName);
        if (const char *providerName = providerOfPage(qmlName))
            g.imageProviders.remove(QLatin1String(providerName));
        if (container) {
            container->close();
            container->setParent(nullptr);
            // Later: the page may be closing itself from one of its own handlers.
            container->deleteLater();
        }
    }
    afterDialogClosed(qmlName, wasOpen);
}

void CKVMainWindow::afterDialogClosed(const QString &qmlName, bool wasOpen)
{
    if (wasOpen)
        lowerOpenFlags(qmlName);
    if (wasOpen && qmlName != QLatin1String("KvProgressBar.qml"))
        d->ui.shortcutsEnabled = true;
    if (isOneOf(qmlName, {"KvRawImageOpen.qml", "KvOpenSmartBeautyDialog.qml"}))
        d->ui.shortcutsEnabled = true;
    if (isOneOf(qmlName, {"KvPageMoreCropPreview.qml", "KvPageMoreWaterMarkPreview.qml"}))
        d->dialogs.openFlags.remove(int(DialogFlag::WatermarkPreview));
    if (CKvColorspaceUIControl *colorspace = d->services.colorspaceControl) {
        if (qmlName == QLatin1String("KvSetup.qml")) {
            if (colorspace->isChanged())
                colorspace->saveSetting();
            colorspace->qmlNotifyInit(false);
        } else if (qmlName == QLatin1String("KvNewImage.qml")) {
            colorspace->qmlNotifyInit(false);
        }
    }
    // The browser hid the canvas; the edit page needs it back.
    if (qmlName == QLatin1String("KvBrowseCtrl.qml") && d->ui.mainPageIndex == 1) {
        if (CKVGraphicsView *view = d->services.currentView; view && view->isHidden())
            view->show();
    }
}

void CKVMainWindow::lowerOpenFlags(const QString &qmlName)
{
    MainWindowDialogState &g = d->dialogs;
    for (const auto &page : kFlaggedPages) {
        if (qmlName == QLatin1String(page.name))
            g.openFlags.remove(int(page.flag));
    }
    if (qmlName == QLatin1String(kColorSelectionDialog)) {
        if (d->ui.colorDialogFromEyedropper)
            g.openFlags.remove(int(DialogFlag::BlurPreview));
        emit notifyCloseColorDialog();
    } else if (qmlName == QLatin1String("KvBrowseCtrl.qml")) {
        if (MainWindow *viewer = d->services.imageViewer) {
            viewer->showPicture(QStringLiteral("show null image"));
            viewer->hide();
        }
    } else if (qmlName == QLatin1String("PuzzleMain.qml")) {
        QMutexLocker lock(&g.fileListMutex);
        for (const QString &path : qAsConst(g.puzzleTempFiles)) {
            if (QFileInfo(path).isFile() && !QFile::remove(path))
                writeLog(QStringLiteral("puzzle temporary file not removed: ") + path);
        }
        g.puzzleTempFiles.clear();
    } else if (qmlName == QLatin1String("KvPageMoreMain.qml")) {
        closeDialog(QStringLiteral("KvPageMoreShowOnePic.qml"));
        closeDialog(QStringLiteral("KvPageMoreCropPreview.qml"));
        d->ui.batchPage = QStringLiteral("rename");
    } else if (isOneOf(qmlName, {"KvObjectRadialBlur.qml", "KvObjectCircleTransform.qml"})) {
        setFilterUi(d->services.framework, false);
    }
}

void CKVMainWindow::publishFileSystemModel(QQmlContext *context)
{
    // One model per page, owned by the page's context.
    auto *model = new DisplayFileSystemModel(context);
    model->setFilter(QDir::Filters(25612));
    model->setNameFilterDisables(false);
    model->setResolveSymlinks(true);
    const QModelIndex root = model->setRootPath(QDir::rootPath());
    context->setContextProperty(QStringLiteral("fileSystemModel"), model);
    context->setContextProperty(QStringLiteral("rootPathIndex"), QVariant::fromValue(root));
}

WatermarkImageProvider *CKVMainWindow::dialogImageProvider(const QString &providerName) const
{
    return d->dialogs.imageProviders.value(providerName);
}

// The histogram counting comes with the image adjustments; until then the
// levels picture stays as it is.
bool CKVMainWindow::isDialogFlagSet(DialogFlag flag) const
{
    return d->dialogs.openFlags.contains(int(flag));
}

void CKVMainWindow::setSavePromptShowing(bool showing)
{
    d->dialogs.savePromptUp = showing;
}

void CKVMainWindow::addPuzzleTempFile(const QString &path)
{
    QMutexLocker lock(&d->dialogs.fileListMutex);
    d->dialogs.puzzleTempFiles.append(path);
}

QString CKVMainWindow::waitDialogResult(const QString &qmlName)
{
    return waitDialogResultMap(qmlName).value(QLatin1String(kModalResult)).toString();
}

QVariantMap CKVMainWindow::waitDialogResultMap(const QString &qmlName)
{
    MainWindowDialogState &g = d->dialogs;
    const QPointer<QWidget> container = g.containers.value(qmlName);
    // A page that is not up can never close: waiting for it would never end.
    if (!container || (g.keepAlive.contains(qmlName) && container->isHidden()))
        return g.results.value(qmlName);

    g.results.remove(qmlName);
    ++g.awaited[qmlName];
    {
        QEventLoop loop;
        connect(this, &CKVMainWindow::dialogClosed, &loop, [&loop, &qmlName](const QString &closed) {
            if (closed == qmlName)
                loop.quit();
        });
        loop.exec();
    }
    const QVariantMap results = g.results.value(qmlName);
    if (--g.awaited[qmlName] <= 0) {
        g.awaited.remove(qmlName);
        // The progress page's results stay while it is polled.
        if (qmlName != QLatin1String(kProgressPage) || !g.progressPolled)
            g.results.remove(qmlName);
    }
    return results;
}

QString CKVMainWindow::pollProgressDialogResult()
{
    MainWindowDialogState &g = d->dialogs;
    g.progressPolled = true;
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    QVariantMap &results = g.results[QLatin1String(kProgressPage)];
    if (!results.contains(QLatin1String(kModalResult)))
        results.insert(QLatin1String(kModalResult), QString());
    return results.value(QLatin1String(kModalResult)).toString();
}

void CKVMainWindow::moveDialog(const QString &qmlName, int x_offset, int y_offset)
{
    QWidget *container = d->dialogs.containers.value(qmlName);
    if (!container)
        return;
    QRect r = container->geometry().translated(x_offset, y_offset);
    const QRect g = geometry();
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const double wr = setting->getObjectWidthRatio();
    const double hr = setting->getObjectHeightRatio();

    if (isOneOf(qmlName, {"KvObjectSettingEffectFocusBlur.qml", "KvObjectCircleTransform.qml", "KvObjectRadialBlur.qml",
                          "Kv2ObjectPhotoColorSelectionDialog.qml"})) {
        r.moveLeft(clampAxis(r.x(), r.width(), g.x() + int(282 * wr), g.x() + g.width() - int(375 * wr)));
        r.moveTop(clampAxis(r.y(), r.height(), g.y() + int(86 * hr), g.y() + g.height() - int(20 * hr)));
    } else if (qmlName == QLatin1String("KvActionReplay.qml")) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const QRect s = screen ? screen->geometry() : g;
        auto limits = [](int pos, int size, int screenSize) {
            if (pos < 0)
                return qMakePair(-pos, size);
            if (pos + size < screenSize)
                return qMakePair(0, size);
            return qMakePair(0, screenSize - pos);
        };
        const auto h = limits(g.x(), g.width(), s.width());
        const auto v = limits(g.y(), g.height(), s.height());
        r.moveLeft(clampAxis(r.x(), r.width(), h.first, h.second));
        r.moveTop(clampAxis(r.y(), r.height(), v.first, v.second));
    }
    container->setGeometry(r);
}

void CKVMainWindow::resizeDialog(const QString &qmlName, int x_offset, int y_offset, int w_offset, int h_offset)
{
    QWidget *container = d->dialogs.containers.value(qmlName);
    QQuickWidget *view = d->dialogs.views.value(qmlName);
    if (!container || !view)
        return;
    const QRect r = container->geometry();
    container->setGeometry(r.x() + x_offset, r.y() + y_offset, r.width() + w_offset, r.height() + h_offset);
    view->resize(r.width() + w_offset, r.height() + h_offset);
}

QPointF CKVMainWindow::getQmlDialogPos(const QString &qmlName) const
{
    const QWidget *container = d->dialogs.containers.value(qmlName);
    return container ? QPointF(container->pos()) : QPointF(0, 0);
}

bool CKVMainWindow::hasVisibleDialog() const
{
    if (CZoRTAIController *rtai = CKVAppInstance::GetInstance()->getRTAIController(); rtai && rtai->isRTAIStarted())
        return false;
    for (const QPointer<QWidget> &container : d->dialogs.containers) {
        if (container && container->isVisible())
            return true;
    }
    return d->dialogs.savePromptUp;
}

QQuickWidget *CKVMainWindow::dialogView(const QString &qmlName) const
{
    return d->dialogs.views.value(qmlName);
}

QWidget *CKVMainWindow::dialogContainer(const QString &qmlName) const
{
    return d->dialogs.containers.value(qmlName);
}

bool CKVMainWindow::isShortcutEnabled() const
{
    return d->ui.shortcutsEnabled;
}
