/*
 * Checks the full-screen run window, which shows the page's own scene in a second view with a run
 * button and a close button. enterFullScreen(0, nullptr) opens it for running the program,
 * enterFullScreen(1, object) for showing one object, which is told when the mode starts and ends.
 * The tests drive the window with mouse and key events and look at the controller, the signals and
 * the drawn pixels. Two table tests cover the helpers that scale a page into a view and turn a
 * skin URL into a folder path.
 */
#include "TestMain.h"
#include "VPFixture.h"

#include "vpfront/VPFullScreenWindow.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

using vptest::records;

namespace {

// A page object that notes the special properties it hears.
class VideoLike : public fwtest::TestShapeObject
{
public:
    QList<int> heard;
    // Notes the id and passes the call on, so the object still behaves like its base class. The
    // using line below keeps the base's other overloads of this name visible, which the override
    // would otherwise hide.
    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override
    {
        heard << id;
        return fwtest::TestShapeObject::SetSpecialProperty(id, stream, flag);
    }
    using fwtest::TestShapeObject::SetSpecialProperty;
};

// Needs a selected object, because updateBlockData stores the hat on the selection.
void addScript(vptest::Fixture &f)
{
    f.vp.updateBlockData(records(
        "[{'id':'hat','opcode':'event_whenflagclicked','topLevel':true,'next':'','parent':'','blockType':1,"
        "'buckBlock':true,'x':'20','y':'20','inputs':{},'fields':{}}]"), {}, true);
}

// Press and release at the same point, with no move between them, which the run button must take
// as a click and not as a drag.
void click(QWidget *button)
{
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
}

} // namespace

// The full-screen run window.
class TestFullScreen : public QObject
{
    Q_OBJECT

private slots:
    void runButtonStartsAndStops()
    {
        vptest::Fixture f;
        CKVRootObject *cat = f.addShape("cat");
        f.select(cat);
        addScript(f);
        CVPFullScreenWindow window(nullptr, &f.vp);
        window.enterFullScreen(0, nullptr);
        QVERIFY(window.isVisible());
        QCOMPARE(window.geometry(), QGuiApplication::primaryScreen()->geometry());
        // The window shows the same scene as the page, not a copy, so whatever the running program
        // moves appears in it directly.
        QCOMPARE(window.view()->scene(), f.page->scene());
        CVPFullScreenBtn *run = window.view()->runButton();
        QVERIFY(run->isVisible());
        click(run);
        QVERIFY(f.vp.vpRunning());
        QVERIFY(run->showsStop());
        click(run);
        QVERIFY(!f.vp.vpRunning());
        QVERIFY(!run->showsStop());
        // Created just before closing, so the count covers only this one way out.
        QSignalSpy left(&window, &CVPFullScreenWindow::leftFullScreen);
        QTest::mouseClick(window.view()->closeButton(), Qt::LeftButton);
        QVERIFY(!window.isVisible());
        QCOMPARE(left.count(), 1);
    }

    void draggingOnlyMovesTheButton_data()
    {
        QTest::addColumn<QPoint>("by");
        QTest::addColumn<QString>("edge");
        QTest::newRow("past the right and bottom") << QPoint(5000, 5000) << "far";
        QTest::newRow("past the left and top") << QPoint(-5000, -5000) << "zero";
    }
    void draggingOnlyMovesTheButton()
    {
        QFETCH(QPoint, by);
        QFETCH(QString, edge);
        vptest::Fixture f;
        CVPFullScreenWindow window(nullptr, &f.vp);
        window.enterFullScreen(0, nullptr);
        CVPFullScreenGraphicsView *view = window.view();
        CVPFullScreenBtn *run = view->runButton();
        QTest::mousePress(run, Qt::LeftButton, {}, QPoint(5, 5));
        // The position is relative to the button, and the event is built by hand so that it
        // carries the left button as held down.
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5) + by, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(run, &move);
        // The release comes at the dragged point; the program must not start, although the button
        // was pressed and released.
        QTest::mouseRelease(run, Qt::LeftButton, {}, QPoint(5, 5) + by);
        QVERIFY(!f.vp.vpRunning());
        if (edge == "far")
            QCOMPARE(run->pos(), QPoint(view->width() - run->width(), view->height() - run->height()));
        else
            QCOMPARE(run->pos(), QPoint(0, 0));
    }

    void escapeLeavesAndObjectModeTellsTheObject()
    {
        vptest::Fixture f;
        auto *video = new VideoLike;
        f.page->addObject(video, QPointF(), false, false);
        CVPFullScreenWindow window(nullptr, &f.vp);
        QSignalSpy left(&window, &CVPFullScreenWindow::leftFullScreen);
        window.enterFullScreen(1, video);
        // Entering sends 5001 to the object at once; 5002 follows when the window is left.
        QCOMPARE(video->heard, QList<int>{5001});
        QVERIFY(!window.view()->runButton()->isVisible());
        QCOMPARE(window.view()->closeButton()->property("skinIcon").toString(), QStringLiteral("icon/restore.svg"));
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        QCOMPARE(left.count(), 1);
        QCOMPARE(video->heard, (QList<int>{5001, 5002}));
        // Closing by the button sends 5002 once too; program mode sends nothing.
        window.enterFullScreen(1, video);
        QTest::mouseClick(window.view()->closeButton(), Qt::LeftButton);
        QCOMPARE(video->heard, (QList<int>{5001, 5002, 5001, 5002}));
        window.enterFullScreen(0, nullptr);
        QVERIFY(window.view()->runButton()->isVisible());
        QCOMPARE(window.view()->closeButton()->property("skinIcon").toString(), QStringLiteral("icon/close.svg"));
        QTest::keyClick(&window, Qt::Key_Escape);
        // Program mode was given no object, so neither entering nor leaving adds to the list of
        // four. leftFullScreen is still sent, which makes three with the two earlier exits.
        QCOMPARE(video->heard.size(), 4);
        QCOMPARE(left.count(), 3);
    }

    // The selected object shows its frame and handles in the editor's view of
    // the page, not in the run window's view of it.
    void runWindowShowsNoHandles()
    {
        vptest::Fixture f;
        CKVRootObject *cat = f.addShape("cat", QPointF(40, 40));
        f.select(cat);
        CVPFullScreenWindow window(nullptr, &f.vp);
        window.enterFullScreen(0, nullptr);
        QVERIFY(window.isVisible());
        // An ordinary view of the same scene serves as the comparison. It gets the window's size,
        // scale and centre, so the frame would cover about the same pixels in both pictures.
        QGraphicsView editor(f.page->scene());
        editor.resize(window.view()->size());
        editor.setTransform(window.view()->transform());
        editor.centerOn(window.view()->mapToScene(window.view()->viewport()->rect().center()));
        // Pixels of the frame's and handles' accent, and not of the object's blue.
        auto handlePixels = [](const QImage &picture) {
            // In this format each pixel is one QRgb value, which the cast of the scan line below
            // depends on.
            const QImage image = picture.convertToFormat(QImage::Format_RGB32);
            int count = 0;
            for (int y = 0; y < image.height(); ++y) {
                const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb c = line[x];
                    // The condition adds 1 when it holds. All four limits must be met: red below
                    // 60, green between 81 and 159, blue above 170.
                    count += qRed(c) < 60 && qGreen(c) > 80 && qGreen(c) < 160 && qBlue(c) > 170;
                }
            }
            return count;
        };
        // The editor's picture must contain the accent first; otherwise finding none in the run
        // window would prove nothing.
        QVERIFY(handlePixels(editor.viewport()->grab().toImage()) > 0);
        QCOMPARE(handlePixels(window.view()->viewport()->grab().toImage()), 0);
    }

    void fitViewToPageScales_data()
    {
        QTest::addColumn<QSize>("view");
        QTest::addColumn<double>("scale");
        // The smaller of the two ratios to the 800 x 600 page decides, so the whole page stays
        // visible. For 1920 x 1080 these are 2.4 and 1.8, giving 1.8; for 400 x 1200 they are 0.5
        // and 2, giving 0.5.
        QTest::newRow("same") << QSize(800, 600) << 1.0;
        QTest::newRow("wide") << QSize(1600, 600) << 1.0;
        QTest::newRow("tall") << QSize(400, 1200) << 0.5;
        QTest::newRow("large") << QSize(1920, 1080) << 1.8;
    }
    void fitViewToPageScales()
    {
        QFETCH(QSize, view);
        QFETCH(double, scale);
        vptest::Fixture f;
        f.page->setRect(QRectF(0, 0, 800, 600));
        QGraphicsView graphics;
        // Without frame and scroll bars the whole size of the widget is available to the page,
        // which the exact scales in the table need.
        graphics.setFrameShape(QFrame::NoFrame);
        graphics.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        graphics.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        graphics.resize(view);
        // Starts from a foreign scale to show that the old transform is replaced: the last row
        // must give 1.8, not 3 x 1.8 = 5.4.
        graphics.scale(3, 3);
        fitViewToPage(&graphics, f.page);
        QCOMPARE(graphics.transform().m11(), scale);
        QCOMPARE(graphics.transform().m22(), scale);
    }

    void skinFolders_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("folder");
        // The result ends in exactly one slash, so a file name can be appended directly: it is
        // added to the first URL and not doubled in the second. A qrc URL becomes the ":/" form
        // that QFile understands.
        QTest::newRow("file URL") << "file:///usr/share/skin" << "/usr/share/skin/";
        QTest::newRow("resource") << "qrc:/skin/" << ":/skin/";
    }
    void skinFolders()
    {
        QFETCH(QString, url);
        QFETCH(QString, folder);
        QCOMPARE(skinFolder(url), folder);
    }
};

VMC_TEST_CLASS(TestFullScreen)
#include "tst_fullscreen.moc"
