/*
 * Checks which scene mouse events the framework hands to a brush controller through
 * routePainterInput() and which it leaves to the scene. Before each test a new framework gets one
 * document and a painter object that is on the page but not active. A test then sets the
 * controller, the tool and the active painter, sends events, and reads the calls logged by the
 * engine and the notify sink. The engine and the sink are members that outlive each framework, so
 * their records are cleared before every test. The last test goes through the page's scene instead
 * of calling the router itself.
 */
#include "FakeCallbacks.h"
#include "TestMain.h"

#include "framework/framework.h"

#include "kvpainter/testing/RecordingController.h"

#include <QGraphicsSceneMouseEvent>
#include <QtTest>

#include <functional>

namespace {

// The window's side of notification 200: it makes the painter object.
class PainterSink : public fwtest::RecordingNotify
{
public:
    std::function<bool()> onNeedPainter;

    // Logs before answering, so a request answered by onNeedPainter is counted too. Other codes,
    // and a request with no handler set, get the inherited notifyAnswer.
    bool notify(int code, int param, void *data, int extra) override
    {
        RecordingNotify::notify(code, param, data, extra);
        if (code == NC_NEED_PAINTER && onNeedPainter)
            return onNeedPainter();
        return notifyAnswer;
    }
};

struct SceneMouse
{
    explicit SceneMouse(QEvent::Type type, Qt::MouseButton button = Qt::LeftButton)
        : event(type)
    {
        event.setButton(button);
        // buttons() tells what is still held after the event, so a release reports none, while
        // button() still names the one that was let go.
        event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::MouseButtons(button));
        event.setScenePos(QPointF(30, 40));
    }
    QGraphicsSceneMouseEvent event;
};

} // namespace

class TestPainterRouting : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void controllerIsOnlyKept();
    void inputReachesEngineWhileBrushOrEraser_data();
    void inputReachesEngineWhileBrushOrEraser();
    void otherToolsKeepTheirInput_data();
    void otherToolsKeepTheirInput();
    void pressWithoutPainterAsksTheWindow_data();
    void pressWithoutPainterAsksTheWindow();
    void runningStrokeKeepsItsInput();
    void refusedWithoutPageOrEvent();
    void pageSceneHandsItsInputOn();

private:
    IDocument *m_doc = nullptr;
    IKvPage *m_page = nullptr;
    fwtest::FakeObject *m_painter = nullptr;
    RecordingController m_engine;
    PainterSink m_sink;
};

// Runs before each test function and each data row. The sink is attached before the document is
// made, so whatever the setup notifies is logged as well; clearing the log at the end lets the
// tests count from zero.
void TestPainterRouting::init()
{
    IFramework *fw = CreateFramework(0);
    fw->start(false, false);
    fw->setNotifySink(&m_sink);
    m_doc = fw->newDocument(0, QString());
    fw->setCurrentDocument(m_doc);
    m_page = m_doc->getPage(0);
    QVERIFY(m_page);
    m_painter = new fwtest::FakeObject(OT_IMAGE);
    QVERIFY(m_page->addObject(m_painter, QPointF(), false, false));
    m_engine.calls.clear();
    m_engine.busy = false;
    m_engine.inputResult = true;
    m_sink.log.clear();
    // A handler left from an earlier row would hold references to locals of a function that has
    // returned.
    m_sink.onNeedPainter = nullptr;
}

void TestPainterRouting::cleanup()
{
    // The sink is detached before the release, so the teardown cannot call a handler whose
    // captured locals are gone.
    if (IFramework *fw = GetFramework())
        fw->setNotifySink(nullptr);
    ReleaseFramework();
    m_doc = nullptr;
    m_page = nullptr;
    m_painter = nullptr;
}

void TestPainterRouting::controllerIsOnlyKept()
{
    IFramework *fw = GetFramework();
    QVERIFY(!fw->isPainterReady());
    QVERIFY(!fw->getPainterEngine());
    fw->setBrushController(&m_engine);
    // The cast gives both sides the interface type that getPainterEngine() returns.
    QCOMPARE(fw->getPainterEngine(), static_cast<IKvControllerApi *>(&m_engine));
    QVERIFY(fw->isPainterReady());
    fw->setBrushController(nullptr);
    QVERIFY(!fw->isPainterReady());
    // The engine's lifecycle stays the program's.
    QVERIFY(m_engine.calls.isEmpty());
}

void TestPainterRouting::inputReachesEngineWhileBrushOrEraser_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<bool>("engineAnswer");

    QTest::newRow("brush, used") << int(OP_BRUSH) << true;
    QTest::newRow("eraser, used") << int(OP_ERASER) << true;
    // The engine gets the event here too; its false is handed back to the caller, which tells the
    // scene to go on with it.
    QTest::newRow("brush, left to the scene") << int(OP_BRUSH) << false;
}

void TestPainterRouting::inputReachesEngineWhileBrushOrEraser()
{
    QFETCH(int, tool);
    QFETCH(bool, engineAnswer);

    IFramework *fw = GetFramework();
    fw->setBrushController(&m_engine);
    fw->setOperationCode(tool, false);
    m_doc->setActivePainter(m_painter);
    m_engine.inputResult = engineAnswer;

    // With the answer false, all three events must still arrive: a refused press does not end the
    // routing. The engine is not busy here, so the active painter is what lets the move and the
    // release through.
    for (QEvent::Type type : {QEvent::GraphicsSceneMousePress, QEvent::GraphicsSceneMouseMove,
                              QEvent::GraphicsSceneMouseRelease}) {
        SceneMouse mouse(type);
        QCOMPARE(fw->routePainterInput(m_page, &mouse.event), engineAnswer);
    }
    QCOMPARE(m_engine.callNames(),
             (QStringList{"handleInputEvent", "handleInputEvent", "handleInputEvent"}));
    // A painter already there: the window is not asked.
    QCOMPARE(m_sink.log.count(QStringLiteral("notify")), 0);
}

// Each row changes one condition of a press that would otherwise be routed: the tool, the
// controller, the enabled state or the event type.
void TestPainterRouting::otherToolsKeepTheirInput_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<bool>("controller");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("eventType");

    QTest::newRow("selection tool") << int(OP_SELECT) << true << true
                                    << int(QEvent::GraphicsSceneMousePress);
    QTest::newRow("no controller") << int(OP_BRUSH) << false << true
                                   << int(QEvent::GraphicsSceneMousePress);
    QTest::newRow("framework off") << int(OP_BRUSH) << true << false
                                   << int(QEvent::GraphicsSceneMousePress);
    QTest::newRow("double click") << int(OP_BRUSH) << true << true
                                  << int(QEvent::GraphicsSceneMouseDoubleClick);
}

void TestPainterRouting::otherToolsKeepTheirInput()
{
    QFETCH(int, tool);
    QFETCH(bool, controller);
    QFETCH(bool, enabled);
    QFETCH(int, eventType);

    IFramework *fw = GetFramework();
    fw->setBrushController(controller ? &m_engine : nullptr);
    fw->setOperationCode(tool, false);
    fw->setEnabled(enabled);
    m_doc->setActivePainter(m_painter);

    SceneMouse mouse{QEvent::Type(eventType)};
    QVERIFY(!fw->routePainterInput(m_page, &mouse.event));
    QVERIFY(m_engine.calls.isEmpty());
    QCOMPARE(m_sink.log.count(QStringLiteral("notify")), 0);
}

// The two answers in all four combinations. The press is routed only when the window says yes and
// a painter is really active afterwards.
void TestPainterRouting::pressWithoutPainterAsksTheWindow_data()
{
    QTest::addColumn<bool>("windowAnswer");
    QTest::addColumn<bool>("windowCreates");
    QTest::addColumn<bool>("routed");

    QTest::newRow("created") << true << true << true;
    QTest::newRow("refused") << false << false << false;
    QTest::newRow("claimed but none made") << true << false << false;
    QTest::newRow("made but refused") << false << true << false;
}

void TestPainterRouting::pressWithoutPainterAsksTheWindow()
{
    QFETCH(bool, windowAnswer);
    QFETCH(bool, windowCreates);
    QFETCH(bool, routed);

    IFramework *fw = GetFramework();
    fw->setBrushController(&m_engine);
    fw->setOperationCode(OP_BRUSH, false);
    QVERIFY(!m_doc->getActivePainter());
    // Plays the window: it may set the active painter while the router is still inside notify(),
    // and it answers independently of that.
    m_sink.onNeedPainter = [&] {
        if (windowCreates)
            m_doc->setActivePainter(m_painter);
        return windowAnswer;
    };

    SceneMouse press(QEvent::GraphicsSceneMousePress);
    // In the "created" row the painter appears during the notification, so the router has to look
    // for it again after the sink returns. Trusting the answer alone would break "claimed but none
    // made".
    QCOMPARE(fw->routePainterInput(m_page, &press.event), routed);
    QCOMPARE(m_sink.log.count(QStringLiteral("notify")), 1);
    QCOMPARE(m_sink.log.last(QStringLiteral("notify")).value(0).toInt(), int(NC_NEED_PAINTER));
    // The same press makes the first dab.
    QCOMPARE(m_engine.callNames().count(QStringLiteral("handleInputEvent")), routed ? 1 : 0);

    // Moves and releases without a painter never ask the window.
    m_sink.log.clear();
    // Where the window made a painter, it is active by now and a move would rightly reach the
    // engine, so only the other rows can check this.
    if (!windowCreates) {
        SceneMouse move(QEvent::GraphicsSceneMouseMove);
        QVERIFY(!fw->routePainterInput(m_page, &move.event));
        QCOMPARE(m_sink.log.count(QStringLiteral("notify")), 0);
    }

    // Only a left press asks for a painter.
    m_doc->setActivePainter(nullptr);
    m_sink.log.clear();
    // The handler is still installed, so a request made by mistake would be answered and logged.
    SceneMouse right(QEvent::GraphicsSceneMousePress, Qt::RightButton);
    QVERIFY(!fw->routePainterInput(m_page, &right.event));
    QCOMPARE(m_sink.log.count(QStringLiteral("notify")), 0);
}

void TestPainterRouting::runningStrokeKeepsItsInput()
{
    IFramework *fw = GetFramework();
    fw->setBrushController(&m_engine);
    fw->setOperationCode(OP_ERASER, false);
    m_doc->setActivePainter(m_painter);
    SceneMouse press(QEvent::GraphicsSceneMousePress);
    QVERIFY(fw->routePainterInput(m_page, &press.event));

    // The painter object went away during the stroke: its moves and release
    // still reach the engine, which ends the stroke.
    m_doc->setActivePainter(nullptr);
    // Set by hand to stand for a stroke in progress. Without it a move with no active painter is
    // refused, as pressWithoutPainterAsksTheWindow() shows.
    m_engine.busy = true;
    SceneMouse move(QEvent::GraphicsSceneMouseMove);
    SceneMouse release(QEvent::GraphicsSceneMouseRelease);
    QVERIFY(fw->routePainterInput(m_page, &move.event));
    QVERIFY(fw->routePainterInput(m_page, &release.event));
    QCOMPARE(m_engine.callNames().count(QStringLiteral("handleInputEvent")), 3);
    QCOMPARE(m_sink.log.count(QStringLiteral("notify")), 0);
}

void TestPainterRouting::refusedWithoutPageOrEvent()
{
    IFramework *fw = GetFramework();
    fw->setBrushController(&m_engine);
    fw->setOperationCode(OP_BRUSH, false);
    m_doc->setActivePainter(m_painter);
    SceneMouse press(QEvent::GraphicsSceneMousePress);
    // Everything else is ready for routing, so the null argument alone causes each refusal, and
    // the engine must not see either call.
    QVERIFY(!fw->routePainterInput(nullptr, &press.event));
    QVERIFY(!fw->routePainterInput(m_page, nullptr));
    QVERIFY(m_engine.calls.isEmpty());
}

void TestPainterRouting::pageSceneHandsItsInputOn()
{
    IFramework *fw = GetFramework();
    fw->setBrushController(&m_engine);
    m_doc->setActivePainter(m_painter);
    QGraphicsScene *scene = m_page->getScene();
    QVERIFY(scene);

    fw->setOperationCode(OP_BRUSH, false);
    SceneMouse press(QEvent::GraphicsSceneMousePress);
    // sendEvent() delivers at once, so the event may live on the stack. The test never calls the
    // router; the scene has to do it.
    QCoreApplication::sendEvent(scene, &press.event);
    SceneMouse release(QEvent::GraphicsSceneMouseRelease);
    QCoreApplication::sendEvent(scene, &release.event);
    QCOMPARE(m_engine.callNames().count(QStringLiteral("handleInputEvent")), 2);

    m_engine.calls.clear();
    // The controller and the active painter stay as they were, so only the tool keeps this press
    // from the engine.
    fw->setOperationCode(OP_SELECT, false);
    SceneMouse other(QEvent::GraphicsSceneMousePress);
    QCoreApplication::sendEvent(scene, &other.event);
    QVERIFY(m_engine.calls.isEmpty());
}

VMC_TEST_CLASS(TestPainterRouting)

#include "tst_painter_routing.moc"
