/*
 * Loads small programs of probe blocks into engines that have no object and steps them by hand.
 * parseJsonString() builds the tracks, startTrigger() sets them off, and each process() call is
 * one turn; the log of the probes then shows what ran and the track shows which block is next. The
 * answer of a block decides whether its track goes on within the turn, goes on in the next one, or
 * stays where it is. Probes, clock source and turn length are shared by all engines, so tests that
 * change them have to put them back.
 */
#include "ProbeBlocks.h"
#include "TestMain.h"

#include "blockrunner/core/BlockClock.h"
#include "blockrunner/core/Blockrunner.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTimer>
#include <QtTest>

using namespace probe;

// Tracks and ticks: how far a script advances per tick for each answer of its
// blocks, hats that re-arm, stopping, direct runs, and bounded turns.
class TestEngineScheduler : public QObject
{
    Q_OBJECT

private:
    // Puts a green flag hat in front of the body and links it to the body's first block; an empty
    // body leaves the hat without a next block. The order of the others does not link them, since
    // each names its own successor. The body can therefore also hold conditions and branches.
    static QString flagScript(const QJsonArray &body)
    {
        QJsonArray blocks{block(QStringLiteral("hat"), QStringLiteral("event_whenflagclicked"),
                                body.isEmpty() ? QString()
                                               : body.first().toObject().value("id").toString(),
                                true)};
        for (const QJsonValue &b : body)
            blocks.append(b);
        return program(blocks);
    }

private slots:
    void init() { install(); }
    void cleanup()
    {
        uninstall();
        // Takes back the fixed time that the key test sets, so later tests do not run on a stopped
        // clock.
        BlockClock::setSource(nullptr);
    }

    void twoYieldingBlocksTakeTwoTicks()
    {
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.parseJsonString(flagScript({block("a", "probe_yield", "b"), block("b", "probe_yield")}));
        engine.startTrigger();
        QVERIFY(engine.isRunning());
        QVERIFY(engine.isTimerActive());
        // The hat and "a" both run in this turn. The yield then ends it, with the track already
        // pointing at "b".
        engine.process();
        QCOMPARE(runs(), QStringList{"a"});
        QCOMPARE(engine.tracks().first().currentGuid, QString("b"));
        engine.process();
        QCOMPARE(runs(), (QStringList{"a", "b"}));
        // After the last block the track stays in the list, marked as finished and without a
        // current block. A green flag hat does not arm itself again.
        const CRunningTrack track = engine.tracks().first();
        QVERIFY(track.finished);
        QVERIFY(!track.rearm);
        QVERIFY(track.currentGuid.isEmpty());
        // One more turn on a finished track must not run anything.
        engine.process();
        QCOMPARE(runs().size(), 2);
    }

    // A started program does not wait a turn for its first tick: it comes as
    // soon as the event loop turns; the next ones on the turn's timer.
    void greenFlagTicksAtOnce()
    {
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.parseJsonString(flagScript({block("a", "probe_yield", "b"), block("b", "probe_yield")}));
        engine.startTrigger();
        // The timer is a child of the engine, which lets the test watch its interval without an
        // accessor.
        QTimer *ticks = engine.findChild<QTimer *>();
        QVERIFY(ticks && ticks->isActive());
        // This pass of the event loop must bring the first tick. After it the timer keeps running,
        // now at the length of a turn.
        QCoreApplication::processEvents();
        QCOMPARE(runs(), QStringList{"a"});
        QVERIFY(ticks->isActive());
        QCOMPARE(ticks->interval(), CBlockScheduler::kTurnMs);
        // Keeps the event loop turning until the second tick has come or the macro's time limit is
        // reached.
        QTRY_COMPARE(runs(), (QStringList{"a", "b"}));
    }

    // Unlike a yield, a done answer lets the track go on to the next block within the same turn,
    // so one process() call covers all three.
    void doneChainRunsInOneTurn()
    {
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.parseJsonString(flagScript(
            {block("a", "probe_done", "b"), block("b", "probe_done", "c"), block("c", "probe_done")}));
        engine.startTrigger();
        engine.process();
        QCOMPARE(runs(), (QStringList{"a", "b", "c"}));
        QVERIFY(engine.tracks().first().finished);
    }

    void waitingBlockKeepsTheTrack()
    {
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        // The block "after" does not exist in this program. The link is never followed, because
        // the waiting block is simply run again in each turn.
        engine.parseJsonString(flagScript({block("w", "probe_wait", "after")}));
        engine.startTrigger();
        for (int i = 0; i < 3; ++i)
            engine.process();
        QCOMPARE(runs(), (QStringList{"w", "w", "w"}));
        QCOMPARE(engine.tracks().first().currentGuid, QString("w"));
    }

    void stopWhileWaiting()
    {
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.parseJsonString(flagScript({block("w", "probe_wait", "x"), block("x", "probe_done")}));
        engine.startTrigger();
        engine.process();
        // Drops the entries of the first turn, so that the first entry below is the first thing
        // stopping does.
        log().clear();
        engine.onStopScriptForVP();
        // The waiting block is told to stop before any block is reset. The reset then reaches "x"
        // too, although it never ran.
        QCOMPARE(log().first(), QString("stop:w"));
        QVERIFY(log().contains("reset:w"));
        QVERIFY(log().contains("reset:x"));
        QVERIFY(!engine.isRunning());
        const CRunningTrack track = engine.tracks().first();
        QVERIFY(track.finished);
        QVERIFY(track.currentGuid.isEmpty());
        engine.process();
        QVERIFY(runs().isEmpty());
    }

    // A reset keeps the track but empties its current block and halts the timer. Starting again
    // points the track at its hat, and "a" runs a second time without the program being loaded
    // anew.
    void resetStopsTheTimerAndStartRearms()
    {
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.parseJsonString(flagScript({block("a", "probe_done")}));
        engine.startTrigger();
        engine.process();
        engine.resetRunningBlock();
        QVERIFY(!engine.isTimerActive());
        QVERIFY(!engine.isRunning());
        QVERIFY(engine.tracks().first().currentGuid.isEmpty());
        engine.startTrigger();
        QVERIFY(engine.isTimerActive());
        QCOMPARE(engine.tracks().first().currentGuid, QString("hat"));
        engine.process();
        QCOMPARE(runs(), (QStringList{"a", "a"}));
    }

    void keyHatRearms()
    {
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.parseJsonString(program({block("k", "event_whenkeypressed", "a", true, {},
                                              {{"KEY_OPTION", field("a")}}),
                                        block("a", "probe_done")}));
        // A key hat is marked for re-arming as soon as the program is loaded, before anything has
        // started.
        QVERIFY(engine.tracks().first().rearm);
        BlockClock::setSource([] { return QTime(10, 0, 0, 0); });
        engine.startTrigger();
        engine.process();
        QVERIFY(runs().isEmpty());
        engine.onKeyEventForVP(false, Qt::Key_A, false);
        engine.process();
        QCOMPARE(runs(), QStringList{"a"});
        // When the chain ends, the track goes back to its hat and waits for the next press instead
        // of being finished.
        QCOMPARE(engine.tracks().first().currentGuid, QString("k"));
        QVERIFY(!engine.tracks().first().finished);
        BlockClock::setSource([] { return QTime(10, 0, 0, 5); }); // the next press, later
        engine.onKeyEventForVP(false, Qt::Key_A, false);
        engine.process();
        QCOMPARE(runs(), (QStringList{"a", "a"}));
    }

    // The flag is raised and two turns pass, so neither the first nor a later turn may let a
    // disabled hat through.
    void disabledHatNeverFires()
    {
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        QJsonObject hat = block("hat", "event_whenflagclicked", "a", true);
        hat.insert("disabled", true);
        engine.parseJsonString(program({hat, block("a", "probe_done")}));
        engine.startTrigger();
        engine.process();
        engine.process();
        QVERIFY(runs().isEmpty());
    }

    void stackWithoutHatRunsOnlyWhenStarted()
    {
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.parseJsonString(program({block("a", "probe_yield", "b", true), block("b", "probe_done")}));
        engine.startTrigger();
        engine.process();
        QVERIFY(runs().isEmpty());
        bool hasValue = true;
        QVariant value;
        // Runs "a" at once, without a turn. hasValue starts as true to prove that the call clears
        // it for a block that reports nothing. "a" yields, so "b" has to wait for process().
        engine.setRunningTrack("a", hasValue, value);
        QVERIFY(!hasValue);
        QCOMPARE(runs(), QStringList{"a"});
        QCOMPARE(engine.tracks().first().currentGuid, QString("b"));
        engine.process();
        QCOMPARE(runs(), (QStringList{"a", "b"}));
    }

    // A reporter started alone hands back its value through the two output arguments. Its block
    // stays loaded, but no track is made that later turns would run again.
    void reporterRunAloneLeavesNoTrack()
    {
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        const QJsonObject reporter =
            block("r", "probe_value", QString(), true, {}, {{"VALUE", field("42")}});
        bool hasValue = false;
        QVariant value;
        engine.setRunningBlock(QString::fromUtf8(QJsonDocument(reporter).toJson()), hasValue, value);
        QVERIFY(hasValue);
        QCOMPARE(value.toString(), QString("42"));
        QVERIFY(engine.tracks().isEmpty());
        QCOMPARE(engine.blockCount(), 1);
    }

    // Each row fails for a different reason: text that is not JSON, a block without an id, an
    // opcode nobody registered, and JSON that is not an object.
    void badPaletteBlockRunsNothing_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("not json") << "{";
        QTest::newRow("no id") << R"({"opcode":"probe_value","topLevel":true})";
        QTest::newRow("unknown opcode") << R"({"id":"q","opcode":"nothing_here","topLevel":true})";
        QTest::newRow("array") << R"([1,2,3])";
    }

    void badPaletteBlockRunsNothing()
    {
        QFETCH(QString, json);
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        bool hasValue = true;
        QVariant value;
        engine.setRunningBlock(json, hasValue, value);
        QVERIFY(!hasValue);
        QVERIFY(engine.tracks().isEmpty());
        QVERIFY(runs().isEmpty());
    }

    // A block that keeps answering not done without yield, and a chain linked
    // back on itself, give the thread back within the turn.
    void unboundedAnswersEndTheTurn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("spinning block") << flagScript({block("s", "probe_spin")});
        QTest::newRow("done cycle") << flagScript({block("a", "probe_done", "b"), block("b", "probe_done", "a")});
        QTest::newRow("self link") << flagScript({block("a", "probe_done", "a")});
    }

    void unboundedAnswersEndTheTurn()
    {
        QFETCH(QString, text);
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.parseJsonString(text);
        engine.startTrigger();
        QElapsedTimer clock;
        clock.start();
        engine.process();
        engine.process();
        QVERIFY2(clock.elapsed() < 5000, "a turn did not end");
        // Being cut off is not an end: the track stays unfinished, so the script can go on in the
        // next turn.
        QVERIFY(!engine.tracks().first().finished);
        QVERIFY(!runs().isEmpty());
    }

    // Without a time bound, a spinning block runs until the turn's runs are
    // spent, and each turn has them all afresh.
    void everyTurnHasItsRuns()
    {
        // Makes time so plentiful that the count of runs ends the turn. The setting is static and
        // a failing check leaves the function at once, so it is put back before the comparisons.
        CBlockrunner::setTurnMs(60000);
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.parseJsonString(flagScript({block("s", "probe_spin")}));
        engine.startTrigger();
        engine.process();
        const int first = runs().size();
        engine.process();
        const int second = runs().size() - first;
        engine.process();
        const int third = runs().size() - first - second;
        CBlockrunner::setTurnMs(CBlockrunner::kTurnMs);
        QCOMPARE(first, CBlockRuns::kRunBudget - 1); // the hat took one
        QCOMPARE(second, CBlockRuns::kRunBudget);
        QCOMPARE(third, CBlockRuns::kRunBudget);
        QVERIFY(!engine.tracks().first().finished);
    }

    // A branch block an if cannot run because the turn's runs are spent
    // waits for the next turn: the script neither ends nor skips the branch.
    void branchRefusedForSpentRunsWaits()
    {
        CBlockrunner::setTurnMs(60000);
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        // The hat, "a", and the if's first run with its condition and branch
        // leave an odd number of runs to the if and its branch, which take two
        // a step: the last one of the turn goes to the if, whose branch is
        // then refused.
        engine.parseJsonString(flagScript(
            {block("a", "probe_done", "if"),
             block("if", "control_if", "", false, {{"CONDITION", input("c")}, {"SUBSTACK", input("s")}}),
             block("c", "probe_value", "", false, {}, {{"VALUE", field("true")}}),
             block("s", "probe_spin")}));
        engine.startTrigger();
        engine.process();
        const int first = runs().count("s");
        QVERIFY(!engine.tracks().first().finished);
        engine.process();
        const int second = runs().count("s") - first;
        CBlockrunner::setTurnMs(CBlockrunner::kTurnMs);
        // With a budget of 1000, the first 5 runs include one of "s". Of the 995 left, 994 make
        // 497 pairs, giving 498 in all, and the odd one goes to the if. The next turn has no such
        // start and fits 1000 / 2 = 500.
        QCOMPARE(first, 1 + (CBlockRuns::kRunBudget - 5) / 2);
        QCOMPARE(second, CBlockRuns::kRunBudget / 2);
        QVERIFY(!engine.tracks().first().finished);
        QCOMPARE(runs().count("c"), 1); // the branch went on: no new entry
    }

    void reloadWhileRunningWaitsAtHats()
    {
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        const QString text = flagScript({block("a", "probe_yield", "b"), block("b", "probe_done")});
        engine.parseJsonString(text);
        engine.startTrigger();
        engine.process();
        engine.parseJsonString(text); // reload while running: scripts wait at their hats
        QVERIFY(engine.isRunning());
        // The reload drops the place the script had reached: "b" was next, but the track is back
        // at the hat. The engine still runs, yet the flag is not raised again, so the following
        // turn adds nothing to the log.
        QCOMPARE(engine.tracks().first().currentGuid, QString("hat"));
        engine.process();
        QCOMPARE(runs(), QStringList{"a"});
    }
};

VMC_TEST_CLASS(TestEngineScheduler)
#include "tst_engine_scheduler.moc"
