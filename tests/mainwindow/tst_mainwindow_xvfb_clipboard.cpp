/*
 * Passes text between the window and a separate xclip process, once in each direction. Under X the
 * program that owns the clipboard must answer requests for it, so the tests wait by polling, which
 * keeps this process's event loop running.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "mainwindow/KVMainWindow.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

// Text on the system clipboard, read and written by another program.
class TestMainWindowXvfbClipboard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
            QSKIP("xclip is not installed (tools/debian-packages.txt lists it)");
        mwtest::startInstance();
        mwtest::startProgram();
        m_window = new CKVMainWindow;
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    void anotherProgramReadsWhatWasCopied()
    {
        m_window->copyToClipboard(QStringLiteral("layer text \u00e9"));
        // The clipboard is served by this process: xclip asks while the loop runs.
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
        // A blocking wait for xclip would stop the loop that has to answer it, and neither side
        // would get on.
        QTRY_VERIFY_WITH_TIMEOUT(xclip.state() == QProcess::NotRunning, 20000);
        QCOMPARE(QString::fromUtf8(xclip.readAllStandardOutput()), QStringLiteral("layer text \u00e9"));
    }

    void whatAnotherProgramCopiedIsRead()
    {
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-i"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
        QVERIFY(xclip.waitForStarted());
        xclip.write("from outside");
        // Closing the input tells xclip that the text is complete; until then it goes on reading.
        xclip.closeWriteChannel();
        QTRY_COMPARE_WITH_TIMEOUT(m_window->getClipboardData(), QStringLiteral("from outside"), 20000);
        // xclip stays to serve the selection until another owner takes it.
        m_window->copyToClipboard(QStringLiteral("ours"));
        // Once the window has taken the clipboard over, xclip has nothing left to serve and ends
        // by itself.
        QTRY_VERIFY_WITH_TIMEOUT(xclip.state() == QProcess::NotRunning, 20000);
    }

private:
    CKVMainWindow *m_window = nullptr;
};

VMC_XVFB_TEST_CLASS(TestMainWindowXvfbClipboard)
#include "tst_mainwindow_xvfb_clipboard.moc"
