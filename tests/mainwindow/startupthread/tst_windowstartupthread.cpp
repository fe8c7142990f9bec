// The start-up thread as the window starts it: on the heap, deleting itself
// once it has finished, stopped by the window's going away and by the
// program's exit while it waits on the back end.

#include "TestMain.h"
#include "StartUpFixture.h"

#include "mainwindow/WindowStartUpThread.h"

#include <QPointer>
#include <QWidget>
#include <QtTest>

#include <memory>

using starttest::kUpgrade;
using starttest::kUserInfo;
using starttest::offer;
using starttest::RecordingHost;
using starttest::StartUpFixture;
using vmctest::FakeAnswer;

class TestWindowStartUpThread : public QObject
{
    Q_OBJECT

private slots:
    // Both answers reach the host on the GUI thread, in order, and the thread
    // deletes itself while the window stays.
    void answersThenDeletesItself()
    {
        StartUpFixture f(QStringLiteral("y"), 200);
        RecordingHost host;
        f.server.answer(kUpgrade, offer(QStringLiteral("3.0.1.240801")));
        f.server.answer(kUserInfo, FakeAnswer::envelope(0, QJsonObject{{QStringLiteral("account"), QStringLiteral("walker")}}));
        QWidget window;
        const QPointer<CStartUpThread> thread = startWindowStartUpThread(&window);
        QVERIFY(thread);
        QTRY_VERIFY_WITH_TIMEOUT(thread.isNull(), 60000);
        QTRY_COMPARE_WITH_TIMEOUT(host.calls.size(), 2, 10000);
        QCOMPARE(host.calls, (QStringList{QStringLiteral("offer 3.0.1.240801"), QStringLiteral("login")}));
        QCOMPARE(host.profile.account, QStringLiteral("walker"));
        QVERIFY(host.onGuiThread);
        QCOMPARE(f.server.requests().size(), 2);
    }

    void stoppedWhileWaiting_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QByteArray>("stalled");
        QTest::addColumn<bool>("programExit");
        QTest::newRow("window gone during the update query") << "y" << kUpgrade << false;
        QTest::newRow("window gone during the login") << "n" << kUserInfo << false;
        QTest::newRow("program's exit during the update query") << "y" << kUpgrade << true;
        QTest::newRow("program's exit during the login") << "n" << kUserInfo << true;
    }

    // The back end never answers, and a wait would last 45 seconds: the
    // window's going away, or the program's exit, ends it at once. Nothing
    // reaches the host, nothing more is asked, and the thread deletes itself.
    void stoppedWhileWaiting()
    {
        QFETCH(QString, prompt);
        QFETCH(QByteArray, stalled);
        QFETCH(bool, programExit);
        StartUpFixture f(prompt, 1000);
        RecordingHost host;
        f.server.answer(kUpgrade, FakeAnswer::stall());
        f.server.answer(kUserInfo, FakeAnswer::stall());
        auto window = std::make_unique<QWidget>();
        const QPointer<CStartUpThread> thread = startWindowStartUpThread(window.get());
        QTRY_COMPARE_WITH_TIMEOUT(f.server.requests().size(), 1, 30000);
        QCOMPARE(f.server.requests().at(0).path, stalled);
        QVERIFY(thread);
        QVERIFY(!thread->isFinished());
        if (programExit) {
            // What QCoreApplication::exit tells its listeners: the thread is
            // stopped and waited for before the signal returns.
            QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection));
            QVERIFY(thread.isNull() || thread->isFinished());
        } else {
            window.reset();
        }
        QTRY_VERIFY_WITH_TIMEOUT(thread.isNull(), 30000);
        window.reset();
        QCoreApplication::processEvents();
        QCOMPARE(host.calls, QStringList());
        QCOMPARE(f.server.requests().size(), 1);
    }
};

VMC_TEST_CLASS(TestWindowStartUpThread)
#include "tst_windowstartupthread.moc"
