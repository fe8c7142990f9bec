/*
 * Drives the block command interpreter, CBlockrunner, with command maps built by cmd() and checks
 * the effect on page objects, the pen image, sound state, variables, lists, the current page and
 * clones. Each run of a test function, or of one of its data rows, gets its own PageFixture from
 * init(), and cleanup() destroys it again. A typical test adds a shape, takes its engine from the
 * fixture, sends commands through onRecvCommand() and compares what the object or engine then
 * reports. Costume, video and some sound commands are observed through a PropertyRecorder placed
 * on the page, which keeps the raw bytes sent to it so that a test can decode or count them.
 */
#include "EngineFixture.h"
#include "framework/BlockEngine.h"
#include "NullSoundServer.h"
#include "TestMain.h"

#include "Document.h"

#include <QTemporaryDir>
#include <kvobjects/MediaObjects.h>
#include <kvobjects/kvobjects.h>
#include <QtTest>

using enginetest::cmd;

namespace {

// Keeps the special properties handed to it: id and the bytes of the stream.
class PropertyRecorder : public fwtest::FakeObject
{
public:
    explicit PropertyRecorder(int type) : FakeObject(type) {}
    // Kept in order of arrival with repeats, so last() can search from the back and count() can
    // show that a command arrived exactly once.
    QList<QPair<int, QByteArray>> received;
    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override
    {
        QByteArray bytes;
        // readAll() takes what lies between the current position and the end. A stream without a
        // device is recorded with empty bytes, so the call still counts.
        if (QIODevice *device = stream.device())
            bytes = device->readAll();
        received.append({id, bytes});
        return true;
    }
    // Decodes the newest payload for the id. The stream holds no type information, so T must be
    // the very type the sender wrote: reading a qint32 payload as qint64 would run past its end.
    // An id that never arrived gives a default T, the same result as a payload of 0; count() tells
    // the two apart.
    template <typename T>
    T last(int id) const
    {
        for (int i = received.size() - 1; i >= 0; --i) {
            if (received.at(i).first == id) {
                QDataStream in(received.at(i).second);
                T value{};
                in >> value;
                return value;
            }
        }
        return T{};
    }
    int count(int id) const
    {
        int n = 0;
        for (const auto &entry : received)
            n += entry.first == id ? 1 : 0;
        return n;
    }
};

} // namespace

// The command interpreter on page objects: motion, size, stacking, costumes,
// pen, sound, video, variables, lists, pages, clones.
class TestEngineCommands : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<enginetest::PageFixture> f;

    // Works in scene coordinates, so position and transform are included. The tests compare the
    // result with exact rectangles, which holds only while the item's bounding rectangle adds no
    // margin for an outline.
    QRectF box(CKVRootObject *obj)
    {
        return obj->GetGraphicsItemPtr()->sceneBoundingRect();
    }

private slots:
    void init() { f = std::make_unique<enginetest::PageFixture>(); }
    // Emptying f here keeps two fixtures from overlapping: the assignment in init() builds the new
    // fixture before it lets go of an old one.
    void cleanup() { f.reset(); }

    // The anchor names the side that stays put; an axis it doesn't name grows around the centre.
    // In the first row the centre (150, 125) is kept while the size doubles to 200 x 100, which
    // gives the corner (50, 75).
    void resize_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("keepRatio");
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<QRectF>("expected"); // from (100, 100, 100 x 50)
        QTest::newRow("width 200, ratio") << "looks_setwidthto" << 200.0 << true << ""
                                          << QRectF(50, 75, 200, 100);
        // Only x is pinned, at 100. The height still grows evenly around y = 125, so the top moves
        // to 75.
        QTest::newRow("width 200, left") << "looks_setwidthto" << 200.0 << true << "left"
                                         << QRectF(100, 75, 200, 100);
        QTest::newRow("width 200, top") << "looks_setwidthto" << 200.0 << true << "top"
                                        << QRectF(50, 100, 200, 100);
        // The corner (200, 150) stays: 200 - 200 = 0 and 150 - 100 = 50.
        QTest::newRow("width 200, bottomright")
            << "looks_setwidthto" << 200.0 << true << "bottomright" << QRectF(0, 50, 200, 100);
        QTest::newRow("width 200, free") << "looks_setwidthto" << 200.0 << false << ""
                                         << QRectF(50, 100, 200, 50);
        QTest::newRow("height 100, ratio") << "looks_setheightto" << 100.0 << true << ""
                                           << QRectF(50, 75, 200, 100);
        // The width becomes 100 + 50 = 150, the ratio makes the height 75, and the top is 125 -
        // 37.5 = 87.5.
        QTest::newRow("change width by 50") << "looks_changewidthby" << 50.0 << true << "left"
                                            << QRectF(100, 87.5, 150, 75);
        QTest::newRow("change height by -25, free")
            << "looks_changeheightby" << -25.0 << false << "top" << QRectF(100, 100, 100, 25);
        // An amount that is not finite must leave the rectangle as it was, rather than reach the
        // geometry.
        QTest::newRow("NaN width") << "looks_setwidthto" << qQNaN() << true << ""
                                   << QRectF(100, 100, 100, 50);
        QTest::newRow("infinite width") << "looks_setwidthto" << qInf() << true << ""
                                        << QRectF(100, 100, 100, 50);
    }

    void resize()
    {
        QFETCH(QString, command);
        QFETCH(double, amount);
        QFETCH(bool, keepRatio);
        QFETCH(QString, anchor);
        QFETCH(QRectF, expected);
        auto *shape = f->addShape(QPointF(100, 100));
        CBlockrunner *engine = f->objectEngine(shape);
        // Ratio mode and anchor are state that the engine holds between commands, so both must be
        // sent before the command that resizes.
        engine->onRecvCommand(cmd("looks_resizemode", {{"VALUE", keepRatio}}));
        engine->onRecvCommand(cmd("looks_resizealign", {{"value", anchor}}));
        // The parameter name follows from the command name: "looks_changeheightby" has no "width"
        // but has "change", so its amount goes under "DHEIGHT". A new row needs a command name
        // that fits this scheme.
        const QString key = command.contains("width") ? (command.contains("change") ? "DWIDTH" : "WIDTH")
                                                      : (command.contains("change") ? "DHEIGHT" : "HEIGHT");
        engine->onRecvCommand(cmd(command, {{key, amount}}));
        QCOMPARE(box(shape), expected);
    }

    void resizeFromZeroSetsOnlyTheSideAsked()
    {
        auto *shape = f->addShape(QPointF(100, 100));
        // With a width of 0 there is no ratio to keep, since 80 / 0 gives no usable scale. The
        // height must therefore stay 50.
        shape->setRect(QRectF(0, 0, 0, 50));
        CBlockrunner *engine = f->objectEngine(shape);
        engine->onRecvCommand(cmd("looks_setwidthto", {{"WIDTH", 80.0}}));
        QCOMPARE(shape->getSize(), QSizeF(80, 50));
    }

    void moveStepsFacingLeft()
    {
        auto *shape = f->addShape(QPointF(100, 100));
        CBlockrunner *engine = f->objectEngine(shape);
        shape->setVPRotateType(0);
        // 180 faces left, so ten steps take the centre from (150, 125) to (140, 125).
        engine->onRecvCommand(cmd("motion_pointtowards", {{"DIRECTION", 180.0}}));
        engine->onRecvCommand(cmd("motion_movesteps", {{"STEPS", 10.0}}));
        QCOMPARE(box(shape).center(), QPointF(140, 125));
        // With rotate type 0 the new direction must not turn the item itself;
        // mirrorOnlyWhenFacingChangesSide() shows that it is mirrored instead.
        QCOMPARE(shape->getRotate(), 0.0);
        // Steps that are not a number must not move the object: a NaN coordinate would spoil each
        // later position computed from it.
        engine->onRecvCommand(cmd("motion_movesteps", {{"STEPS", qQNaN()}}));
        QCOMPARE(box(shape).center(), QPointF(140, 125));
    }

    // A watcher of an engine's commands hears each after the engine has
    // carried it out, however the engine's connections came and went.
    void watchersHearCommandsTheEngineCarriesOut_data()
    {
        QTest::addColumn<bool>("dropAllFirst");
        QTest::newRow("connected") << false;
        QTest::newRow("after every connection was dropped") << true;
    }

    void watchersHearCommandsTheEngineCarriesOut()
    {
        QFETCH(bool, dropAllFirst);
        auto *shape = f->addShape(QPointF(100, 100));
        CBlockrunner *engine = f->objectEngine(shape);
        // This drops every connection that has the engine as sender, whoever made it. Commands
        // must still be carried out afterwards, so doSendCommand() cannot depend on a connection
        // to its own signal.
        if (dropAllFirst)
            QObject::disconnect(engine, nullptr, nullptr, nullptr);
        // Must be checked before the spy exists, because the spy is itself a watcher.
        QVERIFY(!engine->commandsWatched());
        const QPointF start = box(shape).center();
        QVariantMap unwatched = cmd("motion_movesteps", {{"STEPS", 10.0}});
        engine->doSendCommand(unwatched);
        // The step is measured instead of assumed, so the test does not depend on the shape's
        // starting direction. The null check keeps the later comparison from passing with no
        // movement at all.
        const QPointF step = box(shape).center() - start;
        QVERIFY(!step.isNull());

        // Connecting the spy is what turns commandsWatched() to true.
        QSignalSpy spy(engine, &CBlockrunner::sendCommand);
        QVERIFY(engine->commandsWatched());
        QVariantMap watched = cmd("motion_movesteps", {{"STEPS", 10.0}});
        engine->doSendCommand(watched);
        // Exactly two steps from the start: with a watcher connected the command must still be
        // carried out once, not once directly and again through the signal.
        QCOMPARE(box(shape).center(), start + 2 * step);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toMap().value("command").toString(), QString("motion_movesteps"));
    }

    void gotoPlacesTheCentre()
    {
        auto *shape = f->addShape(QPointF(0, 0));
        CBlockrunner *engine = f->objectEngine(shape);
        // X and Y are the target of the centre, not of the top left corner: the 100 x 50 shape
        // ends up with its corner at (250, 175).
        engine->onRecvCommand(cmd("motion_goto", {{"X", 300.0}, {"Y", 200.0}}));
        QCOMPARE(box(shape).center(), QPointF(300, 200));
        // One coordinate that is not finite voids the whole command; the valid Y of 5 must not be
        // applied alone.
        engine->onRecvCommand(cmd("motion_goto", {{"X", qInf()}, {"Y", 5.0}}));
        QCOMPARE(box(shape).center(), QPointF(300, 200));
    }

    void mirrorOnlyWhenFacingChangesSide()
    {
        auto *shape = f->addShape(QPointF(0, 0));
        CBlockrunner *engine = f->objectEngine(shape);
        shape->setVPRotateType(0);
        QVERIFY(!shape->isMirror());
        // The steps build on each other. 180 faces left and mirrors, and 200 is still on the left,
        // so the mirror must stay and not flip back. 90 removes it, and 270, reached from the
        // unmirrored state, does not bring it back although the direction itself is stored.
        engine->onRecvCommand(cmd("motion_pointtowards", {{"DIRECTION", 180.0}}));
        QVERIFY(shape->isMirror());
        engine->onRecvCommand(cmd("motion_pointtowards", {{"DIRECTION", 200.0}}));
        QVERIFY(shape->isMirror());
        engine->onRecvCommand(cmd("motion_pointtowards", {{"DIRECTION", 90.0}}));
        QVERIFY(!shape->isMirror());
        engine->onRecvCommand(cmd("motion_pointtowards", {{"DIRECTION", 270.0}}));
        QVERIFY(!shape->isMirror());
        QCOMPARE(shape->getVPRotateDegree(), 270.0);
    }

    void layers_data()
    {
        QTest::addColumn<int>("start"); // index back to front among five
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("end");
        // The end index is start plus or minus steps, held within 0 to 4: 2 + 2 = 4, while 4 + 5
        // stays at 4 and 0 - 3 stays at 0.
        QTest::newRow("forward 1") << 1 << true << 1 << 2;
        QTest::newRow("forward 2 from third from top") << 2 << true << 2 << 4;
        QTest::newRow("forward 5 at the front") << 4 << true << 5 << 4;
        QTest::newRow("backward 2") << 3 << false << 2 << 1;
        QTest::newRow("backward at the back") << 0 << false << 3 << 0;
        QTest::newRow("zero steps") << 2 << true << 0 << 2;
        // The result must stop at 4 however large the count is.
        QTest::newRow("a billion steps") << 1 << true << 1000000000 << 4;
    }

    void layers()
    {
        QFETCH(int, start);
        QFETCH(bool, forward);
        QFETCH(int, steps);
        QFETCH(int, end);
        QList<CKVRootObject *> shapes;
        // Each new shape goes in front of the earlier ones, so the position in this list is also
        // the starting layer. The shapes are 100 wide and 10 apart, so they overlap.
        for (int i = 0; i < 5; ++i)
            shapes << f->addShape(QPointF(i * 10, 0));
        CBlockrunner *engine = f->objectEngine(shapes.at(start));
        engine->onRecvCommand(
            cmd("looks_goforwardbackwardlayers", {{"VALUE", forward}, {"NUM", steps}}));
        // This list runs from back to front, which lets indexOf() serve as the layer number.
        QCOMPARE(f->page->getAllObjects(true, false).indexOf(shapes.at(start)), end);
    }

    void frontAndBack()
    {
        auto *a = f->addShape(QPointF(0, 0));
        auto *b = f->addShape(QPointF(0, 0));
        CBlockrunner *engine = f->objectEngine(a);
        // b was added later and starts in front of a, so this comparison and the next each need a
        // real change of order.
        engine->onRecvCommand(cmd("looks_gotofrontback", {{"VALUE", true}}));
        QVERIFY(a->GetGraphicsItemPtr()->zValue() > b->GetGraphicsItemPtr()->zValue());
        engine->onRecvCommand(cmd("looks_gotofrontback", {{"VALUE", false}}));
        QVERIFY(a->GetGraphicsItemPtr()->zValue() < b->GetGraphicsItemPtr()->zValue());
    }

    void showHideAndFade()
    {
        auto *shape = f->addShape(QPointF(0, 0));
        CBlockrunner *engine = f->objectEngine(shape);
        engine->onRecvCommand(cmd("looks_show", {{"VALUE", false}}));
        QVERIFY(!shape->isShowContent());
        engine->onRecvCommand(cmd("looks_show", {{"VALUE", true}}));
        QVERIFY(shape->isShowContent());
        engine->onRecvCommand(cmd("looks_show", {{"VALUE", false}}));
        // The shape is hidden again first, so that the fade has to make it visible as well as set
        // its opacity. The value is a fraction and getOpacityEx() a percentage: 0.5 reads back as
        // 50.
        engine->onRecvCommand(cmd("looks_fadeinsec", {{"VALUE", 0.5}}));
        QVERIFY(shape->isShowContent());
        QCOMPARE(shape->getOpacityEx(), 50);
    }

    // Blocks count costumes from 1 and the object from 0, so 3 becomes 2. Values below 1 all end
    // at index 0.
    void costumes_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("index");
        QTest::newRow("1") << 1 << 0;
        QTest::newRow("3") << 3 << 2;
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("-3") << -3 << 0;
        // Subtracting 1 from the lowest int overflows, so the value has to be limited before the
        // conversion to an index and not after it.
        QTest::newRow("lowest int") << INT_MIN << 0;
    }

    void costumes()
    {
        QFETCH(int, value);
        QFETCH(int, index);
        // A recorder takes the place of a costume object, so the test sees exactly what the engine
        // sends.
        auto *obj = new PropertyRecorder(OT_MATH_TOOL);
        f->page->addObject(obj, QPointF(0, 0), false, false);
        CBlockrunner *engine = f->objectEngine(obj);
        engine->onRecvCommand(cmd("looks_switchcostumetoindex", {{"VALUE", value}}));
        QCOMPARE(obj->last<qint32>(5003), qint32(index));
        // The quotation marks in the name must come through unchanged, with no escaping added on
        // the way.
        engine->onRecvCommand(cmd("looks_switchcostumeto", {{"VALUE", "cat \"b\""}}));
        QCOMPARE(obj->last<QString>(5004), QString("cat \"b\""));
        engine->onRecvCommand(cmd("looks_nextcostume"));
        engine->onRecvCommand(cmd("looks_prevcostume"));
        // For the next and previous commands only the arrival matters, so they are counted and no
        // payload is read.
        QCOMPARE(obj->count(5001), 1);
        QCOMPARE(obj->count(5002), 1);
    }

    // The page's scene and its document's notices reach an object's engine
    // while it belongs to the page, and no longer once it has left it.
    void sceneAndDocumentReachTheEngineOnItsPage()
    {
        CBlockrunner *engine = f->objectEngine(f->addShape(QPointF(10, 10)));
        engine->startTrigger();
        // Another engine of the page hears the same, and still hears once the first has left.
        CBlockrunner *other = f->objectEngine(f->addShape(QPointF(30, 10)));
        other->startTrigger();
        auto *scene = qobject_cast<CKVPageScene *>(f->page->getScene());
        QVERIFY(scene);
        emit scene->keyEventForVP(false, Qt::Key_A, false);
        emit scene->messageForVP(QStringLiteral("go"));
        // The notice is raised by name through the meta-object system, so a misspelt name or a
        // wrong argument type fails here at run time and not when compiling.
        QVERIFY(QMetaObject::invokeMethod(f->doc->getNotifier(), "currentPageChanged", Q_ARG(int, 2)));
        QVERIFY(engine->keyValue().contains(Qt::Key_A));
        QTime time;
        quint64 sequence = 0;
        QVERIFY(engine->receiveMessage(QStringLiteral("go"), time, sequence));
        // The notice carries an index from 0 while pageSwitched() takes a page number from 1:
        // index 2 is page 3, and index 5 further down is page 6.
        QVERIFY(engine->pageSwitched(3, time));
        // From here on the engine must be cut off from both the scene and the document's notifier.
        // The events that follow use a new key, message and page, because what was heard earlier
        // may still be stored in the engine.
        engine->setBelongPage(nullptr);
        emit scene->keyEventForVP(false, Qt::Key_B, false);
        emit scene->messageForVP(QStringLiteral("again"));
        QVERIFY(QMetaObject::invokeMethod(f->doc->getNotifier(), "currentPageChanged", Q_ARG(int, 5)));
        QVERIFY(!engine->keyValue().contains(Qt::Key_B));
        QVERIFY(!engine->receiveMessage(QStringLiteral("again"), time, sequence));
        QVERIFY(!engine->pageSwitched(6, time));
        // Removing one engine must not cut the connections that the page's other engines depend
        // on.
        QVERIFY(other->keyValue().contains(Qt::Key_B));
        QVERIFY(other->pageSwitched(6, time));
    }

    // An engine that goes without leaving the page first (deleted with its
    // parent) leaves a gap among the engines the scene reaches: another
    // engine that leaves the page and comes back still hears each message once.
    void anEngineHearsOnceAfterAnotherWentWithoutLeaving()
    {
        // Built by hand and not through the fixture, because the test deletes it itself further
        // down.
        auto *gone = new CBlockrunner(f->addShape(QPointF(50, 10)), nullptr);
        gone->setBelongPage(f->page);
        CBlockrunner *engine = f->objectEngine(f->addShape(QPointF(10, 10)));
        engine->startTrigger();
        // Deleted while still on the page, with no setBelongPage(nullptr) before it. It joined
        // ahead of the other engine, so the gap lies in front of that one.
        delete gone;
        engine->setBelongPage(nullptr);
        engine->setBelongPage(f->page);
        auto *scene = qobject_cast<CKVPageScene *>(f->page->getScene());
        QVERIFY(scene);
        emit scene->messageForVP(QStringLiteral("go"));
        QTime time;
        quint64 first = 0;
        quint64 second = 0;
        QVERIFY(engine->receiveMessage(QStringLiteral("go"), time, first));
        // This overload looks for a message later than the sequence number just received. Finding
        // none proves that leaving and coming back did not register the engine twice.
        QVERIFY(!engine->receiveMessage(QStringLiteral("go"), first, time, second));
    }

    void unknownAndPageEngineCommandsChangeNothing()
    {
        auto *shape = f->addShape(QPointF(10, 10));
        CBlockrunner *engine = f->objectEngine(shape);
        engine->onRecvCommand(cmd("music_setTempo", {{"TEMPO", 5}}));
        engine->onRecvCommand(cmd("no such command"));
        // A map without any "command" entry must be ignored just like an unknown name.
        engine->onRecvCommand(QVariantMap());
        QCOMPARE(box(shape), QRectF(10, 10, 100, 50));
        CBlockrunner *pageEngine = f->pageEngine();
        // The page's engine has no object of its own to move, so a motion command sent to it must
        // not fall through to a shape on the page.
        pageEngine->onRecvCommand(cmd("motion_goto", {{"X", 300.0}, {"Y", 200.0}}));
        QCOMPARE(box(shape), QRectF(10, 10, 100, 50));
    }

    // Sizes are whole numbers from 1 to 1000, and fractions are cut off, not rounded: 3.9 gives 3.
    // A change adds to the starting 5, so -100 makes -95, which is raised to 1.
    void penSize_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("expected");
        QTest::newRow("set 0") << "pen_setPenSizeTo" << 0.0 << 1;
        QTest::newRow("set 2500") << "pen_setPenSizeTo" << 2500.0 << 1000;
        QTest::newRow("set 3.9") << "pen_setPenSizeTo" << 3.9 << 3;
        QTest::newRow("change -100 from 5") << "pen_changePenSizeBy" << -100.0 << 1;
        QTest::newRow("change 2 from 5") << "pen_changePenSizeBy" << 2.0 << 7;
        // 1e12 does not fit an int, so the limit must be applied while the value is still a
        // double.
        QTest::newRow("change 1e12") << "pen_changePenSizeBy" << 1e12 << 1000;
        // Unlike the resize commands, which ignore NaN, this one falls to the lower limit: the
        // result is 1, not the 5 set before.
        QTest::newRow("set NaN") << "pen_setPenSizeTo" << qQNaN() << 1;
    }

    void penSize()
    {
        QFETCH(QString, command);
        QFETCH(double, size);
        QFETCH(int, expected);
        auto *shape = f->addShape(QPointF(10, 10));
        CBlockrunner *engine = f->objectEngine(shape);
        // Gives the change rows a known base, and lets the NaN row tell "set to 1" from "left
        // alone".
        engine->onRecvCommand(cmd("pen_setPenSizeTo", {{"SIZE", 5}}));
        engine->onRecvCommand(cmd(command, {{"SIZE", size}}));
        QCOMPARE(engine->pen().size, expected);
    }

    void penColour_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("param");
        QTest::addColumn<int>("value");
        QTest::addColumn<double>("hue");
        QTest::addColumn<double>("saturation");
        QTest::addColumn<double>("brightness");
        QTest::addColumn<double>("alpha");
        // The hue counts in degrees and must survive on black, where saturation and brightness are
        // 0 and the change cannot be seen.
        QTest::newRow("black, colour +10") << "#000000" << "pen_changePenColorParamBy" << "color" << 10
                                           << 10 / 360.0 << 0.0 << 0.0 << 1.0;
        // The hue wraps round: 0 - 370 is -370, which is 350 on the circle.
        QTest::newRow("red, colour -370") << "#ff0000" << "pen_changePenColorParamBy" << "color" << -370
                                          << 350 / 360.0 << 1.0 << 1.0 << 1.0;
        // The parameter works as opacity: 0 gives alpha 0, and 300 is held at the top of the
        // range, alpha 1.
        QTest::newRow("transparency to 300") << "#ff0000" << "pen_setPenColorParamTo" << "transparency"
                                             << 300 << 0.0 << 1.0 << 1.0 << 1.0;
        QTest::newRow("transparency to 0") << "#ff0000" << "pen_setPenColorParamTo" << "transparency"
                                           << 0 << 0.0 << 1.0 << 1.0 << 0.0;
        QTest::newRow("saturation to -5") << "#ff0000" << "pen_setPenColorParamTo" << "saturation"
                                          << -5 << 0.0 << 0.0 << 1.0 << 1.0;
        // Brightness counts in percent: 100 - 30 = 70, read back as 0.7.
        QTest::newRow("brightness by -30") << "#ff0000" << "pen_changePenColorParamBy" << "brightness"
                                           << -30 << 0.0 << 1.0 << 0.7 << 1.0;
        QTest::newRow("unknown parameter") << "#ff0000" << "pen_setPenColorParamTo" << "size" << 5
                                           << 0.0 << 1.0 << 1.0 << 1.0;
    }

    void penColour()
    {
        QFETCH(QString, start);
        QFETCH(QString, command);
        QFETCH(QString, param);
        QFETCH(int, value);
        QFETCH(double, hue);
        QFETCH(double, saturation);
        QFETCH(double, brightness);
        QFETCH(double, alpha);
        auto *shape = f->addShape(QPointF(10, 10));
        CBlockrunner *engine = f->objectEngine(shape);
        engine->onRecvCommand(cmd("pen_setPenColorToColor", {{"value", start}}));
        engine->onRecvCommand(cmd(command, {{"colorParam", param}, {"value", value}}));
        qreal h, s, v, a;
        engine->pen().colour.getHsvF(&h, &s, &v, &a);
        // For a red start with an expected hue of 0 this compares h with itself, so such rows
        // check only the other three components. Qt reports a hue of -1 for a colour without one,
        // which a row with saturation 0 may meet.
        const double wantHue = start == "#000000" || hue > 0 ? hue : h; // red keeps hue 0
        // The tolerance of 0.003 is just over one degree of hue, as 1 / 360 is about 0.0028. It
        // absorbs the rounding in QColor's integer components.
        QVERIFY2(qAbs(h - wantHue) < 0.003, qPrintable(QString::number(h)));
        QVERIFY2(qAbs(s - saturation) < 0.003, qPrintable(QString::number(s)));
        QVERIFY2(qAbs(v - brightness) < 0.003, qPrintable(QString::number(v)));
        QVERIFY2(qAbs(a - alpha) < 0.003, qPrintable(QString::number(a)));
    }

    void penDrawsASquare()
    {
        // Fixes the size of the pen image at 400 x 300 with its origin at (0, 0), so scene
        // coordinates can be used directly as pixel positions below.
        f->page->setRect(QRectF(0, 0, 400, 300));
        auto *shape = f->addShape(QPointF(0, 0));
        CBlockrunner *engine = f->objectEngine(shape);
        // The pen follows the centre of the object. Moving to the first corner before the pen goes
        // down avoids a stray line from the starting place.
        engine->onRecvCommand(cmd("motion_goto", {{"X", 100.0}, {"Y", 100.0}}));
        engine->onRecvCommand(cmd("pen_setPenColorToColor", {{"value", "#00ff00"}}));
        engine->onRecvCommand(cmd("pen_setPenSizeTo", {{"SIZE", 4}}));
        // The trail is still expected to be plain green after this pen type.
        engine->onRecvCommand(cmd("pen_setPenType", {{"value", "../../etc/passwd"}}));
        engine->onRecvCommand(cmd("pen_penDown"));
        QVERIFY(engine->pen().down);
        for (const QPointF &p : {QPointF(200, 100), QPointF(200, 200), QPointF(100, 200), QPointF(100, 100)})
            engine->onRecvCommand(cmd("motion_goto", {{"X", p.x()}, {"Y", p.y()}}));
        engine->onRecvCommand(cmd("pen_penUp"));
        QVERIFY(!engine->pen().down);
        // A move with the pen up must leave no mark; its end point (300, 250) is among the pixels
        // expected to be empty.
        engine->onRecvCommand(cmd("motion_goto", {{"X", 300.0}, {"Y", 250.0}}));

        const QImage pen = f->page->penImage();
        QCOMPARE(pen.size(), QSize(400, 300));
        // The middle of each side, and a point just inside the first corner, which a 4 pixel pen
        // still covers.
        for (const QPoint &p : {QPoint(150, 100), QPoint(200, 150), QPoint(150, 200), QPoint(100, 150),
                                QPoint(101, 101)})
            QCOMPARE(QColor(pen.pixel(p)), QColor(0, 255, 0));
        // (150, 150) shows that the closed outline is not filled, and (150, 110) that the upper
        // side does not spread 10 pixels down.
        for (const QPoint &p : {QPoint(150, 150), QPoint(150, 110), QPoint(250, 225), QPoint(300, 250)})
            QCOMPARE(qAlpha(pen.pixel(p)), 0);

        // The trails show in the page's picture, under the objects.
        shape->setShowContent(false, false, false, true);
        // The shape is hidden by now, so the green pixel has to come from the pen layer drawn into
        // the page picture.
        const QImage page = f->page->renderImage(true, false);
        QCOMPARE(QColor(page.pixel(150, 100)), QColor(0, 255, 0));

        engine->onRecvCommand(cmd("pen_clear"));
        QCOMPARE(qAlpha(f->page->penImage().pixel(150, 100)), 0);
    }

    void penLayerSurvivesSaveAndReopen()
    {
        f->page->setRect(QRectF(0, 0, 200, 100));
        auto *shape = f->addShape(QPointF(0, 0));
        CBlockrunner *engine = f->objectEngine(shape);
        engine->onRecvCommand(cmd("pen_setPenColorToColor", {{"value", "#ff00ff"}}));
        engine->onRecvCommand(cmd("pen_setPenSizeTo", {{"SIZE", 6}}));
        engine->onRecvCommand(cmd("motion_goto", {{"X", 20.0}, {"Y", 50.0}}));
        engine->onRecvCommand(cmd("pen_penDown"));
        engine->onRecvCommand(cmd("motion_goto", {{"X", 180.0}, {"Y", 50.0}}));
        engine->onRecvCommand(cmd("pen_penUp"));
        // Dropping the fixture's engines first shows that the trail belongs to the page and not to
        // the engine that drew it.
        f->engines.clear();
        QTemporaryDir dir;
        const QString path = dir.filePath("pen.qwd");
        QCOMPARE(f->doc->save(path), 1);
        // The file is read into a second document, so the picture cannot come from the page still
        // held in memory. The framework creates that document and must also close it.
        IDocument *reopened = GetFramework()->newDocument(0, QString());
        int detail = 0;
        QImageEx picture;
        QVERIFY(reopened->load(path, true, false, detail, false, picture));
        auto *page = dynamic_cast<CPage *>(reopened->getPage(0));
        QVERIFY(page);
        const QImage pen = page->penImage();
        QVERIFY(!pen.isNull());
        // The line runs from x = 20 to 180 at y = 50, so (100, 50) is its middle. (100, 20) lies
        // 30 pixels above it, far outside a 6 pixel pen.
        QCOMPARE(QColor(pen.pixel(100, 50)), QColor(255, 0, 255));
        QCOMPARE(qAlpha(pen.pixel(100, 20)), 0);
        GetFramework()->closeDocument(reopened);
    }

    void refusedPenDownDrawsNothing()
    {
        auto *loose = new fwtest::TestShapeObject; // on no page: the page refuses its pen
        CBlockrunner *engine = f->objectEngine(loose);
        engine->onRecvCommand(cmd("pen_penDown"));
        // The refusal must show in the engine's own state; otherwise the next move would try to
        // draw.
        QVERIFY(!engine->pen().down);
        engine->onRecvCommand(cmd("motion_goto", {{"X", 200.0}, {"Y", 100.0}}));
        engine->onRecvCommand(cmd("pen_penUp"));
        const QImage pen = f->page->penImage();
        // A page on which nothing was ever drawn may have no pen image at all, and that counts as
        // empty too.
        QVERIFY(pen.isNull() || qAlpha(pen.pixel(150, 100)) == 0);
        // The engine has to go before its object. No page took the object over, so the test
        // releases it itself.
        f->engines.clear();
        loose->Release();
    }

    void stampCopiesTheObject()
    {
        auto *shape = f->addShape(QPointF(20, 20)); // red left half, blue right half
        CBlockrunner *engine = f->objectEngine(shape);
        // A stamp needs no pen down. The shape covers x from 20 to 120 and y from 20 to 70 with
        // the colours meeting at x = 70, so one sample lies in each half and the third lies
        // outside.
        engine->onRecvCommand(cmd("pen_stamp"));
        const QImage pen = f->page->penImage();
        QCOMPARE(QColor(pen.pixel(30, 30)), QColor(Qt::red));
        QCOMPARE(QColor(pen.pixel(110, 60)), QColor(Qt::blue));
        QCOMPARE(qAlpha(pen.pixel(10, 10)), 0);
    }

    void variablesAndLists()
    {
        auto *shape = f->addShape(QPointF(0, 0));
        CBlockrunner *engine = f->objectEngine(shape);
        CKVRootObject *var = GetFramework()->createObject(OT_VP_VARIABLE, -1, true, nullptr);
        // The name, the scope and the owner together decide what the engine finds: here the
        // variable belongs to this one shape and not to the whole page. The list further down is
        // set up the same way.
        var->setOtherParams("vp_name", "score");
        var->setOtherParams("vp_scope_page", false);
        var->setOtherParams("vp_owner", shape->getObjectGUID());
        f->page->addObject(var, QPointF(0, 0), false, false);
        // In the data commands "VALUE" holds the name of the variable and "NUM" the amount.
        engine->onRecvCommand(cmd("data_setvariableto", {{"VALUE", "score"}, {"NUM", "5"}}));
        QCOMPARE(engine->getVariable("score"), QVariant(QString("5")));
        engine->onRecvCommand(cmd("data_changevariableby", {{"VALUE", "score"}, {"NUM", 2.5}}));
        // The value is kept as text but added to as a number: "5" plus 2.5 reads back as the
        // string "7.5".
        QCOMPARE(engine->getVariable("score"), QVariant(QString("7.5")));
        engine->onRecvCommand(cmd("data_hidevariable", {{"VALUE", "score"}}));
        QVERIFY(!var->isShowContent());
        engine->onRecvCommand(cmd("data_showvariable", {{"VALUE", "score"}}));
        QVERIFY(var->isShowContent());

        CKVRootObject *list = GetFramework()->createObject(OT_VP_LIST, -1, true, nullptr);
        list->setOtherParams("vp_name", "bag");
        list->setOtherParams("vp_scope_page", false);
        list->setOtherParams("vp_owner", shape->getObjectGUID());
        f->page->addObject(list, QPointF(0, 0), false, false);
        // List positions count from 1. Starting from a b c, inserting at 2 gives a x b c,
        // replacing 4 gives a x b C, and deleting 1 leaves x b C.
        for (const char *item : {"a", "b", "c"})
            engine->onRecvCommand(cmd("list_addtolist", {{"LIST", "bag"}, {"ITEM", item}}));
        engine->onRecvCommand(cmd("list_insertatlist", {{"LIST", "bag"}, {"ITEM", "x"}, {"INDEX", 2}}));
        engine->onRecvCommand(cmd("list_replaceitemoflist", {{"LIST", "bag"}, {"ITEM", "C"}, {"INDEX", 4}}));
        engine->onRecvCommand(cmd("list_deleteoflist", {{"LIST", "bag"}, {"INDEX", 1}}));
        // Positions outside 1 to the length must change nothing; 0 and -1 must not be taken as
        // counting from the end.
        for (int bad : {0, -1, 99})
            engine->onRecvCommand(cmd("list_deleteoflist", {{"LIST", "bag"}, {"INDEX", bad}}));
        // The whole list reads back as its items joined by single spaces.
        QCOMPARE(engine->getList("bag", "list_value", "", 0), QVariant(QString("x b C")));
        QCOMPARE(engine->getList("bag", "list_lengthoflist", "", 0), QVariant(3));
        engine->onRecvCommand(cmd("list_deletealloflist", {{"LIST", "bag"}}));
        QCOMPARE(engine->getList("bag", "list_lengthoflist", "", 0), QVariant(0));
        engine->onRecvCommand(cmd("list_hidelist", {{"LIST", "bag"}}));
        QVERIFY(!list->isShowContent());
    }

    void videoPositions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("seconds");
        // The fields are weighted from the right: 1 * 3600 + 2 * 60 + 3 = 3723.
        QTest::newRow("h:m:s") << "1:02:03" << qint64(3723);
        QTest::newRow("m:s") << "02:03" << qint64(123);
        QTest::newRow("s") << "45" << qint64(45);
        QTest::newRow("letters") << "a:b" << qint64(0);
        // The product is about 7.2e12, so the seconds need 64 bits. The cast comes before the
        // multiplication here for the same reason.
        QTest::newRow("huge") << "2000000000:0:0" << qint64(2000000000) * 3600;
    }

    void videoPositions()
    {
        QFETCH(QString, text);
        QFETCH(qint64, seconds);
        auto *video = new PropertyRecorder(OT_VIDEO);
        f->page->addObject(video, QPointF(0, 0), false, false);
        // The engine belongs to another shape; the video is reached only through the id in the
        // command.
        CBlockrunner *engine = f->objectEngine(f->addShape(QPointF(0, 0)));
        engine->onRecvCommand(
            cmd("video_startatprogress", {{"value", video->getObjectGUID()}, {"PROGRESS", text}}));
        // The position is sent as a qint64, so it must be read back with that width.
        QCOMPARE(video->last<qint64>(5007), seconds);
        engine->onRecvCommand(cmd("video_play", {{"value", ""}}));
        // The play command just sent must not reach this video.
        QCOMPARE(video->count(5003), 0);
    }

    void soundPlaysThroughThePageEngine()
    {
        CBlockrunner *pageEngine = f->pageEngine();
        auto *sound = new PropertyRecorder(OT_SOUND);
        f->page->addObject(sound, QPointF(0, 0), false, false);
        CBlockrunner *engine = f->objectEngine(f->addShape(QPointF(0, 0)));
        engine->onRecvCommand(cmd("sound_setvolumeto", {{"value", 30}}));
        // The volume was set through the object's engine but is held by the page's engine, so all
        // objects of the page share it.
        QCOMPARE(pageEngine->sound().volume, 30);
        engine->onRecvCommand(cmd("sound_play", {{"value", sound->getObjectGUID()}}));
        // The play request carries the shared volume as its payload.
        QCOMPARE(sound->last<qint32>(5001), qint32(30));
        // The recorder never reports an end, so the sound counts as playing until it is stopped
        // explicitly.
        QVERIFY(engine->isSoundPlaying(sound->getObjectGUID()));
        engine->onRecvCommand(cmd("sound_stop_one", {{"value", sound->getObjectGUID()}}));
        QCOMPARE(sound->count(5004), 1);
        QVERIFY(!engine->isSoundPlaying(sound->getObjectGUID()));
    }

    // A real sound under a null sink: the engine hears the end from the object,
    // and stopping all sounds stops it.
    void soundObjectReportsItsEnd()
    {
        vmctest::NullSoundServer server;
        if (!server.isReady())
            QSKIP("pulseaudio is not installed");
        QTemporaryDir folder;
        const QString wav = folder.filePath(QStringLiteral("beep.wav"));
        {
            // 0.3 s of 16-bit mono silence at 8 kHz.
            QFile file(wav);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QDataStream out(&file);
            // WAV fields are little-endian, while QDataStream writes big-endian unless told
            // otherwise.
            out.setByteOrder(QDataStream::LittleEndian);
            // 0.3 s * 8000 samples * 2 bytes = 4800.
            const quint32 bytes = 4800;
            out.writeRawData("RIFF", 4);
            // The RIFF size leaves out the first 8 bytes of the 44 byte header, hence 36 plus the
            // data: 4836.
            out << quint32(36 + bytes);
            out.writeRawData("WAVEfmt ", 8);
            // The rate of 16000 bytes per second is 8000 samples of 2 bytes each. These fields
            // depend on one another, so a change of format must touch them together.
            out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2)
                << quint16(16);
            out.writeRawData("data", 4);
            out << bytes;
            // The file closes at the end of this block, which puts any buffered bytes on disk
            // before loadFromFile() reads them.
            file.write(QByteArray(int(bytes), '\0'));
        }
        CKVRootObject *sound = createObject_soundObject(0, -1, false);
        QVERIFY(sound->loadFromFile(wav));
        f->page->addObject(sound, QPointF(0, 0), false, false);
        CBlockrunner *pageEngine = f->pageEngine();
        const QString guid = sound->getObjectGUID();
        pageEngine->onRecvCommand(cmd("sound_play", {{"value", guid}}));
        QVERIFY(pageEngine->isSoundPlaying(guid));
        // The wait runs the event loop, which lets the end of playback be reported. The sound
        // lasts 0.3 s; the long limit only allows for a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(!pageEngine->isSoundPlaying(guid), 15000);

        pageEngine->onRecvCommand(cmd("sound_play", {{"value", guid}}));
        // Asked directly after the play command, with no event loop run in between, so that the
        // stop has something to stop.
        QVERIFY(static_cast<CKVSoundObject *>(sound)->isPlaying());
        // Names no sound: both the object itself and the engine's record of it must end up
        // stopped.
        pageEngine->onRecvCommand(cmd("sound_stop", {}));
        QVERIFY(!static_cast<CKVSoundObject *>(sound)->isPlaying());
        QVERIFY(!pageEngine->isSoundPlaying(guid));
    }

    void switchPage()
    {
        // Two more pages make three, so 3 is the last valid page number and 4 is the first one
        // beyond it.
        f->doc->createPage();
        f->doc->createPage();
        CBlockrunner *engine = f->objectEngine(f->addShape(QPointF(0, 0)));
        engine->onRecvCommand(cmd("event_switchpage", {{"VALUE", 3}}));
        QCOMPARE(f->doc->getCurrentPageIndex(), 0); // not running
        // Switching pages works only on a running engine; the same command with page 3 was ignored
        // just before.
        engine->startTrigger();
        engine->onRecvCommand(cmd("event_switchpage", {{"VALUE", 0}}));
        QCOMPARE(f->doc->getCurrentPageIndex(), 0);
        engine->onRecvCommand(cmd("event_switchpage", {{"VALUE", 4}}));
        QCOMPARE(f->doc->getCurrentPageIndex(), 0);
        // Page numbers count from 1, so page 3 is index 2.
        engine->onRecvCommand(cmd("event_switchpage", {{"VALUE", 3}}));
        QCOMPARE(f->doc->getCurrentPageIndex(), 2);
        engine->resetRunningBlock();
    }

    void clones()
    {
        auto *shape = f->addShape(QPointF(0, 0));
        shape->setOtherParams("vpjson", QStringLiteral("{\"blocks\":[]}"));
        // The engine is taken from the page and not from the fixture, as the clones' engines are
        // below.
        auto *engine = qobject_cast<CBlockrunner *>(f->page->objectEngine(shape));
        QVERIFY(engine);
        engine->onRecvCommand(cmd("control_create_clone_of", {{"value", "_myself_"}}));
        QCOMPARE(f->page->cloneCount(), 1);
        CKVRootObject *clone = nullptr;
        // A clone is an ordinary object of the page, recognised by "vpcloneparent", which holds
        // the GUID of the object it was copied from.
        for (CKVRootObject *obj : f->page->getAllObjects())
            if (obj->getOtherParams("vpcloneparent").toString() == shape->getObjectGUID())
                clone = obj;
        QVERIFY(clone);
        QVERIFY(clone->getObjectGUID() != shape->getObjectGUID());
        auto *cloneEngine = qobject_cast<CBlockrunner *>(f->page->objectEngine(clone));
        QVERIFY(cloneEngine);
        QVERIFY(cloneEngine->isClone());
        // A clone's engine is running as soon as the clone has been created, without a separate
        // start.
        QVERIFY(cloneEngine->isRunning());

        // The 301st is ignored.
        for (int i = 0; i < 305; ++i)
            engine->onRecvCommand(cmd("control_create_clone_of", {{"value", "_myself_"}}));
        // One clone existed already, so 299 of the 305 requests succeed and the rest are dropped
        // at the limit of 300.
        QCOMPARE(f->page->cloneCount(), 300);

        // A clone deletes itself from its own engine.
        cloneEngine->onRecvCommand(cmd("control_delete_this_clone"));
        QCOMPARE(f->page->cloneCount(), 299);
        // The engine is read after its clone is gone, so deleting a clone from its own command
        // must not destroy the engine at once.
        QVERIFY(!cloneEngine->isRunning());
        // The original never deletes itself that way.
        engine->onRecvCommand(cmd("control_delete_this_clone"));
        QVERIFY(f->page->getAllObjects().contains(shape));

        // Stopping the programs takes every clone away.
        QString text;
        // text, flag and value are needed only because the call takes them; the test does not look
        // at them afterwards.
        bool flag = false;
        QVariant value;
        f->doc->runProgram(0, QString(), QString(), QString(), text, flag, value);
        QCOMPARE(f->page->cloneCount(), 0);
        QVERIFY(f->page->getAllObjects().contains(shape));
        // A target that matches no object must not fall back to cloning the sender.
        engine->onRecvCommand(cmd("control_create_clone_of", {{"value", "no-such-object"}}));
        QCOMPARE(f->page->cloneCount(), 0);
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc output is included at the end, where the
// full class definition is already known.
VMC_TEST_CLASS(TestEngineCommands)
#include "tst_engine_commands.moc"
