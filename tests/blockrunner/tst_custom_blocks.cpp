#include "EngineFixture.h"
#include "ProbeBlocks.h"
#include "TestFixtures.h"
#include "TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace probe;

// Custom blocks in the engine: calls with their argument values, calls inside
// calls, recursion and its bound, running without screen refresh, and the
// Python text of definitions and calls. The program's object is a 100 x 50
// shape; "change x by" moves it, so its x tells what the calls did.
class TestCustomBlocks : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<enginetest::PageFixture> f;
    fwtest::TestShapeObject *m_shape = nullptr;

    static QJsonObject argument(const QString &id, const QString &name, bool boolean = false)
    {
        return QJsonObject{{"type", boolean ? "bool" : "number"},
                           {"name", name},
                           {"default", boolean ? "false" : ""},
                           {"argumentid", id}};
    }
    static QJsonObject label(const QString &text)
    {
        return QJsonObject{{"type", "label"}, {"name", text}};
    }
    static QJsonObject definition(const QString &id, const QString &next, const QJsonArray &items,
                                  bool noRefresh = false)
    {
        QJsonObject b = block(id, "procedures_definition", next, true);
        b.insert("extra_type", true);
        b.insert("arguments", items);
        b.insert("norefresh", noRefresh);
        return b;
    }
    // A call of `definition`; `filled` holds {argumentid, blockid, value} entries.
    static QJsonObject call(const QString &id, const QString &definition, const QJsonArray &items,
                            const QJsonArray &filled, const QString &next = QString())
    {
        QJsonObject b = block(id, "procedures_call", next, false,
                              QJsonObject{{"arguments", filled}});
        b.insert("extra_type", true);
        b.insert("proccode", definition);
        b.insert("arguments", items);
        return b;
    }
    static QJsonObject slot(const QString &argumentId, const QString &value,
                            const QString &blockId = QString())
    {
        return QJsonObject{{"argumentid", argumentId}, {"blockid", blockId}, {"value", value}};
    }
    static QJsonObject reporter(const QString &id, const QString &definition,
                                const QString &argumentId, const QString &name,
                                bool boolean = false)
    {
        QJsonObject b = block(id,
                              boolean ? "argument_reporter_boolean"
                                      : "argument_reporter_string_number",
                              QString(), false, {}, {{"VALUE", field(name)}});
        b.insert("parent", definition);
        b.insert("argumentid", argumentId);
        b.insert("extra_type", true);
        return b;
    }
    static QJsonObject changeX(const QString &id, const QString &value,
                               const QString &reporter = QString(), const QString &next = QString())
    {
        return block(id, "motion_changexby", next, false, {{"DX", input(reporter, value)}});
    }
    static QJsonObject binary(const QString &id, const QString &opcode, const QString &first,
                              const QString &a, const QString &b, const QString &aReporter = QString())
    {
        return block(id, opcode, QString(), false,
                     {{first + "1", input(aReporter, a)}, {first + "2", input(QString(), b)}});
    }
    // A green-flag hat whose script begins at `first`.
    static QJsonArray flag(const QString &first, const QString &id = "hat")
    {
        return {block(id, "event_whenflagclicked", first, true)};
    }
    CBlockrunner *load(const QJsonArray &blocks)
    {
        CBlockrunner *engine = f->objectEngine(m_shape);
        engine->parseJsonString(program(blocks));
        return engine;
    }
    // Displays of the shape's variables: their values are read through them.
    void showVariables(const QStringList &names)
    {
        for (const QString &name : names) {
            CKVRootObject *display = GetFramework()->createObject(OT_VP_VARIABLE, -1, true, nullptr);
            display->setOtherParams("vp_name", name);
            display->setOtherParams("vp_scope_page", false);
            display->setOtherParams("vp_owner", m_shape->getObjectGUID());
            f->page->addObject(display, QPointF(0, 0), false, false);
        }
    }
    double movedX(const QPointF &start) const { return m_shape->getPos().x() - start.x(); }
    // `blocks` with "inc" (change c by 1) and the shape's variable c, shown.
    CBlockrunner *loadCounting(QJsonArray blocks)
    {
        blocks.append(block("inc", "data_changevariableby", QString(), false,
                            {{"VALUE", input({}, "1")}}, {{"VARIABLE", field("c")}}));
        const QJsonArray variables{QJsonObject{{"id", "v_c"}, {"name", "c"}, {"value", 0}}};
        m_shape->setOtherParams("vpjson", program(blocks, {{"variables", variables}}));
        showVariables({"c"});
        CBlockrunner *engine = f->objectEngine(m_shape);
        engine->parseJsonString(program(blocks, {{"variables", variables}}));
        return engine;
    }
    // Ticks until no script is under way, at most `ticks` (the first tick
    // leaves the hats).
    static void runOut(CBlockrunner *engine, int ticks = 100)
    {
        engine->process();
        for (int i = 1; i < ticks && engine->hasScriptUnderWay(); ++i)
            engine->process();
    }

    // "count down (n)": if n > 0 { change x by 1; count down (n - 1) }. With
    // `stopAt`: if n > 0 { change x by 1; if n = stopAt { stop this script };
    // count down (n - 1); change x by 100 }.
    static QJsonArray countDown(const QString &n, const QString &stopAt = QString())
    {
        const bool stops = !stopAt.isEmpty();
        const QJsonArray items{label("count down"), argument("n", "n")};
        QJsonArray blocks = flag("c0");
        blocks.append(call("c0", "def", items, {slot("n", n)}, "after"));
        blocks.append(block("after", "probe_done"));
        blocks.append(definition("def", "if", items));
        blocks.append(block("if", "control_if", QString(), false,
                            {{"CONDITION", input("gt")}, {"SUBSTACK", input("dx")}}));
        blocks.append(binary("gt", "operator_gt", "OPERAND", "", "0", "rn1"));
        blocks.append(reporter("rn1", "def", "n", "n"));
        blocks.append(changeX("dx", "1", QString(), stops ? "ifstop" : "again"));
        blocks.append(call("again", "def", items, {slot("n", "", "minus")},
                           stops ? QStringLiteral("back") : QString()));
        blocks.append(binary("minus", "operator_subtract", "NUM", "", "1", "rn2"));
        blocks.append(reporter("rn2", "def", "n", "n"));
        if (stops) {
            blocks.append(block("ifstop", "control_if", "again", false,
                                {{"CONDITION", input("eq")}, {"SUBSTACK", input("s")}}));
            blocks.append(binary("eq", "operator_equals", "OPERAND", "", stopAt, "rn3"));
            blocks.append(reporter("rn3", "def", "n", "n"));
            blocks.append(block("s", "control_stop", QString(), false, {},
                                {{"STOP_OPTION", field("this")}}));
            blocks.append(changeX("back", "100"));
        }
        return blocks;
    }

private slots:
    void init()
    {
        install();
        CBlockrunner::setTurnMs(60000);
        f = std::make_unique<enginetest::PageFixture>();
        m_shape = f->addShape(QPointF(100, 100));
    }
    void cleanup()
    {
        f.reset();
        CBlockrunner::setTurnMs(CBlockrunner::kTurnMs);
        uninstall();
    }

    // The body's "change x by" reads the argument: the typed text, the plugged
    // reporter's value, or nothing where the call names no definition.
    void callWithArguments_data()
    {
        QTest::addColumn<QJsonArray>("callSlots");
        QTest::addColumn<QString>("proccode");
        QTest::addColumn<double>("moved");
        QTest::newRow("typed") << QJsonArray{slot("a", "5")} << "def" << 5.0;
        QTest::newRow("plugged reporter") << QJsonArray{slot("a", "5", "sum")} << "def" << 7.0;
        // A number answered stays one in the frame, a text stays text.
        QTest::newRow("plugged fraction") << QJsonArray{slot("a", "5", "half")} << "def" << 1.5;
        QTest::newRow("plugged text") << QJsonArray{slot("a", "5", "joined")} << "def" << 12.0;
        QTest::newRow("plugged word") << QJsonArray{slot("a", "5", "word")} << "def" << 0.0;
        QTest::newRow("empty slot") << QJsonArray{slot("a", "")} << "def" << 0.0;
        QTest::newRow("no slot") << QJsonArray{} << "def" << 0.0;
        QTest::newRow("undefined block") << QJsonArray{slot("a", "5")} << "gone" << 0.0;
    }
    void callWithArguments()
    {
        QFETCH(QJsonArray, callSlots);
        QFETCH(QString, proccode);
        QFETCH(double, moved);
        const QJsonArray items{label("jump"), argument("a", "height")};
        QJsonArray blocks = flag("call");
        blocks.append(call("call", proccode, items, callSlots, "after"));
        blocks.append(binary("sum", "operator_add", "NUM", "3", "4"));
        blocks.append(binary("half", "operator_divide", "NUM", "3", "2"));
        blocks.append(binary("joined", "operator_join", "STRING", "1", "2"));
        blocks.append(binary("word", "operator_join", "STRING", "a", "b"));
        blocks.append(block("after", "probe_done"));
        blocks.append(definition("def", "body", items));
        blocks.append(changeX("body", "", "rep"));
        blocks.append(reporter("rep", "def", "a", "height"));
        CBlockrunner *engine = load(blocks);
        const QPointF start = m_shape->getPos();
        engine->startTrigger();
        runOut(engine);
        QVERIFY(!engine->hasScriptUnderWay());
        QCOMPARE(movedX(start), moved);
        QCOMPARE(probe::runs(), QStringList{"after"}); // the script goes on after the call
    }

    // An argument reporter run where no call is under way reads as none.
    void reporterOutsideACall_data()
    {
        QTest::addColumn<bool>("boolean");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("text or number") << false << QVariant(QString());
        QTest::newRow("boolean") << true << QVariant(false);
    }
    void reporterOutsideACall()
    {
        QFETCH(bool, boolean);
        QFETCH(QVariant, expected);
        const QJsonArray items{label("jump"), argument("a", "height", boolean)};
        CBlockrunner *engine = load({definition("def", QString(), items)});
        QJsonObject clicked = reporter("rep", "def", "a", "height", boolean);
        clicked.insert("topLevel", true);
        bool hasValue = false;
        QVariant value;
        engine->setRunningBlock(QString::fromUtf8(QJsonDocument(clicked).toJson()), hasValue, value);
        QVERIFY(hasValue);
        QCOMPARE(value, expected);
    }

    // A call inside a body evaluates its slot in the outer call's frame; once
    // it is over, the outer body reads its own argument again.
    void nestedCalls()
    {
        const QJsonArray outer{label("outer"), argument("a", "a")};
        const QJsonArray inner{label("inner"), argument("b", "b")};
        QJsonArray blocks = flag("call");
        blocks.append(call("call", "o", outer, {slot("a", "3")}));
        blocks.append(definition("o", "ci", outer));
        blocks.append(call("ci", "i", inner, {slot("b", "", "twice")}, "ox"));
        blocks.append(binary("twice", "operator_multiply", "NUM", "", "10", "ra1"));
        blocks.append(reporter("ra1", "o", "a", "a"));
        blocks.append(changeX("ox", "", "ra2"));
        blocks.append(reporter("ra2", "o", "a", "a"));
        blocks.append(definition("i", "ix", inner));
        blocks.append(changeX("ix", "", "rb"));
        blocks.append(reporter("rb", "i", "b", "b"));
        CBlockrunner *engine = load(blocks);
        const QPointF start = m_shape->getPos();
        engine->startTrigger();
        runOut(engine);
        QVERIFY(!engine->hasScriptUnderWay());
        QCOMPARE(movedX(start), 33.0);
    }

    // A block calling itself runs each level in a body of its own, down to
    // where its condition stops it, and the script goes on after the call.
    void recursion_data()
    {
        QTest::addColumn<QString>("n");
        QTest::addColumn<double>("moved");
        QTest::newRow("five levels") << "5" << 5.0;
        QTest::newRow("none") << "0" << 0.0;
        // The last level is the one whose n is 0.
        QTest::newRow("up to the limit") << QString::number(CBlockrunner::kMaxCallDepth - 1)
                                         << double(CBlockrunner::kMaxCallDepth - 1);
    }
    void recursion()
    {
        QFETCH(QString, n);
        QFETCH(double, moved);
        CBlockrunner *engine = load(countDown(n));
        const QPointF start = m_shape->getPos();
        engine->startTrigger();
        runOut(engine);
        QVERIFY(!engine->hasScriptUnderWay());
        QCOMPARE(movedX(start), moved);
        QCOMPARE(probe::runs(), QStringList{"after"});
        // Run again: the calls of the first run are all over.
        probe::log().clear();
        engine->startTrigger();
        runOut(engine);
        QCOMPARE(movedX(start), 2 * moved);
        QCOMPARE(probe::runs(), QStringList{"after"});
    }

    // A branch inside a call's body goes on from block to block across the
    // ticks its yields end, then the body after the branch, then the script.
    void branchInsideACallStepsOn_data()
    {
        QTest::addColumn<QString>("opcode");
        QTest::addColumn<bool>("noRefresh");
        QTest::addColumn<QStringList>("ticks"); // the runs of each tick
        QTest::newRow("if") << "control_if" << false
                            << QStringList{"p1 y1", "p2 y2", "p3 t after"};
        // The block after an if with an else runs in the next tick.
        QTest::newRow("else") << "control_if_else" << false
                              << QStringList{"p1 y1", "p2 y2", "p3", "t after"};
        QTest::newRow("if, no refresh") << "control_if" << true
                                        << QStringList{"p1 y1 p2 y2 p3 t after"};
    }
    void branchInsideACallStepsOn()
    {
        QFETCH(QString, opcode);
        QFETCH(bool, noRefresh);
        QFETCH(QStringList, ticks);
        const bool withElse = opcode == "control_if_else";
        const QJsonArray items{label("steps")};
        QJsonArray blocks = flag("call");
        blocks.append(call("call", "def", items, {}, "after"));
        blocks.append(block("after", "probe_done"));
        blocks.append(definition("def", "if", items, noRefresh));
        // The else branch is taken where the condition is false.
        blocks.append(block("if", opcode, "t", false,
                            {{"CONDITION", input("cond")},
                             {withElse ? "SUBSTACK2" : "SUBSTACK", input("p1")}}));
        blocks.append(binary("cond", "operator_gt", "OPERAND", withElse ? "0" : "1",
                             withElse ? "1" : "0"));
        blocks.append(block("p1", "probe_done", "y1"));
        blocks.append(block("y1", "probe_yield", "p2"));
        blocks.append(block("p2", "probe_done", "y2"));
        blocks.append(block("y2", "probe_yield", "p3"));
        blocks.append(block("p3", "probe_done"));
        blocks.append(block("t", "probe_done"));
        CBlockrunner *engine = load(blocks);
        engine->startTrigger();
        for (const QString &tick : ticks) {
            probe::log().clear();
            engine->process();
            QCOMPARE(probe::runs().join(' '), tick);
        }
        QVERIFY(!engine->hasScriptUnderWay());
    }

    // Objects that run the same program share the copies of its bodies: each
    // recursion reaches its own depth, one after the other and both at once.
    void recursionInObjectsOfOneProgram()
    {
        const QString text = program(countDown("6"));
        fwtest::TestShapeObject *other = f->addShape(QPointF(200, 100));
        CBlockrunner *first = f->objectEngine(m_shape);
        CBlockrunner *second = f->objectEngine(other);
        first->parseJsonString(text);
        second->parseJsonString(text);
        const QPointF start = m_shape->getPos();
        const QPointF otherStart = other->getPos();
        first->startTrigger();
        runOut(first);
        second->startTrigger();
        runOut(second);
        QCOMPARE(movedX(start), 6.0);
        QCOMPARE(other->getPos().x() - otherStart.x(), 6.0);
        first->startTrigger();
        second->startTrigger();
        for (int i = 0; i < 100 && (first->hasScriptUnderWay() || second->hasScriptUnderWay() || i < 2); ++i) {
            first->process();
            second->process();
        }
        QCOMPARE(movedX(start), 12.0);
        QCOMPARE(other->getPos().x() - otherStart.x(), 12.0);
        QCOMPARE(probe::runs(), (QStringList{"after", "after", "after", "after"}));
    }

    // Recursion past the bound ends the script with a log line instead of
    // growing without end; the block after the call never runs.
    void recursionPastTheLimitEndsTheScript()
    {
        CBlockrunner *engine = load(countDown("1000"));
        const QPointF start = m_shape->getPos();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("script hat stopped: custom blocks call"));
        engine->startTrigger();
        runOut(engine);
        QVERIFY(!engine->hasScriptUnderWay());
        QCOMPARE(movedX(start), double(CBlockrunner::kMaxCallDepth));
        QVERIFY(probe::runs().isEmpty());
        QCOMPARE(engine->calls().depth("hat"), 0);
    }

    // Two scripts in the same body at once, each with its own argument.
    void twoScriptsInOneBody()
    {
        const QJsonArray items{label("step"), argument("a", "a")};
        QJsonArray blocks = flag("c1", "hat1");
        blocks.append(flag("c2", "hat2").at(0));
        blocks.append(call("c1", "def", items, {slot("a", "1")}));
        blocks.append(call("c2", "def", items, {slot("a", "10")}));
        blocks.append(definition("def", "x1", items));
        blocks.append(changeX("x1", "", "r1", "y"));
        blocks.append(block("y", "probe_yield", "x2"));
        blocks.append(changeX("x2", "", "r2"));
        blocks.append(reporter("r1", "def", "a", "a"));
        blocks.append(reporter("r2", "def", "a", "a"));
        CBlockrunner *engine = load(blocks);
        const QPointF start = m_shape->getPos();
        engine->startTrigger();
        engine->process();
        QCOMPARE(movedX(start), 11.0); // both reached the yield
        runOut(engine);
        QVERIFY(!engine->hasScriptUnderWay());
        QCOMPARE(movedX(start), 22.0);
    }

    // Without screen refresh a loop in the body runs all its passes in one
    // tick; with it, each pass ends the tick.
    void noRefreshLoop_data()
    {
        QTest::addColumn<bool>("noRefresh");
        QTest::addColumn<QStringList>("firstTick");
        QTest::newRow("refresh") << false << QStringList{"d"};
        QTest::newRow("no refresh") << true << QStringList{"d", "d", "d", "d", "after"};
    }
    void noRefreshLoop()
    {
        QFETCH(bool, noRefresh);
        QFETCH(QStringList, firstTick);
        const QJsonArray items{label("loop")};
        QJsonArray blocks = flag("call");
        blocks.append(call("call", "def", items, {}, "after"));
        blocks.append(block("after", "probe_done"));
        blocks.append(definition("def", "rep", items, noRefresh));
        blocks.append(block("rep", "control_repeat", QString(), false,
                            {{"TIMES", input(QString(), "4")}, {"SUBSTACK", input("d")}}));
        blocks.append(block("d", "probe_done"));
        CBlockrunner *engine = load(blocks);
        engine->startTrigger();
        engine->process();
        QCOMPARE(probe::runs(), firstTick);
        runOut(engine);
        QCOMPARE(probe::runs(), (QStringList{"d", "d", "d", "d", "after"}));
    }

    // An endless loop without screen refresh still gives the thread back once
    // the turn's time is spent, and goes on in the next tick; also where its
    // body is of commands that run straight (the loop takes passes on its own).
    void noRefreshEndlessLoopYields_data()
    {
        QTest::addColumn<bool>("straight");
        QTest::newRow("stepped body") << false;
        QTest::newRow("straight body") << true;
    }
    void noRefreshEndlessLoopYields()
    {
        QFETCH(bool, straight);
        CBlockrunner::setTurnMs(1);
        const QJsonArray items{label("spin")};
        QJsonArray blocks = flag("call");
        blocks.append(call("call", "def", items, {}));
        blocks.append(definition("def", "f", items, true));
        blocks.append(block("f", "control_forever", QString(), false,
                            {{"SUBSTACK", input(straight ? "inc" : "d")}}));
        blocks.append(block("d", "probe_done"));
        CBlockrunner *engine = loadCounting(blocks);
        engine->startTrigger();
        engine->process();
        const double first = straight ? engine->getVariable("c").toDouble() : probe::runs().size();
        QVERIFY(first > 0);
        QVERIFY(engine->hasScriptUnderWay());
        engine->process();
        QVERIFY((straight ? engine->getVariable("c").toDouble() : probe::runs().size()) > first);
        engine->onStopScriptForVP();
        QVERIFY(!engine->hasScriptUnderWay());
    }

    // Two scripts call one block whose body is a loop of commands that run
    // straight: each pass is taken for the track that runs it, one a turn, and
    // a script stopped halfway takes no pass more while the other goes on.
    void straightLoopForTwoTracks_data()
    {
        QTest::addColumn<bool>("stopOne");
        QTest::addColumn<double>("count"); // c once both scripts are over
        QTest::newRow("both run out") << false << 6.0;
        QTest::newRow("one stopped after a pass") << true << 4.0;
    }
    void straightLoopForTwoTracks()
    {
        QFETCH(bool, stopOne);
        QFETCH(double, count);
        const QJsonArray items{label("count")};
        QJsonArray blocks = flag("call1", "hat1");
        blocks.append(block("hat2", "event_whenflagclicked", "call2", true));
        blocks.append(call("call1", "def", items, {}));
        blocks.append(call("call2", "def", items, {}));
        blocks.append(definition("def", "r", items));
        blocks.append(block("r", "control_repeat", QString(), false,
                            {{"TIMES", input({}, "3")}, {"SUBSTACK", input("inc")}}));
        CBlockrunner *engine = loadCounting(blocks);
        engine->startTrigger();
        engine->process();
        QCOMPARE(engine->getVariable("c").toDouble(), 2.0);
        if (stopOne)
            engine->finishTrack("hat2", "stopped by the test");
        runOut(engine);
        QCOMPARE(engine->getVariable("c").toDouble(), count);
    }

    // A body without screen refresh whose loop outlasts the runs of a turn:
    // where the runs give out while a command's inputs are worked out, the
    // command waits and runs again once the call has counted its runs afresh,
    // instead of taking its literal (0) for the refused reporter. The turn's
    // time is wide, so the whole loop runs in the first tick. The body: change
    // c by 1, set s to s + c, inside a repeat (or a repeat until c = n); s ends
    // at n(n + 1)/2.
    void noRefreshLoopPastTheTurnsRuns_data()
    {
        QTest::addColumn<int>("passes");
        QTest::addColumn<bool>("until");
        QTest::newRow("repeat, past the runs") << 30000 << false;
        QTest::newRow("repeat, far past the runs") << 100000 << false;
        QTest::newRow("repeat until") << 30000 << true;
    }
    void noRefreshLoopPastTheTurnsRuns()
    {
        QFETCH(int, passes);
        QFETCH(bool, until);
        auto var = [](const QString &name) { return QJsonObject{{"VARIABLE", field(name)}}; };
        const QJsonArray items{label("work")};
        QJsonArray blocks = flag("c0");
        blocks.append(block("c0", "data_setvariableto", "s0", false, {{"VALUE", input({}, "0")}},
                            var("c")));
        blocks.append(block("s0", "data_setvariableto", "call", false, {{"VALUE", input({}, "0")}},
                            var("s")));
        blocks.append(call("call", "def", items, {}, "after"));
        blocks.append(block("after", "probe_done"));
        blocks.append(definition("def", "loop", items, true));
        if (until) {
            blocks.append(block("loop", "control_repeat_until", QString(), false,
                                {{"CONDITION", input("eq")}, {"SUBSTACK", input("inc")}}));
            blocks.append(block("eq", "operator_equals", QString(), false,
                                {{"OPERAND1", input("cv2", "0")},
                                 {"OPERAND2", input({}, QString::number(passes))}}));
            blocks.append(block("cv2", "data_value", QString(), false, {}, var("c")));
        } else {
            blocks.append(block("loop", "control_repeat", QString(), false,
                                {{"TIMES", input({}, QString::number(passes))},
                                 {"SUBSTACK", input("inc")}}));
        }
        blocks.append(block("inc", "data_changevariableby", "sum", false,
                            {{"VALUE", input({}, "1")}}, var("c")));
        blocks.append(block("sum", "data_setvariableto", QString(), false,
                            {{"VALUE", input("add", "0")}}, var("s")));
        blocks.append(block("add", "operator_add", QString(), false,
                            {{"NUM1", input("sv", "0")}, {"NUM2", input("cv", "0")}}));
        blocks.append(block("sv", "data_value", QString(), false, {}, var("s")));
        blocks.append(block("cv", "data_value", QString(), false, {}, var("c")));
        const QJsonArray variables{QJsonObject{{"id", "v_c"}, {"name", "c"}, {"value", 0}},
                                   QJsonObject{{"id", "v_s"}, {"name", "s"}, {"value", 0}}};
        const QString text = program(blocks, {{"variables", variables}});
        m_shape->setOtherParams("vpjson", text);
        showVariables({"c", "s"});
        CBlockrunner *engine = f->objectEngine(m_shape);
        engine->parseJsonString(text);
        engine->startTrigger();
        engine->process();
        QVERIFY(!engine->hasScriptUnderWay());
        QCOMPARE(probe::runs(), QStringList{"after"});
        const qint64 n = passes;
        QCOMPARE(engine->getVariable("c").toString(), QString::number(n));
        QCOMPARE(engine->getVariable("s").toString(), QString::number(n * (n + 1) / 2));
    }

    // Set and change inside a body take the argument's value, read on the
    // call's track: typed text as it stands, a number the call worked out
    // (given + 0) as that number, and the same through an operator over the
    // argument (argument + 1). The variable is set to 7 first.
    void variableWrittenFromAnArgument_data()
    {
        QTest::addColumn<QString>("opcode");
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("worked");
        QTest::addColumn<bool>("throughOperator");
        QTest::addColumn<QString>("end");
        const QString set = "data_setvariableto";
        const QString change = "data_changevariableby";
        QTest::newRow("set, typed") << set << "2.5" << false << false << "2.5";
        QTest::newRow("set, typed text") << set << "abc" << false << false << "abc";
        QTest::newRow("change, typed") << change << "3" << false << false << "10";
        QTest::newRow("change, typed text") << change << "abc" << false << false << "7";
        QTest::newRow("set, worked out") << set << "2.5" << true << false << "2.5";
        QTest::newRow("set, worked out whole") << set << "4" << true << false << "4";
        QTest::newRow("change, worked out") << change << "3" << true << false << "10";
        QTest::newRow("set, operator") << set << "2.5" << true << true << "3.5";
        QTest::newRow("change, operator") << change << "3" << true << true << "11";
    }
    void variableWrittenFromAnArgument()
    {
        QFETCH(QString, opcode);
        QFETCH(QString, given);
        QFETCH(bool, worked);
        QFETCH(bool, throughOperator);
        QFETCH(QString, end);
        auto var = [](const QString &name) { return QJsonObject{{"VARIABLE", field(name)}}; };
        const QJsonArray items{label("write"), argument("a", "a")};
        QJsonArray blocks = flag("s7");
        blocks.append(block("s7", "data_setvariableto", "call", false, {{"VALUE", input({}, "7")}},
                            var("v")));
        blocks.append(call("call", "def", items, {slot("a", given, worked ? "mk" : QString())},
                           "after"));
        blocks.append(binary("mk", "operator_add", "NUM", given, "0"));
        blocks.append(block("after", "probe_done"));
        blocks.append(definition("def", "w", items));
        blocks.append(block("w", opcode, QString(), false,
                            {{"VALUE", input(throughOperator ? "add" : "r", "0")}}, var("v")));
        blocks.append(binary("add", "operator_add", "NUM", "0", "1", "r"));
        blocks.append(reporter("r", "def", "a", "a"));
        const QJsonArray variables{QJsonObject{{"id", "v_v"}, {"name", "v"}, {"value", 0}}};
        const QString text = program(blocks, {{"variables", variables}});
        m_shape->setOtherParams("vpjson", text);
        showVariables({"v"});
        CBlockrunner *engine = f->objectEngine(m_shape);
        engine->parseJsonString(text);
        engine->startTrigger();
        runOut(engine);
        QCOMPARE(probe::runs(), QStringList{"after"});
        QCOMPARE(engine->getVariable("v").toString(), end);
    }

    // Stopped inside a call, the script starts afresh: the call's frame went
    // with the stop.
    void stopInsideACall()
    {
        const QJsonArray items{label("wait"), argument("a", "a")};
        QJsonArray blocks = flag("call");
        blocks.append(call("call", "def", items, {slot("a", "2")}, "after"));
        blocks.append(block("after", "probe_done"));
        blocks.append(definition("def", "w", items));
        blocks.append(block("w", "probe_yield", "x"));
        blocks.append(changeX("x", "", "r"));
        blocks.append(reporter("r", "def", "a", "a"));
        CBlockrunner *engine = load(blocks);
        const QPointF start = m_shape->getPos();
        engine->startTrigger();
        engine->process();
        QCOMPARE(engine->calls().depth("hat"), 1);
        engine->onStopScriptForVP();
        QCOMPARE(engine->calls().depth("hat"), 0);
        engine->startTrigger();
        runOut(engine);
        QCOMPARE(movedX(start), 2.0);
        QCOMPARE(probe::runs(), (QStringList{"w", "w", "after"}));
    }

    // "stop this script" in a body returns from the call: the script goes on
    // after it, and a loop the stop left under way starts afresh on the next
    // call.
    void stopThisScriptReturnsFromTheCall_data()
    {
        QTest::addColumn<int>("body");
        QTest::addColumn<double>("moved");
        QTest::newRow("in the body") << 0 << 20.0;
        QTest::newRow("inside a loop of the body") << 1 << 20.0;
        QTest::newRow("in a call inside the body") << 2 << 22.0;
    }
    void stopThisScriptReturnsFromTheCall()
    {
        QFETCH(int, body);
        QFETCH(double, moved);
        const QJsonArray items{label("hop")};
        const QJsonArray innerItems{label("inner")};
        QJsonArray blocks = flag("c1");
        blocks.append(call("c1", "def", items, {}, "c2"));
        blocks.append(call("c2", "def", items, {}, "after"));
        blocks.append(block("after", "probe_done"));
        const QJsonObject stop = block("s", "control_stop", QString(), false, {},
                                       {{"STOP_OPTION", field("this")}});
        if (body == 0) {
            blocks.append(definition("def", "dx", items));
            blocks.append(changeX("dx", "10", QString(), "s"));
            blocks.append(stop);
            blocks.append(changeX("never", "100"));
        } else if (body == 1) {
            blocks.append(definition("def", "rep", items));
            blocks.append(block("rep", "control_repeat", "never", false,
                                {{"TIMES", input(QString(), "3")}, {"SUBSTACK", input("dx")}}));
            blocks.append(changeX("dx", "10", QString(), "s"));
            blocks.append(stop);
            blocks.append(changeX("never", "100"));
        } else {
            blocks.append(definition("def", "in", items));
            blocks.append(call("in", "inner", innerItems, {}, "dx1"));
            blocks.append(changeX("dx1", "1"));
            blocks.append(definition("inner", "dx", innerItems));
            blocks.append(changeX("dx", "10", QString(), "s"));
            blocks.append(stop);
        }
        CBlockrunner *engine = load(blocks);
        const QPointF start = m_shape->getPos();
        engine->startTrigger();
        runOut(engine);
        QVERIFY(!engine->hasScriptUnderWay());
        QCOMPARE(movedX(start), moved);
        QCOMPARE(probe::runs(), QStringList{"after"});
        QCOMPARE(engine->calls().depth("hat"), 0);
    }

    // "stop this script" at one level of a recursion returns from that level
    // only: the levels above it go on after their calls, and a second run
    // starts every level afresh (countDown with a stop).
    void recursionStoppedMidway_data()
    {
        QTest::addColumn<QString>("n");
        QTest::addColumn<QString>("stopAt");
        QTest::addColumn<double>("moved");
        QTest::newRow("at the third level") << "5" << "3" << 203.0;
        QTest::newRow("at the first level") << "5" << "5" << 1.0;
        QTest::newRow("at the deepest level") << "4" << "1" << 304.0;
        QTest::newRow("never") << "3" << "9" << 303.0;
    }
    void recursionStoppedMidway()
    {
        QFETCH(QString, n);
        QFETCH(QString, stopAt);
        QFETCH(double, moved);
        const QJsonArray blocks = countDown(n, stopAt);
        CBlockrunner *engine = load(blocks);
        const QPointF start = m_shape->getPos();
        for (int run = 1; run <= 2; ++run) {
            probe::log().clear();
            engine->startTrigger();
            runOut(engine);
            QVERIFY(!engine->hasScriptUnderWay());
            QCOMPARE(movedX(start), run * moved);
            QCOMPARE(probe::runs(), QStringList{"after"});
            QCOMPARE(engine->calls().depth("hat"), 0);
        }
    }

    // Calls of one block on several tracks at once: each call runs in the
    // first body no call is in (the definition's own, then its copies, made as
    // calls need them) and reads the value it was handed. A step "+t" enters a
    // call on track t, "-t" leaves the track's innermost call and "<t" its
    // outermost; `firsts` are the bodies' first blocks, one per "+" step.
    void bodiesOfCallsOnSeveralTracks_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("firsts");
        QTest::newRow("one track, nested")
            << QStringList{"+a", "+a", "+a", "-a", "+a", "-a", "-a", "-a", "+a"}
            << QStringList{"if", "if~1", "if~2", "if~2", "if"};
        QTest::newRow("tracks leaving out of order")
            << QStringList{"+a", "+b", "+c", "-a", "+d", "-c", "-b", "+a", "+e"}
            << QStringList{"if", "if~1", "if~2", "if", "if~1", "if~2"};
        QTest::newRow("a track's outer call leaving first")
            << QStringList{"+a", "+a", "<a", "+b", "+a", "-a", "-a", "+c", "-b", "+d"}
            << QStringList{"if", "if~1", "if", "if~2", "if~1", "if"};
    }
    void bodiesOfCallsOnSeveralTracks()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, firsts);
        CBlockrunner *engine = load(countDown("3"));
        CBlockCalls &calls = engine->calls();
        CVPBaseBlock *definition = engine->getBlock("def");
        QVERIFY(definition);
        QHash<QString, QVector<quint64>> frames; // by track, the innermost last
        QStringList entered;
        for (int i = 0; i < steps.size(); ++i) {
            const QString track = steps.at(i).mid(1);
            QVector<quint64> &standing = frames[track];
            if (steps.at(i).startsWith('+')) {
                QString first;
                const quint64 frame =
                    calls.enter(track, definition, {"n"}, QVector<QVariant>{i}, first);
                QVERIFY(frame != 0);
                standing.append(frame);
                entered.append(first);
                CBlockCalls::ArgumentSlot slot;
                const QVariant *value = calls.argumentValue(track, "n", slot);
                QVERIFY(value);
                QCOMPARE(value->toInt(), i);
            } else {
                QVERIFY(!standing.isEmpty());
                const bool outermost = steps.at(i).startsWith('<');
                calls.leave(track, outermost ? standing.takeFirst() : standing.takeLast());
            }
            QCOMPARE(calls.depth(track), standing.size());
        }
        QCOMPARE(entered, firsts);
    }

    // An argument holds the value it was called with, whatever the body does
    // to what the value came from: here the body moves the shape before it
    // reads the x position it was handed (also where it calls itself again
    // with its own argument, which the inner call changes in the same way).
    void argumentKeepsItsValueWhileTheSourceChanges_data()
    {
        QTest::addColumn<bool>("callAgain");
        QTest::newRow("one call") << false;
        QTest::newRow("called again with its argument") << true;
    }
    void argumentKeepsItsValueWhileTheSourceChanges()
    {
        QFETCH(bool, callAgain);
        const QJsonArray items{label("jump"), argument("a", "a"), argument("deep", "deep")};
        QJsonArray blocks = flag("c0");
        blocks.append(call("c0", "def", items, {slot("a", "", "xpos"), slot("deep", callAgain ? "1" : "0")},
                           "after"));
        blocks.append(block("xpos", "motion_xposition"));
        blocks.append(block("after", "probe_done"));
        blocks.append(definition("def", "dx", items));
        blocks.append(changeX("dx", "10", QString(), "inner"));
        blocks.append(block("inner", "control_if", "set", false,
                            {{"CONDITION", input("gt")}, {"SUBSTACK", input("again")}}));
        blocks.append(binary("gt", "operator_gt", "OPERAND", "", "0", "rd"));
        blocks.append(reporter("rd", "def", "deep", "deep"));
        blocks.append(call("again", "def", items, {slot("a", "", "ra1"), slot("deep", "0")}));
        blocks.append(reporter("ra1", "def", "a", "a"));
        // x = a + 1: where a still holds the x position of the call, the shape
        // ends one past where it started.
        blocks.append(block("set", "motion_setx", QString(), false, {{"X", input("plus")}}));
        blocks.append(binary("plus", "operator_add", "NUM", "", "1", "ra2"));
        blocks.append(reporter("ra2", "def", "a", "a"));
        CBlockrunner *engine = load(blocks);
        const QPointF start = m_shape->getPos();
        engine->startTrigger();
        runOut(engine);
        QVERIFY(!engine->hasScriptUnderWay());
        QCOMPARE(movedX(start), 1.0);
        QCOMPARE(probe::runs(), QStringList{"after"});
    }

    // A body without screen refresh calling a block with it, which calls one
    // without again: everything below the first runs without refresh, in the
    // tick the call begins, and the values of each level are its own. W: repeat
    // 3 { N(k) }; N: repeat 2 { change x by k }; M(k * 10); M: change x by a.
    void noRefreshCallingARefreshingBlockAndBack_data()
    {
        QTest::addColumn<bool>("noRefresh");
        QTest::addColumn<double>("firstTick");
        QTest::newRow("outer without refresh") << true << 3.0 * (2 * 2 + 20);
        QTest::newRow("outer with refresh") << false << 2.0;
    }
    void noRefreshCallingARefreshingBlockAndBack()
    {
        QFETCH(bool, noRefresh);
        QFETCH(double, firstTick);
        const QJsonArray wItems{label("outer")};
        const QJsonArray nItems{label("middle"), argument("k", "k")};
        const QJsonArray mItems{label("inner"), argument("a", "a")};
        QJsonArray blocks = flag("cw");
        blocks.append(call("cw", "w", wItems, {}, "after"));
        blocks.append(block("after", "probe_done"));
        blocks.append(definition("w", "rw", wItems, noRefresh));
        blocks.append(block("rw", "control_repeat", QString(), false,
                            {{"TIMES", input(QString(), "3")}, {"SUBSTACK", input("cn")}}));
        blocks.append(call("cn", "n", nItems, {slot("k", "2")}));
        blocks.append(definition("n", "rn", nItems));
        blocks.append(block("rn", "control_repeat", "cm", false,
                            {{"TIMES", input(QString(), "2")}, {"SUBSTACK", input("dxk")}}));
        blocks.append(changeX("dxk", "", "rk1"));
        blocks.append(reporter("rk1", "n", "k", "k"));
        blocks.append(call("cm", "m", mItems, {slot("a", "", "times")}));
        blocks.append(binary("times", "operator_multiply", "NUM", "", "10", "rk2"));
        blocks.append(reporter("rk2", "n", "k", "k"));
        blocks.append(definition("m", "dxa", mItems, true));
        blocks.append(changeX("dxa", "", "ra"));
        blocks.append(reporter("ra", "m", "a", "a"));
        CBlockrunner *engine = load(blocks);
        const QPointF start = m_shape->getPos();
        engine->startTrigger();
        engine->process();
        QCOMPARE(movedX(start), firstTick);
        runOut(engine, 200);
        QVERIFY(!engine->hasScriptUnderWay());
        QCOMPARE(movedX(start), 3.0 * (2 * 2 + 20));
        QCOMPARE(probe::runs(), QStringList{"after"});
        QCOMPARE(engine->calls().depth("hat"), 0);
    }

    // A script that leads to a block the program does not hold ends there.
    void scriptEndingAtAMissingBlockFinishes()
    {
        QJsonArray blocks = flag("d");
        blocks.append(block("d", "probe_done", "gone"));
        CBlockrunner *engine = load(blocks);
        engine->startTrigger();
        engine->process();
        QCOMPARE(probe::runs(), QStringList{"d"});
        QVERIFY(!engine->hasScriptUnderWay());
        QVERIFY(engine->tracks().at(0).finished);
    }

    // The Scratch blocks: the definition with its prototype shadow and one
    // shadow reporter per argument, calls with their mutation and their slots
    // keyed by argument id, reporters with their name.
    void scratchBlocks()
    {
        const QJsonArray items{label("say it"), argument("a", "word"), label("or"),
                               argument("b", "flag", true)};
        QJsonArray blocks = flag("c1");
        blocks.append(call("c1", "def", items, {slot("a", "5"), slot("b", "", "lt")}));
        blocks.append(binary("lt", "operator_lt", "OPERAND", "1", "2"));
        blocks.append(definition("def", "x", items, true));
        blocks.append(changeX("x", "", "ra"));
        blocks.append(reporter("ra", "def", "a", "word"));
        CBlockrunner *engine = load(blocks);
        const QJsonObject out = engine->generateScratchCode();

        const QJsonObject def = out.value("def").toObject();
        QCOMPARE(def.value("opcode").toString(), QString("procedures_definition"));
        QVERIFY(def.value("topLevel").toBool());
        const QString prototypeId = def.value("inputs").toObject().value("custom_block").toArray().at(1).toString();
        const QJsonObject prototype = out.value(prototypeId).toObject();
        QCOMPARE(prototype.value("opcode").toString(), QString("procedures_prototype"));
        QVERIFY(prototype.value("shadow").toBool());
        QCOMPARE(prototype.value("parent").toString(), QString("def"));
        const QJsonObject mutation = prototype.value("mutation").toObject();
        QCOMPARE(mutation.value("proccode").toString(), QString("say it %s or %b"));
        QCOMPARE(mutation.value("argumentids").toString(), QString(R"(["a","b"])"));
        QCOMPARE(mutation.value("argumentnames").toString(), QString(R"(["word","flag"])"));
        QCOMPARE(mutation.value("argumentdefaults").toString(), QString(R"(["","false"])"));
        QCOMPARE(mutation.value("warp").toString(), QString("true"));
        const QJsonObject shadowB =
            out.value(prototype.value("inputs").toObject().value("b").toArray().at(1).toString()).toObject();
        QCOMPARE(shadowB.value("opcode").toString(), QString("argument_reporter_boolean"));
        QVERIFY(shadowB.value("shadow").toBool());
        QCOMPARE(shadowB.value("fields").toObject().value("VALUE").toArray().at(0).toString(), QString("flag"));

        const QJsonObject c1 = out.value("c1").toObject();
        QCOMPARE(c1.value("opcode").toString(), QString("procedures_call"));
        const QJsonObject callMutation = c1.value("mutation").toObject();
        QCOMPARE(callMutation.value("proccode").toString(), QString("say it %s or %b"));
        QCOMPARE(callMutation.value("argumentids").toString(), QString(R"(["a","b"])"));
        QCOMPARE(callMutation.value("warp").toString(), QString("true"));
        const QJsonObject callInputs = c1.value("inputs").toObject();
        QCOMPARE(callInputs.value("a").toArray(), (QJsonArray{1, QJsonArray{10, "5"}}));
        QCOMPARE(callInputs.value("b").toArray(), (QJsonArray{2, "lt"}));
        QVERIFY(out.contains("lt"));

        const QJsonObject ra = out.value("ra").toObject();
        QCOMPARE(ra.value("opcode").toString(), QString("argument_reporter_string_number"));
        QCOMPARE(ra.value("fields").toObject().value("VALUE").toArray().at(0).toString(), QString("word"));
        QCOMPARE(ra.value("parent").toString(), QString("x")); // the block whose slot holds it
        QVERIFY(!ra.value("shadow").toBool());
    }

    // Definitions become functions with their arguments as parameters and
    // calls become calls: the text parses as Python 3.
    void pythonText()
    {
        const QJsonArray items{label("say it"), argument("a", "if"), label("or"),
                               argument("b", "if", true), argument("c", "2 x")};
        QJsonArray blocks = countDown("3");
        blocks.append(flag("c1", "hat2").at(0));
        blocks.append(call("c1", "odd", items, {slot("a", "it's"), slot("b", "true"), slot("c", "4")}));
        blocks.append(definition("odd", "ox", items, true));
        blocks.append(changeX("ox", "", "ra", "oy"));
        blocks.append(reporter("ra", "odd", "a", "if"));
        blocks.append(changeX("oy", "", "rc"));
        blocks.append(reporter("rc", "odd", "c", "2 x"));
        blocks.append(definition("empty", QString(), {label("nothing")}));
        CBlockrunner *engine = load(blocks);
        const QString text = engine->getCode("python", QString());
        QVERIFY2(text.contains("def count_down(n):"), qPrintable(text));
        QVERIFY2(text.contains("count_down(3)"), qPrintable(text));
        QVERIFY2(text.contains("count_down((n - 1))") || text.contains("count_down(n - 1)"),
                 qPrintable(text));
        QVERIFY2(text.contains("def say_it_or(_if, _if_2, _2_x):"), qPrintable(text));
        QVERIFY2(text.contains("say_it_or('it\\'s', True, 4)"), qPrintable(text));
        QVERIFY2(text.contains("def nothing():\r\n    pass"), qPrintable(text));
        if (vmctest::python3().isEmpty())
            QSKIP("python3 is not installed");
        const vmctest::PythonRun parse = vmctest::runPython("import ast,sys; ast.parse(sys.stdin.read())", text.toUtf8());
        QVERIFY2(parse.ok(), parse.err.constData());
    }
};

VMC_TEST_CLASS(TestCustomBlocks)
#include "tst_custom_blocks.moc"
