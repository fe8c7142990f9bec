// Logging in and out through the application instance, the network
// controller and the fake back end: the digest of the password typed now, the
// per-user folders, the log-out and the expired token.

#include "TestMain.h"
#include "tst_onlinefixture.h"

#include "app/KVAppInstance.h"
#include "net/MainController.h"
#include "util/KVAppSetting.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

using settingtest::OnlineFixture;
using vmctest::FakeAnswer;

namespace {

const QByteArray kLogin("/api/v1/pc/pclogin");
const QByteArray kMessages("/api/v1/user/message/getmessagelist");

// Envelope code 0 stands for success; the failing cases below use 3 and 12.
FakeAnswer loginAnswer(const QString &token)
{
    return FakeAnswer::envelope(0, QJsonObject{{QStringLiteral("token"), token},
                                               {QStringLiteral("nickName"), QStringLiteral("walker")},
                                               {QStringLiteral("account"), QStringLiteral("walker")}});
}

// A body that is not a JSON object gives an empty string here, so a comparison with a digest fails
// rather than crashes.
QString passwordOf(const vmctest::FakeRequest &request)
{
    return QJsonDocument::fromJson(request.body).object().value(QStringLiteral("password")).toString();
}

} // namespace

// Each test builds its own fixture, which points the back-end address at the fake server before
// start() creates the instance, and releases the instance before the server goes. Answers are
// registered first, then credentials are set, loginUser() is called and the outcome awaited,
// because replies arrive through the event loop.
class TestLogin : public QObject
{
    Q_OBJECT

private slots:
    void onlyThePasswordTypedNowIsSent()
    {
        OnlineFixture f;
        f.server.answer(kLogin, loginAnswer(QStringLiteral("tok-1")));
        f.server.answer(kMessages, FakeAnswer::envelope(0, QJsonArray()));
        CKVAppInstance *instance = f.instance.start();
        QSignalSpy logined(instance, &CKVAppInstance::userLoginedChanged);
        instance->setUsername(QStringLiteral("walker"));
        // The umlauts tell encodings apart: Latin-1 makes 8 bytes of this, UTF-8 would make 10,
        // and the MD5 digests would differ.
        instance->setPassword(QStringLiteral("pässwörd"));
        instance->loginUser();
        QTRY_VERIFY_WITH_TIMEOUT(instance->userLogined(), 10000);
        QCOMPARE(instance->loginUserName(), QStringLiteral("walker"));
        const QString digest = QString::fromLatin1(
            QCryptographicHash::hash(QStringLiteral("pässwörd").toLatin1(), QCryptographicHash::Md5).toHex());
        // A completed login implies a recorded request, so first() has an element to return.
        QCOMPARE(passwordOf(f.server.requestsFor(kLogin).first()), digest);
        // The receive folder is the user's own now.
        QVERIFY(instance->getDownloadPath().endsWith(QStringLiteral("/walker/file/")));

        // No password typed: nothing is sent, not even the last digest.
        instance->setPassword(QString());
        instance->loginUser();
        // A password Latin-1 cannot hold is refused here.
        instance->setPassword(QStringLiteral("пароль"));
        // Spying starts after the empty attempt, so a dialog emitted directly by that one is not
        // counted; the single dialog expected below belongs to the Latin-1 refusal.
        QSignalSpy shown(instance, &CKVAppInstance::showMessageDialog);
        instance->loginUser();
        // Another request goes out after them; when it arrived, they had their chance.
        instance->getUserMessageList(5);
        QTRY_COMPARE_WITH_TIMEOUT(f.server.requestsFor(kMessages).size(), 1, 10000);
        // The one request is the successful login from above; neither later attempt added a
        // second.
        QCOMPARE(f.server.requestsFor(kLogin).size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, 5000);
        QVERIFY(!f.instance.logText().contains(QStringLiteral("tok-1")));
        QVERIFY(!f.instance.logText().contains(digest));
    }

    void aFailedLoginKeepsTheState()
    {
        OnlineFixture f;
        f.server.answer(kLogin, FakeAnswer::envelope(3, QJsonValue(), QStringLiteral("wrong password")));
        CKVAppInstance *instance = f.instance.start();
        // Connected before loginUser() so the answer cannot be missed.
        QSignalSpy answered(instance->getMainController(), &CMainController::userLogin);
        instance->setUsername(QStringLiteral("walker"));
        instance->setPassword(QStringLiteral("nope"));
        instance->loginUser();
        // The wait matters: userLogined() is also false before the answer arrives, so checking at
        // once would prove nothing.
        QTRY_COMPARE_WITH_TIMEOUT(answered.count(), 1, 10000);
        QCOMPARE(answered.first().value(0).toBool(), false);
        // A refused login reports the same name that the user folder checked below ends with.
        QCOMPARE(answered.first().value(3).toString(), QStringLiteral("anonymous"));
        QVERIFY(!instance->userLogined());
        QVERIFY(instance->getMainController()->userFolder().endsWith(QStringLiteral("/anonymous/")));
    }

    void logoutLeavesTheLogon()
    {
        OnlineFixture f;
        f.server.answer(kLogin, loginAnswer(QStringLiteral("tok-2")));
        f.server.answer(kMessages, FakeAnswer::envelope(0, QJsonArray()));
        CKVAppInstance *instance = f.instance.start();
        CKVAppSetting *store = f.instance.store();
        // Differs from the login token, so the request after the log-out shows which of the two it
        // carries.
        store->setTempToken(QStringLiteral("device-1"));
        instance->setUsername(QStringLiteral("walker"));
        instance->setPassword(QStringLiteral("secret"));
        instance->loginUser();
        QTRY_VERIFY_WITH_TIMEOUT(instance->userLogined(), 10000);
        // Set by hand so that the false expected after logoutUser() is a real change.
        store->setUserLogon(true);
        QCOMPARE(store->getUserToken(), QStringLiteral("tok-2"));

        instance->logoutUser();
        // Checked without waiting: logoutUser() has to clear both states before it returns.
        QVERIFY(!instance->userLogined());
        QVERIFY(!store->getUserLogon());
        // The next request carries the device's token.
        instance->getUserMessageList(0);
        QTRY_COMPARE_WITH_TIMEOUT(f.server.requestsFor(kMessages).size(), 1, 10000);
        QCOMPARE(f.server.requestsFor(kMessages).first().queryValue(QStringLiteral("token")), QStringLiteral("device-1"));
        QVERIFY(instance->getMainController()->userFolder().endsWith(QStringLiteral("/anonymous/")));
    }

    void anExpiredTokenLogsOut()
    {
        OnlineFixture f;
        f.server.answer(kLogin, loginAnswer(QStringLiteral("tok-3")));
        // Login still succeeds; only the message list is refused, so the log-out must come from
        // handling code 12.
        f.server.answer(kMessages, FakeAnswer::envelope(12, QJsonValue(), QStringLiteral("token expired")));
        CKVAppInstance *instance = f.instance.start();
        CKVAppSetting *store = f.instance.store();
        instance->setUsername(QStringLiteral("walker"));
        instance->setPassword(QStringLiteral("secret"));
        instance->loginUser();
        QTRY_VERIFY_WITH_TIMEOUT(instance->userLogined(), 10000);
        store->setUserLogon(true);
        QSignalSpy messages(instance->getMainController(), &CMainController::userMessage);
        instance->getUserMessageList(0);
        QTRY_COMPARE_WITH_TIMEOUT(messages.count(), 1, 10000);
        QCOMPARE(messages.first().value(0).toInt(), 12);
        // No waits from here on: the log-out has to be finished by the time the recorded signal
        // lets the wait end.
        QVERIFY(!store->getUserLogon());
        QVERIFY(!instance->userLogined());
        QVERIFY(store->getUserRealToken().isEmpty());
    }
};

VMC_TEST_CLASS(TestLogin)
#include "tst_login.moc"
