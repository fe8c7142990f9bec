// The window's side of the QML dialog host (ui/DialogHost.h): what a page
// gets from the window's subsystems when it opens, is shown and closes, and
// the window's dialog members, which forward to the host.

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"
#include "mainwindow/KVDialogNames.h"
#include "mainwindow/KVMainWindowDialogWindow.h"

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
#include "ui/DialogHost.h"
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

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWidget>

namespace {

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

} // namespace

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
    // The recorded-actions list comes with the action recorder.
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
}

void CKVMainWindow::raiseOpenFlags(const QString &qmlName)
{
    CDialogHost *host = d->dialogHost.get();
    for (const auto &page : kFlaggedPages) {
        if (qmlName == QLatin1String(page.name))
            host->setPageFlag(int(page.flag), true);
    }
    // The colour picker opened from a tool previews on the canvas like the focus blur.
    if (qmlName == QLatin1String(kColorSelectionDialog) && d->ui.colorDialogFromEyedropper)
        host->setPageFlag(int(DialogFlag::BlurPreview), true);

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
        d->dialogHost->setPageFlag(int(DialogFlag::WatermarkPreview), true);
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
    const QString replay = QStringLiteral("KvActionReplay.qml");
    if (QWidget *replayContainer = dialogContainer(replay); replayContainer && qmlName != replay) {
        replayContainer->raise();
        if (isOneOf(qmlName, {"KvActionReplayNewAction.qml", "KvActionReplayNewGroup.qml"}))
            if (QWidget *container = dialogContainer(qmlName))
                container->raise();
    }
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
        d->dialogHost->setPageFlag(int(DialogFlag::WatermarkPreview), false);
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
    CDialogHost *host = d->dialogHost.get();
    for (const auto &page : kFlaggedPages) {
        if (qmlName == QLatin1String(page.name))
            host->setPageFlag(int(page.flag), false);
    }
    if (qmlName == QLatin1String(kColorSelectionDialog)) {
        if (d->ui.colorDialogFromEyedropper)
            host->setPageFlag(int(DialogFlag::BlurPreview), false);
        emit notifyCloseColorDialog();
    } else if (qmlName == QLatin1String("KvBrowseCtrl.qml")) {
        if (MainWindow *viewer = d->services.imageViewer) {
            viewer->showPicture(QStringLiteral("show null image"));
            viewer->hide();
        }
    } else if (qmlName == QLatin1String("PuzzleMain.qml")) {
        host->removePuzzleTempFiles();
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


// ---- the window's side of the host ----

CKVMainWindowDialogWindow::CKVMainWindowDialogWindow(CKVMainWindow *window)
    : m_window(window)
{
}

void CKVMainWindowDialogWindow::preparePage(const QString &qmlName, QQuickWidget *view)
{
    CKVMainWindow *w = m_window;
    QQmlEngine *engine = view->engine();
    w->prepareEngine(engine);
    w->publishDialogContext(qmlName, view->rootContext());
    engine->addImageProvider(QStringLiteral("CodeImg"), new ImageProvider(w));
    if (const char *providerName = providerOfPage(qmlName)) {
        // The engine owns it; the host keeps it for picture updates while the page is up.
        auto *provider = new WatermarkImageProvider;
        engine->addImageProvider(QLatin1String(providerName), provider);
        w->d->dialogHost->keepImageProvider(qmlName, QLatin1String(providerName), provider);
        if (qmlName == QLatin1String("KvColorLevelSetting.qml"))
            w->d->effects.levels->colorLevelPageOpened();
    } else if (qmlName == QLatin1String("KvThresholdValue.qml") && w->d->services.toningControl) {
        w->d->services.toningControl->registerImageProvider(engine, false);
    }
}

void CKVMainWindowDialogWindow::pageShown(const QString &qmlName, const QString &callerData)
{
    m_window->afterDialogShown(qmlName, callerData);
}

void CKVMainWindowDialogWindow::pageClosed(const QString &qmlName, bool wasOpen)
{
    m_window->afterDialogClosed(qmlName, wasOpen);
}

void CKVMainWindowDialogWindow::setShortcutsEnabled(bool enabled)
{
    m_window->d->ui.shortcutsEnabled = enabled;
}

bool CKVMainWindowDialogWindow::realTimeAiRunning()
{
    CZoRTAIController *rtai = CKVAppInstance::GetInstance()->getRTAIController();
    return rtai && rtai->isRTAIStarted();
}

void CKVMainWindowDialogWindow::doPerspectiveWarp(int mode)
{
    m_window->doPerspectiveWarp(mode);
}

// ---- the window's dialog members ----

void CKVMainWindow::showDialog(const QString &qmlName, const QString &strPageData, bool modalDialog, int x, int y,
                               int width, int height, bool bTop)
{
    d->dialogHost->showDialog(qmlName, strPageData, modalDialog, x, y, width, height, bTop);
}

void CKVMainWindow::doShowDialog(const QString &qmlName, const QString &strPageData, bool modalDialog, int x, int y,
                                 int, int, bool bTop)
{
    d->dialogHost->showDialog(qmlName, strPageData, modalDialog, x, y, width(), height(), bTop);
}

void CKVMainWindow::showOnePic()
{
    doShowDialog(QStringLiteral("KvPageMoreShowOnePic.qml"),
                 KvPageData::build({{QStringLiteral("picResource"), QStringLiteral("edit")}}), true, 0, 0, 0, 0, true);
}

void CKVMainWindow::closeDialog(const QString &qmlName, const QVariantMap &results)
{
    d->dialogHost->closeDialog(qmlName, results);
}

bool CKVMainWindow::offerDialogPage(const QString &qmlName)
{
    return d->dialogHost->offerDialogPage(qmlName);
}

WatermarkImageProvider *CKVMainWindow::dialogImageProvider(const QString &providerName) const
{
    // The window gives the pages only picture providers of this kind.
    return static_cast<WatermarkImageProvider *>(d->dialogHost->imageProvider(providerName));
}

bool CKVMainWindow::isDialogFlagSet(DialogFlag flag) const
{
    return d->dialogHost->isPageFlagSet(int(flag));
}

void CKVMainWindow::setSavePromptShowing(bool showing)
{
    d->dialogHost->setSavePromptShowing(showing);
}

void CKVMainWindow::addPuzzleTempFile(const QString &path)
{
    d->dialogHost->addPuzzleTempFile(path);
}

QString CKVMainWindow::waitDialogResult(const QString &qmlName)
{
    return d->dialogHost->waitDialogResult(qmlName);
}

QVariantMap CKVMainWindow::waitDialogResultMap(const QString &qmlName)
{
    return d->dialogHost->waitDialogResultMap(qmlName);
}

QString CKVMainWindow::pollProgressDialogResult()
{
    return d->dialogHost->pollProgressDialogResult();
}

void CKVMainWindow::moveDialog(const QString &qmlName, int x_offset, int y_offset)
{
    d->dialogHost->moveDialog(qmlName, x_offset, y_offset);
}

void CKVMainWindow::resizeDialog(const QString &qmlName, int x_offset, int y_offset, int w_offset, int h_offset)
{
    d->dialogHost->resizeDialog(qmlName, x_offset, y_offset, w_offset, h_offset);
}

QPointF CKVMainWindow::getQmlDialogPos(const QString &qmlName) const
{
    return d->dialogHost->getQmlDialogPos(qmlName);
}

bool CKVMainWindow::hasVisibleDialog() const
{
    return d->dialogHost->hasVisibleDialog();
}

QQuickWidget *CKVMainWindow::dialogView(const QString &qmlName) const
{
    return d->dialogHost->dialogView(qmlName);
}

QWidget *CKVMainWindow::dialogContainer(const QString &qmlName) const
{
    return d->dialogHost->dialogContainer(qmlName);
}

bool CKVMainWindow::isShortcutEnabled() const
{
    return d->ui.shortcutsEnabled;
}
