/*
 * Puts the real-time AI controller and its settings dialog through display changes, projection,
 * the large result view and frequency choices, with a recording host standing in for the main
 * window. Each test starts from freshly built objects: init() wires the host, the AI controller
 * and the screen manager into the real-time controller, and cleanup() takes them down again. The
 * tests steer the code through two pieces of global state, the application settings and the static
 * screen source. They read the outcome from signals, the host's records and the widgets.
 */
#include "AiFixture.h"
#include "RealTimeFixture.h"
#include "TestMain.h"

#include "ai/AIGCController.h"
#include "ai/AILargeWindow.h"
#include "ai/AITaskScheduler.h"
#include "ai/AITaskSchedulerSetting.h"
#include "ai/ShareAIPaintDlg.h"
#include "ai/ZoRTAIController.h"
#include "ai/ZoRTAISettingDlg.h"
#include "ai/ZoScreenManage.h"
#include "ai/ZoWidgets.h"
#include "ui/ObjectListModel.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Lays the fake displays side by side, with odd ones narrower so a mix-up of geometries shows.
// screens(3) gives x 0, 1920 and 3840 with widths 1920, 1280 and 1920, so a 640 pixel gap follows
// display 1.
QList<CZoScreenManage::Screen> screens(int count)
{
    QList<CZoScreenManage::Screen> list;
    for (int i = 0; i < count; ++i)
        list.append({QStringLiteral("screen-%1").arg(i), QRect(1920 * i, 0, 1920 - 640 * (i % 2), 1080)});
    return list;
}

} // namespace

// The display list, the projection window, the large window's view size and
// the settings dialog.
class TestRTAIScreens : public QObject
{
    Q_OBJECT

private slots:
    // The order matters: the fixture comes before the settings are touched, and the screen source
    // is in place before the screen manager is built. The controller gets plain pointers, so the
    // host, the AI controller and the screen manager stay owned here and must outlive it.
    void init()
    {
        m_fixture = std::make_unique<aitest::AiFixture>();
        CKVAppSetting::GetInstance()->useScreenSize(QSize(1920, 1080));
        CKVAppSetting::GetInstance()->setUserLogon(true);
        setScreens(2);
        m_host = std::make_unique<aitest::RecordingRealTimeHost>();
        m_ai = std::make_unique<CAIGCController>();
        m_screens = std::make_unique<CZoScreenManage>();
        m_rt = std::make_unique<CZoRTAIController>();
        m_rt->setRealTimeHost(m_host.get());
        m_rt->setAIGCController(m_ai.get());
        m_rt->setScreenManage(m_screens.get());
        m_document = m_fixture->openDocument(400, 300);
    }

    void cleanup()
    {
        // The controller goes first because it was handed pointers to the three objects reset
        // after it.
        m_rt.reset();
        m_screens.reset();
        m_ai.reset();
        m_host.reset();
        // The source is static and would otherwise stay installed after this test's objects are
        // gone.
        CZoScreenManage::setScreenSource(nullptr);
        if (m_document)
            GetFramework()->closeDocument(m_document);
        m_document = nullptr;
        m_fixture.reset();
    }

    // One display gives an empty list, since there is nothing to project on. From two displays on,
    // the list is padded to at least four rows: two displays need 2 reserve rows, three need 1,
    // five need none.
    void rowsPerScreenCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("reserved");
        QTest::newRow("one") << 1 << 0 << 0;
        QTest::newRow("two") << 2 << 4 << 2;
        QTest::newRow("three") << 3 << 4 << 1;
        QTest::newRow("five") << 5 << 5 << 0;
    }
    void rowsPerScreenCount()
    {
        QFETCH(int, count);
        QFETCH(int, rows);
        QFETCH(int, reserved);
        setScreens(count);
        CKVAppSetting::GetInstance()->setAIMultiScreenMode(true);
        // The stored index has to be set before the refresh, which turns it into the selected row.
        CKVAppSetting::GetInstance()->setAIMultiScreenIndex(1);
        m_screens->refreshScreenList();
        CObjectListModel *model = m_screens->getScreenListModel();
        QCOMPARE(model->length(), rows);
        int reserves = 0;
        // Reserve rows are numbered on like the others but have no name key at all, so a reader
        // must test for the key or the reserve flag.
        for (int row = 0; row < rows; ++row) {
            const QVariantMap item = model->get(row);
            QCOMPARE(item.value("screen_no").toInt(), row);
            reserves += item.value("is_reserve").toBool() ? 1 : 0;
            if (row < count) {
                QCOMPARE(item.value("screen_name").toString(), QStringLiteral("screen-%1").arg(row));
                QCOMPARE(item.value("screen_height").toString(), QStringLiteral("1080"));
                QCOMPARE(item.value("is_selected").toBool(), row == 1);
            } else {
                QVERIFY(!item.contains("screen_name"));
            }
        }
        QCOMPARE(reserves, reserved);
        // With a single display the stored index 1 matches no row, so the selection reads -1.
        QCOMPARE(m_screens->selectedRow(), count > 1 ? 1 : -1);
        if (count < 2)
            return;
        // The first screen cannot be chosen; choosing another clears the old one.
        m_screens->setScreenSelected(0, true);
        // A refused choice leaves the earlier selection in place; it does not clear it.
        QCOMPARE(m_screens->selectedRow(), 1);
        if (count > 2) {
            m_screens->setScreenSelected(2, true);
            QVERIFY(!model->get(1).value("is_selected").toBool());
            QVERIFY(model->get(2).value("is_selected").toBool());
            m_screens->setScreenSelected(2, false);
        } else {
            // With two displays, row 2 is the first reserve row. Row 1 is deselected first, so the
            // -1 below shows that choosing a reserve row selects nothing.
            m_screens->setScreenSelected(1, false);
            m_screens->setScreenSelected(count, true);
        }
        QCOMPARE(m_screens->selectedRow(), -1);
    }

    // One screen: the message, and multi-screen mode goes off.
    void oneScreenRefusesProjection()
    {
        // The screen manager was built while two displays were reported, so the check has to look
        // at the source again to find just one.
        setScreens(1);
        m_rt->setScreenMode(true);
        // Attached after the mode is switched on, so the one signal counted below comes from the
        // check itself.
        QSignalSpy mode(m_rt.get(), &CZoRTAIController::notifyUpdateMultiScreenMode);
        m_rt->checkAvailableProjectionScreens();
        QCOMPARE(m_host->alerts.size(), 1);
        QVERIFY(m_host->alerts.first().startsWith(QStringLiteral("info|No available display was detected.")));
        QCOMPARE(mode.count(), 1);
        QVERIFY(!m_rt->getScreenMode());
        QCOMPARE(CKVAppSetting::GetInstance()->getAIMultiScreenIndex(), -1);
        // Two screens open the choice page instead.
        setScreens(2);
        m_rt->checkAvailableProjectionScreens();
        QCOMPARE(m_host->shown.last(), QStringLiteral("KvScreenlistDialog.qml||modeless|0,0,1920x1080"));
    }

    // The projection window covers the chosen screen and shows the newest
    // result; a screen going away closes it and switches the mode off.
    void projectionFollowsTheScreens()
    {
        setScreens(3);
        m_rt->setScreenMode(true);
        // With true as second argument the user name label shows. The expected geometry is display
        // 1's: x 1920, 1280 by 1080.
        m_rt->showSharePaintingDialog(1, true);
        CShareAIPaintDlg *window = m_rt->projectionWindow();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->geometry(), screens(3).at(1).geometry);
        QVERIFY(!window->userNameLabel()->isHidden());
        QCOMPARE(CKVAppSetting::GetInstance()->getAIMultiScreenIndex(), 1);
        // No second window; the settings stay.
        m_rt->showSharePaintingDialog(2, false);
        QCOMPARE(m_rt->projectionWindow(), window);
        QCOMPARE(CKVAppSetting::GetInstance()->getAIMultiScreenIndex(), 1);
        QImage result(300, 200, QImage::Format_RGB32);
        result.fill(Qt::red);
        const QString path = m_root.filePath(QStringLiteral("result.png"));
        QVERIFY(result.save(path));
        m_rt->shareAIPainting(path);
        QCOMPARE(window->imagePath(), path);
        // The centre is worked out from the window's own image, so the test holds even if the
        // picture was scaled from 300 by 200.
        QCOMPARE(window->image().pixelColor(window->image().width() / 2, window->image().height() / 2),
                 QColor(Qt::red));
        // A file deleted while shown leaves the picture up.
        QFile::remove(path);
        // The path now names no file, so the load fails and the image already held has to survive
        // it.
        m_rt->shareAIPainting(path);
        QCOMPARE(window->image().pixelColor(window->image().width() / 2, window->image().height() / 2),
                 QColor(Qt::red));
        // A screen added: the window stays, the mode goes off.
        QSignalSpy mode(m_rt.get(), &CZoRTAIController::notifyUpdateMultiScreenMode);
        setScreens(4);
        // The handler is called by hand after the source is swapped, as no real display has
        // changed.
        window->onScreensChanged();
        QVERIFY(window->isVisible());
        QCOMPARE(mode.count(), 1);
        QVERIFY(!m_rt->getScreenMode());
        // A screen removed: the window closes.
        m_rt->setScreenMode(true);
        // Display 1, which the window covers, is still among the two left. The drop from four to
        // two is what closes the window, not the loss of its own display.
        setScreens(2);
        window->onScreensChanged();
        QVERIFY(!window->isVisible());
        QCOMPARE(mode.count(), 2);
        QVERIFY(!m_rt->getScreenMode());
        // Until this call the closed window is only hidden, which is why it could still be queried
        // above. The pointer must not be used afterwards.
        m_rt->closeSharePaintingDialog(-1);
        QVERIFY(!m_rt->projectionWindow());
    }

    // The start reopens the window on the stored screen; an index past the
    // screens opens none.
    void startReopensProjection_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("opens");
        QTest::newRow("stored screen") << 1 << true;
        QTest::newRow("screen gone") << 3 << false;
    }
    // init() reports two displays, so index 1 is valid and index 3 is past the end. Mode and index
    // are stored before start(), which reads them, and stop() must leave no window in either case.
    void startReopensProjection()
    {
        QFETCH(int, index);
        QFETCH(bool, opens);
        CKVAppSetting::GetInstance()->setAIMultiScreenMode(true);
        CKVAppSetting::GetInstance()->setAIMultiScreenIndex(index);
        m_rt->start();
        QCOMPARE(m_rt->projectionWindow() != nullptr, opens);
        m_rt->stop();
        QVERIFY(!m_rt->projectionWindow());
    }

    // The ruler costs 8 pixels of width, 748 against 740, and leaves the height alone.
    void largeWindowViewSize_data()
    {
        QTest::addColumn<QString>("ruler");
        QTest::addColumn<QSize>("size");
        QTest::newRow("without the ruler") << QStringLiteral("n") << QSize(748, 1000);
        QTest::newRow("with the ruler") << QStringLiteral("y") << QSize(740, 1000);
    }
    void largeWindowViewSize()
    {
        QFETCH(QString, ruler);
        QFETCH(QSize, size);
        CKVAppSetting::GetInstance()->setShowRuler(ruler);
        QCOMPARE(m_rt->getLargeWindowViewSize(), size);
    }

    // Per-document labels, the page corner and the large-window signals.
    void largeWindowFlow()
    {
        QVERIFY(!m_rt->getDocumentLargeWindowLabel());
        m_rt->setLargeWindowShow(true);
        QVERIFY(!m_rt->getLargeWindowShow()); // only while started
        m_rt->start();
        QSignalSpy pos(m_rt.get(), &CZoRTAIController::notifyUpImagePos);
        m_host->corner = QPoint(30, 40);
        m_rt->notifyLargeWindowUpTopLeftPoint();
        // The host's corner is already (30, 40), but without the document's label the position
        // sent is (0, 0). takeFirst() also removes the entry, so the next check reads the
        // following signal.
        QCOMPARE(pos.takeFirst(), (QVariantList{0, 0}));
        m_rt->setDocumentLargeWindowLabel(true);
        m_rt->setLargeWindowShow(true);
        m_rt->notifyLargeWindowUpTopLeftPoint();
        QCOMPARE(pos.takeFirst(), (QVariantList{30, 40}));
        // The settings dialog's choice: the result view takes the canvas's right half.
        emit m_rt->notifyLargeWindowShow(true);
        CAILargeWindowView *view = m_rt->largeWindowView();
        // isVisibleTo() asks whether the view would show if the main window did, so the check does
        // not depend on that window being on screen.
        QVERIFY(view && view->isVisibleTo(&m_host->mainWindow));
        QCOMPARE(view->geometry(), QRect(QPoint(960, 80), m_rt->getLargeWindowViewSize()));
        QVERIFY(m_host->workAreaUpdates >= 1);
        QSignalSpy exit(m_rt.get(), &CZoRTAIController::notifyExitLargeWindow);
        m_rt->stop();
        QCOMPARE(exit.count(), 1);
        // stop() hides the view but does not destroy it, so the pointer can still be read here.
        QVERIFY(!view->isVisibleTo(&m_host->mainWindow));
        QVERIFY(!m_rt->getLargeWindowShow());
    }

    // Closing without a change answers 2; a changed frequency answers 0 and
    // restarts the scheduler with it.
    void settingsDialogResult()
    {
        // Auto mode with a preset of 10 seconds is the starting point; the dialog must show it as
        // radio 2.
        CAITaskSchedulerSetting *setting = m_rt->getAITaskScheduler()->getTaskSchedulerSetting();
        setting->setSchedulerMode(CAITaskSchedulerSetting::Auto);
        setting->setAutoSchedulerPolicy(CAITaskSchedulerSetting::PresetTimeIntervalUpdate);
        setting->setTimerInterval(10);
        QSignalSpy modeChanged(m_rt.get(), &CZoRTAIController::modeChanged);
        {
            CZoRTAISettingDlg dialog(&m_host->mainWindow, m_rt.get());
            QVERIFY(dialog.radios().at(2)->isChecked());
            // exec() blocks in its own event loop, so the OK press is queued beforehand and runs
            // once that loop starts.
            QTimer::singleShot(0, &dialog, &CZoRTAISettingDlg::onButtonOK);
            QCOMPARE(dialog.exec(), 2);
        }
        QCOMPARE(modeChanged.count(), 0);
        {
            CZoRTAISettingDlg dialog(&m_host->mainWindow, m_rt.get());
            dialog.radios().at(4)->setChecked(true); // 30 s
            QTimer::singleShot(0, &dialog, &CZoRTAISettingDlg::onButtonOK);
            QCOMPARE(dialog.exec(), 0);
        }
        QCOMPARE(setting->timerInterval(), 30);
        QCOMPARE(setting->autoSchedulerPolicy(), int(CAITaskSchedulerSetting::PresetTimeIntervalUpdate));
        // The store's own save keeps the choice.
        CKVAppSetting::GetInstance()->saveSetting();
        QCOMPARE(CKVAppSetting::GetInstance()->value("AIScheduler/AITimerInterval").toInt(), 30);
        QCOMPARE(CKVAppSetting::GetInstance()->value("AIScheduler/AIAutoSchedulerPolicy").toInt(),
                 int(CAITaskSchedulerSetting::PresetTimeIntervalUpdate));
        // One signal after two dialogs: the unchanged one sent none.
        QCOMPARE(modeChanged.count(), 1);
        QVERIFY(m_rt->getAITaskScheduler()->isActive());
        // The real-time radio, checked, is the policy that closing applies.
        {
            CZoRTAISettingDlg dialog(&m_host->mainWindow, m_rt.get());
            // The switch is toggled before the radio is picked and ends on, so the toggle cannot
            // undo the pick.
            dialog.modeSwitch()->setChecked(false);
            dialog.modeSwitch()->setChecked(true);
            dialog.radios().at(0)->setChecked(true);
            QTimer::singleShot(0, &dialog, &CZoRTAISettingDlg::onButtonOK);
            QCOMPARE(dialog.exec(), 0);
        }
        QCOMPARE(setting->autoSchedulerPolicy(), int(CAITaskSchedulerSetting::RealTimeUpdate));
        // Applying a change left the scheduler running; it is stopped before the objects are taken
        // down.
        m_rt->getAITaskScheduler()->stopScheduler();
    }

    // Manual mode disables every frequency control and empties the edit.
    void manualModeDisablesTheFrequency()
    {
        CAITaskSchedulerSetting *setting = m_rt->getAITaskScheduler()->getTaskSchedulerSetting();
        setting->setSchedulerMode(CAITaskSchedulerSetting::Manual);
        // Under the custom policy the edit is usable in automatic mode, as the check after the
        // switch goes on shows. Its being disabled here is therefore due to manual mode alone.
        setting->setAutoSchedulerPolicy(CAITaskSchedulerSetting::CustomTimeIntervalUpdate);
        // The dialog is never run: its constructor and the switch's handler set these states.
        CZoRTAISettingDlg dialog(&m_host->mainWindow, m_rt.get());
        for (QRadioButton *radio : dialog.radios())
            QVERIFY(!radio->isEnabled());
        QVERIFY(!dialog.intervalEdit()->isEnabled());
        QVERIFY(dialog.intervalEdit()->text().isEmpty());
        dialog.modeSwitch()->setChecked(true);
        for (QRadioButton *radio : dialog.radios())
            QVERIFY(radio->isEnabled());
        QVERIFY(dialog.intervalEdit()->isEnabled());
        dialog.modeSwitch()->setChecked(false);
        QVERIFY(!dialog.intervalEdit()->isEnabled());
    }

    // A drag of the title stays inside the window and ends on release.
    void settingsDialogDrag()
    {
        m_host->mainWindow.setGeometry(100, 50, 1200, 800);
        CZoRTAISettingDlg dialog(&m_host->mainWindow, m_rt.get());
        dialog.move(300, 300);
        QTest::mousePress(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(50, 20));
        QVERIFY(dialog.isDragging());
        // A move names no button as its cause but reports the left one as held. The pointer lands
        // at (-3700, -3700); less the grab offset (50, 20), the dialog would go to (-3750, -3720),
        // so it is held at the window's corner (100, 50).
        QMouseEvent move(QEvent::MouseMove, QPoint(-4000, -4000), dialog.mapToGlobal(QPoint(-4000, -4000)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &move);
        QCOMPARE(dialog.pos(), QPoint(100, 50));
        QTest::mouseRelease(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(50, 20));
        QVERIFY(!dialog.isDragging());
    }

private:
    static void setScreens(int count)
    {
        // The count is captured by value because the source outlives this call. The list is built
        // anew at each request, so a change is noticed only when someone asks again.
        CZoScreenManage::setScreenSource([count] { return screens(count); });
    }

    // Must stay above m_root, whose initialiser reads its path; members are initialised in
    // declaration order.
    QTemporaryDir m_dirHolder;
    QDir m_root{m_dirHolder.path()};
    // Declared in the order init() builds them, so even without cleanup() the controller would be
    // destroyed before the objects it points to.
    std::unique_ptr<aitest::AiFixture> m_fixture;
    std::unique_ptr<aitest::RecordingRealTimeHost> m_host;
    std::unique_ptr<CAIGCController> m_ai;
    std::unique_ptr<CZoScreenManage> m_screens;
    std::unique_ptr<CZoRTAIController> m_rt;
    // Not owned here: it is closed through the framework, while the fixture still exists.
    IDocument *m_document = nullptr;
};

VMC_TEST_CLASS(TestRTAIScreens)

#include "tst_rtaiscreens.moc"
