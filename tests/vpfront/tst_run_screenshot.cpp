/*
 * Builds two programs through the controller, saves them with the document, and loads the file
 * into a second fixture that shares only the path with the first. The stages depend on their
 * order: the loaded document becomes current before the controller binds to it, the start position
 * is read before the run, and the view is exposed before its viewport is grabbed. The final checks
 * read pixels from the grab, so they cover the drawn scene as well as the object's stored
 * position.
 */
#include "TestFixtures.h"
#include "TestMain.h"
#include "VPFixture.h"

#include <QApplication>
#include <QDir>

#include <qimageex/QImageEx.h>
#include <QGraphicsView>
#include <QtTest>

using vptest::j;

// A saved document whose page program broadcasts "go" on the green flag and
// whose red and blue shape moves 200 to the right when it hears it: opened
// again from its file, it runs through the controller's start, and the
// screenshot shows the shape at its new place.
class TestRunScreenshot : public QObject
{
    Q_OBJECT

private slots:
    void savedProgramRunsAndMovesItsObject()
    {
        vmctest::TempFolder folder;
        const QString path = folder.file("moving.qwd");
        {
            vptest::Fixture f;
            f.page->setRect(QRectF(0, 0, 640, 360));
            CKVRootObject *shape = f.addShape("Box", QPointF(60, 150));
            // Nothing is selected yet, so these blocks land in the page's program, as the check
            // before saving confirms. Selecting the shape first would send them to the shape.
            f.vp.updateBlockData(vptest::records(
                "[{'id':'flag','opcode':'event_whenflagclicked','topLevel':true,'next':'send','parent':'','blockType':1,'buckBlock':true,'x':'20','y':'20'},"
                "{'id':'send','opcode':'event_broadcast','topLevel':false,'next':'','parent':'flag','blockType':0,'buckBlock':true,"
                "'inputs':{},'fields':{'BROADCAST_OPTION':{'value':'go'}}}]"), {}, true);
            f.select(shape);
            f.vp.updateBlockData(vptest::records(
                "[{'id':'hear','opcode':'event_whenbroadcastreceived','topLevel':true,'next':'move','parent':'','blockType':1,'buckBlock':true,"
                "'fields':{'BROADCAST_OPTION':{'value':'go'}}},"
                "{'id':'move','opcode':'motion_changexby','topLevel':false,'next':'','parent':'hear','blockType':0,'buckBlock':true,"
                "'inputs':{'DX':{'value':'200','extern':''}}}]"), {}, true);
            QVERIFY(vpjson::programOf(f.page).contains("event_broadcast"));
            QCOMPARE(f.doc->save(path), 1);
        }

        vptest::Fixture f;
        IDocument *opened = GetFramework()->newDocument(0, QString());
        int detail = -1;
        QImageEx preview;
        QVERIFY(opened->load(path, true, false, detail, false, preview));
        GetFramework()->setCurrentDocument(opened);
        f.vp.stopVPProgram(false); // the window binds the document it shows
        IKvPage *page = opened->getPage(0);
        QVERIFY(page);
        QCOMPARE(page->objects().size(), 1);
        CKVRootObject *shape = page->objects().first();
        const QPointF before = shape->getPos();

        QGraphicsView view(page->getScene());
        // The 700 by 420 view is larger than the 640 by 360 page, so the whole page fits without
        // scrolling.
        view.setSceneRect(page->getRect());
        view.resize(700, 420);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        f.vp.startProgram();
        QVERIFY(f.vp.vpTotalRunning());
        // The move happens after startProgram returns, so this wait keeps the event loop turning
        // until the difference in x is 200.
        QTRY_COMPARE_WITH_TIMEOUT(shape->getPos().x() - before.x(), 200.0, 20000);
        QApplication::processEvents();

        const QImage shot = view.viewport()->grab().toImage();
        const QString shotPath = QDir(QDir::tempPath()).filePath("program-started.png");
        QVERIFY(shot.save(shotPath, "PNG"));
        const QString wanted = qEnvironmentVariable("VMC_SCREENSHOT_DIR");
        if (!wanted.isEmpty()) {
            QVERIFY(QDir().mkpath(wanted));
            // QFile::copy refuses to overwrite, so a picture left by an earlier run has to go
            // first.
            QFile::remove(QDir(wanted).filePath("program-started.png"));
            QVERIFY(QFile::copy(shotPath, QDir(wanted).filePath("program-started.png")));
        }
        // Red where the shape's left half now is, no shape where it was.
        const auto pixelAt = [&](const QPointF &scene) {
            // mapFromScene answers in logical pixels, while the grab holds device pixels: at a
            // ratio of 2, view point (100, 50) is image pixel (200, 100).
            return QColor(shot.pixel(view.mapFromScene(scene) * shot.devicePixelRatio()));
        };
        // An offset of 225 is the move of 200 plus 25 into the shape; 275 below is 75 into it, in
        // the blue half.
        QCOMPARE(pixelAt(before + QPointF(225, 25)), QColor(Qt::red));
        QCOMPARE(pixelAt(before + QPointF(275, 25)), QColor(Qt::blue));
        QVERIFY(pixelAt(before + QPointF(25, 25)) != QColor(Qt::red));
        f.vp.stopProgram();
        QVERIFY(!f.vp.vpRunning());
    }
};

VMC_XVFB_TEST_CLASS(TestRunScreenshot)
#include "tst_run_screenshot.moc"
