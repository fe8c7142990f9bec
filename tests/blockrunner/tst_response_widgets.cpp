/*
 * Drives the text and option pop-ups directly, with no page or engine behind them. Each test
 * starts a question, answers it by key, click or direct call, and reads back the stored answer and
 * the finished state. A signal spy counts vpFinishChanged, which fires once when a question starts
 * and once when it closes, so a count of two means one full round. The same widget object is
 * started again in some tests, to show that nothing of the earlier round is left.
 */
#include "TestMain.h"

#include "blockrunner/core/VPResponseWidgets.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleOption>
#include <QtTest>

// The question and option pop-ups on their own.
class TestResponseWidgets : public QObject
{
    Q_OBJECT

private slots:
    // Return on an empty field neither closes the question nor emits, so the count stays at 1 from
    // the start. After "abc" the same key closes it, and the second signal carries true as its
    // second argument.
    void emptyAnswerDoesNotClose()
    {
        CVPTextResponseWidget question;
        QSignalSpy finish(&question, &CVPTextResponseWidget::vpFinishChanged);
        question.startQuestion(QStringLiteral("asker"));
        QCOMPARE(finish.count(), 1);
        QCOMPARE(finish.at(0).at(0).toString(), QStringLiteral("ChatTextResponse"));
        QTest::keyClick(question.answerField(), Qt::Key_Return);
        QVERIFY(!question.isFinished());
        QCOMPARE(finish.count(), 1);

        QTest::keyClicks(question.answerField(), QStringLiteral("abc"));
        QTest::keyClick(question.answerField(), Qt::Key_Return);
        QVERIFY(question.isFinished());
        QVERIFY(question.isHidden());
        QCOMPARE(question.answer(), QStringLiteral("abc"));
        QCOMPARE(question.askerGuid(), QStringLiteral("asker"));
        QCOMPARE(finish.count(), 2);
        QCOMPARE(finish.at(1).at(1).toBool(), true);
    }

    void restartEmptiesTheField()
    {
        CVPTextResponseWidget question;
        question.startQuestion(QStringLiteral("a"));
        // Setting 10000 characters shows that a long answer is stored uncut, and gives the restart
        // something to clear.
        question.answerField()->setText(QString(10000, QLatin1Char('x')));
        question.confirmButton()->click();
        QCOMPARE(question.answer().size(), 10000);
        question.startQuestion(QStringLiteral("b"));
        QVERIFY(question.answerField()->text().isEmpty());
    }

    void cursorIsThreePixelsWide()
    {
        LineEditStyle style;
        // The button margin is compared with plain QCommonStyle to show that the style changes the
        // cursor width without disturbing that other metric.
        QCOMPARE(style.pixelMetric(QStyle::PM_TextCursorWidth), 3);
        QCOMPARE(style.pixelMetric(QStyle::PM_ButtonMargin),
                 QCommonStyle().pixelMetric(QStyle::PM_ButtonMargin));
    }

    void fiveOptionsShowFourButtons()
    {
        CVPOptionResponseWidget options;
        QSignalSpy finish(&options, &CVPOptionResponseWidget::vpFinishChanged);
        options.startQuestion(QStringLiteral("asker"), {"a", "b", "c", "d", "e"});
        int shown = 0;
        // isHidden() tells whether a button itself was hidden, so the count does not depend on its
        // window being on screen, as isVisible() would.
        for (int i = 0; i < CVPOptionResponseWidget::kButtons; ++i)
            shown += options.button(i)->isHidden() ? 0 : 1;
        QCOMPARE(shown, 4);
        QCOMPARE(options.button(2)->text(), QStringLiteral("c"));
        options.button(2)->click();
        QVERIFY(options.isFinished());
        QCOMPARE(options.chosenText(), QStringLiteral("c"));
        // Buttons are indexed from 0 but the chosen number counts from 1, so button 2 gives "c"
        // and 3.
        QCOMPARE(options.chosenNumber(), 3);
        QCOMPARE(finish.count(), 2);
        QCOMPARE(finish.at(1).at(0).toString(), QStringLiteral("ChatOptionResponse"));
        // The clicked button was replaced by a fresh one that still answers 3.
        options.startQuestion(QStringLiteral("asker"), {"x", "y", "z"});
        QVERIFY(!options.button(2)->isHidden());
        // Three options this time, so the fourth button, shown in the first round, has to be
        // hidden again.
        QCOMPARE(options.button(3)->isHidden(), true);
        options.button(2)->click();
        QCOMPARE(options.chosenNumber(), 3);
    }

    void optionOutsideTheListClosesEmpty_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<int>("index");
        QTest::newRow("no options") << QStringList() << 0;
        // Index 3 is a real button position but lies past the two options given.
        QTest::newRow("past the options") << QStringList{"a", "b"} << 3;
        QTest::newRow("negative") << QStringList{"a"} << -1;
    }

    void optionOutsideTheListClosesEmpty()
    {
        QFETCH(QStringList, list);
        QFETCH(int, index);
        CVPOptionResponseWidget options;
        options.startQuestion(QStringLiteral("asker"), list);
        // Called directly, because a button without an option is hidden and cannot be clicked by a
        // user. The result 0 cannot be mistaken for an option, since those count from 1.
        options.onProcessFinish(index);
        QVERIFY(options.isFinished());
        QVERIFY(options.chosenText().isEmpty());
        QCOMPARE(options.chosenNumber(), 0);
    }

    void hundredOptionsKeepFourButtons()
    {
        CVPOptionResponseWidget options;
        QStringList many;
        for (int i = 0; i < 100; ++i)
            many << QString::number(i);
        options.startQuestion(QStringLiteral("asker"), many);
        QVERIFY(!options.button(3)->isHidden());
        // The labels count from 0, so the fourth button reads "3".
        QCOMPARE(options.button(3)->text(), QStringLiteral("3"));
    }
};

VMC_TEST_CLASS(TestResponseWidgets)
#include "tst_response_widgets.moc"
