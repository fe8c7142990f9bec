/*
 * Sends synthetic tablet, touch and mouse input to a real main window and its canvas and checks
 * where it ends up: at the painter engine, with the view, or in the window's cursors, rulers and
 * colour signals. One window, document, page and view serve the whole run; init() puts a recording
 * engine in place of the window's own before a test or data row, and cleanup() puts the window's
 * back. A routing test sets the tool, then the active painter, then sends events and reads the
 * recorder. Zoom, page background and added images carry over from one test to the next.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"
#include "mainwindow/KVMainWindow.h"
#include "ui/DrawPanel.h"
#include "ui/MouseCatcher.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>
#include <framework/PageBgProp.h>
#include <kvpainter/testing/RecordingController.h>

#include <QQuickItem>
#include <QSignalSpy>
#include <QTabletEvent>
#include <QTouchDevice>
#include <QtTest>

namespace {

// A plain picture object of the page.
class ImageObject : public CBaseObject
{
public:
    ImageObject() { setObjectType(OT_IMAGE); }
};

// Keeps what reached the engine: event kind, pressure and pointer of tablet events.
class InputRecorder : public RecordingController
{
public:
    // One recorded event. An event that is not a tablet event keeps pressure 0 and pointer -1.
    struct Input
    {
        QEvent::Type type;
        qreal pressure;
        int pointer;
    };

    // The base class records the call first and its result is dropped. The caller gets inputResult
    // instead, which a test sets to false to play an engine that refuses the event.
    bool handleInputEvent(QGraphicsView *view, QEvent *event) override
    {
        RecordingController::handleInputEvent(view, event);
        Input input{event->type(), 0, -1};
        // Touch events come through here as well. For them the cast gives null and the defaults
        // from the line above stay.
        if (auto *tablet = dynamic_cast<QTabletEvent *>(event)) {
            input.pressure = tablet->pressure();
            input.pointer = tablet->pointerType();
        }
        inputs.append(input);
        return inputResult;
    }

    // Drops pressure and pointer so that a test can compare kind, number and order of the events
    // in one QCOMPARE.
    QList<QEvent::Type> types() const
    {
        QList<QEvent::Type> result;
        for (const Input &input : inputs)
            result.append(input.type);
        return result;
    }

    // In order of arrival. Emptied by init(), so a test sees just its own events.
    QList<Input> inputs;
};

// Builds one stylus event. The same point serves as local and global position, so the global one
// is not the true screen position; the tests here depend on the local one.
QTabletEvent tabletEvent(QEvent::Type type, const QPointF &pos, QTabletEvent::PointerType pointer, qreal pressure)
{
    // Follows Qt's convention for the two button arguments: button() is the one that caused the
    // event, so a move has none, while buttons() is the state afterwards, so a release has none
    // left.
    const Qt::MouseButton button = type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::TabletRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    // The five zeros are x tilt, y tilt, tangential pressure, rotation and z; the 7 is the unique
    // id of the device, the same for a whole stroke.
    return QTabletEvent(type, pos, pos, QTabletEvent::Stylus, pointer, pressure, 0, 0, 0, 0, 0, Qt::NoModifier, 7,
                        button, buttons);
}

} // namespace

Q_DECLARE_METATYPE(QList<QEvent::Type>)

class TestMainWindowCanvasInput : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first init(). The order matters: the program has to run before the
    // window is made, and the document must exist before its page and view can be asked for. A
    // failed QVERIFY leaves the function early, and Qt Test then skips the tests of the class.
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_window = new CKVMainWindow;
        m_tools = CKVAppInstance::GetInstance()->getToolController();
        m_document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(m_document);
        m_page = m_document->getPage(0);
        // The eyedropper tests count on this size: (400, 300) is the middle of the page, and at
        // zoom 0.1 it covers about 80 by 60 pixels.
        m_page->setRect(QRectF(0, 0, 800, 600));
        m_view = m_window->createGraphicsView(m_document);
        m_window->resize(1400, 900);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        // Large enough to hold the touch points of the pinch test, which run from x 200 to 400 at
        // y 200.
        m_view->resize(600, 400);
        m_view->show();
        // Read while the window's own engine is still in place. After the first init() the
        // framework has the recorder instead, and the pointer needed for putting things back would
        // be lost.
        m_windowEngine = m_framework->getPainterEngine();
        m_touch = QTest::createTouchDevice();
    }

    // The window's engine goes back in before the window is deleted, and the program is stopped
    // last, since the window still uses it while it is destroyed.
    void cleanupTestCase()
    {
        m_framework->setBrushController(m_windowEngine);
        delete m_window;
        mwtest::stopProgram();
    }

    // Runs before each test and each data row. Besides the recorder it resets the tool and the
    // active painter; a test that changes the zoom or the selection has to tidy that up itself.
    void init()
    {
        m_engine.inputs.clear();
        m_engine.calls.clear();
        // The engine takes what it is given unless a test says otherwise.
        m_engine.inputResult = true;
        m_framework->setBrushController(&m_engine);
        m_tools->setToolType(CZoToolController::SELECT);
        // Without a painter the brush does not reach the engine, so a test that expects events
        // there sets an image as painter first.
        m_document->setActivePainter(nullptr);
    }

    // Qt Test calls this after a failed test too, so a test that leaves early at a QCOMPARE still
    // gives the window its engine back.
    void cleanup()
    {
        m_document->setActivePainter(nullptr);
        m_framework->setBrushController(m_windowEngine);
    }

    // ---- tablet ----

    void tabletRouting_data()
    {
        // The third column holds both expectations of a row: whether the recorder sees the events
        // and whether they come back accepted.
        QTest::addColumn<int>("tool");
        QTest::addColumn<bool>("painter");
        QTest::addColumn<bool>("reachesEngine");
        QTest::newRow("brush with a painter") << int(CZoToolController::NEWGRAFFITI) << true << true;
        QTest::newRow("eraser with a painter") << int(CZoToolController::ERASEBRUSH) << true << true;
        QTest::newRow("select with a painter") << int(CZoToolController::SELECT) << true << true;
        QTest::newRow("hand") << int(CZoToolController::MOVE) << true << false;
        QTest::newRow("eyedropper") << int(CZoToolController::STRAWTOOL) << true << false;
        QTest::newRow("zoom in") << int(CZoToolController::ZOOMIN) << true << false;
        // The window cannot make a painter object yet, so the pen goes to the base view.
        QTest::newRow("brush without a painter") << int(CZoToolController::NEWGRAFFITI) << false << false;
    }

    // Sends a whole stroke to the viewport and checks that its three events take the same route.
    void tabletRouting()
    {
        QFETCH(int, tool);
        QFETCH(bool, painter);
        QFETCH(bool, reachesEngine);
        m_tools->setToolType(tool, QVariantMap(), true);
        // Rows without a painter keep the null one from init().
        if (painter)
            m_document->setActivePainter(addImage());
        const QPointF at(40, 30);
        // The events go to the viewport, because a scroll area such as QGraphicsView gets its
        // pointer input through that child widget. sendEvent() returns after delivery, so no
        // waiting is needed.
        for (QEvent::Type type : {QEvent::TabletPress, QEvent::TabletMove, QEvent::TabletRelease}) {
            QTabletEvent event = tabletEvent(type, at, QTabletEvent::Pen, 0.6);
            QCoreApplication::sendEvent(m_view->viewport(), &event);
            // A Qt event starts out accepted. False therefore means that it was turned down on its
            // way, not that nobody touched the flag.
            QCOMPARE(event.isAccepted(), reachesEngine);
        }
        if (reachesEngine) {
            // Order and number both count here: a doubled press or a lost release fails just as a
            // wrong kind does.
            QCOMPARE(m_engine.types(), (QList<QEvent::Type>{QEvent::TabletPress, QEvent::TabletMove,
                                                            QEvent::TabletRelease}));
            QCOMPARE(m_engine.inputs.first().pressure, 0.6);
        } else {
            QVERIFY(m_engine.inputs.isEmpty());
        }
    }

    // The pointer type must get through unchanged, so that the engine can tell the eraser end from
    // the tip; the pressure of 0.25 goes with it.
    void eraserEndOfThePenReachesTheEngine()
    {
        m_tools->setToolType(CZoToolController::ERASEBRUSH, QVariantMap(), true);
        m_document->setActivePainter(addImage());
        QTabletEvent press = tabletEvent(QEvent::TabletPress, QPointF(10, 10), QTabletEvent::Eraser, 0.25);
        QCoreApplication::sendEvent(m_view->viewport(), &press);
        QCOMPARE(m_engine.inputs.size(), 1);
        QCOMPARE(m_engine.inputs.first().pointer, int(QTabletEvent::Eraser));
        QCOMPARE(m_engine.inputs.first().pressure, 0.25);
    }

    // Uses the select tool from init(), which reaches the engine when a painter is set. The engine
    // is asked once, and its refusal must show in the event's accepted flag.
    void engineRefusalLeavesTheEventToTheView()
    {
        m_engine.inputResult = false;
        m_document->setActivePainter(addImage());
        QTabletEvent press = tabletEvent(QEvent::TabletPress, QPointF(10, 10), QTabletEvent::Pen, 1.0);
        QCoreApplication::sendEvent(m_view->viewport(), &press);
        QCOMPARE(m_engine.inputs.size(), 1);
        QVERIFY(!press.isAccepted());
    }

    // A null engine must not be called. The null stays in the framework until cleanup() puts the
    // window's engine back.
    void withoutAnEngineThePenIsTheViews()
    {
        m_framework->setBrushController(nullptr);
        m_tools->setToolType(CZoToolController::NEWGRAFFITI, QVariantMap(), true);
        QTabletEvent press = tabletEvent(QEvent::TabletPress, QPointF(10, 10), QTabletEvent::Pen, 1.0);
        QCoreApplication::sendEvent(m_view->viewport(), &press);
        QVERIFY(!press.isAccepted());
    }

    // The swallow flag lasts for a single press: the first press stays away from the engine and
    // uses the flag up, the second arrives as usual.
    void pressAfterAMenuIsTheViewsOwn()
    {
        m_tools->setToolType(CZoToolController::NEWGRAFFITI, QVariantMap(), true);
        m_document->setActivePainter(addImage());
        m_view->setSwallowNextPress(true);
        QTabletEvent press = tabletEvent(QEvent::TabletPress, QPointF(10, 10), QTabletEvent::Pen, 1.0);
        QCoreApplication::sendEvent(m_view->viewport(), &press);
        QVERIFY(m_engine.inputs.isEmpty());
        // A new event object, since the first one has had its accepted flag changed by delivery.
        QTabletEvent again = tabletEvent(QEvent::TabletPress, QPointF(10, 10), QTabletEvent::Pen, 1.0);
        QCoreApplication::sendEvent(m_view->viewport(), &again);
        QCOMPARE(m_engine.inputs.size(), 1);
    }

    // ---- touch ----

    // One finger paints: its begin is held back and reaches the engine only
    // right before the first update.
    void oneFingerPaintsAfterItsFirstMove()
    {
        m_tools->setToolType(CZoToolController::NEWGRAFFITI, QVariantMap(), true);
        m_document->setActivePainter(addImage());
        // touchEvent() returns a temporary that sends its points when it is destroyed, at the end
        // of the statement. Each statement is therefore one touch event, and points that belong
        // together must be chained.
        QTest::touchEvent(m_view->viewport(), m_touch).press(0, QPoint(50, 50), m_view->viewport());
        QVERIFY(m_engine.inputs.isEmpty());
        QCOMPARE(m_view->touchUpdateCount(), 0);
        QTest::touchEvent(m_view->viewport(), m_touch).move(0, QPoint(60, 55), m_view->viewport());
        // The held begin comes out together with the first move and in front of it, so the engine
        // sees a well-formed sequence: begin, update, and later another update and the end.
        QCOMPARE(m_engine.types(), (QList<QEvent::Type>{QEvent::TouchBegin, QEvent::TouchUpdate}));
        QTest::touchEvent(m_view->viewport(), m_touch).move(0, QPoint(70, 60), m_view->viewport());
        QTest::touchEvent(m_view->viewport(), m_touch).release(0, QPoint(70, 60), m_view->viewport());
        QCOMPARE(m_engine.types(), (QList<QEvent::Type>{QEvent::TouchBegin, QEvent::TouchUpdate,
                                                        QEvent::TouchUpdate, QEvent::TouchEnd}));
        // The count must be back at zero after the end, or the next stroke would start from the
        // old one's state.
        QCOMPARE(m_view->touchUpdateCount(), 0);
    }

    // Even with a painter set the hand tool keeps the finger away from the engine, including the
    // begin that would be held back for a brush.
    void oneFingerWithTheHandMovesTheView()
    {
        m_tools->setToolType(CZoToolController::MOVE, QVariantMap(), true);
        m_document->setActivePainter(addImage());
        QTest::touchEvent(m_view->viewport(), m_touch).press(0, QPoint(50, 50), m_view->viewport());
        QTest::touchEvent(m_view->viewport(), m_touch).move(0, QPoint(60, 55), m_view->viewport());
        QTest::touchEvent(m_view->viewport(), m_touch).release(0, QPoint(60, 55), m_view->viewport());
        QVERIFY(m_engine.inputs.isEmpty());
    }

    // Two fingers spreading apart: a pinch that zooms in about their centre.
    void twoFingersPinchToZoom()
    {
        m_tools->setToolType(CZoToolController::MOVE, QVariantMap(), true);
        // The zoom carries over between tests, so a known start is needed for the comparisons with
        // 1.0 below.
        m_window->customViewZoom(1.0f, true);
        QSignalSpy zooms(m_view, &CKVGraphicsView::zoomRequested);
        QWidget *viewport = m_view->viewport();
        // Both presses are chained and so arrive in one event.
        QTest::touchEvent(viewport, m_touch).press(0, QPoint(250, 200), viewport).press(1, QPoint(350, 200), viewport);
        // The fingers start 100 pixels apart and each step adds 20, so after five steps they are
        // at 200 and 400, twice the distance. The centre stays at x 300.
        for (int step = 1; step <= 5; ++step)
            QTest::touchEvent(viewport, m_touch)
                .move(0, QPoint(250 - 10 * step, 200), viewport)
                .move(1, QPoint(350 + 10 * step, 200), viewport);
        QTest::touchEvent(viewport, m_touch).release(0, QPoint(200, 200), viewport).release(1, QPoint(400, 200), viewport);
        // The zoom request may come after the touch events have been handled, so this runs the
        // event loop until it arrives or the time is up.
        QTRY_VERIFY(!zooms.isEmpty());
        // Checks the direction of the zoom, not its exact factor, both in the signal and in the
        // framework's zoom.
        QVERIFY(zooms.last().at(0).toFloat() > 1.0f);
        QVERIFY(m_framework->getZoom() > 1.0f);
        QVERIFY(m_engine.inputs.isEmpty());
    }

    // ---- eyedropper ----

    void strawCursorFiles_data()
    {
        // The key is the one the eyedropper was started with. The row in capitals shows that its
        // case does not matter.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("file");
        QTest::newRow("pen colour") << "pancolor" << "right_icon/image_absorption.svg";
        QTest::newRow("black point") << "colorLevelInputLow" << "right_icon/levels_straw_black.svg";
        QTest::newRow("black point, other case") << "COLORLEVELINPUTLOW" << "right_icon/levels_straw_black.svg";
        QTest::newRow("grey point") << "colorLevelGama" << "right_icon/levels_straw_gray.svg";
        QTest::newRow("white point") << "colorLevelInputHigh" << "right_icon/levels_straw_white.svg";
    }

    // The straw picture is a local path, never a URL cut at a fixed length.
    void strawCursorFiles()
    {
        QFETCH(QString, key);
        QFETCH(QString, file);
        const QString path = CKVGraphicsView::eyedropperCursorPath(key);
        // The slash in front makes sure that right_icon is a whole directory name and not the tail
        // of a longer one.
        QVERIFY2(path.endsWith(QLatin1Char('/') + file), qPrintable(path));
        QVERIFY2(path.startsWith(QLatin1Char('/')), qPrintable(path));
        QVERIFY(!path.contains(QLatin1String("file:")));
    }

    // Follows one click from the page's colour through the view's signal to the window's signal,
    // which names the key the tool was started with.
    void eyedropperPicksThePageColour()
    {
        CPageBgProp background(m_page);
        background.m_bPageBackground = true;
        // The hex colour c8 28 0a is 200, 40, 10 in decimal, the value compared below.
        background.setData(CPageBgProp::FillColor, {{QStringLiteral("color"), QStringLiteral("#c8280a")},
                                                    {QStringLiteral("alpha"), 255}});
        background.setFillEnable(true);
        // The changes so far are in the local copy; the page shows them after this call and keeps
        // them for the tests that follow.
        m_page->setBackground(background);
        // Asks the page itself first, so that a wrong colour in the picks below points to the
        // eyedropper and not to the background.
        QCOMPARE(m_page->getColorAt(QPoint(400, 300)), QColor(200, 40, 10));
        QSignalSpy viewPicks(m_view, &CKVGraphicsView::colorSelect);
        QSignalSpy picked(m_window, &CKVMainWindow::strawToolSyncColor);

        m_tools->setToolType(CZoToolController::STRAWTOOL, {{QStringLiteral("opkey"), QStringLiteral("pancolor")}});
        QVERIFY(m_view->eyedropperOverlay());
        QCOMPARE(m_view->eyedropperKey(), QStringLiteral("pancolor"));
        const QPoint at = m_view->viewport()->rect().center();
        // Zoom and scrolling depend on earlier tests, so make sure that the click lands on the
        // page.
        QVERIFY(m_page->getRect().contains(m_view->mapToScene(at)));
        QTest::mousePress(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        // Press and release together make one pick, not two, and the window passes it on once.
        QCOMPARE(viewPicks.count(), 1);
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.first().at(0).toString(), QStringLiteral("pancolor"));
        QCOMPARE(picked.first().at(1).value<QColor>(), QColor(200, 40, 10));

        // Another tool ends the eyedropper and its overlay.
        m_tools->setToolType(CZoToolController::SELECT);
        QVERIFY(!m_view->eyedropperOverlay());
    }

    void eyedropperBesideThePagePassesNothing()
    {
        QSignalSpy picked(m_window, &CKVMainWindow::strawToolSyncColor);
        m_tools->setToolType(CZoToolController::STRAWTOOL, {{QStringLiteral("opkey"), QStringLiteral("pancolor")}});
        // At a tenth the page is a small patch in the middle of the view.
        m_window->customViewZoom(0.1f, true);
        // The page is now about 80 by 60 pixels in a view of about 600 by 400, so the corner point
        // lies well outside it.
        QVERIFY(!m_page->getRect().contains(m_view->mapToScene(QPoint(5, 5))));
        QTest::mousePress(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QCOMPARE(picked.count(), 0);
        // init() does not touch the zoom, so it is put back here.
        m_window->customViewZoom(1.0f, true);
    }

    // ---- cursors ----

    void toolCursorIsSetOnTheView()
    {
        // A turned cursor is kept under its own name: an angle of 30 gives the suffix _r, while an
        // angle of 0 below keeps the plain name.
        m_window->setToolCursor(QStringLiteral("SizeVerCursor"), 30);
        QCOMPARE(m_window->currentCursorName(), QStringLiteral("SizeVerCursor_r"));
        QVERIFY(m_window->hasToolCursor(QStringLiteral("SizeVerCursor_r")));
        m_window->setToolCursor(QStringLiteral("zoomout"), 0);
        QCOMPARE(m_window->currentCursorName(), QStringLiteral("zoomout"));
        QCOMPARE(m_view->viewport()->cursor().shape(), m_window->toolCursor(QStringLiteral("zoomout")).shape());
    }

    void sameCursorNameChangesNothing()
    {
        m_window->setToolCursor(QStringLiteral("select"), 0);
        // Set behind the window's back as a marker. Had the window applied its cursor again for
        // the same name, the marker would be gone.
        m_view->viewport()->setCursor(Qt::WaitCursor);
        m_window->setToolCursor(QStringLiteral("select"), 0);
        QCOMPARE(m_view->viewport()->cursor().shape(), Qt::WaitCursor);
        m_window->setSelectionCursor(QStringLiteral("select"));
        QCOMPARE(m_view->viewport()->cursor().shape(), Qt::WaitCursor);
        // An empty name is ignored and leaves the current cursor name.
        m_window->setSelectionCursor(QString());
        QCOMPARE(m_window->currentCursorName(), QStringLiteral("select"));
        m_window->setSelectionCursor(QStringLiteral("precinct_color_range"));
        QCOMPARE(m_window->currentCursorName(), QStringLiteral("precinct_color_range"));
        QVERIFY(m_window->hasToolCursor(QStringLiteral("precinct_color_range")));
        QVERIFY(m_view->viewport()->cursor().shape() != Qt::WaitCursor);
    }

    // Resizing and rotating can be reported in the same drag, and the page then holds both flags
    // and the one object. The cursor is that of the last report.
    void dragFeedbackMarksThePage()
    {
        CKVRootObject *image = addImage();
        bool resizing = false;
        bool rotating = false;
        bool moving = false;
        CKVRootObject *feedback = nullptr;
        m_window->resizeFeedback(10, image);
        m_window->rotateFeedback(0, image);
        m_page->getFeedbackState(resizing, rotating, moving, feedback);
        QVERIFY(resizing && rotating && !moving);
        QCOMPARE(feedback, image);
        QCOMPARE(m_window->currentCursorName(), QStringLiteral("rotate"));
        // One call ends both kinds of feedback: the flags and the object are cleared, and the
        // cursor becomes that of the select tool from init().
        m_window->feedbackEnd();
        m_page->getFeedbackState(resizing, rotating, moving, feedback);
        QVERIFY(!resizing && !rotating && !moving);
        QVERIFY(!feedback);
        QCOMPARE(m_window->currentCursorName(), QStringLiteral("select"));
    }

    void selectionCursorsFromTheFramework_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<bool>("taken");
        QTest::newRow("selection") << int(CZoToolController::SELECTION) << true;
        QTest::newRow("lasso") << int(CZoToolController::LASSO) << true;
        QTest::newRow("bucket") << int(CZoToolController::BUCKETPEN) << true;
        QTest::newRow("select") << int(CZoToolController::SELECT) << false;
        QTest::newRow("hand") << int(CZoToolController::MOVE) << false;
    }

    void selectionCursorsFromTheFramework()
    {
        QFETCH(int, tool);
        QFETCH(bool, taken);
        m_tools->setToolType(tool, QVariantMap(), true);
        // Read after the tool change, so that a difference further down can come from
        // setCanvasCursor() alone.
        const QString before = m_window->currentCursorName();
        QVariantMap desc{{QStringLiteral("cursor_name"), QStringLiteral("precinct_magic_add")}};
        m_window->setCanvasCursor(&desc);
        QCOMPARE(m_window->currentCursorName(), taken ? QStringLiteral("precinct_magic_add") : before);
        // A map without a cursor name changes nothing, whether or not the tool took the name
        // before.
        QVariantMap empty;
        m_window->setCanvasCursor(&empty);
        QCOMPARE(m_window->currentCursorName(), taken ? QStringLiteral("precinct_magic_add") : before);
    }

    void mouseMoveCursor_data()
    {
        // The selection column is a keyword that mouseMoveCursor() turns into objects; the empty
        // string stands for no selection.
        QTest::addColumn<int>("tool");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("cursor");
        QTest::newRow("select, nothing selected") << int(CZoToolController::SELECT) << "" << "other";
        QTest::newRow("bucket, nothing selected") << int(CZoToolController::BUCKETPEN) << "" << "uneditable";
        QTest::newRow("bucket on an image") << int(CZoToolController::BUCKETPEN) << "image" << "paintbucket";
        QTest::newRow("bucket on a locked image") << int(CZoToolController::BUCKETPEN) << "locked" << "uneditable";
        QTest::newRow("bucket on two images") << int(CZoToolController::BUCKETPEN) << "two" << "uneditable";
        QTest::newRow("liquify on a hidden image") << int(CZoToolController::LIQUEFY) << "hidden" << "uneditable";
    }

    // The cursor depends on tool and selection together: the bucket wants exactly one image that
    // is not locked, and otherwise shows that it cannot work.
    void mouseMoveCursor()
    {
        QFETCH(int, tool);
        QFETCH(QString, selection);
        QFETCH(QString, cursor);
        m_page->clearSelection();
        if (selection == QLatin1String("two")) {
            m_page->selectObject(addImage(), true);
            m_page->selectObject(addImage(), true);
        } else if (!selection.isEmpty()) {
            CKVRootObject *image = addImage();
            if (selection == QLatin1String("locked"))
                image->setLocked(true, false, false);
            if (selection == QLatin1String("hidden"))
                image->setShowContent(false, false, false, false);
            m_page->selectObject(image, false);
        }
        m_tools->setToolType(tool, QVariantMap(), true);
        // Several rows in a row expect the same name. Starting from another one proves that this
        // very move set it.
        m_window->setToolCursor(QStringLiteral("init"), 0);
        // The slot takes global coordinates, and the scene position it remembers must be the same
        // viewport point mapped by the view.
        m_window->slotMouseMove(m_view->viewport()->mapToGlobal(QPoint(100, 100)));
        QCOMPARE(m_window->currentCursorName(), cursor);
        QCOMPARE(m_window->lastMouseScenePos(), m_view->mapToScene(QPoint(100, 100)));
        m_page->clearSelection();
    }

    // A picture in a stretch mode of the transform tool stretches across
    // with its side handles: the cursors of the two pairs swap.
    void sideHandleCursorFollowsStretchMode_data()
    {
        QTest::addColumn<bool>("stretch");
        QTest::addColumn<QString>("leftSide");
        QTest::addColumn<QString>("topSide");
        QTest::newRow("normal") << false << "SizeHorCursor" << "SizeVerCursor";
        QTest::newRow("stretch mode") << true << "SizeVerCursor" << "SizeHorCursor";
    }

    void sideHandleCursorFollowsStretchMode()
    {
        QFETCH(bool, stretch);
        QFETCH(QString, leftSide);
        QFETCH(QString, topSide);
        CKVRootObject *image = addImage();
        // Set before the window hears of the selection, because it takes over the stretch mode of
        // the object in onSelectedObjectsChanged().
        image->getObjectData()->stretchMode = stretch;
        m_page->selectObject(image, false);
        m_window->onSelectedObjectsChanged({image});
        QCOMPARE(m_window->getStretchMode(), stretch);
        QGraphicsItem *item = image->GetGraphicsItemPtr();
        const QRectF rect = image->getClientRect();
        // Visits the middle of the left side and the middle of the top side. The first pair spells
        // out its type so that the list's element type can be deduced; the second is converted to
        // it.
        for (const auto &[at, cursor] : {std::pair<QPointF, QString>{QPointF(rect.left(), rect.center().y()), leftSide},
                                         {QPointF(rect.center().x(), rect.top()), topSide}}) {
            m_window->setToolCursor(QStringLiteral("init"), 0);
            // The handle is in the item's own coordinates and goes through scene and viewport to
            // the global position the slot expects, so the test holds at whatever zoom is set.
            const QPoint inView = m_view->mapFromScene(item->mapToScene(at));
            m_window->slotMouseMove(m_view->viewport()->mapToGlobal(inView));
            QCOMPARE(m_window->currentCursorName(), cursor);
        }
        m_page->clearSelection();
        m_window->onSelectedObjectsChanged({});
    }

    // ---- rulers ----

    void rulersFollowTheMouseAndTheZoom()
    {
        QQuickItem *root = m_window->mainView()->rootObject();
        QVERIFY(root);
        // The editing page's own rulers (the page is built once the home
        // page's first frame is drawn).
        CDrawPanel *rulers = nullptr;
        // The assignment is inside the polled expression, so the lookup is repeated until the
        // panel exists, and the pointer is set once the wait succeeds.
        QTRY_VERIFY((rulers = root->findChild<CDrawPanel *>(QStringLiteral("widgetPanel"))));
        QCOMPARE(m_window->getDrawPanel(), rulers);

        CKVRootObject *image = addImage();
        m_page->selectObject(image, false);
        m_window->onSelectedObjectsChanged({image});
        const QPoint global = m_view->viewport()->mapToGlobal(QPoint(120, 80));
        m_window->slotMouseMove(global);
        QCOMPARE(rulers->selectedObject(), image);
        // The slot gets a global point, and the rulers store it in their own coordinates.
        QCOMPARE(rulers->cursorPos(), rulers->mapFromGlobal(QPointF(global)).toPoint());

        // Cleared by hand, so that the object found after the zoom must have been handed over
        // again.
        rulers->setSelectedObject(nullptr);
        m_window->customViewZoom(2.0f, true);
        QCOMPARE(rulers->selectedObject(), image);
        // A zoom clears no position: the rulers keep the last one.
        QCOMPARE(rulers->cursorPos(), rulers->mapFromGlobal(QPointF(global)).toPoint());
        m_page->clearSelection();
        m_window->onSelectedObjectsChanged({});
    }

private:
    // Adds a 100 by 100 image to the shared page. If the page refuses it, the reference is
    // released here and null is returned; otherwise the page has it and the tests do not release
    // it. The images stay on the page for later tests, so a test selects the ones it made.
    CKVRootObject *addImage()
    {
        auto *obj = new ImageObject;
        obj->setSize(QSizeF(100, 100), false, false);
        if (!m_page->addObject(obj, QPointF(), false, false)) {
            obj->Release();
            return nullptr;
        }
        return obj;
    }

    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    CZoToolController *m_tools = nullptr;
    IDocument *m_document = nullptr;
    IKvPage *m_page = nullptr;
    CKVGraphicsView *m_view = nullptr;
    // The engine that was in place after the window was built; init() replaces it and cleanup()
    // restores it.
    IKvControllerApi *m_windowEngine = nullptr;
    QTouchDevice *m_touch = nullptr;
    // The framework is given the address of this member, so it must be taken out again before the
    // test object goes away.
    InputRecorder m_engine;
};

VMC_TEST_CLASS(TestMainWindowCanvasInput)
#include "tst_mainwindow_canvasinput.moc"
