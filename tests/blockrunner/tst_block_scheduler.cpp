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
    void stopDuringTheTurn()
    {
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
            bool runScheduled(CVPBaseBlock *block, bool &done, bool &yield, bool &hasValue,
                              QVariant &value, const QString &hatGuid) override
            {
                RecordingHost::runScheduled(block, done, yield, hasValue, value, hatGuid);
                if (block->guid() == QLatin1String("a1"))
                    scheduler->stopScripts(hatGuid, true);
                return true;
            }
        } host(blocks);
        CBlockScheduler scheduler(host, nullptr);
        host.scheduler = &scheduler;
        scheduler.addTrack(QStringLiteral("A"), false);
        scheduler.addTrack(QStringLiteral("B"), false);
        scheduler.startTrigger(nullptr);
        scheduler.runTick();
        QCOMPARE(host.tick.join(QLatin1Char(' ')), QStringLiteral("A a1 end:A B b1 end:B"));
        QVERIFY(scheduler.tracks().at(0).finished);
        QCOMPARE(scheduler.tracks().at(0).currentGuid, QStringLiteral("a1"));
    }
};

VMC_TEST_CLASS(TestBlockScheduler)
#include "tst_block_scheduler.moc"
