/*
 * Drives block programs through the framework on a shown QGraphicsView and judges them by timer
 * ticks, screen pixels and reopened documents. Programs go in as JSON under "vpjson"; the page and
 * its objects then have engines, which the tests handle as plain QObjects, calling a slot by name
 * and watching a child QTimer. The fixture and its creator callbacks are set up before objects are
 * created or loaded. Where programs are run, runProgram takes 1 to start and 0 to stop. Ticks and
 * repaints need the event loop, so their effects are awaited with timeouts.
 */
#include "FakeCallbacks.h"
#include "ObjectTestKind.h"
#include "TestFixtures.h"
#include "TestMain.h"

#include "Page.h"

#include "framework/BlockEngine.h"
#include "framework/framework.h"
#include "kvobjects/kvobjects.h"

#include <QApplication>
#include <QDir>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QPushButton>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// The page: a green flag, a forever loop, and inside it an if-else whose
// condition is missing (false) and whose else branch names no block.
const QString kPageProgram = QStringLiteral(R"({"broadcasts":[{"name":"go"}],"blocks":[
 {"id":"hat","opcode":"event_whenflagclicked","topLevel":true,"next":"loop","x":"10","y":"10"},
 {"id":"loop","opcode":"control_forever","parent":"hat","inputs":{"SUBSTACK":{"extern":"branch"}}},
 {"id":"branch","opcode":"control_if_else","parent":"loop","inputs":{"SUBSTACK2":{"extern":"gone"}}}
]})");
// The picture: a green flag, a forever loop around an if whose sub-block is
// missing, and a move by no steps (a step per tick that leaves the picture in place).
const QString kObjectProgram = QStringLiteral(R"({"blocks":[
 {"id":"ohat","opcode":"event_whenflagclicked","topLevel":true,"next":"oloop"},
 {"id":"oloop","opcode":"control_forever","inputs":{"SUBSTACK":{"extern":"oif"}}},
 {"id":"oif","opcode":"control_if","next":"move","inputs":{"SUBSTACK":{"extern":"missing"}}},
 {"id":"move","opcode":"motion_movesteps","inputs":{"STEPS":{"value":"0"}}}
]})");

// A command map as the engine's command road takes it.
QVariantMap command(const QString &name, const QVariantMap &args = {})
{
    QVariantMap map = args;
    // Inserted after the copy, so the name replaces an entry called "command" that args might
    // already hold.
    map.insert(QStringLiteral("command"), name);
    return map;
}

// Through the engine's meta object only: the test links no engine code.
void send(QObject *engine, const QVariantMap &map)
{
    // The direct connection runs the slot before this returns, so a series of sends takes effect
    // in the order written. The slot is found by its name and argument type at run time; if either
    // differs, invokeMethod returns false and the check fails. QVERIFY leaves only this helper on
    // failure: the failure is recorded, but the calling test goes on.
    QVERIFY(QMetaObject::invokeMethod(engine, "onRecvCommand", Qt::DirectConnection,
                                      Q_ARG(QVariantMap, map)));
}

// Serves as the creator and the stream creator of the tests with program displays: the first
// passes isNew on, the second passes false for objects read from a file. A type not listed gives
// null, so a new kind of object in these tests needs a case here. The test shape takes no isNew
// and is built the same way for both.
CKVRootObject *displayObject(int type, unsigned kind, bool isNew)
{
    switch (type) {
    case OT_BUBBLE:
        return createObject_vptalkthinkchart(0, int(kind), isNew);
    case OT_VP_LIST:
        return createObject_vplist(0, int(kind), isNew);
    case OT_VP_VARIABLE:
        return createObject_vpparameter(0, int(kind), isNew);
    case OT_VP_TIMER:
        return createObject_vptimer(0, int(kind), isNew);
    case fwtest::TestShapeObject::kType:
        return new fwtest::TestShapeObject(int(kind));
    default:
        return nullptr;
    }
}

// Finds objects that the tests did not create themselves, such as the bubble and timer display, or
// that came back from a file. With several of one type the first in the page's order wins; with
// none the result is null, which callers check before use.
CKVRootObject *firstOfType(IKvPage *page, int type)
{
    for (CKVRootObject *obj : page->objects())
        if (obj->GetType() == type)
            return obj;
    return nullptr;
}

// Takes the first QTimer found among the engine's descendants, so it relies on the tick timer
// being the one that search meets. A null engine gives null instead of a crash.
QTimer *tickTimer(QObject *engine)
{
    return engine ? engine->findChild<QTimer *>() : nullptr;
}

// Builds one left-button event and delivers it synchronously, past the window system's queue. A
// move names no button as its cause, while buttons tells what is held during the event: the left
// button for press and moves, none for the release. The position is in the target's own
// coordinates.
void sendMouse(QWidget *target, QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, target->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

// Opens a saved document, checks that its page and picture programs came back
// byte for byte with engines of their own, and runs it on code 1 and stops it.
void checkReopenedRunsAlike(IFramework *fw, const QString &path)
{
    // Loading goes into a fresh document, so nothing of the one that was saved can stand in for
    // what the file holds.
    IDocument *reopened = fw->newDocument(0, QString());
    int detail = -1;
    QImageEx preview;
    QVERIFY2(reopened->load(path, true, false, detail, false, preview), qPrintable(path));
    IKvPage *again = reopened->getPage(0);
    QVERIFY(again);
    // Compared as exact strings: reordering keys or changing white space on the way through a save
    // would fail here, even if the JSON meant the same.
    QCOMPARE(again->getNamedProperty("vpjson").toString(), kPageProgram);
    const QList<CKVRootObject *> objs = again->objects();
    // Comes before the calls to first(), which needs a list that is not empty.
    QCOMPARE(objs.size(), 1);
    QCOMPARE(objs.first()->getOtherParams("vpjson").toString(), kObjectProgram);
    QVERIFY(again->getEngine());
    QVERIFY(dynamic_cast<CPage *>(again)->objectEngine(objs.first()));

    QString text;
    bool flag = false;
    QVariant value;
    fw->setCurrentDocument(reopened);
    reopened->runProgram(1, QString(), QString(), QString(), text, flag, value);
    // The spy is attached after the start, and a tick missed before that does no harm: both
    // programs loop forever, so another follows. One tick within ten seconds is enough. Only the
    // page's engine is timed here; for the picture's engine the check is that it exists.
    QSignalSpy reopenedTicks(tickTimer(again->getEngine()), &QTimer::timeout);
    QVERIFY(reopenedTicks.wait(10000));
    reopened->runProgram(0, QString(), QString(), QString(), text, flag, value);
    // Read straight after the stop with no wait, so stopping has to halt the timer within the
    // runProgram call itself.
    QVERIFY(!tickTimer(again->getEngine())->isActive());
}

// A document with page and object programs on a real view, the engine library
// loaded by the framework at run time: the programs run on code 1 while the
// picture can still be dragged, stop on code 0, and keep through save and load.
class TestProgramScreenshot : public QObject
{
    Q_OBJECT

private slots:
    void programsRunBesideInputAndSurviveSaving()
    {
        // Holds only while nothing in this process has loaded the engine yet. Qt Test runs the
        // slots in the order they are declared, so a test that gives out programs must not be
        // placed ahead of this one.
        QVERIFY(!GetBlockEngineDriver()); // nothing linked in: the framework loads it
        fwtest::FrameworkFixture fixture;
        // Two callbacks are needed because objects come about in two ways: this one passes isNew
        // through for objects made by the test, the next passes false for those read back from a
        // file. Types other than images give null.
        fixture.callback.creator = [](int type, unsigned kind, bool isNew, IKvPage *page) -> CKVRootObject * {
            return type == OT_IMAGE ? createObject_image(0, int(kind), isNew, page) : nullptr;
        };
        fixture.callback.streamCreator = [](int type, unsigned kind, IKvPage *page) -> CKVRootObject * {
            return type == OT_IMAGE ? createObject_image(0, int(kind), false, page) : nullptr;
        };
        IFramework *fw = GetFramework();
        fw->setEnabled(true);
        IDocument *doc = fw->newDocument(0, QString());
        fw->setCurrentDocument(doc);
        IKvPage *page = doc->getCurrentPage();

        QImage picture(120, 90, QImage::Format_ARGB32);
        picture.fill(QColor(200, 40, 40));
        CKVRootObject *obj = fw->createImageObject(OT_IMAGE, picture, -1, true, page);
        QVERIFY(obj);
        QVERIFY(page->addObject(obj, QPointF(100, 100), false, false));
        obj->setOtherParams(QStringLiteral("vpjson"), kObjectProgram);
        page->setNamedProperty("vpjson", kPageProgram);

        // Checked once both programs are set and before anything runs: together with the check at
        // the top it shows that the driver appeared in between.
        QVERIFY(GetBlockEngineDriver());
        QObject *pageEngine = page->getEngine();
        QObject *objEngine = dynamic_cast<CPage *>(page)->objectEngine(obj);
        QVERIFY(pageEngine);
        QVERIFY(objEngine);
        // The class name is compared as text because the engine's type is not available to the
        // test at compile time.
        QCOMPARE(pageEngine->metaObject()->className(), "CBlockrunner");

        QGraphicsView view(page->getScene());
        view.setSceneRect(page->getRect());
        view.resize(800, 600);
        view.show();
        // The view must be on screen before the mouse positions are worked out with mapFromScene
        // and before its contents are grabbed.
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        QString text;
        bool flag = false;
        QVariant value;
        doc->runProgram(1, QString(), QString(), QString(), text, flag, value);
        QTimer *pageTimer = tickTimer(pageEngine);
        QTimer *objTimer = tickTimer(objEngine);
        QVERIFY(pageTimer && pageTimer->isActive());
        QVERIFY(objTimer && objTimer->isActive());
        QSignalSpy pageTicks(pageTimer, &QTimer::timeout);
        QSignalSpy objTicks(objTimer, &QTimer::timeout);
        // Five ticks from each engine show that neither forever loop keeps the thread to itself: a
        // loop that never returned would stop the event loop and with it both counters.
        QTRY_VERIFY_WITH_TIMEOUT(pageTicks.count() >= 5 && objTicks.count() >= 5, 20000);

        // The loops give the thread back: the picture follows a drag meanwhile.
        const QPointF before = obj->getPos();
        QWidget *viewport = view.viewport();
        // The drag starts at the picture's centre, mapped from item to scene to viewport
        // coordinates, so the press lands on the picture wherever the view has placed the page.
        const QPoint from = view.mapFromScene(obj->GetGraphicsItemPtr()->mapToScene(
            obj->getClientRect().center()));
        const QPoint to = from + QPoint(60, 40);
        sendMouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton);
        // Four even steps make a gradual drag rather than one jump: with an offset of (60, 40) the
        // moves are at (15, 10), (30, 20), (45, 30) and (60, 40) from the start. The last one
        // reaches the release point.
        for (int i = 1; i <= 4; ++i)
            sendMouse(viewport, QEvent::MouseMove, from + (to - from) * i / 4, Qt::LeftButton);
        sendMouse(viewport, QEvent::MouseButtonRelease, to, Qt::NoButton);
        QTRY_VERIFY_WITH_TIMEOUT(obj->getPos() != before, 10000);
        // The count is taken after the drag, so the three further ticks prove that the program
        // went on running and was not halted by the mouse input.
        const int ticksSoFar = objTicks.count();
        QTRY_VERIFY_WITH_TIMEOUT(objTicks.count() >= ticksSoFar + 3, 20000);

        const QImage shot = view.viewport()->grab().toImage();
        const QString shotPath = QDir(QDir::tempPath()).filePath("programs-running.png");
        QVERIFY(shot.save(shotPath, "PNG"));
        // Copies for a person to look at are made only when this variable is set; the checks are
        // the same either way.
        const QString wanted = qEnvironmentVariable("VMC_SCREENSHOT_DIR");
        if (!wanted.isEmpty()) {
            QVERIFY(QDir().mkpath(wanted));
            // QFile::copy refuses to overwrite, so a copy left by an earlier run has to go first.
            // The result is ignored because there may be no such file.
            QFile::remove(QDir(wanted).filePath("programs-running.png"));
            QVERIFY(QFile::copy(shotPath, QDir(wanted).filePath("programs-running.png")));
        }
        // Worked out again because the drag has moved the picture. The grabbed image is in device
        // pixels, so the view position is multiplied by the pixel ratio: at a ratio of 2, point
        // (100, 80) is read at (200, 160).
        const QPointF centre = obj->GetGraphicsItemPtr()->mapToScene(obj->getClientRect().center());
        QCOMPARE(QColor(shot.pixel(view.mapFromScene(centre) * shot.devicePixelRatio())),
                 QColor(200, 40, 40));

        doc->runProgram(0, QString(), QString(), QString(), text, flag, value);
        QVERIFY(!pageTimer->isActive());
        QVERIFY(!objTimer->isActive());

        // Save and load: the programs come back byte for byte, with engines.
        vmctest::TempFolder folder;
        const QString path = folder.file("programs.qwd");
        // Saved after the stop, with the picture at its dragged place. The reopening check looks
        // at programs, object count and engines, not at that position.
        QCOMPARE(doc->save(path), 1);
        if (!wanted.isEmpty()) {
            QFile::remove(QDir(wanted).filePath("programs.qwd"));
            QVERIFY(QFile::copy(path, QDir(wanted).filePath("programs.qwd")));
        }
        checkReopenedRunsAlike(fw, path);
    }
    // The document above, opened by the program's window and saved there under
    // a new name, runs alike: the window keeps both programs through its save.
    void aDocumentSavedByTheWindowRunsAlike()
    {
        fwtest::FrameworkFixture fixture;
        fixture.callback.creator = [](int type, unsigned kind, bool isNew, IKvPage *page) -> CKVRootObject * {
            return type == OT_IMAGE ? createObject_image(0, int(kind), isNew, page) : nullptr;
        };
        fixture.callback.streamCreator = [](int type, unsigned kind, IKvPage *page) -> CKVRootObject * {
            return type == OT_IMAGE ? createObject_image(0, int(kind), false, page) : nullptr;
        };
        IFramework *fw = GetFramework();
        fw->setEnabled(true);
        // The stored file has to contain exactly the two program constants at the top, since the
        // check compares strings. Changing either constant therefore means saving this document
        // anew.
        checkReopenedRunsAlike(fw, QStringLiteral(VMC_TEST_DATA_DIR "/framework/programs-saved-by-window.qwd"));
    }
    // The objects of a running page, the engine loaded at run time: an object
    // saying "Hello" beside the option pop-up with four buttons, a variable
    // display, the running timer display and a pen square. The displays keep
    // their places through save and load.
    void bubblePopupAndDisplaysOnAPage()
    {
        fwtest::FrameworkFixture fixture;
        fixture.callback.creator = [](int type, unsigned kind, bool isNew, IKvPage *) {
            return displayObject(type, kind, isNew);
        };
        fixture.callback.streamCreator = [](int type, unsigned kind, IKvPage *) {
            return displayObject(type, kind, false);
        };
        IFramework *fw = GetFramework();
        fw->setEnabled(true);
        IDocument *doc = fw->newDocument(0, QString());
        fw->setCurrentDocument(doc);
        IKvPage *page = doc->getCurrentPage();
        // A fixed page size lets the object and pen coordinates below be plain numbers. The view
        // is later made 40 larger each way, so the whole page fits unscaled.
        page->setRect(QRectF(0, 0, 640, 480));
        // A program without blocks still brings an engine into being, so commands can be sent to
        // it with no script of its own interfering.
        const QString empty = QStringLiteral("{\"blocks\":[],\"broadcasts\":[]}");
        page->setNamedProperty("vpjson", empty);
        QObject *pageEngine = page->getEngine();
        QVERIFY(pageEngine);
        QCOMPARE(pageEngine->metaObject()->className(), "CBlockrunner");

        auto *cat = new fwtest::TestShapeObject;
        QVERIFY(page->addObject(cat, QPointF(80, 120), false, false));
        cat->setOtherParams("object_name", "Cat");
        cat->setOtherParams("vpjson", empty);
        QObject *engine = dynamic_cast<CPage *>(page)->objectEngine(cat);
        QVERIFY(engine);

        CKVRootObject *var = fw->createObject(OT_VP_VARIABLE, -1, true, nullptr);
        QVERIFY(var);
        // Name, scope and owner are set before the display joins the page. The owner is the page's
        // own id, matching the page scope, and the command that sets the value goes to the page's
        // engine.
        var->setOtherParams("vp_name", "score");
        var->setOtherParams("vp_scope_page", true);
        var->setOtherParams("vp_owner", page->getGuid());
        QVERIFY(page->addObject(var, QPointF(460, 20), false, false));
        // VALUE carries the variable's name, which has to match vp_name above, and NUM carries the
        // number. The test later checks that the display is visible, not that it reads 42.
        send(pageEngine, command("data_setvariableto", {{"VALUE", "score"}, {"NUM", "42"}}));
        doc->doCommand(QVariantMap());
        // This goes to the document rather than to an engine. The test adds no timer display
        // itself, yet looks for one on the page further down, so the display has to result from
        // this command.
        doc->doCommand(command("sensing_timeroper", {{"TIMER_OPER", "start"}}));

        send(engine, command("pen_setPenColorToColor", {{"value", "#00a000"}}));
        send(engine, command("pen_setPenSizeTo", {{"SIZE", 5}}));
        // The pen is still up for this first move, so no line leads from the cat's starting place
        // to the corner.
        send(engine, command("motion_goto", {{"X", 400.0}, {"Y", 120.0}}));
        send(engine, command("pen_penDown"));
        // The corners run right, down, left and up again. The last equals the starting corner
        // (400, 120), which closes a shape 160 wide and 120 high.
        for (const QPointF &p : {QPointF(560, 120), QPointF(560, 240), QPointF(400, 240), QPointF(400, 120)})
            send(engine, command("motion_goto", {{"X", p.x()}, {"Y", p.y()}}));
        // Lifted before the cat goes back, or the return would draw a line across the page.
        send(engine, command("pen_penUp"));
        send(engine, command("motion_goto", {{"X", 130.0}, {"Y", 145.0}}));
        // Five strings go in, while the count below expects four visible buttons, so list and
        // count have to be changed together. The bubble looked up later is likewise not created by
        // the test itself.
        send(engine, command("looks_askandchoose",
                             {{"MESSAGE", "Hello"},
                              {"value", QStringList{"red", "green", "blue", "cyan", "pink"}}}));

        QGraphicsView view(page->getScene());
        view.setSceneRect(page->getRect());
        view.resize(680, 520);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        QWidget *options = nullptr;
        // The pop-up is a widget embedded in the scene, so it is reached through its proxy item. A
        // proxy may hold no widget, hence the null check, and inherits() matches by class name
        // without needing the class's header.
        for (QGraphicsItem *item : page->getScene()->items())
            if (auto *proxy = dynamic_cast<QGraphicsProxyWidget *>(item))
                if (proxy->widget() && proxy->widget()->inherits("CVPOptionResponseWidget"))
                    options = proxy->widget();
        QVERIFY(options);
        QTRY_VERIFY(options->isVisible());
        int shown = 0;
        // findChildren also returns hidden buttons, so visibility is counted rather than the
        // length of the list.
        for (QPushButton *button : options->findChildren<QPushButton *>())
            shown += button->isVisible() ? 1 : 0;
        QCOMPARE(shown, 4);

        CKVRootObject *bubble = firstOfType(page, OT_BUBBLE);
        CKVRootObject *timer = firstOfType(page, OT_VP_TIMER);
        QVERIFY(bubble && bubble->isVisible());
        QVERIFY(timer && timer->isVisible());
        QVERIFY(var->isVisible());
        // Kept from before the save as the reference for the reopened displays.
        const QPointF varPos = var->getPos();
        const QPointF timerPos = timer->getPos();

        const QImage shot = view.grab().toImage();
        QVERIFY(!shot.isNull());
        vmctest::TempFolder folder;
        const QString shotPath = folder.file("program-objects.png");
        QVERIFY(shot.save(shotPath, "PNG"));
        const QString wanted = qEnvironmentVariable("VMC_SCREENSHOT_DIR");
        if (!wanted.isEmpty()) {
            QVERIFY(QDir().mkpath(wanted));
            QFile::remove(QDir(wanted).filePath("program-objects.png"));
            QVERIFY(QFile::copy(shotPath, QDir(wanted).filePath("program-objects.png")));
        }
        // The pen square's top edge shows in the window.
        const QColor edge(shot.pixel(view.mapFromScene(QPointF(480, 120))));
        // The pen colour #00a000 has green 160 and red 0, so the limits leave room for blending
        // while a white page, with red 255, fails.
        QVERIFY2(edge.green() > 120 && edge.red() < 80, qPrintable(edge.name()));

        doc->doCommand(command("sensing_timeroper", {{"TIMER_OPER", "stop"}}));
        const QString path = folder.file("displays.qwd");
        QCOMPARE(doc->save(path), 1);
        IDocument *reopened = fw->newDocument(0, QString());
        int detail = -1;
        QImageEx preview;
        QVERIFY(reopened->load(path, true, false, detail, false, preview));
        IKvPage *again = reopened->getPage(0);
        CKVRootObject *varAgain = firstOfType(again, OT_VP_VARIABLE);
        CKVRootObject *timerAgain = firstOfType(again, OT_VP_TIMER);
        // Both lookups give null if the type did not survive the file, so this guards the calls
        // below.
        QVERIFY(varAgain && timerAgain);
        QCOMPARE(varAgain->getPos(), varPos);
        QCOMPARE(timerAgain->getPos(), timerPos);
        QCOMPARE(varAgain->getOtherParams("vp_name").toString(), QStringLiteral("score"));
    }

    // The page program broadcasts at the green flag; the cat receives it and
    // clones itself; meanwhile command maps draw a green pen square with a
    // third object and move it, and the clone is moved apart from its
    // original. All of it shows in the window, pen layer below the objects.
    void broadcastClonePenAndMoves()
    {
        fwtest::FrameworkFixture fixture;
        fixture.callback.creator = [](int type, unsigned kind, bool isNew, IKvPage *) {
            return displayObject(type, kind, isNew);
        };
        fixture.callback.streamCreator = [](int type, unsigned kind, IKvPage *) {
            return displayObject(type, kind, false);
        };
        IFramework *fw = GetFramework();
        fw->setEnabled(true);
        IDocument *doc = fw->newDocument(0, QString());
        fw->setCurrentDocument(doc);
        auto *page = dynamic_cast<CPage *>(doc->getCurrentPage());
        QVERIFY(page);
        page->setRect(QRectF(0, 0, 640, 480));
        // One flag sends one broadcast with no loop, so exactly one clone is expected. The name
        // "split" has to be the same here and in the cat's receiving block.
        page->setNamedProperty("vpjson", QStringLiteral(R"({"broadcasts":[{"name":"split"}],"blocks":[
 {"id":"hat","opcode":"event_whenflagclicked","topLevel":true,"next":"send"},
 {"id":"send","opcode":"event_broadcast","parent":"hat","fields":{"BROADCAST_OPTION":{"value":"split"}}}]})"));

        auto *cat = new fwtest::TestShapeObject;
        QVERIFY(page->addObject(cat, QPointF(80, 120), false, false));
        cat->setOtherParams("object_name", "Cat");
        cat->setOtherParams("vpjson", QStringLiteral(R"({"blocks":[
 {"id":"rh","opcode":"event_whenbroadcastreceived","topLevel":true,"next":"cc","fields":{"BROADCAST_OPTION":{"value":"split"}}},
 {"id":"cc","opcode":"control_create_clone_of","parent":"rh","fields":{"CLONE_OPTION":{"value":"_myself_"}}}]})"));
        // A separate object draws, so the cat stays where it was put and can be compared with its
        // clone. Its empty program is there to give it an engine.
        auto *pen = new fwtest::TestShapeObject;
        QVERIFY(page->addObject(pen, QPointF(20, 20), false, false));
        pen->setOtherParams("object_name", "Pen");
        pen->setOtherParams("vpjson", QStringLiteral("{\"blocks\":[],\"broadcasts\":[]}"));
        QObject *penEngine = page->objectEngine(pen);
        QVERIFY(page->getEngine() && page->objectEngine(cat) && penEngine);
        QCOMPARE(penEngine->metaObject()->className(), "CBlockrunner");

        QGraphicsView view(page->getScene());
        view.setSceneRect(page->getRect());
        view.resize(680, 520);
        view.show();
        // The window is up before the programs start, so what follows has to reach the screen
        // through repaints of an open view.
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        QString text;
        bool flag = false;
        QVariant value;
        doc->runProgram(1, QString(), QString(), QString(), text, flag, value);
        send(penEngine, command("pen_setPenColorToColor", {{"value", "#00a000"}}));
        send(penEngine, command("pen_setPenSizeTo", {{"SIZE", 5}}));
        send(penEngine, command("motion_goto", {{"X", 400.0}, {"Y", 120.0}}));
        send(penEngine, command("pen_penDown"));
        for (const QPointF &p : {QPointF(560, 120), QPointF(560, 240), QPointF(400, 240), QPointF(400, 120)})
            send(penEngine, command("motion_goto", {{"X", p.x()}, {"Y", p.y()}}));
        send(penEngine, command("pen_penUp"));
        // The pen object ends well away from the square, the cat and the clone's later place, so
        // each can be sampled without overlap.
        send(penEngine, command("motion_goto", {{"X", 130.0}, {"Y", 400.0}}));

        // The engines tick on their own timers: broadcast, receipt, clone.
        QTRY_COMPARE_WITH_TIMEOUT(page->cloneCount(), 1, 20000);
        CKVRootObject *clone = nullptr;
        // The clone is recognised by the original's id stored in it, not by its place or name,
        // which it could share with the cat.
        for (CKVRootObject *obj : page->getAllObjects())
            if (obj->getOtherParams("vpcloneparent").toString() == cat->getObjectGUID())
                clone = obj;
        QVERIFY(clone);
        QObject *cloneEngine = page->objectEngine(clone);
        QVERIFY(cloneEngine);
        send(cloneEngine, command("motion_goto", {{"X", 300.0}, {"Y", 330.0}}));
        // Shows that motion_goto places an object's centre, not its corner. The sample points
        // below are reckoned from that.
        QCOMPARE(pen->sceneRect().center(), QPointF(130, 400));
        QCOMPARE(clone->getClientRect().size(), cat->getClientRect().size());

        // Assigned inside the waiting condition below, so every poll grabs a new picture. The
        // pixel checks after it then all read the one grab that passed.
        QImage shot;
        // Captures shot by reference and so reads the latest grab; it is of use only once an image
        // has been assigned.
        auto pixel = [&](double x, double y) {
            return QColor(shot.pixel(view.mapFromScene(QPointF(x, y)) * shot.devicePixelRatio()));
        };
        // The limits accept the pen's (0, 160, 0) and reject the shapes' pure red and blue as well
        // as white.
        auto green = [](const QColor &c) { return c.green() > 120 && c.red() < 80 && c.blue() < 80; };
        // The view repaints in the event loop: wait until the clone shows in its place.
        QTRY_VERIFY_WITH_TIMEOUT((shot = view.viewport()->grab().toImage(), pixel(275, 330) == QColor(Qt::red)),
                                 10000);
        // The clone's centre is at x 300, so 275 and 325 lie 25 to either side of it, one in each
        // colour half.
        QCOMPARE(pixel(325, 330), QColor(Qt::blue));   // the clone's right half
        QCOMPARE(pixel(105, 145), QColor(Qt::red));    // the original where it was
        QCOMPARE(pixel(155, 145), QColor(Qt::blue));
        QCOMPARE(pixel(105, 400), QColor(Qt::red));    // the pen object, moved
        // The midpoints of the four sides: the top runs from x 400 to 560, which gives 480, and
        // the right side from y 120 to 240, which gives 180.
        for (const QPointF &edge : {QPointF(480, 120), QPointF(560, 180), QPointF(480, 240), QPointF(400, 180)})
            QVERIFY2(green(pixel(edge.x(), edge.y())), qPrintable(pixel(edge.x(), edge.y()).name()));
        QVERIFY(!green(pixel(480, 180))); // inside the square: the page
        QVERIFY(!green(pixel(20, 20)));   // where the pen object started: nothing drawn

        const QString bin = qEnvironmentVariable("VMC_BIN_DIR");
        // With the variable set, the picture goes to a folder beside the given one: "build/bin"
        // leads to "build/screenshots" once cleanPath has folded the "..". Otherwise it goes to
        // the temporary folder.
        const QString folder = bin.isEmpty() ? QDir::tempPath() : QDir(bin).filePath("../screenshots");
        QVERIFY(QDir().mkpath(folder));
        const QString shotPath = QDir::cleanPath(QDir(folder).filePath("program-broadcast-clone-pen.png"));
        QVERIFY(shot.save(shotPath, "PNG"));
        qInfo().noquote() << "screenshot:" << shotPath;

        doc->runProgram(0, QString(), QString(), QString(), text, flag, value);
        // Checked with no wait, so the clones have to be gone from the count when runProgram
        // returns. The clone and its engine are not touched after the stop.
        QCOMPARE(page->cloneCount(), 0); // clones go when programs stop
    }
};

// The class carries Q_OBJECT inside a .cpp file, so its generated meta-object code has to be
// included below, after the class is complete.
VMC_XVFB_TEST_CLASS(TestProgramScreenshot)
#include "tst_program_screenshot.moc"
