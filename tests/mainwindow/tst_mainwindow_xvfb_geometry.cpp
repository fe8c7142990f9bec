/*
 * Checks the operations that change a page's or a picture's geometry on a shown window: canvas
 * size, crop, quarter turn, control-point warp and free warp. The tests share one window, and each
 * warp test opens a checkerboard picture of its own, because a bend can be seen and compared on
 * it. Results are read back from the page size, the picture's position, its target image and the
 * undo stack. Images are converted to one format before they are compared, since QImage treats
 * different formats as unequal. Enter and Escape come from xdotool, so the window has to be active
 * before each key.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVCallback.h"
#include "canvas/KVGraphicsView.h"
#include "imaging/KvWarpUIControl.h"
#include "mainwindow/KVMainWindow.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/ToolParamBlock.h>
#include <kvobjects/ImageObject.h>

#include <QDir>
#include <QGraphicsItem>
#include <QProcess>
#include <QUndoStack>
#include <QtTest>

namespace {

// What the screen shows, for a person to look at (VMC_SCREENSHOT_DIR keeps it).
void geometryScreenshot(const QString &name)
{
    // Lets pending paint events run first, so that the shot shows the current state.
    QCoreApplication::processEvents();
    const QString folder = qEnvironmentVariableIsSet("VMC_SCREENSHOT_DIR")
                               ? QString::fromLocal8Bit(qgetenv("VMC_SCREENSHOT_DIR"))
                               : QDir::tempPath();
    const QString shot = QDir(folder).filePath(name);
    // A missing or failing import tool only leaves out the message; a screenshot never decides a
    // test.
    if (QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot}) == 0)
        qInfo("screenshot: %s", qPrintable(shot));
}

// Gives the first image object in the page's order, or null when the page has none. Callers check
// the result before they use it.
CImageObject *pictureOf(IKvPage *page)
{
    for (CKVRootObject *obj : page->getAllObjects()) {
        if (obj->GetType() == OT_IMAGE)
            return dynamic_cast<CImageObject *>(obj);
    }
    return nullptr;
}

} // namespace

// The page's size, crop and turn and the control-point warp on a shown
// window, with keys from the X server.
class TestMainWindowXvfbGeometry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is not installed (tools/debian-packages.txt lists it)");
        // Set before the instance starts. The control-point test asks isSupportFunction for
        // control_warp and fails if it is off.
        qputenv("VMC_ENABLE_FUNCTIONS", "warp,newFreeWarp,control_warp");
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        qApp->installEventFilter(m_window);
        QVERIFY(m_folder.isValid());
        QVERIFY(mwtest::openPictureInActiveWindow(m_window, m_folder.file(QStringLiteral("a.png")),
                                                  QColor(200, 120, 40)));
    }

    void cleanupTestCase()
    {
        // The variable belongs to the whole process, so it is taken back here.
        qunsetenv("VMC_ENABLE_FUNCTIONS");
        // The window goes first, while the program it works on is still running.
        delete m_window;
        mwtest::stopProgram();
    }

    // Wider canvas, crop, clockwise turn; three undos give the page back.
    void sizeCropTurnAndUndo()
    {
        IKvPage *page = m_window->getCurrentPage();
        QVERIFY(page);
        QCOMPARE(page->getRect().size(), QSizeF(480, 360));
        CImageObject *picture = pictureOf(page);
        QVERIFY(picture);
        const QPointF start = picture->getPos();

        // The factors are new size over old: 680 / 480 is about 1.417, and the height stays at
        // 360. Of the 200 added in width, 100 goes to the left, which is why the picture moves by
        // 100.
        m_window->adjustCanvasPosAndSize(100, 0, 1.417, 1.0, 680, 360);
        QCOMPARE(page->getRect().size(), QSizeF(680, 360));
        QCOMPARE(picture->getPos(), start + QPointF(100, 0));
        geometryScreenshot(QStringLiteral("velmoracode-canvas-wider.png"));

        m_window->setCutCanvasOriginalSize();
        m_window->doSetCutterVisable(true);
        m_window->doUpdateCutterSize(false, true, 300, 200);
        // The crop frame has to be showing before its dimmed surround is looked up by name.
        QTRY_VERIFY(page->isCutterVisible());
        QWidget *overlay = m_window->findChild<QWidget *>(QStringLiteral("cutterDimOverlay"));
        QVERIFY(overlay && overlay->isVisible());
        geometryScreenshot(QStringLiteral("velmoracode-crop-overlay.png"));
        m_window->doCutCanvas(false, 300, 200);
        QCOMPARE(page->getRect().size(), QSizeF(300, 200));
        // The overlay is hidden by the crop, not deleted, so the pointer found before still holds.
        QVERIFY(!overlay->isVisible());

        m_window->rotateCanvas(false, false, 90);
        // A quarter turn swaps the sides, 300 x 200 to 200 x 300, and the picture takes the angle
        // as its own rotation.
        QCOMPARE(page->getRect().size(), QSizeF(200, 300));
        QCOMPARE(picture->getRotate(), 90.0);
        geometryScreenshot(QStringLiteral("velmoracode-turned.png"));

        m_window->activateWindow();
        QTRY_VERIFY(m_window->isActiveWindow());
        // One undo for each change, last first: the turn, the crop, the wider canvas. An operation
        // that pushed two steps would leave the page short of its first size.
        for (int i = 0; i < 3; ++i)
            m_window->undo();
        QCOMPARE(page->getRect().size(), QSizeF(480, 360));
        QCOMPARE(picture->getPos(), start);
        QCOMPARE(picture->getRotate(), 0.0);
    }

    // Three points, Enter, a drag of the points, Enter: the picture bends; one
    // undo takes it away, and the bend stays through a save and a reopen.
    void controlPointWarpWithKeys()
    {
        // A pattern the bend shows.
        QImage pattern(480, 360, QImage::Format_RGB32);
        // Squares of 40 pixels: at (50, 10) the sum is 1 + 0, odd, so orange; at (50, 50) it is 1
        // + 1, even, so blue.
        for (int y = 0; y < 360; ++y) {
            for (int x = 0; x < 480; ++x)
                pattern.setPixel(x, y, ((x / 40 + y / 40) % 2) ? qRgb(200, 120, 40) : qRgb(30, 60, 160));
        }
        const QString path = m_folder.file(QStringLiteral("pattern.png"));
        QVERIFY(pattern.save(path));
        // A result of 1 means that the file was opened. The new document becomes the current one,
        // so page and picture are fetched afresh below.
        QCOMPARE(m_window->openDocumentImpl(path, false, false, 0, QString()), 1);
        IKvPage *page = m_window->getCurrentPage();
        CImageObject *picture = pictureOf(page);
        QVERIFY(picture);
        // The target image may come later than the open call, so it is waited for before it is
        // used.
        QTRY_VERIFY(picture->paintTargetImage() && !picture->paintTargetImage()->isNull());
        page->selectObject(picture);
        QVERIFY(m_window->isSupportFunction(QStringLiteral("control_warp")));
        CKvWarpUIControl *warp = m_window->warpUIControl();
        const QImage before = picture->paintTargetImage()->convertToFormat(QImage::Format_ARGB32);
        QVERIFY(warp->canUseWarp());
        QVERIFY(warp->initDefaultControlWarpPoint());
        // A reference, not a copy: the points assigned through it here and below reach the
        // framework's own parameters, where the warp control finds them.
        ToolParamBlock::Warp &block = m_framework->getToolParamBlock().warp;
        block.controlPoints = {QPointF(100, 100), QPointF(380, 100), QPointF(240, 300)};
        m_window->activateWindow();
        QTRY_VERIFY(m_window->isActiveWindow());
        // The first Enter ends the placing of points and starts the mode in which they are moved.
        QVERIFY(mwtest::xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QTRY_VERIFY(warp->isControlWarpTransMode());
        // The same three points in the same order, moved: the first goes from (100, 100) to (130,
        // 80), 30 right and 20 up. This stands in for dragging them with the pointer.
        block.controlPoints = {QPointF(130, 80), QPointF(360, 130), QPointF(260, 280)};
        // Follows the assignment because the step has to take up the moved points.
        warp->pushControlWarpStep();
        geometryScreenshot(QStringLiteral("velmoracode-control-warp-preview.png"));
        QVERIFY(mwtest::xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QTRY_VERIFY(!warp->isWarpMode());
        const QImage bent = picture->paintTargetImage()->convertToFormat(QImage::Format_ARGB32);
        // A warp that ended without changing a pixel would fail here.
        QVERIFY(bent != before);
        geometryScreenshot(QStringLiteral("velmoracode-control-warp.png"));

        m_window->undo();
        // Undo has to give back the exact pixels, and redo the exact bend, not just something
        // close.
        QCOMPARE(picture->paintTargetImage()->convertToFormat(QImage::Format_ARGB32), before);
        m_window->redo();
        QCOMPARE(picture->paintTargetImage()->convertToFormat(QImage::Format_ARGB32), bent);

        const QString saved = m_folder.file(QStringLiteral("bent.qwd"));
        QCOMPARE(m_framework->getCurrentDocument()->save(saved), 1);
        QCOMPARE(m_window->openDocumentImpl(saved, false, false, 0, QString()), 1);
        CImageObject *reopened = pictureOf(m_window->getCurrentPage());
        // Another object than before shows that the picture was read from the file and isn't the
        // one still held in memory.
        QVERIFY(reopened && reopened != picture);
        QTRY_VERIFY(reopened->paintTargetImage() && !reopened->paintTargetImage()->isNull());
        // Pixel for pixel, so neither saving nor loading may alter the bent image.
        QCOMPARE(reopened->paintTargetImage()->convertToFormat(QImage::Format_ARGB32), bent);
    }

    // The free warp started as the header bar starts it, then driven with the
    // real pointer and keys: its grid's points lie over the picture and are
    // drawn there, a drag of a point inside the picture bends it, Enter keeps
    // the bend and Escape drops it.
    void freeWarpThroughTheView_data()
    {
        // The key's name serves twice: xdotool presses it, and it goes into the names of the files
        // and shots. The second column tells whether the bend should stay.
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("kept");
        QTest::newRow("Enter applies") << QStringLiteral("Return") << true;
        QTest::newRow("Escape restores") << QStringLiteral("Escape") << false;
    }

    void freeWarpThroughTheView()
    {
        QFETCH(QString, key);
        QFETCH(bool, kept);
        QImage pattern(480, 360, QImage::Format_RGB32);
        for (int y = 0; y < 360; ++y) {
            for (int x = 0; x < 480; ++x)
                pattern.setPixel(x, y, ((x / 40 + y / 40) % 2) ? qRgb(200, 120, 40) : qRgb(30, 60, 160));
        }
        // Each row opens a file of its own, so the second doesn't meet the first one's picture.
        const QString path = m_folder.file(QStringLiteral("free-%1.png").arg(key));
        QVERIFY(pattern.save(path));
        QCOMPARE(m_window->openDocumentImpl(path, false, false, 0, QString()), 1);
        IKvPage *page = m_window->getCurrentPage();
        CImageObject *picture = pictureOf(page);
        QVERIFY(picture);
        QTRY_VERIFY(picture->paintTargetImage() && !picture->paintTargetImage()->isNull());
        page->selectObject(picture);
        const QImage before = picture->paintTargetImage()->convertToFormat(QImage::Format_ARGB32);
        // Counted after the selection, so that only steps made by the warp itself show up later.
        const int steps = page->undoStack()->count();

        QVERIFY(m_window->openGeometryPanel(QStringLiteral("warp")));
        CKvWarpUIControl *warp = m_window->warpUIControl();
        QVERIFY(warp->isFreeWarp());
        CKVGraphicsView *view = m_window->currentGraphicsView();
        QVERIFY(view);
        // Paints at once, since the grid is drawn by the view and its pixels are read further
        // down.
        view->viewport()->repaint();
        QTRY_VERIFY(picture->isFreeWarpShown());

        // Even the first grid of one cell has points inside the picture.
        const QVector<QPointF> nodes = picture->freeWarpNodes();
        // Sixteen points are four by four. Index 5 is 1 * 4 + 1, the second point of the second
        // row, so it lies inside the rim, while index 0 is a corner.
        QCOMPARE(nodes.size(), 16);
        auto *item = dynamic_cast<QGraphicsItem *>(picture);
        const QTransform toItem = picture->paintTargetImageToItem();
        // From image pixels to the item, from there to the scene and then to the viewport, where
        // the grab is read.
        const auto inView = [&](const QPointF &at) { return view->mapFromScene(item->mapToScene(toItem.map(at))); };
        const QPointF inner = nodes.at(5);
        // The picture's area less a rim of one pixel, so a point on the border wouldn't pass as an
        // inner one.
        QVERIFY(QRectF(1, 1, 478, 358).contains(inner));
        const QPoint innerInView = inView(inner);
        QVERIFY(view->viewport()->rect().contains(innerInView));
        // Drawn where it lies: white inside a blue ring, over a picture of orange and dark blue.
        const QImage shown = view->viewport()->grab().toImage();
        // The grab is in device pixels: at a ratio of 2, the view's (150, 100) is pixel (300,
        // 200).
        const QRgb drawn = shown.pixel(innerInView * shown.devicePixelRatioF());
        // All three channels have to be bright. Orange fails by its blue of 40 and the dark
        // squares by their red of 30, so the picture itself can't pass for a drawn point.
        QVERIFY2(qRed(drawn) > 220 && qGreen(drawn) > 220 && qBlue(drawn) > 220,
                 qPrintable(QStringLiteral("%1").arg(drawn, 8, 16)));
        const QRgb corner = shown.pixel(inView(nodes.at(0)) * shown.devicePixelRatioF());
        QVERIFY(qRed(corner) > 220 && qGreen(corner) > 220 && qBlue(corner) > 220);
        geometryScreenshot(QStringLiteral("velmoracode-free-warp-grid.png"));

        m_window->activateWindow();
        QTRY_VERIFY(m_window->isActiveWindow());
        const QPointF from = item->mapToScene(toItem.map(inner));
        QVERIFY(mwtest::xdotoolDrag(view, from, from + QPointF(60, 45), 8));
        // The drag is given in scene units and the point moves by the same amount in image pixels.
        // value(5) gives a default point instead of failing hard while the list is too short.
        QTRY_COMPARE(picture->freeWarpNodes().value(5), inner + QPointF(60, 45));
        geometryScreenshot(QStringLiteral("velmoracode-free-warp-bent.png"));
        QCOMPARE(picture->paintTargetImage()->convertToFormat(QImage::Format_ARGB32), before); // previewed only

        QVERIFY(mwtest::xdotool({QStringLiteral("key"), key}));
        QTRY_VERIFY(!warp->isWarpMode());
        // The grid has to go with either key.
        QVERIFY(!picture->isFreeWarpShown());
        const QImage after = picture->paintTargetImage()->convertToFormat(QImage::Format_ARGB32);
        if (kept) {
            QVERIFY(after != before);
            // However many drags came before, Enter adds a single undo step.
            QCOMPARE(page->undoStack()->count(), steps + 1);
        } else {
            // Escape has to leave both the pixels and the undo stack as they were.
            QCOMPARE(after, before);
            QCOMPARE(page->undoStack()->count(), steps);
        }
        geometryScreenshot(QStringLiteral("velmoracode-free-warp-%1.png").arg(key));
    }

private:
    // Handed over by address; as a member it lives until after stopProgram.
    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    vmctest::TempFolder m_folder;
};

VMC_XVFB_TEST_CLASS(TestMainWindowXvfbGeometry)

#include "tst_mainwindow_xvfb_geometry.moc"
