/*
 * Checks what the main window tells the user when a request cannot be met, and that it stays quiet
 * when there is nothing to explain. Each test makes a request on the window and reads the answer
 * through shownMessage, which looks at the message page. One window serves all the tests, and
 * cleanup closes its dialogs after each, so that an old message is not taken for a new answer.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVCallback.h"
#include "app/KVSingleInstanceReceiver.h"
#include "mainwindow/KVMainWindow.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>

#include <QQuickWidget>
#include <QtTest>

// What the user asks for and cannot have yet is said on screen.
class TestMainWindowUnavailable : public QObject
{
    Q_OBJECT

    CKVMainWindow *m_window = nullptr;

    // Gives the text only while the message page is visible, so an empty result means that no
    // message is on screen, whatever text the window's parameters still hold from an earlier one.
    QString shownMessage() const
    {
        QWidget *page = m_window->dialogContainer(mwtest::kMessagePage);
        if (!page || !page->isVisible())
            return QString();
        return m_window->getMessageboxParam().value(QStringLiteral("text")).toString();
    }

private slots:
    void initTestCase()
    {
        mwtest::startProgram();
        m_window = new CKVMainWindow;
        // shownMessage depends on isVisible, which in Qt stays false for a child widget as long as
        // its window is not shown.
        m_window->show();
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    void cleanup() { m_window->closeDialog(QString()); }

    void missingCommandLineFileSaysSo()
    {
        // Nothing may be on screen yet, or the text read below could not be put down to this call.
        QVERIFY(shownMessage().isEmpty());
        m_window->processArgument({QStringLiteral("/tmp/no such holiday.png"), QStringLiteral("/tmp/notes.xyz")});
        const QString text = shownMessage();
        QVERIFY2(text.contains(QLatin1String("no such holiday.png")), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("cannot be found")), qPrintable(text));
        // Only files of a supported kind were asked for.
        QVERIFY(!text.contains(QLatin1String("notes.xyz")));
    }

    void unsupportedFileAloneSaysNothing()
    {
        m_window->processArgument({QStringLiteral("/tmp/notes.xyz")});
        QVERIFY(shownMessage().isEmpty());
    }

    void handedOverFileSaysSo()
    {
        // Emitting the receiver's signal plays the part of a second start that hands its file
        // over; the window must name the missing file here too.
        emit m_window->singleInstanceReceiver()->filesReceived({QStringLiteral("/tmp/from second start.jpg")});
        QVERIFY2(shownMessage().contains(QLatin1String("from second start.jpg")), qPrintable(shownMessage()));
    }

    void commandLineFileOpensWithoutMessage()
    {
        vmctest::TempFolder folder;
        const QString path = folder.file(QStringLiteral("holiday.png"));
        QImage picture(8, 6, QImage::Format_ARGB32);
        picture.fill(Qt::green);
        QVERIFY(picture.save(path));
        // The window's object factory is the entry point's.
        CKvCallback callback;
        // The framework keeps working with the callback while the file is opened, so it is set
        // before processArgument runs.
        IFramework *framework = GetFramework();
        framework->setObjectCallback(&callback);
        m_window->processArgument({path});
        // Only the note that the small picture's page grew to the smallest size.
        QVERIFY2(shownMessage().isEmpty() || shownMessage() == QLatin1String("Canvas auto adjusted"),
                 qPrintable(shownMessage()));
        QCOMPARE(m_window->documentCount(), 1);
        QCOMPARE(m_window->documentAt(0)->getPath(), path);
        // The modified mark is taken off first, so that closing has no unsaved change to deal
        // with; 0 is the expected answer then.
        m_window->documentAt(0)->setModified(false);
        QCOMPARE(m_window->closeDocument(0), 0);
        // The callback is a local object, so the framework must not keep its address beyond this
        // function.
        framework->setObjectCallback(nullptr);
    }

    // Super resolution is there now: answered Yes for a PDF alone, nothing is
    // sent, no page opens and no wait is left behind.
    void onlineActionAnsweredYesWithoutAPictureSendsNothing()
    {
        bool asked = false;
        // The handler has to be in place before the action starts, because a modal box holds up
        // the call that opened it until someone answers. Return presses the box's default button,
        // and the flag proves that the question was asked at all.
        mwtest::whenModalShown([&](QWidget *box) {
            asked = true;
            QTest::keyClick(box, Qt::Key_Return);
        });
        // True is expected even though a PDF gives the action no picture to send.
        QVERIFY(m_window->processArgumentAction({QStringLiteral("SuperResolution"), QStringLiteral("/tmp/a.pdf")}));
        QVERIFY(asked);
        const QString text = shownMessage();
        QVERIFY2(!text.contains(QLatin1String("not available")), qPrintable(text));
        QVERIFY(!m_window->dialogContainer(QStringLiteral("KvObjectSettingOnlineSuperPoints.qml")));
        QVERIFY(!m_window->isProcessArgumentWait());
    }

    void cancelThatCannotStopSaysSo_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("message");
        // The number is the kind of progress handed to showProgressDialog.
        QTest::newRow("video export") << 1 << true;
        QTest::newRow("GIF export") << 5 << true;
        QTest::newRow("AI save") << 6 << true;
        // Loading stops at the loader's next check: nothing to explain.
        QTest::newRow("image loading") << 0 << false;
    }

    void cancelThatCannotStopSaysSo()
    {
        QFETCH(int, kind);
        QFETCH(bool, message);
        // The dialog is opened first so that the cancel below meets a running progress of this
        // kind.
        m_window->showProgressDialog(kind);
        m_window->cancelProgressDialog(QStringLiteral("KvProgressDialog.qml"));
        const QString text = shownMessage();
        // Comparing with the column checks both directions: a missing message fails the first
        // three rows and an unwanted one fails the last.
        QCOMPARE(text.contains(QLatin1String("cannot be stopped yet")), message);
    }

    // Ctrl+P on the editor opens the print page for the document.
    void printKeyOpensThePrintPage()
    {
        IFramework *framework = GetFramework();
        IDocument *document = framework->newDocument(0, QString());
        framework->setCurrentDocument(document);
        m_window->createGraphicsView(document);
        m_window->setPageIndex(1);
        m_window->keyPressEvent(int(Qt::Key_P), int(Qt::ControlModifier), false);
        QVERIFY(shownMessage().isEmpty());
        // The page may appear later than the key press, so the check repeats while events are
        // handled. It must pass before the next line, which uses the view it found.
        QTRY_VERIFY(m_window->dialogView(QStringLiteral("KvPrint.qml")));
        QTRY_COMPARE(m_window->dialogView(QStringLiteral("KvPrint.qml"))->status(), QQuickWidget::Ready);
        m_window->closeDialog(QString());
        document->setModified(false);
        m_window->closeDocument(0);
        // The window is shared, so the page index is put back for the tests that follow.
        m_window->setPageIndex(0);
    }

    // A canvas menu entry naming no function of the window says so.
    void canvasMenuEntriesWithoutAFunctionSaySo_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("unknown") << "doNothingKnown";
    }

    void canvasMenuEntriesWithoutAFunctionSaySo()
    {
        QFETCH(QString, command);
        // An earlier message still on screen would make the comparison below meaningless.
        QVERIFY(shownMessage().isEmpty());
        m_window->runCanvasMenuCommand(command);
        QCOMPARE(shownMessage(), QStringLiteral("This function is not available in this version."));
    }
};

VMC_TEST_CLASS(TestMainWindowUnavailable)
#include "tst_mainwindow_unavailable.moc"
