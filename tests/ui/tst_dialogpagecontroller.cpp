// The page controller beside the dialog host: what opening, showing and
// closing a page switches in the window (a fake host writes it down), the
// page flags, the context rows and the colour page's placement.

#include "TestMain.h"
#include "TestFixtures.h"

#include "ui/DialogHost.h"
#include "ui/DialogPageController.h"
#include "ui/DialogPageHost.h"
#include "ui/DialogWindow.h"
#include "util/KVAppSetting.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The controller goes by the page name alone, so empty files with these names are enough. A page
// used in a test has to be listed here, or the dialog host finds no file to load.
const char *const kPages[] = {
    "KvBrowseCtrl.qml", "PuzzleMain.qml", "KvPageMoreMain.qml", "KvPdfFileOpenDialog.qml", "KvShareImage.qml",
    "KvObjectSettingEffectFocusBlur.qml", "KvObjectRadialBlur.qml", "KvObjectCircleTransform.qml",
    "KvColorLevelSetting.qml", "KvObjectPhotoColorSelectionDialog.qml", "KvPageMoreCropPreview.qml",
    "KvPageMoreWaterMarkPreview.qml", "KvPageMoreShowOnePic.qml", "KvRawImageOpen.qml",
    "KvOpenSmartBeautyDialog.qml", "KvSetup.qml", "KvNewImage.qml", "KvThresholdValue.qml",
    "KvObjAdjustLayerCurves.qml", "KvPsdLayerStyleTextureBox.qml", "KvObjLayerPresetMaskDialog.qml",
    "KvActionReplay.qml", "KvActionReplayNewAction.qml", "KvProgressBar.qml", "Plain.qml"};

QString itemName(DialogContextItem item)
{
    // Indexed by the enum's value, so the order has to match DialogContextItem. An item put in the
    // middle of the enum shifts every name after it, and one beyond the twentieth needs a new
    // entry here.
    static const char *const kNames[] = {"MotionList",  "SoundController", "EduController", "TextToSpeech",
                                         "PhotoList",   "ShortcutList",    "WarpControl",   "ColorSpace",
                                         "PdfViewModel", "ActionList",     "Toning",        "Channels",
                                         "AdjustLayer", "LayerStyle",      "RecordsMore",   "TextFonts",
                                         "RawReader",   "LocalCache",      "ToningPictures", "TextMaterialClasses"};
    return QLatin1String(kNames[int(item)]);
}

class NamedProvider : public QQuickImageProvider
{
public:
    // Serves no pictures. The tests only look at whether a provider is there and whether two
    // pointers are the same.
    NamedProvider()
        : QQuickImageProvider(QQmlImageProviderBase::Image)
    {
    }
};

// The window's side, writing down what the controller asked of it.
class FakePageHost : public IDialogPageHost
{
public:
    void prepareEngine(QQmlEngine *) override { calls << QStringLiteral("engine"); }
    void publishCommonContext(QQmlContext *context) override
    {
        // A marker that a test reads back through the page's root context, to show that the
        // controller passed on the right context.
        context->setContextProperty(QStringLiteral("appCommon"), 1);
        calls << QStringLiteral("common");
    }
    void publishContextItem(DialogContextItem item, const QString &, QQmlContext *) override
    {
        // Kept apart from calls, so that the context rows can be compared without the other steps
        // between them.
        items << itemName(item);
    }
    // Only the mask kind has a list. Null for the other kinds lets a test tell a property
    // published as null from one that was never set.
    QObject *materialListModel(const QString &kind) const override { return kind == "mask" ? &list : nullptr; }
    QObject *materialItemModel(const QString &) const override { return &item; }
    // A new object each time, because a QQmlEngine takes ownership of the provider added to it.
    QQuickImageProvider *newCodeImageProvider() override { return new NamedProvider; }
    QQuickImageProvider *newPictureProvider() override { return new NamedProvider; }
    void colorLevelPageOpened() override { calls << QStringLiteral("levels opened"); }
    // Holds just the last value. Tests also write to it directly, to see whether closing a page
    // sets it again.
    void setShortcutsEnabled(bool enabled) override { shortcuts = enabled; }
    void resetBatchImageIndex() override { calls << QStringLiteral("batch index reset"); }
    void stopBatchJob() override { calls << QStringLiteral("batch job stopped"); }
    void setFilterUiShown(bool shown) override { calls << (shown ? QStringLiteral("filter on") : QStringLiteral("filter off")); }
    void showPictureViewer() override { calls << QStringLiteral("viewer shown"); }
    void hidePictureViewer() override { calls << QStringLiteral("viewer hidden"); }
    void endColorSpacePage(bool saveChanges) override
    {
        calls << (saveChanges ? QStringLiteral("colour space saved") : QStringLiteral("colour space ended"));
    }
    int mainPageIndex() const override { return pageIndex; }
    void showHiddenCanvasView() override { calls << QStringLiteral("canvas shown"); }
    // A fixed size that the placement tests count on: the right edge at 1600, and 1600 by 900 for
    // a page over the whole window.
    QSize pageAreaSize() const override { return QSize(1600, 900); }
    bool isMaximized() const override { return maximized; }
    void startEyedropperTool(const QString &opkey, bool eyedropper) override
    {
        calls << QStringLiteral("eyedropper %1 %2").arg(opkey).arg(eyedropper);
    }

    QStringList calls;
    QStringList items;
    bool shortcuts = true;
    int pageIndex = 0;
    bool maximized = false;
    // Mutable because the const getters above hand out plain QObject pointers to these two.
    mutable QObject list;
    mutable QObject item;
};

// The dialog host's window side hands the page steps to the controller.
class ForwardingWindow : public IDialogWindow
{
public:
    void preparePage(const QString &qmlName, QQuickWidget *view) override { pages->preparePage(qmlName, view); }
    void pageShown(const QString &qmlName, const QString &callerData) override
    {
        pages->pageShown(qmlName, callerData);
    }
    void pageClosed(const QString &qmlName, bool wasOpen) override { pages->pageClosed(qmlName, wasOpen); }
    void setShortcutsEnabled(bool enabled) override { host->setShortcutsEnabled(enabled); }
    bool realTimeAiRunning() override { return false; }
    void doPerspectiveWarp(int) override {}

    // Set by init and not by a constructor: the dialog host needs this window and the controller
    // needs the dialog host, so the controller comes last. No page can be opened before both
    // pointers are set, since the hooks use them unchecked.
    CDialogPageController *pages = nullptr;
    FakePageHost *host = nullptr;
};

} // namespace

class TestDialogPageController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        for (const char *name : kPages)
            m_pageFiles.write(QLatin1String(name), "import QtQuick 2.12\nItem {}\n");
        m_parent.resize(800, 600);
        m_parent.show();
    }

    void init()
    {
        // The objects are built in the order they need each other: the fake host, the dialog host
        // over the window, then the controller over both. The window gets its pointers last, and
        // gets them anew for each test because cleanup has deleted the old controller.
        m_host = std::make_unique<FakePageHost>();
        m_dialogs = std::make_unique<CDialogHost>(&m_window, &m_parent);
        m_dialogs->setPageRoot(m_pageFiles.path());
        m_pages = std::make_unique<CDialogPageController>(m_host.get(), m_dialogs.get());
        m_window.pages = m_pages.get();
        m_window.host = m_host.get();
    }

    void cleanup()
    {
        // The pages go while the controller still exists, because the window passes any hook
        // called meanwhile straight on to it.
        m_dialogs->destroyPages();
        m_dialogs.reset();
        m_pages.reset();
    }

    void pageFlagsFollowTheirPages_data()
    {
        using Flag = DialogPageFlag;
        QTest::addColumn<QString>("page");
        QTest::addColumn<QList<int>>("flags");
        QTest::newRow("browse") << "KvBrowseCtrl.qml" << QList<int>{int(Flag::BrowsePage)};
        QTest::newRow("puzzle") << "PuzzleMain.qml" << QList<int>{int(Flag::PuzzlePage)};
        QTest::newRow("page more") << "KvPageMoreMain.qml" << QList<int>{int(Flag::PageMorePage)};
        QTest::newRow("pdf open") << "KvPdfFileOpenDialog.qml" << QList<int>{int(Flag::PdfOpenPage)};
        QTest::newRow("share") << "KvShareImage.qml" << QList<int>{int(Flag::SharePage)};
        QTest::newRow("focus blur") << "KvObjectSettingEffectFocusBlur.qml" << QList<int>{int(Flag::BlurPreview)};
        // This page and the next share one flag, so the flag tells that a filter dialog is up but
        // not which one.
        QTest::newRow("radial blur") << "KvObjectRadialBlur.qml" << QList<int>{int(Flag::FilterDialog)};
        QTest::newRow("circle transform") << "KvObjectCircleTransform.qml" << QList<int>{int(Flag::FilterDialog)};
        QTest::newRow("levels") << "KvColorLevelSetting.qml" << QList<int>{int(Flag::ColorLevel)};
        // Opened from a tool (the first opening's default): previews like the focus blur.
        QTest::newRow("colour selection") << "KvObjectPhotoColorSelectionDialog.qml"
                                          << QList<int>{int(Flag::ColorSelection), int(Flag::BlurPreview)};
        // The crop preview raises the watermark flag as well as its own; the watermark preview
        // raises just the one.
        QTest::newRow("crop preview") << "KvPageMoreCropPreview.qml"
                                      << QList<int>{int(Flag::CropPreview), int(Flag::WatermarkPreview)};
        QTest::newRow("watermark preview") << "KvPageMoreWaterMarkPreview.qml"
                                           << QList<int>{int(Flag::WatermarkPreview)};
        QTest::newRow("no flag") << "Plain.qml" << QList<int>{};
    }

    void pageFlagsFollowTheirPages()
    {
        QFETCH(QString, page);
        QFETCH(QList<int>, flags);
        m_dialogs->showDialog(page, QString(), false, 0, 0, 100, 100);
        // Goes through the whole range, so a flag raised by mistake fails the row too. This counts
        // on BrowsePage being the first value of the enum and WatermarkPreview the last.
        for (int flag = int(DialogPageFlag::BrowsePage); flag <= int(DialogPageFlag::WatermarkPreview); ++flag)
            QCOMPARE(m_pages->isPageFlagSet(DialogPageFlag(flag)), flags.contains(flag));
        m_dialogs->closeDialog(page);
        for (int flag : flags)
            QVERIFY(!m_pages->isPageFlagSet(DialogPageFlag(flag)));
    }

    void colourPageOverTheWholeWindowDoesNotPreview()
    {
        const QString page = QStringLiteral("KvObjectPhotoColorSelectionDialog.qml");
        QSignalSpy closed(m_pages.get(), &CDialogPageController::notifyCloseColorDialog);
        // The last argument tells whether the page comes from the eyedropper. With false it covers
        // the window, so ColorSelection goes up and BlurPreview stays down.
        m_pages->showColorSelectionDialog(QStringLiteral("fillcolor"), QString(), false);
        QVERIFY(m_pages->isPageFlagSet(DialogPageFlag::ColorSelection));
        QVERIFY(!m_pages->isPageFlagSet(DialogPageFlag::BlurPreview));
        m_dialogs->closeDialog(page);
        // The second close meets a page that is already gone and must not send the signal again,
        // hence a count of 1.
        m_dialogs->closeDialog(page);
        QCOMPARE(closed.count(), 1);
    }

    // Shown again for another caller while it is up, the page lowers only what its own opening
    // raised: no flag left up after it, none taken from the focus blur page.
    void colourPageLowersTheFlagItRaised_data()
    {
        QTest::addColumn<bool>("firstFromEyedropper");
        QTest::addColumn<bool>("thenFromEyedropper");
        QTest::addColumn<bool>("blurPageUp");
        // The first opening raises BlurPreview. The second, with false, must not make the page
        // forget that, or the flag would stay up after the close.
        QTest::newRow("tool, then whole window") << true << false << false;
        // Here the focus blur page has raised the flag and the first opening did not. The second
        // opening, with true, must not make the colour page lower it on closing.
        QTest::newRow("whole window, then tool, beside the focus blur") << false << true << true;
    }

    void colourPageLowersTheFlagItRaised()
    {
        QFETCH(bool, firstFromEyedropper);
        QFETCH(bool, thenFromEyedropper);
        QFETCH(bool, blurPageUp);
        const QString page = QStringLiteral("KvObjectPhotoColorSelectionDialog.qml");
        if (blurPageUp)
            m_dialogs->showDialog(QStringLiteral("KvObjectSettingEffectFocusBlur.qml"), QString(), false, 0, 0, 10, 10);
        m_pages->showColorSelectionDialog(QStringLiteral("foregroundcolor"), QString(), firstFromEyedropper);
        // For the first row this is true by the eyedropper, for the second by the focus blur page.
        QCOMPARE(m_pages->isPageFlagSet(DialogPageFlag::BlurPreview), firstFromEyedropper || blurPageUp);
        m_pages->showColorSelectionDialog(QStringLiteral("foregroundcolor"), QString(), thenFromEyedropper);
        m_dialogs->closeDialog(page);
        QVERIFY(!m_pages->isPageFlagSet(DialogPageFlag::ColorSelection));
        // What is left belongs to the focus blur page alone: down in the first row, up in the
        // second.
        QCOMPARE(m_pages->isPageFlagSet(DialogPageFlag::BlurPreview), blurPageUp);
    }

    void pagesGetTheirContextRows_data()
    {
        QTest::addColumn<QString>("page");
        // The lists are compared in order, so a row also fixes which item is published first:
        // ShortcutList before ColorSpace for the set-up page.
        QTest::addColumn<QStringList>("items");
        QTest::newRow("set-up") << "KvSetup.qml" << QStringList{"ShortcutList", "ColorSpace"};
        QTest::newRow("new image") << "KvNewImage.qml" << QStringList{"ColorSpace"};
        QTest::newRow("browse") << "KvBrowseCtrl.qml" << QStringList{"PhotoList"};
        QTest::newRow("levels") << "KvColorLevelSetting.qml" << QStringList{"Channels"};
        QTest::newRow("threshold") << "KvThresholdValue.qml" << QStringList{"Toning", "ToningPictures"};
        // Chosen by a part of the name, so a new page whose name holds that part gets the adjust
        // layer item too.
        QTest::newRow("adjust layer by part of its name") << "KvObjAdjustLayerCurves.qml"
                                                          << QStringList{"AdjustLayer"};
        QTest::newRow("layer style box")
            << "KvPsdLayerStyleTextureBox.qml" << QStringList{"PhotoList", "LayerStyle"};
        QTest::newRow("raw") << "KvRawImageOpen.qml" << QStringList{"RawReader"};
        QTest::newRow("smart beauty") << "KvOpenSmartBeautyDialog.qml" << QStringList{"LocalCache"};
        QTest::newRow("action replay") << "KvActionReplay.qml" << QStringList{"ActionList"};
        QTest::newRow("nothing more") << "Plain.qml" << QStringList{};
    }

    void pagesGetTheirContextRows()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, items);
        m_dialogs->showDialog(page, QString(), false, 0, 0, 100, 100);
        QCOMPARE(m_host->items, items);
        // The engine first, then what every page gets.
        QCOMPARE(m_host->calls.mid(0, 2), (QStringList{"engine", "common"}));
        QQuickWidget *view = m_dialogs->dialogView(page);
        QVERIFY(view);
        // Finding the marker here shows that the common values went into the root context of this
        // page's own view.
        QCOMPARE(view->rootContext()->contextProperty(QStringLiteral("appCommon")).toInt(), 1);
        // Checked for Plain.qml as well, so this provider does not depend on the page's name.
        QVERIFY(view->engine()->imageProvider(QStringLiteral("CodeImg")));
    }

    void materialModelsArePublishedEvenWhenMissing()
    {
        const QString page = QStringLiteral("KvObjLayerPresetMaskDialog.qml");
        m_dialogs->showDialog(page, QString(), false, 0, 0, 100, 100);
        QQmlContext *context = m_dialogs->dialogView(page)->rootContext();
        // The same pointers as in the fake, so the models are passed through under the names that
        // the page's QML reads.
        QCOMPARE(context->contextProperty(QStringLiteral("maskListModel")).value<QObject *>(), &m_host->list);
        QCOMPARE(context->contextProperty(QStringLiteral("maskItemModel")).value<QObject *>(), &m_host->item);
        m_dialogs->showDialog(QStringLiteral("PuzzleMain.qml"), QString(), false, 0, 0, 100, 100);
        context = m_dialogs->dialogView(QStringLiteral("PuzzleMain.qml"))->rootContext();
        // The fake has no list for any of these four. The names still have to be set, because QML
        // can test a null property, while a name that is not set at all is a reference error.
        for (const char *name : {"onlineImageListModel", "onlineTextureListModel", "smartListModel",
                                 "creativeListModel"}) {
            const QVariant value = context->contextProperty(QLatin1String(name));
            // A property never set gives an invalid QVariant; one set to null gives a valid one
            // that holds no object. Both halves are needed to tell the cases apart.
            QVERIFY2(value.isValid() && !value.value<QObject *>(), name);
        }
        // The mask models were published for another page and must not show up in this one: each
        // page has its own root context.
        QVERIFY(!context->contextProperty(QStringLiteral("maskListModel")).isValid());
    }

    void pagesGetTheirPictureProviders_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("provider");
        QTest::newRow("batch") << "KvPageMoreMain.qml" << "WatermarkImage";
        QTest::newRow("crop preview") << "KvPageMoreCropPreview.qml" << "CropPreviewImage";
        QTest::newRow("watermark preview") << "KvPageMoreWaterMarkPreview.qml" << "WatermarkPreviewImage";
        QTest::newRow("one picture") << "KvPageMoreShowOnePic.qml" << "ShowBigPic";
        QTest::newRow("levels") << "KvColorLevelSetting.qml" << "ColorLevelImage";
        QTest::newRow("none") << "Plain.qml" << "";
    }

    void pagesGetTheirPictureProviders()
    {
        QFETCH(QString, page);
        QFETCH(QString, provider);
        m_dialogs->showDialog(page, QString(), false, 0, 0, 100, 100);
        QQuickWidget *view = m_dialogs->dialogView(page);
        if (!provider.isEmpty()) {
            // Checked before the comparison, which would also pass if both sides were null.
            QVERIFY(m_dialogs->imageProvider(provider));
            // The dialog host and the page's engine have to know the same object, or pictures
            // given to one would never appear in the other.
            QCOMPARE(view->engine()->imageProvider(provider), m_dialogs->imageProvider(provider));
        }
        // The levels page is told once its provider is there.
        QCOMPARE(m_host->calls.contains(QStringLiteral("levels opened")), page == "KvColorLevelSetting.qml");
        m_dialogs->closeDialog(page);
        // The engine owns the provider, so a name still known after the page closed could lead to
        // a deleted object.
        if (!provider.isEmpty())
            QVERIFY(!m_dialogs->imageProvider(provider));
    }

    void shortcutsFollowThePages_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("whileOpen");
        QTest::newRow("raw") << "KvRawImageOpen.qml" << false;
        QTest::newRow("smart beauty") << "KvOpenSmartBeautyDialog.qml" << false;
        QTest::newRow("other") << "Plain.qml" << true;
    }

    void shortcutsFollowThePages()
    {
        QFETCH(QString, page);
        QFETCH(bool, whileOpen);
        m_dialogs->showDialog(page, QString(), false, 0, 0, 100, 100);
        QCOMPARE(m_host->shortcuts, whileOpen);
        // Turned off by hand so that the check below shows closing itself turns the shortcuts on,
        // even for Plain.qml, which left them alone when it opened.
        m_host->shortcuts = false;
        m_dialogs->closeDialog(page);
        QVERIFY(m_host->shortcuts);
    }

    void busyPageLeavesTheShortcutsAsTheyAre()
    {
        m_dialogs->showDialog(QStringLiteral("KvProgressBar.qml"), QString(), false, 0, 0, 100, 100);
        // The same trick as in the test above with the opposite result: this page can close while
        // something else holds the shortcuts off, so it must not turn them on.
        m_host->shortcuts = false;
        m_dialogs->closeDialog(QStringLiteral("KvProgressBar.qml"));
        QVERIFY(!m_host->shortcuts);
    }

    void openingAndClosingSwitchTheWindow_data()
    {
        QTest::addColumn<QString>("page");
        // The number the fake returns from mainPageIndex: 0 for the home page, 1 for the edit
        // page.
        QTest::addColumn<int>("mainPage");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("filter") << "KvObjectRadialBlur.qml" << 0 << QStringList{"filter on", "filter off"};
        QTest::newRow("browse on the home page")
            << "KvBrowseCtrl.qml" << 0 << QStringList{"viewer shown", "viewer hidden"};
        // Only with the edit page behind it does closing the browser bring back the canvas, and it
        // does so after the viewer is hidden.
        QTest::newRow("browse on the edit page")
            << "KvBrowseCtrl.qml" << 1 << QStringList{"viewer shown", "viewer hidden", "canvas shown"};
        QTest::newRow("pdf open") << "KvPdfFileOpenDialog.qml" << 0 << QStringList{"batch index reset"};
        // Both this page and the new image page end the colour space page, but only the set-up
        // page asks for its changes to be saved.
        QTest::newRow("set-up") << "KvSetup.qml" << 0 << QStringList{"colour space saved"};
        QTest::newRow("new image") << "KvNewImage.qml" << 0 << QStringList{"colour space ended"};
    }

    void openingAndClosingSwitchTheWindow()
    {
        QFETCH(QString, page);
        QFETCH(int, mainPage);
        QFETCH(QStringList, calls);
        m_host->pageIndex = mainPage;
        m_dialogs->showDialog(page, QString(), false, 0, 0, 100, 100);
        m_dialogs->closeDialog(page);
        // These two are recorded for every page that opens; taking them out leaves the steps of
        // this page alone, in their order.
        m_host->calls.removeAll(QStringLiteral("engine"));
        m_host->calls.removeAll(QStringLiteral("common"));
        QCOMPARE(m_host->calls, calls);
    }

    void closingTheBatchPageClosesItsPreviews()
    {
        m_dialogs->showDialog(QStringLiteral("KvPageMoreMain.qml"), QString(), false, 0, 0, 100, 100);
        m_dialogs->showDialog(QStringLiteral("KvPageMoreShowOnePic.qml"), QString(), false, 0, 0, 100, 100);
        m_dialogs->showDialog(QStringLiteral("KvPageMoreCropPreview.qml"), QString(), false, 0, 0, 100, 100);
        // Shows that the flag was up before the close, so that finding it down afterwards means
        // something.
        QVERIFY(m_pages->isPageFlagSet(DialogPageFlag::WatermarkPreview));
        // Only the batch page is closed by name. Its two previews have to follow, lowering their
        // own flags on the way, and the job has to be stopped.
        m_dialogs->closeDialog(QStringLiteral("KvPageMoreMain.qml"));
        QCOMPARE(m_dialogs->openPages(), QStringList());
        QVERIFY(!m_pages->isPageFlagSet(DialogPageFlag::CropPreview));
        QVERIFY(!m_pages->isPageFlagSet(DialogPageFlag::WatermarkPreview));
        // Closing puts the batch page back to rename, whatever was chosen before.
        QCOMPARE(m_pages->batchPage(), QStringLiteral("rename"));
        QVERIFY(m_host->calls.contains(QStringLiteral("batch job stopped")));
    }

    void closingThePuzzleDeletesItsTemporaryFiles()
    {
        vmctest::TempFolder folder;
        const QString file = folder.write(QStringLiteral("scaled.png"), "x");
        // Registered before the page opens, so opening the puzzle must not clear the list either.
        m_dialogs->addPuzzleTempFile(file);
        m_dialogs->showDialog(QStringLiteral("PuzzleMain.qml"), QString(), false, 0, 0, 100, 100);
        // The puzzle may still need the file while it is open, so it goes only on closing.
        QVERIFY(QFile::exists(file));
        m_dialogs->closeDialog(QStringLiteral("PuzzleMain.qml"));
        QVERIFY(!QFile::exists(file));
    }

    void shownPagesAnnounceTheirCaller_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("callerData");
        QTest::addColumn<QString>("announced");
        QTest::newRow("batch") << "KvPageMoreMain.qml" << "app=3" << "quick app=3";
        QTest::newRow("puzzle") << "PuzzleMain.qml" << "app=1" << "quick app=1";
        // The new image page announces itself only when the caller data is the word template. The
        // signal carries no data, so only the word itself is noted.
        QTest::newRow("template") << "KvNewImage.qml" << "template" << "template";
        QTest::newRow("new image, no template") << "KvNewImage.qml" << "blank" << "";
        QTest::newRow("smart beauty") << "KvOpenSmartBeautyDialog.qml" << "x=1" << "beauty x=1";
        QTest::newRow("other") << "Plain.qml" << "app=1" << "";
    }

    void shownPagesAnnounceTheirCaller()
    {
        QFETCH(QString, page);
        QFETCH(QString, callerData);
        QFETCH(QString, announced);
        QStringList heard;
        // All three signals write to one list, each with its own prefix, so a wrong signal, a
        // second one or wrong data all show up in a single comparison.
        connect(m_pages.get(), &CDialogPageController::notifyQuickApplication, this,
                [&heard](const QString &data) { heard << "quick " + data; });
        connect(m_pages.get(), &CDialogPageController::selectTemplateFile, this, [&heard] { heard << "template"; });
        connect(m_pages.get(), &CDialogPageController::notifySmartBeautyWindowSelecetApp, this,
                [&heard](const QString &data) { heard << "beauty " + data; });
        m_dialogs->showDialog(page, callerData, false, 0, 0, 100, 100);
        QCOMPARE(heard, announced.isEmpty() ? QStringList() : QStringList{announced});
    }

    void actionRecorderStaysOnTop()
    {
        m_dialogs->showDialog(QStringLiteral("KvActionReplay.qml"), QString(), false, 0, 0, 100, 100);
        m_dialogs->showDialog(QStringLiteral("Plain.qml"), QString(), false, 0, 0, 100, 100);
        // The order of the children is the stacking order, lowest first. Plain.qml opened later
        // and would lie on top if the recorder were not raised again.
        const QObjectList children = m_parent.children();
        QWidget *replay = m_dialogs->dialogContainer(QStringLiteral("KvActionReplay.qml"));
        QWidget *plain = m_dialogs->dialogContainer(QStringLiteral("Plain.qml"));
        QVERIFY(children.indexOf(replay) > children.indexOf(plain));
        // Its own sub-dialog goes above it.
        m_dialogs->showDialog(QStringLiteral("KvActionReplayNewAction.qml"), QString(), false, 0, 0, 100, 100);
        QWidget *sub = m_dialogs->dialogContainer(QStringLiteral("KvActionReplayNewAction.qml"));
        // The list is read again, because opening the sub-dialog has changed the order since the
        // copy above was taken.
        QVERIFY(m_parent.children().indexOf(sub) > m_parent.children().indexOf(replay));
    }

    void colourPagePlacement_data()
    {
        QTest::addColumn<QString>("opkey");
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<QRectF>("unscaled"); // x (or -1 for the right edge), y, width, height in card units
        // What the fake is told when the tool starts. It depends on the colour's key and is not
        // the eyedropper argument of showColorSelectionDialog, which is true in every row.
        QTest::addColumn<bool>("eyedropper");
        // With both ratios at 1 the page lands at x = 1600 - 720 = 880, y = 88, and is 360 wide
        // and 320 high.
        QTest::newRow("pen colour") << "PenColor" << false << QRectF(-1, 88, 360, 320) << false;
        QTest::newRow("effect colour") << "effectcolor" << false << QRectF(-1, 408, 360, 290) << false;
        QTest::newRow("binary colour") << "binarycolor1" << false << QRectF(-1, 418, 360, 320) << false;
        QTest::newRow("puzzle canvas") << "puzzlefillcanva" << false << QRectF(388, 300, 360, 320) << false;
        QTest::newRow("foreground") << "foregroundcolor" << false << QRectF(280, 448, 360, 320) << true;
        // In this row the page sits 240 units lower than in the foreground row, 688 against 448,
        // at the same x.
        QTest::newRow("background maximized") << "backgroundcolor" << true << QRectF(280, 688, 360, 320) << true;
        QTest::newRow("bucket") << "bucketfillcolor" << false << QRectF(-1, 88, 360, 320) << true;
    }

    void colourPagePlacement()
    {
        QFETCH(QString, opkey);
        QFETCH(bool, maximized);
        QFETCH(QRectF, unscaled);
        QFETCH(bool, eyedropper);
        m_host->maximized = maximized;
        const double w = CKVAppSetting::GetInstance()->getObjectWidthRatio();
        const double h = CKVAppSetting::GetInstance()->getObjectHeightRatio();
        // The right edge is not scaled, only the 720 units taken off it: at a width ratio of 0.5
        // this gives 1600 - 360 = 1240.
        const double x = unscaled.x() < 0 ? 1600 - 720 * w : unscaled.x() * w;
        m_pages->showColorSelectionDialog(opkey, QStringLiteral("a=1"), true);
        QWidget *container = m_dialogs->dialogContainer(QStringLiteral("KvObjectPhotoColorSelectionDialog.qml"));
        QVERIFY(container);
        // Each value is scaled first and then cut to a whole number, not rounded. At a height
        // ratio of 0.75 a height of 290 gives 217.5 and so 217. The controller has to do it in the
        // same way to match.
        QCOMPARE(container->geometry(), QRect(int(x), int(unscaled.y() * h), int(unscaled.width() * w),
                                              int(unscaled.height() * h)));
        // Comparing the whole filtered list also shows that the tool was started just once.
        QCOMPARE(m_host->calls.filter(QStringLiteral("eyedropper")),
                 QStringList{QStringLiteral("eyedropper %1 %2").arg(opkey).arg(eyedropper)});
        QVERIFY(m_pages->isColorDialogFromEyedropper());
        QVERIFY(!m_host->shortcuts);
    }

    void colourPageWithoutTheEyedropperCoversTheWindow()
    {
        QSignalSpy data(m_dialogs.get(), &CDialogHost::pageDataChanged);
        // The same key as in the foreground row above, so the different geometry comes from the
        // last argument alone.
        m_pages->showColorSelectionDialog(QStringLiteral("foregroundcolor"), QStringLiteral("a=1"), false);
        QWidget *container = m_dialogs->dialogContainer(QStringLiteral("KvObjectPhotoColorSelectionDialog.qml"));
        QCOMPARE(container->geometry(), QRect(0, 0, 1600, 900));
        // The caller's data is kept as it is and the opSucker entry is put after it, so a page
        // reading the data finds both.
        QVERIFY(data.last().at(0).toString().endsWith(QStringLiteral("&a=1&opSucker=strawTool")));
        QVERIFY(m_host->calls.filter(QStringLiteral("eyedropper")).isEmpty());
        QVERIFY(!m_pages->isColorDialogFromEyedropper());
    }

private:
    vmctest::TempFolder m_pageFiles;
    QWidget m_parent;
    std::unique_ptr<FakePageHost> m_host;
    // Lives as long as the test class and only borrows its two pointers. After cleanup they are
    // out of date until the next init, so no page may be opened in between.
    ForwardingWindow m_window;
    std::unique_ptr<CDialogHost> m_dialogs;
    std::unique_ptr<CDialogPageController> m_pages;
};

VMC_TEST_CLASS(TestDialogPageController)
#include "tst_dialogpagecontroller.moc"
