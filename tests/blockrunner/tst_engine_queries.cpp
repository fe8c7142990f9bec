/*
 * Puts the questions of blocks directly to engines and compares the answers: geometry, rotation,
 * video state, variables, lists, colours, time, sound and mouse. Each test first arranges the
 * page, with fake objects where a reply or a received text must be under control, then asks the
 * engine of an object, the page engine, or an engine with no object at all, which has to give
 * neutral answers. Variables and lists are found by name through display objects, whose scope and
 * owner decide which engine sees them. The program clock is shared by all pages and has to be
 * taken back after a test.
 */
#include "EngineFixture.h"
#include "TestMain.h"

#include "framework/PageBgProp.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using enginetest::cmd;

namespace {

// A video object whose properties answer what the test set.
class FakeVideo : public fwtest::FakeObject
{
public:
    FakeVideo() : FakeObject(OT_VIDEO) {}
    qint64 seconds = 0;
    bool playing = false;
    qint32 volume = 0;
    // The id picks the value: 5005 the seconds, 5003 the playing flag, 5004 the volume.
    // QDataStream does not record types by itself, so the widths written here, qint64, bool and
    // qint32, must be the ones the engine reads. Any other id writes nothing and returns false.
    bool GetSpecialProperty(int id, QDataStream &stream) override
    {
        if (id == 5005)
            stream << seconds;
        else if (id == 5003)
            stream << playing;
        else if (id == 5004)
            stream << volume;
        else
            return false;
        return true;
    }
};

// Keeps the settings texts handed to it.
class SettingsRecorder : public fwtest::FakeObject
{
public:
    SettingsRecorder() : FakeObject(OT_MATH_TOOL) {}
    QStringList texts;
    // Stores the text unparsed and reports success, so a test sees exactly what the engine built.
    bool SetSettingJson(const QString &json, bool record, bool undo) override
    {
        texts.append(json);
        return true;
    }
};

} // namespace

// The questions blocks ask their engine, on a real page with real displays.
class TestEngineQueries : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<enginetest::PageFixture> f;

    // Name, scope and owner are set before the display goes onto the page, so it is complete once
    // it can be found there. The owner is the GUID of the object for a display of its own, or that
    // of the page for one in page scope.
    CKVRootObject *addDisplay(int type, const QString &name, bool isPage, const QString &owner)
    {
        CKVRootObject *obj = GetFramework()->createObject(type, -1, true, nullptr);
        obj->setOtherParams(QStringLiteral("vp_name"), name);
        obj->setOtherParams(QStringLiteral("vp_scope_page"), isPage);
        obj->setOtherParams(QStringLiteral("vp_owner"), owner);
        f->page->addObject(obj, QPointF(0, 0), false, false);
        return obj;
    }

private slots:
    // QtTest calls this before every data row as well, so rows do not see each other's objects or
    // page size.
    void init() { f = std::make_unique<enginetest::PageFixture>(); }
    void cleanup()
    {
        f.reset();
        // The timer test installs a clock that reads one of its local variables. It must not stay
        // installed for the tests that follow.
        CPage::setProgramClock({});
    }

    // Expected values lie from 0 up to but not including 360: -725.5 becomes -725.5 + 1080 =
    // 354.5. Angles that are not finite give 0.
    void rotateAngle_data()
    {
        QTest::addColumn<double>("angle");
        QTest::addColumn<double>("expected");
        QTest::newRow("0") << 0.0 << 0.0;
        QTest::newRow("360") << 360.0 << 0.0;
        QTest::newRow("-360") << -360.0 << 0.0;
        QTest::newRow("-90") << -90.0 << 270.0;
        QTest::newRow("-0.5") << -0.5 << 359.5;
        QTest::newRow("725.5") << 725.5 << 5.5;
        QTest::newRow("-725.5") << -725.5 << 354.5;
        // At this size subtracting 360 no longer changes a double, so a loop of subtractions would
        // never end. The remainder has to be computed, as fmod does.
        QTest::newRow("huge") << 1e300 << std::fmod(1e300, 360.0);
        QTest::newRow("nan") << qQNaN() << 0.0;
        QTest::newRow("infinite") << qInf() << 0.0;
    }

    void rotateAngle()
    {
        QFETCH(double, angle);
        QFETCH(double, expected);
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        const double result = engine.processRotateAngle(angle);
        QVERIFY2(qAbs(result - expected) < 1e-9, qPrintable(QString::number(result)));
        // Needed beside the tolerance, which would accept a tiny negative result such as -1e-10
        // where 0 is expected.
        QVERIFY(result >= 0 && result < 360);
    }

    // A shape that has crossed an edge is put back until just 0.1 of it still lies outside: x goes
    // from -5 to -0.1. Its direction changes only if it was heading for that edge.
    void edgeBounce_data()
    {
        QTest::addColumn<QPointF>("topLeft");
        QTest::addColumn<double>("direction");
        QTest::addColumn<bool>("bounce");
        QTest::addColumn<double>("newDirection");
        QTest::addColumn<QPointF>("newTopLeft");
        QTest::addColumn<bool>("touched");
        QTest::newRow("left, facing 180") << QPointF(-5, 100) << 180.0 << true << 0.0
                                          << QPointF(-0.1, 100) << true;
        QTest::newRow("left, facing 0: moved only") << QPointF(-5, 100) << 0.0 << true << 0.0
                                                    << QPointF(-0.1, 100) << true;
        // The shape is 50 high, so at y 555 it ends at 605 on a page of 600. It is put back to
        // 550.1 and its direction is reversed from 90 to -90.
        QTest::newRow("bottom, facing 90") << QPointF(100, 555) << 90.0 << true << -90.0
                                           << QPointF(100, 550.1) << true;
        // The position is corrected as in the row before, but a direction of 5 is kept as it is.
        QTest::newRow("bottom, facing 5") << QPointF(100, 555) << 5.0 << true << 5.0
                                          << QPointF(100, 550.1) << true;
        // With bounce off the touch is still reported, but neither position nor direction may
        // change.
        QTest::newRow("left without bounce") << QPointF(-5, 100) << 180.0 << false << 180.0
                                             << QPointF(-5, 100) << true;
        QTest::newRow("inside") << QPointF(100, 100) << 180.0 << true << 180.0
                                << QPointF(100, 100) << false;
    }

    void edgeBounce()
    {
        QFETCH(QPointF, topLeft);
        QFETCH(double, direction);
        QFETCH(bool, bounce);
        QFETCH(double, newDirection);
        QFETCH(QPointF, newTopLeft);
        QFETCH(bool, touched);
        // The rows count on these edges, so the rectangle is set here instead of relying on the
        // fixture's own.
        f->page->setRect(QRectF(0, 0, 800, 600));
        auto *shape = f->addShape(topLeft);
        shape->setVPRotateType(1); // the stored direction only: the drawn box stays upright
        shape->setVPRotateDegree(direction);
        CBlockrunner *engine = f->objectEngine(shape);
        bool hit = false;
        engine->detectBumpEdge(hit, bounce);
        QCOMPARE(hit, touched);
        QCOMPARE(shape->getVPRotateDegree(), newDirection);
        const QPointF at = shape->sceneRect().topLeft();
        QVERIFY2(qAbs(at.x() - newTopLeft.x()) < 1e-6 && qAbs(at.y() - newTopLeft.y()) < 1e-6,
                 qPrintable(QStringLiteral("%1,%2").arg(at.x()).arg(at.y())));
    }

    // Compares the three kinds of engine: that of an object, that of the page, and one with
    // nothing behind it.
    void positionsAndSizes()
    {
        f->page->setRect(QRectF(0, 0, 640, 480));
        auto *shape = f->addShape(QPointF(20, 30));
        CBlockrunner *engine = f->objectEngine(shape);
        // The position is the centre of the shape, not its corner: 20 + 50 = 70 and 30 + 25 = 55.
        QCOMPARE(engine->getObjectPos(), QPointF(70, 55));
        QCOMPARE(engine->getObjectSize(), QSizeF(100, 50));
        QCOMPARE(engine->getPageSize(), QSizeF(640, 480));
        QCOMPARE(engine->currentPage(), 0);
        QCOMPARE(engine->docCurrentPage(), 0);
        QCOMPARE(engine->GetRootObjByGUID(shape->getObjectGUID()), shape);
        QVERIFY(engine->getObjectShowContent());
        QCOMPARE(engine->getObjectBoundInScene(shape).boundingRect(), QRectF(20, 30, 100, 50));
        CBlockrunner *pageEngine = f->pageEngine();
        // The page engine answers with the origin and the size of the page, not with the page's
        // centre.
        QCOMPARE(pageEngine->getObjectPos(), QPointF(0, 0));
        QCOMPARE(pageEngine->getObjectSize(), QSizeF(640, 480));
        QCOMPARE(pageEngine->getObjectRotation(), 0.0);
        QVERIFY(!pageEngine->getObjectShowContent());
        CBlockrunner lone(static_cast<CKVRootObject *>(nullptr), nullptr);
        // With no page the size and the page numbers are -1, which cannot be mistaken for a real
        // page, whose numbers start at 0.
        QCOMPARE(lone.getPageSize(), QSizeF(-1, -1));
        QCOMPARE(lone.currentPage(), -1);
        QCOMPARE(lone.docCurrentPage(), -1);
        QVERIFY(!lone.GetRootObjByGUID("x"));
        QCOMPARE(lone.getTimerElapsed(), 0.0);
        QCOMPARE(lone.getRandomPos(), QPointF(0, 0));
    }

    void rotationByStyle()
    {
        auto *shape = f->addShape(QPointF(20, 30));
        CBlockrunner *engine = f->objectEngine(shape);
        // Rotation type 0 answers with the stored direction. Under type 2 the answer is the 30
        // given to setRotate(), not the 135 stored before.
        shape->setVPRotateType(0);
        shape->setVPRotateDegree(135);
        QCOMPARE(engine->getObjectRotation(), 135.0);
        shape->setVPRotateType(2);
        shape->setRotate(30);
        QCOMPARE(engine->getObjectRotation(), 30.0);
    }

    // Sizes are cut to whole pixels first. 0.5 becomes 0 and leaves no position to choose, so the
    // answer is 0,0; 1.9 by 1.2 becomes 1 by 1, where 0,0 is the only pixel.
    void randomPositions_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("half a pixel wide") << QSizeF(0.5, 100);
        QTest::newRow("half a pixel high") << QSizeF(100, 0.5);
        QTest::newRow("one pixel") << QSizeF(1.9, 1.2);
        QTest::newRow("wide") << QSizeF(800, 600);
    }

    void randomPositions()
    {
        QFETCH(QSizeF, size);
        f->page->setRect(QRectF(QPointF(0, 0), size));
        auto *shape = f->addShape(QPointF(0, 0));
        CBlockrunner *engine = f->objectEngine(shape);
        const int w = int(size.width());
        const int h = int(size.height());
        // The answer is random, so many draws are taken to give a value outside the range a chance
        // to show.
        for (int i = 0; i < 200; ++i) {
            const QPointF p = engine->getRandomPos();
            if (w <= 0 || h <= 0) {
                QCOMPARE(p, QPointF(0, 0));
                continue;
            }
            // Whole numbers from 0 to w - 1 are allowed, so on the page of 800 by 600 the largest
            // position is 799,599.
            QVERIFY(p.x() >= 0 && p.x() <= w - 1 && p.x() == std::floor(p.x()));
            QVERIFY(p.y() >= 0 && p.y() <= h - 1 && p.y() == std::floor(p.y()));
        }
    }

    // Hours appear only from 3600 seconds on. 3725 is one hour, two minutes and five seconds, so
    // it reads 01:02:05, and a negative time counts as 0.
    void videoProgress_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("59 s") << qint64(59) << "00:59";
        QTest::newRow("3599 s") << qint64(3599) << "59:59";
        QTest::newRow("3600 s") << qint64(3600) << "01:00:00";
        QTest::newRow("3725 s") << qint64(3725) << "01:02:05";
        QTest::newRow("negative") << qint64(-5) << "00:00";
    }

    void videoProgress()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        auto *video = new FakeVideo;
        video->seconds = seconds;
        video->playing = true;
        video->volume = 40;
        f->page->addObject(video, QPointF(0, 0), false, false);
        auto *shape = f->addShape(QPointF(0, 0));
        CBlockrunner *engine = f->objectEngine(shape);
        QCOMPARE(engine->getVideoProgress(video->getObjectGUID()), text);
        QVERIFY(engine->isVideoPlaying(video->getObjectGUID()));
        QCOMPARE(engine->getVideoVolume(video->getObjectGUID()), 40);
        // Not a video: neutral answers.
        QCOMPARE(engine->getVideoProgress(shape->getObjectGUID()), QString());
        QVERIFY(!engine->isVideoPlaying(shape->getObjectGUID()));
        QCOMPARE(engine->getVideoVolume("nothing"), 0);
    }

    // These ids and values break JSON that is put together without escaping. A backslash at the
    // end of the value would swallow the closing quote, and raw line feeds and tabs are not
    // allowed inside a JSON string.
    void settingsJson_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "idColor" << "#FF0000";
        QTest::newRow("quotes") << "id\"x" << "say \"hi\"";
        QTest::newRow("backslashes") << "a\\b" << "c:\\\\d\\";
        QTest::newRow("breaks") << "line\nfeed" << "tab\t}]";
        QTest::newRow("long") << QString(10000, 'i') << QString(10000, 'v');
    }

    void settingsJson()
    {
        QFETCH(QString, id);
        QFETCH(QString, value);
        auto *recorder = new SettingsRecorder;
        f->page->addObject(recorder, QPointF(0, 0), false, false);
        CBlockrunner *engine = f->objectEngine(recorder);
        engine->setJsonSetting(id, value);
        // Must hold before first() is called below, which needs a list that is not empty.
        QCOMPARE(recorder->texts.size(), 1);
        // Only the plain pair is compared letter by letter, which also fixes the order of the keys
        // and the lack of spaces. The other rows are parsed and must give back the same id and
        // value.
        if (id == QLatin1String("idColor"))
            QCOMPARE(recorder->texts.first(),
                     QString("{\"settings\":[{\"id\":\"idColor\",\"value\":\"#FF0000\"}]}"));
        QJsonParseError error;
        const QJsonDocument json = QJsonDocument::fromJson(recorder->texts.first().toUtf8(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonObject entry = json.object().value("settings").toArray().at(0).toObject();
        QCOMPARE(entry.value("id").toString(), id);
        QCOMPARE(entry.value("value").toString(), value);
    }

    void variables()
    {
        auto *shape = f->addShape(QPointF(0, 0));
        CBlockrunner *engine = f->objectEngine(shape);
        // Two displays share the name "score". The object's engine must find the one its object
        // owns, the page engine the one in page scope.
        CKVRootObject *own = addDisplay(OT_VP_VARIABLE, "score", false, shape->getObjectGUID());
        enginetest::putProperty(own, 5003, QString("12"));
        CKVRootObject *pageVar = addDisplay(OT_VP_VARIABLE, "score", true, f->page->getGuid());
        enginetest::putProperty(pageVar, 5003, QString("page 7"));
        QCOMPARE(engine->getVariable("score"), QVariant(QString("12")));
        QCOMPARE(f->pageEngine()->getVariable("score"), QVariant(QString("page 7")));
        // An unknown name gives an invalid QVariant, which a caller can tell from a variable that
        // holds an empty text.
        QVERIFY(!engine->getVariable("lives").isValid());
        QVERIFY(!engine->getVariable(QString(10000, 'n')).isValid());

        // A clone reads its original's display.
        auto *clone = f->addShape(QPointF(0, 0));
        clone->setOtherParams("vpcloneparent", shape->getObjectGUID());
        CBlockrunner *cloneEngine = f->objectEngine(clone);
        // No display names the clone as its owner, so 12 can only be reached through
        // vpcloneparent.
        QCOMPARE(cloneEngine->getVariable("score"), QVariant(QString("12")));
    }

    // The item text counts only for the opcodes that search, the index only for list_itemoflist;
    // elsewhere they are fillers. Positions start at 1, an index below that means the first item,
    // and one past the end gives an empty but valid text.
    void lists_data()
    {
        QTest::addColumn<QString>("opcode");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("index");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("whole") << "list_value" << "" << 0 << QVariant(QString("a b c"));
        QTest::newRow("item 1") << "list_itemoflist" << "" << 1 << QVariant(QString("a"));
        QTest::newRow("item 0 is the first") << "list_itemoflist" << "" << 0 << QVariant(QString("a"));
        QTest::newRow("item -7 is the first") << "list_itemoflist" << "" << -7 << QVariant(QString("a"));
        QTest::newRow("item 3") << "list_itemoflist" << "" << 3 << QVariant(QString("c"));
        QTest::newRow("item past the end") << "list_itemoflist" << "" << 4 << QVariant(QString());
        // Taking 1 from this index before limiting it would overflow, so the limit has to come
        // first.
        QTest::newRow("lowest int") << "list_itemoflist" << "" << INT_MIN << QVariant(QString("a"));
        // The list is a, b, c, so b has number 2; 0 is free to mean that the item is absent.
        QTest::newRow("number of b") << "list_itemnumoflist" << "b" << 0 << QVariant(2);
        QTest::newRow("number of absent") << "list_itemnumoflist" << "zz" << 0 << QVariant(0);
        QTest::newRow("length") << "list_lengthoflist" << "" << 0 << QVariant(3);
        QTest::newRow("contains c") << "list_listcontainsitem" << "c" << 0 << QVariant(true);
        QTest::newRow("contains long") << "list_listcontainsitem" << QString(10000, 'c') << 0
                                       << QVariant(false);
        // An opcode that changes a list is no question, so the answer is invalid rather than
        // empty.
        QTest::newRow("other opcode") << "list_addtolist" << "x" << 0 << QVariant();
    }

    void lists()
    {
        QFETCH(QString, opcode);
        QFETCH(QString, item);
        QFETCH(int, index);
        QFETCH(QVariant, expected);
        auto *shape = f->addShape(QPointF(0, 0));
        CBlockrunner *engine = f->objectEngine(shape);
        CKVRootObject *list = addDisplay(OT_VP_LIST, "things", false, shape->getObjectGUID());
        // Checked so that a failed setup is not taken for a wrong answer of the engine.
        QVERIFY(enginetest::putProperty(list, 5009, QVariant(QStringList{"a", "b", "c"})));
        const QVariant result = engine->getList("things", opcode, item, index);
        QCOMPARE(result, expected);
        QVERIFY(!engine->getList("missing", "list_value", "", 0).isValid());
    }

    // The background is 00ff00 and each channel may differ by up to 8. 08f708 is off by exactly 8
    // in all three and still matches; 09ff00 is off by 9 in red alone and does not. The red and
    // blue of the asking shape do not count.
    void touchingColours_data()
    {
        QTest::addColumn<QString>("colour");
        QTest::addColumn<bool>("touching");
        QTest::newRow("background green") << "#00ff00" << true;
        QTest::newRow("within 8") << "#08f708" << true;
        QTest::newRow("9 off") << "#09ff00" << false;
        QTest::newRow("own blue excluded") << "#0000ff" << false;
        QTest::newRow("own red excluded") << "#ff0000" << false;
        QTest::newRow("unparsable") << "not a colour" << false;
        QTest::newRow("empty") << "" << false;
    }

    void touchingColours()
    {
        QFETCH(QString, colour);
        QFETCH(bool, touching);
        CPageBgProp fill;
        fill.m_nFillType = CPageBgProp::FillColor;
        fill.setColor(QColor(0, 255, 0));
        f->page->setBackground(fill);
        auto *shape = f->addShape(QPointF(20, 20));
        CBlockrunner *engine = f->objectEngine(shape);
        QCOMPARE(engine->touchingColor(colour), touching);
        // With its content switched off the shape touches no colour, not even the green that
        // matched a moment ago. The page engine has no shape to test and answers false too.
        shape->setShowContent(false, false, false, true);
        QVERIFY(!engine->touchingColor(colour));
        QVERIFY(!f->pageEngine()->touchingColor(colour));
    }

    void colourTouchingColour()
    {
        auto *back = f->addShape(QPointF(0, 0)); // red 0-50, blue 50-100
        auto *shape = f->addShape(QPointF(100, 0)); // its red edge meets the blue
        Q_UNUSED(back);
        CBlockrunner *engine = f->objectEngine(shape);
        // The first colour is sought in the asking shape, the second in what it touches. Its red
        // half starts at x 100, where the blue of the other shape ends. Swapped, its blue half
        // from 150 to 200 is nowhere near the other's red, which ends at 50.
        QVERIFY(engine->colorTouchingColor("#ff0000", "#0000ff"));
        QVERIFY(!engine->colorTouchingColor("#0000ff", "#ff0000"));
        QVERIFY(!engine->colorTouchingColor("bad", "#0000ff"));
    }

    void timer()
    {
        qint64 now = 0;
        // Time moves only when the test changes this variable, so the elapsed values can be
        // compared exactly.
        CPage::setProgramClock([&now] { return now; });
        auto *shape = f->addShape(QPointF(0, 0));
        CBlockrunner *engine = f->objectEngine(shape);
        engine->initTimer();
        // Called twice on purpose: the second call must find the timer already on the page and not
        // add another.
        engine->initTimer();
        int timers = 0;
        for (CKVRootObject *obj : f->page->getAllObjects())
            timers += obj->GetType() == OT_VP_TIMER ? 1 : 0;
        QCOMPARE(timers, 1);
        f->doc->doCommand(cmd("sensing_timeroper", {{"TIMER_OPER", "start"}}));
        now = 1234;
        // Milliseconds become seconds with two decimals, rounded and not cut: 1234 gives 1.23,
        // 1236 gives 1.24.
        QCOMPARE(engine->getTimerElapsed(), 1.23);
        now = 1236;
        QCOMPARE(engine->getTimerElapsed(), 1.24);
    }

    void soundVolumeGoesToThePageEngine()
    {
        CBlockrunner *pageEngine = f->pageEngine();
        auto *shape = f->addShape(QPointF(0, 0));
        CBlockrunner *engine = f->objectEngine(shape);
        // Set on the object's engine, the volume must arrive at the page engine, and both must
        // then report it.
        engine->setSoundVolume(35);
        QCOMPARE(pageEngine->getSoundVolume(), 35);
        QCOMPARE(engine->getSoundVolume(), 35);
        QVERIFY(!engine->isSoundPlaying("x"));
    }

    void mousePosition()
    {
        auto *shape = f->addShape(QPointF(0, 0));
        CBlockrunner *engine = f->objectEngine(shape);
        // The position comes from the framework, not from a mouse event, and must reach the block
        // in unchanged scene coordinates.
        GetFramework()->reportMouseScenePos(QPointF(12, 34));
        QCOMPARE(engine->getMousePos(), QPointF(12, 34));
    }
};

VMC_TEST_CLASS(TestEngineQueries)
#include "tst_engine_queries.moc"
