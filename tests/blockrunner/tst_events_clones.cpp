#include "EngineFixture.h"
#include "ProbeBlocks.h"
#include "TestMain.h"

#include "blockrunner/blocks/BlockFactory.h"
#include "blockrunner/core/BlockClock.h"
#include "framework/FramedRecord.h"

#include <QSignalSpy>
#include <QUuid>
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
    QList<CKVRootObject *> clones()
    {
        QList<CKVRootObject *> found;
        for (CKVRootObject *obj : f->page->getAllObjects())
            if (!obj->getOtherParams("vpcloneparent").toString().isEmpty())
                found.append(obj);
        return found;
    }
    // A clone of `original` made now, and its engine.
    CKVRootObject *cloneOf(CKVRootObject *original)
    {
        const QList<CKVRootObject *> before = clones();
        f->page->createClone(original->getObjectGUID());
        for (CKVRootObject *clone : clones())
            if (!before.contains(clone))
                return clone;
        return nullptr;
    }
    // An original with its own variable c (0, shown) whose clones run
    // `cloneScript` (from "sh", the start-as-clone hat) and nothing else.
    // A picture's clones are copies of it, made without its record.
    CKVRootObject *cloning(const QJsonArray &cloneScript, bool picture = false)
    {
        QJsonArray blocks = cloneScript;
        blocks.append(block("sh", "control_start_as_clone", cloneScript.first()["id"].toString(), true));
        // Written by a program, the original's c is copied without a look at its display.
        blocks.append(block("fh", "event_whenflagclicked", "s0", true));
        blocks.append(block("s0", "data_setvariableto", QString(), false, {{"VALUE", input({}, "0")}},
                            {{"VARIABLE", field("c")}}));
        const QJsonArray variables{QJsonObject{{"id", "v_c"}, {"name", "c"}, {"value", 0}}};
        CKVRootObject *original = nullptr;
        if (picture) {
            f->fixture.callback.streamCreator = [](int type, unsigned kind, IKvPage *page) -> CKVRootObject * {
                return type == OT_IMAGE ? createObject_image(0, int(kind), false, page) : nullptr;
            };
            QImage pixels(8, 6, QImage::Format_ARGB32);
            pixels.fill(QColor(20, 120, 140, 200));
            original = createObject_image(0, -1, true, f->page);
            original->loadFromImage(pixels);
            original->setOtherParams("vpjson", program(blocks, {{"variables", variables}}));
            f->page->addObject(original, QPointF(0, 0), false, false);
            // The first clone writes the pixels: the next ones are copies.
            f->page->deleteClone(cloneOf(original)->getObjectGUID());
        } else {
            original = programmed(program(blocks, {{"variables", variables}}));
        }
        CKVRootObject *display = GetFramework()->createObject(OT_VP_VARIABLE, -1, true, nullptr);
        display->setOtherParams("vp_name", "c");
        display->setOtherParams("vp_scope_page", false);
        display->setOtherParams("vp_owner", original->getObjectGUID());
        f->page->addObject(display, QPointF(0, 0), false, false);
        runAll();
        engineOf(original)->process();
        return original;
    }
    // "change c by 1", "change x by (c)", then `more` (ids "m0", "m1", ...), then
    // a wait without end.
    static QJsonArray countingThen(const QJsonArray &more = QJsonArray())
    {
        const QJsonObject reporter = block("rc", "data_value", QString(), false, {}, {{"VARIABLE", field("c")}});
        QJsonArray script{block("inc", "data_changevariableby", "dx", false, {{"VALUE", input({}, "1")}},
                                {{"VARIABLE", field("c")}}),
                          block("dx", "motion_changexby", more.isEmpty() ? "w" : "m0", false,
                                {{"DX", input("rc", "0")}}),
                          reporter};
        for (int i = 0; i < more.size(); ++i) {
            QJsonObject step = more.at(i).toObject();
            step.insert("id", QStringLiteral("m%1").arg(i));
            step.insert("next", i + 1 < more.size() ? QStringLiteral("m%1").arg(i + 1) : QStringLiteral("w"));
            script.append(step);
        }
        script.append(block("w", "probe_wait"));
        return script;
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
        // Each has an identity of its own, in the spelling kept, that finds it.
        QVERIFY(clones[0]->getObjectGUID() != clones[1]->getObjectGUID());
        for (CKVRootObject *clone : qAsConst(clones)) {
            const QString guid = clone->getObjectGUID();
            QVERIFY(guid != picture->getObjectGUID());
            QCOMPARE(QUuid(guid).toString(QUuid::WithoutBraces).toLower(), guid);
            QCOMPARE(f->page->objectByGUID(guid), clone);
        }
        // Named and stacked alike, the two clones are one record.
        clones[1]->setObjectGUID(clones[0]->getObjectGUID());
        clones[1]->setZorder(clones[0]->getZorder(), 0, 0);
        FramedRecord first;
        FramedRecord second;
        QVERIFY(FramedRecordIO::fromObject(clones[0], first));
        QVERIFY(FramedRecordIO::fromObject(clones[1], second));
        QCOMPARE(second.payload, first.payload);
    }

    // A deleted clone's engine is taken up by the next clone of the same
    // program: that clone starts as a new engine would, with its own copy of
    // the original's variable, and nothing left of the run, the wait, the pen,
    // the bubble or the volume of the clone before it.
    void aDeletedClonesEngineStartsAfreshForTheNext_data()
    {
        QTest::addColumn<QJsonArray>("more");
        QTest::addColumn<bool>("picture");
        QTest::newRow("count and wait") << QJsonArray() << false;
        QTest::newRow("count and wait, a picture's copies") << QJsonArray() << true;
        QTest::newRow("timed wait") << QJsonArray{
            block("m", "control_wait", QString(), false, {{"DURATION", input({}, "100")}})} << false;
        QTest::newRow("pen down, coloured") << QJsonArray{
            block("m", "pen_penDown"),
            block("m", "pen_setPenColorToColor", QString(), false, {{"COLOR", input({}, "#ff0000")}})} << true;
        QTest::newRow("say") << QJsonArray{
            block("m", "looks_say", QString(), false, {{"MESSAGE", input({}, "hi")}})} << true;
        QTest::newRow("volume") << QJsonArray{
            block("m", "sound_setvolumeto", QString(), false, {{"VOLUME", input({}, "10")}})} << false;
    }
    void aDeletedClonesEngineStartsAfreshForTheNext()
    {
        QFETCH(QJsonArray, more);
        QFETCH(bool, picture);
        CKVRootObject *original = cloning(countingThen(more), picture);
        const double start = original->getPos().x();
        CKVRootObject *first = cloneOf(original);
        QVERIFY(first);
        QPointer<CBlockrunner> engine = engineOf(first);
        QVERIFY(engine);
        const CBlockSoundState freshSound = engine->sound();
        const QList<CRunningTrack> freshTracks = engine->tracks();
        for (int tick = 0; tick < 3; ++tick)
            engine->process();
        engine->settleMove();
        QCOMPARE(first->getPos().x() - start, 1.0);
        QVERIFY(engine->hasScriptUnderWay());

        f->page->deleteClone(first->getObjectGUID());
        QCOMPARE(f->page->cloneCount(), 0);
        QVERIFY(engine);
        QVERIFY(!engine->getBelongPage());
        QVERIFY(!engine->talkThinkObject());
        // Parked, it starts nothing of its own when asked to run.
        log().clear();
        engine->process();
        QVERIFY(runs().isEmpty());
        QVERIFY(!engine->hasScriptUnderWay());

        CKVRootObject *second = cloneOf(original);
        QVERIFY(second);
        QCOMPARE(engineOf(second), engine.data());
        QVERIFY(!engine->pen().down);
        QCOMPARE(engine->pen().colour, CBlockPenState().colour);
        QCOMPARE(engine->sound().volume, freshSound.volume);
        QVERIFY(!engine->talkThinkObject());
        const QList<CRunningTrack> tracks = engine->tracks();
        QCOMPARE(tracks.size(), freshTracks.size());
        for (int i = 0; i < tracks.size(); ++i) {
            QCOMPARE(tracks[i].hatGuid, freshTracks[i].hatGuid);
            QCOMPARE(tracks[i].currentGuid, freshTracks[i].currentGuid);
            QCOMPARE(tracks[i].finished, freshTracks[i].finished);
            QCOMPARE(tracks[i].manualRun, freshTracks[i].manualRun);
        }
        QCOMPARE(engine->isRunning(), true);
        for (int tick = 0; tick < 3; ++tick)
            engine->process();
        engine->settleMove();
        // Its own c counted from the original's 0, not on from the clone before.
        QCOMPARE(second->getPos().x() - start, 1.0);
        QCOMPARE(original->getPos().x(), start);
        f->page->deleteClone(second->getObjectGUID());
    }

    // Whoever watched a clone's engine (its commands, its run states) hears
    // nothing of the next clone that takes the engine up; an engine nobody
    // watched is taken up unwatched as well.
    void theNextCloneOfAWatchedEngineIsUnwatched_data()
    {
        QTest::addColumn<int>("watch");
        QTest::newRow("nobody") << 0;
        QTest::newRow("its commands") << 1;
        QTest::newRow("its run states") << 2;
        QTest::newRow("both") << 3;
    }
    void theNextCloneOfAWatchedEngineIsUnwatched()
    {
        QFETCH(int, watch);
        CKVRootObject *original = cloning(countingThen());
        CKVRootObject *first = cloneOf(original);
        QPointer<CBlockrunner> engine = engineOf(first);
        QVERIFY(engine);
        std::unique_ptr<QSignalSpy> commands;
        std::unique_ptr<QSignalSpy> states;
        if (watch & 1)
            commands = std::make_unique<QSignalSpy>(engine.data(), &CBlockrunner::sendCommand);
        if (watch & 2)
            states = std::make_unique<QSignalSpy>(engine.data(), &CBlockrunner::vpRunningStateChanged);
        QCOMPARE(engine->commandsWatched(), bool(watch & 1));
        engine->process();
        if (commands)
            QVERIFY(!commands->isEmpty());
        f->page->deleteClone(first->getObjectGUID());
        CKVRootObject *second = cloneOf(original);
        QCOMPARE(engineOf(second), engine.data());
        QVERIFY(!engine->commandsWatched());
        const int heard = commands ? commands->count() : 0;
        const int stateChanges = states ? states->count() : 0;
        engine->process();
        emit engine->vpRunningStateChanged(QStringLiteral("id"), true, false);
        QCOMPARE(commands ? commands->count() : 0, heard);
        QCOMPARE(states ? states->count() : 0, stateChanges);
        engine->settleMove();
        QCOMPARE(second->getPos().x() - original->getPos().x(), 1.0);
    }

    // A parked engine hears nothing while parked, whatever the page does
    // meanwhile (a message, a stop, a start or the clones removed, which drop
    // the parked engines);
    // the next clone, on the parked engine or a new one, hears a message as a
    // fresh engine does: once, with its receiver registered anew.
    void aParkedEngineHearsAsAFreshOne_data()
    {
        QTest::addColumn<int>("meanwhile");
        QTest::addColumn<bool>("reused");
        QTest::newRow("a message") << 0 << true;
        QTest::newRow("stop") << 1 << true;
        QTest::newRow("start") << 2 << false;
        QTest::newRow("every clone removed") << 3 << false;
    }
    void aParkedEngineHearsAsAFreshOne()
    {
        QFETCH(int, meanwhile);
        QFETCH(bool, reused);
        CKVRootObject *original = programmed(program(
            {block("sh", "control_start_as_clone", "w", true), block("w", "probe_wait"),
             block("rh", "event_whenbroadcastreceived", "got", true, {}, broadcastField("m")),
             block("got", "probe_done")}));
        auto *scene = qobject_cast<CKVPageScene *>(f->page->getScene());
        QVERIFY(scene);
        CKVRootObject *first = cloneOf(original);
        QPointer<CBlockrunner> parked = engineOf(first);
        QVERIFY(parked);
        parked->process();
        f->page->deleteClone(first->getObjectGUID());
        QVERIFY(parked && !parked->getBelongPage());
        if (meanwhile == 0)
            emit scene->messageForVP(QStringLiteral("m"));
        else if (meanwhile == 1)
            emit scene->stopScriptForVP();
        else if (meanwhile == 2)
            runAll();
        else
            f->page->removeClones();
        if (parked) {
            parked->process();
            QVERIFY(!parked->hasScriptUnderWay());
        }
        log().clear();

        CKVRootObject *second = cloneOf(original);
        QVERIFY(second);
        CBlockrunner *engine = engineOf(second);
        QVERIFY(engine);
        QCOMPARE(engine == parked.data(), reused);
        engine->process();
        QVERIFY(!runs().contains("got"));
        emit scene->messageForVP(QStringLiteral("m"));
        for (int tick = 0; tick < 3; ++tick)
            engine->process();
        // The wait's runs around the receiver's one, as on a new engine.
        QCOMPARE(runs(), (QStringList{"w", "w", "got", "w", "w"}));
        engine->resetRunningBlock();
    }

    // The clone blocks reach the page straight when nothing but the engine
    // watches its commands, as command maps when something does, and end
    // alike. The clone's move goes with it; the original, no clone, stays
    // where its moves put it, and the next clone starts where it stands.
    void cloneBlocksEndAliveWatchedOrNot_data()
    {
        QTest::addColumn<bool>("watched");
        // A program naming a list: the clone's engine goes with it, unparked.
        QTest::addColumn<bool>("withList");
        QTest::newRow("straight") << false << false;
        QTest::newRow("command maps") << true << false;
        QTest::newRow("straight, engines not parked") << false << true;
        QTest::newRow("command maps, engines not parked") << true << true;
    }
    void cloneBlocksEndAliveWatchedOrNot()
    {
        QFETCH(bool, watched);
        QFETCH(bool, withList);
        auto steps = [](const QString &id, const QString &next, const char *n) {
            return block(id, "motion_movesteps", next, false, {{"STEPS", input({}, n)}});
        };
        QJsonArray blocks{block("hat", "event_whenflagclicked", "m1", true), steps("m1", "cc", "10"),
             block("cc", "control_create_clone_of", "m2", false, {}, {{"CLONE_OPTION", field("_myself_")}}),
             steps("m2", "d", "10"), block("d", "control_delete_this_clone", "m3"), steps("m3", "after", "10"),
             block("after", "probe_done"),
             block("sh", "control_start_as_clone", "cm", true), steps("cm", "cd", "5"),
             block("cd", "control_delete_this_clone", "gone"), block("gone", "probe_done")};
        if (withList)
            blocks.append(block("list", "data_deletealloflist", QString(), true, {}, {{"LIST", field("l")}}));
        CKVRootObject *original = programmed(program(blocks));
        CBlockrunner *engine = engineOf(original);
        const QPointF start = original->getPos();
        std::unique_ptr<QSignalSpy> spy;
        if (watched)
            spy = std::make_unique<QSignalSpy>(engine, &CBlockrunner::sendCommand);
        QCOMPARE(engine->commandsWatched(), watched);
        runAll();
        // A move yields: each tick moves once, and the moves wait for the
        // frame, so each delete finds its engine's last move still pending.
        QPointer<CBlockrunner> cloneEngine;
        for (int tick = 0; tick < 4; ++tick) {
            engine->process();
            for (CKVRootObject *clone : clones()) {
                cloneEngine = engineOf(clone);
                cloneEngine->process();
            }
        }
        QVERIFY(cloneEngine);
        engine->settleMove();
        QCOMPARE(runs(), QStringList{"after"});
        QCOMPARE(f->page->cloneCount(), 0);
        QCOMPARE(QLineF(start, original->getPos()).length(), 30.0);
        if (watched) {
            QStringList names;
            for (const QList<QVariant> &sent : qAsConst(*spy))
                names.append(sent.at(0).toMap().value("command").toString());
            QCOMPARE(names, (QStringList{"motion_movesteps", "control_create_clone_of", "motion_movesteps",
                                         "control_delete_this_clone", "motion_movesteps"}));
            QCOMPARE(spy->at(1).at(0).toMap().value("value").toString(), QStringLiteral("_myself_"));
        }
        CKVRootObject *next = cloneOf(original);
        QVERIFY(next);
        QCOMPARE(engineOf(next) == cloneEngine.data(), !withList);
        engineOf(next)->settleMove();
        QCOMPARE(next->getPos(), original->getPos());
        engine->resetRunningBlock();
    }

    // The clone commands as maps, as a watcher or the page's own callers send
    // them, do what the blocks do: a clone of the GUID named, and the end of
    // the engine's clone with its run and its pending move.
    void cloneCommandMapsDoWhatTheBlocksDo_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("myself");
        QTest::newRow("create, myself") << "control_create_clone_of" << true;
        QTest::newRow("create, by GUID") << "control_create_clone_of" << false;
        QTest::newRow("delete this clone") << "control_delete_this_clone" << false;
    }
    void cloneCommandMapsDoWhatTheBlocksDo()
    {
        QFETCH(QString, command);
        QFETCH(bool, myself);
        CKVRootObject *original = cloning(countingThen());
        CKVRootObject *clone = cloneOf(original);
        QPointer<CBlockrunner> engine = engineOf(clone);
        QVERIFY(engine);
        engine->process();
        QVERIFY(engine->hasScriptUnderWay());
        QVariantMap sent{{"command", command}};
        if (command == QLatin1String("control_create_clone_of")) {
            sent.insert("value", myself ? QStringLiteral("_myself_") : original->getObjectGUID());
            const QList<CKVRootObject *> before = clones();
            engine->doSendCommand(sent);
            QCOMPARE(f->page->cloneCount(), 2);
            CKVRootObject *made = nullptr;
            for (CKVRootObject *one : clones())
                made = before.contains(one) ? made : one;
            QVERIFY(made);
            QCOMPARE(made->getOtherParams("vpcloneorigin").toString(), original->getObjectGUID());
            engine->settleMove();
            engineOf(made)->settleMove();
            QCOMPARE(made->getPos(), (myself ? clone : original)->getPos());
        } else {
            engine->doSendCommand(sent);
            QCOMPARE(f->page->cloneCount(), 0);
            QVERIFY(engine);
            QVERIFY(!engine->getBelongPage());
            QVERIFY(!engine->hasScriptUnderWay());
            CKVRootObject *next = cloneOf(original);
            QCOMPARE(engineOf(next), engine.data());
            engine->settleMove();
            QCOMPARE(next->getPos(), original->getPos());
        }
    }

    // A clone that deletes itself inside a loop leaves its run with its engine
    // parked, its object still its own until the run is over.
    void aCloneDeletedInsideALoopIsParkedAsItsRunEnds()
    {
        CKVRootObject *original = cloning(
            {block("r", "control_repeat", "end", false,
                   {{"TIMES", input({}, "3")}, {"SUBSTACK", input("del")}}),
             block("del", "control_delete_this_clone", "step"),
             block("step", "motion_changexby", QString(), false, {{"DX", input({}, "1")}}),
             block("end", "probe_done")});
        CKVRootObject *clone = cloneOf(original);
        QPointer<CBlockrunner> engine = engineOf(clone);
        QVERIFY(engine);
        engine->process();
        QCOMPARE(f->page->cloneCount(), 0);
        QVERIFY(engine);
        QVERIFY(!runs().contains("end"));
        CKVRootObject *next = cloneOf(original);
        QCOMPARE(engineOf(next), engine.data());
    }

    // A clone's clone stems from the same original: it takes up a parked
    // engine as well and runs its start script.
    void aCloneOfACloneTakesUpAParkedEngine()
    {
        CKVRootObject *original = cloning(countingThen());
        const double start = original->getPos().x();
        CKVRootObject *first = cloneOf(original);
        QPointer<CBlockrunner> parked = engineOf(first);
        CKVRootObject *second = cloneOf(original);
        engineOf(second)->process();
        engineOf(second)->settleMove();
        f->page->deleteClone(first->getObjectGUID());
        CKVRootObject *grandchild = cloneOf(second);
        QVERIFY(grandchild);
        QCOMPARE(grandchild->getOtherParams("vpcloneorigin").toString(), original->getObjectGUID());
        QCOMPARE(engineOf(grandchild), parked.data());
        const double from = grandchild->getPos().x();
        parked->process();
        parked->settleMove();
        // The copy of its parent's c (1) counted on once.
        QCOMPARE(grandchild->getPos().x() - from, 2.0);
        QCOMPARE(second->getPos().x() - start, 1.0);
    }

    // An edited program: the clones made after the edit run it, with engines
    // of their own; the parked engines of the old program go.
    void clonesMadeAfterAnEditRunTheEditedProgram()
    {
        CKVRootObject *original = programmed(program(
            {block("sh", "control_start_as_clone", "old", true), block("old", "probe_done", "w"),
             block("w", "probe_wait")}));
        CKVRootObject *first = cloneOf(original);
        CKVRootObject *running = cloneOf(original);
        QPointer<CBlockrunner> parked = engineOf(first);
        parked->process();
        f->page->deleteClone(first->getObjectGUID());
        QVERIFY(parked);
        original->setOtherParams("vpjson", program({block("sh", "control_start_as_clone", "new", true),
                                                    block("new", "probe_done", "w"),
                                                    block("w", "probe_wait")}));
        CKVRootObject *edited = cloneOf(original);
        QVERIFY(edited);
        CBlockrunner *engine = engineOf(edited);
        QVERIFY(engine && engine != parked.data());
        log().clear();
        engine->process();
        QCOMPARE(runs(), (QStringList{"new", "w"}));
        QTRY_VERIFY_WITH_TIMEOUT(parked.isNull(), 5000);
        QVERIFY(engineOf(running));
    }

    // Engines parked for clones go with the clones (stop), with their
    // original, and with the document.
    void parkedEnginesGo_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("every clone removed") << 0;
        QTest::newRow("original deleted") << 1;
        QTest::newRow("document closed") << 2;
    }
    void parkedEnginesGo()
    {
        QFETCH(int, how);
        CKVRootObject *original = cloning(countingThen());
        CKVRootObject *first = cloneOf(original);
        CKVRootObject *other = cloneOf(original);
        QVERIFY(first && other);
        QPointer<CBlockrunner> parked = engineOf(first);
        parked->process();
        f->page->deleteClone(first->getObjectGUID());
        QVERIFY(parked);
        if (how == 0) {
            f->page->removeClones();
            QCOMPARE(f->page->cloneCount(), 0);
        } else if (how == 1) {
            f->page->removeObject(original, false);
        } else {
            f.reset();
        }
        QTRY_VERIFY_WITH_TIMEOUT(parked.isNull(), 5000);
        if (how == 0) {
            QVERIFY(cloneOf(original));
            QVERIFY(engineOf(clones().first()));
        }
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
