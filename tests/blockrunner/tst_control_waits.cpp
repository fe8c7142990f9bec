/*
 * Runs small block programs with waits, wait-untils and stops through a CBlockrunner and checks
 * which probe blocks have run after a given number of ticks. The running tests build a program as
 * JSON, parse it, call startTrigger() and then process() once per tick, comparing the probes' run
 * list in order. Time stands still unless a test moves it, so a wait ends at an exact millisecond.
 * The clock source, the turn length and the probes are shared static state, set before each test
 * and put back after it. The last two tests run nothing and check the Python text and the Scratch
 * export.
 */
#include "ProbeBlocks.h"
#include "TestMain.h"

#include "blockrunner/core/BlockClock.h"
#include "blockrunner/core/Blockrunner.h"

#include <QSignalSpy>
#include <QtTest>

using namespace probe;

// Wait, wait until and stop on a stepped clock: how far a script gets per tick.
class TestControlWaits : public QObject
{
    Q_OBJECT

private:
    // Fixes the clock at `ms` after noon until the next call: at(1800) reads 12:00:01.800. The
    // lambda holds its own copy of the time, and noon keeps clear of QTime's wrap at midnight.
    static void at(int ms)
    {
        const QTime t = QTime(12, 0, 0, 0).addMSecs(ms);
        BlockClock::setSource([t] { return t; });
    }
    // `seconds` is the typed literal and `reporter` the id of a block plugged over it. `next`
    // leads by default to the probe "a" that script() appends.
    static QJsonObject wait(const QString &id, const QJsonValue &seconds, const QString &reporter = QString(),
                            const QString &next = "a")
    {
        return block(id, "control_wait", next, false, {{"DURATION", input(reporter, seconds)}});
    }
    static QJsonObject stop(const QString &id, const QString &option, const QString &next = "a")
    {
        return block(id, "control_stop", next, false, {}, {{"STOP_OPTION", field(option)}});
    }
    // Adds the ids "hat" and "a" itself, so callers must not use them for their own blocks. A run
    // of "a" shows that the script got past the block under test.
    static QString script(const QString &first, QJsonArray blocks)
    {
        blocks.prepend(block("hat", "event_whenflagclicked", first, true));
        blocks.append(block("a", "probe_done"));
        return program(blocks);
    }

private slots:
    void init()
    {
        install();
        at(0);
        // A turn this long keeps the time limit from ending a tick early on a slow machine.
        CBlockrunner::setTurnMs(60000);
    }
    void cleanup()
    {
        CBlockrunner::setTurnMs(CBlockrunner::kTurnMs);
        BlockClock::setSource(nullptr);
        uninstall();
    }

    void waitsWithoutTime_data()
    {
        QTest::addColumn<QJsonValue>("seconds");
        QTest::newRow("0") << QJsonValue("0");
        QTest::newRow("negative") << QJsonValue("-3");
        QTest::newRow("no number") << QJsonValue("abc");
    }

    // The clock never moves and there is a single tick, so "a" runs only if the wait lets the
    // script through at once.
    void waitsWithoutTime()
    {
        QFETCH(QJsonValue, seconds);
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.parseJsonString(script("w", {wait("w", seconds)}));
        engine.startTrigger();
        engine.process();
        QCOMPARE(runs(), QStringList{"a"});
    }

    // The first tick starts the wait at 0; 999 ms is still too early and exactly 1000 ms is
    // enough.
    void waitsItsSeconds()
    {
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.parseJsonString(script("w", {wait("w", "1")}));
        engine.startTrigger();
        engine.process();
        at(999);
        engine.process();
        QVERIFY(runs().isEmpty());
        at(1000);
        engine.process();
        QCOMPARE(runs(), QStringList{"a"});
    }

    // The plugged 0.5 wins over the typed 9, so the wait ends at 500 ms. The reporter runs in each
    // of the three ticks, the last one included.
    void reporterDurationIsAskedEachCall()
    {
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.parseJsonString(script(
            "w", {wait("w", "9", "r"),
                  block("r", "probe_value", QString(), false, {}, {{"VALUE", QJsonObject{{"value", "0.5"}}}})}));
        engine.startTrigger();
        engine.process();
        at(499);
        engine.process();
        // The parentheses keep the commas in the braces from splitting the macro's arguments.
        QCOMPARE(runs(), (QStringList{"r", "r"}));
        at(500);
        engine.process();
        QCOMPARE(runs(), (QStringList{"r", "r", "r", "a"}));
    }

    // Unlike a typed text, a reporter's text holds the script for one tick. The second tick goes
    // on without asking "r" again and without the clock having moved.
    void reporterWithoutNumberEndsTheWaitNextTick()
    {
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.parseJsonString(script(
            "w", {wait("w", "9", "r"),
                  block("r", "probe_value", QString(), false, {}, {{"VALUE", QJsonObject{{"value", "x"}}}})}));
        engine.startTrigger();
        engine.process();
        QCOMPARE(runs(), QStringList{"r"});
        engine.process();
        QCOMPARE(runs(), (QStringList{"r", "a"}));
    }

    // The second wait starts at 800 and ends at 1800. Had the first start at 0 or its 800 ms been
    // kept, "a" would already have run at 1700.
    void stoppedWaitStartsAfresh()
    {
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.parseJsonString(script("w", {wait("w", "1")}));
        engine.startTrigger();
        engine.process();
        at(800);
        engine.process();
        engine.onStopScriptForVP();
        engine.startTrigger();
        engine.process();
        at(1700);
        engine.process();
        QVERIFY(runs().isEmpty());
        at(1800);
        engine.process();
        QCOMPARE(runs(), QStringList{"a"});
    }

    // `expected` covers three ticks: a true condition is asked once, a false one in every tick,
    // and a condition that is absent holds the script for good.
    void waitUntil_data()
    {
        QTest::addColumn<QString>("condition"); // "" none
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("true") << "c" << QJsonValue(true) << QStringList{"c", "a"};
        QTest::newRow("false") << "c" << QJsonValue(false) << QStringList{"c", "c", "c"};
        QTest::newRow("no condition") << "" << QJsonValue() << QStringList{};
        QTest::newRow("missing condition block") << "gone" << QJsonValue() << QStringList{};
    }

    void waitUntil()
    {
        QFETCH(QString, condition);
        QFETCH(QJsonValue, value);
        QFETCH(QStringList, expected);
        QJsonArray blocks{block("u", "control_wait_until", "a", false,
                                condition.isEmpty() ? QJsonObject() : QJsonObject{{"CONDITION", input(condition)}})};
        // Only "c" gets a block, which leaves "gone" as an id that leads nowhere.
        if (condition == "c")
            blocks.append(block("c", "probe_value", QString(), false, {}, {{"VALUE", QJsonObject{{"value", value}}}}));
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.parseJsonString(script("u", blocks));
        engine.startTrigger();
        for (int i = 0; i < 3; ++i)
            engine.process();
        QCOMPARE(runs(), expected);
    }

    void stopAllSendsOnlyItsOption()
    {
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.parseJsonString(script("s", {stop("s", "all")}));
        QSignalSpy spy(&engine, SIGNAL(sendCommand(QVariantMap)));
        engine.startTrigger();
        engine.process();
        QCOMPARE(spy.count(), 1);
        const QVariantMap command = spy.first().first().toMap();
        // Comparing the whole map makes any additional key fail the test.
        QCOMPARE(command, (QVariantMap{{"command", "control_stop"}, {"value", "all"}}));
        QVERIFY(runs().isEmpty());
    }

    void stopThisAndOther_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QStringList>("expected");
        // Script 1: stop, then a. Script 2: w (waits each tick).
        QTest::newRow("this") << "this" << QStringList{"w", "w"};
        QTest::newRow("other") << "other" << QStringList{"w", "a"};
    }

    // "hat2" stands first in the program, so "w" runs once before the stop is reached. With
    // "this", "w" runs again in the second tick and "a" never does; with "other", "w" is ended and
    // "a" runs.
    void stopThisAndOther()
    {
        QFETCH(QString, option);
        QFETCH(QStringList, expected);
        QJsonArray blocks{block("hat2", "event_whenflagclicked", "w", true), block("w", "probe_wait"),
                          block("hat", "event_whenflagclicked", "s", true), stop("s", option),
                          block("a", "probe_done")};
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.parseJsonString(program(blocks));
        engine.startTrigger();
        engine.process();
        engine.process();
        QStringList seen = runs();
        seen.removeAll(QString()); // only the named probes
        QCOMPARE(seen, expected);
        QCOMPARE(engine.checkTrackIfFinish("hat2"), option == "other");
        // A block stopped while it waits is told so, which its probe logs.
        if (option == "other")
            QVERIFY(log().contains("stop:w"));
    }

    void pythonText()
    {
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.parseJsonString(program({wait("w", "1.5", QString(), QString()),
                                        stop("s", "it's\\", QString()),
                                        block("u", "control_wait_until", QString())}));
        QCOMPARE(engine.walk().blockCode("w", "python"), QString("Ferrow.wait_sec(1.5)"));
        QCOMPARE(engine.walk().blockCode("s", "python"), QString("Ferrow.stop_script('it\\'s\\\\')"));
        QCOMPARE(engine.walk().blockCode("u", "python"), QString("Ferrow.wait_until(False)"));
    }

    void scratchStop()
    {
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.parseJsonString(program({stop("s", "this", QString())}));
        QJsonObject blocks;
        engine.walk().exportBlock("s", blocks);
        const QJsonObject s = blocks.value("s").toObject();
        QCOMPARE(s.value("opcode").toString(), QString("control_stop"));
        QCOMPARE(s.value("fields").toObject().value("STOP_OPTION").toArray(),
                 (QJsonArray{"this script", QJsonValue::Null}));
        // The flag is the text "false", not a boolean: toString() on a boolean would give an empty
        // string.
        QCOMPARE(s.value("mutation").toObject().value("hasnext").toString(), QString("false"));
    }
};

// Because the class is declared in a .cpp file, the .moc include below must stay for its Q_OBJECT
// code to be built.
VMC_TEST_CLASS(TestControlWaits)
#include "tst_control_waits.moc"
