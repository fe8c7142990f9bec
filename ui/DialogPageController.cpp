/*
 * Ties the opening, showing and closing of QML pages to effects elsewhere in the window: page
 * flags, shortcuts, picture providers, the picture viewer and the batch job. A new view goes
 * through preparePage, which raises the page's flags and fills its context and engine; pageShown
 * then acts on the caller's data, and pageClosed takes back what the opening switched on. Per-page
 * differences come from DialogPageTable rows or from comparisons with file names.
 * showColorSelectionDialog enters from the other side: it records who asked for the colour page
 * before the dialog host opens it, because raising the flags reads that record.
 */
#include "ui/DialogPageController.h"

#include "ui/DialogHost.h"
#include "ui/DialogPageHost.h"
#include "ui/DialogPageTable.h"
#include "util/KVAppSetting.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQuickWidget>
#include <QWidget>

namespace {

const char kBrowsePage[] = "KvBrowseCtrl.qml";
const char kColorSelectionPage[] = "KvObjectPhotoColorSelectionDialog.qml";
const char kColorLevelPage[] = "KvColorLevelSetting.qml";
const char kPageMorePage[] = "KvPageMoreMain.qml";
const char kPuzzlePage[] = "PuzzleMain.qml";
const char kReplayPage[] = "KvActionReplay.qml";

// The match is exact and case-sensitive, so a page name must be spelled as its QML file is.
bool isPageAmong(const QString &name, std::initializer_list<const char *> names)
{
    for (const char *candidate : names) {
        if (name == QLatin1String(candidate))
            return true;
    }
    return false;
}

bool isFilterPage(const QString &qmlName)
{
    return isPageAmong(qmlName, {"KvObjectRadialBlur.qml", "KvObjectCircleTransform.qml"});
}

// The flag for these pages is set in pageShown and cleared in pageClosed, apart from the flags
// listed in the table.
bool isWatermarkPreviewPage(const QString &qmlName)
{
    return isPageAmong(qmlName, {"KvPageMoreCropPreview.qml", "KvPageMoreWaterMarkPreview.qml"});
}

} // namespace

// Both pointers are kept without ownership and used without null checks, so host and dialogs must
// outlive this controller.
CDialogPageController::CDialogPageController(IDialogPageHost *host, CDialogHost *dialogs, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_dialogs(dialogs)
{
}

// The order matters: the engine is prepared before anything is published in it, and the context is
// filled before the providers because the toning pictures must follow "CodeImg".
void CDialogPageController::preparePage(const QString &qmlName, QQuickWidget *view)
{
    m_host->prepareEngine(view->engine());
    publishPageContext(qmlName, view);
    addPictureProviders(qmlName, view);
}

void CDialogPageController::publishPageContext(const QString &qmlName, QQuickWidget *view)
{
    QQmlContext *context = view->rootContext();
    m_host->publishCommonContext(context);
    raiseOpenFlags(qmlName);
    const QVector<DialogContextItem> items = DialogPageTable::contextItems(qmlName);
    for (DialogContextItem item : items) {
        // The threshold page's pictures come with the providers, after "CodeImg".
        if (item != DialogContextItem::ToningPictures)
            m_host->publishContextItem(item, qmlName, context);
    }
    // A kind without models yields null, so the names are still defined in the page's context but
    // hold null.
    const QVector<DialogMaterialModels> models = DialogPageTable::materialModels(qmlName);
    for (const DialogMaterialModels &model : models) {
        context->setContextProperty(model.listName, m_host->materialListModel(model.kind));
        context->setContextProperty(model.itemName, m_host->materialItemModel(model.kind));
    }
    if (DialogPageTable::turnsShortcutsOff(qmlName))
        m_host->setShortcutsEnabled(false);
}

void CDialogPageController::addPictureProviders(const QString &qmlName, QQuickWidget *view)
{
    QQmlEngine *engine = view->engine();
    engine->addImageProvider(QStringLiteral("CodeImg"), m_host->newCodeImageProvider());
    const QString providerName = DialogPageTable::pictureProvider(qmlName);
    // A page gets either its own provider or the toning pictures here; a row naming a provider
    // takes the first branch even if it also lists ToningPictures.
    if (!providerName.isEmpty()) {
        // The engine owns it; the dialog host keeps it for picture updates while the page is up.
        QQuickImageProvider *provider = m_host->newPictureProvider();
        engine->addImageProvider(providerName, provider);
        m_dialogs->keepImageProvider(qmlName, providerName, provider);
        if (qmlName == QLatin1String(kColorLevelPage))
            m_host->colorLevelPageOpened();
    } else if (DialogPageTable::contextItems(qmlName).contains(DialogContextItem::ToningPictures)) {
        m_host->publishContextItem(DialogContextItem::ToningPictures, qmlName, view->rootContext());
    }
}

// Reached only through preparePage, so showing an existing view again does not repeat these
// resets.
void CDialogPageController::raiseOpenFlags(const QString &qmlName)
{
    const QVector<DialogPageFlag> flags = DialogPageTable::pageFlags(qmlName);
    for (DialogPageFlag flag : flags)
        m_dialogs->setPageFlag(int(flag), true);
    // The colour picker opened from a tool previews on the canvas like the focus blur.
    if (qmlName == QLatin1String(kColorSelectionPage)) {
        // The request is copied because showColorSelectionDialog can overwrite it while the page
        // is open. Opened from a tool and then shown again for another caller, the page still has
        // its blur flag to lower on closing.
        m_colorPageRaisedBlur = m_colorDialogFromEyedropper;
        if (m_colorPageRaisedBlur)
            m_dialogs->setPageFlag(int(DialogPageFlag::BlurPreview), true);
    }

    if (qmlName == QLatin1String(kBrowsePage))
        m_browserIndex = -1;
    else if (isPageAmong(qmlName, {kPageMorePage, "KvPdfFileOpenDialog.qml"}))
        m_host->resetBatchImageIndex();
    else if (isFilterPage(qmlName))
        m_host->setFilterUiShown(true);
}

void CDialogPageController::lowerOpenFlags(const QString &qmlName)
{
    const QVector<DialogPageFlag> flags = DialogPageTable::pageFlags(qmlName);
    for (DialogPageFlag flag : flags)
        m_dialogs->setPageFlag(int(flag), false);
    if (qmlName == QLatin1String(kColorSelectionPage)) {
        // What the opening raised, even when the page was shown again since for another caller.
        if (m_colorPageRaisedBlur)
            m_dialogs->setPageFlag(int(DialogPageFlag::BlurPreview), false);
        // Cleared before the signal, so a slot that opens the colour page again does not have its
        // new value overwritten afterwards.
        m_colorPageRaisedBlur = false;
        emit notifyCloseColorDialog();
    } else if (qmlName == QLatin1String(kBrowsePage)) {
        m_host->hidePictureViewer();
    } else if (qmlName == QLatin1String(kPuzzlePage)) {
        m_dialogs->removePuzzleTempFiles();
    } else if (qmlName == QLatin1String(kPageMorePage)) {
        m_host->stopBatchJob();
        // The two previews are pages of their own in the dialog host, so they are closed by name
        // along with the batch page.
        m_dialogs->closeDialog(QStringLiteral("KvPageMoreShowOnePic.qml"));
        m_dialogs->closeDialog(QStringLiteral("KvPageMoreCropPreview.qml"));
        m_batchPage = QStringLiteral("rename");
    } else if (isFilterPage(qmlName)) {
        m_host->setFilterUiShown(false);
    }
}

void CDialogPageController::pageShown(const QString &qmlName, const QString &callerData)
{
    if (isWatermarkPreviewPage(qmlName))
        m_dialogs->setPageFlag(int(DialogPageFlag::WatermarkPreview), true);
    if (qmlName == QLatin1String(kBrowsePage))
        m_host->showPictureViewer();

    if (isPageAmong(qmlName, {kPageMorePage, kPuzzlePage}))
        emit notifyQuickApplication(callerData);
    else if (qmlName == QLatin1String("KvNewImage.qml") && callerData == QLatin1String("template"))
        emit selectTemplateFile();
    else if (qmlName == QLatin1String("KvOpenSmartBeautyDialog.qml"))
        emit notifySmartBeautyWindowSelecetApp(callerData);

    // The action recorder stays above the pages opened while it is up; its own
    // two sub-dialogs above it.
    const QString replay = QLatin1String(kReplayPage);
    // The recorder is raised first and its sub-dialog second; the other way round the recorder
    // would cover the sub-dialog.
    if (QWidget *replayContainer = m_dialogs->dialogContainer(replay); replayContainer && qmlName != replay) {
        replayContainer->raise();
        if (isPageAmong(qmlName, {"KvActionReplayNewAction.qml", "KvActionReplayNewGroup.qml"}))
            if (QWidget *container = m_dialogs->dialogContainer(qmlName))
                container->raise();
    }
}

// Steps guarded by wasOpen undo an actual opening; the rest also run for a page that was not up.
void CDialogPageController::pageClosed(const QString &qmlName, bool wasOpen)
{
    if (wasOpen)
        lowerOpenFlags(qmlName);
    // Closing the progress page does not turn shortcuts back on by this rule, so a page beneath it
    // that turned them off keeps them off.
    if (wasOpen && qmlName != QLatin1String("KvProgressBar.qml"))
        m_host->setShortcutsEnabled(true);
    if (DialogPageTable::turnsShortcutsOff(qmlName))
        m_host->setShortcutsEnabled(true);
    if (isWatermarkPreviewPage(qmlName))
        m_dialogs->setPageFlag(int(DialogPageFlag::WatermarkPreview), false);
    if (qmlName == QLatin1String("KvSetup.qml"))
        m_host->endColorSpacePage(true);
    else if (qmlName == QLatin1String("KvNewImage.qml"))
        m_host->endColorSpacePage(false);
    // The browse page hid the canvas; the edit page needs it back.
    if (qmlName == QLatin1String(kBrowsePage) && m_host->mainPageIndex() == 1)
        m_host->showHiddenCanvasView();
}

bool CDialogPageController::isPageFlagSet(DialogPageFlag flag) const
{
    return m_dialogs->isPageFlagSet(int(flag));
}

void CDialogPageController::showColorSelectionDialog(const QString &opkey, const QString &params,
                                                     bool fromEyedropper)
{
    // Lower case serves the comparisons below only; the eyedropper tool receives opkey as the
    // caller wrote it.
    const QString key = opkey.toLower();
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const double w = setting->getObjectWidthRatio();
    const double h = setting->getObjectHeightRatio();
    const QSize area = m_host->pageAreaSize();
    // The default place is near the top right. With both ratios 1 and an area 1920 wide, x is 1200
    // and y is 88, so the 360-wide page ends at 1560.
    double x = area.width() - 720 * w;
    double y = 88 * h;
    bool eyedropper = false;
    if (key == QLatin1String("effectcolor")) {
        y = 408 * h;
    } else if (key == QLatin1String("binarycolor0") || key == QLatin1String("binarycolor1")) {
        y = 418 * h;
    } else if (key == QLatin1String("puzzlefillcanva")) {
        x = 388 * w;
        y = 300 * h;
    } else if (key == QLatin1String("backgroundcolor") || key == QLatin1String("foregroundcolor")) {
        // With ratios of 1 the page opens at 280, 448, or at 280, 688 when the window is
        // maximised.
        x = 280 * w;
        y = (m_host->isMaximized() ? 688 : 448) * h;
        eyedropper = true;
    } else if (key == QLatin1String("bucketfillcolor")) {
        eyedropper = true;
    }
    // Must be set before showDialog, since a new page's flags are raised from it during the
    // opening.
    m_colorDialogFromEyedropper = fromEyedropper;
    const QString page = QLatin1String(kColorSelectionPage);
    if (fromEyedropper) {
        m_host->startEyedropperTool(opkey, eyedropper);
        const double height = (key == QLatin1String("effectcolor") ? 290 : 320) * h;
        // Sizes are cut to whole pixels, not rounded: at a height ratio of 0.75 the "effectcolor"
        // page is 217 high, from 217.5.
        m_dialogs->showDialog(page, params, false, int(x), int(y), int(360 * w), int(height), true);
    } else {
        // The position worked out above is not used here; the page starts at 0, 0 and fills the
        // area.
        m_dialogs->showDialog(page, params + QStringLiteral("&opSucker=strawTool"), false, 0, 0, area.width(),
                              area.height(), true);
    }
    // Done for both branches and also when an existing page is shown again, which does not pass
    // through preparePage. pageClosed turns shortcuts back on.
    m_host->setShortcutsEnabled(false);
}

bool CDialogPageController::isColorDialogFromEyedropper() const
{
    return m_colorDialogFromEyedropper;
}

int CDialogPageController::browserIndex() const
{
    return m_browserIndex;
}

QString CDialogPageController::batchPage() const
{
    return m_batchPage;
}
