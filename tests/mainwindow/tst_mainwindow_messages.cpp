/*
 * Checks how the main window asks, informs and reports progress, both through modal widget boxes
 * and through QML pages inside the window. A blocking call is answered from outside: the test sets
 * up a handler or a short timer first, then makes the call, whose event loop runs the answer.
 * Results come back as a return value, through the answer handler, or as the text a wait returns.
 * All tests share one window, so cleanup removes pages, handler and pending warp between them.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "util/KVLog.h"
#include "util/KVTranslator.h"
#include "mainwindow/KVMainWindow.h"
#include "ui/KVMsgBox.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {


// The box's labelled buttons in the order it lays them out (the close button has no text).
QList<QPushButton *> labelledButtons(QWidget *box)
{
    QList<QPushButton *> buttons;
    // A position in this list is what the test rows mean by an action such as "1". The unlabelled
    // close button must stay out, or the positions and the expected counts would shift.
    for (QPushButton *button : box->findChildren<QPushButton *>()) {
        if (!button->text().isEmpty())
            buttons.append(button);
    }
    return buttons;
}

} // namespace

// The tests are grouped by the way the window talks to the user: widget boxes, the QML message
// page, and the progress and busy pages.
class TestMessagesAndProgress : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startProgram();
        m_window = new CKVMainWindow;
        m_window->resize(1280, 800);
        m_window->show();
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    // Runs after each test and each data row, also after a failed one, so it cannot assume that a
    // page was closed or a question answered.
    void cleanup()
    {
        m_window->closeDialog(QString());
        // The progress page is also closed by its own name.
        m_window->closeDialog(mwtest::kProgressPage);
        // The handlers capture local variables of a test by reference. One left in place would
        // write to variables that no longer exist.
        m_window->setMessageAnswerHandler(nullptr);
        // A warp left pending would make the next askApplyPerspective put up a question that
        // nobody answers.
        m_window->clearPendingPerspectiveWarp();
        QCoreApplication::processEvents();
    }

    // ---- widget boxes ----

    void widgetBoxAnswers_data()
    {
        // Escape gives ResultCancel even for sets without a cancel button, such as YESNO and OK. A
        // set name the window does not know gives one button, and that button answers ResultYes.
        QTest::addColumn<QString>("buttons");
        QTest::addColumn<int>("buttonCount");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("expected");
        // action: "escape", "enter" or the index of the labelled button to click.
        QTest::newRow("yes/no, Escape") << "YESNO" << 2 << "escape" << int(CKVMsgBox::ResultCancel);
        QTest::newRow("yes/no, No") << "YESNO" << 2 << "1" << int(CKVMsgBox::ResultNo);
        QTest::newRow("yes/no, Enter") << "YESNO" << 2 << "enter" << int(CKVMsgBox::ResultYes);
        QTest::newRow("yes/no/cancel, Escape") << "YESNOCANCEL" << 3 << "escape" << int(CKVMsgBox::ResultCancel);
        QTest::newRow("ok, Escape") << "OK" << 1 << "escape" << int(CKVMsgBox::ResultCancel);
        QTest::newRow("yes/open, Open") << "SMB_YESOPEN" << 2 << "1" << int(CKVMsgBox::ResultOpen);
        QTest::newRow("unknown set is OK") << "MAYBE" << 1 << "0" << int(CKVMsgBox::ResultYes);
    }

    void widgetBoxAnswers()
    {
        QFETCH(QString, buttons);
        QFETCH(int, buttonCount);
        QFETCH(QString, action);
        QFETCH(int, expected);
        bool shortcutsOffWhileUp = false;
        bool showingWhileUp = false;
        // Starts at -1 so that a box that never appeared cannot pass for a box with a certain
        // number of buttons.
        int shownButtons = -1;
        // Must be set up before showMessage, which blocks until the box closes. Capturing by
        // reference works because the box is gone before these locals are.
        mwtest::whenModalShown([&](QWidget *box) {
            shortcutsOffWhileUp = !m_window->isShortcutEnabled();
            showingWhileUp = m_window->isMessageBoxShowing();
            const QList<QPushButton *> labelled = labelledButtons(box);
            shownButtons = labelled.size();
            // An index with no button gives null and ends in the last branch, where Escape closes
            // the box. The test then fails on its comparisons instead of hanging in the modal
            // loop.
            if (action == QLatin1String("escape"))
                QTest::keyClick(box, Qt::Key_Escape);
            else if (action == QLatin1String("enter"))
                QTest::keyClick(box, Qt::Key_Return);
            else if (QPushButton *button = labelled.value(action.toInt()))
                button->click();
            else
                QTest::keyClick(box, Qt::Key_Escape);
        });
        QCOMPARE(m_window->showMessage(QStringLiteral("Title"), QStringLiteral("Text"), buttons,
                                       QStringLiteral("QUESTION")),
                 expected);
        QCOMPARE(shownButtons, buttonCount);
        QVERIFY(shortcutsOffWhileUp);
        QVERIFY(showingWhileUp);
        // Both states must be back to normal once the call has returned, whichever way the box was
        // closed.
        QVERIFY(m_window->isShortcutEnabled());
        QVERIFY(!m_window->isMessageBoxShowing());
    }

    // ---- QML message page ----

    void messagePageAnswers_data()
    {
        // Only the yes_no page answers "yes" to Enter; on an info page the same key answers
        // "cancel", as Escape does.
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("yes/no, Escape") << "yes_no" << int(Qt::Key_Escape) << "cancel";
        QTest::newRow("yes/no, Enter") << "yes_no" << int(Qt::Key_Return) << "yes";
        QTest::newRow("info, Enter") << "info" << int(Qt::Key_Return) << "cancel";
        QTest::newRow("warning, Escape") << "warning" << int(Qt::Key_Escape) << "cancel";
    }

    void messagePageAnswers()
    {
        QFETCH(QString, type);
        QFETCH(int, key);
        QFETCH(QString, expected);
        // Made before the page is shown, so warnings raised while the QML loads are caught along
        // with those from its later use.
        mwtest::QmlMessageCatcher catcher;
        QStringList answers;
        bool closedBeforeAnswer = false;
        m_window->setMessageAnswerHandler([&](const QString &result) {
            // Notes whether the page is already gone when the answer arrives. A handler may thus
            // open the next message page without meeting the old one.
            closedBeforeAnswer = !m_window->dialogView(mwtest::kMessagePage);
            answers.append(result);
        });
        m_window->showQmlMessage(QStringLiteral("Question"), QStringLiteral("Apply <b>it</b>?"), type, false);
        QQuickWidget *view = m_window->dialogView(mwtest::kMessagePage);
        QVERIFY(view);
        QCOMPARE(view->status(), QQuickWidget::Ready);
        QCOMPARE(view->rootObject()->property("title").toString(), QStringLiteral("Question"));
        QCOMPARE(m_window->getMessageboxParam().value(QStringLiteral("type")).toString(), type);

        // waitDialogResult runs an event loop, so the timer has to be started first; it fires
        // inside the wait and presses the key there.
        QTimer::singleShot(20, m_window, [view, key]() { mwtest::pressKey(view, Qt::Key(key)); });
        // The answer goes to the handler alone. The wait itself returns an empty string for a
        // message page.
        QCOMPARE(m_window->waitDialogResult(mwtest::kMessagePage), QString());
        QCOMPARE(answers, QStringList{expected});
        QVERIFY(closedBeforeAnswer);
        QVERIFY2(catcher.messages().isEmpty(), qPrintable(catcher.messages().join('\n')));
    }

    void silentMessageDropsTheAnswer()
    {
        QStringList answers;
        m_window->setMessageAnswerHandler([&](const QString &result) { answers.append(result); });
        // The last argument makes the difference here: with true the page still opens and closes
        // on Escape, but the handler is not called.
        m_window->showQmlMessage(QStringLiteral("Note"), QStringLiteral("Saved"), QStringLiteral("info"), true);
        QQuickWidget *view = m_window->dialogView(mwtest::kMessagePage);
        QTimer::singleShot(20, m_window, [view]() { mwtest::pressKey(view, Qt::Key_Escape); });
        m_window->waitDialogResult(mwtest::kMessagePage);
        QVERIFY(answers.isEmpty());
    }

    void toastClosesItselfWithoutAnswer()
    {
        QStringList answers;
        m_window->setMessageAnswerHandler([&](const QString &result) { answers.append(result); });
        m_window->showQmlMessage(QString(), QStringLiteral("Copied"), QStringLiteral("toast"), false);
        QVERIFY(m_window->dialogView(mwtest::kMessagePage));
        // Nothing is pressed; the page has to go by itself. The 4000 ms are an upper limit for the
        // wait, not the time the toast is expected to stay.
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->dialogView(mwtest::kMessagePage), 4000);
        QVERIFY(answers.isEmpty());
    }

    void fileErrorNamesTheLocalPath_data()
    {
        // Kind 0 adds the text about the folder to the message and kind 2 does not. The last row
        // is a path for which no page may appear at all.
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("shown");
        QTest::newRow("missing folder") << "file:///home/ann/a%20b.png" << 0 << true;
        QTest::newRow("other kind") << "file:///home/ann/a%20b.png" << 2 << true;
        QTest::newRow("plain path") << "/home/ann/c.png" << 2 << true;
        QTest::newRow("program's own file") << "/opt/app/kestrova.main" << 0 << false;
    }

    void fileErrorNamesTheLocalPath()
    {
        QFETCH(QString, path);
        QFETCH(int, kind);
        QFETCH(bool, shown);
        CKVTranslator *translator = CKVTranslator::GetInstance();
        // The message shows a local path, so a URL loses its scheme and its escapes: a%20b.png is
        // shown as "a b.png". A plain path comes through unchanged.
        QString expected = translator->getString(QStringLiteral("IDS_MSGBOX_ERRORREAD"), QString()) + QLatin1Char(' ')
                           + QUrl::fromUserInput(path).toLocalFile();
        if (kind == 0)
            expected += translator->getString(QStringLiteral("IDS_MSGBOX_DIR_NOEXIST"), QString());
        // The parameters outlive a page, so the text is emptied first. Otherwise the text of the
        // previous row could satisfy the comparison.
        m_window->setMessageboxParam(QStringLiteral("text"), QString());
        bool pageUp = false;
        // Polls because a row may show no page. If one comes up, the timer notes and closes it so
        // the call can return; if none does, pageUp stays false. The timer is a local, so it
        // cannot fire after the test has ended.
        QTimer watch;
        watch.setInterval(10);
        connect(&watch, &QTimer::timeout, m_window, [&]() {
            if (!m_window->dialogView(mwtest::kMessagePage))
                return;
            watch.stop();
            pageUp = true;
            m_window->closeDialog(mwtest::kMessagePage);
        });
        watch.start();
        m_window->showFileErrorMessage(path, kind);
        QCOMPARE(pageUp, shown);
        if (shown) {
            const QVariantMap params = m_window->getMessageboxParam();
            QCOMPARE(params.value(QStringLiteral("text")).toString(), expected);
            QCOMPARE(params.value(QStringLiteral("type")).toString(), QStringLiteral("warning"));
        }
    }

    void perspectivePrompt_data()
    {
        // goesOn is what askApplyPerspective returns. Both "yes" and "no" let the caller continue;
        // cancelling, or losing the page without an answer, stops it.
        QTest::addColumn<bool>("pending");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("goesOn");
        // answer: "close all" closes every page, else the page's own answer.
        QTest::newRow("nothing pending") << false << "" << true;
        QTest::newRow("yes") << true << "yes" << true;
        QTest::newRow("no") << true << "no" << true;
        QTest::newRow("close button") << true << "cancel" << false;
        QTest::newRow("closed by others") << true << "close all" << false;
    }

    void perspectivePrompt()
    {
        QFETCH(bool, pending);
        QFETCH(QString, answer);
        QFETCH(bool, goesOn);
        bool shown = false;
        // Only while a question can be up: the wait keeps the captured locals alive.
        if (pending) {
            m_window->setPendingPerspectiveWarp(2);
            // Fires while askApplyPerspective is waiting below and plays the user's part.
            QTimer::singleShot(20, m_window, [&]() {
                shown = m_window->dialogView(mwtest::kMessagePage);
                if (shown && answer == QLatin1String("close all")) {
                    m_window->closeDialog(QString());
                } else if (shown) {
                    // As the page's buttons do: close, then answer.
                    m_window->closeDialog(mwtest::kMessagePage);
                    m_window->messageboxDoModal(answer);
                }
            });
        }
        // With nothing pending this returns at once with true and shows no page, which the
        // comparison of shown with pending confirms.
        QCOMPARE(m_window->askApplyPerspective(), goesOn);
        QCOMPARE(shown, pending);
        if (pending) {
            const QVariantMap params = m_window->getMessageboxParam();
            QCOMPARE(params.value(QStringLiteral("type")).toString(), QStringLiteral("yes_no"));
            QCOMPARE(params.value(QStringLiteral("confirm")).toString(), QStringLiteral("Yes"));
        }
        if (goesOn) {
            // Answered: the warp is no longer pending, so nothing is asked again.
            QVERIFY(m_window->askApplyPerspective());
            QVERIFY(!m_window->dialogView(mwtest::kMessagePage));
        }
    }

    // Goes through the page's own key handling, where the test above calls the window's answer
    // method directly.
    void perspectivePromptEnterAnswersYes()
    {
        m_window->setPendingPerspectiveWarp(1);
        QTimer::singleShot(20, m_window, [this]() {
            if (QQuickWidget *view = m_window->dialogView(mwtest::kMessagePage))
                mwtest::pressKey(view, Qt::Key_Return);
        });
        QVERIFY(m_window->askApplyPerspective());
    }

    // Uses the real drive, so it needs a machine with enough free space. With enough of it the
    // check must pass without putting up a message.
    void diskSpaceOfTheTestDriveIsEnough()
    {
        QVERIFY(m_window->checkDiskSpace(true));
        QVERIFY(!m_window->dialogView(mwtest::kMessagePage));
    }

    // ---- progress pages ----

    void progressPageIsReusedAndKeepsTitleForOtherKinds()
    {
        mwtest::QmlMessageCatcher catcher;
        m_window->showProgressDialog(5);
        // The pointer is kept to show further down that later calls change this same view instead
        // of making a new one.
        QQuickWidget *view = m_window->dialogView(mwtest::kProgressPage);
        QVERIFY(view);
        QCOMPARE(view->status(), QQuickWidget::Ready);
        QCOMPARE(view->rootObject()->property("title").toString(), QStringLiteral("gif is being exported"));
        QVERIFY(m_window->isProgressDialogVisible());

        m_window->showProgressDialog(6);
        QCOMPARE(m_window->dialogView(mwtest::kProgressPage), view);
        QCOMPARE(view->rootObject()->property("title").toString(), QStringLiteral("image is saving..."));
        m_window->showProgressDialog(7);
        // Kind 7 is taken over as the current type but brings no title of its own, so the title of
        // kind 6 stays.
        QCOMPARE(m_window->getProgressDialogType(), 7);
        QCOMPARE(view->rootObject()->property("title").toString(), QStringLiteral("image is saving..."));

        emit m_window->notifyImageProcessProgress(42);
        // The signal carries percent and the page holds a fraction, so 42 becomes 0.42.
        QCOMPARE(view->rootObject()->property("progress").toDouble(), 0.42);
        m_window->closeDialog(mwtest::kProgressPage);
        QVERIFY(!m_window->isProgressDialogVisible());
        // Closing the progress page hides it but does not delete it: the window still hands out
        // the same view, now not visible.
        QCOMPARE(m_window->dialogView(mwtest::kProgressPage), view);
        QVERIFY2(catcher.messages().isEmpty(), qPrintable(catcher.messages().join('\n')));
    }

    // A material clicked while a progress page is up is refused (-1) before
    // anything is asked for; once it has closed the click goes through.
    void materialDownloadRefusedDuringProgress()
    {
        // The same request is made twice, so the progress page is the one thing that differs
        // between the refused click and the accepted one.
        const auto click = [this] {
            return m_window->doClickedMaterialDownload(QStringLiteral("sticker"), QStringLiteral("s1"),
                                                       QStringLiteral("/nowhere/s1.png"), QStringLiteral("add"),
                                                       QString());
        };
        m_window->showProgressDialog(5);
        QVERIFY(m_window->isProgressDialogVisible());
        QCOMPARE(click(), -1);
        m_window->closeDialog(mwtest::kProgressPage);
        QVERIFY(!m_window->isProgressDialogVisible());
        QCOMPARE(click(), 0);
    }

    void progressCancelByKind_data()
    {
        // staysUp marks the kind where Escape is just a request: the page waits for the loader to
        // end. The other two rows close at once and differ in the result they return.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("staysUp");
        QTest::addColumn<QString>("result");
        QTest::newRow("image load stays until the loader stops") << 0 << true << "";
        QTest::newRow("gif export closes at once") << 5 << false << "";
        QTest::newRow("psd load answers cancel") << 4 << false << "cancel";
    }

    void progressCancelByKind()
    {
        QFETCH(int, kind);
        QFETCH(bool, staysUp);
        QFETCH(QString, result);
        // Set to true beforehand so that a later false can come only from the key press.
        m_window->setLoadingGoesOn(true);
        m_window->showProgressDialog(kind);
        QQuickWidget *view = m_window->dialogView(mwtest::kProgressPage);
        QTimer::singleShot(20, m_window, [view]() { mwtest::pressKey(view, Qt::Key_Escape); });
        if (staysUp) {
            // The retry loop runs events, so the timer above fires here and no dialog wait is
            // needed yet.
            QTRY_VERIFY(!m_window->isLoadingGoesOn());
            QVERIFY(m_window->isProgressDialogVisible());
            // The loader finishes: the page closes and reports the cancel.
            QTimer::singleShot(20, m_window, [this]() { emit m_window->notifyImageProcessFinished(); });
            QCOMPARE(m_window->waitDialogResult(mwtest::kProgressPage), QStringLiteral("cancel"));
        } else {
            QCOMPARE(m_window->waitDialogResult(mwtest::kProgressPage), result);
        }
        QVERIFY(!m_window->isProgressDialogVisible());
    }

    void busyPage()
    {
        // In this test 1 brings the busy page up and 100 takes it down. The first call is made
        // with no page open and must do no harm.
        m_window->stopProgressBar(100);
        m_window->stopProgressBar(1);
        QQuickWidget *view = m_window->dialogView(QStringLiteral("KvProgressBar.qml"));
        QVERIFY(view);
        QCOMPARE(view->status(), QQuickWidget::Ready);
        // Keys never pass the busy page.
        mwtest::pressKey(view, Qt::Key_Escape);
        QVERIFY(m_window->dialogView(QStringLiteral("KvProgressBar.qml")));
        m_window->stopProgressBar(100);
        QVERIFY(!m_window->dialogView(QStringLiteral("KvProgressBar.qml")));
    }

private:
    // Created once in initTestCase and shared, so any state a test sets on it and cleanup does not
    // reset is still there in the next test.
    CKVMainWindow *m_window = nullptr;
};

// Needed in the source file itself because the Q_OBJECT class above is not declared in a header.
VMC_TEST_CLASS(TestMessagesAndProgress)
#include "tst_mainwindow_messages.moc"
