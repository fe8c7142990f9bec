/*
 * Drives CWindowFrameController with presses, moves, releases and state changes and checks where
 * the window ends up. FakeFrameHost stands in for the window: the controller writes the geometry
 * there and reads it back at the next step, so a series of calls acts on one window. The helpers
 * edgeCodeAt, edgeCursor and resizedGeometry need no host and are checked from tables. Order
 * matters in the drag tests: updateResizeCursor finds the edge, the press starts the drag, and
 * then come the moves and the release.
 */
#include "TestMain.h"

#include "app/WindowFrameController.h"
#include "app/WindowFrameHost.h"

#include <QSignalSpy>
#include <QtTest>

#include <vector>

namespace {

// A window of 800 x 600 at (100, 100) on a 1920 x 1040 work area; it records
// what the frame asks of it.
class FakeFrameHost : public IWindowFrameHost
{
public:
    // QRect counts its last pixel in, so the right edge is at x 899 and the bottom edge at y 699.
    QRect geometry{100, 100, 800, 600};
    QSize minimum{400, 300};
    // 40 pixels lower than the screen, so a result shows which of the two sizes was used.
    QRect available{0, 0, 1920, 1040};
    QSize screen{1920, 1080};
    // With the ratio of 1.0 the band is 80 high on page 2, so it covers about y 100 to 180 of the
    // window.
    int top = 80;
    double ratio = 1.0;
    int page = 2;
    bool maximized = false;
    bool dialogVisible = false;
    QString openDialog;
    bool cutter = false;
    QSize pageDisplay{200, 100};

    // Kept as a stack, as in Qt: each override that is set has to be restored once, and one left
    // over shows up as an extra entry.
    std::vector<Qt::CursorShape> overrides; // the override cursor stack
    // A shape the frame is not expected to set, so that a later arrow is known to come from the
    // frame.
    Qt::CursorShape windowCursor = Qt::BitmapCursor;
    int moves = 0;
    bool backFrameShown = false;
    int shows = 0;
    int normalShows = 0;
    int minimizes = 0;
    int mouseReleases = 0;
    int centred = 0;

    QRect windowGeometry() const override { return geometry; }
    void setWindowGeometry(const QRect &g) override { geometry = g; }
    void moveWindow(const QPoint &topLeft) override
    {
        // Moves without resizing, so a plain drag cannot change the size.
        geometry.moveTopLeft(topLeft);
        ++moves;
    }
    QRect windowGlobalRect() const override { return geometry; }
    QSize windowMinimumSize() const override { return minimum; }
    void showWindow() override { ++shows; }
    void showWindowNormal() override { ++normalShows; }
    void showWindowMinimized() override { ++minimizes; }
    void releaseWindowMouse() override { ++mouseReleases; }
    void setWindowCursor(Qt::CursorShape shape) override { windowCursor = shape; }
    void setOverrideCursor(Qt::CursorShape shape) override { overrides.push_back(shape); }
    void restoreOverrideCursor() override
    {
        // Taking from an empty vector is undefined, so a restore without a matching override is
        // reported and goes no further.
        QVERIFY(!overrides.empty());
        overrides.pop_back();
    }
    QRect screenAvailableGeometry() const override { return available; }
    QSize settingsScreenSize() const override { return screen; }
    int layoutTop() const override { return top; }
    double objectHeightRatio() const override { return ratio; }
    int mainPageIndex() const override { return page; }
    bool isMaximized() const override { return maximized; }
    void setMaximized(bool value) override { maximized = value; }
    bool hasVisibleDialog() override { return dialogVisible; }
    bool isDialogOpen(const QString &name) override { return name == openDialog; }
    bool isCutterShown() override { return cutter; }
    QRect toolbarRect() const override { return QRect(); }
    void showBackFrame() override { backFrameShown = true; }
    void hideBackFrame() override { backFrameShown = false; }
    bool combineViewRect(QRect &) const override { return false; }
    QSize pageDisplaySize() const override { return pageDisplay; }
    // Only counted; the size passed in is not checked.
    void centreViewIfFits(const QSize &) override { ++centred; }
};

} // namespace

class TestWindowFrameController : public QObject
{
    Q_OBJECT

private slots:
    void edgeCodes_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("cursor");
        // Window (100, 100) – (499, 399), bands 5 pixels wide, both ends inclusive.
        QTest::newRow("top-left") << QPoint(100, 100) << 4 << int(Qt::SizeFDiagCursor);
        // 105 is 100 + 5 and still belongs to the band. The point lies in the left and the top
        // band at once, and the corner wins over both sides.
        QTest::newRow("top-left inner end") << QPoint(105, 105) << 4 << int(Qt::SizeFDiagCursor);
        QTest::newRow("bottom-right") << QPoint(499, 399) << 6 << int(Qt::SizeFDiagCursor);
        QTest::newRow("bottom-left") << QPoint(102, 396) << 5 << int(Qt::SizeBDiagCursor);
        QTest::newRow("top-right") << QPoint(496, 101) << 7 << int(Qt::SizeBDiagCursor);
        QTest::newRow("left") << QPoint(100, 250) << 2 << int(Qt::SizeHorCursor);
        // 494 is 499 - 5, the first column of the right band.
        QTest::newRow("right") << QPoint(494, 250) << 3 << int(Qt::SizeHorCursor);
        QTest::newRow("top") << QPoint(300, 105) << 0 << int(Qt::SizeVerCursor);
        QTest::newRow("bottom") << QPoint(300, 394) << 1 << int(Qt::SizeVerCursor);
        // One pixel past the end of the left band, so there is no edge.
        QTest::newRow("just inside the left band") << QPoint(106, 250) << 8 << int(Qt::ArrowCursor);
        QTest::newRow("inside") << QPoint(300, 250) << 8 << int(Qt::ArrowCursor);
        // One pixel to the left of the window: being near an edge is not enough.
        QTest::newRow("outside") << QPoint(99, 250) << 8 << int(Qt::ArrowCursor);
    }

    void edgeCodes()
    {
        QFETCH(QPoint, point);
        QFETCH(int, code);
        QFETCH(int, cursor);
        // Built from two corner points, so 499 and 399 are the last column and row; the size is
        // 400 x 300.
        QCOMPARE(CWindowFrameController::edgeCodeAt(QRect(QPoint(100, 100), QPoint(499, 399)), point, 5), code);
        QCOMPARE(int(CWindowFrameController::edgeCursor(code)), cursor);
    }

    void resizedGeometry_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<QRect>("expected");
        // Start (100, 100) 800 x 600, minimum 400 x 300, maximum 1920 x 1080.
        QTest::newRow("right grows") << 3 << QPoint(50, 9) << QRect(100, 100, 850, 600);
        // The 9 across the drag direction must have no effect on a plain side.
        QTest::newRow("bottom shrinks") << 1 << QPoint(9, -100) << QRect(100, 100, 800, 500);
        // The left side moves to 130 and the width drops by the same 30, so x + width stays 900.
        QTest::newRow("left keeps the right edge") << 2 << QPoint(30, 0) << QRect(130, 100, 770, 600);
        QTest::newRow("top keeps the bottom edge") << 0 << QPoint(0, -40) << QRect(100, 60, 800, 640);
        // 800 - 700 would leave 100, so the width stops at 400 and the left side at 900 - 400 =
        // 500. Stopping only the width would push the right side away.
        QTest::newRow("left below the minimum") << 2 << QPoint(700, 0) << QRect(500, 100, 400, 600);
        // Both directions stop on their own: x at 900 - 400 = 500 and y at 700 - 300 = 400.
        QTest::newRow("top-left below the minimum")
            << 4 << QPoint(500, 500) << QRect(500, 400, 400, 300);
        // Here the top left corner is the fixed one, so only the size is limited.
        QTest::newRow("bottom-right below the minimum")
            << 6 << QPoint(-600, -500) << QRect(100, 100, 400, 300);
        QTest::newRow("exactly the minimum") << 3 << QPoint(-400, 0) << QRect(100, 100, 400, 600);
        // 2800 is cut to 1920. The limit is on the size alone: from x 100 the window still reaches
        // past the screen.
        QTest::newRow("right beyond the screen") << 3 << QPoint(2000, 0) << QRect(100, 100, 1920, 600);
        // Mixed corner: the width grows to 900 at a fixed left side, while the top moves down to
        // 200 and the height shrinks to 500.
        QTest::newRow("top-right") << 7 << QPoint(100, 100) << QRect(100, 200, 900, 500);
        QTest::newRow("bottom-left") << 5 << QPoint(-100, 100) << QRect(0, 100, 900, 700);
    }

    void resizedGeometry()
    {
        QFETCH(int, code);
        QFETCH(QPoint, delta);
        QFETCH(QRect, expected);
        QCOMPARE(CWindowFrameController::resizedGeometry(QRect(100, 100, 800, 600), code, delta.x(), delta.y(),
                                                         QSize(400, 300), QSize(1920, 1080)),
                 expected);
    }

    // A drag on the left edge that would make the window narrower than its
    // minimum stops at the minimum, its right edge in place; the resize
    // cursor goes when the press ends.
    void edgeDragKeepsTheMinimumSize()
    {
        FakeFrameHost host;
        CWindowFrameController frame(&host);
        // Needed before the press: (102, 400) is far below the band, so the press is taken only
        // because the edge is already known.
        frame.updateResizeCursor(QPoint(102, 400));
        QCOMPARE(frame.edgeCode(), 2);
        QCOMPARE(host.overrides, std::vector<Qt::CursorShape>{Qt::SizeHorCursor});
        QVERIFY(frame.mousePress(Qt::LeftButton, QPoint(102, 400)));
        QVERIFY(frame.isPressed());
        // A resize answers false although it changes the geometry; true is for moving the window.
        QVERIFY(!frame.mouseMove(QPoint(802, 420)));
        // The mouse went 700 to the right, which would leave 100, so the minimum of 400 holds. The
        // 20 downwards do not count on the left edge.
        QCOMPARE(host.geometry, QRect(500, 100, 400, 600));
        frame.leftRelease(QPoint(802, 420));
        QVERIFY(!frame.isPressed());
        QCOMPARE(host.mouseReleases, 1);
        QCOMPARE(host.windowCursor, Qt::ArrowCursor);
        // The override set by the first cursor update has been restored, so the stack is balanced
        // again.
        QVERIFY(host.overrides.empty());
    }

    // The cursor over the window's inside is the frame's no more; a
    // maximised window has no edges.
    void cursorFollowsTheEdges()
    {
        FakeFrameHost host;
        CWindowFrameController frame(&host);
        frame.updateResizeCursor(QPoint(100, 100));
        // From the corner to the right edge, whose last column is 100 + 800 - 1 = 899. One entry
        // on the stack means that the diagonal cursor was taken off before the new one was set.
        frame.updateResizeCursor(QPoint(899, 300));
        QCOMPARE(host.overrides, std::vector<Qt::CursorShape>{Qt::SizeHorCursor});
        frame.updateResizeCursor(QPoint(400, 300));
        QCOMPARE(frame.edgeCode(), int(CWindowFrameController::kNoEdge));
        QVERIFY(host.overrides.empty());
        host.maximized = true;
        // The same corner that counted as an edge in the first step.
        frame.updateResizeCursor(QPoint(100, 100));
        QCOMPARE(frame.edgeCode(), int(CWindowFrameController::kNoEdge));
        QVERIFY(host.overrides.empty());
    }

    // A press in the top band moves the window; the top of the screen shows
    // the outline and a release there maximises it to the work area after a
    // moment; the toggle brings back a minimum-size window in the centre.
    void bandDragToTheTopMaximises()
    {
        FakeFrameHost host;
        CWindowFrameController frame(&host);
        QSignalSpy changed(&frame, &CWindowFrameController::updateIsBeMaximizedChanged);
        QVERIFY(!frame.mousePress(Qt::LeftButton, QPoint(300, 300))); // below the band
        // Inside the band, 20 below the window's top, so only the button can be the reason for
        // refusing.
        QVERIFY(!frame.mousePress(Qt::RightButton, QPoint(300, 120)));
        QVERIFY(frame.mousePress(Qt::LeftButton, QPoint(300, 120)));
        QVERIFY(frame.mouseMove(QPoint(350, 150)));
        // The mouse moved by (50, 30), and so did the window's corner.
        QCOMPARE(host.geometry, QRect(150, 130, 800, 600));
        QVERIFY(!host.backFrameShown);
        // y 0 is the top row of the work area, where the outline has to appear.
        QVERIFY(frame.mouseMove(QPoint(350, 0)));
        QVERIFY(host.backFrameShown);
        frame.leftRelease(QPoint(350, 0));
        QVERIFY(!host.backFrameShown);
        QVERIFY(host.maximized);
        QCOMPARE(changed.count(), 1);
        // The flag changes at once but the geometry follows later, so the event loop has to run
        // before it can be compared.
        QTRY_COMPARE(host.geometry, host.available);

        frame.normalWindow();
        QVERIFY(!host.maximized);
        QCOMPARE(host.normalShows, 1);
        // Nothing was saved that could be brought back, so the minimum of 400 x 300 is used,
        // placed at (760, 370).
        QCOMPARE(host.geometry.size(), host.minimum);
        QCOMPARE(host.geometry.center(), host.available.center());
    }

    // Going back to normal restores the saved geometry, moved below the top
    // of the screen and cut to the work area.
    void normalGeometryComesBack()
    {
        FakeFrameHost host;
        CWindowFrameController frame(&host);
        frame.normalWindow(); // the first restore centres a minimum-size window
        frame.normalWindow();
        // Partly off the screen at the left and the top, to be saved by the next toggle when it
        // maximises.
        host.geometry = QRect(-50, -20, 700, 500);
        frame.normalWindow();
        QVERIFY(host.maximized);
        frame.normalWindow();
        QVERIFY(!host.maximized);
        // The top is moved from -20 to 1 before the cut, so the height stays 500. At the left the
        // 50 hidden columns are cut off, and 700 becomes 650.
        QCOMPARE(host.geometry, QRect(0, 1, 650, 500));
        // Four toggles, two each way, centre the view twice in all.
        QCOMPARE(host.centred, 2);
    }

    // Dialogs that must stay put end a drag; a drag of a maximised window
    // restores it first.
    void pinnedDialogAndMaximisedDrag()
    {
        FakeFrameHost host;
        CWindowFrameController frame(&host);
        QVERIFY(frame.mousePress(Qt::LeftButton, QPoint(300, 120)));
        // Opened after the press, so it is the move that has to notice the dialog and end the
        // drag.
        host.openDialog = QStringLiteral("KvRawImageOpen.qml");
        QVERIFY(!frame.mouseMove(QPoint(350, 150)));
        QVERIFY(!frame.isPressed());
        QCOMPARE(host.geometry, QRect(100, 100, 800, 600));

        host.openDialog.clear();
        host.maximized = true;
        QVERIFY(frame.mousePress(Qt::LeftButton, QPoint(300, 120)));
        // 2 pixels are too few to leave the maximised state and 4 are enough, so a slight shake
        // during a click does not restore the window.
        QVERIFY(!frame.mouseMove(QPoint(300, 122))); // not yet
        QVERIFY(host.maximized);
        QVERIFY(!frame.mouseMove(QPoint(300, 124)));
        QVERIFY(!host.maximized);
        QCOMPARE(host.normalShows, 1);
    }

    void minimiseAndBack_data()
    {
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("normal") << false << QRect(100, 100, 800, 600);
        QTest::newRow("maximised") << true << QRect(0, 0, 1920, 1040);
    }

    // Coming back from minimised gives the window its geometry from before
    // (the work area when maximised) and shows it; other changes leave it.
    void minimiseAndBack()
    {
        QFETCH(bool, maximized);
        QFETCH(QRect, expected);
        FakeFrameHost host;
        host.maximized = maximized;
        CWindowFrameController frame(&host);
        // Going to minimised is when the geometry is remembered.
        frame.windowStateChanged(false, true);
        // A small stand-by geometry, so that the later restoring is visible.
        host.geometry = QRect(5, 5, 160, 30);
        // Neither before nor after is minimised, so geometry and visibility have to stay as they
        // are.
        frame.windowStateChanged(false, false);
        QCOMPARE(host.geometry, QRect(5, 5, 160, 30));
        QCOMPARE(host.shows, 0);
        frame.windowStateChanged(true, false);
        // The maximised row gets the work area although the remembered geometry was 800 x 600.
        QCOMPARE(host.geometry, expected);
        QCOMPARE(host.shows, 1);
    }

    void bandHeightsAndWorkArea_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("pressBand");
        QTest::newRow("home") << 0 << 42;
        QTest::newRow("editor") << 1 << 42;
        // 100 x 1.5 = 150, the layout top times the height ratio.
        QTest::newRow("other page") << 2 << 150;
    }

    void bandHeightsAndWorkArea()
    {
        QFETCH(int, page);
        QFETCH(int, pressBand);
        FakeFrameHost host;
        host.page = page;
        host.top = 100;
        host.ratio = 1.5;
        CWindowFrameController frame(&host);
        QCOMPARE(frame.pressBandHeight(), pressBand);
        // Unlike the press band, the drag band is the same on the pages tested here.
        QCOMPARE(frame.dragBandHeight(), 150);
        QCOMPARE(frame.screenWorkArea(), host.available);
        // An empty work area cannot hold a window, so the settings' screen size is used instead,
        // starting at (0, 0).
        host.available = QRect();
        QCOMPARE(frame.screenWorkArea(), QRect(0, 0, 1920, 1080));
    }
};

// The .moc included below holds the code for the Q_OBJECT class defined in this source file, and
// it has to come after the class.
VMC_TEST_CLASS(TestWindowFrameController)
#include "tst_windowframe.moc"
