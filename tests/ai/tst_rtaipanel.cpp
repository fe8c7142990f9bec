/*
 * Runs QtTest cases against the real-time AI panel and its small widgets, with recording hosts in
 * place of the application. Each case gets a new controller wired to those hosts and an open
 * document; the panel cases start the controller and take the panel from it. Input goes in as
 * synthetic mouse events, button clicks or direct setter calls. The results are read from the
 * widget and often from the controller too, so a value that stops halfway between them fails.
 * Measured positions depend on the screen size that is set before the controller exists.
 */
#include "AiFixture.h"
#include "RealTimeFixture.h"
#include "TestMain.h"

#include "ai/AIGCController.h"
#include "ai/AITaskScheduler.h"
#include "ai/AITaskSchedulerSetting.h"
#include "ai/RealTimeAIGenerate.h"
#include "ai/ZoRTAIController.h"
#include "ai/ZoWidgets.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTextEdit>
#include <QtTest>

#include <memory>

namespace {

// Delivers the event synchronously, so the caller can check the result on the next line. pos is
// local to the widget and is mapped to global when the call is made: once the panel has moved, the
// same local point gives another global one.
void sendMouse(QWidget *widget, QEvent::Type type, QPoint pos, Qt::MouseButton button)
{
    // Qt's held-button state leaves out the button that a release has just let go, so a release
    // carries none here.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// The real-time AI panel and its small widgets: the prompt's limit, the
// grip drag, the slider, the tool tip, the switch and the generate button.
class TestRTAIPanel : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test and each data row, so no row sees the panel, prompt or
    // alerts of another.
    void init()
    {
        m_fixture = std::make_unique<aitest::AiFixture>();
        // The limits expected in dragByTheGrip come from this size; change both together.
        CKVAppSetting::GetInstance()->useScreenSize(QSize(1920, 1080));
        CKVAppSetting::GetInstance()->setUserLogon(true);
        m_host = std::make_unique<aitest::RecordingRealTimeHost>();
        m_ai = std::make_unique<CAIGCController>();
        m_rt = std::make_unique<CZoRTAIController>();
        m_rt->setHost(&m_fixture->host);
        m_rt->setRealTimeHost(m_host.get());
        m_rt->setAIGCController(m_ai.get());
        m_document = m_fixture->openDocument(400, 300);
    }

    // The controller goes first because it was given plain pointers to the AI controller and both
    // hosts. The document is closed while the fixture that opened it still exists.
    void cleanup()
    {
        m_rt.reset();
        m_ai.reset();
        m_host.reset();
        if (m_document)
            GetFramework()->closeDocument(m_document);
        m_document = nullptr;
        m_fixture.reset();
    }

    // A paste past 500 characters drops the characters before the cursor
    // that are too many and keeps the text after it.
    void promptKeepsFiveHundred_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("pasted");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("at");
        // 200 + 400 is 600, which is 100 too many. The last 100 characters before the cursor go,
        // leaving 200 a and 300 x with the cursor at 500.
        QTest::newRow("at the end") << QString(200, 'a') << 200 << 400 << QString(200, 'a') + QString(300, 'x')
                                    << 500;
        // The paste ends at 500 with 100 b behind it, 600 in all. Cutting 100 before the cursor
        // leaves 300 x and puts the cursor at 400; cutting at the end of the text would have lost
        // the b.
        QTest::newRow("in the middle") << QString(100, 'a') + QString(100, 'b') << 100 << 400
                                       << QString(100, 'a') + QString(300, 'x') + QString(100, 'b') << 400;
        // The limit itself is allowed: 100 + 400 is 500 and nothing is dropped.
        QTest::newRow("exactly 500") << QString(100, 'a') << 100 << 400 << QString(100, 'a') + QString(400, 'x')
                                     << 500;
    }
    void promptKeepsFiveHundred()
    {
        QFETCH(QString, before);
        QFETCH(int, cursor);
        QFETCH(int, pasted);
        QFETCH(QString, kept);
        QFETCH(int, at);
        CRealTimeAIGenerate *panel = startedPanel();
        QTextEdit *prompt = panel->promptBox();
        prompt->setPlainText(before);
        QTextCursor c = prompt->textCursor();
        c.setPosition(cursor);
        prompt->setTextCursor(c);
        prompt->insertPlainText(QString(pasted, 'x'));
        QCOMPARE(prompt->toPlainText(), kept);
        QCOMPARE(prompt->textCursor().position(), at);
        // The controller must hold the shortened text, not what was pasted.
        QCOMPARE(m_rt->getAIGCPrompt(), kept);
    }

    // A prompt of two lines moves up to the style button's top.
    void promptMovesUpWhenItWraps()
    {
        CRealTimeAIGenerate *panel = startedPanel();
        // Read while the prompt is still empty, so the last check also shows that an empty prompt
        // and a single line share one position.
        const QPoint centred = panel->promptPosition();
        panel->promptBox()->setPlainText(QStringLiteral("one\ntwo"));
        QCOMPARE(panel->promptPosition(), QPoint(28 + 142, 41 - 1));
        panel->promptBox()->setPlainText(QStringLiteral("one"));
        QCOMPARE(panel->promptPosition(), centred);
    }

    // Only a left press in the grip drags; the panel stays inside the window.
    void dragByTheGrip_data()
    {
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<int>("button");
        QTest::addColumn<QPoint>("travel");
        QTest::addColumn<bool>("drags");
        QTest::addColumn<QPoint>("end");
        // The end point is unused when drags is false; the panel is then compared with its start
        // position.
        QTest::newRow("too high") << QPoint(10, 33) << int(Qt::LeftButton) << QPoint(100, 0) << false << QPoint();
        QTest::newRow("right button") << QPoint(10, 60) << int(Qt::RightButton) << QPoint(100, 0) << false
                                      << QPoint();
        QTest::newRow("past the left top") << QPoint(10, 60) << int(Qt::LeftButton) << QPoint(-5000, -5000) << true
                                           << QPoint(0, 0);
        // The last pixel is (1919, 1079), so taking off 863 and 96 stops the panel at (1056, 983)
        // however far the mouse goes.
        QTest::newRow("past the right bottom") << QPoint(10, 60) << int(Qt::LeftButton) << QPoint(5000, 5000)
                                               << true << QPoint(1919 - 863, 1079 - 96);
    }
    void dragByTheGrip()
    {
        QFETCH(QPoint, press);
        QFETCH(int, button);
        QFETCH(QPoint, travel);
        QFETCH(bool, drags);
        QFETCH(QPoint, end);
        CRealTimeAIGenerate *panel = startedPanel();
        const QPoint start = panel->pos();
        sendMouse(panel, QEvent::MouseButtonPress, press, Qt::MouseButton(button));
        QCOMPARE(panel->isDragging(), drags);
        // The panel has not moved yet, so this local point maps to exactly travel away from the
        // press on the screen.
        sendMouse(panel, QEvent::MouseMove, press + travel, Qt::MouseButton(button));
        QCOMPARE(panel->pos(), drags ? end : start);
        sendMouse(panel, QEvent::MouseButtonRelease, press + travel, Qt::MouseButton(button));
        QVERIFY(!panel->isDragging());
        // After the release a move does nothing.
        const QPoint after = panel->pos();
        sendMouse(panel, QEvent::MouseMove, press, Qt::NoButton);
        QCOMPARE(panel->pos(), after);
    }

    // The slider jumps to the press: 1 at the left edge, 50 in the middle.
    void sliderJumpsToThePress()
    {
        CRealTimeAIGenerate *panel = startedPanel();
        MySlider *slider = panel->slider();
        // The next presses rely on this width: 110 is half of 220 and gives 50.
        QCOMPARE(slider->width(), 220);
        sendMouse(slider, QEvent::MouseButtonPress, QPoint(0, 5), Qt::LeftButton);
        // The left edge gives 1, not 0.
        QCOMPARE(slider->value(), 1);
        QCOMPARE(m_rt->getAIGCDenoising(), 1);
        QCOMPARE(panel->spinBox()->value(), 1);
        sendMouse(slider, QEvent::MouseButtonRelease, QPoint(0, 5), Qt::LeftButton);
        sendMouse(slider, QEvent::MouseButtonPress, QPoint(110, 5), Qt::LeftButton);
        QCOMPARE(slider->value(), 50);
        QCOMPARE(m_rt->getAIGCDenoising(), 50);
        // The other direction: a number typed in the spin box must reach both the slider and the
        // controller.
        panel->spinBox()->setValue(70);
        QCOMPARE(slider->value(), 70);
        QCOMPARE(m_rt->getAIGCDenoising(), 70);
    }

    void toolTipSize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSize>("size");
        QTest::newRow("empty") << QString() << QSize(10, 30);
        // Ten characters add 160 to the empty tip's 10, which is 16 for each.
        QTest::newRow("ten characters") << QStringLiteral("0123456789") << QSize(170, 30);
    }
    void toolTipSize()
    {
        QFETCH(QString, text);
        QFETCH(QSize, size);
        QWidget anchor;
        anchor.resize(100, 40);
        CZoToolTips tip(&anchor);
        tip.showTip(QPoint(300, 200), text);
        QCOMPARE(tip.size(), size);
        QCOMPARE(tip.label()->size(), size);
        // The tip is centred on the anchor's middle plus the given x, and sits 45 above the given
        // y. For the 170 wide tip that is 50 + 300 - 85 = 265 and 200 - 45 = 155.
        QCOMPARE(tip.pos(), QPoint(50 + 300 - size.width() / 2, 200 - 45));
        QVERIFY(tip.windowFlags().testFlag(Qt::ToolTip));
    }

    // A click toggles the switch; the knob slides to the other end.
    void switchToggles()
    {
        CZoSwitchButton button;
        button.setOnColor(QColor(QStringLiteral("#027AFF")));
        button.resize(48, 20);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QSignalSpy changed(&button, &CZoSwitchButton::sigSwitchStateChanged);
        const qreal off = button.knob().left();
        QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(40, 10));
        QVERIFY(button.isChecked());
        QCOMPARE(changed.count(), 1);
        // Colour and knob reach their final values some time after the click, so they are polled;
        // the checked state is there at once.
        QTRY_COMPARE(button.backColor(), QColor(QStringLiteral("#027AFF")));
        // 48 - 2.5 - 15 is 30.5, cut to 30 by the int cast.
        QTRY_COMPARE(button.knob().left(), qreal(int(48 - 2.5 - 15)));
        QVERIFY(button.knob().left() > off);
        QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        QVERIFY(!button.isChecked());
        QTRY_COMPARE(button.knob().left(), off);
    }

    // The generate button's look follows the mode and the scheduler's state.
    void generateButtonPerMode()
    {
        CAITaskScheduler *scheduler = m_rt->getAITaskScheduler();
        // Set before the start, so the panel comes up with the look of this mode.
        scheduler->getTaskSchedulerSetting()->setSchedulerMode(CAITaskSchedulerSetting::Manual);
        CRealTimeAIGenerate *panel = startedPanel();
        QPushButton *button = panel->generateButton();
        QCOMPARE(button->text(), QStringLiteral("Generate"));
        QVERIFY(button->styleSheet().contains(QStringLiteral("#027AFF")));
        // Manual, empty prompt, empty canvas: a message and no task.
        m_host->emptyCanvas = true;
        button->click();
        QCOMPARE(m_host->alerts, QStringList{QStringLiteral("Message|canvas is empty")});
        QVERIFY(!panel->isGenerating());
        // Automatic and observing the canvas: "pause", which pauses.
        m_rt->stop();
        scheduler->getTaskSchedulerSetting()->setSchedulerMode(CAITaskSchedulerSetting::Auto);
        // Fetched again after the restart, so nothing here depends on the old panel outliving
        // stop().
        panel = startedPanel();
        button = panel->generateButton();
        QVERIFY(m_rt->isAutoModeProcessing());
        QCOMPARE(button->text(), QStringLiteral("pause"));
        QVERIFY(button->styleSheet().contains(QStringLiteral("#FF6161")));
        button->click();
        QVERIFY(m_rt->isAutoModePaused());
        QCOMPARE(button->text(), QStringLiteral("Generate"));
        QVERIFY(button->styleSheet().contains(QStringLiteral("#03D0FF")));
        button->click();
        QVERIFY(m_rt->isAutoModeProcessing());
        QCOMPARE(button->text(), QStringLiteral("pause"));
        // Neither observing nor paused: no look of its own.
        scheduler->stopScheduler();
        // The look is refreshed by hand, so the check does not depend on the scheduler announcing
        // its stop.
        panel->updateGenerateButton();
        QCOMPARE(button->text(), QString());
        QCOMPARE(button->styleSheet(), QString());
        m_rt->stop();
    }

    // The large window shows the extra controls, filled from the controller.
    void largeWindowControls()
    {
        CRealTimeAIGenerate *panel = startedPanel();
        // isHidden() tells whether the widget itself was hidden, whether or not its parents are on
        // screen.
        QVERIFY(panel->slider()->isHidden());
        // Both values are set while the controls are hidden, so showing them has to fetch the
        // current state.
        m_rt->setAIGCDenoising(30);
        m_rt->setUseSeedKeyStatus(true);
        m_rt->setLargeWindowShow(true);
        QVERIFY(!panel->slider()->isHidden());
        QCOMPARE(panel->slider()->value(), 30);
        QCOMPARE(panel->spinBox()->value(), 30);
        QVERIFY(panel->featureSwitch()->isChecked());
        // This point belongs to the panel's shape only in the large window, so the mask must grow
        // and shrink with it.
        QVERIFY(panel->mask().contains(QPoint(600, 10)));
        m_rt->setLargeWindowShow(false);
        QVERIFY(panel->slider()->isHidden());
        QVERIFY(!panel->mask().contains(QPoint(600, 10)));
        // The partial-modification switch writes the document's value.
        panel->partialSwitch()->setChecked(true);
        QVERIFY(m_rt->getLocalModification());
    }

private:
    // Starts the controller, then returns its panel. The pointer is borrowed: tests never delete
    // it, and fetch it again after a stop().
    CRealTimeAIGenerate *startedPanel()
    {
        m_rt->start();
        return m_rt->panel();
    }

    std::unique_ptr<aitest::AiFixture> m_fixture;
    std::unique_ptr<aitest::RecordingRealTimeHost> m_host;
    std::unique_ptr<CAIGCController> m_ai;
    std::unique_ptr<CZoRTAIController> m_rt;
    IDocument *m_document = nullptr;
};

VMC_TEST_CLASS(TestRTAIPanel)

#include "tst_rtaipanel.moc"
