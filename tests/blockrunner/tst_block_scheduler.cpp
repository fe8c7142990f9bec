#include "ProbeBlocks.h"
#include "TestMain.h"

#include "blockrunner/core/BlockScheduler.h"
#include "blockrunner/core/Blockrunner.h"

#include <QtTest>

using namespace probe;

namespace {

// Answers the scheduler's asks from an engine that only holds the blocks, and
// writes down what the scheduler asked to run and which scripts it ended. Its
// hats fire at once; other blocks answer as their probes do.
class RecordingHost : public IBlockSchedulerHost
{
public:
    explicit RecordingHost(const CBlockrunner &blocks) : m_blocks(blocks) {}

    CVPBaseBlock *scheduledBlock(const QString &guid) const override
    {
        return m_blocks.getBlock(guid);
    }
    quint64 scheduledTable() const override { return m_blocks.blockTable(); }
    void beginTurn() override {}
    bool runScheduled(CVPBaseBlock *block, bool &done, bool &yield, bool &hasValue,
                      QVariant &value, const QString &hatGuid) override
    {
        tick.append(block->guid());
        if (CBlockScheduler::isHatOpcode(block->opcode()))
            done = true;
        else
            block->run(done, yield, hasValue, value, hatGuid);
        return true;
    }
    void scriptEnded(const CRunningTrack &track) override
    {
        tick.append(QStringLiteral("end:") + track.hatGuid);
    }

    QStringList tick;

private:
    const CBlockrunner &m_blocks;
};

} // namespace

// The scheduler alone: which blocks it runs in which tick, track by track in the
// order the tracks were added, for the answers of their blocks.
class TestBlockScheduler : public QObject
{
    Q_OBJECT

private slots:
    void init() { install(); }
    void cleanup() { uninstall(); }

    void turnOrder_data()
    {
        QTest::addColumn<QStringList>("order");   // hats, as the tracks are added
        QTest::addColumn<QStringList>("rearming"); // hats whose script starts again
        QTest::addColumn<QStringList>("ticks");    // what each tick ran, in order

        // A: two yields, B: a wait, C: a chain done at once.
        QTest::newRow("yield, wait, chain")
            << QStringList{"A", "B", "C"} << QStringList()
            << QStringList{"A a1 B b1 C c1 c2 end:C", "a2 end:A b1", "b1"};
        QTest::newRow("the order added, not the GUIDs'")
            << QStringList{"C", "A", "B"} << QStringList()
            << QStringList{"C c1 c2 end:C A a1 B b1", "a2 end:A b1", "b1"};
        QTest::newRow("an ended script starts again at its hat")
            << QStringList{"A", "C"} << QStringList{"A", "C"}
            << QStringList{"A a1 C c1 c2 end:C", "a2 end:A C c1 c2 end:C", "A a1 C c1 c2 end:C"};
    }

    void turnOrder()
    {
        QFETCH(QStringList, order);
        QFETCH(QStringList, rearming);
        QFETCH(QStringList, ticks);
        CBlockrunner blocks(static_cast<CKVRootObject *>(nullptr), nullptr);
        blocks.parseJsonString(program({
            block("A", "event_whenflagclicked", "a1", true),
            block("a1", "probe_yield", "a2"),
            block("a2", "probe_yield"),
            block("B", "event_whenflagclicked", "b1", true),
            block("b1", "probe_wait"),
            block("C", "event_whenflagclicked", "c1", true),
            block("c1", "probe_done", "c2"),
            block("c2", "probe_done"),
        }));
        RecordingHost host(blocks);
        CBlockScheduler scheduler(host, nullptr);
        for (const QString &hat : order)
            scheduler.addTrack(hat, rearming.contains(hat));
        scheduler.startTrigger(nullptr);
        QVERIFY(scheduler.isRunning());
        QVERIFY(scheduler.scriptTrigger());

        QStringList seen;
        for (int i = 0; i < ticks.size(); ++i) {
            host.tick.clear();
            scheduler.runTick();
            scheduler.resetFlagsAferTimeSlice();
            seen.append(host.tick.join(QLatin1Char(' ')));
        }
        QCOMPARE(seen, ticks);
        QVERIFY(!scheduler.scriptTrigger());
    }

    // A script stopped by a block of its own run gives up the rest of its turn,
    // and the tracks after it still take theirs.
    void stopDuringTheTurn_data()
    {
        QTest::addColumn<int>("how");           // a Stop
        QTest::addColumn<QString>("tick");      // what the tick ran
        QTest::addColumn<bool>("finished");     // the first track's
        QTest::addColumn<QString>("current");   // the first track's block

        QTest::newRow("stop this script")
            << int(StopThis) << "A a1 end:A B b1 end:B" << true << "a1";
        QTest::newRow("the track finished")
            << int(Finish) << "A a1 end:A B b1 end:B" << true << "a1";
        QTest::newRow("a custom block's return marks the track")
            << int(MarkFound) << "A a1 end:A B b1 end:B" << true << "a1";
        QTest::newRow("stop all") << int(StopAll) << "A a1 end:A" << true << "";
        // The tracks wait among the dead ones: none is left to take a turn.
        QTest::newRow("the program dropped") << int(Drop) << "A a1" << false << "a1";
    }

    void stopDuringTheTurn()
    {
        QFETCH(int, how);
        QFETCH(QString, tick);
        QFETCH(bool, finished);
        QFETCH(QString, current);
        CBlockrunner blocks(static_cast<CKVRootObject *>(nullptr), nullptr);
        blocks.parseJsonString(program({
            block("A", "event_whenflagclicked", "a1", true),
            block("a1", "probe_done", "a2"),
            block("a2", "probe_done"),
            block("B", "event_whenflagclicked", "b1", true),
            block("b1", "probe_done"),
        }));
        struct StoppingHost : RecordingHost
        {
            using RecordingHost::RecordingHost;
            CBlockScheduler *scheduler = nullptr;
            int how = StopThis;
            bool runScheduled(CVPBaseBlock *block, bool &done, bool &yield, bool &hasValue,
                              QVariant &value, const QString &hatGuid) override
            {
                RecordingHost::runScheduled(block, done, yield, hasValue, value, hatGuid);
                if (block->guid() == QLatin1String("a1"))
                    stop(*scheduler, Stop(how), hatGuid);
                return true;
            }
        } host(blocks);
        host.how = how;
        CBlockScheduler scheduler(host, nullptr);
        host.scheduler = &scheduler;
        scheduler.addTrack(QStringLiteral("A"), false);
        scheduler.addTrack(QStringLiteral("B"), false);
        scheduler.startTrigger(nullptr);
        const CBlockScheduler::TrackPtr first = scheduler.trackList().first();
        scheduler.runTick();
        QCOMPARE(host.tick.join(QLatin1Char(' ')), tick);
        QCOMPARE(first->finished, finished);
        QCOMPARE(first->currentGuid, current);
        scheduler.freeDeadTracks();
    }

    // Every way a track may end or go moves the stop count, which runs of
    // blocks look at instead of asking for their track after each block.
    void everyStopCounts_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("stop this script") << int(StopThis);
        QTest::newRow("finish") << int(Finish);
        QTest::newRow("a track handed out") << int(MarkFound);
        QTest::newRow("stop all") << int(StopAll);
        QTest::newRow("drop") << int(Drop);
        QTest::newRow("reset") << int(Reset);
        QTest::newRow("a track added") << int(Add);
    }

    void everyStopCounts()
    {
        QFETCH(int, how);
        CBlockrunner blocks(static_cast<CKVRootObject *>(nullptr), nullptr);
        RecordingHost host(blocks);
        CBlockScheduler scheduler(host, nullptr);
        scheduler.addTrack(QStringLiteral("A"), false);
        scheduler.startTrigger(nullptr);
        const quint64 before = CBlockScheduler::stops();
        stop(scheduler, Stop(how), QStringLiteral("A"));
        QVERIFY(CBlockScheduler::stops() != before);
        scheduler.freeDeadTracks();
    }

private:
    enum Stop { StopThis, Finish, MarkFound, StopAll, Drop, Reset, Add };
    static void stop(CBlockScheduler &scheduler, Stop how, const QString &hat)
    {
        switch (how) {
        case StopThis:
            scheduler.stopScripts(hat, true);
            break;
        case Finish:
            scheduler.finishTrack(hat);
            break;
        case MarkFound:
            scheduler.findTrack(hat)->finished = true;
            break;
        case StopAll:
            scheduler.stopTracks();
            break;
        case Drop:
            scheduler.dropTracks(true);
            break;
        case Reset:
            scheduler.resetTracks(QString());
            break;
        case Add:
            scheduler.addTrack(hat + QLatin1Char('2'), false);
            break;
        }
    }
};

VMC_TEST_CLASS(TestBlockScheduler)
#include "tst_block_scheduler.moc"
