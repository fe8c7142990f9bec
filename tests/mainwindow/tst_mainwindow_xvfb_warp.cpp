/*
 * Drives the main window on an X display with true mouse and key events from xdotool, and judges
 * the crop frame and the perspective warp by pixels. The test functions share one open picture and
 * run in the order declared: the crop test removes its frame again, then the warp test changes the
 * picture, saves it, closes the document and opens the saved file. Guides, warp corners and pixel
 * alpha are compared with fixed numbers on the way.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVCallback.h"
#include "canvas/CutterObj.h"
#include "canvas/KVGraphicsView.h"
#include "mainwindow/KVMainWindow.h"

#include <framework/GuideManager.h>
#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <kvobjects/ImageObject.h>

#include <QDir>
#include <QGraphicsItem>
#include <QProcess>
#include <QtTest>

namespace {

// What the screen shows, for a person to look at (VMC_SCREENSHOT_DIR keeps it).
void warpScreenshot(const QString &name)
{
    QCoreApplication::processEvents();
    const QString folder = qEnvironmentVariableIsSet("VMC_SCREENSHOT_DIR")
                               ? QString::fromLocal8Bit(qgetenv("VMC_SCREENSHOT_DIR"))
                               : QDir::tempPath();
    const QString shot = QDir(folder).filePath(name);
    // The capture takes the whole root window, not only the program's. A missing or failing import
    // command gives a non-zero result and merely loses the picture; no check depends on it.
    if (QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot}) == 0)
        qInfo("screenshot: %s", qPrintable(shot));
}

} // namespace

class TestMainWindowXvfbWarp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is not installed (tools/debian-packages.txt lists it)");
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        // On the application object the filter sees events for widgets throughout the program
        // before they are delivered, not just those sent to the window itself.
        qApp->installEventFilter(m_window);
        QVERIFY(m_folder.isValid());
        QVERIFY(mwtest::openPictureInActiveWindow(m_window, m_folder.file(QStringLiteral("a.png")), QColor(60, 90, 200)));
    }

    void cleanupTestCase()
    {
        // The hook set by the warp test refers to a local variable of that function, so it must
        // not stay installed.
        CKVMainWindow::setSaveFileDialogHook({});
        delete m_window;
        mwtest::stopProgram();
    }

    // The crop frame on the canvas: veiled outside, clear inside, white handles.
    void cutterFrameOnCanvas()
    {
        IKvPage *page = m_window->documentAt(0)->getCurrentPage();
        CKVGraphicsView *view = m_window->currentGraphicsView();
        QTRY_VERIFY(view && view->isVisible() && view->viewport()->width() > 50);
        const QImage before = view->viewport()->grab().toImage();
        auto *cutter = new CCutterObj(0, false);
        cutter->setAllAttributes({{QStringLiteral("objscale"), false}, {QStringLiteral("objlocksize"), false}}, true);
        page->setCutterObject(cutter);
        page->setCutterVisible(true);
        cutter->setPos(QPointF(120, 90));
        cutter->setSize(QSizeF(240, 180), false, false);
        QTRY_VERIFY(cutter->isVisible());
        warpScreenshot(QStringLiteral("velmoracode-cutter.png"));
        const QImage after = view->viewport()->grab().toImage();

        const QPoint outside = view->mapFromScene(page->getRect().topLeft() + QPointF(20, 20));
        // A quarter of the way into the frame on both axes: 120 + 240 / 4 = 180 and 90 + 180 / 4 =
        // 135 from the page corner.
        const QPoint inside = view->mapFromScene(page->getRect().topLeft() + QPointF(120 + 60, 90 + 45));
        QVERIFY(QColor(after.pixel(outside)).lightness() < QColor(before.pixel(outside)).lightness() - 20);
        QCOMPARE(QColor(after.pixel(inside)), QColor(before.pixel(inside)));
        const QPoint handle = view->mapFromScene(page->getRect().topLeft() + QPointF(120 + 5, 90 - 1.2));
        QVERIFY(QColor(after.pixel(handle)).lightness() > 200);
        page->setCutterObject(nullptr);
        QVERIFY(!page->getCutterObject());
        // Grabs anew on each attempt until the veil has gone, which also leaves a plain page for
        // the next test.
        QTRY_COMPARE(QColor(view->viewport()->grab().toImage().pixel(outside)), QColor(before.pixel(outside)));
    }

    // Guides, a perspective warp driven with the mouse and keys, and both
    // kept by a save as .qwd and a reopen.
    void guidesAndWarpSurviveSaving()
    {
        IDocument *document = m_window->documentAt(0);
        IKvPage *page = document->getCurrentPage();
        CKVGraphicsView *view = m_window->currentGraphicsView();
        CImageObject *picture = nullptr;
        for (CKVRootObject *obj : page->getAllObjects()) {
            if (obj->GetType() == OT_IMAGE)
                picture = dynamic_cast<CImageObject *>(obj);
        }
        QVERIFY(picture);
        page->selectObject(picture);
        m_window->setCurrentObject(picture);
        QVERIFY(m_window->addRulerGuide(0, 100, 1) >= 0);
        // Starts from the present values so that only docRatio changes. At 254 the typed 10 is
        // expected to become position 100, as checked after reopening.
        QVariantMap info = m_window->docInfo();
        info.insert(QStringLiteral("docRatio"), 254);
        m_window->setDocInfo(info);
        QVERIFY(m_window->addGuideByNumbers(1, 0, QStringLiteral("10")) >= 0);

        m_window->doPerspectiveWarp(1);
        QVERIFY(m_window->isPerspectiveWarp());
        // xdotool wants screen coordinates, so a point in picture pixels goes through item, scene
        // and viewport to the screen. The mapping is worked out at each call and so follows the
        // current zoom and scroll.
        const auto screenAt = [&](const QPointF &imagePoint) {
            const QPointF scene = picture->mapToScene(picture->paintTargetImageToItem().map(imagePoint));
            return view->viewport()->mapToGlobal(view->mapFromScene(scene));
        };
        const auto drag = [&](const QPointF &from, const QPointF &to) {
            const QPoint a = screenAt(from);
            const QPoint b = screenAt(to);
            QStringList steps{QStringLiteral("mousemove"), QString::number(a.x()), QString::number(a.y()),
                              QStringLiteral("mousedown"), QStringLiteral("1")};
            // Six moves between press and release make a drag rather than a jump. Multiplying
            // before dividing ends exactly on b: a way of 90 pixels gives 15, 30 and so on up to
            // 90.
            for (int i = 1; i <= 6; ++i) {
                const QPoint p = a + (b - a) * i / 6;
                steps << QStringLiteral("mousemove") << QString::number(p.x()) << QString::number(p.y());
            }
            steps << QStringLiteral("mouseup") << QStringLiteral("1");
            return mwtest::xdotool(steps);
        };
        QVERIFY(drag(QPointF(1, 1), QPointF(100, 60)));
        // The corner starts near 0 and is pulled to about 100; the limit of 50 leaves room for
        // rounding between picture and screen pixels.
        QTRY_VERIFY(picture->perspectiveCorners().value(0).x() > 50);
        QVERIFY(drag(QPointF(479, 1), QPointF(400, 40)));
        QTRY_VERIFY(picture->perspectiveCorners().value(1).x() < 430);
        warpScreenshot(QStringLiteral("velmoracode-perspective.png"));
        QVERIFY(mwtest::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+z")}));
        // Undo takes back the second drag only. The first must stay, since the pixel checks below
        // expect the top left empty and the top right filled.
        QTRY_VERIFY(picture->perspectiveCorners().value(1).x() > 470);
        QVERIFY(mwtest::xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QTRY_VERIFY(!m_window->isPerspectiveWarp());
        QCOMPARE(picture->getImage().pixelColor(3, 3).alpha(), 0);
        QCOMPARE(picture->getImage().pixelColor(476, 3).alpha(), 255);
        warpScreenshot(QStringLiteral("velmoracode-perspective-applied.png"));

        const QString target = m_folder.file(QStringLiteral("warped.qwd"));
        // Answers in place of the save dialog: the path is the return value and the chosen file
        // type goes back through the pointer.
        CKVMainWindow::setSaveFileDialogHook([&](const QString &, const QString &, const QString &, QString *selected) {
            *selected = QStringLiteral("Brumelle File (*.qwd)");
            return target;
        });
        QVERIFY(m_window->doSaveAsDocument());
        QVERIFY(QFile::exists(target));
        // Closing first makes the checks below read what was saved. From here the old document,
        // page and picture pointers must not be used.
        QCOMPARE(m_window->closeDocument(0), 0);
        QCOMPARE(m_window->openDocumentImpl(target, false, false, 0, QString()), 1);
        IDocument *reopened = m_window->documentAt(0);
        QVariantList guides;
        QVERIFY(reopened->getGuideManager()->listGuides(guides));
        QCOMPARE(guides.size(), 2);
        QCOMPARE(guides.at(0).toMap().value(QStringLiteral("position")).toInt(), 100);
        QCOMPARE(guides.at(1).toMap().value(QStringLiteral("position")).toInt(), 100);
        QCOMPARE(guides.at(1).toMap().value(QStringLiteral("direction")).toInt(), 1);
        CKVRootObject *again = nullptr;
        for (CKVRootObject *obj : reopened->getCurrentPage()->getAllObjects()) {
            if (obj->GetType() == OT_IMAGE)
                again = obj;
        }
        QVERIFY(again);
        QCOMPARE(again->getImage().pixelColor(3, 3).alpha(), 0);
        QCOMPARE(again->getImage().pixelColor(240, 200), QColor(60, 90, 200));
        warpScreenshot(QStringLiteral("velmoracode-reopened.png"));
    }

private:
    IFramework *m_framework = nullptr;
    CKvCallback m_callback;
    CKVMainWindow *m_window = nullptr;
    vmctest::TempFolder m_folder;
};

VMC_XVFB_TEST_CLASS(TestMainWindowXvfbWarp)

#include "tst_mainwindow_xvfb_warp.moc"
