/*
 * Draws a brush stroke across the picture with the real pointer and reads it back from the layer's
 * own image, not from the screen. The brush tool and its settings go in first, then the drag runs
 * in scene coordinates, and the checks wait for the painter engine because the stroke can reach
 * the image later than the pointer's release. The screenshot at the end is only for a person to
 * look at.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "app/KVCallback.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"
#include "mainwindow/KVMainWindow.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <kvpainter/IKvControllerApi.h>

#include <QDir>
#include <QGraphicsItem>
#include <QProcess>
#include <QtTest>

class TestMainWindowXvfbPainter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is not installed (tools/debian-packages.txt lists it)");
        QVERIFY(mwtest::startPictureWindow(m_framework, &m_callback, m_window, m_folder));
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    void dragLeavesAStroke()
    {
        IDocument *document = m_window->documentAt(0);
        IKvPage *page = document->getCurrentPage();
        CKVGraphicsView *view = m_window->currentGraphicsView();
        QVERIFY(view);
        // The drag is mapped through the viewport, so the view has to be laid out first.
        QTRY_VERIFY(view->isVisible() && view->viewport()->width() > 50);
        CKVRootObject *picture = nullptr;
        // There is no break, so the last image object on the page is the one taken.
        for (CKVRootObject *obj : page->getAllObjects()) {
            if (obj->GetType() == OT_IMAGE)
                picture = obj;
        }
        QVERIFY(picture);
        page->selectObject(picture);
        CZoToolController *tools = CKVAppInstance::GetInstance()->getToolController();
        tools->setToolType(CZoToolController::NEWGRAFFITI);
        // Radius and colour are set through the engine itself, so the red of 200 checked below is
        // sure to be the brush's.
        m_framework->getPainterEngine()->brushCommand(
            {{QStringLiteral("radius"), 12.0}, {QStringLiteral("color"), QColor(200, 0, 0)}}, 0, QStringLiteral("set"));

        // From a quarter to three quarters of the picture's width, halfway down.
        const QRectF area = dynamic_cast<QGraphicsItem *>(picture)->mapRectToScene(picture->getClientRect());
        // For a picture 400 wide and 300 high at the origin, the stroke runs from (100, 150) to
        // (300, 150).
        const QPointF from(area.left() + area.width() / 4, area.center().y());
        const QPointF to(area.left() + area.width() * 3 / 4, area.center().y());
        QVERIFY(mwtest::xdotoolDrag(view, from, to, 8));

        // The stroke's middle, counted from the picture's corner: (200, 150) in that example. It
        // serves as an image pixel because the picture is neither scaled nor turned in the scene.
        const QPoint middle = ((from + to) / 2 - area.topLeft()).toPoint();
        // The untouched picture has a red of 240, so 200 appears only once the brush has covered
        // this pixel.
        QTRY_COMPARE_WITH_TIMEOUT(picture->getImage().pixelColor(middle).red(), 200, 5000);
        QTRY_VERIFY(!m_framework->getPainterEngine()->isBusy());
        // Far from the stroke the picture keeps its grey, so the brush didn't flood the layer.
        QCOMPARE(picture->getImage().pixelColor(5, 5), QColor(240, 240, 240));
        // What the screen shows, for a person to look at (VMC_SCREENSHOT_DIR keeps it).
        QCoreApplication::processEvents();
        const QString folder = qEnvironmentVariableIsSet("VMC_SCREENSHOT_DIR")
                                   ? QString::fromLocal8Bit(qgetenv("VMC_SCREENSHOT_DIR"))
                                   : QDir::tempPath();
        const QString shot = QDir(folder).filePath(QStringLiteral("velmoracode-painter-drag.png"));
        if (QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot}) == 0)
            qInfo("screenshot: %s", qPrintable(shot));
        // Puts back the plain tool, so that the brush isn't left active.
        tools->setToolType(CZoToolController::SELECT);
    }

private:
    IFramework *m_framework = nullptr;
    CKvCallback m_callback;
    CKVMainWindow *m_window = nullptr;
    vmctest::TempFolder m_folder;
};

VMC_XVFB_TEST_CLASS(TestMainWindowXvfbPainter)

#include "tst_mainwindow_xvfb_painter.moc"
