/*
 * Drives the tool switch controller against a fake window and checks what it asks for, in which
 * order. Host calls and controller signals are written into one shared string list, so a row of
 * the switches table can state a whole switch as a list of steps. The table names an operation and
 * the window state before it; the test sets that state, runs the operation and compares the steps,
 * the sub-tool key and the answer. The remaining tests look at the tool type held by a real tool
 * controller inside the fake, and at the static size calculation for the cutter. A new host and
 * controller are built before each test and each data row.
 */
#include "TestMain.h"

#include "canvas/ToolSwitchController.h"
#include "canvas/ToolSwitchHost.h"
#include "canvas/ZoToolController.h"

#include <QtTest>

#include <memory>

namespace {

// A window without a framework, page or selection: it keeps the operation
// code and writes down every step a switch asks of it, in order.
class FakeToolSwitchHost : public IToolSwitchHost
{
public:
    // Not owned. It points at the test's list and must be set before a recording method is called,
    // which is why init() sets it before the controller is built.
    QStringList *steps = nullptr;
    CZoToolController tools;
    // When false, toolController() answers null, which stands for a window that has no tool
    // controller yet.
    bool withTools = true;
    bool view = true;
    // Starts at a value that none of the expected switches set (91, 93 or 303), so a switch has to
    // write its code.
    int code = -1;
    QString tab;

    int operationCode() const override { return code; }
    void setOperationCode(int c, bool userChoice) override
    {
        // The code is stored as well as recorded, so a later operationCode() call within the same
        // switch sees the new value.
        code = c;
        *steps << QStringLiteral("op %1 %2").arg(c).arg(userChoice ? "user" : "auto");
    }
    CZoToolController *toolController() const override
    {
        // The interface has a const getter that returns a non-const pointer. Casting const away is
        // valid because the fake is never created as a const object.
        return withTools ? const_cast<CZoToolController *>(&tools) : nullptr;
    }
    // No page and no selected object: the rows below therefore exercise the paths taken when
    // nothing is selected.
    IKvPage *currentPage() override { return nullptr; }
    CKVRootObject *selectedObject() override { return nullptr; }
    bool isSvgType(CKVRootObject *) override { return false; }
    void setActiveAction(int action, CKVRootObject *) override { *steps << QStringLiteral("action %1").arg(action); }
    bool hasCanvasView() const override { return view; }
    void setToolCursor(const QString &name, int angle) override
    {
        *steps << QStringLiteral("cursor %1 %2").arg(name).arg(angle);
    }
    void focusCanvasView() override { *steps << QStringLiteral("focus"); }
    void closeEyedropperOverlay() override { *steps << QStringLiteral("eyedropper closed"); }
    QString rightPanelTabId() const override { return tab; }
    void deactivatePainter(bool emitSignal) override
    {
        *steps << QStringLiteral("painter off %1").arg(emitSignal ? "told" : "quiet");
    }
    void applyLayerListSelection() override { *steps << QStringLiteral("layer selection"); }
    void initWarpBezierPoints() override { *steps << QStringLiteral("warp bezier"); }
    void initControlWarpPoints() override { *steps << QStringLiteral("warp control"); }
};

} // namespace

class TestCanvasToolSwitch : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this before each test function and again before each data row, so no tool type,
    // operation code or sub-tool key carries over from one row to the next.
    void init()
    {
        m_steps.clear();
        m_host = std::make_unique<FakeToolSwitchHost>();
        m_host->steps = &m_steps;
        m_tools = std::make_unique<CToolSwitchController>(m_host.get());
        // The signals go into the same list as the host's steps, so their
        // order against the steps is checked too.
        const auto record = [this](const char *name) {
            // The name is kept as a bare pointer, which holds because the callers pass string
            // literals. With "panel" and the argument "adjustcanvas" the entry reads
            // "panel(adjustcanvas)".
            return [this, name](const QString &arg) { m_steps << QStringLiteral("%1(%2)").arg(name, arg); };
        };
        connect(m_tools.get(), &CToolSwitchController::objectSelectionChanged, this, record("panel"));
        connect(m_tools.get(), &CToolSwitchController::notifyAdjustPenClicked, this, record("adjustPenClicked"));
        connect(m_tools.get(), &CToolSwitchController::notifyAdjustPenToolTypeClicked, this,
                record("adjustPenToolTypeClicked"));
        connect(m_tools.get(), &CToolSwitchController::notifyDeformToolClicked, this, record("deformToolClicked"));
        connect(m_tools.get(), &CToolSwitchController::notifyTransformClicked, this, record("transformClicked"));
    }

    void cleanup()
    {
        // The controller was given a raw pointer to the host, so it goes first.
        m_tools.reset();
        m_host.reset();
    }

    // Each switch: the steps it takes in the window, in order, and the
    // sub-tool key it leaves.
    void switches_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("arg");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<int>("tool");
        QTest::addColumn<bool>("view");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("result");

        // The two steps of entering object mode: the cursor, then operation code 91 as a user
        // choice. Rows whose switch passes through object mode start from this list and append
        // their own steps.
        const QStringList selectObject{"cursor select 0", "op 91 user"};
        QTest::newRow("object mode") << "doSelectObject" << "" << false << 0 << true << -1 << ""
                                     << selectObject << "" << true;
        // Without a canvas view the cursor step drops out, but the operation code is still set.
        QTest::newRow("object mode without a view")
            << "doSelectObject" << "" << false << 0 << false << -1 << "" << QStringList{"op 91 user"} << "" << true;
        QTest::newRow("canvas panel") << "doSelectAdjustCanvas" << "" << false << 0 << true << -1 << ""
                                      << (selectObject + QStringList{"panel(adjustcanvas)"}) << "" << true;
        // With "programObject" as the right panel tab the switch does nothing at all: no cursor,
        // no operation code and no panel signal.
        QTest::newRow("canvas panel under the program tab")
            << "doSelectAdjustCanvas" << "" << false << 0 << true << -1 << "programObject" << QStringList() << ""
            << true;
        // Unlike the canvas panel, the image panel is not held back by the program tab, so the
        // same tab gives the full list here.
        QTest::newRow("image panel") << "doSelectAdjustImage" << "" << false << 0 << true << -1 << "programObject"
                                     << (selectObject + QStringList{"panel(adjustimage)"}) << "" << true;
        // Starting from code 91, the hand sets the cursor and then moves the code to 93.
        QTest::newRow("hand") << "doRoam" << "" << false << 0 << true << 91 << ""
                              << QStringList{"cursor move 0", "op 93 user"} << "" << true;
        // The code is already 93, so it is not set again; the cursor is still renewed.
        QTest::newRow("hand already on") << "doRoam" << "" << false << 0 << true << 93 << ""
                                         << QStringList{"cursor move 0"} << "" << true;
        QTest::newRow("select, nothing selected")
            << "doSelect" << "" << false << 0 << true << -1 << ""
            << (selectObject + QStringList{"panel(adjustcanvas)", "focus"}) << "" << true;
        // The zoom cursor comes after the object mode cursor and so is the one that stays. Setting
        // it earlier would leave the select cursor showing under the zoom tool.
        QTest::newRow("select under the zoom-in tool")
            << "doSelect" << "" << false << int(CZoToolController::ZOOMIN) << true << -1 << ""
            << (selectObject + QStringList{"panel(adjustcanvas)", "cursor zoomin 0", "focus"}) << "" << true;
        // Pen switches set code 303 as an automatic change, not a user choice. For "finger" no
        // painter step may appear, and the pen type signal follows the pen signal.
        QTest::newRow("retouch pen keeps painting")
            << "doSelectAdjustPen" << "finger" << false << 0 << true << -1 << ""
            << QStringList{"op 303 auto", "panel(adjustPen)", "adjustPenClicked(finger)",
                           "adjustPenToolTypeClicked(finger)", "focus"}
            << "finger" << true;
        // Here the painter is switched off before the panel signal goes out, and the type signal
        // is missing. The flag is true in this row and false in the one above.
        QTest::newRow("other pen ends painting, no type signal")
            << "doSelectAdjustPen" << "erase" << true << 0 << true << -1 << ""
            << QStringList{"op 303 auto", "painter off told", "panel(adjustPen)", "adjustPenClicked(erase)", "focus"}
            << "erase" << true;
        // The deform signal goes out before the operation code changes, and the warp points are
        // set up last, after code 91 is in place.
        QTest::newRow("warp") << "doSelectDeformTool" << "warp" << false << 0 << true << -1 << ""
                              << QStringList{"panel(transform)", "painter off told", "deformToolClicked(warp)",
                                             "op 91 user", "warp bezier"}
                              << "warp" << true;
        // With the flag true the deformToolClicked signal is left out; the other steps keep the
        // order of the warp row. "control_warp" sets up its own kind of points.
        QTest::newRow("control warp, triggered")
            << "doSelectDeformTool" << "control_warp" << true << 0 << true << -1 << ""
            << QStringList{"panel(transform)", "painter off told", "op 91 user", "warp control"} << "control_warp"
            << true;
        // Liquify sets up no warp points; it ends with the transform signal instead. Chosen this
        // way it answers true even with nothing selected.
        QTest::newRow("liquify as a deform type")
            << "doSelectDeformTool" << "liquefy" << false << 0 << true << -1 << ""
            << QStringList{"panel(transform)", "painter off told", "deformToolClicked(liquefy)", "op 91 user",
                           "transformClicked(liquefy)"}
            << "liquefy" << true;
        // The answer is false, yet the panel signal, the painter step and the new sub-tool key
        // have already taken effect. A caller cannot read false as "nothing changed". The
        // operation code is not touched.
        QTest::newRow("liquify without a selection")
            << "doSelectLiquefyTool" << "" << false << 0 << true << -1 << ""
            << QStringList{"panel(liquefy)", "painter off told"} << "liquefy" << false;
        // An empty step list is the expectation here: the painter must not be told to stop.
        QTest::newRow("painting tool keeps painting")
            << "notifyCurrentToolChanged" << "Graffiti" << false << 0 << true << -1 << "" << QStringList() << ""
            << true;
        QTest::newRow("other tool ends painting")
            << "notifyCurrentToolChanged" << "select_tool" << false << 0 << true << -1 << ""
            << QStringList{"painter off told"} << "" << true;
        QTest::newRow("mouse state after a switch")
            << "resetMouseState" << "" << false << 0 << true << -1 << ""
            << QStringList{"eyedropper closed", "cursor other 0"} << "" << true;
        // Both the eyedropper step and the cursor step depend on a canvas view being there.
        QTest::newRow("mouse state without a view")
            << "resetMouseState" << "" << false << 0 << false << -1 << "" << QStringList() << "" << true;
        // In contrast to resetting the mouse state, a custom cursor is passed on to the host even
        // when there is no view.
        QTest::newRow("custom cursor") << "setCustomCursor" << "paintbucket" << false << 0 << false << -1 << ""
                                       << QStringList{"cursor paintbucket 0"} << "" << true;
    }

    void switches()
    {
        QFETCH(QString, operation);
        QFETCH(QString, arg);
        QFETCH(bool, flag);
        QFETCH(int, tool);
        QFETCH(bool, view);
        QFETCH(int, code);
        QFETCH(QString, tab);
        QFETCH(QStringList, steps);
        QFETCH(QString, key);
        QFETCH(bool, result);
        m_host->tools.setToolType(tool);
        m_host->view = view;
        m_host->code = code;
        m_host->tab = tab;
        // Empties the list right before the operation, so the comparison covers that operation's
        // steps and nothing from the set-up.
        m_steps.clear();

        // Operations that return nothing leave this at true, which is why their rows expect true
        // in the result column.
        bool answer = true;
        // Maps the row's text to a call. A name that matches no branch fails the row, so a
        // misspelt operation cannot pass as a switch without steps.
        if (operation == QLatin1String("doSelectObject"))
            m_tools->doSelectObject();
        else if (operation == QLatin1String("doSelectAdjustCanvas"))
            m_tools->doSelectAdjustCanvas();
        else if (operation == QLatin1String("doSelectAdjustImage"))
            m_tools->doSelectAdjustImage();
        else if (operation == QLatin1String("doRoam"))
            m_tools->doRoam();
        else if (operation == QLatin1String("doSelect"))
            m_tools->doSelect();
        else if (operation == QLatin1String("doSelectAdjustPen"))
            answer = m_tools->doSelectAdjustPen(arg, flag);
        else if (operation == QLatin1String("doSelectDeformTool"))
            answer = m_tools->doSelectDeformTool(arg, flag);
        else if (operation == QLatin1String("doSelectLiquefyTool"))
            answer = m_tools->doSelectLiquefyTool();
        else if (operation == QLatin1String("notifyCurrentToolChanged"))
            m_tools->notifyCurrentToolChanged(arg);
        else if (operation == QLatin1String("resetMouseState"))
            m_tools->resetMouseState();
        else if (operation == QLatin1String("setCustomCursor"))
            m_tools->setCustomCursor(arg);
        else
            QFAIL(qPrintable(QStringLiteral("no such operation: %1").arg(operation)));

        // The whole list is compared, so an extra, missing or reordered step fails the row.
        QCOMPARE(m_steps, steps);
        QCOMPARE(m_tools->currentToolKey(), key);
        QCOMPARE(answer, result);
    }

    // The central switch hands the type to the tool controller; without one
    // it does nothing and the current tool reads as SELECT.
    void centralSwitch()
    {
        m_tools->setAction(CZoToolController::MOVE);
        QCOMPARE(m_host->tools.getToolType(), int(CZoToolController::MOVE));
        QCOMPARE(m_tools->getAction(), int(CZoToolController::MOVE));
        m_tools->doSelectClickNull();
        QCOMPARE(m_tools->getAction(), int(CZoToolController::SELECT));
        // The single entry comes from doSelectClickNull(); setAction() changed the tool type
        // without any host step or panel signal.
        QCOMPARE(m_steps, QStringList{"panel(adjustcanvas)"});

        // The type is set directly on the fake's tool controller before it is hidden. Reading it
        // back directly then shows that neither call reached it, while getAction() falls back to
        // SELECT although MOVE is stored.
        m_host->tools.setToolType(CZoToolController::MOVE);
        m_host->withTools = false;
        m_tools->setAction(CZoToolController::BUCKETPEN);
        m_tools->exitLoupeMode();
        QCOMPARE(m_host->tools.getToolType(), int(CZoToolController::MOVE));
        QCOMPARE(m_tools->getAction(), int(CZoToolController::SELECT));
    }

    // Leaving the loupe goes back to SELECT unless a zoom tool is current.
    void exitLoupe_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<int>("after");
        QTest::newRow("hand") << int(CZoToolController::MOVE) << int(CZoToolController::SELECT);
        QTest::newRow("bucket") << int(CZoToolController::BUCKETPEN) << int(CZoToolController::SELECT);
        QTest::newRow("zoom in") << int(CZoToolController::ZOOMIN) << int(CZoToolController::ZOOMIN);
        QTest::newRow("zoom out") << int(CZoToolController::ZOOMOUT) << int(CZoToolController::ZOOMOUT);
    }

    void exitLoupe()
    {
        QFETCH(int, tool);
        QFETCH(int, after);
        m_host->tools.setToolType(tool);
        m_tools->exitLoupeMode();
        QCOMPARE(m_tools->getAction(), after);
    }

    void cutterSize_data()
    {
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<int>("ratioWidth");
        QTest::addColumn<int>("ratioHeight");
        QTest::addColumn<QSizeF>("result");
        // The full width fits: 1200 * 3 / 4 = 900, which is within the height of 1000.
        QTest::newRow("4:3 in a wide box") << QSizeF(1200, 1000) << true << 4 << 3 << QSizeF(1200, 900);
        // 1000 * 9 / 16 = 562.5; the fraction is cut off, not rounded up to 563.
        QTest::newRow("16:9 in a square, truncated") << QSizeF(1000, 1000) << true << 16 << 9 << QSizeF(1000, 562);
        // The full width would need a height of 2000, so the height sets the limit: 1000 * 1 / 2 =
        // 500.
        QTest::newRow("1:2 in a square") << QSizeF(1000, 1000) << true << 1 << 2 << QSizeF(500, 1000);
        // Without the lock the two ratio numbers come back as the size itself, not fitted to the
        // box.
        QTest::newRow("not locked") << QSizeF(1200, 1000) << false << 4 << 3 << QSizeF(4, 3);
        // A zero in the ratio, or a box with no height as in the next row, cannot be fitted; the
        // two numbers are returned unchanged, as without the lock.
        QTest::newRow("no ratio") << QSizeF(1200, 1000) << true << 0 << 3 << QSizeF(0, 3);
        QTest::newRow("flat box") << QSizeF(1200, 0) << true << 4 << 3 << QSizeF(4, 3);
    }

    void cutterSize()
    {
        QFETCH(QSizeF, box);
        QFETCH(bool, locked);
        QFETCH(int, ratioWidth);
        QFETCH(int, ratioHeight);
        QFETCH(QSizeF, result);
        QCOMPARE(CToolSwitchController::fitCutterSize(box, locked, ratioWidth, ratioHeight), result);
    }

private:
    QStringList m_steps;
    // Declared before the controller, so that on destruction the controller goes first even if
    // cleanup() did not run.
    std::unique_ptr<FakeToolSwitchHost> m_host;
    std::unique_ptr<CToolSwitchController> m_tools;
};

VMC_TEST_CLASS(TestCanvasToolSwitch)
#include "tst_canvas_toolswitch.moc"
