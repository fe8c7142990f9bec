/*
 * Exercises a CPage through its direct calls, through doCommand on its document and through a
 * mouse event sent to its scene. Before each test, init builds a fresh framework and document,
 * installs a factory for the timer display and replaces the program clock with one that reads a
 * member variable. The timer tests set that variable instead of waiting, so elapsed times are
 * exact. The colour tests lay out two-coloured shapes at known positions and ask what touches
 * what. Afterwards cleanup takes the clock away and deletes the framework.
 */
#include "FakeCallbacks.h"
#include "ObjectTestKind.h"
#include "TestMain.h"

#include "Page.h"
#include "framework/PageBgProp.h"
#include "framework/framework.h"
#include "kvobjects/ProgramDisplays.h"
#include "kvobjects/kvobjects.h"

#include <QGraphicsSceneMouseEvent>
#include <QtTest>

using fwtest::TestShapeObject;

// The page's services for program displays and colour tests: display lookup by
// scope, the page timer and its display, colour touching and the pointer.
class TestPageProgramDisplays : public QObject
{
    Q_OBJECT

private:
    fwtest::FrameworkFixture *fixture = nullptr;
    IDocument *doc = nullptr;
    CPage *page = nullptr;
    // Fake time in milliseconds. The installed clock reads it on every call, so assigning a new
    // value moves the page's time at once.
    qint64 now = 0;

    CKVRootObject *addDisplay(int type, const QString &name, bool isPage, const QString &owner)
    {
        // Any type other than OT_VP_LIST makes a parameter display. The lookup test relies on this
        // when it casts a found variable to CVPParameterDisplay.
        CKVRootObject *obj = type == OT_VP_LIST ? createObject_vplist(0, -1, true)
                                                : createObject_vpparameter(0, -1, true);
        obj->setOtherParams(QStringLiteral("vp_name"), name);
        obj->setOtherParams(QStringLiteral("vp_scope_page"), isPage);
        obj->setOtherParams(QStringLiteral("vp_owner"), owner);
        page->addObject(obj, QPointF(0, 0), false, false);
        return obj;
    }

    // The position is the top left corner: at (10, 10) the red half covers x 10 to 60 and the blue
    // half x 60 to 110, both over y 10 to 60.
    TestShapeObject *addShape(const QPointF &pos)
    {
        auto *obj = new TestShapeObject; // left half red, right half blue, 100 x 50
        page->addObject(obj, pos, false, false);
        return obj;
    }

    void setBackground(const QColor &colour)
    {
        CPageBgProp fill;
        fill.m_nFillType = CPageBgProp::FillColor;
        fill.setColor(colour);
        page->setBackground(fill);
    }

private slots:
    void init()
    {
        fixture = new fwtest::FrameworkFixture;
        // The framework makes its timer display through the program's factory.
        fixture->callback.creator = [](int type, unsigned kind, bool isNew,
                                       IKvPage *) -> CKVRootObject * {
            // For other types the factory returns null, so a test that needs another kind of
            // display must create it itself, as addDisplay does.
            return type == OT_VP_TIMER ? createObject_vptimer(0, int(kind), isNew) : nullptr;
        };
        doc = GetFramework()->newDocument(0, QString());
        GetFramework()->setCurrentDocument(doc);
        // The document hands out the page by its interface, while these tests call members on
        // CPage. A failed cast gives null and ends init at the check below.
        page = dynamic_cast<CPage *>(doc->getCurrentPage());
        QVERIFY(page);
        now = 0;
        // The clock is set on the class, not on one page, and the lambda captures this test
        // object, so it has to be removed again in cleanup.
        CPage::setProgramClock([this] { return now; });
    }

    void cleanup()
    {
        // An empty function takes the lambda out before the framework goes, so no page code can
        // call back into this object between tests or after it is destroyed.
        CPage::setProgramClock({});
        delete fixture;
        fixture = nullptr;
    }

    // Kind 0 asks for a variable and 1 for a list; any other number must find nothing. An empty
    // cloneParent stands for an owner that is no clone.
    void displayFoundByScope_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isPage");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("cloneParent");
        QTest::addColumn<QString>("expected"); // the display's value, "" for none

        QTest::newRow("page variable") << 0 << "score" << true << "page-1" << "" << "page score";
        QTest::newRow("object variable") << 0 << "score" << false << "cat" << "" << "cat score";
        QTest::newRow("other owner") << 0 << "score" << false << "dog" << "" << "";
        // There is no display owned by "cat-clone", so the lookup goes on to the parent "cat" and
        // returns that one's "cat score".
        QTest::newRow("clone falls back to its parent")
            << 0 << "score" << false << "cat-clone" << "cat" << "cat score";
        // Both "own-clone" and its parent "cat" have a "score" display; the clone's own must win,
        // giving "own score".
        QTest::newRow("clone with its own display")
            << 0 << "score" << false << "own-clone" << "cat" << "own score";
        // A page-wide "score" exists for "page-1", yet asking for "page-2" must not reach it
        // through the parent argument, which counts for object scope only.
        QTest::newRow("page scope ignores the clone parent")
            << 0 << "score" << true << "page-2" << "page-1" << "";
        // Name, scope and owner equal those of the variable "cat score", so the kind alone decides
        // between the two.
        QTest::newRow("list of the same name") << 1 << "score" << false << "cat" << "" << "cat list";
        QTest::newRow("unknown name") << 0 << "lives" << false << "cat" << "" << "";
        QTest::newRow("unknown kind") << 2 << "score" << false << "cat" << "" << "";
        QTest::newRow("name with quotes")
            << 0 << "say \"hi\"\\" << false << "cat" << "" << "quoted";
    }

    // All five displays are put on the page for every row, so each lookup has near matches it
    // could wrongly return.
    void displayFoundByScope()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(bool, isPage);
        QFETCH(QString, owner);
        QFETCH(QString, cloneParent);
        QFETCH(QString, expected);

        // Sends a value in through the stream form of the property. The two kinds read different
        // layouts: a list takes a QVariant holding a string list, a variable a bare QString. They
        // are not interchangeable, because a QVariant is written with a type header.
        auto set = [](CKVRootObject *obj, const QString &value) {
            QByteArray bytes;
            QDataStream out(&bytes, QIODevice::WriteOnly);
            if (obj->GetType() == OT_VP_LIST)
                out << QVariant(QStringList{value});
            else
                out << value;
            QDataStream in(bytes);
            obj->SetSpecialProperty(obj->GetType() == OT_VP_LIST ? 5009 : 5003, in, false);
        };
        set(addDisplay(OT_VP_VARIABLE, "score", true, "page-1"), "page score");
        set(addDisplay(OT_VP_VARIABLE, "score", false, "cat"), "cat score");
        set(addDisplay(OT_VP_VARIABLE, "score", false, "own-clone"), "own score");
        set(addDisplay(OT_VP_LIST, "score", false, "cat"), "cat list");
        set(addDisplay(OT_VP_VARIABLE, "say \"hi\"\\", false, "cat"), "quoted");

        CKVRootObject *found = page->findDisplayObject(kind, name, isPage, owner, cloneParent);
        // An empty expectation means no display may be found. Returning here also keeps the casts
        // below away from a null pointer.
        if (expected.isEmpty()) {
            QVERIFY(!found);
            return;
        }
        QVERIFY(found);
        QCOMPARE(found->GetType(), kind == 0 ? int(OT_VP_VARIABLE) : int(OT_VP_LIST));
        // The type comparison above leaves the test on a mismatch, so the static casts are reached
        // only with an object of the matching type.
        if (kind == 0)
            QCOMPARE(static_cast<CVPParameterDisplay *>(found)->value(), expected);
        else
            QCOMPARE(static_cast<CVPListDisplay *>(found)->items(), QStringList{expected});
    }

    void timerDisplayIsMadeOnce()
    {
        QCOMPARE(page->timerDisplay(false), nullptr);
        // Even an empty command makes the page create its timer display, by way of the factory set
        // in init; until then the lookup returns null.
        doc->doCommand({});
        CKVRootObject *timer = page->timerDisplay(false);
        QVERIFY(timer);
        QCOMPARE(timer->GetType(), int(OT_VP_TIMER));
        doc->doCommand({});
        doc->doCommand({{"command", "sensing_timer"}});
        int timers = 0;
        // Counting over all objects catches a second timer display, which comparing the pointer
        // from timerDisplay would not show.
        for (CKVRootObject *obj : page->getAllObjects(false, false))
            timers += obj->GetType() == OT_VP_TIMER ? 1 : 0;
        QCOMPARE(timers, 1);

        // The command takes VISIBLE as text, "true" or "false".
        doc->doCommand({{"command", "sensing_timervisible"}, {"VISIBLE", "false"}});
        QVERIFY(!timer->isVisible());
        doc->doCommand({{"command", "sensing_timervisible"}, {"VISIBLE", "true"}});
        QVERIFY(timer->isVisible());
    }

    // Running periods add up: 0 to 1236 ms, then 9000 to 10000 ms, give 2.236 s, shown as 2.24.
    // The time between stop and the second start is not counted.
    void timerStartsStopsAndResets()
    {
        QCOMPARE(page->timerElapsed(), 0.0);
        doc->doCommand({{"command", "sensing_timeroper"}, {"TIMER_OPER", "start"}});
        now = 1234;
        QCOMPARE(page->timerElapsed(), 1.23);
        now = 1236;
        QCOMPARE(page->timerElapsed(), 1.24); // two decimals, rounded
        doc->doCommand({{"command", "sensing_timeroper"}, {"TIMER_OPER", "stop"}});
        now = 9000;
        QCOMPARE(page->timerElapsed(), 1.24);
        doc->doCommand({{"command", "sensing_timeroper"}, {"TIMER_OPER", "start"}});
        now = 10000;
        QCOMPARE(page->timerElapsed(), 2.24);
        // An unknown operation changes nothing; the timer keeps running with its time intact.
        doc->doCommand({{"command", "sensing_timeroper"}, {"TIMER_OPER", "bogus"}});
        QCOMPARE(page->timerElapsed(), 2.24);
        doc->doCommand({{"command", "sensing_timeroper"}, {"TIMER_OPER", "reset"}});
        QCOMPARE(page->timerElapsed(), 0.0);
        now = 10500;
        QCOMPARE(page->timerElapsed(), 0.5); // still running after the reset

        // The empty command brings the display into being. Its text keeps two decimals, so 0.5
        // seconds reads "0.50".
        doc->doCommand({});
        auto *timer = dynamic_cast<CVPTimerDisplay *>(page->timerDisplay(false));
        QVERIFY(timer);
        QCOMPARE(timer->shownText(), QStringLiteral("0.50"));
    }

    // A red and blue object over a green page, another object beside it.
    void touchingColour_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("withNeighbour");
        QTest::addColumn<bool>("touching");
        QTest::newRow("page green") << QColor(0, 128, 0) << false << true;
        // Each channel may differ by up to 8: (8, 136, 8) still matches the page's (0, 128, 0),
        // while a 9 in one channel alone is enough to fail in the next row.
        QTest::newRow("green +8") << QColor(8, 136, 8) << false << true;
        QTest::newRow("green +9 in red channel") << QColor(9, 128, 0) << false << false;
        QTest::newRow("own red excluded") << QColor(Qt::red) << false << false;
        QTest::newRow("neighbour's red") << QColor(Qt::red) << true << true;
        QTest::newRow("invalid colour") << QColor() << false << false;
    }

    void touchingColour()
    {
        QFETCH(QColor, colour);
        QFETCH(bool, withNeighbour);
        QFETCH(bool, touching);
        setBackground(QColor(0, 128, 0));
        TestShapeObject *obj = addShape(QPointF(10, 10));
        // The neighbour's red covers x 60 to 110 and y 30 to 80, the object y 10 to 60, so they
        // share x 60 to 110, y 30 to 60.
        if (withNeighbour)
            addShape(QPointF(60, 30)); // its red half lies under the object's blue half
        QCOMPARE(page->touchColor(obj, colour), touching);
    }

    void touchingColourOnPenlessTransparentPage()
    {
        // No fill is set here. Fully transparent pixels often carry zero in their colour channels,
        // and they must not pass for black. A null object touches nothing.
        TestShapeObject *obj = addShape(QPointF(10, 10));
        QVERIFY(!page->touchColor(obj, QColor(Qt::black)));
        QVERIFY(!page->touchColor(nullptr, QColor(Qt::red)));
    }

    // The object's blue pixels against a neighbour's red ones: within 1 px.
    void colourTouchingColour_data()
    {
        QTest::addColumn<qreal>("gap");
        QTest::addColumn<bool>("touching");
        QTest::newRow("adjacent") << 0.0 << true;
        QTest::newRow("one pixel apart") << 1.0 << false;
        QTest::newRow("far") << 30.0 << false;
    }

    void colourTouchingColour()
    {
        QFETCH(qreal, gap);
        QFETCH(bool, touching);
        setBackground(Qt::white);
        // The object's blue ends at x 110 and the neighbour's red starts at 110 + gap. With gap 0
        // the pixel columns 109 and 110 lie side by side and touch; with gap 1 an empty column
        // separates them.
        TestShapeObject *obj = addShape(QPointF(10, 10));
        addShape(QPointF(110 + gap, 10));
        QCOMPARE(page->colorTouchColor(obj, QColor(Qt::blue), QColor(Qt::red)), touching);
        // The object has red pixels, but there is no yellow for them to meet; the next check shows
        // that an invalid colour matches nothing.
        QVERIFY(!page->colorTouchColor(obj, QColor(Qt::red), QColor(Qt::yellow)));
        QVERIFY(!page->colorTouchColor(obj, QColor(), QColor(Qt::red)));
    }

    void pointerMovesAreReported()
    {
        GetFramework()->setEnabled(true);
        QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
        move.setScenePos(QPointF(12.5, 34));
        // sendEvent delivers the event before it returns, so the framework's position can be
        // compared right away.
        QCoreApplication::sendEvent(page->getScene(), &move);
        QCOMPARE(GetFramework()->getMouseScenePos(), QPointF(12.5, 34));
    }
};

VMC_TEST_CLASS(TestPageProgramDisplays)
#include "tst_page_program_displays.moc"
