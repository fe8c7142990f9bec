/*
 * Checks the controller that handles the canvas's mouse input and cursors, against a fake window
 * with no view, page or framework. Commands go into the controller; what it asks of the window
 * comes back in the host's call list, cursor name, angle and cache, and a test compares these
 * afterwards. The host's public fields switch the modes, such as a running program, a filter
 * dialog or the perspective warp, and have to be set before the call that reads them. Much of the
 * checking is therefore about what must not happen when a view, page, brush or object is absent.
 */
#include "TestMain.h"

#include "canvas/CanvasInputController.h"
#include "canvas/CanvasInputHost.h"
#include "canvas/ZoToolController.h"
#include "ui/PopupTool.h"

#include <QCursor>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

namespace {

// What the canvas menu's commands reach: one without and one with a flag.
class MenuTarget : public QObject
{
    Q_OBJECT

public:
    // Filled by the slots below in the order they run, so a test sees which command was reached
    // and with which flag. The class needs Q_OBJECT for its slots to be found by name.
    QStringList ran;

public slots:
    void plainCommand() { ran << QStringLiteral("plain"); }
    void flagCommand(bool ask) { ran << QStringLiteral("flag(%1)").arg(ask); }
};

// A window without a view or page: it keeps the cursor state and writes down
// which cursors it is asked to make.
class FakeInputHost : public ICanvasInputHost
{
public:
    CZoToolController tools;
    QStringList calls;
    QString name = QStringLiteral("init");
    int angle = 0;
    // Handed out by reference, so the controller looks up and stores cursors in this very map and
    // the tests can read what it left.
    QMap<QString, QCursor> cache;
    bool programActive = false;

    IFramework *framework() const override { return nullptr; }
    IKvPage *currentPage() override { return nullptr; }
    CKVGraphicsView *currentView() const override { return nullptr; }
    CZoToolController *toolController() const override { return const_cast<CZoToolController *>(&tools); }
    bool takesFrameworkNotices() const override { return true; }
    bool isPerspectiveWarp() const override { return perspectiveWarp; }
    bool isStretchMode() const override { return false; }
    bool isProgramActive() const override { return programActive; }
    QGraphicsView *fullScreenView() const override { return fullView; }
    CKVRootObject *currentObject() const override { return nullptr; }
    CDrawPanel *rulers() override { return nullptr; }
    IKvControllerApi *brushController() const override { return nullptr; }
    QString cursorName() const override { return name; }
    void setCursorName(const QString &n) override { name = n; }
    int cursorAngle() const override { return angle; }
    void setCursorAngle(int a) override { angle = a; }
    QMap<QString, QCursor> &cursorCache() override { return cache; }
    // Files the cursor under the key the controller looks for: the plain name, or the name with
    // "_r" when the angle is not a multiple of 360. So 45 gives "SizeFDiagCursor_r" while 0 and
    // 360 keep the name. The cross shape lets a test recognise the cursor on a widget.
    void createToolCursor(const QString &n, int a) override
    {
        calls << QStringLiteral("createToolCursor(%1,%2)").arg(n).arg(a);
        cache.insert(a % 360 != 0 ? n + QStringLiteral("_r") : n, QCursor(Qt::CrossCursor));
    }
    void createPenCursor(int size, bool) override { calls << QStringLiteral("createPenCursor(%1)").arg(size); }
    void refreshBrushCursor() override { calls << QStringLiteral("refreshBrushCursor"); }
    QRect windowGeometry() const override { return geometry; }
    CDrawPanel *madeRulers() const override { return nullptr; }
    bool isFilterDialogShown() const override { return filterDialog; }
    void notifyObjectPosition(CKVRootObject *) override { calls << QStringLiteral("notifyObjectPosition"); }
    void refreshRulers() override { calls << QStringLiteral("refreshRulers"); }
    QObject *menuCommandTarget() override { return &menuTarget; }
    void tellNotAvailable() override { calls << QStringLiteral("tellNotAvailable"); }

    bool perspectiveWarp = false;
    bool filterDialog = false;
    QGraphicsView *fullView = nullptr;
    // The corner is off the origin so that limits taken relative to the window, rather than the
    // screen, would show up as wrong.
    QRect geometry{100, 50, 1600, 1000};
    MenuTarget menuTarget;
};

} // namespace

class TestCanvasInputController : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_host = std::make_unique<FakeInputHost>();
        m_input = std::make_unique<CCanvasInputController>(m_host.get());
    }

    void cleanup()
    {
        // The controller works on a raw host pointer and must be gone before the host is.
        m_input.reset();
        m_host.reset();
    }

    // A cursor is made once per key; a turned one has a key of its own and
    // is made again when the angle changes; the current name changes nothing.
    void toolCursorCache()
    {
        m_input->setToolCursor("rotate", 0);
        QCOMPARE(m_host->name, QStringLiteral("rotate"));
        // Four calls, two cursors: this one repeats the current name, "other" is new, and the
        // return to "rotate" finds its cursor in the cache.
        m_input->setToolCursor("rotate", 0);
        m_input->setToolCursor("other", 0);
        m_input->setToolCursor("rotate", 0);
        QCOMPARE(m_host->calls, (QStringList{"createToolCursor(rotate,0)", "createToolCursor(other,0)"}));

        m_host->calls.clear();
        m_input->setToolCursor("SizeFDiagCursor", 45);
        QCOMPARE(m_host->name, QStringLiteral("SizeFDiagCursor_r"));
        QCOMPARE(m_host->angle, 45);
        // The key "SizeFDiagCursor_r" is in the cache already, but for 45 degrees. The host's
        // stored angle is what tells the two apart, so a cache hit alone must not be enough.
        m_input->setToolCursor("SizeFDiagCursor", 90);
        QCOMPARE(m_host->calls, (QStringList{"createToolCursor(SizeFDiagCursor,45)",
                                             "createToolCursor(SizeFDiagCursor,90)"}));
    }

    // While the full-screen program window shows, its view takes the tool cursor.
    void fullScreenViewTakesTheCursor()
    {
        QGraphicsView full;
        m_host->fullView = &full;
        m_input->setToolCursor("rotate", 0);
        // The cursor belongs on the viewport, the widget that lies under the mouse in a graphics
        // view. The cross is what the fake host makes for any tool name.
        QCOMPARE(full.viewport()->cursor().shape(), Qt::CrossCursor);
        QCOMPARE(m_host->name, QStringLiteral("rotate"));
        // The view lives on this function's stack while the host lasts until cleanup, so the
        // pointer is taken back before it dangles.
        m_host->fullView = nullptr;
    }

    // A mouse move over the canvas hides the pen-size preview.
    void mouseMoveHidesThePenSizePreview()
    {
        QWidget window;
        CPenSizer *sizer = CPenSizer::instance(&window);
        QVERIFY(sizer);
        window.show();
        sizer->show();
        QVERIFY(sizer->isVisible());
        // The host has neither page nor view here, so hiding the preview must not depend on either
        // of them.
        m_input->mouseMoved(QPoint(10, 10));
        QVERIFY(!sizer->isVisible());
    }

    // A picture that does not read still gives a (cached) cursor; no name is no cursor.
    void selectionCursorFromMissingPicture()
    {
        // An empty name has to leave the host's starting name in place instead of storing an empty
        // one.
        m_input->setSelectionCursor(QString());
        QCOMPARE(m_host->name, QStringLiteral("init"));
        m_input->setSelectionCursor("no_such_cursor_picture");
        QCOMPARE(m_host->name, QStringLiteral("no_such_cursor_picture"));
        QVERIFY(m_host->cache.contains("no_such_cursor_picture"));
    }

    // The framework's cursor is taken only under the tools that accept it.
    void frameworkCursor_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<bool>("taken");
        QTest::newRow("selection") << int(CZoToolController::SELECTION) << true;
        QTest::newRow("bucket") << int(CZoToolController::BUCKETPEN) << true;
        QTest::newRow("select") << int(CZoToolController::SELECT) << false;
    }

    void frameworkCursor()
    {
        QFETCH(int, tool);
        QFETCH(bool, taken);
        // The tool type decides, so it is set before the cursor is offered.
        m_host->tools.setToolType(tool);
        m_input->setCanvasCursor("magic_wand");
        // One comparison serves both outcomes: the name becomes "magic_wand" for a tool that
        // accepts it and stays "init" for one that does not.
        QCOMPARE(m_host->name == QLatin1String("magic_wand"), taken);
    }

    // A fully transparent or invalid pick is no colour.
    void eyedropperPick_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("passed");
        QTest::newRow("opaque") << QColor(10, 20, 30) << true;
        // Alpha 1 of 255 is the faintest colour there is and still counts, so the limit lies at
        // exactly 0.
        QTest::newRow("half transparent") << QColor(10, 20, 30, 1) << true;
        QTest::newRow("transparent") << QColor(10, 20, 30, 0) << false;
        // A default QColor is invalid but reports full alpha, so testing the alpha alone would let
        // it through.
        QTest::newRow("invalid") << QColor() << false;
    }

    void eyedropperPick()
    {
        QFETCH(QColor, colour);
        QFETCH(bool, passed);
        QSignalSpy spy(m_input.get(), &CCanvasInputController::strawToolSyncColor);
        m_input->colorPicked("pancolor", colour);
        QCOMPARE(spy.count(), passed ? 1 : 0);
        if (passed)
            QCOMPARE(spy.first().at(0).toString(), QStringLiteral("pancolor"));
    }

    // Mouse moves: the Bezier pen keeps its cursor; a running program shows
    // the plain one; without a page the last position stays.
    void mouseMoves()
    {
        // The program is running, yet the Bezier pen is looked at first: no cursor is asked for.
        // With the select tool the same move does switch to "other".
        m_host->programActive = true;
        m_host->tools.setToolType(CZoToolController::BEZIER_PEN);
        m_input->mouseMoved(QPoint(5, 5));
        QVERIFY(m_host->calls.isEmpty());
        m_host->tools.setToolType(CZoToolController::SELECT);
        m_input->mouseMoved(QPoint(5, 5));
        QCOMPARE(m_host->name, QStringLiteral("other"));
        m_host->programActive = false;
        // There is no page to map the point onto, so (7, 7) is not taken over and the scene
        // position keeps its initial (0, 0).
        m_input->mouseMoved(QPoint(7, 7));
        QCOMPARE(m_input->lastMouseScenePos(), QPointF());
    }

    void painterRadiusWithoutBrush()
    {
        // Neither call has anything to work on, as the fake has no brush controller, view or page;
        // both must return without asking the host for a pen cursor.
        m_input->updatePainterRadius();
        m_input->startEyedropper("pancolor");
        QVERIFY(m_host->calls.isEmpty());
    }

    // The limits follow the window; the warp's top band is lower and its
    // tool strip stays reachable.
    void canvasLimitsMoveWithTheWindow()
    {
        const CanvasInputLimits plain = m_input->canvasLimits();
        // Outside the warp there is no tool strip to spare, which a strip edge of 0 stands for.
        QCOMPARE(plain.leftStrip, 0);
        QVERIFY(plain.left < plain.right && plain.top < plain.bottom);
        m_host->geometry.translate(30, 20);
        const CanvasInputLimits moved = m_input->canvasLimits();
        // Packing the four edges into rectangles compares them at once: moving the window by (30,
        // 20) has to shift every edge by just that and leave the size alone.
        QCOMPARE(QRect(QPoint(moved.left, moved.top), QPoint(moved.right, moved.bottom)),
                 QRect(QPoint(plain.left, plain.top), QPoint(plain.right, plain.bottom)).translated(30, 20));
        // Compared with the moved limits, not the first ones, because the window stays where it
        // was shifted to.
        m_host->perspectiveWarp = true;
        const CanvasInputLimits warp = m_input->canvasLimits();
        QVERIFY(warp.top <= moved.top);
        // The strip's edge has to fall between the window's left side and the canvas, or its tools
        // could not be clicked.
        QVERIFY(warp.leftStrip >= m_host->geometry.x() && warp.leftStrip <= warp.left);
    }

    // Each row: the mode, the event, where it happens (relative to the
    // canvas limits: "in", "left" of the canvas (in the warp: right of its
    // tool strip), on the warp's "strip", "above", "right"), whether the
    // left button is held; whether the event is dropped.
    void mouseKeptOnTheCanvas_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("held");
        QTest::addColumn<bool>("dropped");

        const int press = QEvent::MouseButtonPress;
        const int move = QEvent::MouseMove;
        QTest::newRow("no mode: outside passes") << "none" << press << "left" << false << false;
        QTest::newRow("filter: inside passes") << "filter" << press << "in" << false << false;
        QTest::newRow("filter: left of the canvas") << "filter" << press << "left" << false << true;
        QTest::newRow("filter: above") << "filter" << int(QEvent::MouseButtonRelease) << "above" << false << true;
        QTest::newRow("filter: right, double click") << "filter" << int(QEvent::MouseButtonDblClick) << "right"
                                                     << false << true;
        // This row and the next differ in the held button alone. A drag that began on the canvas
        // must still get its moves outside, or it would stop at the edge.
        QTest::newRow("filter: a drag leaving keeps going") << "filter" << move << "right" << true << false;
        QTest::newRow("filter: a move without a button") << "filter" << move << "right" << false << true;
        QTest::newRow("warp: its tool strip passes") << "warp" << press << "strip" << false << false;
        QTest::newRow("warp: between the strip and the canvas") << "warp" << press << "left" << false << true;
    }

    void mouseKeptOnTheCanvas()
    {
        QFETCH(QString, mode);
        QFETCH(int, type);
        QFETCH(QString, where);
        QFETCH(bool, held);
        QFETCH(bool, dropped);

        m_host->filterDialog = mode == QLatin1String("filter");
        m_host->perspectiveWarp = mode == QLatin1String("warp");
        // Read after the modes are set, since the top edge and the strip's edge depend on the
        // warp.
        const CanvasInputLimits limits = m_input->canvasLimits();
        const int midY = (limits.top + limits.bottom) / 2;
        // Starts in the middle of the canvas; each place below then shifts one coordinate a single
        // pixel past one edge, so the other coordinate cannot be the reason for a drop.
        QPoint global((limits.left + limits.right) / 2, midY);
        if (where == QLatin1String("left"))
            global.setX(mode == QLatin1String("warp") ? limits.leftStrip + 1 : limits.left - 1);
        else if (where == QLatin1String("strip"))
            global.setX(limits.leftStrip - 1);
        else if (where == QLatin1String("above"))
            global.setY(limits.top - 1);
        else if (where == QLatin1String("right"))
            global.setX(limits.right + 1);
        const Qt::MouseButtons buttons = held ? Qt::LeftButton : Qt::NoButton;
        // Qt reports no causing button for a move; what is held down travels in the separate set
        // of buttons.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const QPointF at(global);
        // The same point serves as local and global position, so the outcome hangs on the screen
        // position being compared with the limits.
        QMouseEvent event(QEvent::Type(type), at, at, button, buttons, Qt::NoModifier);
        QCOMPARE(m_input->filterEvent(&event), dropped);
    }

    void otherEventsPass()
    {
        // The filter dialog is on, the mode in which stray mouse events are dropped. A key event
        // has no position to judge and must pass even so.
        m_host->filterDialog = true;
        QEvent event(QEvent::KeyPress);
        QVERIFY(!m_input->filterEvent(&event));
    }

    void feedbackEndGivesBackTheToolCursor_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QString>("cursor");
        QTest::newRow("select") << int(CZoToolController::SELECT) << QStringLiteral("select");
        QTest::newRow("sign") << int(CZoToolController::SIGN) << QStringLiteral("shape_create");
    }

    void feedbackEndGivesBackTheToolCursor()
    {
        QFETCH(int, tool);
        QFETCH(QString, cursor);
        m_host->tools.setToolType(tool);
        m_input->feedbackEnd();
        QCOMPARE(m_host->name, cursor);
        // Without an object the drag notices change nothing.
        m_input->resizeFeedback(6, nullptr);
        // These notices come during a drag and may arrive with no object; the cursor given back by
        // feedbackEnd has to survive them.
        m_input->rotateFeedback(nullptr);
        m_input->moveFeedback(nullptr);
        QCOMPARE(m_host->name, cursor);
    }

    // Without a view only the rulers follow a release.
    void releaseWithoutAView()
    {
        m_input->viewMouseReleased();
        // The whole list is compared, so a notifyObjectPosition for an object that is not there
        // would fail the test too.
        QCOMPARE(m_host->calls, QStringList{"refreshRulers"});
    }

    void menuCommandsByName_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("ran");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("plain") << QStringLiteral("plainCommand") << QStringList{"plain"} << QStringList{};
        // The slot wants a flag that the command name alone does not carry; the command is
        // expected to run with false, written down as 0.
        QTest::newRow("with a flag: false") << QStringLiteral("flagCommand") << QStringList{"flag(0)"}
                                            << QStringList{};
        // An entry whose command is not built says so instead of doing nothing.
        QTest::newRow("missing") << QStringLiteral("noSuchCommand") << QStringList{}
                                 << QStringList{"tellNotAvailable"};
    }

    void menuCommandsByName()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, ran);
        QFETCH(QStringList, told);
        // The controller is given just a name and has to find the slot on the host's command
        // target at run time, which is why a wrong name shows up here and not when compiling.
        m_input->runMenuCommand(command);
        // Both lists are checked in each row: a command that ran must not also be reported as not
        // available, nor the other way round.
        QCOMPARE(m_host->menuTarget.ran, ran);
        QCOMPARE(m_host->calls, told);
    }

private:
    std::unique_ptr<FakeInputHost> m_host;
    std::unique_ptr<CCanvasInputController> m_input;
};

VMC_TEST_CLASS(TestCanvasInputController)
#include "tst_canvas_input.moc"
