/*
 * Loads small block programs onto a shape's engine, runs them tick by tick and checks the commands
 * sent, the popups' state and the generated Python, Lua and Scratch text. A typical test builds
 * JSON with the helpers, loads it under a hat, puts a QSignalSpy on sendCommand, and then
 * alternates process() with clock moves or popup answers. The spy has to be attached before the
 * tick whose commands it counts. Page, clock and probe run log are shared by the helpers and set
 * up afresh around each test, so nothing depends on the order of the tests.
 */
#include "EngineFixture.h"
#include "ProbeBlocks.h"
#include "TestMain.h"

#include "blockrunner/core/BlockClock.h"
#include "blockrunner/core/VPResponseWidgets.h"
#include "kvobjects/ProgramDisplays.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

using namespace probe;
using enginetest::cmd;

// Speech bubbles, questions, choices and the chat dialog on a real page with
// its page engine; the popups are answered through the document's named values.
class TestSpeechBlocks : public QObject
{
    Q_OBJECT

private:
    // Owns the page for one test. The raw pointers below are fetched from it in init() and must
    // not be used after cleanup() has reset it.
    std::unique_ptr<enginetest::PageFixture> f;
    CBlockrunner *m_page = nullptr;
    fwtest::TestShapeObject *m_shape = nullptr;
    fwtest::TestShapeObject *m_other = nullptr;
    // Milliseconds, read by BlockClock through the lambda set in init(). Time moves only when a
    // test assigns to this, so limits can be checked to the millisecond.
    qint64 m_clock = 0;

    // With a reporter, v is only the literal beside it: text("5", "r") takes its value from block
    // r. Note that input() takes the two in the opposite order.
    static QJsonObject text(const QString &v, const QString &reporter = QString())
    {
        return input(reporter, v);
    }
    static QJsonObject script(const QString &hat, const QString &first)
    {
        return block(hat, "event_whenflagclicked", first, true);
    }
    // Puts a hat in front that starts the block with id first. OTHER becomes the second shape's id
    // here because Qt Test runs a _data function before init(), when that shape does not exist
    // yet. The replacement covers the whole program text, so no block may use OTHER for anything
    // else.
    CBlockrunner *load(QJsonArray blocks, const QString &first = "m")
    {
        blocks.prepend(script("hat", first));
        CBlockrunner *engine = f->objectEngine(m_shape);
        engine->parseJsonString(program(blocks).replace("OTHER", m_other->getObjectGUID()));
        return engine;
    }
    // Takes the first argument of each emission in order, so a whole run can be compared with a
    // list of cmd() maps.
    static QVariantList commands(const QSignalSpy &spy)
    {
        QVariantList list;
        for (const QList<QVariant> &call : spy)
            list.append(call.at(0));
        return list;
    }
    // Null when the engine has no such object or one of another type, hence the check before the
    // first isVisible().
    CVPTalkThinkChart *bubbleOf(CBlockrunner *engine)
    {
        return dynamic_cast<CVPTalkThinkChart *>(engine->talkThinkObject());
    }
    void answer(const QString &finishName, const QString &contentName = QString(),
                const QVariant &content = QVariant())
    {
        if (!contentName.isEmpty())
            f->doc->setNamedValue(contentName, content);
        // The flag is raised last, so the content is already in place when a block sees that the
        // popup is finished. Without a content name only the flag is set.
        f->doc->setNamedValue(finishName, true);
    }

private slots:
    void init()
    {
        install();
        f = std::make_unique<enginetest::PageFixture>();
        m_page = f->pageEngine();
        m_page->resetVPParameter();
        m_shape = f->addShape(QPointF(100, 100));
        m_other = f->addShape(QPointF(300, 200));
        // Holds both kinds of quote, so the Python text of a dialog must escape the apostrophe and
        // leave the double quotes as they are.
        m_other->setOtherParams("object_name", "Bob's \"friend\"");
        m_clock = 0;
        // The lambda reads m_clock at each call, so assigning a new time is enough and the source
        // is never set again.
        BlockClock::setMonotonicSource([this] { return m_clock; });
    }
    void cleanup()
    {
        // The source captures this and is set through a static function, so it would outlast the
        // test object if it were left in place.
        BlockClock::setMonotonicSource(nullptr);
        f.reset();
        // Comes after f.reset(), so the page and its blocks are gone before install() is undone.
        uninstall();
    }

    // Each row is one block with the commands of its first tick and its generated text. Since
    // oneBlock() runs a single tick with the clock at 0, the timed rows list only the command that
    // shows the bubble.
    void oneBlock_data()
    {
        QTest::addColumn<QJsonObject>("speaker");
        QTest::addColumn<QVariantList>("sent");
        QTest::addColumn<QString>("python");
        QTest::addColumn<QString>("scratch"); // "-": a placeholder

        // An apostrophe, one backslash, %1 and a line break. Python must escape all but %1, and %1
        // must survive although QString::arg would treat it as a place to fill in.
        const QString odd = "it's \\ %1\nnext";
        QTest::newRow("say") << block("m", "looks_say", QString(), false, {{"MESSAGE", text(odd)}})
                             << QVariantList{cmd("looks_say", {{"VALUE", true}, {"MESSAGE", odd}})}
                             << "Ferrow.show_say('it\\'s \\\\ %1\\nnext')"
                             << "{\"opcode\":\"looks_say\",\"inputs\":{\"MESSAGE\":[1,[10,\"it's \\\\ %1\\nnext\"]]}}";
        QTest::newRow("think") << block("m", "looks_think", QString(), false, {{"MESSAGE", text("Hmm")}})
                               << QVariantList{cmd("looks_think", {{"VALUE", true}, {"MESSAGE", "Hmm"}})}
                               << "Ferrow.show_think('Hmm')"
                               << "{\"opcode\":\"looks_think\",\"inputs\":{\"MESSAGE\":[1,[10,\"Hmm\"]]}}";
        QTest::newRow("hide") << block("m", "looks_hide_saythink")
                              << QVariantList{cmd("looks_hide_saythink")} << "Ferrow.hideSayThink()"
                              << "-";
        QTest::newRow("say for secs")
            << block("m", "looks_sayforsecs", QString(), false,
                     {{"MESSAGE", text("Hi")}, {"SECS", text("2")}})
            << QVariantList{cmd("looks_say", {{"VALUE", true}, {"MESSAGE", "Hi"}})}
            << "Ferrow.show_say_for_sec('Hi', 2)"
            << "{\"opcode\":\"looks_sayforsecs\",\"inputs\":{\"MESSAGE\":[1,[10,\"Hi\"]],\"SECS\":[1,[4,\"2\"]]}}";
        // "soon" is no number, yet the bubble is still shown. The length is left empty in both
        // texts: nothing after the comma in Python, "" in Scratch.
        QTest::newRow("think for secs, no number")
            << block("m", "looks_thinkforsecs", QString(), false,
                     {{"MESSAGE", text("Hm")}, {"SECS", text("soon")}})
            << QVariantList{cmd("looks_think", {{"VALUE", true}, {"MESSAGE", "Hm"}})}
            << "Ferrow.show_think_for_sec('Hm', )"
            << "{\"opcode\":\"looks_thinkforsecs\",\"inputs\":{\"MESSAGE\":[1,[10,\"Hm\"]],\"SECS\":[1,[4,\"\"]]}}";
        // The export uses Scratch's own sensing_askandwait, while the command keeps the looks_
        // opcode.
        QTest::newRow("ask")
            << block("m", "looks_askandwait", QString(), false, {{"QUESTION", text("Name?")}})
            << QVariantList{cmd("looks_askandwait", {{"MESSAGE", "Name?"}})}
            << "Ferrow.ask_and_wait('Name?')"
            << "{\"opcode\":\"sensing_askandwait\",\"inputs\":{\"QUESTION\":[1,[10,\"Name?\"]]}}";
        // OPTION2 is absent, and the list closes up to two entries instead of keeping an empty
        // one. In Python each option stands in double quotes after a space, with both kinds of
        // quote escaped.
        QTest::newRow("choose, options 1 and 3")
            << block("m", "looks_askandchoose", QString(), false,
                     {{"QUESTION", text("Pick")}, {"OPTION1", text("a\"b")}, {"OPTION3", text("c'd")}})
            << QVariantList{cmd("looks_askandchoose",
                                {{"MESSAGE", "Pick"}, {"value", QStringList{"a\"b", "c'd"}}})}
            << "Ferrow.ask_and_choose('Pick', \" a\\\"b\", \" c\\'d\")" << "-";
        // The command carries the object's id, but the Python text carries its name. The row below
        // has a WHO that matches no object, and there the text itself is used in both.
        QTest::newRow("dialog with an object")
            << block("m", "looks_newdialog", QString(), false,
                     {{"WHO", text("OTHER")}, {"MESSAGE", text("Hello")}})
            << QVariantList{cmd("looks_newdialog", {{"WHO", "OTHER"}, {"MESSAGE", "Hello"}})}
            << "Ferrow.new_chat_dialog('Bob\\'s \"friend\"', 'Hello')" << "-";
        QTest::newRow("dialog without object")
            << block("m", "looks_newdialog", QString(), false,
                     {{"WHO", text("nobody")}, {"MESSAGE", text("Hello")}})
            << QVariantList{cmd("looks_newdialog", {{"WHO", "nobody"}, {"MESSAGE", "Hello"}})}
            << "Ferrow.new_chat_dialog('nobody', 'Hello')" << "-";
    }

    void oneBlock()
    {
        QFETCH(QJsonObject, speaker);
        QFETCH(QVariantList, sent);
        QFETCH(QString, python);
        QFETCH(QString, scratch);
        CBlockrunner *engine = load({speaker});
        QSignalSpy spy(engine, &CBlockrunner::sendCommand);
        engine->startTrigger();
        engine->process();
        // The table could only say OTHER, so the expected commands get the same replacement that
        // load() made in the program.
        QVariantList expected = sent;
        for (QVariant &c : expected) {
            QVariantMap map = c.toMap();
            if (map.value("WHO") == "OTHER")
                map.insert("WHO", m_other->getObjectGUID());
            // toMap() returned a copy, so the changed map has to be written back into the list.
            c = map;
        }
        QCOMPARE(commands(spy), expected);
        QCOMPARE(engine->getBlock("m")->code("python"), python);
        QCOMPARE(engine->getBlock("m")->code("lua"), QString());
        QJsonObject out = engine->generateScratchCode().value("m").toObject();
        if (scratch == "-") {
            // Rows marked "-" are checked by opcode alone, since control_wait has no inputs of the
            // block to compare.
            QCOMPARE(out.value("opcode").toString(), QString("control_wait"));
            return;
        }
        // The members are compared one by one, which leaves the exported block's other keys out of
        // the test.
        const QJsonObject wanted = QJsonDocument::fromJson(scratch.toUtf8()).object();
        QCOMPARE(out.value("opcode"), wanted.value("opcode"));
        QCOMPARE(out.value("inputs"), wanted.value("inputs"));
        // The key must be there and hold an empty object. A missing key would give an undefined
        // value, which is not equal to it.
        QCOMPARE(out.value("fields"), QJsonValue(QJsonObject()));
    }

    // The bubble goes up at 0 for 2 seconds. It stays at 2000 and goes at 2001, so the elapsed
    // time must exceed the length, not just reach it.
    void sayForSecsOnTheSteppedClock()
    {
        CBlockrunner *engine = load({block("m", "looks_sayforsecs", "after", false,
                                           {{"MESSAGE", text("Hi")}, {"SECS", text("2")}}),
                                     block("after", "probe_done")});
        QSignalSpy spy(engine, &CBlockrunner::sendCommand);
        engine->startTrigger();
        engine->process();
        QVERIFY(bubbleOf(engine) && bubbleOf(engine)->isVisible());
        m_clock = 2000;
        engine->process();
        QCOMPARE(spy.count(), 1);
        m_clock = 2001;
        engine->process();
        // The hiding command has VALUE false and no MESSAGE.
        QCOMPARE(commands(spy).last(), QVariant(cmd("looks_say", {{"VALUE", false}})));
        QVERIFY(!bubbleOf(engine)->isVisible());
        QVERIFY(runs().isEmpty()); // the tick was spent
        engine->process();
        QCOMPARE(runs(), QStringList{"after"});
    }

    // The reporter's "soon" replaces the literal 5 and gives no usable length. The clock stays at
    // 0, so neither a fallback to 5 seconds nor any other wait could end by the second tick.
    void sayForSecsWithoutLengthEndsNextTick()
    {
        CBlockrunner *engine = load({block("m", "looks_sayforsecs", QString(), false,
                                           {{"MESSAGE", text("Hi")}, {"SECS", text("5", "r")}}),
                                     block("r", "probe_value", QString(), false, {},
                                           {{"VALUE", QJsonObject{{"value", "soon"}}}})});
        QSignalSpy spy(engine, &CBlockrunner::sendCommand);
        engine->startTrigger();
        engine->process();
        engine->process();
        // One command to show the bubble and one to hide it.
        QCOMPARE(spy.count(), 2);
        QVERIFY(engine->checkTrackIfFinish("hat"));
    }

    // Stops a one-second bubble at 800 and starts it again at the same moment. The second showing
    // must last its full second, to 1800, with nothing carried over from the first.
    void stopHidesTheBubbleAndStartsOver()
    {
        CBlockrunner *engine = load({block("m", "looks_thinkforsecs", QString(), false,
                                           {{"MESSAGE", text("Hm")}, {"SECS", text("1")}})});
        QSignalSpy spy(engine, &CBlockrunner::sendCommand);
        engine->startTrigger();
        engine->process();
        m_clock = 800;
        engine->process();
        engine->onStopScriptForVP();
        QCOMPARE(commands(spy).last(), QVariant(cmd("looks_think", {{"STOP_EXEC", true}})));
        QVERIFY(!bubbleOf(engine)->isVisible());
        engine->startTrigger();
        engine->process(); // shown anew at 800
        QCOMPARE(commands(spy).last(), QVariant(cmd("looks_think", {{"VALUE", true}, {"MESSAGE", "Hm"}})));
        m_clock = 1800;
        engine->process();
        // Still the first showing, the stop and the second showing. Measured from the old start at
        // 0, the bubble would already have ended here and sent a fourth command.
        QCOMPARE(spy.count(), 3);
        m_clock = 1801;
        engine->process();
        QCOMPARE(commands(spy).last(), QVariant(cmd("looks_think", {{"VALUE", false}})));
    }

    void sayStopsWithItsCommand()
    {
        CBlockrunner *engine = load({block("m", "looks_say", "w", false, {{"MESSAGE", text("Hi")}}),
                                     block("w", "probe_wait")});
        engine->startTrigger();
        engine->process();
        // Attached after the tick that showed the bubble, so the exact comparison sees the stop
        // command alone.
        QSignalSpy spy(engine, &CBlockrunner::sendCommand);
        engine->getBlock("m")->stop();
        QCOMPARE(commands(spy), QVariantList{cmd("looks_say", {{"STOP_EXEC", true}})});
    }

    void askWaitsForTheAnswer()
    {
        CBlockrunner *engine = load({block("m", "looks_askandwait", "s", false, {{"QUESTION", text("Name?")}}),
                                     block("s", "looks_say", QString(), false, {{"MESSAGE", text("", "ans")}}),
                                     block("ans", "looks_textanswer")});
        QSignalSpy spy(engine, &CBlockrunner::sendCommand);
        engine->startTrigger();
        engine->process();
        // The question comes from the shape's engine, but its widget is held by the page engine.
        QVERIFY(m_page->popups().textWidget);
        QVERIFY(!engine->ifAskResponseFinish());
        engine->process();
        engine->process();
        // Three ticks and one command: the block asks once and then only waits.
        QCOMPARE(spy.count(), 1);
        answer("TextResponseFinish", "TextResponseContent", "Ada");
        engine->process(); // done without yield: the say runs in the same tick
        QCOMPARE(commands(spy).last(), QVariant(cmd("looks_say", {{"VALUE", true}, {"MESSAGE", "Ada"}})));
    }

    // Two scripts reach a popup block in the same tick, but only one popup may be open at a time.
    // The second sends its command only after the first has its answer.
    void popupsTakeTurns()
    {
        QJsonArray blocks{script("h2", "q2"),
                          block("m", "looks_askandwait", "a1", false, {{"QUESTION", text("one")}}),
                          block("q2", "looks_askandchoose", "a2", false,
                                {{"QUESTION", text("two")}, {"OPTION1", text("x")}}),
                          block("a1", "probe_done"), block("a2", "probe_done")};
        CBlockrunner *engine = load(blocks);
        QSignalSpy spy(engine, &CBlockrunner::sendCommand);
        engine->startTrigger();
        engine->process();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(commands(spy).first().toMap().value("command").toString(), QString("looks_askandwait"));
        engine->process();
        QCOMPARE(spy.count(), 1); // the choice waits for the question
        answer("TextResponseFinish", "TextResponseContent", "ok");
        // One tick both finishes the question and lets the waiting choice open.
        engine->process();
        QCOMPARE(spy.count(), 2);
        QCOMPARE(commands(spy).last().toMap().value("command").toString(), QString("looks_askandchoose"));
        // The answer to the question must not count as an answer to the choice, which has its own
        // finish name.
        QVERIFY(!engine->ifOptionResponseFinish());
        answer("OptionResponseFinish", "OptionResponseContent", "x");
        engine->process();
        QCOMPARE(runs(), (QStringList{"a1", "a2"}));
    }

    void optionAnswer_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("python");
        QTest::newRow("content") << "_content_" << QVariant("b") << "Ferrow.option_response()";
        QTest::newRow("count") << "_count_" << QVariant(2) << "Ferrow.option_response_count()";
        // An unknown type still finishes and reports a value, but the value is an invalid QVariant
        // and the Python text is empty.
        QTest::newRow("other") << "_what_" << QVariant() << "";
    }

    // Block r belongs to no script. The test runs it by hand after the choice was answered, which
    // shows that the answer stays readable.
    void optionAnswer()
    {
        QFETCH(QString, type);
        QFETCH(QVariant, value);
        QFETCH(QString, python);
        CBlockrunner *engine = load({block("m", "looks_askandchoose", "s", false,
                                           {{"QUESTION", text("Pick")}, {"OPTION1", text("a")},
                                            {"OPTION2", text("b")}, {"OPTION3", text("c")}}),
                                     block("s", "probe_done"),
                                     block("r", "looks_optionanswer", QString(), false, {},
                                           {{"OPTION_TYPE", text(type)}})});
        engine->startTrigger();
        engine->process();
        f->doc->setNamedValue("OptionResponseContent", "b");
        f->doc->setNamedValue("OptionResponseCount", 2);
        answer("OptionResponseFinish");
        engine->process();
        // Each variable starts with the opposite of what is expected, so run() has to set all
        // four. In the "other" row "unset" must give way to the invalid value.
        bool done = false, yield = true, hasValue = false;
        QVariant got("unset");
        engine->getBlock("r")->run(done, yield, hasValue, got, "hat");
        QVERIFY(done && !yield && hasValue);
        QCOMPARE(got, value);
        QCOMPARE(engine->getBlock("r")->code("python"), python);
    }

    // A question stopped before its answer must forget that it was asked. Otherwise the restarted
    // script would wait without sending the question again.
    void stopWhileAskingAsksAgain()
    {
        CBlockrunner *engine = load({block("m", "looks_askandwait", QString(), false,
                                           {{"QUESTION", text("Name?")}})});
        QSignalSpy spy(engine, &CBlockrunner::sendCommand);
        engine->startTrigger();
        engine->process();
        engine->onStopScriptForVP();
        QCOMPARE(commands(spy).last(), QVariant(cmd("looks_askandwait", {{"STOP_EXEC", true}})));
        // The reset goes to the page engine, which holds the popups, while stop and start go to
        // the shape's engine.
        m_page->resetVPParameter(); // the person never answered; programs restart
        engine->startTrigger();
        engine->process();
        QCOMPARE(commands(spy).last(), QVariant(cmd("looks_askandwait", {{"MESSAGE", "Name?"}})));
    }

    // A message whose reporter is not done must hold the say block back, and the literal "x" must
    // not be sent in its place.
    void waitingReporterSendsNothing()
    {
        CBlockrunner *engine = load({block("m", "looks_say", QString(), false,
                                           {{"MESSAGE", text("x", "w")}}),
                                     block("w", "probe_wait")});
        QSignalSpy spy(engine, &CBlockrunner::sendCommand);
        engine->startTrigger();
        engine->process();
        engine->process();
        QVERIFY(spy.isEmpty());
        // The reporter ran once in each tick: the block asks it again instead of giving up.
        QCOMPARE(runs(), (QStringList{"w", "w"}));
    }
};

VMC_TEST_CLASS(TestSpeechBlocks)
#include "tst_speech_blocks.moc"
