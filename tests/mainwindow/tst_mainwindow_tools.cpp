/*
 * Drives one main window, its tool controller and one graphics view through tool switches and
 * mouse and wheel events, then compares the tool type, operation code, cursor name, zoom and
 * scroll position that result. The window, document and view are built once and shared by the
 * tests, so init puts the tool and the zoom back before each one. Input goes either to the
 * controller and window as calls or to the view's viewport as events. Tests with a partner ending
 * in _data run once for each row it adds.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"
#include "mainwindow/KVMainWindow.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>

#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

class TestMainWindowTools : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_window = new CKVMainWindow;
        m_tools = CKVAppInstance::GetInstance()->getToolController();
        m_document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(m_document);
        // A 2000 by 1500 page is larger than the 600 by 400 view, which gives the scroll bars the
        // range that handDragScrolls needs once it has zoomed in.
        m_document->getPage(0)->setRect(QRectF(0, 0, 2000, 1500));
        m_view = m_window->createGraphicsView(m_document);
        m_view->resize(600, 400);
        m_view->show();
    }

    void cleanupTestCase()
    {
        // Teardown runs in the reverse order of initTestCase: the window goes before the program
        // it was built on is stopped.
        delete m_window;
        mwtest::stopProgram();
    }

    void init()
    {
        // QtTest calls this before each row as well as each plain test, so a zoom or tool left by
        // one row cannot decide the next.
        m_tools->setToolType(CZoToolController::SELECT);
        m_framework->setZoom(1.0f, false);
        m_window->customViewZoom(1.0f, true);
    }

    void toolSwitches_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("cursor");
        QTest::addColumn<QString>("panel");
        // An empty panel name means that the switch must not announce any panel.
        QTest::newRow("select") << 0 << QVariantMap() << 91 << "select" << "adjustcanvas";
        // Starting a selection without one sets the selection's cursor after the switch's own.
        QTest::newRow("selection") << 1 << QVariantMap{{"shapekey", "rect"}} << 302 << "select" << "selection";
        QTest::newRow("bucket") << 4 << QVariantMap() << 302 << "paintbucket" << "paintbucket";
        QTest::newRow("hand") << 10 << QVariantMap() << 93 << "move" << "";
        QTest::newRow("retouch pen") << 11 << QVariantMap{{"adjustpen", "finger"}} << 303 << "other" << "adjustPen";
        QTest::newRow("deform") << 13 << QVariantMap{{"deformtype", "scale"}} << 91 << "other" << "transform";
        QTest::newRow("eraser pen") << 14 << QVariantMap() << 305 << "other" << "";
        QTest::newRow("zoom in") << 18 << QVariantMap() << 91 << "zoomin" << "";
        QTest::newRow("zoom out") << 19 << QVariantMap() << 91 << "zoomout" << "";
    }

    void toolSwitches()
    {
        QFETCH(int, tool);
        QFETCH(QVariantMap, params);
        QFETCH(int, operation);
        QFETCH(QString, cursor);
        QFETCH(QString, panel);
        // The starting switch to MOVE comes before the spy is made, so the spy records only the
        // switch under test.
        m_tools->setToolType(CZoToolController::MOVE);
        QSignalSpy panels(m_window, &CKVMainWindow::objectSelectionChanged);
        m_tools->setToolType(tool, params, true);
        QCOMPARE(m_tools->getToolType(), tool);
        QCOMPARE(m_framework->getOperationCode(), operation);
        QCOMPARE(m_window->currentCursorName(), cursor);
        // Without a panel the signal must stay silent; with one, only the last emission is
        // compared, because a switch may announce more than one on its way.
        if (panel.isEmpty())
            QCOMPARE(panels.count(), 0);
        else
            QCOMPARE(panels.last().at(0).toString(), panel);
    }

    void typesWithoutToolChangeNothing_data()
    {
        QTest::addColumn<int>("tool");
        QTest::newRow("blank image") << 5;
        QTest::newRow("teaching object") << 12;
        QTest::newRow("loupe") << 17;
        QTest::newRow("unknown") << 99;
        QTest::newRow("negative") << -3;
    }

    void typesWithoutToolChangeNothing()
    {
        QFETCH(int, tool);
        m_tools->setToolType(CZoToolController::MOVE);
        QSignalSpy changed(m_tools, &CZoToolController::toolTypeChanged);
        // The request goes through the window, while the spy listens to the controller: a refused
        // type must keep MOVE, keep its operation code 93 and emit no change.
        m_window->setAction(tool);
        QCOMPARE(m_tools->getToolType(), int(CZoToolController::MOVE));
        QCOMPARE(m_framework->getOperationCode(), 93);
        QCOMPARE(changed.count(), 0);
    }

    void eyedropperKeepsThePreviousTool()
    {
        m_tools->setToolType(CZoToolController::MOVE);
        // The eyedropper becomes the reported type, but the operation code stays at the 93 that
        // MOVE set, and the type before it can still be read from getToolTypeOld.
        m_tools->setStrawTool(true);
        QCOMPARE(m_tools->getToolType(), int(CZoToolController::STRAWTOOL));
        QCOMPARE(m_tools->getToolTypeOld(), int(CZoToolController::MOVE));
        QCOMPARE(m_framework->getOperationCode(), 93);
    }

    void temporaryToolReturns()
    {
        m_tools->setToolType(CZoToolController::ZOOMIN);
        // Recording must come before the switch to MOVE, because resetToolType brings back the
        // type that was current at this call, here ZOOMIN. Recording alone already turns move mode
        // on, and the reset turns it off.
        m_tools->recordToolType();
        QVERIFY(m_tools->isMoveMode());
        m_tools->setToolType(CZoToolController::MOVE);
        QCOMPARE(m_framework->getOperationCode(), 93);
        m_tools->resetToolType();
        QCOMPARE(m_tools->getToolType(), int(CZoToolController::ZOOMIN));
        QVERIFY(!m_tools->isMoveMode());
    }

    void exitLoupeModeKeepsZoomTools()
    {
        m_window->setAction(CZoToolController::ZOOMIN);
        // Leaving loupe mode keeps a zoom tool as it is, but turns MOVE into SELECT, as the second
        // half shows.
        m_window->exitLoupeMode();
        QCOMPARE(m_window->getAction(), int(CZoToolController::ZOOMIN));
        m_window->setAction(CZoToolController::MOVE);
        m_window->exitLoupeMode();
        QCOMPARE(m_window->getAction(), int(CZoToolController::SELECT));
    }

    void fitCutterSize_data()
    {
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<int>("rw");
        QTest::addColumn<int>("rh");
        QTest::addColumn<QSizeF>("result");
        // A locked ratio gives the largest size of that shape inside the box: the full width 1200
        // needs a height of 1200 * 3 / 4 = 900, which fits into 1000.
        QTest::newRow("4:3 wide box") << QSizeF(1200, 1000) << true << 4 << 3 << QSizeF(1200, 900);
        // 1000 * 9 / 16 is 562.5, and the expected height is 562, so the fraction is dropped and
        // not rounded up.
        QTest::newRow("16:9 square box") << QSizeF(1000, 1000) << true << 16 << 9 << QSizeF(1000, 562);
        // Without the lock the two numbers are the size itself and the box plays no part.
        QTest::newRow("not locked") << QSizeF(1000, 1000) << false << 16 << 9 << QSizeF(16, 9);
        // A ratio with a zero in it cannot shape the box, so the numbers come back unchanged, as
        // in the unlocked case.
        QTest::newRow("zero ratio") << QSizeF(1000, 1000) << true << 0 << 9 << QSizeF(0, 9);
    }

    void fitCutterSize()
    {
        QFETCH(QSizeF, box);
        QFETCH(bool, locked);
        QFETCH(int, rw);
        QFETCH(int, rh);
        QFETCH(QSizeF, result);
        QCOMPARE(CKVMainWindow::fitCutterSize(box, locked, rw, rh), result);
    }

    void handDragScrolls()
    {
        m_window->changeViewZoom(11, false); // 3x: the page is larger than the view
        m_tools->setToolType(CZoToolController::MOVE);
        QScrollBar *h = m_view->horizontalScrollBar();
        QScrollBar *v = m_view->verticalScrollBar();
        // Without this room the drag below would be cut off at the end of a scroll bar and the
        // comparison would fail for the wrong reason.
        QVERIFY(h->maximum() > 100 && v->maximum() > 100);
        // Starting in the middle leaves space on both sides of each bar.
        h->setValue(h->maximum() / 2);
        v->setValue(v->maximum() / 2);
        const int h0 = h->value();
        const int v0 = v->value();
        QWidget *port = m_view->viewport();
        QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
        QVERIFY(m_view->isPanning());
        // A move reports no changed button, but the left one as still held, which is how Qt
        // describes a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(250, 170), port->mapToGlobal(QPoint(250, 170)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(port, &move);
        // The pointer goes from 300 to 250 and from 200 to 170. The page follows it to the left
        // and up, so the scroll values grow by 50 and 30.
        QCOMPARE(h->value(), h0 + 50);
        QCOMPARE(v->value(), v0 + 30);
        QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, QPoint(250, 170));
        QVERIFY(!m_view->isPanning());
    }

    void zoomToolClickAndDrag()
    {
        m_tools->setToolType(CZoToolController::ZOOMIN);
        QWidget *port = m_view->viewport();
        // One click doubles the zoom from 1 to 2, and one click with the zoom-out tool below
        // brings it back to 1.
        QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
        QCOMPARE(m_framework->getZoom(), 2.0f);

        m_tools->setToolType(CZoToolController::ZOOMOUT);
        QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
        QCOMPARE(m_framework->getZoom(), 1.0f);

        // A drag to the right zooms in by smooth steps; the release is no click.
        QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, QPoint(100, 200));
        // The zoom-out tool is still active here, so it is the direction of the drag and not the
        // tool that decides to zoom in. This single move of 40 pixels is worth exactly one
        // stepZoom from 1.
        QMouseEvent move(QEvent::MouseMove, QPointF(140, 200), port->mapToGlobal(QPoint(140, 200)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(port, &move);
        QCOMPARE(m_framework->getZoom(), CZoToolController::stepZoom(1.0f, true));
        QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, QPoint(140, 200));
        QCOMPARE(m_framework->getZoom(), CZoToolController::stepZoom(1.0f, true));
    }

    void wheelZoomsOnlyWithCtrlAlone_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("zooms");
        QTest::newRow("ctrl") << int(Qt::ControlModifier) << true;
        // Ctrl must be the only modifier; with Shift added the wheel no longer zooms.
        QTest::newRow("ctrl+shift") << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
        QTest::newRow("none") << int(Qt::NoModifier) << false;
    }

    void wheelZoomsOnlyWithCtrlAlone()
    {
        QFETCH(int, modifiers);
        QFETCH(bool, zooms);
        QSignalSpy reports(m_window, &CKVMainWindow::updateViewZoomRate);
        QWidget *port = m_view->viewport();
        // An angle delta of 120 is one notch of an ordinary wheel; the pixel delta is left empty.
        QWheelEvent wheel(QPointF(300, 200), QPointF(port->mapToGlobal(QPoint(300, 200))), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::KeyboardModifiers(modifiers), Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(port, &wheel);
        QCOMPARE(m_framework->getZoom(), zooms ? CZoToolController::stepZoom(1.0f, true) : 1.0f);
        // The window reports a new rate once for the notch that zooms and not at all for the
        // others.
        QCOMPARE(reports.count(), zooms ? 1 : 0);
    }

    void pressAfterAMenuIsSwallowed()
    {
        m_tools->setToolType(CZoToolController::ZOOMIN);
        // The flag is good for one press: the first click leaves the zoom at 1, and the second,
        // with nothing set again, takes it to 2.
        m_view->setSwallowNextPress(true);
        QWidget *port = m_view->viewport();
        QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
        QCOMPARE(m_framework->getZoom(), 1.0f);
        QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
        QCOMPARE(m_framework->getZoom(), 2.0f);
    }

private:
    // Only m_window is deleted by this class; the controller is borrowed from the application
    // instance, the document from the framework and the view from the window.
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    CZoToolController *m_tools = nullptr;
    IDocument *m_document = nullptr;
    CKVGraphicsView *m_view = nullptr;
};

VMC_TEST_CLASS(TestMainWindowTools)
#include "tst_mainwindow_tools.moc"
