// The window's dialog members, which forward to the dialog host
// (ui/DialogHost.h) and its page controller (ui/DialogPageController.h), and
// what every page gets in its context (the QML publishing).

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowDialogWindow.h"

#include "ai/AIGCController.h"
#include "ai/FuncParamManage.h"
#include "ai/ZoRTAIController.h"
#include "ai/ZoScreenManage.h"
#include "app/KVAppInstance.h"
#include "app/URSaveTaskScheduler.h"
#include "canvas/ZoToolController.h"
#include "formats/OpenPdfController.h"
#include "imaging/WatermarkImageProvider.h"
#include "media/KVVideoController.h"
#include "slicing/SlicingController.h"
#include "ui/DialogHost.h"
#include "ui/DialogPageController.h"
#include "ui/DisplayFileSystemModel.h"
#include "ui/KvPageData.h"
#include "ui/ToolTip.h"
#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"
#include "util/PlatformAPI.h"
#include "vpfront/KVAnimatedController.h"
#include "vpfront/KVVPController.h"
#include "web/FrontendController.h"
#include "web/KVPackageDownloadController.h"
#include "canvas/KeyCommandController.h"
#include "formats/Kv3rdPlugins.h"

#include <QDir>
#include <QQmlContext>
#include <QQuickWidget>

// Gives each dialog page the named objects its QML may use, and passes the window's dialog calls
// on to the dialog host. publishDialogContext() fills a page's context with the application's
// controllers, the models, the plug-ins, the tool tip and the window itself; QML finds them by
// these exact, case-sensitive names. It hands part of the work to publishFileSystemModel(), which
// makes a folder model for that context. The dialog calls keep no state here: a page is known by
// its QML file name, and the same name must be used to show, move, wait for and close it.
void CKVMainWindow::publishDialogContext(QQmlContext *context)
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    CKVAppSetting *setting = CKVAppSetting::GetInstance();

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
    CZoScreenManage *screens = instance->getScreenManage();
    context->setContextProperty(QStringLiteral("screenController"), screens);
    context->setContextProperty(QStringLiteral("screenListModel"), screens ? screens->getScreenListModel() : nullptr);
    publishFileSystemModel(context);
    // The plug-in pages: the front and its filter lists, as on the main view.
    context->setContextProperty(QStringLiteral("psdPlugins"), d->services->plugins());
    if (CKv3rdPlugins *plugins = d->services->plugins())
        plugins->initQmlContext(context, QStringLiteral("Filter"));
    context->setContextProperty(QStringLiteral("appMainWindow"), this);
    if (d->qml->toolTip())
        d->qml->toolTip()->setToolTipFont(setting->getFontFamily());
    context->setContextProperty(QStringLiteral("mtoolTip"), d->qml->toolTip());
}

void CKVMainWindow::publishFileSystemModel(QQmlContext *context)
{
    // One model per page, owned by the page's context.
    auto *model = new DisplayFileSystemModel(context);
    // The options are set before setRootPath(), so the listing that call starts already follows
    // them.
    model->setFilter(QDir::Filters(25612));
    // Entries that fail a name filter are left out of the listing; with true they would stay in
    // it, greyed out.
    model->setNameFilterDisables(false);
    model->setResolveSymlinks(true);
    // setRootPath() gives back the index of the root folder in this model. The index means nothing
    // in another model, so both are published together to the same context.
    const QModelIndex root = model->setRootPath(QDir::rootPath());
    context->setContextProperty(QStringLiteral("fileSystemModel"), model);
    // setContextProperty() takes an object or a QVariant, so the index, a plain value, travels
    // wrapped in a QVariant.
    context->setContextProperty(QStringLiteral("rootPathIndex"), QVariant::fromValue(root));
}


// ---- the window's dialog members ----

void CKVMainWindow::showDialog(const QString &qmlName, const QString &strPageData, bool modalDialog, int x, int y,
                               int width, int height, bool bTop)
{
    d->dialogHost->showDialog(qmlName, strPageData, modalDialog, x, y, width, height, bTop);
}

// The width and height passed in are ignored, which is why they have no names: the page gets the
// window's present size. A call with 0, 0 in a window of 1280 by 800 asks the host for 1280 by
// 800. showDialog() is the one to use when the caller's size must count.
void CKVMainWindow::doShowDialog(const QString &qmlName, const QString &strPageData, bool modalDialog, int x, int y,
                                 int, int, bool bTop)
{
    d->dialogHost->showDialog(qmlName, strPageData, modalDialog, x, y, width(), height(), bTop);
}

void CKVMainWindow::showOnePic()
{
    // The page data holds one pair, picResource set to edit. The four zeros are position and size;
    // doShowDialog() replaces the last two with the window's size.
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

// The cast is not checked at run time. A provider of another class registered under one of these
// names would be used as a WatermarkImageProvider, so a new kind needs its own accessor. A null
// pointer from the host stays null.
WatermarkImageProvider *CKVMainWindow::dialogImageProvider(const QString &providerName) const
{
    // The window gives the pages only picture providers of this kind.
    return static_cast<WatermarkImageProvider *>(d->dialogHost->imageProvider(providerName));
}

bool CKVMainWindow::isDialogFlagSet(DialogFlag flag) const
{
    // The flag crosses to the host as its number, so the order and values of DialogFlag must stay
    // in step with what the host tests.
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

// The name must be that of a page already asked for with showDialog(); the document host's
// runDialog() makes the two calls in that order.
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

// The one question here that goes to the shortcut keys' own state and not to the dialog host, so
// an open dialog counts only if it has switched the shortcuts off.
bool CKVMainWindow::isShortcutEnabled() const
{
    return d->shell.keys->shortcutsEnabled();
}
