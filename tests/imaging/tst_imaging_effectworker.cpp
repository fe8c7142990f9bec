// The image-effect worker: debounced previews on the worker thread, the
// actions applied at once, the hand-over of the worker thread and its stop.

#include "TestMain.h"

#include "imaging/ImageEffectWorker.h"
#include "imaging/ImageWorker.h"

#include "framework/BaseObject.h"
#include "framework/IFramework.h"
#include "framework/IFrameworkNotify.h"
#include "framework/ObjectTypes.h"

#include <QMutex>
#include <QWaitCondition>
#include <QtTest>

#include <map>
#include <thread>

namespace {

// Drives the effect worker and the thread class under it against a picture that can be held in
// mid-computation. In the effect-worker tests a request passes from doImageEffect() either
// straight to the selected picture or, for a lazy preview, through a timer tick to the worker
// thread; ManualTime supplies clock and ticks, so the debounce needs no real delay. Tests of
// CImageWorker call setCommand() themselves. Both threads meet in PreviewPicture, whose mutex
// guards what it records; tests of a running computation first wait for it to begin, then hand
// over, cancel or delete.
struct Applied
{
    QByteArray bytes;
    // Kept only to compare with QThread::currentThread(), which tells a preview run by the worker
    // from an action run by the caller.
    QThread *thread;
};

// A picture that records what reaches it. A slow one keeps computing until it
// is told to stop or released, like a long effect kernel.
class PreviewPicture : public CBaseObject
{
public:
    explicit PreviewPicture(qint64 id)
    {
        setObjectType(OT_IMAGE);
        setObjId(id);
    }
    ~PreviewPicture() override
    {
        // A picture stops and awaits its running computation before it goes.
        QMutexLocker lock(&m_mutex);
        m_stopped = true;
        m_cond.wakeAll();
        while (m_computing)
            m_cond.wait(&m_mutex);
        m_gone = true;
    }

    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override
    {
        Q_UNUSED(flag)
        const QByteArray bytes = stream.device()->readAll();
        QMutexLocker lock(&m_mutex);
        if (id != 202)
            return false;
        // The flag can be seen set only while another call sleeps in the wait below, which gives
        // up the mutex. Finding it set means two computations ran at the same time.
        if (m_computing)
            m_overlapped = true;
        m_applied.append({bytes, QThread::currentThread()});
        m_computing = true;
        m_cond.wakeAll();
        // A slow picture stays here until one of three things happens: setSlow(false), a stop, or
        // release(). Waiting frees the mutex, so the other thread can get in to do any of them.
        while (m_slow && !m_stopped && !m_released)
            m_cond.wait(&m_mutex);
        // A release serves a single computation; the next slow one blocks again. m_stopped is not
        // reset here and lasts until a stopimgprocess command with false.
        m_released = false;
        m_computing = false;
        m_cond.wakeAll();
        return true;
    }

    QVariant execCommand(const QString &name, const QVariantList &args) override
    {
        if (name != QLatin1String("stopimgprocess"))
            return CBaseObject::execCommand(name, args);
        QMutexLocker lock(&m_mutex);
        if (m_gone)
            m_calledWhenGone = true;
        // True stops the computation, false allows new ones. With no argument, value(0) is an
        // invalid QVariant, which reads as false.
        m_stopped = args.value(0).toBool();
        m_stops.append(m_stopped);
        m_cond.wakeAll();
        return QVariant();
    }

    void setSlow(bool slow)
    {
        QMutexLocker lock(&m_mutex);
        m_slow = slow;
        m_cond.wakeAll();
    }
    void release()
    {
        QMutexLocker lock(&m_mutex);
        m_released = true;
        m_cond.wakeAll();
    }
    // Needs a slow picture: a quick one sets and clears m_computing without giving up the mutex,
    // so this would never see it and would wait for good.
    void waitComputing()
    {
        QMutexLocker lock(&m_mutex);
        while (!m_computing)
            m_cond.wait(&m_mutex);
    }
    QList<Applied> applied() const
    {
        QMutexLocker lock(&m_mutex);
        return m_applied;
    }
    // Takes no lock itself, because applied() does and the mutex is not recursive; the loop then
    // runs over a copy.
    QList<QByteArray> appliedBytes() const
    {
        QList<QByteArray> bytes;
        for (const Applied &one : applied())
            bytes.append(one.bytes);
        return bytes;
    }
    QList<bool> stops() const
    {
        QMutexLocker lock(&m_mutex);
        return m_stops;
    }
    bool overlapped() const
    {
        QMutexLocker lock(&m_mutex);
        return m_overlapped;
    }

private:
    mutable QMutex m_mutex;
    QWaitCondition m_cond;
    QList<Applied> m_applied;
    QList<bool> m_stops;
    bool m_slow = false;
    bool m_stopped = false;
    bool m_released = false;
    bool m_computing = false;
    bool m_overlapped = false;
    bool m_gone = false;
    bool m_calledWhenGone = false;
};

class ProgressSink : public IFrameworkNotify
{
public:
    int progressNotice(int param, int percent, int type) override
    {
        Q_UNUSED(param)
        Q_UNUSED(percent)
        types.append(type);
        return 1;
    }
    QList<int> types;
};

// The debounce on a clock and timer queue driven by hand.
struct ManualTime
{
    qint64 now = 0;
    // Keyed by due time; the value is unused. A multimap keeps two ticks that fall on the same
    // millisecond.
    std::multimap<qint64, int> ticks;

    void install(CImageEffectWorker &worker)
    {
        worker.setClock([this] { return now; });
        worker.setTickScheduler([this](int ms) { ticks.emplace(now + ms, 0); });
    }
    // Runs every tick due up to `until`, in time order; answers the times at
    // which the worker thread was handed something.
    QList<qint64> runUntil(CImageEffectWorker &worker, qint64 until, PreviewPicture &picture)
    {
        QList<qint64> sentAt;
        // The queue is looked at afresh in each round, so a tick scheduled by the tick just run is
        // also served if it is due by then.
        while (!ticks.empty() && ticks.begin()->first <= until) {
            now = ticks.begin()->first;
            ticks.erase(ticks.begin());
            const int before = picture.applied().size();
            worker.timerImagePropertyForEffectLazy();
            // The thread must be idle before the count is read again, or a preview still on its
            // way would be credited to no tick or to a later one.
            worker.imageWorker()->waitFinished();
            if (picture.applied().size() != before)
                sentAt.append(now);
        }
        now = until;
        return sentAt;
    }
};

QByteArray command(const char *text)
{
    return QByteArray(text);
}

} // namespace

class TestImageEffectWorker : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test and every data row, so no selection, flags or notices carry over. The
    // framework has to exist before its sink can be set.
    void init()
    {
        CreateFramework(0);
        GetFramework()->setNotifySink(&m_sink);
        m_sink.types.clear();
        m_confirmFlags.clear();
        m_busy.clear();
        m_selected = nullptr;
    }
    void cleanup()
    {
        GetFramework()->setNotifySink(nullptr);
        ReleaseFramework();
    }

    // Requests at 0, 300 and 600 ms lead to one hand-over, at 2000, with the last command. The
    // picture is declared before the worker, so it is destroyed after it.
    void onlyTheSettledPreviewIsSent()
    {
        PreviewPicture picture(1);
        m_selected = &picture;
        CImageEffectWorker worker(nullptr);
        worker.setHost(host());
        ManualTime time;
        time.install(worker);

        worker.doImageEffect(command("P1"), QStringLiteral("preview"), true);
        time.now = 300;
        worker.doImageEffect(command("P2"), QStringLiteral("preview"), true);
        time.now = 600;
        worker.doImageEffect(command("P3"), QStringLiteral("Preview"), true);
        QVERIFY(picture.applied().isEmpty());

        QCOMPARE(time.runUntil(worker, 5000, picture), QList<qint64>{2000});
        QCOMPARE(picture.appliedBytes(), QList<QByteArray>{command("P3")});
        QVERIFY(picture.applied().first().thread != QThread::currentThread());
        QVERIFY(picture.applied().first().thread != nullptr);
    }

    void actions_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("lazy");
        QTest::addColumn<bool>("atOnce");
        QTest::addColumn<bool>("bracketed");
        QTest::newRow("lazy preview") << "preview" << true << false << false;
        QTest::newRow("lazy Preview") << "Preview" << true << false << false;
        QTest::newRow("lazy confirm") << "confirm" << true << true << true;
        QTest::newRow("lazy cancel") << "cancel" << true << true << false;
        QTest::newRow("lazy empty action") << "" << true << true << false;
        QTest::newRow("confirm") << "confirm" << false << true << true;
        // Matching the confirm action is case-sensitive, whereas Preview and preview are treated
        // alike: Confirm is applied at once but without the flags and notices.
        QTest::newRow("Confirm") << "Confirm" << false << true << false;
        QTest::newRow("preview, not lazy") << "preview" << false << true << false;
        QTest::newRow("empty action") << "" << false << true << false;
    }

    void actions()
    {
        QFETCH(QString, action);
        QFETCH(bool, lazy);
        QFETCH(bool, atOnce);
        QFETCH(bool, bracketed);
        PreviewPicture picture(1);
        m_selected = &picture;
        CImageEffectWorker worker(nullptr);
        worker.setHost(host());
        ManualTime time;
        time.install(worker);

        worker.doImageEffect(command("C"), action, lazy);
        // No tick has run yet, so a count of 1 means the picture was reached inside the call
        // itself.
        QCOMPARE(picture.applied().size(), atOnce ? 1 : 0);
        if (atOnce)
            QCOMPARE(picture.applied().first().thread, QThread::currentThread());
        // A confirm switches the host's flag on and off around the work and sends notice types 0
        // and 2; the others send neither.
        QCOMPARE(m_confirmFlags, bracketed ? QList<bool>({true, false}) : QList<bool>());
        QCOMPARE(m_sink.types, bracketed ? QList<int>({0, 2}) : QList<int>());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(time.ticks.empty(), atOnce);
    }

    void noSelectionOrFrameworkDropsTheRequest()
    {
        PreviewPicture picture(1);
        CImageEffectWorker worker(nullptr);
        worker.setHost(host());
        ManualTime time;
        time.install(worker);
        worker.doImageEffect(command("C"), QStringLiteral("confirm"), false);
        worker.doImageEffect(command("P"), QStringLiteral("preview"), true);
        time.runUntil(worker, 5000, picture);
        QVERIFY(picture.applied().isEmpty());

        m_selected = &picture;
        // A picture is selected now, so the empty tick queue is due to the framework being null.
        worker.setFramework(nullptr);
        worker.doImageEffect(command("P"), QStringLiteral("preview"), true);
        QVERIFY(time.ticks.empty());
    }

    // A lazy cancel waits for the running preview, and no tick still in
    // flight sends anything afterwards.
    void lazyCancelWaitsForTheRunningPreview()
    {
        PreviewPicture picture(1);
        picture.setSlow(true);
        m_selected = &picture;
        CImageEffectWorker worker(nullptr);
        worker.setHost(host());
        ManualTime time;
        time.install(worker);

        worker.doImageEffect(command("P1"), QStringLiteral("preview"), true);
        time.now = 1000;
        // The tick is taken out and called by hand: runUntil() would wait for the thread, which
        // the slow picture holds up for good.
        time.ticks.erase(time.ticks.begin());
        worker.timerImagePropertyForEffectLazy();
        picture.waitComputing();
        worker.doImageEffect(command("P2"), QStringLiteral("preview"), true);

        // The cancel below blocks this thread until P1 has ended, so another thread has to let the
        // picture go.
        std::thread releaser([&picture] { picture.setSlow(false); });
        worker.doImageEffect(command("cancel"), QStringLiteral("cancel"), true);
        releaser.join();
        QCOMPARE(picture.appliedBytes(), QList<QByteArray>({command("P1"), command("cancel")}));
        QVERIFY(!picture.overlapped());

        time.runUntil(worker, 10000, picture);
        QCOMPARE(picture.appliedBytes(), QList<QByteArray>({command("P1"), command("cancel")}));
    }

    // A newer preview for the object being computed stops that computation;
    // the loop then takes the newer one and allows computations again.
    void newerPreviewStopsTheRunningOne()
    {
        PreviewPicture picture(1);
        picture.setSlow(true);
        CImageWorker thread;
        // The worker reports from its own thread: the states are taken on this
        // one, through the event loop, so reading them never races the worker.
        QList<int> states;
        QObject receiver;
        connect(&thread, &CImageWorker::notifyImageProcessing, &receiver,
                [&states](int state) { states.append(state); }, Qt::QueuedConnection);
        thread.setCommand(&picture, command("P1"));
        picture.waitComputing();
        thread.setCommand(&picture, command("P2"));
        // Two entries mean that P1 has left, stopped and not released, and P2 is in. An earlier
        // release could be used up by P1 as it ends, leaving P2 blocked.
        QTRY_VERIFY_WITH_TIMEOUT(picture.applied().size() == 2, 10000);
        picture.release();
        thread.waitFinished();
        QCOMPARE(picture.appliedBytes(), QList<QByteArray>({command("P1"), command("P2")}));
        QCOMPARE(picture.stops(), QList<bool>({true, false, false}));
        QTRY_COMPARE_WITH_TIMEOUT(states.size(), 2, 10000);
        QCOMPARE(states.at(0), 1);
        QCOMPARE(states.at(1), 100);
    }

    // Another object's preview does not stop the first computation.
    void previewOfAnotherObjectFollows()
    {
        PreviewPicture first(1);
        PreviewPicture second(2);
        first.setSlow(true);
        CImageWorker thread;
        thread.setCommand(&first, command("A"));
        first.waitComputing();
        thread.setCommand(&second, command("B"));
        // B has been handed over by now and A still computes, so an empty list shows that no stop
        // was sent for it.
        QVERIFY(first.stops().isEmpty());
        first.release();
        thread.waitFinished();
        QCOMPARE(first.appliedBytes(), QList<QByteArray>{command("A")});
        QCOMPARE(second.appliedBytes(), QList<QByteArray>{command("B")});
    }

    // A picture deleted while its preview waits for the worker, or while it
    // is being computed: nothing reaches it afterwards.
    void deletedPictureIsDropped_data()
    {
        QTest::addColumn<bool>("whileComputing");
        QTest::newRow("pending") << false;
        QTest::newRow("computing") << true;
    }

    void deletedPictureIsDropped()
    {
        QFETCH(bool, whileComputing);
        PreviewPicture blocker(1);
        blocker.setSlow(true);
        auto *victim = new PreviewPicture(2);
        victim->setSlow(whileComputing);
        CImageWorker thread;
        if (whileComputing) {
            thread.setCommand(victim, command("V"));
            victim->waitComputing();
        } else {
            // The blocker keeps the thread busy, so the victim's command stays pending until the
            // victim is gone.
            thread.setCommand(&blocker, command("B"));
            blocker.waitComputing();
            thread.setCommand(victim, command("V"));
        }
        // Has to come before the delete, while the pointer is still valid, so that the worker lets
        // go of it.
        thread.forgetObject(victim);
        delete victim;
        blocker.release();
        thread.waitFinished();
        QCOMPARE(blocker.appliedBytes(), whileComputing ? QList<QByteArray>() : QList<QByteArray>{command("B")});
    }

    // The worker thread starts again for a hand-over that comes after the
    // loop has ended.
    void handOverAfterTheLoopEndedStartsAnew()
    {
        PreviewPicture picture(1);
        CImageWorker thread;
        for (const char *text : {"A", "B", "C"}) {
            thread.setCommand(&picture, command(text));
            // Each text has to arrive before the next goes out, so the later hand-overs find the
            // loop near or past its end.
            QTRY_VERIFY_WITH_TIMEOUT(picture.appliedBytes().contains(command(text)), 10000);
        }
        thread.waitFinished();
    }

    void busyIndicatorFollowsTheThread()
    {
        PreviewPicture picture(1);
        m_selected = &picture;
        CImageEffectWorker worker(nullptr);
        worker.setHost(host());
        ManualTime time;
        time.install(worker);
        worker.doImageEffect(command("P"), QStringLiteral("preview"), true);
        time.runUntil(worker, 3000, picture);
        // Keeps the event loop running until the reports arrive: 1 at the start, 100 at the end.
        QTRY_COMPARE_WITH_TIMEOUT(m_busy, QList<int>({1, 100}), 10000);
    }

private:
    // The selection is read when the worker asks, not when the host is built, so a test may set
    // m_selected after setHost().
    CImageEffectWorker::Host host()
    {
        CImageEffectWorker::Host host;
        host.firstSelected = [this] { return m_selected; };
        host.setEffectConfirm = [this](bool on) { m_confirmFlags.append(on); };
        host.stopProgressBar = [this](int percent) { m_busy.append(percent); };
        return host;
    }

    ProgressSink m_sink;
    CKVRootObject *m_selected = nullptr;
    QList<bool> m_confirmFlags;
    QList<int> m_busy;
};

VMC_TEST_CLASS(TestImageEffectWorker)
#include "tst_imaging_effectworker.moc"
