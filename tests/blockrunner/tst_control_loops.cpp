/*
 * Runs small block scripts on an engine without a root object and compares the order in which
 * probe blocks ran with the order expected after an exact number of process() calls. The helpers
 * build the JSON of loops, ifs and probes; a test parses it, calls startTrigger() and then ticks
 * by hand, so a row fixes both the order and the tick in which a script gets there. The Python
 * tests take a block's code() instead and either execute it, reading back the recorded calls, or
 * compare its text.
 */
#include "ProbeBlocks.h"
#include "TestMain.h"

#include "blockrunner/blocks/VPBaseBlock.h"
#include "blockrunner/core/Blockrunner.h"

#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace probe;

// Forever, repeat, repeat until, if and if-else: how far a script gets in each
// tick, and the Python text they write, run by python3 against a recording
// stand-in of the "Ferrow" module.
class TestControlLoops : public QObject
{
    Q_OBJECT

private:
    // A green-flag script: the hat, then `first`, then "a" (done) after it.
    static QString script(const QString &first, QJsonArray blocks)
    {
        // The list is a copy, so the caller's blocks stay as they were. The ids "hat" and "a" are
        // taken here and must not be used by a row's own blocks.
        blocks.prepend(block("hat", "event_whenflagclicked", first, true));
        blocks.append(block("a", "probe_done"));
        return program(blocks);
    }
    // `next` is "a" by default, the probe that shows the loop was left; a nested or lone loop
    // passes an empty one. With `timesGuid` a reporter block supplies the count and `times` is
    // just the literal beside it.
    static QJsonObject repeat(const QString &id, const QJsonValue &times, const QString &sub,
                              const QString &next = "a", const QString &timesGuid = QString())
    {
        QJsonObject inputs{{"TIMES", input(timesGuid, times)}};
        // An empty `sub` leaves the input out altogether, which is a different case from an id
        // that names no block, such as "gone" in the rows below.
        if (!sub.isEmpty())
            inputs.insert("SUBSTACK", input(sub));
        return block(id, "control_repeat", next, false, inputs);
    }
    // Serves forever, repeat until, if and if-else alike. Inputs with an empty id are left out, so
    // the tests can tell a missing condition or branch from one that is there.
    static QJsonObject wrap(const QString &id, const QString &opcode, const QString &sub,
                            const QString &condition = QString(), const QString &next = "a",
                            const QString &sub2 = QString())
    {
        QJsonObject inputs;
        if (!sub.isEmpty())
            inputs.insert("SUBSTACK", input(sub));
        if (!sub2.isEmpty())
            inputs.insert("SUBSTACK2", input(sub2));
        if (!condition.isEmpty())
            inputs.insert("CONDITION", input(condition));
        return block(id, opcode, next, false, inputs);
    }
    // A reporter that returns `v`. It is logged under its id when it is evaluated, so the expected
    // runs also show how often a condition or count was read.
    static QJsonObject value(const QString &id, const QJsonValue &v)
    {
        return block(id, "probe_value", QString(), false, {}, {{"VALUE", QJsonObject{{"value", v}}}});
    }
    // A probe whose NAME field is what the generated Python passes to Ferrow.probe(), so the text
    // can differ from the block id.
    static QJsonObject named(const QString &id, const QString &name, const QString &next = QString())
    {
        return block(id, "probe_done", next, false, {}, {{"NAME", field(name)}});
    }

private slots:
    // Every row here ends its turns by its own structure (a yield, a pass, the
    // end); a turn's time budget must not cut one short on a slow machine.
    void init()
    {
        install();
        CBlockrunner::setTurnMs(60000);
    }
    void cleanup()
    {
        CBlockrunner::setTurnMs(CBlockrunner::kTurnMs);
        uninstall();
    }

    // `ticks` is exact: one call fewer or more would often give a different list, and that is how
    // the rows pin down where a turn ends.
    void ticks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QStringList>("runs");
        // One pass a tick, and the last pass goes straight on to "a" in the same tick: d, then d,
        // then d and a.
        QTest::newRow("repeat 3, body done")
            << script("r", {repeat("r", "3", "d"), block("d", "probe_done")}) << 3
            << QStringList{"d", "d", "d", "a"};
        // The third pass ends its tick at the yield, so "a" is not reached until the fourth tick,
        // which the next row checks.
        QTest::newRow("repeat 3, body yields, third tick")
            << script("r", {repeat("r", "3", "d"), block("d", "probe_yield")}) << 3
            << QStringList{"d", "d", "d"};
        QTest::newRow("repeat 3, body yields, fourth tick")
            << script("r", {repeat("r", "3", "d"), block("d", "probe_yield")}) << 4
            << QStringList{"d", "d", "d", "a"};
        // A pass cut by a yield goes on in the next tick from where it stood,
        // and the next pass starts again from the body's first block.
        QTest::newRow("repeat 2, passes cut by a yield")
            << script("r", {repeat("r", "2", "y"), block("y", "probe_yield", "d"), block("d", "probe_done")})
            << 3 << QStringList{"y", "d", "y", "d", "a"};
        // The ticks are y, then d y, then d y: finishing a pass that was cut does not end the
        // tick, and the next pass starts at once.
        QTest::newRow("forever, passes cut by a yield")
            << script("f", {wrap("f", "control_forever", "y"), block("y", "probe_yield", "d"),
                            block("d", "probe_done")})
            << 3 << QStringList{"y", "d", "y", "d", "y"};
        QTest::newRow("repeat 0") << script("r", {repeat("r", "0", "d"), block("d", "probe_done")})
                                  << 1 << QStringList{"a"};
        QTest::newRow("repeat -2") << script("r", {repeat("r", "-2", "d"), block("d", "probe_done")})
                                   << 1 << QStringList{"a"};
        // A literal count is text and has to be a whole number; "2.5" is not rounded but gives no
        // pass at all.
        QTest::newRow("repeat 2.5") << script("r", {repeat("r", "2.5", "d"), block("d", "probe_done")})
                                    << 1 << QStringList{"a"};
        // A number from a reporter is rounded, so 2.6 makes three passes where cutting it off
        // would make two. It also wins over the literal "1", and "v" appears once because the
        // count is read on entry and not again for each pass.
        QTest::newRow("times reporter 2.6")
            << script("r", {repeat("r", "1", "d", "a", "v"), value("v", 2.6), block("d", "probe_done")})
            << 3 << QStringList{"v", "d", "d", "d", "a"};
        // The same value as text is not a whole number, so it counts as no passes, like the
        // literal 2.5 above.
        QTest::newRow("times reporter text 2.6")
            << script("r", {repeat("r", "1", "d", "a", "v"), value("v", "2.6"), block("d", "probe_done")})
            << 1 << QStringList{"v", "a"};
        // With nothing to run, the three passes cost no ticks and "a" runs in the first one.
        QTest::newRow("repeat without substack") << script("r", {repeat("r", "3", "")}) << 1
                                                 << QStringList{"a"};
        QTest::newRow("repeat until holds on entry")
            << script("u", {wrap("u", "control_repeat_until", "d", "c"), value("c", true),
                            block("d", "probe_done")})
            << 1 << QStringList{"c", "a"};
        // The condition is read on entry and again after each pass, so two passes show three "c".
        QTest::newRow("repeat until, two passes")
            << script("u", {wrap("u", "control_repeat_until", "d", "c"), value("c", false),
                            block("d", "probe_done")})
            << 2 << QStringList{"c", "d", "c", "d", "c"};
        // Without a body the loop still waits for its condition, reading it once a tick.
        QTest::newRow("repeat until without substack")
            << script("u", {wrap("u", "control_repeat_until", "", "c"), value("c", false)}) << 3
            << QStringList{"c", "c", "c"};
        // The loop never lets "a" run, yet each process() call has to return even though there is
        // no block to yield.
        QTest::newRow("forever without substack")
            << script("f", {wrap("f", "control_forever", "")}) << 3 << QStringList{};
        QTest::newRow("forever, one pass a tick")
            << script("f", {wrap("f", "control_forever", "d1"), block("d1", "probe_done", "d2"),
                            block("d2", "probe_done")})
            << 3 << QStringList{"d1", "d2", "d1", "d2", "d1", "d2"};
        // Unlike a forever with no body at all, one whose body id names no block is left at once
        // and the script goes on.
        QTest::newRow("forever whose body block is missing")
            << script("f", {wrap("f", "control_forever", "gone")}) << 1 << QStringList{"a"};
        QTest::newRow("if false") << script("i", {wrap("i", "control_if", "d", "c"), value("c", false),
                                                  block("d", "probe_done")})
                                  << 1 << QStringList{"c", "a"};
        QTest::newRow("if true, whole branch in one tick")
            << script("i", {wrap("i", "control_if", "d1", "c"), value("c", true),
                            block("d1", "probe_done", "d2"), block("d2", "probe_done")})
            << 1 << QStringList{"c", "d1", "d2", "a"};
        // A missing condition counts as false.
        QTest::newRow("if without condition") << script("i", {wrap("i", "control_if", "d"), block("d", "probe_done")})
                                              << 1 << QStringList{"a"};
        // The condition is still read; the branch that cannot be found is passed over.
        QTest::newRow("if whose sub-block is missing")
            << script("i", {wrap("i", "control_if", "gone", "c"), value("c", true)}) << 1
            << QStringList{"c", "a"};
        // A branch of an if-else ends the turn, so one tick stops short of "a" and the next row
        // needs two. The plain if above reaches "a" in the same tick.
        QTest::newRow("if else, false, second branch")
            << script("e", {wrap("e", "control_if_else", "d", "c", "a", "e1"), value("c", false),
                            block("d", "probe_done"), block("e1", "probe_done")})
            << 1 << QStringList{"c", "e1"};
        QTest::newRow("if else ends with yield")
            << script("e", {wrap("e", "control_if_else", "d", "c", "a", "e1"), value("c", false),
                            block("d", "probe_done"), block("e1", "probe_done")})
            << 2 << QStringList{"c", "e1", "a"};
        // No branch is run here, so there is no yield either and "a" follows in the first tick.
        QTest::newRow("if else, false, no second branch")
            << script("e", {wrap("e", "control_if_else", "d", "c"), value("c", false),
                            block("d", "probe_done")})
            << 1 << QStringList{"c", "a"};
        // Inside a loop the branch no longer runs whole in one tick: three ticks get only as far
        // as the second pass's d1.
        QTest::newRow("forever around if, one block a tick")
            << script("f", {wrap("f", "control_forever", "i"), wrap("i", "control_if", "d1", "c", ""),
                            value("c", true), block("d1", "probe_done", "d2"), block("d2", "probe_done")})
            << 3 << QStringList{"c", "d1", "d2", "c", "d1"};
        // The missing branch must not end the loop around it; each tick makes one pass and reads
        // the condition once.
        QTest::newRow("forever around if whose sub-block is missing")
            << script("f", {wrap("f", "control_forever", "i"), wrap("i", "control_if", "gone", "c", ""),
                            value("c", true)})
            << 3 << QStringList{"c", "c", "c"};
        // Ifs without branches make a body the loop runs straight: one pass a
        // tick all the same, a condition's reporter run on every pass.
        QTest::newRow("repeat 2 around ifs without branches, first tick")
            << script("r", {repeat("r", "2", "i1"), wrap("i1", "control_if", "", "", "i2"),
                            wrap("i2", "control_if_else", "", "", "")})
            << 1 << QStringList{};
        QTest::newRow("repeat 2 around ifs without branches, second tick")
            << script("r", {repeat("r", "2", "i1"), wrap("i1", "control_if", "", "", "i2"),
                            wrap("i2", "control_if_else", "", "", "")})
            << 2 << QStringList{"a"};
        // The if has no branch to choose, but its condition may have effects and so runs once in
        // each of the two passes.
        QTest::newRow("repeat 2 around an if whose condition runs")
            << script("r", {repeat("r", "2", "i"), wrap("i", "control_if", "", "c", ""),
                            value("c", false)})
            << 2 << QStringList{"c", "c", "a"};
        // One reading on entry and one after each of the two passes make three.
        QTest::newRow("repeat until around an if without branches")
            << script("u", {wrap("u", "control_repeat_until", "i", "c"),
                            wrap("i", "control_if", "", "", ""), value("c", false)})
            << 2 << QStringList{"c", "c", "c"};
        // The flag has to be put on the loop's object before script() copies it into the text,
        // hence the lambda called in place. The body is skipped along with the loop.
        QTest::newRow("disabled loop is skipped") << [] {
            QJsonObject f = wrap("f", "control_forever", "d");
            f.insert("disabled", true);
            return script("f", {f, block("d", "probe_done")});
        }() << 1 << QStringList{"a"};
    }

    void ticks()
    {
        QFETCH(QString, text);
        QFETCH(int, ticks);
        QFETCH(QStringList, runs);
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.parseJsonString(text);
        // Starts the green-flag script; the blocks themselves run in the process() calls below.
        engine.startTrigger();
        for (int i = 0; i < ticks; ++i)
            engine.process();
        // Qualified because the local `runs` column hides the probe function of that name.
        QCOMPARE(probe::runs(), runs);
    }

    // One of three passes is done when the stop comes. After the restart all three must run again;
    // a count kept across the stop would give only two "d" before "a".
    void stopResetsLoops()
    {
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.parseJsonString(script("r", {repeat("r", "3", "d"), block("d", "probe_yield")}));
        engine.startTrigger();
        engine.process();
        engine.onStopScriptForVP();
        // Drops the "d" from before the stop, so that only the second start is compared.
        log().clear();
        engine.startTrigger();
        for (int i = 0; i < 4; ++i)
            engine.process();
        QCOMPARE(probe::runs(), (QStringList{"d", "d", "d", "a"}));
    }

    // A stop met inside a loop's body: "all" resets the loop, which starts
    // from its first block when the script runs again; "this" leaves the
    // loop where the pass stood, at the stop itself.
    void stopInsideBody_data()
    {
        QTest::addColumn<QString>("loop");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QStringList>("runs");
        QTest::newRow("forever, stop all") << "control_forever" << "all" << QStringList{"d1", "d1"};
        QTest::newRow("forever, stop this script") << "control_forever" << "this" << QStringList{"d1"};
        QTest::newRow("repeat, stop all") << "control_repeat" << "all" << QStringList{"d1", "d1"};
        QTest::newRow("repeat, stop this script") << "control_repeat" << "this" << QStringList{"d1"};
        QTest::newRow("repeat until, stop all") << "control_repeat_until" << "all" << QStringList{"d1", "d1"};
        QTest::newRow("repeat until, stop this script")
            << "control_repeat_until" << "this" << QStringList{"d1"};
    }

    void stopInsideBody()
    {
        QFETCH(QString, loop);
        QFETCH(QString, option);
        QFETCH(QStringList, runs);
        // repeat needs a count, and 5 is more than the two starts can use up. The others go
        // through wrap() with no condition, which keeps repeat until running.
        const QJsonObject wrapper =
            loop == QLatin1String("control_repeat") ? repeat("l", "5", "d1") : wrap("l", loop, "d1");
        // d2 stands behind the stop and must not show up in either case.
        const QString text =
            script("l", {wrapper, block("d1", "probe_done", "s"),
                         block("s", "control_stop", "d2", false, {}, {{"STOP_OPTION", field(option)}}),
                         block("d2", "probe_done")});
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.parseJsonString(text);
        engine.startTrigger();
        engine.process();
        // The second start tells the options apart. After "all" the loop begins again at d1,
        // giving a second "d1"; after "this" it resumes at the stop block, so nothing more is
        // logged.
        engine.startTrigger();
        engine.process();
        QCOMPARE(probe::runs(), runs);
    }

    // `top` is the block whose code is generated, and `calls` lists the names the running script
    // must pass to probe(), in order. No hat is needed, since the engine never ticks here.
    void python_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("top");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("repeat 3") << program({repeat("r", "3", "p", ""), named("p", "line")}) << "r"
                                  << QStringList{"line", "line", "line"};
        // Two outer times two inner passes give x, y four times; a second line with the wrong
        // indent would run a different number of times or fail to parse.
        QTest::newRow("two lines, nested")
            << program({repeat("r", "2", "q", ""), repeat("q", "2", "p", ""), named("p", "x", "p2"),
                        named("p2", "y")})
            << "r" << QStringList{"x", "y", "x", "y", "x", "y", "x", "y"};
        // The name holds a quote, a lone backslash and a backslash right before a quote. The last
        // one breaks the Python literal if only one of the two characters is escaped.
        QTest::newRow("quote and backslash")
            << program({repeat("r", "1", "p", ""), named("p", "it's a \\ back\\'slash")}) << "r"
            << QStringList{"it's a \\ back\\'slash"};
        // A raw line break would end the one-line Python literal. CR LF and the single LF must
        // each come back as they were.
        QTest::newRow("line breaks in a name")
            << program({repeat("r", "2", "p", ""), named("p", "one\r\ntwo\nthree")}) << "r"
            << QStringList{"one\r\ntwo\nthree", "one\r\ntwo\nthree"};
        // QString::arg() would take these for place markers if the name were put into a template
        // that is filled in again afterwards.
        QTest::newRow("markers in a name")
            << program({repeat("r", "1", "p", ""), named("p", "%1 %2")}) << "r" << QStringList{"%1 %2"};
        // The count must still yield valid Python that makes no pass, since the test also requires
        // exit code 0.
        QTest::newRow("count that is no number")
            << program({repeat("r", "many", "p", ""), named("p", "never")}) << "r" << QStringList{};
        QTest::newRow("if without condition")
            << program({wrap("i", "control_if", "p", "", ""), named("p", "never")}) << "i"
            << QStringList{};
        // The missing condition is false in Python as in the engine, so the second branch runs.
        QTest::newRow("if else without condition")
            << program({wrap("i", "control_if_else", "p", "", "", "q"), named("p", "never"),
                        named("q", "else")})
            << "i" << QStringList{"else"};
    }

    void python()
    {
        QFETCH(QString, text);
        QFETCH(QString, top);
        QFETCH(QStringList, calls);
        const QString python = QStandardPaths::findExecutable("python3");
        if (python.isEmpty())
            QSKIP("python3 is not installed");
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.parseJsonString(text);
        const QString code = engine.getBlock(top)->code("python");
        QVERIFY(code.endsWith("\r\n"));

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile module(dir.filePath("Ferrow.py"));
        QVERIFY(module.open(QIODevice::WriteOnly));
        // Each call is appended as one JSON string on its own line; JSON escapes line breaks, so a
        // name that contains them still takes a single line.
        module.write("import json, os\n"
                     "def probe(name):\n"
                     "    with open(os.environ['FERROW_LOG'], 'a', encoding='utf-8') as f:\n"
                     "        f.write(json.dumps(name) + '\\n')\n");
        module.close();
        QFile script(dir.filePath("main.py"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The generated code calls Ferrow.probe() without importing the module itself.
        script.write(("import Ferrow\r\n" + code).toUtf8());
        script.close();

        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("FERROW_LOG", dir.filePath("calls.txt"));
        env.insert("PYTHONDONTWRITEBYTECODE", "1");
        run.setProcessEnvironment(env);
        run.setWorkingDirectory(dir.path());
        run.start(python, {"main.py"});
        QVERIFY(run.waitForFinished(60000));
        // Without this check a script that failed to parse would record nothing and pass the rows
        // that expect no calls. The error output becomes the failure message.
        QVERIFY2(run.exitCode() == 0, run.readAllStandardError().constData());

        QStringList recorded;
        QFile log(dir.filePath("calls.txt"));
        // The file is created by the first call, so when it is absent no call was made and the
        // list stays empty.
        if (log.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : log.readAll().split('\n')) {
                // The text after the last line feed is empty and is skipped. The brackets make
                // each string an array, because QJsonDocument holds an array or an object at the
                // top.
                if (!line.isEmpty())
                    recorded.append(QJsonDocument::fromJson("[" + line + "]").array().first().toString());
            }
        }
        QCOMPARE(recorded, calls);
    }

    void pythonIndents()
    {
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        // The repeat holds the forever, which holds the probe, so each level adds four spaces and
        // the probe stands at eight.
        engine.parseJsonString(program({repeat("r", "10", "f", ""), wrap("f", "control_forever", "p", "", ""),
                                        named("p", "s")}));
        QCOMPARE(engine.getBlock("r")->code("python"),
                 QString("for i in range(10):\r\n    while True:\r\n        Ferrow.probe('s')\r\n"));
        // Asked for directly, the inner loop starts at the left margin, so the indent depends on
        // the block the text starts from. Another language name gives the same Python.
        QCOMPARE(engine.getBlock("f")->code("other"), QString("while True:\r\n    Ferrow.probe('s')\r\n"));
        // With neither condition nor body, the condition is written as False, so the loop runs on
        // just as it does in the engine.
        engine.parseJsonString(program({wrap("u", "control_repeat_until", "", "", "")}));
        // An empty body still parses.
        QCOMPARE(engine.getBlock("u")->code("python"), QString("while not False:\r\n    pass\r\n"));
    }
};

VMC_TEST_CLASS(TestControlLoops)
#include "tst_control_loops.moc"
