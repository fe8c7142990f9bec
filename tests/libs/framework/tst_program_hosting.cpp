/*
 * Checks how the framework creates, feeds, runs, stops and destroys block engines, using a driver
 * that makes plain QObjects and logs the calls it gets. Tests change a "vpjson" program, run or
 * stop the document, send scene events or play a show, then compare the log with the expected
 * order. The driver has to be registered before the framework exists and has to outlive every
 * engine, which fixes the order in init() and cleanup(). Other tests cover message receivers,
 * media on a page being left, the page's frame clock and the libraries that the framework links.
 */
#include "FakeCallbacks.h"
#include "ObjectTestKind.h"
#include "TestFixtures.h"
#include "TestMain.h"

#include "Page.h"

#include "framework/BlockEngine.h"
#include "framework/framework.h"

#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

using fwtest::TestShapeObject;

namespace {

// A driver that makes plain QObjects as engines and records every call, each
// with the engine's name ("page:<n>" or "object:<n>" in order of creation).
class RecordingDriver : public IBlockEngineDriver
{
public:
    fwtest::CallLog log;
    // Engines not yet deleted. An entry goes when the object is really destroyed, not when
    // destroyEngine() is called, so one with a pending deletion still counts.
    QList<QObject *> alive;
    // One counter serves both kinds, so a number is not used twice: a page engine followed by an
    // object engine gives "page:1" and "object:2".
    int made = 0;

    QString nameOf(QObject *engine) const { return engine ? engine->objectName() : QString("null"); }
    // Picks the calls by the name in their first argument, so each record() in this class must put
    // the engine's name first. The engine must still exist, because its name is read from it.
    QStringList callsOf(QObject *engine) const
    {
        QStringList result;
        for (const fwtest::RecordedCall &call : log.calls()) {
            if (call.args.value(0).toString() == nameOf(engine))
                result.append(call.name);
        }
        return result;
    }

    QObject *make(const QString &kind)
    {
        // No parent is set, so an engine that the framework forgets to destroy stays in alive and
        // makes cleanup() fail.
        auto *engine = new QObject;
        engine->setObjectName(QString("%1:%2").arg(kind).arg(++made));
        alive.append(engine);
        // The lambda uses this driver and the connection has no context object to end it, so the
        // driver may be deleted only after all its engines.
        QObject::connect(engine, &QObject::destroyed, [this, engine] { alive.removeAll(engine); });
        return engine;
    }

    QObject *createObjectEngine(CKVRootObject *, QObject *) override
    {
        QObject *e = make("object");
        log.record("createObjectEngine", {e->objectName()});
        return e;
    }
    QObject *createPageEngine(IKvPage *) override
    {
        QObject *e = make("page");
        log.record("createPageEngine", {e->objectName()});
        return e;
    }
    void destroyEngine(QObject *e) override
    {
        // deleteLater() leaves the object valid until deferred deletions are delivered, so a test
        // can still look up the calls of an engine it has just seen destroyed.
        log.record("destroyEngine", {nameOf(e)});
        e->deleteLater();
    }
    void setBelongPage(QObject *e, IKvPage *) override { log.record("setBelongPage", {nameOf(e)}); }
    void setBelongDocument(QObject *e, IDocument *) override { log.record("setBelongDocument", {nameOf(e)}); }
    void parseJsonString(QObject *e, const QString &text) override
    {
        log.record("parseJsonString", {nameOf(e), text});
    }
    void saveStatus(QObject *e) override { log.record("saveStatus", {nameOf(e)}); }
    void restoreStatus(QObject *e) override { log.record("restoreStatus", {nameOf(e)}); }
    void startTrigger(QObject *e) override { log.record("startTrigger", {nameOf(e)}); }
    void process(QObject *e) override { log.record("process", {nameOf(e)}); }
    // Reports a fixed value, 7, which runAndStopSequences() expects to get back from runProgram().
    void setRunningTrack(QObject *e, const QString &hat, bool &hasValue, QVariant &value) override
    {
        log.record("setRunningTrack", {nameOf(e), hat});
        hasValue = true;
        value = 7;
    }
    void setRunningBlock(QObject *e, const QString &json, bool &hasValue, QVariant &value) override
    {
        log.record("setRunningBlock", {nameOf(e), json});
        // The opposite case of setRunningTrack(): no value is reported, and the caller's variant
        // is left alone.
        hasValue = false;
    }
    void resetRunningBlock(QObject *e, const QString &hat) override
    {
        log.record("resetRunningBlock", {nameOf(e), hat});
    }
    // The queries are not logged, so tests that compare whole call lists do not depend on how
    // often the framework asks.
    bool hasLiveScript(QObject *) override { return false; }
    void stopScripts(QObject *e) override { log.record("stopScripts", {nameOf(e)}); }
    void startAsClone(QObject *e) override { log.record("startAsClone", {nameOf(e)}); }
    void resetClone(QObject *e) override { log.record("resetClone", {nameOf(e)}); }
    void setObjBeClicked(QObject *e, bool clicked) override
    {
        log.record("setObjBeClicked", {nameOf(e), clicked});
    }
    void scenceBoundChanged(QObject *e) override { log.record("scenceBoundChanged", {nameOf(e)}); }
    QJsonObject generateScratchCode(QObject *) override { return {}; }
    QJsonObject getComment(QObject *) override { return {}; }
    QString getCode(QObject *, const QString &, const QString &) override { return {}; }
};

// A sound or video kind that records the special properties it is sent
// ("5003:true", "5006:0.04") and plays while told to.
class RecordingMediaObject : public fwtest::FakeObject
{
public:
    explicit RecordingMediaObject(int type) : FakeObject(type) { m_objRect = QRectF(0, 0, 40, 30); }

    QStringList received;
    bool playing = false;

    // Reads the stream by object type and property: a bool for play, a double for seek. Anything
    // else is kept with an empty value, so a sound's stop becomes the id and a colon. A play order
    // also changes the playing flag, which later queries report.
    bool SetSpecialProperty(int id, QDataStream &stream, bool) override
    {
        QString value;
        if (GetType() == OT_VIDEO && id == SP_VIDEO_PLAY) {
            stream >> playing;
            value = playing ? "true" : "false";
        } else if (GetType() == OT_VIDEO && id == SP_VIDEO_SEEK) {
            double delta = 0;
            stream >> delta;
            value = QString::number(delta);
        }
        received.append(QString("%1:%2").arg(id).arg(value));
        return true;
    }
    // The only way for the page to learn whether this video plays. A test sets the flag directly
    // to get a playing video without an entry in received.
    bool GetSpecialProperty(int id, QDataStream &stream) override
    {
        if (id != SP_VIDEO_PLAY)
            return false;
        stream << playing;
        return true;
    }
    void OnQPainterDraw(QPainter *) override {}
};

// Has no blocks but one variable and one list, whose names and ids variableAndListIds() looks up.
const QString kProgram = QStringLiteral(R"({"blocks":[],"variables":[{"id":"v-1","name":"score"}],"lists":[{"id":"l-1","name":"items"}]})");

} // namespace

// The framework hosting block engines through a recording driver: engines follow
// "vpjson", runs and stops reach them in order, the scene passes input on only
// while a program runs, and receivers are kept per page.
class TestProgramHosting : public QObject
{
    Q_OBJECT

private:
    RecordingDriver *driver = nullptr;
    fwtest::FrameworkFixture *fixture = nullptr;
    IDocument *doc = nullptr;
    IKvPage *page = nullptr;

    // The program is set before the object joins the page, so its engine is made by the add
    // itself. With an empty program the property is not set at all, and the object gets no engine.
    CKVRootObject *addShape(const QString &program, const QPointF &pos = QPointF(10, 10))
    {
        auto *obj = new TestShapeObject;
        if (!program.isEmpty())
            obj->setOtherParams(QStringLiteral("vpjson"), program);
        page->addObject(obj, pos, false, false);
        return obj;
    }
    // Asks the page made in init(), so it suits only objects on that page. The result is null
    // while the object has no engine.
    QObject *engineOf(CKVRootObject *obj) { return dynamic_cast<CPage *>(page)->objectEngine(obj); }
    // Delivers pending deleteLater() calls for all objects at once, since a test function does not
    // return to an event loop between its steps.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private slots:
    void init()
    {
        // The driver is registered before the fixture brings up the framework, so it is there for
        // the first engine that is needed.
        driver = new RecordingDriver;
        RegisterBlockEngineDriver(driver);
        fixture = new fwtest::FrameworkFixture;
        doc = GetFramework()->newDocument(0, QString());
        GetFramework()->setCurrentDocument(doc);
        page = doc->getCurrentPage();
        // The scene passes input on only while the framework is enabled, which
        // sceneEmitsOnlyWhileAProgramRuns() relies on.
        GetFramework()->setEnabled(true);
    }

    void cleanup()
    {
        // Does nothing after frameworkReleaseStopsEngines(), which deletes the fixture itself and
        // clears the pointer.
        delete fixture;
        fixture = nullptr;
        // Engines destroyed with the framework may still wait for their deletion; without this
        // they would be counted as alive below.
        flushDeletes();
        QVERIFY(driver->alive.isEmpty()); // every engine made was destroyed
        // Unregistered before the delete, so the framework is not left with a pointer to a driver
        // that is gone.
        RegisterBlockEngineDriver(nullptr);
        delete driver;
        driver = nullptr;
    }

    void pageEngineFollowsItsProgram()
    {
        QVERIFY(!page->getEngine());
        page->setNamedProperty("vpjson", kProgram);
        QObject *engine = page->getEngine();
        QVERIFY(engine);
        // The engine must know its document before it is given the program, so the text comes
        // last.
        QCOMPARE(driver->log.names(),
                 (QStringList{"createPageEngine", "setBelongDocument", "parseJsonString"}));
        QCOMPARE(driver->log.last("parseJsonString").value(1).toString(), kProgram);
        page->setNamedProperty("vpjson", kProgram); // the same text: nothing to reload
        QCOMPARE(driver->log.count("parseJsonString"), 1);
        page->setNamedProperty("vpjson", R"({"blocks":[]})");
        // Changed text is loaded into the engine that is already there; only an empty program
        // takes the engine away.
        QCOMPARE(page->getEngine(), engine);
        QCOMPARE(driver->log.count("parseJsonString"), 2);
        page->setNamedProperty("vpjson", QString());
        QVERIFY(!page->getEngine());
        QCOMPARE(driver->log.names().last(), QString("destroyEngine"));
    }

    void objectEnginesFollowAddChangeAndRemoval()
    {
        CKVRootObject *plain = addShape(QString());
        QVERIFY(!engineOf(plain));
        CKVRootObject *obj = addShape(kProgram);
        QObject *engine = engineOf(obj);
        QVERIFY(engine);
        // As for a page, the text comes last, but an object's engine is also told its page.
        QCOMPARE(driver->callsOf(engine),
                 (QStringList{"createObjectEngine", "setBelongPage", "setBelongDocument", "parseJsonString"}));
        obj->setOtherParams(QStringLiteral("vpjson"), R"({"blocks":[1]})");
        QCOMPARE(driver->callsOf(engine).count("parseJsonString"), 2);
        // The object is already on the page and had no program: setting one through the map
        // overload must make its engine too.
        plain->setOtherParams(QVariantMap{{"vpjson", kProgram}}, false);
        QVERIFY(engineOf(plain));
        QVERIFY(page->removeObject(obj, false));
        // The engine only waits for its deletion here, so its name can still be read and its calls
        // found.
        QCOMPARE(driver->callsOf(engine).last(), QString("destroyEngine"));
        QVERIFY(!engineOf(obj));
    }

    void undoneAddDropsAndRedoneAddMakes()
    {
        auto *obj = new TestShapeObject;
        obj->setOtherParams(QStringLiteral("vpjson"), kProgram);
        // The third argument is true, unlike in addShape(): the add has to be on the undo stack
        // for the steps below.
        QVERIFY(page->addObject(obj, QPointF(5, 5), true, false));
        QVERIFY(engineOf(obj));
        page->undoStack()->undo();
        QVERIFY(!engineOf(obj));
        page->undoStack()->redo();
        QVERIFY(engineOf(obj));
        // Redo makes a second engine; the one dropped by undo is not brought back.
        QCOMPARE(driver->log.count("createObjectEngine"), 2);
    }

    void closingTheDocumentDestroysEngines()
    {
        page->setNamedProperty("vpjson", kProgram);
        addShape(kProgram);
        IKvPage *second = doc->createPage(0);
        second->setNamedProperty("vpjson", kProgram);
        // Two page engines and one object engine, and closing the document must destroy as many.
        QCOMPARE(driver->log.count("createPageEngine") + driver->log.count("createObjectEngine"), 3);
        GetFramework()->closeDocument(doc);
        QCOMPARE(driver->log.count("destroyEngine"), 3);
        doc = nullptr;
    }

    // The page's engines in stacking order, a group's member's among them and
    // leaving the group's ranks when it is taken out again.
    void enginesFollowTheStackAndGroups()
    {
        CPage *cpage = dynamic_cast<CPage *>(page);
        CKVRootObject *below = addShape(kProgram);
        CKVRootObject *middle = addShape(kProgram);
        CKVRootObject *above = addShape(kProgram);
        // The page itself has no program in this test, so the list holds object engines only, from
        // the lowest object to the highest.
        QCOMPARE(cpage->engines(), (QList<QObject *>{engineOf(below), engineOf(middle), engineOf(above)}));
        CKVRootObject *group = page->createGroup(nullptr, nullptr, QStringLiteral("Group 1"));
        QVERIFY(group);
        QVERIFY(page->moveObjectsInStack(group, nullptr, {middle}, false, QString(), false));
        // Fetched again after the move, so the test does not require that the object keeps the
        // same engine when it enters a group.
        QObject *member = engineOf(middle);
        QVERIFY(member);
        QList<QObject *> listed = cpage->engines();
        // Still three, as the group has no program and adds no engine of its own.
        QCOMPARE(listed.size(), 3);
        QVERIFY(listed.contains(member));
        // Only the order of the two outer objects is fixed here. Where the group's member stands
        // between them is left open.
        QCOMPARE(listed.indexOf(engineOf(below)) < listed.indexOf(engineOf(above)), true);
        QVERIFY(page->moveObjectsInStack(nullptr, nullptr, {middle}, false, QString(), false));
        listed = cpage->engines();
        QCOMPARE(listed.size(), 3);
        QVERIFY(listed.contains(engineOf(middle)));
    }

    void duplicatedPageGetsItsOwnEngines()
    {
        page->setNamedProperty("vpjson", kProgram);
        addShape(kProgram);
        IKvPage *copy = doc->duplicatePage(page);
        QVERIFY(copy);
        QVERIFY(copy->getEngine());
        QVERIFY(copy->getEngine() != page->getEngine());
        // The copy's page engine and the engine of its copied shape: a page with a program counts
        // its own engine in the list.
        QCOMPARE(dynamic_cast<CPage *>(copy)->engines().size(), 2);
    }

    // The first argument picks the action: 1 runs everything, 3 runs one track, 2 runs one block,
    // and 0 stops. For 0 the GUIDs choose between a single track and the whole document.
    void runAndStopSequences()
    {
        page->setNamedProperty("vpjson", kProgram);
        CKVRootObject *obj = addShape(kProgram);
        QObject *pageEngine = page->getEngine();
        QObject *objEngine = engineOf(obj);
        driver->log.clear();
        QString text;
        bool flag = false;
        QVariant value;

        doc->runProgram(1, QString(), QString(), QString(), text, flag, value);
        // Each engine saves its state just before it starts, and the page's engine comes before
        // the object's.
        QCOMPARE(driver->log.names(), (QStringList{"saveStatus", "startTrigger", "saveStatus", "startTrigger"}));
        QCOMPARE(driver->log.calls().at(0).args.value(0).toString(), pageEngine->objectName());
        QCOMPARE(driver->log.calls().at(2).args.value(0).toString(), objEngine->objectName());

        driver->log.clear();
        doc->runProgram(3, page->getGuid(), obj->getObjectGUID(), "hat-1", text, flag, value);
        // Running one track also saves the state first, and the other engines are not asked to
        // start.
        QCOMPARE(driver->callsOf(objEngine), (QStringList{"saveStatus", "setRunningTrack"}));
        // The flag and the 7 come from the recording driver, which shows that its answer reaches
        // the caller of runProgram().
        QVERIFY(flag);
        QCOMPARE(value, QVariant(7));

        driver->log.clear();
        text = R"({"id":"b","opcode":"motion_movesteps"})";
        // Without an object GUID the block goes to the page's engine. Its JSON travels in the text
        // argument.
        doc->runProgram(2, page->getGuid(), QString(), QString(), text, flag, value);
        QCOMPARE(driver->callsOf(pageEngine), (QStringList{"saveStatus", "setRunningBlock"}));
        QCOMPARE(driver->log.last("setRunningBlock").value(1).toString(), text);

        driver->log.clear();
        doc->runProgram(0, page->getGuid(), obj->getObjectGUID(), "hat-1", text, flag, value);
        // Stopping a single track resets just that one: no scripts are stopped and no state is
        // restored.
        QCOMPARE(driver->log.names(), QStringList{"resetRunningBlock"});
        QCOMPARE(driver->log.last("resetRunningBlock"), (QVariantList{objEngine->objectName(), "hat-1"}));

        driver->log.clear();
        QSignalSpy stopScript(page->getScene(), SIGNAL(stopScriptForVP()));
        QSignalSpy stopSound(page->getScene(), SIGNAL(stopSoundForVP()));
        doc->runProgram(0, QString(), QString(), QString(), text, flag, value);
        // A full stop ends the scripts before it restores the state that the run saved; a script
        // still running could change it again. The lists are compared per engine, so the order
        // between engines is not fixed.
        QCOMPARE(driver->callsOf(pageEngine), (QStringList{"stopScripts", "resetRunningBlock", "restoreStatus"}));
        QCOMPARE(driver->callsOf(objEngine), (QStringList{"stopScripts", "resetRunningBlock", "restoreStatus"}));
        // Two engines are stopped, but the scene announces the stop once for the whole page.
        QCOMPARE(stopScript.count(), 1);
        QCOMPARE(stopSound.count(), 1);

        // Unknown GUIDs reach no engine.
        driver->log.clear();
        doc->runProgram(3, page->getGuid(), "no-such-object", "hat", text, flag, value);
        doc->runProgram(2, "no-such-page", QString(), "hat", text, flag, value);
        // 9 is none of the known actions, so it must have no effect, even though the empty GUIDs
        // would otherwise mean the whole document.
        doc->runProgram(9, QString(), QString(), QString(), text, flag, value);
        QVERIFY(driver->log.calls().isEmpty());
    }

    // Sends the same input before a run, during it, with the framework disabled, and after the
    // stop. Only the second may reach the spies and the driver.
    void sceneEmitsOnlyWhileAProgramRuns()
    {
        CKVRootObject *obj = addShape(kProgram, QPointF(100, 100));
        QGraphicsScene *scene = page->getScene();
        QSignalSpy keys(scene, SIGNAL(keyEventForVP(bool,int,bool)));
        QSignalSpy mouse(scene, SIGNAL(mouseEventForVP(int,Qt::MouseButtons,QPointF)));
        auto press = [&](QEvent::Type type, const QPointF &at) {
            QGraphicsSceneMouseEvent event(type);
            event.setScenePos(at);
            event.setButton(Qt::LeftButton);
            event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
            QCoreApplication::sendEvent(scene, &event);
        };
        QKeyEvent keyPress(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
        QCoreApplication::sendEvent(scene, &keyPress);
        press(QEvent::GraphicsSceneMousePress, QPointF(110, 110));
        QCOMPARE(keys.count(), 0);
        QCOMPARE(mouse.count(), 0);
        QCOMPARE(driver->log.count("setObjBeClicked"), 0);

        QString text;
        bool flag = false;
        QVariant value;
        doc->runProgram(1, QString(), QString(), QString(), text, flag, value);
        QCoreApplication::sendEvent(scene, &keyPress);
        // The last argument marks the event as an auto-repeat, which the signal has to carry on.
        QKeyEvent keyRelease(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(scene, &keyRelease);
        QCOMPARE(keys.count(), 2);
        // The first value is true for a release and the last for an auto-repeat: the press gives
        // false and false, the repeated release true and true.
        QCOMPARE(keys.at(0), (QVariantList{false, int(Qt::Key_A), false}));
        QCOMPARE(keys.at(1), (QVariantList{true, int(Qt::Key_A), true}));

        press(QEvent::GraphicsSceneMousePress, QPointF(110, 110));
        press(QEvent::GraphicsSceneMouseRelease, QPointF(110, 110));
        press(QEvent::GraphicsSceneMouseDoubleClick, QPointF(500, 500));
        QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
        QCoreApplication::sendEvent(scene, &move);
        // Four events were sent but three signals came: the move gives none. The first value of
        // the signal is 0 for a press, 2 for a release and 3 for a double click.
        QCOMPARE(mouse.count(), 3);
        QCOMPARE(mouse.at(0).value(0).toInt(), 0);
        QCOMPARE(mouse.at(0).value(2).toPointF(), QPointF(110, 110));
        QCOMPARE(mouse.at(1).value(0).toInt(), 2);
        QCOMPARE(mouse.at(2).value(0).toInt(), 3);
        // The press at (110, 110) hits the shape placed at (100, 100). The release adds no second
        // click, and the double click at (500, 500) is off the shape.
        QCOMPARE(driver->log.last("setObjBeClicked"), (QVariantList{engineOf(obj)->objectName(), true}));
        QCOMPARE(driver->log.count("setObjBeClicked"), 1);

        // Disabling the framework silences the scene although the program was not stopped, so the
        // count stays at 2.
        GetFramework()->setEnabled(false);
        QCoreApplication::sendEvent(scene, &keyPress);
        QCOMPARE(keys.count(), 2);
        GetFramework()->setEnabled(true);

        doc->runProgram(0, QString(), QString(), QString(), text, flag, value);
        QCoreApplication::sendEvent(scene, &keyPress);
        QCOMPARE(keys.count(), 2);
    }

    void receiversAndBroadcasts()
    {
        QSignalSpy messages(page->getScene(), SIGNAL(messageForVP(QString)));
        // A message without receivers counts as done, so a block that waits for it does not hang.
        QVERIFY(page->checkMessageAllDone("go"));
        page->registerReceiver("go", "hat-1");
        page->registerReceiver("go", "hat-2");
        page->broadcast("go", true);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.first().first().toString(), QString("go"));
        // The message waits for both hats, and one finishing is not enough.
        QVERIFY(!page->checkMessageAllDone("go"));
        page->receiverFinished("go", "hat-1");
        QVERIFY(!page->checkMessageAllDone("go"));
        page->receiverFinished("go", "hat-2");
        QVERIFY(page->checkMessageAllDone("go"));
        // The second argument is false this time, and the message waits for its receivers just the
        // same.
        page->broadcast("go", false);
        QVERIFY(!page->checkMessageAllDone("go"));
        QVERIFY(page->checkMessageAllDone("other"));
        // A hat that was not running leaves the others running; the last
        // one's end leaves the registered receivers as they were.
        page->receiverFinished("go", "hat-3");
        page->receiverFinished("go", "hat-1");
        QVERIFY(!page->checkMessageAllDone("go"));
        page->receiverFinished("go", "hat-2");
        QVERIFY(page->checkMessageAllDone("go"));
        // Both hats are awaited again, so finishing a run did not remove them from the registered
        // receivers.
        page->broadcast("go", true);
        QVERIFY(!page->checkMessageAllDone("go"));
    }

    // A receiver whose engine leaves holds up no message it was running, and
    // no later one.
    void receiverLeaves()
    {
        page->registerReceiver("go", "hat-1/clone");
        page->registerReceiver("go", "hat-1/original");
        page->broadcast("go", true);
        page->receiverFinished("go", "hat-1/original");
        QVERIFY(!page->checkMessageAllDone("go"));
        // Leaving counts as finishing: the clone was the last one still running, so the message is
        // done at once.
        page->unregisterReceiver("go", "hat-1/clone");
        QVERIFY(page->checkMessageAllDone("go"));
        // Only the original is awaited now; the clone that left is not counted again.
        page->broadcast("go", true);
        page->receiverFinished("go", "hat-1/original");
        QVERIFY(page->checkMessageAllDone("go"));
        page->unregisterReceiver("go", "hat-1/original");
        page->broadcast("go", true);
        QVERIFY(page->checkMessageAllDone("go"));
    }

    // Receivers come and go while messages run, and the blocks that send, wait
    // and end ask by the strings they hold: each step names a message (and a
    // hat) by the same strings as before, or ("~") by new strings of the same
    // text. "waits" and "done" tell whether the message still waits.
    void receiversFollowChangesMidRun_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("a name asked before it has receivers")
            << QStringList{"done go", "send go", "done go", "reg go hat-1", "send go", "waits go",
                           "end go hat-1", "done go"};
        // After hat-1 leaves, the second send waits for hat-2 alone, so another end from hat-1
        // changes nothing. Once hat-2 leaves too, the message is done.
        QTest::newRow("receivers withdrawn mid-run, then another")
            << QStringList{"reg go hat-1", "reg go hat-2", "send go", "end go hat-1", "unreg go hat-1",
                           "send go", "end go hat-1", "waits go", "unreg go hat-2", "done go",
                           "reg go hat-3", "send go", "end go hat-2", "waits go", "end go hat-3", "done go",
                           "send go", "waits go"};
        // The first send waits for hat-1 only, although hat-2 registers before it ends. The second
        // send needs both.
        QTest::newRow("a receiver registered mid-run holds up only later messages")
            << QStringList{"reg go hat-1", "send go", "reg go hat-2", "end go hat-1", "done go",
                           "send go", "end go hat-2", "waits go", "end go hat-1", "done go"};
        // The end that comes before the send is not saved up for it, and the repeated end of hat-1
        // must not be taken for that of hat-2.
        QTest::newRow("an end before the message, or twice, counts once")
            << QStringList{"reg go hat-1", "reg go hat-2", "end go hat-1", "send go", "end go hat-1",
                           "end go hat-1", "waits go", "end go hat-2", "done go"};
        // "Go" has no receivers, so it is done as soon as it is sent, and ending it leaves "go"
        // waiting.
        QTest::newRow("other strings of the same text; another case is another name")
            << QStringList{"reg go hat-1", "~send go", "waits go", "done Go", "send Go", "~end go hat-1",
                           "~done go", "send go", "end Go hat-1", "~waits go", "~end go hat-1", "done go"};
        // Six names run at the same time and all but c end. Asking about the others in between
        // must not lose the state of c.
        QTest::newRow("more names than are kept at hand")
            << QStringList{"reg a hat-1", "reg b hat-1", "reg c hat-1", "reg d hat-1", "reg e hat-1",
                           "reg f hat-1", "send a", "send b", "send c", "send d", "send e", "send f",
                           "end a hat-1", "end b hat-1", "end d hat-1", "end e hat-1", "end f hat-1",
                           "done a", "done f", "waits c", "unreg a hat-1", "done a", "waits c",
                           "end c hat-1", "done c"};
        // Stopping clears what is being waited for but keeps the receivers: the next send waits
        // for hat-1 again.
        QTest::newRow("stopping lets every message go")
            << QStringList{"reg go hat-1", "reg other hat-2", "send go", "send other", "stop", "done go",
                           "done other", "end go hat-1", "send go", "waits go", "end go hat-1", "done go"};
    }
    void receiversFollowChangesMidRun()
    {
        QFETCH(QStringList, steps);
        CPage *cpage = dynamic_cast<CPage *>(page);
        QHash<QString, QString> held; // each text's string, as a block holds it
        // Equal text can come as the same string or as a new one. Held words share the data of the
        // first copy, as Qt strings are implicitly shared, while a fresh one is built from the
        // characters and has its own data. Code that compares strings by address would pass only
        // the first kind.
        auto text = [&held](const QString &word, bool fresh) {
            if (fresh)
                return QString(word.constData(), word.size());
            if (!held.contains(word))
                held.insert(word, word);
            return held.value(word);
        };
        for (const QString &step : qAsConst(steps)) {
            // The mark applies to both the name and the hat of the step, and is cut off before the
            // words are split.
            const bool fresh = step.startsWith('~');
            const QStringList words = step.mid(fresh ? 1 : 0).split(' ');
            // Words other than the five actions are checks: "done" expects a finished message,
            // "waits" an unfinished one. The step's text is printed when a check fails.
            const QString &op = words.at(0);
            const QString name = words.size() > 1 ? text(words.at(1), fresh) : QString();
            const QString hat = words.size() > 2 ? text(words.at(2), fresh) : QString();
            if (op == "reg")
                page->registerReceiver(name, hat);
            else if (op == "unreg")
                page->unregisterReceiver(name, hat);
            else if (op == "send")
                page->broadcast(name, true);
            else if (op == "end")
                page->receiverFinished(name, hat);
            else if (op == "stop")
                cpage->stopEngines();
            else
                QVERIFY2(page->checkMessageAllDone(name) == (op == "done"), qPrintable(step));
        }
    }

    // The object, its page and the document each declare a different name. This shows that every
    // level is reached, but not which one would win if they shared a name.
    void variableAndListIds()
    {
        CKVRootObject *obj = addShape(R"({"variables":[{"id":"own-1","name":"speed"}]})");
        page->setNamedProperty("vpjson", kProgram);
        doc->setProperty("vpjson", R"({"variables":[{"id":"doc-1","name":"global"}]})");
        QCOMPARE(doc->getVarOrListId(obj->getObjectGUID(), "speed", false), QString("own-1"));
        // The object has no "score" of its own, so the page's variable is found.
        QCOMPARE(doc->getVarOrListId(obj->getObjectGUID(), "score", false), QString("v-1"));
        QCOMPARE(doc->getVarOrListId(QString(), "items", true), QString("l-1"));
        // The last argument chooses lists or variables. The page has "items" only as a list, so a
        // search among variables finds nothing.
        QCOMPARE(doc->getVarOrListId(QString(), "items", false), QString());
        QCOMPARE(doc->getVarOrListId(QString(), "global", false), QString("doc-1"));
        QCOMPARE(doc->getVarOrListId("unknown", "nothing", false), QString());
        page->setNamedProperty("vpjson", "not json");
        // A program that cannot be parsed replaces the earlier one: its variables are gone rather
        // than kept from the last good text.
        QCOMPARE(doc->getVarOrListId(QString(), "score", false), QString());
    }

    // The live show tells the document begin, then prepare; the export's replay
    // prepare, then begin. Either way engines are stopped and saved once, entered
    // pages start, left pages stop, and the end restores every engine.
    void showOperationsReachTheEngines_data()
    {
        QTest::addColumn<bool>("liveOrder");
        QTest::newRow("live show") << true;
        QTest::newRow("replay") << false;
    }
    void showOperationsReachTheEngines()
    {
        QFETCH(bool, liveOrder);
        page->setNamedProperty("vpjson", kProgram);
        IKvPage *second = doc->createPage(1);
        second->setNamedProperty("vpjson", kProgram);
        QObject *firstEngine = page->getEngine();
        QObject *secondEngine = second->getEngine();
        // Makes the first page current, as that is the page whose engine showBegin() is expected
        // to start.
        doc->setCurrentPageIndex(0, false);
        driver->log.clear();

        if (liveOrder) {
            doc->showBegin();
            doc->showPrepare();
            // Begin starts the current page's engine, then prepare stops it, resets it and saves
            // its state. In the other order the start comes last. Either way the state is saved
            // once.
            QCOMPARE(driver->callsOf(firstEngine),
                     (QStringList{"startTrigger", "stopScripts", "resetRunningBlock", "saveStatus"}));
        } else {
            doc->showPrepare();
            doc->showBegin();
            QCOMPARE(driver->callsOf(firstEngine),
                     (QStringList{"stopScripts", "resetRunningBlock", "saveStatus", "startTrigger"}));
        }
        // Preparing reaches every page, but the second page has not been entered yet, so its
        // engine does not start.
        QCOMPARE(driver->callsOf(secondEngine), (QStringList{"stopScripts", "resetRunningBlock", "saveStatus"}));

        driver->log.clear();
        doc->pageLeave(-1); // the first step of a show leaves no page
        QVERIFY(driver->log.calls().isEmpty());
        doc->pageLeave(0);
        second->showEnter(true);
        // Leaving a page stops its engine without restoring it; the restore waits for the end of
        // the show.
        QCOMPARE(driver->callsOf(firstEngine), (QStringList{"stopScripts", "resetRunningBlock"}));
        QCOMPARE(driver->callsOf(secondEngine), QStringList{"startTrigger"});

        driver->log.clear();
        doc->showEnd();
        // Both engines are stopped and restored, including the first page's, which had already
        // been stopped when the page was left.
        QCOMPARE(driver->callsOf(firstEngine), (QStringList{"stopScripts", "resetRunningBlock", "restoreStatus"}));
        QCOMPARE(driver->callsOf(secondEngine), (QStringList{"stopScripts", "resetRunningBlock", "restoreStatus"}));

        // Outside a show, entering a page starts nothing and a second end restores nothing.
        driver->log.clear();
        second->showEnter(true);
        doc->showEnd();
        QVERIFY(driver->log.calls().isEmpty());
    }

    void leavingAPageStopsItsSoundsAndVideos()
    {
        auto *sound = new RecordingMediaObject(OT_SOUND);
        auto *video = new RecordingMediaObject(OT_VIDEO);
        page->addObject(sound, QPointF(0, 0), false, false);
        page->addObject(video, QPointF(50, 0), false, false);
        IKvPage *other = doc->createPage(1);
        auto *otherVideo = new RecordingMediaObject(OT_VIDEO);
        other->addObject(otherVideo, QPointF(0, 0), false, false);
        doc->showPrepare();
        // Page indexes start at 0, so the page count is one past the last page.
        doc->pageLeave(doc->getPageCount()); // no such page
        QVERIFY(sound->received.isEmpty());
        doc->pageLeave(0);
        // The recorder reads no value for a sound, so nothing follows the colon.
        QCOMPARE(sound->received, QStringList{QString("%1:").arg(SP_SOUND_STOP)});
        // This video never played, yet it gets the order: leaving a page does not ask first,
        // unlike a hold of the frame clock.
        QCOMPARE(video->received, QStringList{QString("%1:false").arg(SP_VIDEO_PLAY)});
        QVERIFY(otherVideo->received.isEmpty());
        doc->showEnd();
    }

    // The frame clock runs from the page's entry; a hold stops it and pauses the
    // playing videos, each step moves it and them by 40 ms, a release plays on.
    void frameClockHoldsAndSteps()
    {
        qint64 now = 1000;
        // The page reads its time from this local variable, so the test moves the clock without
        // waiting.
        CPage::setProgramClock([&now] { return now; });
        auto *own = dynamic_cast<CPage *>(page);
        auto *playing = new RecordingMediaObject(OT_VIDEO);
        auto *paused = new RecordingMediaObject(OT_VIDEO);
        page->addObject(playing, QPointF(0, 0), false, false);
        page->addObject(paused, QPointF(50, 0), false, false);
        page->showEnter(true);
        // Set directly rather than through a property, so received stays empty until the page
        // sends something.
        playing->playing = true;
        now = 1100;
        // Entered at 1000 and read at 1100, so 100 ms have passed.
        QCOMPARE(own->frameClockMs(), qint64(100));

        page->holdFrameClock(true);
        now = 5000;
        // The clock was held at 100, so the jump to 5000 does not count.
        QCOMPARE(own->frameClockMs(), qint64(100));
        QVERIFY(own->isFrameClockHeld());
        QCOMPARE(playing->received, QStringList{QString("%1:false").arg(SP_VIDEO_PLAY)});
        page->frameStep();
        page->frameStep();
        // Two steps of 40 ms on top of 100 give 180.
        QCOMPARE(own->frameClockMs(), qint64(180));
        // The first entry is the pause sent by the hold. After it comes one seek of 0.04 seconds
        // for each step.
        QCOMPARE(playing->received.mid(1),
                 (QStringList{QString("%1:0.04").arg(SP_VIDEO_SEEK), QString("%1:0.04").arg(SP_VIDEO_SEEK)}));
        QVERIFY(paused->received.isEmpty()); // a video that did not play is left alone

        page->holdFrameClock(false);
        QCOMPARE(playing->received.last(), QString("%1:true").arg(SP_VIDEO_PLAY));
        now = 5020;
        // The clock goes on from 180 at time 5000, so 20 ms later it shows 200. The time spent on
        // hold is left out.
        QCOMPARE(own->frameClockMs(), qint64(200));

        // A step on a running clock holds it first; entering again starts from 0.
        page->frameStep();
        now = 9000;
        // The step holds the clock at 200 and adds 40. The later jump to 9000 no longer moves it.
        QCOMPARE(own->frameClockMs(), qint64(240));
        page->showEnter(false);
        QCOMPARE(own->frameClockMs(), qint64(0));
        QVERIFY(!own->isFrameClockHeld());
        // Takes the lambda away again before the local variable it refers to goes out of scope.
        CPage::setProgramClock({});
    }

    void frameworkReleaseStopsEngines()
    {
        page->setNamedProperty("vpjson", kProgram);
        QObject *engine = page->getEngine();
        const QString name = engine->objectName();
        // Closing the main window must already stop the scripts, before the framework is released.
        GetFramework()->onMainWindowClosing();
        QVERIFY(driver->log.names().contains("stopScripts"));
        driver->log.clear();
        delete fixture; // ReleaseFramework
        fixture = nullptr;
        // The release has to stop and restore the engines before it destroys them, since a
        // destroyed engine could no longer be asked to restore.
        QCOMPARE(driver->log.names().mid(0, 3),
                 (QStringList{"stopScripts", "resetRunningBlock", "restoreStatus"}));
        QVERIFY(driver->log.names().contains("destroyEngine"));
        // flushDeletes() has not been called here, so the release itself must have delivered the
        // pending deletions.
        QVERIFY(driver->alive.isEmpty()); // deleted before the release returned
    }

    // Reads the dynamic section of the built library, where each NEEDED entry names a library it
    // is linked to. The engine may be reached only through the registered driver, so its library
    // must not be listed.
    void frameworkLibraryDoesNotLinkTheEngine()
    {
        const QString readelf = QStandardPaths::findExecutable("readelf");
        if (readelf.isEmpty())
            QSKIP("readelf is not installed");
        QProcess run;
        run.start(readelf, {"-d", QString::fromLocal8Bit(qgetenv("VMC_BIN_DIR")) + "/libframework.so"});
        QVERIFY(run.waitForFinished(60000));
        const QString out = QString::fromLocal8Bit(run.readAllStandardOutput());
        // Without this check, empty output from a failed readelf run would pass the next one.
        QVERIFY(out.contains("NEEDED"));
        QVERIFY(!out.contains("blockrunner"));
    }
};

VMC_TEST_CLASS(TestProgramHosting)
#include "tst_program_hosting.moc"
