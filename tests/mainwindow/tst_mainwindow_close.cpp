/*
 * Checks how the window asks about unsaved documents when it closes, and what state it is in
 * afterwards. Every test gets a new window on one shared framework. quitWindow and askSaveOnClose
 * block while a message box is up, so the boxes are answered from timers that fire inside that
 * wait. The tests then compare the number of boxes, the returned result, the documents left and,
 * where it matters, the current document and the framework's notify sink.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVCallback.h"
#include "canvas/KVGraphicsView.h"
#include "mainwindow/KVMainWindow.h"
#include "ui/KVMsgBox.h"

#include <framework/IDocument.h>

#include <QImage>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QtTest>

namespace {

// Answers the message boxes the window shows, one answer per box in order,
// and keeps each box's text.
class CloseBoxAnswerer
{
public:
    explicit CloseBoxAnswerer(const QStringList &answers) : m_answers(answers)
    {
        // The timer must already run when the blocking call starts, so an answerer is created just
        // before it and kept in scope until its texts are read.
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this]() { answerNext(); });
        m_timer.start();
    }

    QStringList texts;

private:
    void answerNext()
    {
        auto *box = qobject_cast<CKVMsgBox *>(QApplication::activeModalWidget());
        // A box may still be the active modal widget at the next tick. The property marks it as
        // answered, so it is clicked and recorded once.
        if (!box || box->property("vmcAnswered").toBool())
            return;
        box->setProperty("vmcAnswered", true);
        QStringList labels;
        for (QLabel *label : box->findChildren<QLabel *>())
            labels.append(label->text());
        texts.append(labels.join(QLatin1Char('\n')));
        // The text was just appended, so the first box has size 1 and takes answer 0. When the
        // answers run out, "cancel" is used: an unexpected box is still dismissed, and shows up as
        // a wrong count in texts.
        const QString answer = m_answers.value(texts.size() - 1, QStringLiteral("cancel"));
        if (answer == QLatin1String("yes"))
            box->OnButtonYes();
        else if (answer == QLatin1String("no"))
            box->OnButtonNo();
        else
            box->OnButtonCancel();
    }

    QStringList m_answers;
    QTimer m_timer;
};

// Returns the path on success and an empty string when saving fails, which the callers check.
QString writeClosePicture(const QString &path)
{
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(QColor(20, 120, 200));
    return image.save(path, "PNG") ? path : QString();
}

} // namespace

// Closing the window: each changed document is asked about in turn, Cancel or
// a save that did not happen keeps the window, and the document that was
// current is current again.
class TestMainWindowClose : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        QVERIFY(m_folder.isValid());
        QVERIFY(!writeClosePicture(m_folder.file(QStringLiteral("a.png"))).isEmpty());
        QVERIFY(!writeClosePicture(m_folder.file(QStringLiteral("b.png"))).isEmpty());
        QVERIFY(!writeClosePicture(m_folder.file(QStringLiteral("c.png"))).isEmpty());
        // An ordinary file where a path will need a directory: saving to "plain-file/doc.qwd"
        // cannot succeed.
        m_folder.write(QStringLiteral("plain-file"), QByteArray("x"));
    }

    void cleanupTestCase() { mwtest::stopProgram(); }

    void init() { m_window = new CKVMainWindow; }

    // Closes what a test left open, with the modified flag cleared so there is nothing to ask
    // about. A nonzero result means the document stayed, and the break keeps the loop from running
    // forever.
    void cleanup()
    {
        while (m_window->documentCount() > 0) {
            m_window->documentAt(0)->setModified(false);
            if (m_window->closeDocument(0) != 0)
                break;
        }
        delete m_window;
        m_window = nullptr;
        // The closing flag is static and outlives the window, so a value left set would carry over
        // into the next test.
        QVERIFY(!CKVMainWindow::isClosing());
    }

    void closing_data()
    {
        // Per document: "clean" or "changed"; answers in the order asked;
        // the path a document gets ("" keeps the picture's own).
        QTest::addColumn<QStringList>("states");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<bool>("closes");
        QTest::newRow("none changed") << QStringList{"clean", "clean"} << QStringList{} << QStringList{"", ""} << true;
        // closing compares the number of boxes with the number of answers, so all three boxes must
        // appear: a Cancel keeps the window open but does not end the asking.
        QTest::newRow("no, cancel, yes") << QStringList{"changed", "changed", "changed"}
                                         << QStringList{"no", "cancel", "yes"} << QStringList{"", "", ""} << false;
        // Two answers for three documents: the clean one must not be asked about.
        QTest::newRow("no to all") << QStringList{"changed", "clean", "changed"} << QStringList{"no", "no"}
                                   << QStringList{"", "", ""} << true;
        // One answer means one box: the failed save must keep the window open without a second
        // message box of this kind.
        QTest::newRow("yes, the save fails") << QStringList{"changed"} << QStringList{"yes"}
                                             << QStringList{"plain-file/doc.qwd"} << false;
    }

    void closing()
    {
        QFETCH(QStringList, states);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, paths);
        QFETCH(bool, closes);
        const QStringList pictures{"a.png", "b.png", "c.png"};
        for (int i = 0; i < states.size(); ++i) {
            QCOMPARE(m_window->openDocumentImpl(m_folder.file(pictures.at(i)), false, false, 0, QString()), 1);
            IDocument *document = m_window->documentAt(i);
            if (!paths.at(i).isEmpty())
                document->setPath(m_folder.file(paths.at(i)));
            // Set after opening and setPath, so the flag has the wanted value whatever those calls
            // did to it.
            document->setModified(states.at(i) == QLatin1String("changed"));
        }
        // The middle document is the one being edited.
        const int current = states.size() > 1 ? 1 : 0;
        m_window->switchDocument(current);
        IDocument *currentDocument = m_window->documentAt(current);
        QCOMPARE(m_framework->getCurrentDocument(), currentDocument);

        CloseBoxAnswerer answerer(answers);
        const bool closed = m_window->quitWindow();
        QCOMPARE(closed, closes);
        QCOMPARE(answerer.texts.size(), answers.size());
        QVERIFY(!CKVMainWindow::isClosing());
        if (!closes) {
            // A refused close must keep every document, including those answered with "no", and
            // restore the one that was current before the asking.
            QCOMPARE(m_window->documentCount(), states.size());
            QCOMPARE(m_framework->getCurrentDocument(), currentDocument);
            // The cast gives both sides the same interface type, as QCOMPARE needs, and the
            // address of that base within the window.
            QCOMPARE(m_framework->getNotifySink(), static_cast<IFrameworkNotify *>(m_window));
            QVERIFY(!m_window->hasVisibleDialog());
        } else {
            // Once closed, the window must no longer be the framework's sink, since cleanup
            // deletes it.
            QVERIFY(m_framework->getNotifySink() != static_cast<IFrameworkNotify *>(m_window));
            QCOMPARE(m_window->documentCount(), 0);
        }
    }

    void thePromptNamesTheFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("with a path") << QStringLiteral("named.qwd");
        QTest::newRow("without a path") << QString();
    }

    void thePromptNamesTheFile()
    {
        QFETCH(QString, path);
        QCOMPARE(m_window->openDocumentImpl(m_folder.file(QStringLiteral("a.png")), false, false, 0, QString()), 1);
        IDocument *document = m_window->documentAt(0);
        document->setPath(path.isEmpty() ? QString() : m_folder.file(path));
        bool promptCounted = false;
        QTimer watch;
        watch.setInterval(10);
        // hasVisibleDialog is expected to be true only while the prompt is up, so it is sampled
        // during the blocking call. The "or" keeps a single true sample until the check.
        QObject::connect(&watch, &QTimer::timeout, [&]() { promptCounted = promptCounted || m_window->hasVisibleDialog(); });
        watch.start();
        CloseBoxAnswerer answerer({QStringLiteral("cancel")});
        QCOMPARE(m_window->askSaveOnClose(), int(QMessageBox::Cancel));
        QCOMPARE(answerer.texts.size(), 1);
        QVERIFY(promptCounted);
        QVERIFY(!m_window->hasVisibleDialog());
        // The bracket in the text introduces the path, so a document without one must show no "(".
        // With a folder such as "/tmp/tst-abc", the search is for "(/tmp/tst-a", the bracket and
        // the first ten characters.
        if (path.isEmpty())
            QVERIFY2(!answerer.texts.first().contains(QLatin1Char('(')), qPrintable(answerer.texts.first()));
        else
            // A long path is elided at its end by the box.
            QVERIFY2(answerer.texts.first().contains(QLatin1Char('(') + m_folder.path().left(10)),
                     qPrintable(answerer.texts.first()));
    }

    void yesSavesTheDocumentAndCloses()
    {
        const QString target = m_folder.file(QStringLiteral("saved.qwd"));
        QCOMPARE(m_window->openDocumentImpl(m_folder.file(QStringLiteral("a.png")), false, false, 0, QString()), 1);
        IDocument *document = m_window->documentAt(0);
        // With a path already set, "yes" has a target to write to, and exactly one box is
        // expected.
        document->setPath(target);
        document->setModified(true);
        CloseBoxAnswerer answerer({QStringLiteral("yes")});
        const bool closed = m_window->quitWindow();
        QCOMPARE(answerer.texts.size(), 1);
        QVERIFY(closed);
        QVERIFY(QFileInfo(target).isFile());
        QVERIFY(!document->isModified());
    }

    void aSecondCloseWhileAskingIsIgnored()
    {
        QCOMPARE(m_window->openDocumentImpl(m_folder.file(QStringLiteral("a.png")), false, false, 0, QString()), 1);
        m_window->documentAt(0)->setModified(true);
        int asked = 0;
        // Starts as true, so the final check also fails if the second close event was never sent.
        bool innerClosed = true;
        QTimer inner;
        inner.setInterval(10);
        QObject::connect(&inner, &QTimer::timeout, [&]() {
            auto *box = qobject_cast<CKVMsgBox *>(QApplication::activeModalWidget());
            if (!box || box->property("vmcAnswered").toBool())
                return;
            box->setProperty("vmcAnswered", true);
            ++asked;
            // The system asks again while the prompt is up.
            QCloseEvent again;
            // sendEvent delivers the event before it returns, so its accepted state can be read on
            // the next line. A close event starts out accepted, so the window has to ignore it
            // explicitly.
            QCoreApplication::sendEvent(m_window, &again);
            innerClosed = again.isAccepted();
            // This Cancel answers the first request: quitWindow returns false and the document
            // stays open. A count of 1 in asked shows that the second request raised no box of its
            // own.
            box->OnButtonCancel();
        });
        inner.start();
        QVERIFY(!m_window->quitWindow());
        QCOMPARE(asked, 1);
        QVERIFY(!innerClosed);
        QCOMPARE(m_window->documentCount(), 1);
    }

private:
    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    vmctest::TempFolder m_folder;
};

VMC_TEST_CLASS(TestMainWindowClose)
#include "tst_mainwindow_close.moc"
