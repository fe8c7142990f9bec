#include "EngineFixture.h"
#include "ProbeBlocks.h"
#include "TestMain.h"

#include "blockrunner/blocks/BlockFactory.h"
#include "blockrunner/core/BlockClock.h"
#include "framework/FramedRecord.h"

#include <QSignalSpy>
#include <QtTest>

using namespace probe;

// Event hats, broadcasts and clones on a real page, driven tick by tick on a
// stepped clock (the engines' own timers never fire: no event loop runs).
class TestEventsClones : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<enginetest::PageFixture> f;

    static void at(int ms)
    {
        const QTime t = QTime(12, 0, 0, 0).addMSecs(ms);
        BlockClock::setSource([t] { return t; });
    }
    // Only the probes: every real block, the key hat included, is the library's own.
    static void probesOnly()
    {
        log().clear();
        BlockFactory::setTestCreator(
            [](const QString &opcode, CBlockrunner *engine, QObject *parent) -> CVPBaseBlock * {
                return opcode.startsWith(QLatin1String("probe_")) ? new ProbeBlock(engine, parent)
                                                                    : nullptr;
            });
    }
    static QJsonObject broadcastField(const QString &name)
    {
        return QJsonObject{{"BROADCAST_OPTION", field(name)}};
    }
    CBlockrunner *engineOf(CKVRootObject *obj)
    {
        return qobject_cast<CBlockrunner *>(f->page->objectEngine(obj));
    }
    CKVRootObject *programmed(const QString &program)
    {
        auto *shape = new fwtest::TestShapeObject;
        shape->setOtherParams("vpjson", program);
        f->page->addObject(shape, QPointF(0, 0), false, false);
        return shape;
    }
    void runAll()
    {
        QString text;
        bool flag = false;
        QVariant value;
        f->doc->runProgram(1, QString(), QString(), QString(), text, flag, value);
    }

private slots:
    void init()
    {
        probesOnly();
        at(0);
        CBlockrunner::setTurnMs(60000);
        f = std::make_unique<enginetest::PageFixture>();
    }
    void cleanup()
    {
        f.reset();
        CBlockrunner::setTurnMs(CBlockrunner::kTurnMs);
        BlockClock::setSource(nullptr);
        uninstall();
    }

    void broadcastAndWaitSendsOnceAndWaitsForTheReceiver()
    {
        CKVRootObject *sender = programmed(program(
            {block("hat", "event_whenflagclicked", "bw", true),
             block("bw", "event_broadcastandwait", "a", false, {}, broadcastField("go")),
             block("a", "probe_done")}));
        CKVRootObject *receiver = programmed(program(
            {block("rh", "event_whenbroadcastreceived", "w", true, {}, broadcastField("go")),
             block("w", "control_wait", "b", false, {{"DURATION", input(QString(), "1")}}),
             block("b", "probe_done")}));
        CBlockrunner *send = engineOf(sender);
        CBlockrunner *receive = engineOf(receiver);
        QVERIFY(send && receive);
        QSignalSpy messages(f->page->getScene(), SIGNAL(messageForVP(QString)));
        runAll();
        send->process();
        QCOMPARE(messages.count(), 1);
        receive->process();
        at(500);
        send->process();
        receive->process();
        QVERIFY(runs().isEmpty());
        at(1000);
        receive->process();
        QCOMPARE(runs(), QStringList{"b"});
        send->process();
        QCOMPARE(runs(), (QStringList{"b", "a"}));
        QCOMPARE(messages.count(), 1);
        receive->resetRunningBlock();
        send->resetRunningBlock();
    }

    void keyHats_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("expected"); // after: press space, tick, tick, press space, tick
        QTest::newRow("any") << "any" << QStringList{"k", "k"};
        QTest::newRow("space") << "space" << QStringList{"k", "k", "k"};
        QTest::newRow("unknown") << "Q" << QStringList{};
    }

    void keyHats()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, expected);
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.parseJsonString(program({block("kh", "event_whenkeypressed", "k", true, {},
                                              {{"KEY_OPTION", field(key)}}),
                                        block("k", "probe_done")}));
        engine.startTrigger();
        engine.onKeyEventForVP(false, Qt::Key_Space, false);
        engine.process();
        at(10);
        engine.process();
        at(20);
        engine.onKeyEventForVP(false, Qt::Key_Space, false);
        engine.process();
        QCOMPARE(runs(), expected);
        engine.resetRunningBlock();
    }

    void clickFiresOnce()
    {
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.parseJsonString(program({block("ch", "event_whenthisspriteclicked", "c", true),
                                        block("c", "probe_done")}));
        engine.startTrigger();
        at(5);
        engine.setObjBeClicked(true);
        engine.process();
        engine.process();
        QCOMPARE(runs(), QStringList{"c"});
        engine.resetRunningBlock();
    }

    void pageSwitchHat()
    {
        f->doc->createPage();
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.parseJsonString(program({block("ph", "event_whenswitchpage", "p", true,
                                              {{"PAGE_INDEX", input(QString(), "2")}}),
                                        block("p", "probe_done")}));
        engine.startTrigger();
        at(5);
        engine.onCurrentPageChanged(1);
        engine.process();
        engine.process();
        QCOMPARE(runs(), QStringList{"p"});
        engine.resetRunningBlock();
    }

    // A clone made during its original's tick takes its first turn in that
    // tick, once the original's turn is over: its clone hat runs and it
    // deletes itself before the next tick. The original is no clone: its own
    // clone hat stays quiet.
    void cloneStartsInTheTickItIsMadeAndDeletesItself()
    {
        CKVRootObject *original = programmed(program(
            {block("hat", "event_whenflagclicked", "cc", true),
             block("cc", "control_create_clone_of", "mark", false, {},
                   {{"CLONE_OPTION", field("_myself_")}}),
             block("mark", "probe_done"),
             block("sh", "control_start_as_clone", "c", true), block("c", "probe_done", "d"),
             block("d", "control_delete_this_clone", "after"), block("after", "probe_done")}));
        CBlockrunner *engine = engineOf(original);
        runAll();
        const int objects = f->page->getAllObjects().size();
        engine->process();
        QCOMPARE(runs(), (QStringList{"mark", "c"}));
        QCOMPARE(f->page->cloneCount(), 0);
        QCOMPARE(f->page->getAllObjects().size(), objects);
        engine->resetRunningBlock();
    }

    // Starting again deletes the clones of the last start first: the clone
    // never hears the flag, so one clone is made, not one per copy.
    void startingAgainDeletesTheClones()
    {
        CKVRootObject *original = programmed(program(
            {block("hat", "event_whenflagclicked", "cc", true),
             block("cc", "control_create_clone_of", "mark", false, {},
                   {{"CLONE_OPTION", field("_myself_")}}),
             block("mark", "probe_done")}));
        CBlockrunner *engine = engineOf(original);
        runAll();
        engine->process();
        QCOMPARE(f->page->cloneCount(), 1);
        log().clear();
        runAll();
        QCOMPARE(f->page->cloneCount(), 0);
        engine->process();
        QCOMPARE(runs(), QStringList{"mark"});
        QCOMPARE(f->page->cloneCount(), 1);
        engine->resetRunningBlock();
    }

    // A clone made while its original is inside a custom block enters the same
    // block with frames and bodies of its own: each finishes its calls (the
    // clone's call again inside itself) with its own arguments. The body:
    // yield; change x by a; if a > 5 { call again with a - 5 }.
    void cloneEntersACallItsOriginalIsInside()
    {
        const QJsonArray items{QJsonObject{{"type", "label"}, {"name", "hop"}},
                               QJsonObject{{"type", "number"}, {"name", "a"}, {"default", ""},
                                           {"argumentid", "a"}}};
        auto call = [&](const QString &id, const QString &next, const QString &value,
                        const QString &reporter) {
            QJsonObject b = block(id, "procedures_call", next, false,
                                  QJsonObject{{"arguments", QJsonArray{QJsonObject{
                                                  {"argumentid", "a"}, {"blockid", reporter},
                                                  {"value", value}}}}});
            b.insert("extra_type", true);
            b.insert("proccode", "def");
            b.insert("arguments", items);
            return b;
        };
        auto argument = [](const QString &id) {
            QJsonObject b = block(id, "argument_reporter_string_number", QString(), false, {},
                                  {{"VALUE", field("a")}});
            b.insert("parent", "def");
            b.insert("argumentid", "a");
            b.insert("extra_type", true);
            return b;
        };
        QJsonObject def = block("def", "procedures_definition", "w", true);
        def.insert("extra_type", true);
        def.insert("arguments", items);
        def.insert("norefresh", false);
        CKVRootObject *original = programmed(program(
            {block("hat", "event_whenflagclicked", "c1", true), call("c1", QString(), "1", QString()),
             block("hat2", "event_whenflagclicked", "cc", true),
             block("cc", "control_create_clone_of", QString(), false, {},
                   {{"CLONE_OPTION", field("_myself_")}}),
             block("sh", "control_start_as_clone", "c2", true), call("c2", QString(), "10", QString()),
             def, block("w", "probe_yield", "dx"),
             block("dx", "motion_changexby", "if", false, {{"DX", input("r1", "0")}}), argument("r1"),
             block("if", "control_if", QString(), false,
                   {{"CONDITION", input("gt")}, {"SUBSTACK", input("again")}}),
             block("gt", "operator_gt", QString(), false,
                   {{"OPERAND1", input("r2", "")}, {"OPERAND2", input(QString(), "5")}}),
             argument("r2"), call("again", QString(), "", "minus"),
             block("minus", "operator_subtract", QString(), false,
                   {{"NUM1", input("r3", "")}, {"NUM2", input(QString(), "5")}}),
             argument("r3")}));
        const double start = original->getPos().x();
        CBlockrunner *engine = engineOf(original);
        runAll();
        engine->process();
        QCOMPARE(f->page->cloneCount(), 1);
        CKVRootObject *clone = nullptr;
        for (CKVRootObject *obj : f->page->getAllObjects())
            if (!obj->getOtherParams("vpcloneparent").toString().isEmpty())
                clone = obj;
        QVERIFY(clone && engineOf(clone));
        CBlockrunner *cloneEngine = engineOf(clone);
        QCOMPARE(engine->calls().depth("hat"), 1);
        QCOMPARE(cloneEngine->calls().depth("sh"), 1);
        for (int tick = 0; tick < 20 && (engine->hasScriptUnderWay() || cloneEngine->hasScriptUnderWay());
             ++tick) {
            engine->process();
            cloneEngine->process();
        }
        QVERIFY(!engine->hasScriptUnderWay());
        QVERIFY(!cloneEngine->hasScriptUnderWay());
        QCOMPARE(original->getPos().x() - start, 1.0);
        QCOMPARE(clone->getPos().x() - start, 15.0);
        QCOMPARE(engine->calls().depth("hat"), 0);
        QCOMPARE(cloneEngine->calls().depth("sh"), 0);
        engine->resetRunningBlock();
    }

    // A picture's first clone goes through its record (its pixels were not yet
    // written), the next one is a copy: both hold the same record and pixels,
    // and each has its engine.
    void pictureClonesHoldTheOriginalsRecord()
    {
        f->fixture.callback.streamCreator = [](int type, unsigned kind, IKvPage *page) -> CKVRootObject * {
            return type == OT_IMAGE ? createObject_image(0, int(kind), false, page) : nullptr;
        };
        QImage pixels(8, 6, QImage::Format_ARGB32);
        pixels.fill(QColor(20, 120, 140, 200));
        CKVRootObject *picture = createObject_image(0, -1, true, f->page);
        QVERIFY(picture->loadFromImage(pixels));
        picture->setOtherParams("vpjson", program({block("sh", "control_start_as_clone", "c", true),
                                                   block("c", "probe_done")}));
        f->page->addObject(picture, QPointF(30, 40), false, false);
        picture->setRotate(20);
        f->page->createClone(picture->getObjectGUID());
        f->page->createClone(picture->getObjectGUID());
        QList<CKVRootObject *> clones;
        for (CKVRootObject *obj : f->page->getAllObjects())
            if (!obj->getOtherParams("vpcloneparent").toString().isEmpty())
                clones.append(obj);
        QCOMPARE(clones.size(), 2);
        QVERIFY(engineOf(clones[0]) && engineOf(clones[1]));
        QCOMPARE(clones[1]->getImage().convertToFormat(QImage::Format_ARGB32),
                 clones[0]->getImage().convertToFormat(QImage::Format_ARGB32));
        // Named and stacked alike, the two clones are one record.
        clones[1]->setObjectGUID(clones[0]->getObjectGUID());
        clones[1]->setZorder(clones[0]->getZorder(), 0, 0);
        FramedRecord first;
        FramedRecord second;
        QVERIFY(FramedRecordIO::fromObject(clones[0], first));
        QVERIFY(FramedRecordIO::fromObject(clones[1], second));
        QCOMPARE(second.payload, first.payload);
    }

    void foreverCloningStopsAtTheCap()
    {
        CKVRootObject *original = programmed(program(
            {block("hat", "event_whenflagclicked", "f", true),
             block("f", "control_forever", QString(), false, {{"SUBSTACK", input("cc")}}),
             block("cc", "control_create_clone_of", "y", false, {}, {{"CLONE_OPTION", field("_myself_")}}),
             block("y", "probe_yield")}));
        CBlockrunner *engine = engineOf(original);
        runAll();
        for (int i = 0; i < 320; ++i)
            engine->process();
        QCOMPARE(f->page->cloneCount(), 300);
        engine->resetRunningBlock();
    }

    void pythonTexts()
    {
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.parseJsonString(program(
            {block("hat", "event_whenflagclicked", "b", true),
             block("b", "event_broadcast", QString(), false, {}, broadcastField("go")),
             block("k", "event_whenkeypressed", QString(), true, {}, {{"KEY_OPTION", field("any")}}),
             block("r", "event_whenbroadcastreceived", "q", true, {}, broadcastField("it's \\ me")),
             block("q", "event_broadcastandwait", QString(), false, {}, broadcastField("a'b"))}));
        QCOMPARE(engine.walk().blockCode("hat", "python"),
                 QString("def when_start_clicked():\r\n    Ferrow.broadcast_signal('go')\r\n"));
        QCOMPARE(engine.walk().blockCode("k", "python"),
                 QString("def when_key_pressed(keycode):\r\n    pass\r\n"));
        QCOMPARE(engine.walk().blockCode("r", "python"),
                 QString("def when_broadcast_received(signal):\r\n    if signal== 'it\\'s \\\\ me':\r\n"
                         "        Ferrow.broadcast_signal_and_wait('a\\'b')\r\n"));
    }

    void scratchKeyAndBroadcast()
    {
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.parseJsonString(program(
            {block("k", "event_whenkeypressed", "b", true, {}, {{"KEY_OPTION", field("left")}}),
             block("b", "event_broadcast", QString(), false, {}, broadcastField("go"))},
            QJsonObject{{"broadcasts", QJsonArray{QJsonObject{{"name", "go"}}}}}));
        QJsonObject blocks;
        engine.walk().exportBlock("k", blocks);
        QCOMPARE(blocks.value("k").toObject().value("fields").toObject().value("KEY_OPTION").toArray(),
                 (QJsonArray{"left arrow", QJsonValue::Null}));
        QVERIFY(blocks.contains("b"));
    }
};

VMC_TEST_CLASS(TestEventsClones)
#include "tst_events_clones.moc"
