/*
 * Sends block commands to engines on a real page and checks the bubbles and pop-ups that come of
 * them. An object's engine holds its own bubble, while the question, option and chat widgets are
 * read from the page engine's popups(). Whether a pop-up is finished, and with what answer, is
 * asked of the object's engine again, so the tests follow a command through the page engine and
 * the document back to the asker. Geometry is checked against the page rectangle.
 */
#include "EngineFixture.h"
#include "TestMain.h"

#include "blockrunner/core/VPChatDialogWidget.h"
#include "blockrunner/core/VPResponseWidgets.h"
#include "kvobjects/ProgramDisplays.h"

#include <QGraphicsProxyWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using enginetest::cmd;

// Bubbles of object engines and the page engine's pop-ups on a real page scene,
// with their finish values in the document.
class TestEnginePopups : public QObject
{
    Q_OBJECT

private:
    // Page, document and engines of the running test. init() makes them and cleanup() drops them,
    // so no pointer taken from here may be kept past the end of a test function.
    std::unique_ptr<enginetest::PageFixture> f;

    // Gives null both when the engine has no bubble and when its talk object is of another class,
    // so a test has to bring up a bubble before it uses the result.
    CVPTalkThinkChart *bubbleOf(CBlockrunner *engine)
    {
        return dynamic_cast<CVPTalkThinkChart *>(engine->talkThinkObject());
    }

private slots:
    void init() { f = std::make_unique<enginetest::PageFixture>(); }
    void cleanup() { f.reset(); }

    // One bubble serves both say and think: the second command turns the kind from 0 to 1 and
    // swaps the text, but the pointer must stay the same.
    void sayAndThinkChangeTheBubbleInPlace()
    {
        auto *shape = f->addShape(QPointF(30, 40));
        CBlockrunner *engine = f->objectEngine(shape);
        engine->onRecvCommand(cmd("looks_say", {{"VALUE", true}, {"MESSAGE", "Hello"}}));
        CVPTalkThinkChart *bubble = bubbleOf(engine);
        QVERIFY(bubble);
        QCOMPARE(bubble->GetType(), int(OT_BUBBLE));
        QCOMPARE(bubble->talkKind(), 0);
        QCOMPARE(bubble->text(), QString("Hello"));
        QCOMPARE(bubble->anchor(), shape->sceneRect());
        QCOMPARE(bubble->GetGraphicsItemPtr()->zValue(), 999999.0);
        QVERIFY(bubble->isVisible());
        QVERIFY(f->page->getAllObjects().contains(bubble));

        engine->onRecvCommand(cmd("looks_think", {{"VALUE", true}, {"MESSAGE", "Hmm"}}));
        QCOMPARE(bubbleOf(engine), bubble);
        QCOMPARE(bubble->talkKind(), 1);
        QCOMPARE(bubble->text(), QString("Hmm"));

        // VALUE false hides the bubble and leaves its text alone, so "Hmm" must survive and
        // "ignored" must not get in.
        engine->onRecvCommand(cmd("looks_say", {{"VALUE", false}, {"MESSAGE", "ignored"}}));
        QVERIFY(!bubble->isVisible());
        QCOMPARE(bubble->text(), QString("Hmm"));
        // Lowered by hand so that the next say has to raise the bubble again. Without this the
        // check for 999999 would pass on the value left from the first say.
        bubble->GetGraphicsItemPtr()->setZValue(3);
        engine->onRecvCommand(cmd("looks_say", {{"VALUE", true}, {"MESSAGE", QString(10000, 'x')}}));
        QCOMPARE(bubbleOf(engine), bubble);
        QVERIFY(bubble->isVisible());
        QCOMPARE(bubble->GetGraphicsItemPtr()->zValue(), 999999.0);
        QCOMPARE(bubble->text().size(), 10000);

        engine->onRecvCommand(cmd("looks_hide_saythink"));
        QVERIFY(!bubble->isVisible());
        // STOP_EXEC wins over VALUE true: the bubble hidden just before must not come back.
        engine->onRecvCommand(cmd("looks_say", {{"VALUE", true}, {"MESSAGE", "x"}, {"STOP_EXEC", true}}));
        QVERIFY(!bubble->isVisible());
    }

    void bubbleFollowsItsSpeaker()
    {
        auto *shape = f->addShape(QPointF(10, 10));
        CBlockrunner *engine = f->objectEngine(shape);
        engine->onRecvCommand(cmd("looks_say", {{"VALUE", true}, {"MESSAGE", "hi"}}));
        engine->onRecvCommand(cmd("motion_goto", {{"X", 300.0}, {"Y", 200.0}}));
        // The goto sets the centre of the shape. At 100 by 50 and centred on 300,200 its top left
        // is 300 - 50 = 250 and 200 - 25 = 175, and the anchor must have moved along without
        // another say.
        QCOMPARE(bubbleOf(engine)->anchor(), QRectF(250, 175, 100, 50));
    }

    // Looks at the engine's pointer and at the page's objects as well, so a bubble that was made
    // but not remembered by the engine would also be found.
    void pageEngineSaysNothing()
    {
        CBlockrunner *engine = f->pageEngine();
        QVERIFY(engine);
        engine->onRecvCommand(cmd("looks_say", {{"VALUE", true}, {"MESSAGE", "Hello"}}));
        QVERIFY(!engine->talkThinkObject());
        for (CKVRootObject *obj : f->page->getAllObjects())
            QVERIFY(obj->GetType() != OT_BUBBLE);
    }

    // Covers two ways a bubble goes: restoreStatus() on a living engine, and the end of the engine
    // itself. The second say is needed because the restore has already taken the first bubble.
    void bubbleLeavesWithItsEngineAndOnRestore()
    {
        auto *shape = f->addShape(QPointF(10, 10));
        CBlockrunner *engine = f->objectEngine(shape);
        engine->onRecvCommand(cmd("looks_say", {{"VALUE", true}, {"MESSAGE", "Hello"}}));
        QVERIFY(engine->talkThinkObject());
        engine->restoreStatus();
        QVERIFY(!engine->talkThinkObject());
        engine->onRecvCommand(cmd("looks_say", {{"VALUE", true}, {"MESSAGE", "again"}}));
        CKVRootObject *bubble = engine->talkThinkObject();
        QVERIFY(bubble);
        f->engines.clear();
        // The bubble may be deleted by now, so its address is only compared with those in the list
        // and not followed.
        QVERIFY(!f->page->getAllObjects().contains(bubble));
    }

    // The page removes the bubble without telling the engine by a command. The engine must then
    // report none instead of a stale pointer, and the next say must make a new one.
    void bubbleDeletedByThePageIsForgotten()
    {
        auto *shape = f->addShape(QPointF(10, 10));
        CBlockrunner *engine = f->objectEngine(shape);
        engine->onRecvCommand(cmd("looks_say", {{"VALUE", true}, {"MESSAGE", "Hello"}}));
        CKVRootObject *bubble = engine->talkThinkObject();
        f->page->removeObject(bubble, false);
        QVERIFY(!engine->talkThinkObject());
        engine->onRecvCommand(cmd("looks_say", {{"VALUE", true}, {"MESSAGE", "new"}}));
        QVERIFY(engine->talkThinkObject());
        QCOMPARE(bubbleOf(engine)->text(), QString("new"));
    }

    // The object's engine asks, the page engine shows the field, and the answer is read from the
    // object's engine again. The asker's bubble carries the question meanwhile.
    void questionAnsweredWithReturn()
    {
        CBlockrunner *pageEngine = f->pageEngine();
        QVERIFY(pageEngine);
        pageEngine->resetVPParameter();
        auto *shape = f->addShape(QPointF(10, 10));
        CBlockrunner *engine = f->objectEngine(shape);
        QVERIFY(engine->ifPopUpWidgetFinish());
        engine->onRecvCommand(cmd("looks_askandwait", {{"MESSAGE", "Your name?"}}));

        QCOMPARE(bubbleOf(engine)->text(), QString("Your name?"));
        CVPTextResponseWidget *widget = pageEngine->popups().textWidget;
        QVERIFY(widget);
        QGraphicsProxyWidget *item = pageEngine->popups().textItem;
        QCOMPARE(item->scene(), f->page->getScene());
        QCOMPARE(item->zValue(), 1003000.0);
        const QSizeF size = f->page->getRect().size();
        // A tenth of the width stays free on each side. The field is 101 high with 20 left below
        // it, hence 121: a page of 800 by 600 gives 80, 479, 640, 101.
        QCOMPARE(widget->geometry(), QRect(int(0.1 * size.width()), int(size.height() - 121),
                                           int(0.8 * size.width()), 101));
        // An open question must hold back both its own finish query and the general one for
        // pop-ups.
        QVERIFY(!engine->ifAskResponseFinish());
        QVERIFY(!engine->ifPopUpWidgetFinish());

        // Return in an empty field is refused, so the question stays open and the Return after
        // "abc" is the one that answers it.
        QTest::keyClick(widget->answerField(), Qt::Key_Return);
        QVERIFY2(!engine->ifAskResponseFinish(), "an empty answer closed the question");
        QTest::keyClicks(widget->answerField(), "abc");
        QTest::keyClick(widget->answerField(), Qt::Key_Return);
        QVERIFY(engine->ifAskResponseFinish());
        QString answer;
        engine->getAskResponseText(answer);
        QCOMPARE(answer, QString("abc"));
        QVERIFY(!pageEngine->popups().textWidget);
        QVERIFY2(!bubbleOf(engine)->isVisible(), "the asker's bubble stayed open");
    }

    // The height is 23 plus 66 for each button shown: 89 for one, 155 for two, 287 for four. More
    // than four options neither add buttons nor height.
    void options_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("height");
        QTest::newRow("one") << 1 << 1 << 89;
        QTest::newRow("two") << 2 << 2 << 155;
        QTest::newRow("five") << 5 << 4 << 287;
        QTest::newRow("a hundred") << 100 << 4 << 287;
    }

    void options()
    {
        QFETCH(int, count);
        QFETCH(int, shown);
        QFETCH(int, height);
        CBlockrunner *pageEngine = f->pageEngine();
        auto *shape = f->addShape(QPointF(10, 10));
        CBlockrunner *engine = f->objectEngine(shape);
        QStringList options;
        for (int i = 1; i <= count; ++i)
            options << QStringLiteral("option %1").arg(i);
        engine->onRecvCommand(cmd("looks_askandchoose", {{"MESSAGE", "Pick"}, {"value", options}}));
        CVPOptionResponseWidget *widget = pageEngine->popups().optionWidget;
        QVERIFY(widget);
        int visible = 0;
        // isVisibleTo() tells whether a button would show once the widget does, so the count does
        // not depend on the widget being on screen.
        for (int i = 0; i < CVPOptionResponseWidget::kButtons; ++i)
            visible += widget->button(i)->isVisibleTo(widget) ? 1 : 0;
        QCOMPARE(visible, shown);
        const double h = f->page->getRect().height();
        QCOMPARE(widget->geometry().height(), height);
        QCOMPARE(widget->geometry().y(), int(h - height - 20));
        // The document keeps the full number of options, 100 in the last row, although only four
        // have a button.
        QCOMPARE(f->doc->getNamedValue("OptionResponseCount").toInt(), count);
        QVERIFY(!engine->ifOptionResponseFinish());

        // Takes the third option where there is one: a count of 1 gives 1, 2 gives 2, 5 and 100
        // give 3. Buttons count from 0 but the reported number from 1.
        const int pick = std::min(3, count);
        QTest::mouseClick(widget->button(pick - 1), Qt::LeftButton);
        QVERIFY(engine->ifOptionResponseFinish());
        QString chosen;
        int number = -1;
        engine->getOptionResponse(chosen, number);
        QCOMPARE(chosen, QStringLiteral("option %1").arg(pick));
        QCOMPARE(number, pick);
    }

    void noOptions()
    {
        CBlockrunner *pageEngine = f->pageEngine();
        auto *shape = f->addShape(QPointF(10, 10));
        CBlockrunner *engine = f->objectEngine(shape);
        engine->onRecvCommand(cmd("looks_askandchoose", {{"MESSAGE", "Pick"}}));
        QVERIFY(pageEngine->popups().optionWidget);
        QCOMPARE(f->doc->getNamedValue("OptionResponseCount").toInt(), 0);
        // There is no option to click, so the handler is called directly, with a number that no
        // option can match. Both results start with other values to prove that they are
        // overwritten with an empty text and 0.
        pageEngine->popups().optionWidget->onProcessFinish(2);
        QString chosen = "x";
        int number = -1;
        engine->getOptionResponse(chosen, number);
        QCOMPARE(chosen, QString());
        QCOMPARE(number, 0);
    }

    void chatDialog()
    {
        CBlockrunner *pageEngine = f->pageEngine();
        pageEngine->resetVPParameter();
        auto *shape = f->addShape(QPointF(10, 10));
        shape->setOtherParams("object_name", "Cat");
        CBlockrunner *engine = f->objectEngine(shape);
        // An unknown speaker opens nothing and must leave the dialog finished, or the script would
        // wait for a dialog that nobody can close.
        engine->onRecvCommand(cmd("looks_newdialog", {{"WHO", "no-such-object"}, {"MESSAGE", "x"}}));
        QVERIFY(!pageEngine->popups().chatWidget);
        QVERIFY(engine->ifChatDialogFinish());

        engine->onRecvCommand(
            cmd("looks_newdialog", {{"WHO", shape->getObjectGUID()}, {"MESSAGE", "Hello there"}}));
        CVPChatDialogWidget *widget = pageEngine->popups().chatWidget;
        QVERIFY(widget);
        QCOMPARE(widget->shownName(), QString("Cat"));
        QCOMPARE(pageEngine->popups().chatItem->zValue(), 1003000.0);
        const QSizeF size = f->page->getRect().size();
        // Laid out like the question field but 191 high, so the top is 191 + 20 = 211 above the
        // lower edge of the page.
        QCOMPARE(widget->geometry(), QRect(int(0.1 * size.width()), int(size.height() - 211),
                                           int(0.8 * size.width()), 191));
        QVERIFY(!engine->ifChatDialogFinish());

        // Stopping hides the dialog; the flag stays until the reset.
        engine->onRecvCommand(cmd("looks_newdialog", {{"STOP_EXEC", 1}}));
        QVERIFY(!pageEngine->popups().chatItem->isVisible());
        QVERIFY(!engine->ifChatDialogFinish());
        // The reset is done on the page engine, yet the asker's engine sees it.
        pageEngine->restoreStatus();
        QVERIFY(engine->ifChatDialogFinish());
    }

    void popupsFollowThePageRectangle()
    {
        CBlockrunner *pageEngine = f->pageEngine();
        auto *shape = f->addShape(QPointF(10, 10));
        CBlockrunner *engine = f->objectEngine(shape);
        engine->onRecvCommand(cmd("looks_askandchoose", {{"MESSAGE", "Pick"}, {"value", QStringList{"a", "b"}}}));
        pageEngine->scenceBoundChanged(QRectF(0, 0, 1000, 500));
        // On the new page of 1000 by 500 the margin is 100 and the width 800. Two options need a
        // height of 155, and with the 20 below the top lies at 500 - 175 = 325.
        QCOMPARE(pageEngine->popups().optionItem->geometry(), QRectF(100, 500 - 175, 800, 155));
    }

    // With neither object nor document each finish query answers true, so nothing waits on a
    // pop-up that cannot exist. The answer text passed in is left as it was.
    void finishQueriesWithoutDocument()
    {
        CBlockrunner lone(static_cast<CKVRootObject *>(nullptr), nullptr);
        QVERIFY(lone.ifPopUpWidgetFinish());
        QVERIFY(lone.ifAskResponseFinish());
        QVERIFY(lone.ifChatDialogFinish());
        QVERIFY(lone.ifOptionResponseFinish());
        QString answer = "kept";
        lone.getAskResponseText(answer);
        QCOMPARE(answer, QString("kept"));
        // Nothing is compared after these two calls: they pass by returning although there is no
        // document to write to.
        lone.setAskResponse("x", "q");
        lone.setChatDialog("x", "m");
    }

    // Without STOP_EXEC the page engine ignores a question sent straight to it, while the same
    // command sent to an object's engine opens the field.
    void askToPageEngineWithoutStopDoesNothing()
    {
        CBlockrunner *pageEngine = f->pageEngine();
        pageEngine->onRecvCommand(cmd("looks_askandwait", {{"MESSAGE", "?"}}));
        QVERIFY(!pageEngine->popups().textWidget);
    }
};

VMC_TEST_CLASS(TestEnginePopups)
#include "tst_engine_popups.moc"
