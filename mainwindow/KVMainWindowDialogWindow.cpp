// The window's side of the dialog host (ui/DialogHost.h) and of the page
// controller (ui/DialogPageController.h): the context items only the window's
// subsystems can give a page, and what a page's opening and closing switches
// in them.

#include "mainwindow/KVMainWindowDialogWindow.h"

#include "mainwindow/KVMainWindowHelpers.h"
#include "mainwindow/KVMainWindowPrivate.h"
#include "document/BatchViewController.h"

#include "ai/ZoRTAIController.h"
#include "app/KVAppInstance.h"
#include "app/URSaveTaskScheduler.h"
#include "batch/ActionReplayManager.h"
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
#include "media/TextToSpeechController.h"
#include "objects/edu/KVEduController.h"
#include "objects/TextFontHelper.h"
#include "ui/DialogPageController.h"
#include "ui/ImageProvider.h"
#include "ui/ObjectListModel.h"
#include "util/KVAppSetting.h"
#include "util/UtilFunction.h"
#include "viewer/Config.h"
#include "viewer/MainWindow.h"
#include "viewer/PicManager.h"
#include "app/FrameworkNotifyController.h"
#include "app/StartupController.h"
#include "canvas/KeyCommandController.h"
#include "canvas/WorkAreaController.h"

#include <framework/IFramework.h>

#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWidget>

// Carries requests from dialog pages to the parts of the window that can answer them. The first
// group of methods passes page events on to the window's page controller; the second supplies
// engines, context items, models and image providers, and switches tools, the filter frame and the
// picture viewer. Each call looks up its target afresh through m_window or an application-wide
// instance, so this object caches no subsystem. m_window is used without a null check, so the
// window must outlive this object.
CKVMainWindowDialogWindow::CKVMainWindowDialogWindow(CKVMainWindow *window)
    : m_window(window)
{
}

// ---- IDialogWindow ----

void CKVMainWindowDialogWindow::preparePage(const QString &qmlName, QQuickWidget *view)
{
    m_window->d->dialogPages->preparePage(qmlName, view);
}

void CKVMainWindowDialogWindow::pageShown(const QString &qmlName, const QString &callerData)
{
    m_window->d->dialogPages->pageShown(qmlName, callerData);
}

// The page controller handles the closing first, and only then is the online image part told.
// wasOpen keeps a close notice for a page that was not open from ending a wait, and onlineImages
// may be null.
void CKVMainWindowDialogWindow::pageClosed(const QString &qmlName, bool wasOpen)
{
    m_window->d->dialogPages->pageClosed(qmlName, wasOpen);
    // Closed without a request, the super resolution page ends a start-up wait.
    if (wasOpen && qmlName == QLatin1String("KvObjectSettingOnlineSuperPoints.qml") && m_window->d->onlineImages)
        m_window->d->onlineImages->superPointsWindowClosed();
}

void CKVMainWindowDialogWindow::setShortcutsEnabled(bool enabled)
{
    m_window->d->shell.keys->setShortcutsEnabled(enabled);
}

// A missing controller counts as not running, so the answer is then false.
bool CKVMainWindowDialogWindow::realTimeAiRunning()
{
    CZoRTAIController *rtai = CKVAppInstance::GetInstance()->getRTAIController();
    return rtai && rtai->isRTAIStarted();
}

void CKVMainWindowDialogWindow::doPerspectiveWarp(int mode)
{
    m_window->doPerspectiveWarp(mode);
}

// ---- IDialogPageHost ----

void CKVMainWindowDialogWindow::prepareEngine(QQmlEngine *engine)
{
    m_window->prepareEngine(engine);
}

void CKVMainWindowDialogWindow::publishCommonContext(QQmlContext *context)
{
    m_window->publishDialogContext(context);
}

// Handles one item per call. Some cases set a named property themselves, others hand the context
// to a control that fills it in, and ToningPictures works on the engine instead. A new item needs
// its own case: there is no default, so an item without one publishes nothing.
void CKVMainWindowDialogWindow::publishContextItem(DialogContextItem item, const QString &qmlName,
                                                   QQmlContext *context)
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    CKVMainWindowPrivate &p = *m_window->d;
    // The context does not take ownership of value, so the object must live as long as the page
    // may use it. A null value still defines the name, so QML reads null from it instead of
    // failing with a reference error.
    const auto publish = [context](const char *name, QObject *value) {
        context->setContextProperty(QLatin1String(name), value);
    };
    switch (item) {
    case DialogContextItem::MotionList:
        publish("motionListModel", p.qml->model(CMainViewController::Model::Motions));
        break;
    case DialogContextItem::SoundController:
        publish("soundController", instance->getSoundController());
        break;
    case DialogContextItem::EduController:
        publish("eduController", instance->getEduController());
        break;
    case DialogContextItem::TextToSpeech:
        publish("textToSpeechController", instance->getTextToSpeechController());
        break;
    case DialogContextItem::PhotoList:
        publish("photoListModel", p.qml->model(CMainViewController::Model::Photos));
        break;
    case DialogContextItem::ShortcutList:
        publish("shortcutsModel", p.qml->model(CMainViewController::Model::Shortcuts));
        break;
    case DialogContextItem::WarpControl:
        publish("warpUIControl", p.uiControls.warpControl);
        break;
    case DialogContextItem::ColorSpace:
        // Here the control receives the page name along with the context. Without a control
        // nothing is called, unlike the cases that publish a null object under a fixed name.
        if (p.uiControls.colorspaceControl)
            p.uiControls.colorspaceControl->initQmlContext(context, qmlName);
        break;
    case DialogContextItem::PdfViewModel: {
        COpenPdfController *pdf = m_window->openPdfController();
        // Without a PDF controller the name is still published, with null as its value.
        publish("openPdfViewModel", pdf ? pdf->getOpenPdfViewModel() : nullptr);
        break;
    }
    case DialogContextItem::ActionList:
        publish("actionListModel", CActionReplayManager::GetInstance()->listModel());
        break;
    case DialogContextItem::Toning:
        if (p.uiControls.toningControl)
            p.uiControls.toningControl->initQmlContext(context);
        break;
    case DialogContextItem::Channels:
        publish("channelUIControl", static_cast<QObject *>(p.uiControls.channelControl));
        publish("channelModel", m_window->channelListModel());
        break;
    case DialogContextItem::AdjustLayer:
        if (p.uiControls.adjustLayerControl)
            p.uiControls.adjustLayerControl->initQmlContext(context);
        break;
    case DialogContextItem::LayerStyle:
        if (p.uiControls.layerStyleControl)
            p.uiControls.layerStyleControl->initQmlContext(context, qmlName);
        break;
    case DialogContextItem::RecordsMore: {
        CURSaveTaskScheduler *records = instance->getURSaveTaskScheduler();
        publish("fileRecordsMoreModel", records ? records->getRecordsMoreModel() : nullptr);
        break;
    }
    case DialogContextItem::TextFonts:
        CTextFontHelper::instance()->initQmlContext(context);
        break;
    case DialogContextItem::RawReader:
        publish("rawReader", m_window->rawReader());
        break;
    case DialogContextItem::LocalCache:
        publish("localCache", CLocalCacheManage::GetInstance());
        break;
    case DialogContextItem::ToningPictures:
        // Image providers belong to the engine, not to a context, so the engine is taken from the
        // context and whatever is registered there is reachable from its other contexts too.
        if (p.uiControls.toningControl)
            p.uiControls.toningControl->registerImageProvider(context->engine(), false);
        break;
    case DialogContextItem::TextMaterialClasses:
        publish("textMaterialClassModel", p.qml->classModel(QStringLiteral("text_material")));
        publish("aitextClassModel", p.qml->classModel(QStringLiteral("ai_text")));
        break;
    }
}

QObject *CKVMainWindowDialogWindow::materialListModel(const QString &kind) const
{
    return m_window->d->qml->listModel(kind);
}

QObject *CKVMainWindowDialogWindow::materialItemModel(const QString &kind) const
{
    return m_window->d->qml->itemModel(kind);
}

// Allocates a new provider on each call and keeps no pointer to it. The receiver must hand it to
// an engine, whose addImageProvider takes ownership, or delete it itself.
QQuickImageProvider *CKVMainWindowDialogWindow::newCodeImageProvider()
{
    return new ImageProvider(m_window);
}

QQuickImageProvider *CKVMainWindowDialogWindow::newPictureProvider()
{
    return new WatermarkImageProvider;
}

void CKVMainWindowDialogWindow::colorLevelPageOpened()
{
    m_window->d->effects.levels->colorLevelPageOpened();
}

void CKVMainWindowDialogWindow::resetBatchImageIndex()
{
    m_window->d->batchView->setPreviewIndex(-1);
}

void CKVMainWindowDialogWindow::stopBatchJob()
{
    m_window->batchProcessForceThreadEnd();
}

// Sets one or two framework parameters, and their closing words differ: "close" for the first,
// "hide" for the second. With tool type 2 and shown false, gmic_filter_state becomes "close" and
// showFilterUI becomes "hide"; with tool type 0 only the first is set.
void CKVMainWindowDialogWindow::setFilterUiShown(bool shown)
{
    IFramework *framework = m_window->d->notifier->framework();
    if (!framework)
        return;
    framework->setGlobalParam(QStringLiteral("gmic_filter_state"),
                              shown ? QStringLiteral("show") : QStringLiteral("close"));
    // The selection tools also show the filter frame.
    CZoToolController *tools = CKVAppInstance::GetInstance()->getToolController();
    // Without a tool controller the type becomes -1, which lies outside 1 to 3, so the second
    // parameter is left alone.
    const int tool = tools ? tools->getToolType() : -1;
    if (tool >= 1 && tool <= 3)
        framework->setGlobalParam(QStringLiteral("showFilterUI"),
                                  shown ? QStringLiteral("show") : QStringLiteral("hide"));
}

void CKVMainWindowDialogWindow::showPictureViewer()
{
    MainWindow *viewer = m_window->d->services->imageViewer();
    if (!viewer)
        return;
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    // Scales the stored panel width by the ratio and drops the fraction: 301 at a ratio of 1.25
    // gives 376, so a window 1600 wide leaves 1224 for the viewer. A missing width reads as 0, and
    // the viewer then takes the full window width.
    const int panel = int(setting->getWorkArea().value(QStringLiteral("rightPanelWidth")).toInt()
                          * double(setting->getObjectWidthRatio()));
    viewer->raise();
    viewer->setGeometry(0, 0, m_window->width() - panel, m_window->height());
    viewer->setAttribute(Qt::WA_AlwaysStackOnTop);
    // Replaces the whole set of window flags. Qt hides a widget when its flags change, so show()
    // has to come after this line or the viewer stays invisible.
    viewer->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowStaysOnTopHint);
    viewer->show();
}

// The viewer is hidden and not deleted. The call to showPicture comes first, while the viewer is
// still on screen.
void CKVMainWindowDialogWindow::hidePictureViewer()
{
    if (MainWindow *viewer = m_window->d->services->imageViewer()) {
        viewer->showPicture(QStringLiteral("show null image"));
        viewer->hide();
    }
}

void CKVMainWindowDialogWindow::endColorSpacePage(bool saveChanges)
{
    CKvColorspaceUIControl *colorspace = m_window->d->uiControls.colorspaceControl;
    if (!colorspace)
        return;
    // Saving needs both the page's consent and a real change. It comes before
    // qmlNotifyInit(false), which runs whether or not anything was saved.
    if (saveChanges && colorspace->isChanged())
        colorspace->saveSetting();
    colorspace->qmlNotifyInit(false);
}

int CKVMainWindowDialogWindow::mainPageIndex() const
{
    return m_window->d->workArea->mainPageIndex();
}

void CKVMainWindowDialogWindow::showHiddenCanvasView()
{
    // isHidden() is true only for a view hidden in its own right. A view that is invisible just
    // because its parent is hidden is left as it is.
    if (CKVGraphicsView *view = m_window->d->workArea->currentView(); view && view->isHidden())
        view->show();
}

QSize CKVMainWindowDialogWindow::pageAreaSize() const
{
    return m_window->size();
}

bool CKVMainWindowDialogWindow::isMaximized() const
{
    return m_window->isBeMaximized();
}

// Selects the straw tool and passes opkey along as a parameter in the map, under the key of the
// same name. Without a tool controller the request is dropped silently.
void CKVMainWindowDialogWindow::startEyedropperTool(const QString &opkey, bool eyedropper)
{
    if (CZoToolController *tools = toolController())
        tools->setToolType(CZoToolController::STRAWTOOL, {{QStringLiteral("opkey"), opkey}}, eyedropper);
}
