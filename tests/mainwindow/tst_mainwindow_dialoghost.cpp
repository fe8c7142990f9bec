/*
 * Checks how the main window opens, places, answers and closes its QML pages by name. A page goes
 * in through showDialog, which hands it its data and puts its view in a container, and comes out
 * through closeDialog, whose result map is what a waiting caller receives. The tests read the
 * effects from the window's flags, signals and positions, and from the framework and the usage
 * events. One window serves all of them, so each test relies on the pages of the one before having
 * been closed.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "util/KVLog.h"
#include "util/UsageEvent.h"
#include "mainwindow/KVMainWindow.h"
#include "ui/KvPageData.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

const QString kUserMessages = QStringLiteral("KvMessage.qml");
// Not the same as the progress page: closing everything takes this one away and leaves the
// progress page up.
const QString kBusyPage = QStringLiteral("KvProgressBar.qml");

// Builds the smallest result map that waitDialogResult can read, with the answer under the key it
// looks up.
QVariantMap answer(const QString &result)
{
    return {{QStringLiteral("modal_result"), result}};
}

} // namespace

class TestDialogHost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_framework = mwtest::startProgram();
        m_window = new CKVMainWindow;
        m_window->resize(1280, 800);
        m_window->show();
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    void cleanup()
    {
        m_window->closeDialog(QString());
        // The empty name above spares the progress page, so that one has to be closed by its own
        // name.
        m_window->closeDialog(mwtest::kProgressPage);
        QCoreApplication::processEvents();
    }

    void openByNameWithPageData()
    {
        // The catcher and the signal spy are created before the page is shown, so that messages
        // and signals from the loading are recorded too.
        mwtest::QmlMessageCatcher catcher;
        QSignalSpy pages(m_window, &CKVMainWindow::settingPageChanged);
        // The file name holds an ampersand, the same character that separates the fields of the
        // page data.
        const QString callerData = KvPageData::build({{QStringLiteral("file"), QStringLiteral("/tmp/a&b.png")}});
        m_window->showDialog(kUserMessages, callerData, false, 40, 30, 500, 400);

        QCOMPARE(pages.count(), 1);
        QCOMPARE(pages.at(0).at(0).toString(), QStringLiteral("pageName=KvMessage.qml&") + callerData);
        QQuickWidget *view = m_window->dialogView(kUserMessages);
        QVERIFY(view);
        QCOMPARE(view->status(), QQuickWidget::Ready);
        QCOMPARE(view->source(), QUrl(QStringLiteral("qrc:///qml/KvMessage.qml")));
        QCOMPARE(view->rootObject()->property("pageData").toString(), pages.at(0).at(0).toString());
        QCOMPARE(view->rootObject()->property("pageName").toString(), kUserMessages);
        // Non-modal: the container is exactly the page.
        QCOMPARE(m_window->dialogContainer(kUserMessages)->geometry(), QRect(40, 30, 500, 400));
        // The view is placed relative to its container, which already sits at (40, 30), so its own
        // position is the origin.
        QCOMPARE(view->geometry(), QRect(0, 0, 500, 400));
        QCOMPARE(m_window->getQmlDialogPos(kUserMessages), QPointF(40, 30));

        // Shown again: same page, new data, not moved.
        m_window->showDialog(kUserMessages, QStringLiteral("x=1"), false, 0, 0, 10, 10);
        // The same view pointer shows that the page was reused and not built a second time.
        QCOMPARE(m_window->dialogView(kUserMessages), view);
        QCOMPARE(pages.last().at(0).toString(), QStringLiteral("pageName=KvMessage.qml&x=1"));
        QCOMPARE(view->rootObject()->property("pageData").toString(), QStringLiteral("pageName=KvMessage.qml&x=1"));
        QCOMPARE(m_window->dialogContainer(kUserMessages)->geometry(), QRect(40, 30, 500, 400));

        // The arguments are offsets, not a target: (40, 30) plus (5, -10) gives (45, 20).
        m_window->moveDialog(kUserMessages, 5, -10);
        QCOMPARE(m_window->getQmlDialogPos(kUserMessages), QPointF(45, 20));
        QVERIFY(m_window->hasVisibleDialog());
        QVERIFY2(catcher.messages().isEmpty(), qPrintable(catcher.messages().join('\n')));

        m_window->closeDialog(kUserMessages);
        QVERIFY(!m_window->dialogView(kUserMessages));
        // A closed page answers with the origin, just as a page placed there would. Use dialogView
        // to find out whether a page is open.
        QCOMPARE(m_window->getQmlDialogPos(kUserMessages), QPointF(0, 0));
        QVERIFY(!m_window->hasVisibleDialog());
    }

    void emptyPageDataStillNamesThePage()
    {
        QSignalSpy pages(m_window, &CKVMainWindow::settingPageChanged);
        m_window->showDialog(kUserMessages, QString(), true, 100, 50, 300, 200);
        // The separator stays even when nothing follows it.
        QCOMPARE(pages.at(0).at(0).toString(), QStringLiteral("pageName=KvMessage.qml&"));
        // Modal: the transparent container covers the whole window.
        QCOMPARE(m_window->dialogContainer(kUserMessages)->geometry(), QRect(QPoint(0, 0), m_window->size()));
        // With the container at the window's origin, the requested position and size go to the
        // view instead.
        QCOMPARE(m_window->dialogView(kUserMessages)->geometry(), QRect(100, 50, 300, 200));
    }

    void modalWaitReadsTheResultMap_data()
    {
        QTest::addColumn<QVariantMap>("results");
        QTest::addColumn<QString>("expected");
        QTest::newRow("confirm") << QVariantMap{{QStringLiteral("modal_result"), QStringLiteral("confirm")},
                                                {QStringLiteral("width"), 640}}
                                 << "confirm";
        QTest::newRow("page value") << answer(QStringLiteral("template")) << "template";
        // Without the key in the map the answer is an empty string, so callers have to be ready
        // for that.
        QTest::newRow("no results") << QVariantMap() << "";
    }

    void modalWaitReadsTheResultMap()
    {
        QFETCH(QVariantMap, results);
        QFETCH(QString, expected);
        m_window->showDialog(kUserMessages, QString(), true, 0, 0, 400, 300);
        // Set up before the wait, which blocks until the page is closed. The results are captured
        // by copy.
        QTimer::singleShot(20, m_window, [this, results]() { m_window->closeDialog(kUserMessages, results); });
        QCOMPARE(m_window->waitDialogResult(kUserMessages), expected);
        QVERIFY(!m_window->dialogView(kUserMessages));

        // The first wait has ended with the page closed, so the page is shown again for the
        // variant that returns the whole map, extra entries such as the width included.
        m_window->showDialog(kUserMessages, QString(), true, 0, 0, 400, 300);
        QTimer::singleShot(20, m_window, [this, results]() { m_window->closeDialog(kUserMessages, results); });
        QCOMPARE(m_window->waitDialogResultMap(kUserMessages), results);
    }

    void keysAnswerThePage_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Escape cancels") << int(Qt::Key_Escape) << "cancel";
        QTest::newRow("Enter confirms") << int(Qt::Key_Return) << "confirm";
    }

    void keysAnswerThePage()
    {
        QFETCH(int, key);
        QFETCH(QString, expected);
        mwtest::QmlMessageCatcher catcher;
        m_window->showDialog(kUserMessages, QString(), true, 0, 0, 600, 500);
        QQuickWidget *view = m_window->dialogView(kUserMessages);
        QCOMPARE(view->status(), QQuickWidget::Ready);
        // The key arrives while the wait below is running, so the page itself has to turn it into
        // a result and close.
        QTimer::singleShot(20, m_window, [view, key]() { mwtest::pressKey(view, Qt::Key(key)); });
        QCOMPARE(m_window->waitDialogResult(kUserMessages), expected);
        QVERIFY2(catcher.messages().isEmpty(), qPrintable(catcher.messages().join('\n')));
    }

    void closeAllKeepsTheProgressPage()
    {
        m_window->showDialog(kUserMessages, QString(), false, 0, 0, 400, 300);
        m_window->stopProgressBar(1);
        m_window->showProgressDialog(0);
        QVERIFY(m_window->dialogView(kBusyPage));
        QCOMPARE(m_window->dialogView(kBusyPage)->status(), QQuickWidget::Ready);

        m_window->closeDialog(QString());
        QVERIFY(!m_window->dialogView(kUserMessages));
        QVERIFY(!m_window->dialogView(kBusyPage));
        // Asked last, after the close: the progress page must have survived what removed the other
        // two.
        QVERIFY(m_window->isProgressDialogVisible());
    }

    void shortcutsFollowSpecialPages()
    {
        // Checked before the page opens, so that the change seen afterwards can only come from the
        // page.
        QVERIFY(m_window->isShortcutEnabled());
        m_window->showDialog(QStringLiteral("KvRawImageOpen.qml"), QString(), false, 0, 0, 100, 100);
        QVERIFY(!m_window->isShortcutEnabled());
        m_window->closeDialog(QStringLiteral("KvRawImageOpen.qml"));
        QVERIFY(m_window->isShortcutEnabled());
    }

    void dragLimitsOfEffectDialogs()
    {
        const QString name = QStringLiteral("KvObjectRadialBlur.qml");
        const QString free = QStringLiteral("KvAIGCPreviewDialog.qml");
        m_window->move(0, 0);
        m_window->showDialog(name, QString(), false, 400, 200, 100, 100);
        m_window->showDialog(free, QString(), false, 400, 200, 100, 100);
        m_window->moveDialog(name, -5000, 0);
        m_window->moveDialog(free, -5000, 0);
        // The left limit is 282 times the width ratio with the fraction dropped: a ratio of 1.5
        // gives 423, and 1.25 gives 352 from 352.5.
        const int left = int(282 * CKVAppSetting::GetInstance()->getObjectWidthRatio());
        // Both pages are sent from 400 to -4600; the effect dialog stops at the limit. The
        // window's real x is added, as the window system need not have put it at 0.
        QCOMPARE(m_window->getQmlDialogPos(name).x(), qreal(m_window->geometry().x() + left));
        // No limit for this page: 400 - 5000 = -4600.
        QCOMPARE(m_window->getQmlDialogPos(free).x(), qreal(-4600));
        m_window->closeDialog(name);
        m_window->closeDialog(free);
    }

    void pageFlagsFollowTheirPages_data()
    {
        using Flag = CKVMainWindow::DialogFlag;
        QTest::addColumn<QString>("page");
        // Carried as an int, so the enum need not be registered as a meta type; the test casts it
        // back.
        QTest::addColumn<int>("flag");
        QTest::newRow("browse") << "KvBrowseCtrl.qml" << int(Flag::BrowsePage);
        QTest::newRow("puzzle") << "PuzzleMain.qml" << int(Flag::PuzzlePage);
        QTest::newRow("page more") << "KvPageMoreMain.qml" << int(Flag::PageMorePage);
        QTest::newRow("pdf open") << "KvPdfFileOpenDialog.qml" << int(Flag::PdfOpenPage);
        QTest::newRow("share") << "KvShareImage.qml" << int(Flag::SharePage);
        QTest::newRow("focus blur") << "KvObjectSettingEffectFocusBlur.qml" << int(Flag::BlurPreview);
        QTest::newRow("radial blur") << "KvObjectRadialBlur.qml" << int(Flag::FilterDialog);
        QTest::newRow("circle transform") << "KvObjectCircleTransform.qml" << int(Flag::FilterDialog);
        QTest::newRow("colour level") << "KvColorLevelSetting.qml" << int(Flag::ColorLevel);
        QTest::newRow("colour selection") << "KvObjectPhotoColorSelectionDialog.qml" << int(Flag::ColorSelection);
        QTest::newRow("crop preview") << "KvPageMoreCropPreview.qml" << int(Flag::CropPreview);
        QTest::newRow("watermark preview") << "KvPageMoreWaterMarkPreview.qml" << int(Flag::WatermarkPreview);
    }

    void pageFlagsFollowTheirPages()
    {
        QFETCH(QString, page);
        QFETCH(int, flag);
        const auto dialogFlag = CKVMainWindow::DialogFlag(flag);
        // Must be down at first, or a flag left by an earlier row would pass for one raised by
        // this page. Two rows share FilterDialog, so this matters there.
        QVERIFY(!m_window->isDialogFlagSet(dialogFlag));
        m_window->showDialog(page, QString(), false, 0, 0, 100, 100);
        QVERIFY(m_window->isDialogFlagSet(dialogFlag));
        m_window->closeDialog(page);
        QVERIFY(!m_window->isDialogFlagSet(dialogFlag));
    }

    void filterDialogsDriveTheFrameworkFilterState()
    {
        const QString page = QStringLiteral("KvObjectRadialBlur.qml");
        m_window->showDialog(page, QString(), false, 0, 0, 100, 100);
        QCOMPARE(m_framework->getGlobalParam(QStringLiteral("gmic_filter_state")), QStringLiteral("show"));
        m_window->closeDialog(page);
        // The parameter is not emptied at the end: it keeps the word "close" after the page has
        // gone.
        QCOMPARE(m_framework->getGlobalParam(QStringLiteral("gmic_filter_state")), QStringLiteral("close"));
    }

    void closingThePuzzleDeletesItsTemporaryFiles()
    {
        vmctest::TempFolder folder;
        const QString file = folder.file(QStringLiteral("scaled.png"));
        const QString subFolder = folder.file(QStringLiteral("kept"));
        QVERIFY(QDir().mkpath(subFolder));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // Closed before the window has to delete it, because Windows does not normally delete a
        // file that is still open.
        out.close();
        m_window->addPuzzleTempFile(file);
        // Three kinds of entry are registered: a file, a folder and a path that does not exist.
        // Only the file may be deleted, and the missing one must not upset the close.
        m_window->addPuzzleTempFile(subFolder);
        m_window->addPuzzleTempFile(folder.file(QStringLiteral("gone.png")));

        m_window->showDialog(QStringLiteral("PuzzleMain.qml"), QString(), false, 0, 0, 100, 100);
        // Showing the page leaves the file alone; the deletion belongs to the close.
        QVERIFY(QFile::exists(file));
        m_window->closeDialog(QStringLiteral("PuzzleMain.qml"));
        QVERIFY(!QFile::exists(file));
        QVERIFY(QFileInfo(subFolder).isDir());
    }

    void colourSelectionCloseIsAnnounced()
    {
        QSignalSpy closed(m_window, &CKVMainWindow::notifyCloseColorDialog);
        const QString page = QStringLiteral("KvObjectPhotoColorSelectionDialog.qml");
        m_window->showDialog(page, QString(), false, 0, 0, 100, 100);
        m_window->closeDialog(page);
        // The second close finds no such page and must stay silent, so the count remains 1.
        m_window->closeDialog(page);
        QCOMPARE(closed.count(), 1);
    }

    void newPagesAreUsageEvents()
    {
        QList<QVariantMap> events;
        usageevent::setReceiver([&events](const QVariantMap &event) { events.append(event); });
        m_window->showDialog(kUserMessages, QString(), false, 0, 0, 100, 100);
        // The page is still open here, so this only brings new data and must not be counted as
        // another start.
        m_window->showDialog(kUserMessages, QStringLiteral("again=1"), false, 0, 0, 100, 100);
        // The receiver refers to the local list, so it goes before any check can leave the
        // function early.
        usageevent::setReceiver(nullptr);
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.first().value(QStringLiteral("bhv_type")).toString(), QStringLiteral("window"));
        QCOMPARE(events.first().value(QStringLiteral("bhv_name")).toString(), QStringLiteral("KvMessage.qml"));
        QCOMPARE(events.first().value(QStringLiteral("bhv_event")).toString(), QStringLiteral("start"));
        // Compared as text, so the check holds whether the id is stored as a number or as a
        // string.
        QCOMPARE(events.first().value(QStringLiteral("userid")).toString(), QStringLiteral("0"));
    }

private:
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
};

VMC_TEST_CLASS(TestDialogHost)
#include "tst_mainwindow_dialoghost.moc"
