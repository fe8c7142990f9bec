// The start-up thread's results in the application: the automatic login with
// the stored token, a refused token, and the one notice of a newer version.

#include "TestMain.h"
#include "tst_onlinefixture.h"

#include "app/AppWindowHost.h"
#include "app/KVAppInstance.h"
#include "app/StartUpNotice.h"
#include "net/MainController.h"
#include "net/update/StartUpThread.h"
#include "net/update/UpgradeBusiness.h"
#include "util/KVAppSetting.h"
#include "vpfront/ProgramHost.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

using settingtest::OnlineFixture;
using vmctest::FakeAnswer;

namespace {

// These paths serve twice: they tell the fake server what to answer, and they pick out the
// requests that really arrived.
const QByteArray kUserInfo("/api/v1/pc/getUserInfo");
const QByteArray kUpgrade("/upgradePackage/upgrade");

// A window that only counts its message boxes.
class BoxWindow : public IAppWindowHost, public IProgramHost
{
public:
    // A real widget, though this class never shows it.
    QWidget *windowWidget() override { return &widget; }
    void closeDialog(const QString &, const QVariantMap &) override {}
    void onImageProcessResult(int, int, const QString &, const QString &) override {}
    void onImageUserProcessResult(int, int, const QJsonObject &) override {}
    // The window is its own program host, so a caller that goes through either interface ends up
    // in the same showMsgBox().
    IProgramHost *programHost() override { return this; }
    IAnimatedEditorHost *costumeEditorHost() override { return nullptr; }
    void vpProgramStarted() override {}
    void vpProgramStopped() override {}
    void setCurrentModify(bool) override {}
    CKVRootObject *getSelectedObject() override { return nullptr; }
    int showMsgBox(const QString &, const QString &text, int, int) override
    {
        // Recording the text and returning 0 at once keeps the test from waiting for a user to
        // close a box.
        boxes << text;
        return 0;
    }
    QString getAppSaveDir() override { return QString(); }
    QString curDirectory() const override { return QString(); }
    QString chooseFileName(bool, const QString &, const QString &, const QString &) override { return QString(); }

    QWidget widget;
    QStringList boxes;
};

// Runs one complete start-up and returns when the thread has finished. Results that the thread
// queued for this thread may still be undelivered then, so callers wait for the effect they check.
void runStartUp()
{
    CStartUpThread thread;
    QWidget window;
    // The window must be set before start() and stay alive while the thread runs; both hold here,
    // as the function waits for the end.
    thread.setMainWindow(&window);
    thread.start();
    // The server answers on this thread: wait with its events running.
    QTRY_VERIFY_WITH_TIMEOUT(thread.isFinished(), 30000);
}

} // namespace

// Each test sets the server's answers and the stored settings first, then runs the start-up
// thread, then waits for the result. The order counts: the instance must exist before the thread
// runs in order to receive its results, and the thread works from the settings it finds.
class TestAutoLogin : public QObject
{
    Q_OBJECT

private slots:
    // A good stored token: the profile reaches the settings store, the user
    // is logged on (listeners told once) and the header's name is the account's.
    void aGoodTokenLogsOn()
    {
        OnlineFixture f;
        // The envelope carries code 0 and the profile. Nickname and account differ on purpose, so
        // a mix-up of the two shows below.
        f.server.answer(kUserInfo, FakeAnswer::envelope(0, QJsonObject{{QStringLiteral("nickName"), QStringLiteral("Walker W.")},
                                                                       {QStringLiteral("account"), QStringLiteral("walker")},
                                                                       {QStringLiteral("headimgurl"), QStringLiteral("https://x/a.png")},
                                                                       {QStringLiteral("createTime"), 20240101},
                                                                       {QStringLiteral("userId"), 5}}));
        CKVAppInstance *instance = f.instance.start();
        CKVAppSetting *store = f.instance.store();
        // The token and the "y" for automatic login have to be stored before runStartUp(). The
        // update prompt is "n" here and "y" in the version test.
        store->setUserToken(QStringLiteral("tok-9"));
        store->setAutoLogin(QStringLiteral("y"));
        store->setUpdatePrompt(QStringLiteral("n"));
        store->setRegisterTime(QStringLiteral("kept"));
        // Connected before the start-up so that the one expected log-on signal is not missed.
        QSignalSpy loggedOn(store, &CKVAppSetting::afterUserLogin);
        runStartUp();
        QTRY_VERIFY_WITH_TIMEOUT(instance->userLogined(), 10000);
        // The account is the login name, while the store's user name below is the nickname "Walker
        // W.".
        QCOMPARE(instance->loginUserName(), QStringLiteral("walker"));
        QVERIFY(store->getUserLogon());
        QCOMPARE(loggedOn.count(), 1);
        QCOMPARE(store->getUserName(), QStringLiteral("Walker W."));
        QCOMPARE(store->getAccountNo(), QStringLiteral("walker"));
        QCOMPARE(store->getUserAvatar(), QStringLiteral("https://x/a.png"));
        QCOMPARE(store->getUserId(), 5);
        // A number where text belongs changes nothing.
        QCOMPARE(store->getRegisterTime(), QStringLiteral("kept"));
        QCOMPARE(store->getUserToken(), QStringLiteral("tok-9"));
        // The folder is named after the account, not after the nickname.
        QVERIFY(instance->getMainController()->userFolder().endsWith(QStringLiteral("/walker/")));
        // The token travels in the query of the request, so the log check that follows matters:
        // logging the full address would put the token into the log.
        QCOMPARE(f.server.requestsFor(kUserInfo).first().queryValue(QStringLiteral("token")), QStringLiteral("tok-9"));
        QVERIFY(!f.instance.logText().contains(QStringLiteral("tok-9")));
    }

    void aRefusedTokenLogsOff_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<bool>("tokenKept");
        // An answer with code 12 refuses the token itself, so the stored one is dropped.
        QTest::newRow("code 12") << FakeAnswer::envelope(12) << false;
        // The code says success, but data is an array where an object belongs. Nobody is logged
        // on, yet the token was not refused and is kept for another try.
        QTest::newRow("mistyped data") << FakeAnswer::json("{\"code\":0,\"data\":[1]}") << true;
    }

    void aRefusedTokenLogsOff()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(bool, tokenKept);
        OnlineFixture f;
        f.server.answer(kUserInfo, answer);
        CKVAppInstance *instance = f.instance.start();
        CKVAppSetting *store = f.instance.store();
        store->setUserToken(QStringLiteral("tok-12"));
        store->setAutoLogin(QStringLiteral("y"));
        store->setUpdatePrompt(QStringLiteral("n"));
        runStartUp();
        // Makes sure that the query really reached the server. Without it, the checks for "not
        // logged on" would also pass if nothing had been asked.
        QTRY_COMPARE_WITH_TIMEOUT(f.server.requestsFor(kUserInfo).size(), 1, 10000);
        // The hand-over was queued before the thread ended; it has run after this.
        QCoreApplication::processEvents();
        QVERIFY(!store->getUserLogon());
        QVERIFY(!instance->userLogined());
        // Empty exactly when the row says the token is not kept: false for tokenKept expects an
        // empty token, true expects one that is still there.
        QCOMPARE(store->getUserRealToken().isEmpty(), !tokenKept);
    }

    // An offer of a newer version: one box, however often it comes, and no
    // request but the query.
    void aNewerVersionIsToldOnce()
    {
        OnlineFixture f;
        // The download address points back at the fake server, so any attempt to fetch the package
        // would be counted there.
        f.server.answer(kUpgrade, FakeAnswer::json("{\"code\":0,\"data\":{\"versionNum\":\"1.0.0.9\",\"url\":\""
                                                   + f.server.url(QStringLiteral("/setup.bin")).toUtf8() + "\"}}"));
        f.server.answer("/setup.bin", FakeAnswer::bytes("installer", "application/octet-stream"));
        CKVAppInstance *instance = f.instance.start();
        Q_UNUSED(instance)
        CKVAppSetting *store = f.instance.store();
        // Asks for the version check, which the login tests leave at "n".
        store->setUpdatePrompt(QStringLiteral("y"));
        store->setUserToken(QString());
        upgradeBusinessImp::getInstance()->setCurrentVersion(QStringLiteral("1.0.0.0"));
        BoxWindow window;
        // The window is handed over as a function that is called when it is needed. It captures
        // the window by reference, so the window is declared first and outlives the notice.
        CStartUpNotice notice(store, {}, [&window] { return &window; });
        // Two full start-ups under one notice object: the server is asked twice, but the second
        // offer must not open another box.
        runStartUp();
        runStartUp();
        QTRY_COMPARE(window.boxes.size(), 1);
        QVERIFY(window.boxes.first().contains(QStringLiteral("1.0.0.9")));
        QVERIFY(window.boxes.first().contains(QStringLiteral("package manager")));
        QCOMPARE(f.server.requestsFor(kUpgrade).size(), 2);
        // An answer is ready at this path, so an empty list means that the package was never asked
        // for.
        QVERIFY(f.server.requestsFor("/setup.bin").isEmpty());
        QVERIFY(f.instance.logText().contains(QStringLiteral("nothing is downloaded")));
        upgradeBusinessImp::getInstance()->setCurrentVersion(QString());
    }
};

VMC_TEST_CLASS(TestAutoLogin)
#include "tst_autologin.moc"
