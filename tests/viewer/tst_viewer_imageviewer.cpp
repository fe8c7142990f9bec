// The picture canvas: scale and align modes, the zoom range, panning without
// gaps, turns and mirrors, the info and tip labels, and kinetic scrolling
// driven by a test clock.

#include "TestMain.h"
#include "ViewerFixture.h"

#include "viewer/ImageViewer.h"
#include "viewer/VelocityTracker.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

using viewertest::cornerPicture;

class TestImageViewer : public QObject
{
    Q_OBJECT

private:
    // The modes are set before the picture is loaded, so it is placed by them from the start. The
    // expected numbers in the tests rest on the 400 x 300 view, and the default 4 is the centre
    // alignment.
    static void load(ImageViewer &view, const QSize &picture, int scaleMode = 0, int alignMode = 4)
    {
        view.resize(400, 300);
        view.changeScaleMode(scaleMode);
        view.changeAlignMode(alignMode);
        view.loadImage(QImageEx(cornerPicture(picture.width(), picture.height())), QString(),
                       QStringLiteral("p.png"), 10);
    }

    // Follows Qt's rules for mouse events: a move names no button of its own and reports the
    // pressed ones in held, while a release names the left button and the tests pass none as held.
    static QMouseEvent mouse(QEvent::Type type, const QPoint &pos, Qt::MouseButtons held)
    {
        return QMouseEvent(type, pos, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                           Qt::NoModifier);
    }

private slots:
    // Expected scales in a 400 x 300 view. For 200 x 300 the ratios are 2.0 and 1.0, so mode 4
    // takes 1.0 and mode 5 takes 2.0.
    void scaleModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<double>("scale");
        QTest::newRow("0: fits, 100 %") << 0 << QSize(400, 300) << 1.0;
        QTest::newRow("0: one pixel wider, fitted") << 0 << QSize(401, 300) << 400.0 / 401.0;
        QTest::newRow("0: one pixel taller is inside the margin") << 0 << QSize(400, 301) << 1.0;
        // The expected 398 / 400 = 0.995 is not the exact fit of 300 / 302, about 0.993. The
        // picture is then drawn 300.49 high, which is still within the margin of one pixel.
        QTest::newRow("0: two pixels taller, fitted") << 0 << QSize(400, 302) << 398.0 / 400.0;
        QTest::newRow("1: kept") << 1 << QSize(800, 600) << 1.0;
        QTest::newRow("2: width") << 2 << QSize(800, 600) << 0.5;
        // The height alone decides, 300 / 200, although the picture then becomes 1200 wide and no
        // longer fits across.
        QTest::newRow("3: height") << 3 << QSize(800, 200) << 1.5;
        QTest::newRow("4: the smaller ratio") << 4 << QSize(200, 300) << 1.0;
        QTest::newRow("4: equal ratios") << 4 << QSize(800, 600) << 0.5;
        QTest::newRow("5: the larger ratio") << 5 << QSize(200, 300) << 2.0;
    }

    void scaleModes()
    {
        QFETCH(int, mode);
        QFETCH(QSize, picture);
        QFETCH(double, scale);
        ImageViewer view;
        load(view, picture, mode);
        QVERIFY(qFuzzyCompare(view.scale(), scale));
        // The zoom floor is 0.1 unless the starting scale is already smaller, in which case that
        // scale is the floor. The rows here all start above 0.1.
        QVERIFY(qFuzzyCompare(view.minScale(), scale > 0.1 ? 0.1 : scale));
        // Out-of-range modes are ignored.
        view.changeScaleMode(-1);
        view.changeScaleMode(6);
        view.changeAlignMode(9);
        QCOMPARE(view.scaleMode(), mode);
        QCOMPARE(view.alignMode(), 4);
    }

    // The numbers run in rows of three: the column is align % 3 and the row is align / 3. The 800
    // x 600 picture exceeds the view by 400 and 300, so each step moves it by half of that: 5 is
    // column 2, row 1, which gives (-400, -150).
    void alignModes_data()
    {
        QTest::addColumn<int>("align");
        QTest::addColumn<QPointF>("at");
        QTest::newRow("left top") << 0 << QPointF(0, 0);
        QTest::newRow("centre") << 4 << QPointF(-200, -150);
        QTest::newRow("right centre") << 5 << QPointF(-400, -150);
        QTest::newRow("centre bottom") << 7 << QPointF(-200, -300);
        QTest::newRow("right bottom") << 8 << QPointF(-400, -300);
    }

    void alignModes()
    {
        QFETCH(int, align);
        QFETCH(QPointF, at);
        ImageViewer view;
        load(view, QSize(800, 600), 1, align);
        QCOMPARE(view.imageRect().topLeft(), at);
    }

    // The steps are added to the scale: 0.5 + 100 would be 100.5 and is held at 20, and the way
    // back is held at the floor of 0.1.
    void zoomStopsAtTheFloorAndTwentyTimes()
    {
        ImageViewer view;
        load(view, QSize(800, 600), 4);
        QCOMPARE(view.scale(), 0.5);
        view.zoomIn(100);
        QCOMPARE(view.scale(), 20.0);
        QVERIFY(view.isTipShowing());
        QCOMPARE(view.tipText(), QStringLiteral("2000.00%"));
        // Ends the tip by hand, as its timer would, so that the next check sees whether the idle
        // zoom brings up a new one.
        view.timerOut();
        view.zoomIn(1);
        QVERIFY2(!view.isTipShowing(), "a zoom that changes nothing shows no tip");
        view.zoomIn(-100);
        QCOMPARE(view.scale(), 0.1);
        QCOMPARE(view.tipText(), QStringLiteral("10.00%"));
        // The tip goes after its second.
        QTRY_VERIFY_WITH_TIMEOUT(!view.isTipShowing(), 5000);
    }

    // The picture starts at (-200, -150), so the mouse at (100, 80) is over its point (300, 230).
    // At scale 1.5 that point is 450 and 345 from the corner, which must therefore move to about
    // (-350, -265).
    void pivotZoomKeepsThePointUnderTheMouse()
    {
        ImageViewer view;
        load(view, QSize(800, 600), 1);
        const QPoint pivot(100, 80);
        const QRectF before = view.imageRect();
        const QPointF under((pivot.x() - before.x()) / view.scale(), (pivot.y() - before.y()) / view.scale());
        view.zoomIn(0.5, pivot);
        const QRectF after = view.imageRect();
        QCOMPARE(view.scale(), 1.5);
        // Less than one pixel of difference is allowed, which leaves room for rounding the
        // position.
        QVERIFY(std::abs(after.x() + under.x() * 1.5 - pivot.x()) < 1.0);
        QVERIFY(std::abs(after.y() + under.y() * 1.5 - pivot.y()) < 1.0);
        // Outside the widget nothing happens.
        view.zoomIn(0.5, QPoint(-5, 10));
        QCOMPARE(view.scale(), 1.5);
    }

    // The picture is larger than the view, so its edges may reach the view's edges but not move
    // inside them.
    void panningNeverUncoversAnEdge()
    {
        ImageViewer view;
        load(view, QSize(800, 600), 1);
        view.scrollContent(1000, 1000);
        QCOMPARE(view.imageRect().topLeft(), QPointF(0, 0));
        view.scrollContent(QPoint(-5000, -5000));
        QCOMPARE(view.imageRect().bottomRight(), QPointF(400, 300));
        // The axes are limited separately: from (-400, -300) the x moves freely to -370, while y
        // would reach -320 and stays at -300.
        view.scrollContent(30, -20);
        QCOMPARE(view.imageRect().topLeft(), QPointF(-370, -300));

        // A picture that fits does not move.
        ImageViewer small;
        load(small, QSize(100, 100), 0);
        const QRectF rect = small.imageRect();
        small.scrollContent(50, 50);
        QCOMPARE(small.imageRect(), rect);
    }

    // Follows single corner pixels of a 4 x 2 picture whose top left is red, top right green and
    // bottom right white.
    void turnsAndMirrors()
    {
        ImageViewer view;
        load(view, QSize(4, 2), 1);
        view.rotateRight();
        QCOMPARE(view.picture().size(), QSize(2, 4));
        // A clockwise quarter turn takes the top left corner to the top right, x = 1 in the
        // picture that is now 2 wide.
        QCOMPARE(view.picture().pixel(1, 0), qRgb(255, 0, 0));
        QCOMPARE(view.rotation(), 90);
        view.rotateLeft();
        view.rotateLeft();
        // From 90, two left turns give -90, not 270: the angle is signed. Red is now at the bottom
        // left.
        QCOMPARE(view.rotation(), -90);
        QCOMPARE(view.picture().pixel(0, 3), qRgb(255, 0, 0));
        view.rotateRight();
        view.mirrorHorizontal();
        QVERIFY(view.isMirroredHorizontally());
        QCOMPARE(view.picture().pixel(0, 0), qRgb(0, 255, 0));
        view.mirrorVertical();
        QCOMPARE(view.picture().pixel(0, 0), qRgb(255, 255, 255));
        // The argument 2 leaves this corner as it was.
        view.mirror(2);
        QCOMPARE(view.picture().pixel(0, 0), qRgb(255, 255, 255));
        // A new picture starts unturned.
        load(view, QSize(4, 2), 1);
        QCOMPARE(view.rotation(), 0);
        QVERIFY(!view.isMirroredHorizontally() && !view.isMirroredVertically());
    }

    // The unit changes above the limit, not at it: 1024 is still shown in bytes, and 1025 / 1024
    // is rounded to 1.00K. M is the largest unit, so 3 GiB become 3072.00M.
    void sizeTexts_data()
    {
        QTest::addColumn<double>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("1024") << 1024.0 << QStringLiteral("1024B");
        QTest::newRow("1025") << 1025.0 << QStringLiteral("1.00K");
        QTest::newRow("1048576") << 1048576.0 << QStringLiteral("1024.00K");
        QTest::newRow("1048577") << 1048577.0 << QStringLiteral("1.00M");
        QTest::newRow("3 GiB") << 3221225472.0 << QStringLiteral("3072.00M");
    }

    void sizeTexts()
    {
        QFETCH(double, bytes);
        QFETCH(QString, text);
        ImageViewer view;
        view.resize(400, 300);
        view.loadImage(QImageEx(cornerPicture(64, 32)), QString(), QStringLiteral("a.png"), bytes);
        QCOMPARE(view.infoText(), QStringLiteral("a.png  [w: 64px , h: 32px]  [size: %1]").arg(text));
    }

    // Tips that follow at once do not replace the one on display.
    void quickTipsShowTheFirstText()
    {
        ImageViewer view;
        view.showTip(QStringLiteral("one"));
        view.showTip(QStringLiteral("two"));
        view.showTip(QStringLiteral("three"));
        QCOMPARE(view.tipText(), QStringLiteral("one"));
    }

    // A scale chosen by zooming survives a resize, while a picture still at its fitted scale is
    // fitted anew. Loading a picture drops the zoom.
    void resizeKeepsAZoomAndRefitsOtherwise()
    {
        ImageViewer view;
        load(view, QSize(800, 600), 4);
        view.show();
        // The view has to be on screen, since a hidden widget gets its resize event later, when it
        // is shown.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.zoomIn(0.3);
        view.resize(600, 400);
        // 0.5 + 0.3, where fitting 800 x 600 into 600 x 400 would give about 0.67.
        QCOMPARE(view.scale(), 0.8);
        view.loadImage(QImageEx(cornerPicture(800, 600)), QString(), QString(), 0);
        view.resize(400, 300);
        QCOMPARE(view.scale(), 0.5);
    }

    // Takes a tracker from press through drag and fling until it comes to rest.
    void kineticScrolling()
    {
        qint64 now = 0;
        VelocityTracker tracker;
        // The tracker reads the time through a reference to this variable, so now must be declared
        // before the tracker and outlive it.
        tracker.setClock([&now] { return now; });
        QList<QPoint> deltas;
        connect(&tracker, &VelocityTracker::changedDelta, this, [&deltas](const QPoint &d) { deltas << d; });

        // A press and a move below the threshold: no drag.
        QMouseEvent press = mouse(QEvent::MouseButtonPress, QPoint(0, 0), Qt::LeftButton);
        tracker.mousePress(&press);
        QCOMPARE(tracker.state(), int(VelocityTracker::Pressed));
        // Moves count from the press: 10 pixels are too few to start a drag, 20 are enough.
        QMouseEvent small = mouse(QEvent::MouseMove, QPoint(10, 0), Qt::LeftButton);
        tracker.mouseMove(&small);
        QCOMPARE(tracker.state(), int(VelocityTracker::Pressed));
        QMouseEvent start = mouse(QEvent::MouseMove, QPoint(20, 0), Qt::LeftButton);
        tracker.mouseMove(&start);
        QCOMPARE(tracker.state(), int(VelocityTracker::Dragging));
        now += 150;
        QMouseEvent fling = mouse(QEvent::MouseMove, QPoint(50, -5), Qt::LeftButton);
        tracker.mouseMove(&fling);
        // The speed is the way of the last move, (50, -5) less (20, 0), after 150 ms on the test
        // clock.
        QCOMPARE(tracker.speed(), QPoint(30, -5));
        QMouseEvent release = mouse(QEvent::MouseButtonRelease, QPoint(50, -5), Qt::NoButton);
        tracker.mouseRelease(&release);
        QCOMPARE(tracker.state(), int(VelocityTracker::Coasting));
        QVERIFY(tracker.isTicking());
        // The first delta contains the whole way from the press, including the part below the
        // threshold, so the picture does not lag behind the mouse.
        QCOMPARE(deltas, (QList<QPoint>{QPoint(20, 0), QPoint(30, -5)}));

        deltas.clear();
        // The ticks are called directly, because no event loop runs here. Each brings both axes
        // one step closer to zero: from (30, -5) the first delta is (29, -4), the fifth (25, 0),
        // and the thirtieth (0, 0), after which the tracker is idle.
        for (int i = 0; i < 30; ++i) {
            QCOMPARE(tracker.state(), int(VelocityTracker::Coasting));
            tracker.tick();
        }
        QCOMPARE(tracker.state(), int(VelocityTracker::Idle));
        QVERIFY(!tracker.isTicking());
        QCOMPARE(deltas.size(), 30);
        QCOMPARE(deltas.at(0), QPoint(29, -4));
        QCOMPARE(deltas.at(4), QPoint(25, 0));
        QCOMPARE(deltas.last(), QPoint(0, 0));
    }

    void steadyDragEndsWithoutCoastingAndAPressCatches()
    {
        qint64 now = 0;
        VelocityTracker tracker;
        tracker.setClock([&now] { return now; });
        QMouseEvent press = mouse(QEvent::MouseButtonPress, QPoint(0, 0), Qt::LeftButton);
        tracker.mousePress(&press);
        // Six equal moves of 20 pixels, 150 ms apart. Releasing after such a steady drag leaves
        // the tracker idle, unlike the fling below, whose last move is longer than the one before.
        for (int i = 1; i <= 6; ++i) {
            now += 150;
            QMouseEvent move = mouse(QEvent::MouseMove, QPoint(20 * i, 0), Qt::LeftButton);
            tracker.mouseMove(&move);
        }
        QMouseEvent release = mouse(QEvent::MouseButtonRelease, QPoint(120, 0), Qt::NoButton);
        tracker.mouseRelease(&release);
        QCOMPARE(tracker.state(), int(VelocityTracker::Idle));

        // A fling, caught by a press, released without a click.
        tracker.mousePress(&press);
        QMouseEvent start = mouse(QEvent::MouseMove, QPoint(20, 0), Qt::LeftButton);
        tracker.mouseMove(&start);
        now += 150;
        QMouseEvent fling = mouse(QEvent::MouseMove, QPoint(60, 0), Qt::LeftButton);
        tracker.mouseMove(&fling);
        tracker.mouseRelease(&release);
        QCOMPARE(tracker.state(), int(VelocityTracker::Coasting));
        tracker.mousePress(&press);
        QCOMPARE(tracker.state(), int(VelocityTracker::Caught));
        // The press that stops the movement is left unaccepted, and the release after it leads to
        // idle without a second coast.
        QVERIFY(!press.isAccepted());
        QVERIFY(!tracker.isTicking());
        tracker.mouseRelease(&release);
        QCOMPARE(tracker.state(), int(VelocityTracker::Idle));
    }

    void bigPicturesPaintTheirVisiblePart()
    {
        // A picture the large-image class calls big is painted from scaleCrop.
        QImageEx big(QImage(4200, 4100, QImage::Format_RGB32));
        big.fill(Qt::red);
        // 4200 x 4100 counts as big and 4000 x 4000 does not, so the limit lies between them.
        QVERIFY(big.isBigImage());
        QVERIFY(!QImageEx(cornerPicture(4000, 4000)).isBigImage());
        // The rectangle is in the coordinates of the scaled picture: at a tenth of the size, 100 x
        // 50 covers 1000 x 500 pixels of the original.
        const QImage part = big.scaleCrop(QSize(420, 410), QRect(10, 10, 100, 50), Qt::SmoothTransformation);
        QCOMPARE(part.size(), QSize(100, 50));
        QCOMPARE(part.pixel(50, 25), qRgb(255, 0, 0));
        ImageViewer view;
        view.resize(400, 300);
        view.loadImage(big, QString(), QString(), 0);
        // grab renders the widget without showing it, so the pixel in the middle of the view
        // proves that the big picture was painted.
        const QImage shot = view.grab().toImage();
        QCOMPARE(shot.pixel(200, 150), qRgb(255, 0, 0));
    }
};

VMC_TEST_CLASS(TestImageViewer)
#include "tst_viewer_imageviewer.moc"
