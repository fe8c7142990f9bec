#include "TestMain.h"

#include "blockrunner/core/VPChatDialogWidget.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

const QChar kEllipsis(0x2026);

// Types until the page is complete, one step per timer turn.
int typePage(CVPChatDialogWidget &chat)
{
    int steps = 0;
    while (chat.isTyping() && steps < 100000) {
        chat.onDisplayTimeout();
        ++steps;
    }
    return steps;
}

QString withoutEllipsis(const QStringList &lines)
{
    QString text = lines.join(QString());
    text.remove(kEllipsis);
    return text;
}

} // namespace

// The chat pop-up's line breaking and typing, on a stepped clock (the timer's
// turns are called by hand; the timer itself is stopped first).
class TestChatDialog : public QObject
{
    Q_OBJECT

private slots:
    void threeLinesTypeInTwoPages()
    {
        CVPChatDialogWidget chat;
        QSignalSpy finish(&chat, &CVPChatDialogWidget::vpFinishChanged);
        chat.startDialog(QImage(), QStringLiteral("Cat"), QStringLiteral("one\ntwo\nthree"));
        QCOMPARE(finish.count(), 1);
        QCOMPARE(finish.at(0).at(0).toString(), QStringLiteral("ChatDialog"));
        QCOMPARE(finish.at(0).at(1).toBool(), false);
        QCOMPARE(chat.pendingLines(), QStringList({"one", "two", "three"}));
        QVERIFY(chat.isTyping());

        chat.onDisplayTimeout();
        QCOMPARE(chat.line1(), QStringLiteral("o"));
        QCOMPARE(typePage(chat), 5); // "ne" and "two": one character a turn
        QCOMPARE(chat.line1(), QStringLiteral("one"));
        QCOMPARE(chat.line2(), QStringLiteral("two"));

        QTest::mouseClick(&chat, Qt::LeftButton);
        QVERIFY(chat.isTyping());
        typePage(chat);
        QCOMPARE(chat.line1(), QStringLiteral("three"));
        QVERIFY(chat.line2().isEmpty());
        QVERIFY(!chat.isFinished());

        QTest::mouseClick(&chat, Qt::LeftButton);
        QVERIFY(chat.isFinished());
        QVERIFY(chat.isHidden());
        QCOMPARE(finish.count(), 2);
        QCOMPARE(finish.at(1).at(1).toBool(), true);
    }

    void clickWhileTypingCompletesThePage()
    {
        CVPChatDialogWidget chat;
        chat.startDialog(QImage(), QStringLiteral("Cat"), QStringLiteral("one\r\ntwo\r\nthree"));
        chat.onDisplayTimeout();
        QTest::mouseClick(&chat, Qt::LeftButton);
        QVERIFY(!chat.isTyping());
        QCOMPARE(chat.line1(), QStringLiteral("one"));
        QCOMPARE(chat.line2(), QStringLiteral("two"));
        QCOMPARE(chat.pendingLines(), QStringList({"three"}));
    }

    // Every second line of a page that a paragraph continues ends with the
    // ellipsis; the first never does; nothing of the text is lost.
    void longParagraphBreaksWithEllipsis()
    {
        CVPChatDialogWidget chat;
        QString text;
        for (int i = 0; i < 40; ++i)
            text += QStringLiteral("word%1 ").arg(i);
        chat.startDialog(QImage(), QString(), text);
        const QStringList lines = chat.pendingLines();
        QVERIFY(lines.size() >= 3);
        for (int i = 0; i + 1 < lines.size(); ++i)
            QCOMPARE(lines.at(i).endsWith(kEllipsis), i % 2 == 1);
        QCOMPARE(withoutEllipsis(lines), text);
    }

    void leadingLineFeedKeepsOneParagraph()
    {
        CVPChatDialogWidget chat;
        chat.startDialog(QImage(), QString(), QStringLiteral("\nab\ncd"));
        QCOMPARE(withoutEllipsis(chat.pendingLines()).count(QLatin1Char('\n')), 2);
    }

    // A line too narrow for one character still takes one a line, so the
    // breaking ends and keeps the whole text.
    void narrowLineStillEnds()
    {
        CVPChatDialogWidget chat;
        chat.updateLayout(QSizeF(2, 191));
        QVERIFY(QFontMetrics(chat.textFont()).horizontalAdvance(QLatin1Char('W')) >
                chat.line1Rect().width());
        const QString text = QStringLiteral("WWWWWWWWWW");
        chat.startDialog(QImage(), QString(), text);
        const QStringList lines = chat.pendingLines();
        QCOMPARE(lines.size(), text.size());
        QCOMPARE(withoutEllipsis(lines), text);
        QVERIFY(!lines.at(0).endsWith(kEllipsis));
        QVERIFY(lines.at(1).endsWith(kEllipsis));
    }

    void longNameIsElided()
    {
        CVPChatDialogWidget chat;
        chat.startDialog(QImage(), QString(200, QLatin1Char('N')), QStringLiteral("hi"));
        QVERIFY(chat.shownName().endsWith(kEllipsis));
        QVERIFY(chat.shownName().size() < 200);
    }

    void hugeMessageBreaks()
    {
        CVPChatDialogWidget chat;
        const QString text(10000, QLatin1Char('x'));
        chat.startDialog(QImage(), QString(), text);
        QCOMPARE(withoutEllipsis(chat.pendingLines()), text);
    }
};

VMC_TEST_CLASS(TestChatDialog)
#include "tst_chat_dialog.moc"
