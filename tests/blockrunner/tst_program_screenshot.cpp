/*
 * Builds one page through the engine fixture, drives it with command maps, then shows it in a
 * QGraphicsView and saves a grab of the window. The commands go to the page's engine, the object's
 * engine and the document before the window opens, so the grab shows their joint result. Two
 * things in the picture are checked by code, the number of option buttons and one pixel of the pen
 * line; the rest is left to the eye.
 */
#include "EngineFixture.h"
#include "TestMain.h"

#include "blockrunner/core/VPResponseWidgets.h"

#include <QDir>
#include <QGraphicsView>
#include <QPushButton>
#include <QtTest>

using enginetest::cmd;

// A page in a real window: an object saying "Hello" in its bubble, the option
// pop-up with four buttons, a variable display, the timer display and a pen
// square drawn by command maps. The picture is kept in the test's folder.
class TestProgramScreenshot : public QObject
{
    Q_OBJECT

private slots:
    void pageWithBubblePopupDisplaysAndPen()
    {
        enginetest::PageFixture f;
        f.page->setRect(QRectF(0, 0, 640, 480));
        CBlockrunner *pageEngine = f.pageEngine();
        QVERIFY(pageEngine);
        auto *shape = f.addShape(QPointF(80, 120));
        shape->setOtherParams("object_name", "Cat");
        CBlockrunner *engine = f.objectEngine(shape);

        CKVRootObject *var = GetFramework()->createObject(OT_VP_VARIABLE, -1, true, nullptr);
        var->setOtherParams("vp_name", "score");
        var->setOtherParams("vp_scope_page", true);
        var->setOtherParams("vp_owner", f.page->getGuid());
        f.page->addObject(var, QPointF(460, 20), false, false);
        // The command finds the variable by its name, "score", so the object has to be named and
        // on the page first.
        pageEngine->onRecvCommand(cmd("data_setvariableto", {{"VALUE", "score"}, {"NUM", "42"}}));
        engine->initTimer();
        f.doc->doCommand(cmd("sensing_timeroper", {{"TIMER_OPER", "start"}}));

        engine->onRecvCommand(cmd("pen_setPenColorToColor", {{"value", "#00a000"}}));
        engine->onRecvCommand(cmd("pen_setPenSizeTo", {{"SIZE", 5}}));
        engine->onRecvCommand(cmd("motion_goto", {{"X", 400.0}, {"Y", 120.0}}));
        // The object already stands at (400, 120) when the pen goes down, so the trip from (80,
        // 120) leaves no line. The four moves then draw an outline 160 wide and 120 high.
        engine->onRecvCommand(cmd("pen_penDown"));
        for (const QPointF &p : {QPointF(560, 120), QPointF(560, 240), QPointF(400, 240), QPointF(400, 120)})
            engine->onRecvCommand(cmd("motion_goto", {{"X", p.x()}, {"Y", p.y()}}));
        // Lifting the pen first keeps the move to (130, 145) from drawing a stroke across the
        // page.
        engine->onRecvCommand(cmd("pen_penUp"));
        engine->onRecvCommand(cmd("motion_goto", {{"X", 130.0}, {"Y", 145.0}}));
        engine->onRecvCommand(
            cmd("looks_askandchoose",
                {{"MESSAGE", "Hello"}, {"value", QStringList{"red", "green", "blue", "cyan", "pink"}}}));

        QGraphicsView view(f.page->getScene());
        // The 640 x 480 page fits whole in the 680 x 520 view, so the tested point is not scrolled
        // out of the grab.
        view.setSceneRect(f.page->getRect());
        view.resize(680, 520);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The question went to the object's engine, yet the pop-up belongs to the page's engine.
        CVPOptionResponseWidget *options = pageEngine->optionResponseWidget();
        QVERIFY(options);
        QTRY_VERIFY(options->isVisible());
        int shown = 0;
        for (int i = 0; i < CVPOptionResponseWidget::kButtons; ++i)
            shown += options->button(i)->isVisible() ? 1 : 0;
        // Five options were passed, so the fifth, "pink", gets no button.
        QCOMPARE(shown, 4);
        const QImage shot = view.grab().toImage();
        QVERIFY(!shot.isNull());
        const QString path = QDir::current().filePath("program_screenshot.png");
        QVERIFY(shot.save(path));
        qInfo().noquote() << "screenshot:" << path;
        // The pen square's top edge shows in the window.
        const QPoint edge = view.mapFromScene(QPointF(480, 120));
        // (480, 120) is the middle of the top edge, which runs from x 400 to 560. The pen colour
        // #00a000 has green 160 and red 0; a white page would fail on red 255.
        QCOMPARE(QColor(shot.pixel(edge)).green() > 120 && QColor(shot.pixel(edge)).red() < 80, true);
        f.engines.clear();
    }
};

VMC_XVFB_TEST_CLASS(TestProgramScreenshot)
#include "tst_program_screenshot.moc"
