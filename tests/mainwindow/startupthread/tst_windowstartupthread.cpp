// The start-up thread as the window starts it: on the heap, deleting itself
// once it has finished, stopped by the window's going away and by the
// program's exit while it waits on the back end.

#include "TestMain.h"
#include "FakeBackend.h"
#include "tst_settingfixture.h"

#include "mainwindow/WindowStartUpThread.h"
#include "net/http/HttpItem.h"
#include "net/update/StartUpHost.h"
#include "net/update/StartUpThread.h"
#include "net/update/UpgradeBusiness.h"
#include "util/KVAppSetting.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>
#include <QtTest>

#include <memory>

using vmctest::FakeAnswer;
using vmctest::FakeBackend;

namespace {

const QByteArray kUpgrade("/upgradePackage/upgrade");
const QByteArray kUserInfo("/api/v1/pc/getUserInfo");

// The back end of the test process and a settings store over private folders
// that uses it.
class StartUpFixture
{
public:
    explicit StartUpFixture(const QString &updatePrompt)
        : m_saved(qgetenv("VMC_BACKEND_URL"))
    {
        qputenv("VMC_BACKEND_URL", server.baseUrl().toUtf8());
        store = std::make_unique<settingtest::StoreFixture>();
        CKVAppSetting *s = store->store();
        s->setUserToken(QStringLiteral("tok-3"));
        s->setAutoLogin(QStringLiteral("y"));
        s->setUpdatePrompt(updatePrompt);
        upgradeBusinessImp::getInstance()->setCurrentVersion(QStringLiteral("3.0.1.240722"));
    }
    ~StartUpFixture()
    {
        store.reset();
        upgradeBusinessImp::getInstance()->setCurrentVersion(QString());
        CHttpItem::setSecondLength(1000);
        qputenv("VMC_BACKEND_URL", m_saved);
    }

    FakeBackend server;
    std::unique_ptr<settingtest::StoreFixture> store;

private:
    QByteArray m_saved;
};

// Records what reaches the GUI thread, and on which thread.
class RecordingHost : public IStartUpHost
{
public:
    RecordingHost() { CStartUpThread::setHost(this); }
    ~RecordingHost() override { CStartUpThread::setHost(nullptr); }

    void applyAutoLogin(const AutoLoginProfile &p) override { record(QStringLiteral("login ") + p.account); }
    void refuseAutoLogin(int code) override { record(QStringLiteral("refused %1").arg(code)); }
    void offerNewerVersion(const QString &version) override { record(QStringLiteral("offer ") + version); }

    QStringList calls;
    bool onGuiThread = true;

private:
    void record(const QString &call)
    {
        calls << call;
        onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread();
    }
};

FakeAnswer offer(const QString &version)
{
    return FakeAnswer::json(QJsonDocument(QJsonObject{{QStringLiteral("code"), 0},
                                                      {QStringLiteral("data"),
                                                       QJsonObject{{QStringLiteral("versionNum"), version},
                                                                   {QStringLiteral("url"), QStringLiteral("https://dl.test/setup.bin")}}}})
                                .toJson(QJsonDocument::Compact));
}

} // namespace

class TestWindowStartUpThread : public QObject
{
    Q_OBJECT

private slots:
    // Both answers reach the host on the GUI thread, in order, and the thread
    // deletes itself while the window stays.
    void answersThenDeletesItself()
    {
        StartUpFixture f(QStringLiteral("y"));
        CHttpItem::setSecondLength(200);
        RecordingHost host;
        f.server.answer(kUpgrade, offer(QStringLiteral("3.0.1.240801")));
        f.server.answer(kUserInfo, FakeAnswer::envelope(0, QJsonObject{{QStringLiteral("account"), QStringLiteral("walker")}}));
        QWidget window;
        const QPointer<CStartUpThread> thread = startWindowStartUpThread(&window);
        QVERIFY(thread);
        QTRY_VERIFY_WITH_TIMEOUT(thread.isNull(), 60000);
        QTRY_COMPARE_WITH_TIMEOUT(host.calls.size(), 2, 10000);
        QCOMPARE(host.calls, (QStringList{QStringLiteral("offer 3.0.1.240801"), QStringLiteral("login walker")}));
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
        StartUpFixture f(prompt);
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
