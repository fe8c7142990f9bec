/*
 * Exercises the scheduler from outside: a test picks Manual or Auto mode in the settings object,
 * starts the scheduler, then queues tasks or reports canvas changes and checks the signals that
 * come back. Tasks and ticks arrive later, through the event loop, so the tests wait on a
 * collector, a signal spy or a timer count instead of reading right after the call. The settings
 * tests also feed the server parameter store, whose values can set the interval. All tests share
 * one fixture, one scheduler and one document pointer, which init and cleanup renew around each
 * test.
 */
#include "AiFixture.h"
#include "TestMain.h"

#include "ai/AITaskScheduler.h"
#include "ai/AITaskSchedulerSetting.h"
#include "ai/FuncParamManage.h"
#include "ai/ZoRTAIController.h"
#include "ui/ObjectListModel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// What the worker handed on, collected on the GUI thread.
struct Processed : QObject
{
    explicit Processed(CAITaskScheduler *scheduler)
    {
        // The queued connection makes the lambda run in the thread of this object, so the list
        // needs no lock even though the worker emits the signal. It also means that nothing
        // arrives until the event loop runs. With this object as the context, the connection ends
        // when the collector is destroyed.
        connect(scheduler, &CAITaskScheduler::notifyProcessTask, this,
                [this](int type, const QVariantMap &data) { tasks.append({type, data}); }, Qt::QueuedConnection);
    }
    QList<QPair<int, QVariantMap>> tasks;
};

// Counts the timer events the scheduler receives, so that "no tick" is
// checked after ticks of its own timer went by rather than after a guessed time.
struct TimerEvents : QObject
{
    // Qt drops the filter by itself when this object is destroyed, so a test may let it go out of
    // scope before the scheduler.
    explicit TimerEvents(QObject *watched) { watched->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // A filter sees the event before the watched object does, so the count goes up just before
        // the scheduler handles that tick.
        if (event->type() == QEvent::Timer)
            ++count;
        // Returning false lets the event go on to the scheduler; true would swallow it and the
        // scheduler's timer would have no effect.
        return false;
    }
    // Waits until `ticks` more timer events came; all but the last have been handled then.
    bool pass(int ticks)
    {
        // The target is relative to the ticks already seen: with count at 4, pass(3) waits for 7.
        // It gives up with false after 5000 ms.
        const int target = count + ticks;
        return QTest::qWaitFor([&] { return count >= target; }, 5000);
    }
    int count = 0;
};

} // namespace

// The scheduler's queue, thread, tick and settings.
class TestAITaskScheduler : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_fixture = std::make_unique<aitest::AiFixture>();
        m_scheduler = std::make_unique<CAITaskScheduler>();
        // Shortens the scheduler's second, so that intervals of several seconds fit into the waits
        // of two seconds used below.
        m_scheduler->setSecondLength(10);
    }

    void cleanup()
    {
        // The scheduler goes first, so that it no longer works while its document is closed and
        // the fixture is taken down.
        m_scheduler.reset();
        if (m_document)
            GetFramework()->closeDocument(m_document);
        // QtTest runs all slots on the same object, so a pointer left here would be closed a
        // second time after a test that opens no document.
        m_document = nullptr;
        m_fixture.reset();
    }

    // Tasks queued while stopped wait; the start sends only the newest.
    void onlyTheNewestTaskIsSent()
    {
        // Kept in the member and not in a local, because a failing check returns from the test at
        // once and cleanup must still close the document.
        m_document = m_fixture->openDocument(800, 600);
        m_scheduler->getTaskSchedulerSetting()->setSchedulerMode(CAITaskSchedulerSetting::Manual);
        Processed processed(m_scheduler.get());
        // Each call must succeed although nothing is running yet; the three tasks take the numbers
        // 1, 2 and 3.
        for (const char *prompt : {"one", "two", "three"})
            QVERIFY(m_scheduler->addTask(0, QLatin1String(prompt), QStringLiteral("ink"), 50));
        QSignalSpy started(m_scheduler.get(), &CAITaskScheduler::notifySchedulerStarted);
        m_scheduler->startScheduler();
        // Checked without a wait, so the started signal has to come from within startScheduler.
        QCOMPARE(started.count(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(processed.tasks.size(), 1, 10000);
        const QVariantMap data = processed.tasks.first().second;
        QCOMPARE(data.value("prompt").toString(), QStringLiteral("three"));
        // The number counts queued tasks, not sent ones: the first task to arrive is already
        // number 3.
        QCOMPARE(data.value("taskId").toULongLong(), 3ull);
        // No seed key was set for this page, and -1 stands for that.
        QCOMPARE(data.value("seed").toInt(), -1);
        QVERIFY(QFileInfo(data.value("imgfile").toString()).isFile());
        // The same picture path travels under both keys, so a change to one has to be made to the
        // other.
        QCOMPARE(data.value("imgfile"), data.value("filePath"));
        QCOMPARE(data.value("pageGUID").toString(), m_document->getCurrentPage()->getGuid());
        // Without local modification the key is missing altogether, not present with an empty
        // path.
        QVERIFY(!data.contains("maskfile"));
        // A new task after the start is number 1 of a new session.
        QVERIFY(m_scheduler->addTask(0, QStringLiteral("four"), QString(), 50));
        QTRY_COMPARE_WITH_TIMEOUT(processed.tasks.size(), 2, 10000);
        QCOMPARE(processed.tasks.last().second.value("taskId").toULongLong(), 1ull);
        // The first task kept the session in which it was queued, before the start, so the next
        // one is exactly one higher.
        QCOMPARE(processed.tasks.last().second.value("taskSessionId").toULongLong(),
                 data.value("taskSessionId").toULongLong() + 1);
        QVERIFY(m_scheduler->isAutoModeGeneratingContent() == false);
    }

    void noDocumentNoTask()
    {
        // Nothing has opened a document in this test, so addTask must refuse with false instead of
        // queueing a task without a picture.
        QVERIFY(!m_scheduler->addTask(1, QString(), QString(), 50));
    }

    void outputSize_data()
    {
        // The longer side is limited by task type and the other side follows in proportion. For
        // type 1 the limit is 768: 4000 x 3000 is scaled by 768 / 4000 = 0.192, which gives 768 x
        // 576, and the tall 500 x 1000 gives 384 x 768. Canvases within the limit are not
        // enlarged, as 768 x 500 shows.
        QTest::addColumn<int>("type");
        QTest::addColumn<QSize>("canvas");
        QTest::addColumn<QSize>("output");
        QTest::newRow("manual 4000") << 0 << QSize(4000, 3000) << QSize(2000, 1500);
        QTest::newRow("real time 4000") << 1 << QSize(4000, 3000) << QSize(768, 576);
        QTest::newRow("manual 1000 kept") << 0 << QSize(1000, 1000) << QSize(1000, 1000);
        QTest::newRow("real time square") << 1 << QSize(1000, 1000) << QSize(768, 768);
        QTest::newRow("real time 768 kept") << 1 << QSize(768, 500) << QSize(768, 500);
        QTest::newRow("real time tall") << 1 << QSize(500, 1000) << QSize(384, 768);
    }

    void outputSize()
    {
        QFETCH(int, type);
        QFETCH(QSize, canvas);
        QFETCH(QSize, output);
        m_document = m_fixture->openDocument(canvas.width(), canvas.height());
        m_scheduler->getTaskSchedulerSetting()->setSchedulerMode(CAITaskSchedulerSetting::Manual);
        Processed processed(m_scheduler.get());
        m_scheduler->startScheduler();
        // Here the scheduler already runs when the task is added, the opposite order to
        // onlyTheNewestTaskIsSent.
        QVERIFY(m_scheduler->addTask(type, QStringLiteral("p"), QString(), 40));
        QTRY_COMPARE_WITH_TIMEOUT(processed.tasks.size(), 1, 10000);
        // The type is handed on twice, as the signal's argument and as taskRequestType in the map;
        // both must agree with addTask.
        QCOMPARE(processed.tasks.first().first, type);
        const QVariantMap data = processed.tasks.first().second;
        QCOMPARE(QSize(data.value("width").toInt(), data.value("height").toInt()), output);
        QCOMPARE(data.value("taskRequestType").toInt(), type);
    }

    // One tick per canvas change in automatic mode.
    void oneTickPerChange()
    {
        // No document is opened: in this mode the scheduler only announces that a task is due, and
        // adding it is left to the listener.
        m_scheduler->getTaskSchedulerSetting()->setSchedulerMode(CAITaskSchedulerSetting::Auto);
        QSignalSpy ticks(m_scheduler.get(), &CAITaskScheduler::notifyAddTaskForTimeIntervalUpdate);
        TimerEvents timer(m_scheduler.get());
        m_scheduler->startScheduler();
        QVERIFY(m_scheduler->isAutoModeObservingCanvas());
        // Ticks of the timer without a change send nothing.
        QVERIFY(timer.pass(3));
        QCOMPARE(ticks.count(), 0);
        // Two reports before the next tick, one with the default argument and one with 4, must
        // merge into a single announcement.
        m_scheduler->onUndoRedoStatusChanged();
        m_scheduler->onUndoRedoStatusChanged(4);
        QVERIFY(ticks.wait(2000));
        // Three more timer events give a wrongly kept change mark the chance to show up as a
        // second announcement.
        QVERIFY(timer.pass(3));
        QCOMPARE(ticks.count(), 1);
        // Paused, the timer stops: a change waits for the resume.
        m_scheduler->pauseScheduler();
        QVERIFY(m_scheduler->isAutoModePaused());
        const int ticksWhenPaused = timer.count;
        m_scheduler->onUndoRedoStatusChanged();
        QCoreApplication::processEvents();
        QCOMPARE(timer.count, ticksWhenPaused);
        QCOMPARE(ticks.count(), 1);
        m_scheduler->resumeScheduler();
        // The spy waits for a new emission, so this passes only if the change reported during the
        // pause was remembered.
        QVERIFY(ticks.wait(2000));
    }

    // Pausing in manual mode does nothing; stopping empties the queue once.
    void pauseAndStop()
    {
        m_document = m_fixture->openDocument(300, 200);
        m_scheduler->getTaskSchedulerSetting()->setSchedulerMode(CAITaskSchedulerSetting::Manual);
        QSignalSpy paused(m_scheduler.get(), &CAITaskScheduler::notifyAutoModePaused);
        QSignalSpy stopped(m_scheduler.get(), &CAITaskScheduler::notifySchedulerStopped);
        m_scheduler->startScheduler();
        m_scheduler->pauseScheduler();
        QCOMPARE(paused.count(), 0);
        QVERIFY(!m_scheduler->isAutoModePaused());
        m_scheduler->stopScheduler();
        // The second stop finds the scheduler inactive and must not signal again.
        m_scheduler->stopScheduler();
        QCOMPARE(stopped.count(), 1);
        QVERIFY(!m_scheduler->isActive());
    }

    // The interval's bounds, the server's real-time interval and reset.
    void intervalBounds()
    {
        CAITaskSchedulerSetting *setting = m_scheduler->getTaskSchedulerSetting();
        setting->setTimerInterval(10);
        QCOMPARE(setting->timerInterval(), 10);
        // Values out of range are refused and not clamped: after 10, both 2 and 1000 leave 10 in
        // place.
        setting->setTimerInterval(2);
        QCOMPARE(setting->timerInterval(), 10);
        setting->setTimerInterval(1000);
        QCOMPARE(setting->timerInterval(), 10);
        QCOMPARE(CKVAppSetting::GetInstance()->value("AIScheduler/AITimerInterval").toInt(), 10);
        CFuncParamManage *store = CFuncParamManage::GetInstance();
        store->onGetSysFuncParam(0, QJsonArray{QJsonObject{{"name", "airttimer"}, {"value", "5"}}});
        // The server's "5" does not act when it is loaded; choosing the real-time policy is what
        // brings it into the interval.
        setting->setAutoSchedulerPolicy(CAITaskSchedulerSetting::RealTimeUpdate);
        QCOMPARE(setting->timerInterval(), 5);
        setting->setSchedulerMode(CAITaskSchedulerSetting::Manual);
        setting->reset();
        QCOMPARE(setting->schedulerMode(), int(CAITaskSchedulerSetting::Auto));
        QCOMPARE(setting->autoSchedulerPolicy(), int(CAITaskSchedulerSetting::RealTimeUpdate));
        // Reset goes back to 3 and not to the server's 5, although the policy is real-time again.
        QCOMPARE(setting->timerInterval(), 3);
        store->onGetSysFuncParam(0, QJsonArray{QJsonObject{{"name", "airttimer"}, {"value", "abc"}}});
        // Moves the interval away from 3 first, so that the next check proves that the unreadable
        // "abc" led back to 3.
        setting->setTimerInterval(20);
        setting->setAutoSchedulerPolicy(CAITaskSchedulerSetting::RealTimeUpdate);
        QCOMPARE(setting->timerInterval(), 3);
        // A new settings object reads what the store keeps.
        CAITaskSchedulerSetting again;
        QCOMPARE(again.timerInterval(), 3);
    }

    void localModelAllowsOneSecond()
    {
        // The setup made by init is taken down, scheduler first, because the fixture must be built
        // again with other settings.
        m_scheduler.reset();
        m_fixture.reset();
        QByteArray ini = settingtest::standardIni();
        // The key is inserted just before the [transfer] header and so belongs to the section
        // above it.
        ini.replace("[transfer]\n", "LocalAIModel=true\n[transfer]\n");
        m_fixture = std::make_unique<aitest::AiFixture>(ini);
        CAITaskSchedulerSetting setting;
        setting.setTimerInterval(2);
        // The same value 2 is refused in intervalBounds, where the local model is not switched on.
        QCOMPARE(setting.timerInterval(), 2);
        setting.setTimerInterval(1);
        QCOMPARE(setting.timerInterval(), 1);
    }

    // Each page keeps its own seed key, which the next task carries.
    void seedKeysPerPage()
    {
        CAITaskSchedulerSetting *setting = m_scheduler->getTaskSchedulerSetting();
        // -1 is the answer without a document as well as for a page that has no key yet.
        QCOMPARE(setting->getSeedKey(), -1);
        m_document = m_fixture->openDocument(300, 200);
        setting->setSeedKey(42);
        QCOMPARE(setting->getSeedKey(), 42);
        IKvPage *second = m_document->createPage();
        QVERIFY(m_document->insertPage(1, second));
        m_document->setCurrentPageIndex(1);
        QCOMPARE(setting->getSeedKey(), -1);
        // Returns to the first page before the task is added, since the task takes the key of the
        // current page.
        m_document->setCurrentPageIndex(0);
        setting->setSchedulerMode(CAITaskSchedulerSetting::Manual);
        Processed processed(m_scheduler.get());
        m_scheduler->startScheduler();
        QVERIFY(m_scheduler->addTask(0, QString(), QString(), 50));
        QTRY_COMPARE_WITH_TIMEOUT(processed.tasks.size(), 1, 10000);
        QCOMPARE(processed.tasks.first().second.value("seed").toInt(), 42);
    }

    // With local modification and a selection, the mask goes with the task.
    void localModificationSendsTheMask()
    {
        // Uses a controller with a scheduler of its own, because the local modification switch
        // lives in the controller; m_scheduler stays idle here.
        CZoRTAIController realTime;
        CAITaskScheduler *scheduler = realTime.getAITaskScheduler();
        scheduler->getTaskSchedulerSetting()->setSchedulerMode(CAITaskSchedulerSetting::Manual);
        m_document = m_fixture->openDocument(400, 300);
        aitest::AiFixture::select(m_document->getCurrentPage(), QRectF(50, 50, 100, 80));
        realTime.setLocalModification(true);
        Processed processed(scheduler);
        scheduler->startScheduler();
        QVERIFY(scheduler->addTask(0, QString(), QString(), 50));
        QTRY_COMPARE_WITH_TIMEOUT(processed.tasks.size(), 1, 10000);
        const QVariantMap data = processed.tasks.first().second;
        // The mask covers the whole 400 x 300 canvas, not just the 100 x 80 selection. A path that
        // cannot be loaded would give a null image and fail here too.
        QCOMPARE(QImage(data.value("maskfile").toString()).size(), QSize(400, 300));
        QCOMPARE(data.value("handletype").toInt(), 2);
        scheduler->stopScheduler();
    }

private:
    std::unique_ptr<aitest::AiFixture> m_fixture;
    std::unique_ptr<CAITaskScheduler> m_scheduler;
    IDocument *m_document = nullptr;
};

VMC_TEST_CLASS(TestAITaskScheduler)

#include "tst_aitaskscheduler.moc"
