/*
 * Drives the motion blocks through an engine on a page and checks the commands it emits, the
 * program texts and where the object ends up. Most tests take the same path: load puts a hat
 * before the blocks, startTrigger starts the script, process is called once for each tick, and a
 * spy collects the commands. Time stands still unless a test sets m_clock, so glides can be
 * checked to the exact point. Later tests cover what ticks, frames, undo steps and several engines
 * do to each other.
 */
#include "EngineFixture.h"
#include "ProbeBlocks.h"
#include "TestMain.h"

#include "blockrunner/core/BlockClock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>

using namespace probe;

namespace {

// A shape that counts the moves that reach it.
class CountingShape : public fwtest::TestShapeObject
{
public:
    using fwtest::TestShapeObject::setCenterPos;
    // The using line above keeps the other setCenterPos overloads visible, which this override
    // would otherwise hide. The count goes up once per call, whatever number of blocks led to it.
    void setCenterPos(const QPointF &centre, const QSizeF &size, double angle, bool undo) override
    {
        ++moves;
        fwtest::TestShapeObject::setCenterPos(centre, size, angle, undo);
    }
    int moves = 0;
};

} // namespace

// The motion blocks on a real page: what each sends, its program line and its
// Scratch block. The program's object is 100 x 50 at (100, 100), so its centre
// is (150, 125); "OTHER" in a program stands for a second object's guid.
class TestMotionBlocks : public QObject
{
    Q_OBJECT

private:
    // Holds the page, the document and the engines; new for each row.
    std::unique_ptr<enginetest::PageFixture> f;
    fwtest::TestShapeObject *m_shape = nullptr;
    fwtest::TestShapeObject *m_other = nullptr;
    // Time in milliseconds as BlockClock sees it. A test moves it by hand between ticks.
    qint64 m_clock = 0;

    // Puts a green flag hat with the id "hat" before the blocks and links it to first. The blocks
    // handed in must hold one with that id, "m" by default.
    static QString flag(const QJsonArray &blocks, const QString &first = "m")
    {
        QJsonArray all = blocks;
        all.prepend(block("hat", "event_whenflagclicked", first, true));
        return program(all);
    }
    // Replaces the word wherever it stands in the program, so "OTHER" must not be used for
    // anything else in a test's JSON.
    QString withGuids(QString text) const
    {
        return text.replace("OTHER", m_other->getObjectGUID());
    }
    // Works on the engine of m_shape. Programs with two hats don't fit flag() and are parsed by
    // the tests themselves.
    CBlockrunner *load(const QJsonArray &blocks)
    {
        CBlockrunner *engine = f->objectEngine(m_shape);
        engine->parseJsonString(withGuids(flag(blocks)));
        return engine;
    }
    // Takes the first argument of each sendCommand, in the order they were sent.
    static QVariantList commands(const QSignalSpy &spy)
    {
        QVariantList list;
        for (const QList<QVariant> &call : spy)
            list.append(call.at(0));
        return list;
    }
    // Serves as an expected command and also as one handed to onRecvCommand to place the object
    // before a run. X and Y are the centre, not the top left corner.
    static QVariantMap goTo(double x, double y)
    {
        return enginetest::cmd("motion_goto", {{"X", x}, {"Y", y}});
    }
    static QVariantMap direction(double d)
    {
        return enginetest::cmd("motion_pointtowards", {{"DIRECTION", d}});
    }
    // Puts the literal first and makes the reporter optional, as most inputs here have none. With
    // both given, the reporter is plugged in over the literal.
    static QJsonObject num(const QJsonValue &v, const QString &reporter = QString())
    {
        return input(reporter, v);
    }

private slots:
    void init()
    {
        install();
        f = std::make_unique<enginetest::PageFixture>();
        m_shape = f->addShape(QPointF(100, 100));
        m_other = f->addShape(QPointF(300, 200));
        // The quote, the backslash and the line break have to be escaped in Python text. The %1
        // would be replaced if the name went through QString::arg at the wrong moment.
        m_other->setOtherParams("object_name", "it's \\ %1\nCat");
        m_clock = 0;
        // The lambda reads a member of this test, so cleanup has to take it out again.
        BlockClock::setMonotonicSource([this] { return m_clock; });
        // The mouse position belongs to the framework and would otherwise stay as an earlier test
        // left it.
        GetFramework()->reportMouseScenePos(QPointF(0, 0));
    }
    void cleanup()
    {
        // Undoes init: the clock goes back to its own source, then the page goes while the probe
        // blocks are still installed.
        BlockClock::setMonotonicSource(nullptr);
        f.reset();
        uninstall();
    }

    void oneBlock_data()
    {
        QTest::addColumn<QJsonObject>("mover"); // the block "m"
        // Degrees set before the run; 0 leaves the object as it was made.
        QTest::addColumn<double>("startDirection");
        QTest::addColumn<QVariantList>("sent");
        QTest::addColumn<QString>("python");
        // Three kinds of entry: "-" for a block that Scratch lacks, empty for one with a menu,
        // whose parts oneBlock checks one by one, and otherwise the exact JSON of the inputs.
        QTest::addColumn<QString>("scratchInputs");
        QTest::addColumn<QString>("scratchFields");

        auto row = [](const char *name, const QString &opcode, const QJsonObject &inputs,
                      const QJsonObject &fields, double start, const QVariantList &sent,
                      const QString &python, const QString &scratchIn,
                      const QString &scratchFields = "{}") {
            QTest::newRow(name) << block("m", opcode, QString(), false, inputs, fields) << start
                                << sent << python << scratchIn << scratchFields;
        };
        // The distance goes out as it is. The engine works out the new place later, as the command
        // names no target.
        row("move", "motion_movesteps", {{"STEPS", num("10")}}, {}, 0,
            {enginetest::cmd("motion_movesteps", {{"STEPS", 10.0}})}, "Ferrow.move_step(10)",
            "{\"STEPS\":[1,[4,\"10\"]]}");
        // For this block a word becomes 0 in the command and in both texts. Most other rows with a
        // word leave the text empty.
        row("move abc", "motion_movesteps", {{"STEPS", num("abc")}}, {}, 0,
            {enginetest::cmd("motion_movesteps", {{"STEPS", 0.0}})}, "Ferrow.move_step(0)",
            "{\"STEPS\":[1,[4,\"0\"]]}");
        // 10 - 30 is -20, which is sent as 340. Directions are brought into the range from 0 up to
        // 360.
        row("turn left", "motion_turnleft", {{"DEGREES", num("30")}}, {}, 10, {direction(340)},
            "Ferrow.turn_left(30)", "{\"DEGREES\":[1,[4,\"30\"]]}");
        // 400 - 360 is 40. The literal is a JSON number here and still prints as typed.
        row("turn right", "motion_turnright", {{"DEGREES", num(400)}}, {}, 0, {direction(40)},
            "Ferrow.turn_right(400)", "{\"DEGREES\":[1,[4,\"400\"]]}");
        // Without an input the block points to 90, yet both texts show an empty value and not the
        // 90.
        row("point default", "motion_pointindirection", {}, {}, 0, {direction(90)},
            "Ferrow.point_to()", "{\"DIRECTION\":[1,[8,\"\"]]}");
        row("point negative", "motion_pointindirection", {{"DIRECTION", num("-0.5")}}, {}, 0,
            {direction(359.5)}, "Ferrow.point_to(-0.5)", "{\"DIRECTION\":[1,[8,\"-0.5\"]]}");
        // The second shape is at (300, 200) and measures 100 x 50, so its centre is (350, 225).
        // The name, not the guid, goes into the text.
        row("go to object", "motion_goto", {}, {{"TO", field("OTHER")}}, 0, {goTo(350, 225)},
            "Ferrow.goto('it\\'s \\\\ %1\\nCat')", "", "{}");
        // An unknown target sends the object to (0, 0) and the text keeps the raw word. The block
        // that points towards a target sends nothing in that case.
        row("go to missing", "motion_goto", {}, {{"TO", field("gone")}}, 0, {goTo(0, 0)},
            "Ferrow.goto('gone')", "", "{}");
        // The mouse is at (0, 0) too, so this row differs from the one above in its text and, in
        // oneBlock, in its Scratch menu.
        row("go to mouse", "motion_goto", {}, {{"TO", field("_mouse_")}}, 0, {goTo(0, 0)},
            "Ferrow.goto('mouse')", "", "{}");
        row("go to xy", "motion_gotoxy", {{"X", num("12")}, {"Y", num("abc")}}, {}, 0,
            {goTo(12, 0)}, "Ferrow.goto_xy(12, )", "{\"X\":[1,[4,\"12\"]],\"Y\":[1,[4,\"\"]]}");
        // One axis changes and the other is sent along unchanged: 150 + 5 is 155, and y stays 125.
        row("change x", "motion_changexby", {{"DX", num("5")}}, {}, 0, {goTo(155, 125)},
            "Ferrow.change_x_by(5)", "{\"DX\":[1,[4,\"5\"]]}");
        // An empty step counts as 0, and the move to the same place is still sent.
        row("change x empty", "motion_changexby", {}, {}, 0, {goTo(150, 125)},
            "Ferrow.change_x_by()", "{\"DX\":[1,[4,\"\"]]}");
        row("set x", "motion_setx", {{"X", num("7")}}, {}, 0, {goTo(7, 125)}, "Ferrow.set_x(7)",
            "{\"X\":[1,[4,\"7\"]]}");
        row("change y", "motion_changeyby", {{"DY", num("-5")}}, {}, 0, {goTo(150, 120)},
            "Ferrow.change_y_by(-5)", "{\"DY\":[1,[4,\"-5\"]]}");
        row("set y", "motion_sety", {{"Y", num("1e3")}}, {}, 0, {goTo(150, 1000)},
            "Ferrow.set_y(1e3)", "{\"Y\":[1,[4,\"1e3\"]]}");
        // Qt can read "nan" as a number, so it needs handling of its own: here it counts as 0,
        // like a word, and never reaches the command.
        row("set y nan", "motion_sety", {{"Y", num("nan")}}, {}, 0, {goTo(150, 0)},
            "Ferrow.set_y()", "{\"Y\":[1,[4,\"\"]]}");
        // From (150, 125) to (350, 225) it is 200 across and 100 down, and atan(100 / 200) is
        // 26.565 degrees; y grows downwards, so angles turn clockwise. For the mouse in the next
        // row it is -150 and -125: atan(125 / 150) is 39.806, and 180 more gives 219.806.
        row("towards object", "motion_pointtowards", {}, {{"TOWARDS", field("OTHER")}}, 0,
            {direction(26.56505117707799)}, "Ferrow.towards_to('it\\'s \\\\ %1\\nCat')", "",
            "{}");
        // The mouse at the page's origin is a target like any other.
        row("towards mouse at origin", "motion_pointtowards", {}, {{"TOWARDS", field("_mouse_")}},
            0, {direction(219.8055710922652)}, "Ferrow.towards_to('mouse')", "", "{}");
        // No such object, so there is no angle to send and the list stays empty.
        row("towards missing", "motion_pointtowards", {}, {{"TOWARDS", field("_random_")}}, 0, {},
            "Ferrow.towards_to('_random_')", "", "{}");
        // The command carries a number: 0 for left-right, 1 for don't rotate, and 2 when the field
        // is empty. The Python line has words of its own, while Scratch keeps the text of the
        // field.
        row("style left-right", "motion_setrotationstyle", {}, {{"STYLE", field("left-right")}}, 0,
            {enginetest::cmd("motion_setrotationstyle", {{"STYLE", 0}})},
            "Ferrow.set_rotation_style('left_right')", "{}", "{\"STYLE\":[\"left-right\",null]}");
        row("style don't rotate", "motion_setrotationstyle", {},
            {{"STYLE", field("don't rotate")}}, 0,
            {enginetest::cmd("motion_setrotationstyle", {{"STYLE", 1}})},
            "Ferrow.set_rotation_style('disable')", "{}", "{\"STYLE\":[\"don't rotate\",null]}");
        row("style empty", "motion_setrotationstyle", {}, {}, 0,
            {enginetest::cmd("motion_setrotationstyle", {{"STYLE", 2}})},
            "Ferrow.set_rotation_style('')", "{}", "{\"STYLE\":[\"\",null]}");
        // Scratch has no such block, hence the "-" in both columns.
        row("start animated", "motion_startanimated", {}, {}, 0,
            {enginetest::cmd("motion_startanimated")}, "Ferrow.start_animated()", "-", "-");
        row("stop animated", "motion_stopanimated", {}, {}, 0,
            {enginetest::cmd("motion_stopanimated")}, "Ferrow.stop_animated()", "-", "-");
        // Well inside the page there is nothing to bounce off, so no command goes out.
        row("bounce inside", "motion_ifonedgebounce", {}, {}, 0, {}, "Ferrow.bounce_on_edge()",
            "{}");
    }

    void oneBlock()
    {
        QFETCH(QJsonObject, mover);
        QFETCH(double, startDirection);
        QFETCH(QVariantList, sent);
        QFETCH(QString, python);
        QFETCH(QString, scratchInputs);
        QFETCH(QString, scratchFields);
        CBlockrunner *engine = load({mover});
        // Done before the spy is attached, so the preparation cannot be counted as something the
        // block sent.
        if (startDirection != 0)
            engine->onRecvCommand(direction(startDirection));
        QSignalSpy spy(engine, &CBlockrunner::sendCommand);
        engine->startTrigger();
        // One tick is enough to see what a single block sends.
        engine->process();
        QCOMPARE(commands(spy), sent);
        QCOMPARE(engine->getBlock("m")->code("python"), python);
        QCOMPARE(engine->getBlock("m")->code("javascript"), QString());

        const QJsonObject blocks = engine->generateScratchCode();
        const QJsonObject out = blocks.value("m").toObject();
        if (scratchInputs == "-") { // no counterpart: a wait of no time
            QCOMPARE(out.value("opcode").toString(), QString("control_wait"));
            return;
        }
        QCOMPARE(out.value("opcode").toString(), mover.value("opcode").toString());
        // QJsonObject keeps its keys sorted, so comparing compact text does not depend on the
        // order in which the fields were written.
        QCOMPARE(QJsonDocument(out.value("fields").toObject()).toJson(QJsonDocument::Compact),
                 scratchFields.toUtf8());
        if (!scratchInputs.isEmpty()) {
            QCOMPARE(QJsonDocument(out.value("inputs").toObject()).toJson(QJsonDocument::Compact),
                     scratchInputs.toUtf8());
            return;
        }
        // A menu: its own shadow block under the id the input names.
        const QJsonObject inputs = out.value("inputs").toObject();
        // From here on the block has a menu. Its single input has the form [1, id], and the id
        // leads to a separate block in the same export.
        QCOMPARE(inputs.size(), 1);
        const QJsonArray in = inputs.begin().value().toArray();
        QCOMPARE(in.at(0).toInt(), 1);
        const QJsonObject menu = blocks.value(in.at(1).toString()).toObject();
        QCOMPARE(menu.value("opcode").toString(), out.value("opcode").toString() + "_menu");
        QCOMPARE(menu.value("parent").toString(), QString("m"));
        QVERIFY(menu.value("shadow").toBool());
        // The menu's field has the same name as the input that points to it, TO or TOWARDS, so the
        // key is taken from there and fits both opcodes.
        const QJsonArray menuField = menu.value("fields").toObject().value(inputs.begin().key()).toArray();
        const QString literal = mover.value("fields").toObject().begin().value().toObject().value("value").toString();
        // A known object is exported under its name and the mouse under Scratch's own word. Any
        // other target, such as "gone" or "_random_", leaves a field with a single null.
        if (literal == "OTHER")
            QCOMPARE(menuField, (QJsonArray{"it's \\ %1\nCat", QJsonValue()}));
        else if (literal == "_mouse_")
            QCOMPARE(menuField, (QJsonArray{"_mouse_", QJsonValue()}));
        else
            QCOMPARE(menuField, QJsonArray{QJsonValue()});
    }

    void reportersGiveTheirValues_data()
    {
        QTest::addColumn<QString>("reporter");
        QTest::addColumn<double>("x");
        QTest::newRow("x position") << "motion_xposition" << 150.0;
        QTest::newRow("y position") << "motion_yposition" << 125.0;
        QTest::newRow("direction") << "motion_direction" << 0.0;
    }

    void reportersGiveTheirValues()
    {
        QFETCH(QString, reporter);
        QFETCH(double, x);
        // The reporter is plugged into set x, so its value shows up as X in the command. The
        // literal 9 would show that it had not been read.
        CBlockrunner *engine = load({block("m", "motion_setx", QString(), false, {{"X", num("9", "r")}}),
                                     block("r", reporter)});
        QSignalSpy spy(engine, &CBlockrunner::sendCommand);
        engine->startTrigger();
        engine->process();
        QCOMPARE(commands(spy), QVariantList{goTo(x, 125)});
        const QJsonObject blocks = engine->generateScratchCode();
        // The 3 marks a reporter lying over a literal, which is kept as [4, "9"] beneath it.
        QCOMPARE(blocks.value("m").toObject().value("inputs").toObject().value("X").toArray(),
                 (QJsonArray{3, "r", QJsonArray{4, "9"}}));
        QCOMPARE(blocks.value("r").toObject().value("opcode").toString(), reporter);
        QCOMPARE(blocks.value("r").toObject().value("parent").toString(), QString());
    }

    // Reporters: a tested input keeps its literal for a word, an untested one
    // takes 0; the menu takes the reporter's text.
    void reporterConversions_data()
    {
        QTest::addColumn<QJsonObject>("mover");
        QTest::addColumn<QVariantList>("sent");
        // Set x falls back on its literal 9 when the reporter says "abc". Go to xy in the next row
        // does not, and its X becomes 0.
        QTest::newRow("tested") << block("m", "motion_setx", QString(), false, {{"X", num("9", "r")}})
                                << QVariantList{goTo(9, 125)};
        QTest::newRow("untested") << block("m", "motion_gotoxy", QString(), false,
                                           {{"X", num("9", "r")}, {"Y", num("4")}})
                                  << QVariantList{goTo(0, 4)};
        QTest::newRow("menu text") << block("m", "motion_goto", QString(), false, {},
                                            {{"TO", input("r", "_mouse_")}})
                                   << QVariantList{goTo(0, 0)};
    }

    void reporterConversions()
    {
        QFETCH(QJsonObject, mover);
        QFETCH(QVariantList, sent);
        // The reporter gives "abc" in each row, so the difference lies in the block that reads it.
        CBlockrunner *engine = load({mover, block("r", "probe_value", QString(), false, {},
                                                  {{"VALUE", QJsonObject{{"value", "abc"}}}})});
        QSignalSpy spy(engine, &CBlockrunner::sendCommand);
        engine->startTrigger();
        engine->process();
        QCOMPARE(commands(spy), sent);
    }

    void menuReporterGoesToItsObject()
    {
        // The literal is the mouse at (0, 0) and the reporter gives the second object's guid, so
        // (350, 225) proves that the reporter won.
        CBlockrunner *engine = load({block("m", "motion_goto", QString(), false, {},
                                           {{"TO", input("r", "_mouse_")}}),
                                     block("r", "probe_value", QString(), false, {},
                                           {{"VALUE", QJsonObject{{"value", "OTHER"}}}})});
        QSignalSpy spy(engine, &CBlockrunner::sendCommand);
        engine->startTrigger();
        engine->process();
        QCOMPARE(commands(spy), QVariantList{goTo(350, 225)});
        // The program text takes the reporter's text, even an empty one.
        QCOMPARE(engine->getBlock("m")->code("python"), QString("Ferrow.goto('Ferrow.probe(\\'\\')')"));
        const QJsonObject blocks = engine->generateScratchCode();
        const QJsonArray to = blocks.value("m").toObject().value("inputs").toObject().value("TO").toArray();
        // The input now lists the reporter and, behind it, the covered menu. That menu is no
        // longer a child of "m": it has no parent and needs a position of its own.
        QCOMPARE(to.at(0).toInt(), 3);
        QCOMPARE(to.at(1).toString(), QString("r"));
        const QJsonObject menu = blocks.value(to.at(2).toString()).toObject();
        QVERIFY(menu.value("parent").isNull());
        QVERIFY(menu.contains("x"));
    }

    // Every input is evaluated again after a reporter that was not done.
    void waitingReporterHoldsTheBlock()
    {
        // "a" has a value at once, while "w" is not done on either tick.
        CBlockrunner *engine = load({block("m", "motion_gotoxy", "after", false,
                                           {{"X", num("1", "a")}, {"Y", num("2", "w")}}),
                                     block("a", "probe_value", QString(), false, {},
                                           {{"VALUE", QJsonObject{{"value", "5"}}}}),
                                     block("w", "probe_wait"), block("after", "probe_done")});
        QSignalSpy spy(engine, &CBlockrunner::sendCommand);
        engine->startTrigger();
        engine->process();
        engine->process();
        QVERIFY(spy.isEmpty());
        // "a" runs twice because its first result is not kept while "w" is waiting. The missing
        // "after" shows that the script has not moved on.
        QCOMPARE(runs(), (QStringList{"a", "w", "a", "w"}));
    }

    void nonFiniteNeverSent()
    {
        // The largest double is about 1.797e308, so the first move still fits and adding the same
        // amount again does not.
        CBlockrunner *engine = load({block("m", "motion_setx", "c", false, {{"X", num("1.7e308")}}),
                                     block("c", "motion_changexby", "d", false, {{"DX", num("1.7e308")}}),
                                     block("d", "motion_gotoxy", QString(), false,
                                           {{"X", num("1", "inf")}, {"Y", num("2")}}),
                                     block("inf", "probe_value", QString(), false, {},
                                           {{"VALUE", QJsonObject{{"value", "inf"}}}})});
        QSignalSpy spy(engine, &CBlockrunner::sendCommand);
        engine->startTrigger();
        // The moves spend their ticks, so the three linked blocks need up to three calls.
        for (int i = 0; i < 3; ++i)
            engine->process();
        // 1.7e308 + 1.7e308 overflows: that move is dropped; "inf" reads as 0.
        QCOMPARE(commands(spy), (QVariantList{goTo(1.7e308, 125), goTo(0, 2)}));
    }

    void movesSpendTheTick()
    {
        CBlockrunner *engine = load({block("m", "motion_movesteps", "b", false, {{"STEPS", num("1")}}),
                                     block("b", "motion_ifonedgebounce", "after"),
                                     block("after", "probe_done")});
        engine->startTrigger();
        engine->process();
        // The move ends the first tick, so the bounce has not had its turn yet.
        QVERIFY(runs().isEmpty());
        engine->process(); // the bounce inside the page lets the next block run at once
        QCOMPARE(runs(), QStringList{"after"});
    }

    // While the page's programs run, their moves leave no undo steps: the page
    // is put back when they stop. A move by hand still is one.
    void runningProgramLeavesNoUndoSteps()
    {
        CBlockrunner *engine = load({block("m", "motion_movesteps", "after", false, {{"STEPS", num("10")}}),
                                     block("after", "probe_done")});
        QString text;
        bool flag = false;
        QVariant value;
        // 1 starts the page's programs and 0, further down, stops them. The last three arguments
        // are passed by reference and have to be variables.
        f->doc->runProgram(1, QString(), QString(), QString(), text, flag, value);
        QUndoStack *steps = f->page->undoStack();
        const int before = steps->count();
        const QPointF start = m_shape->getPos();
        engine->startTrigger();
        engine->process();
        engine->process();
        // Shows that the block did move the shape. Without this the unchanged step count would
        // prove nothing.
        QVERIFY(m_shape->getPos() != start);
        QCOMPARE(steps->count(), before);
        f->doc->runProgram(0, QString(), QString(), QString(), text, flag, value);
        // Comes after the stop, with the last argument asking for an undo step; exactly one more
        // must appear.
        m_shape->setPos(QPointF(5, 5), true);
        QCOMPARE(steps->count(), before + 1);
    }

    // Moves and turns reach the object once a frame, where the last of them put
    // it: when the event loop turns, or as soon as something reads the object.
    // Ticks run before then share the one change.
    void movesOfOneFrameLandOnce()
    {
        auto *counted = new CountingShape;
        // f->addShape makes a plain shape, so the counting one is put on the page by hand. It has
        // the same place and size as the usual one, with its centre at (150, 125).
        f->page->addObject(counted, QPointF(100, 100), false, false);
        CBlockrunner *engine = f->objectEngine(counted);
        // Two scripts run side by side here, so one call of process takes a block from each.
        engine->parseJsonString(program(
            {block("h1", "event_whenflagclicked", "a", true),
             block("a", "motion_movesteps", "a2", false, {{"STEPS", num("10")}}),
             block("a2", "motion_gotoxy", QString(), false, {{"X", num("40")}, {"Y", num("60")}}),
             block("h2", "event_whenflagclicked", "b", true),
             block("b", "motion_turnright", "b2", false, {{"DEGREES", num("90")}}),
             block("b2", "motion_movesteps", QString(), false, {{"STEPS", num("5")}})}));
        engine->startTrigger();
        // The ticks come by hand here: the engine's own first one would come
        // as soon as the event loop turns.
        QTimer *ticks = engine->findChild<QTimer *>();
        QVERIFY(ticks && ticks->isActive());
        ticks->stop();
        // The move brings the centre to (160, 125), and the turn leaves it there.
        engine->process(); // move 10, then turn right 90 about the new place
        QCOMPARE(counted->moves, 0);
        // QTRY_COMPARE lets the event loop turn, which brings the move and the turn to the shape
        // as one call.
        QTRY_COMPARE(counted->moves, 1); // the frame ends
        QCOMPARE(counted->getRotate(), 90.0);
        QCOMPARE(engine->getObjectPos(), QPointF(160, 125));
        // The new direction of 90 points down the page, so 5 steps take (40, 60) to (40, 65).
        engine->process(); // go to (40, 60), then 5 steps facing 90
        engine->process(); // the scripts are done
        // Nothing has read the shape and the event loop has not turned since, so the count still
        // stands at 1.
        QCOMPARE(counted->moves, 1);
        QCOMPARE(counted->getRotate(), 90.0); // the read takes the moves so far
        QCOMPARE(counted->moves, 2);
        QCOMPARE(engine->getObjectPos(), QPointF(40, 65));
        // The top left corner is half the size away from the centre: 40 - 50 is -10 and 65 - 25 is
        // 40.
        QCOMPARE(counted->getPos(), QPointF(-10, 40));
        // The reads in between found nothing new to hand over.
        QCOMPARE(counted->moves, 2);
    }

    // Another object's engine that reads this one within the frame sees where
    // its moves have put it by now.
    void othersSeeTheFramesMoves()
    {
        CBlockrunner *engine = load({block("m", "motion_movesteps", QString(), false, {{"STEPS", num("30")}})});
        // The second object's engine gets its own program with the same ids; ids have to differ
        // within one program, not between objects.
        CBlockrunner *follower = f->objectEngine(m_other);
        follower->parseJsonString(flag({block("m", "motion_goto", QString(), false, {},
                                              {{"TO", field(m_shape->getObjectGUID())}})}));
        engine->startTrigger();
        follower->startTrigger();
        // The order matters: the follower must look after the move and before the event loop
        // turns. An old position would send it to (150, 125).
        engine->process(); // 30 steps to the right: the centre is at (180, 125)
        follower->process();
        QCOMPARE(follower->getObjectPos(), QPointF(180, 125));
    }

    // A block that reads the object sees the latest move of the same tick.
    void readersSeeTheTicksLatestMove()
    {
        // Both scripts run in one call of process, the move first. If the bounce saw the old
        // centre at 150 it would do nothing, and the object would stay at -20.
        CBlockrunner *engine = f->objectEngine(m_shape);
        engine->parseJsonString(program(
            {block("h1", "event_whenflagclicked", "a", true),
             block("a", "motion_gotoxy", QString(), false, {{"X", num("-20")}, {"Y", num("125")}}),
             block("h2", "event_whenflagclicked", "b", true),
             block("b", "motion_ifonedgebounce")}));
        engine->startTrigger();
        engine->process();
        // The bounce found the object half off the page and brought it back in.
        QVERIFY(engine->getObjectPos().x() > 49);
    }

    void bounceAtTheEdge()
    {
        CBlockrunner *engine = load({block("m", "motion_ifonedgebounce", "after"),
                                     block("after", "probe_done")});
        // Places the object before the script starts: with the centre at -20 and half a width of
        // 50 it sticks out on the left.
        engine->onRecvCommand(goTo(-20, 125));
        engine->startTrigger();
        engine->process();
        QVERIFY(runs().isEmpty()); // at the edge the tick is spent
        // To be fully on the page the centre must be at least half a width, 50, from the edge. The
        // 49 leaves room for rounding.
        QVERIFY(engine->getObjectPos().x() > 49);
    }

    void glideOnTheSteppedClock()
    {
        CBlockrunner *engine = load({block("m", "motion_glidesecstoxy", "after", false,
                                           {{"SECS", num("2")}, {"X", num("250")}, {"Y", num("225")}}),
                                     block("after", "probe_done")});
        QSignalSpy spy(engine, &CBlockrunner::sendCommand);
        engine->startTrigger();
        // The first tick notes the start place and time. It sends nothing, as no time has passed.
        engine->process();
        QVERIFY(spy.isEmpty());
        // 500 of 2000 ms is a quarter: 150 + 100 / 4 is 175 and 125 + 100 / 4 is 150.
        m_clock = 500;
        engine->process();
        QCOMPARE(commands(spy), QVariantList{goTo(175, 150)});
        // At exactly 2 seconds the end point is sent, but the glide counts as running until the
        // clock has passed that time.
        m_clock = 2000;
        engine->process();
        QCOMPARE(commands(spy).last(), QVariant(goTo(250, 225)));
        QVERIFY(runs().isEmpty());
        // One millisecond later the end point is sent once more and the glide is over. The block
        // after it has to wait for the next tick.
        m_clock = 2001;
        engine->process();
        QCOMPARE(commands(spy).last(), QVariant(goTo(250, 225)));
        QCOMPARE(spy.count(), 3);
        engine->process();
        QCOMPARE(runs(), QStringList{"after"});
    }

    void stoppedGlideStartsOver()
    {
        CBlockrunner *engine = load({block("m", "motion_glideto", QString(), false,
                                           {{"SECS", num("1")}}, {{"TO", field("OTHER")}})});
        QSignalSpy spy(engine, &CBlockrunner::sendCommand);
        engine->startTrigger();
        engine->process();
        m_clock = 500;
        // From (150, 125), half the way adds 75 and 37.5. Go to uses the other object's centre
        // (350, 225) instead, so the two blocks have different end points.
        engine->process();
        QCOMPARE(commands(spy), QVariantList{goTo(225, 162.5)}); // half way to (300, 200)
        // The stop has to clear the glide's start place and time. If the old ones were kept, the
        // clock at 1000 would put the object at the end already.
        engine->onStopScriptForVP();
        engine->startTrigger();
        engine->process(); // a new start from (225, 162.5) at 500 ms
        m_clock = 1000;
        engine->process();
        // Half of the remaining way: 225 + 75 / 2 is 262.5 and 162.5 + 37.5 / 2 is 181.25.
        QCOMPARE(commands(spy).last(), QVariant(goTo(262.5, 181.25)));
    }

    void glideWithoutLength_data()
    {
        QTest::addColumn<QJsonObject>("secs");
        QTest::newRow("zero") << num("0");
        QTest::newRow("negative") << num("-1");
        // The reporter says "abc", which counts as 0 seconds. The literal 5 is not used in its
        // place; with it the object would still be gliding.
        QTest::newRow("word from a reporter") << num("5", "r");
    }

    void glideWithoutLength()
    {
        QFETCH(QJsonObject, secs);
        // The reporter "r" is part of the program in each row but plugged in just for the last
        // one.
        CBlockrunner *engine = load({block("m", "motion_glidesecstoxy", QString(), false,
                                           {{"SECS", secs}, {"X", num("3")}, {"Y", num("4")}}),
                                     block("r", "probe_value", QString(), false, {},
                                           {{"VALUE", QJsonObject{{"value", "abc"}}}})});
        QSignalSpy spy(engine, &CBlockrunner::sendCommand);
        engine->startTrigger();
        engine->process();
        engine->process(); // the clock has not moved
        // Exactly one command, the end point itself: no points on the way and no second sending,
        // even with two ticks.
        QCOMPARE(commands(spy), QVariantList{goTo(3, 4)});
        // "hat" is the id that flag() gives the first block. The script must be over although no
        // time has passed, so a glide without length cannot hang.
        QVERIFY(engine->checkTrackIfFinish("hat"));
    }
};

VMC_TEST_CLASS(TestMotionBlocks)
#include "tst_motion_blocks.moc"
