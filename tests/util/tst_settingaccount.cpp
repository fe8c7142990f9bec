/*
 * Follows the login data through the settings store: a server reply given to setUserInfo fills the
 * user fields and the token, switches the login state and emits the signals, and the token travels
 * on to the user file and back after a restart. The tests look at the getters, the signals and the
 * file as it is on disk. The store is created by the first store() call, so a test that needs a
 * prepared user file writes it before that call.
 */
#include "TestMain.h"
#include "tst_settingfixture.h"

#include <QElapsedTimer>
#include <QSignalSpy>

using settingtest::StoreFixture;

namespace {

// The file holds the token in clear only while no keyring protects it: then
// nobody but its owner may read it.
bool ownerOnly(const QString &path)
{
    // QFile::permissions also reports bits for the owner and for the current user. The mask leaves
    // both out, so 0600 and 0400 pass while 0640 fails on ReadGroup.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                            | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                            | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return (QFile::permissions(path) & others) == 0;
}

} // namespace

class TestSettingAccount : public QObject
{
    Q_OBJECT

private slots:
    void repliesThatChangeNothing_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::newRow("too short") << QStringLiteral("{}");
        // Valid JSON of exactly 10 characters, yet it changes nothing. The shortest reply that
        // takes effect in these tests, {"userId":42}, has 13.
        QTest::newRow("ten characters") << QStringLiteral("{\"a\":\"bc\"}");
        QTest::newRow("array") << QStringLiteral("[{\"token\":\"abc\"}]");
        QTest::newRow("not json") << QStringLiteral("this is not json at all");
    }

    void repliesThatChangeNothing()
    {
        QFETCH(QString, reply);
        StoreFixture env;
        CKVAppSetting *store = env.store();
        QSignalSpy login(store, &CKVAppSetting::userLogin);
        QSignalSpy after(store, &CKVAppSetting::afterUserLogin);
        store->setUserInfo(reply);
        QVERIFY(!store->getUserLogon());
        QCOMPARE(store->getUserRealToken(), QString());
        QCOMPARE(login.count() + after.count(), 0);
    }

    void replyWithTokenOnly()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        store->setUserName(QStringLiteral("before"));
        // Both lambdas write to one list, because two separate spies could not tell which signal
        // came first.
        QStringList order;
        connect(store, &CKVAppSetting::userLogin, this, [&] { order << QStringLiteral("userLogin"); });
        connect(store, &CKVAppSetting::afterUserLogin, this, [&] { order << QStringLiteral("afterUserLogin"); });
        store->setUserInfo(QStringLiteral("{\"token\":\"t-123\"}"));
        QVERIFY(store->getUserLogon());
        QCOMPARE(store->getUserToken(), QStringLiteral("t-123"));
        // The token is on disk without a saveSetting call, while the name, absent from the reply,
        // keeps its earlier value.
        QCOMPARE(env.userValue(QStringLiteral("KVSetting/UserToken")).toString(), QStringLiteral("t-123"));
        QCOMPARE(store->getUserName(), QStringLiteral("before"));
        QCOMPARE(order, QStringList({"userLogin", "afterUserLogin"}));
    }

    void replyFields()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        // A known value beforehand shows the difference between a skipped field and one set to 0
        // by a failed conversion.
        store->setUserId(7);
        store->setUserInfo(QStringLiteral(
            "{\"userId\":\"42\",\"nickName\":\"Ann\",\"headimgurl\":\"https://a/b.png\","
            "\"account\":\"acc9\",\"flag\":3,\"createTime\":\"2024-01-02\",\"token\":5}"));
        // The login counts although the token in the reply is the number 5 and is not taken over.
        QVERIFY(store->getUserLogon());
        // A string where a number belongs is skipped; so is a number for the token.
        QCOMPARE(store->getUserId(), 7);
        QCOMPARE(store->getUserRealToken(), QString());
        QCOMPARE(store->getUserName(), QStringLiteral("Ann"));
        QCOMPARE(store->getUserAvatar(), QStringLiteral("https://a/b.png"));
        QCOMPARE(store->getAccountNo(), QStringLiteral("acc9"));
        QCOMPARE(store->getUserFlag(), 3);
        QCOMPARE(store->getRegisterTime(), QStringLiteral("2024-01-02"));

        store->setUserInfo(QStringLiteral("{\"userId\":42}"));
        QCOMPARE(store->getUserId(), 42);
    }

    void loggedOutRequestsCarryTheDeviceToken()
    {
        StoreFixture env;
        // Loading this file brings the token in but does not log the user in.
        env.writeUserFile("[KVSetting]\nUserToken=stored-token\n");
        CKVAppSetting *store = env.store();
        store->setTempToken(QStringLiteral("device-token"));
        QVERIFY(!store->getUserLogon());
        // getUserToken depends on the login state, getUserRealToken does not: logged out, the
        // first gives the device token; after setUserLogon(true) it gives the stored one.
        QCOMPARE(store->getUserToken(), QStringLiteral("device-token"));
        QCOMPARE(store->getUserRealToken(), QStringLiteral("stored-token"));
        store->setUserLogon(true);
        QCOMPARE(store->getUserToken(), QStringLiteral("stored-token"));
    }

    void logout()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        store->setUserInfo(QStringLiteral("{\"token\":\"t\",\"userId\":5,\"nickName\":\"N\","
                                          "\"headimgurl\":\"h\",\"account\":\"a\",\"flag\":2}"));
        QSignalSpy login(store, &CKVAppSetting::userLogin);
        QSignalSpy after(store, &CKVAppSetting::afterUserLogin);
        QSignalSpy out(store, &CKVAppSetting::afterUserLogout);
        store->setUserLogon(false);
        QCOMPARE(store->getUserRealToken(), QString());
        QCOMPARE(store->getUserAvatar(), QString());
        QCOMPARE(store->getAccountNo(), QString());
        QCOMPARE(store->getUserName(), QString());
        // Id and flag outlive the logout; token, avatar, account and name are emptied.
        QCOMPARE(store->getUserId(), 5);
        QCOMPARE(store->getUserFlag(), 2);
        QCOMPARE(out.count(), 1);
        QCOMPARE(login.count() + after.count(), 0);
        // The emptied token reaches the file with the next save, not before.
        QCOMPARE(env.userValue(QStringLiteral("KVSetting/UserToken")).toString(), QStringLiteral("t"));
        QVERIFY(store->saveSetting());
        QCOMPARE(env.userValue(QStringLiteral("KVSetting/UserToken")).toString(), QString());
    }

    void loginSignals()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        QSignalSpy login(store, &CKVAppSetting::userLogin);
        QSignalSpy after(store, &CKVAppSetting::afterUserLogin);
        store->setUserLogon(true);
        // Setting the same state again is not filtered out: two calls give two of each signal.
        store->setUserLogon(true);
        QCOMPARE(login.count(), 2);
        QCOMPARE(after.count(), 2);
        store->setUserLogon(false);
        // emitLogin repeats afterUserLogin alone, so after goes from 2 to 3 while login stays at
        // 2, and the state remains logged out.
        store->emitLogin();
        QCOMPARE(after.count(), 3);
        QCOMPARE(login.count(), 2);
        QVERIFY(!store->getUserLogon());
    }

    void tokenWithoutKeyringStaysPrivate()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        QElapsedTimer clock;
        clock.start();
        store->setUserToken(QStringLiteral("secret-1"));
        // Two tokens in a row show that the later one wins and that the keyring warning is logged
        // once, not once per token.
        store->setUserToken(QStringLiteral("secret-2"));
        // No keyring in this session: the attempt must not hold loading or saving up.
        QVERIFY(clock.elapsed() < 3000);
        QVERIFY(ownerOnly(env.userFile()));
        QCOMPARE(env.userValue(QStringLiteral("KVSetting/UserToken")).toString(), QStringLiteral("secret-2"));
        QCOMPARE(env.logText().count(QStringLiteral("No keyring protects the user token")), 1);
        QCOMPARE(env.restart()->getUserRealToken(), QStringLiteral("secret-2"));
    }

    void clearTextTokenOfAnOlderFile()
    {
        StoreFixture env;
        env.writeUserFile("[KVSetting]\nUserToken=old-clear\n");
        QFile::setPermissions(env.userFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                  | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        CKVAppSetting *store = env.store();
        QCOMPARE(store->getUserRealToken(), QStringLiteral("old-clear"));
        // The first save already tightened the file.
        QVERIFY(ownerOnly(env.userFile()));
        QCOMPARE(env.restart()->getUserRealToken(), QStringLiteral("old-clear"));
    }

    void keyringEntryThatCannotBeReached()
    {
        StoreFixture env;
        // The marker stands where the token would be and refers to the keyring instead. It must
        // not come out as a token itself: the getter gives an empty one and the log asks for a new
        // login.
        env.writeUserFile("[KVSetting]\nUserToken=@keyring\n");
        QElapsedTimer clock;
        // Started before store(), because the store reads the file, and meets the marker, while it
        // is created.
        clock.start();
        CKVAppSetting *store = env.store();
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(store->getUserRealToken(), QString());
        QVERIFY(env.logText().contains(QStringLiteral("log in again")));
    }

    void terminalCodeIsStable()
    {
        StoreFixture env;
        const QString first = env.store()->getTerminalCode();
        QCOMPARE(first.size(), 32);
        QCOMPARE(env.store()->getTerminalCode(), first);
        QCOMPARE(env.restart()->getTerminalCode(), first);
        // It is not written to the user file.
        QVERIFY(!env.userBytes().contains(first.toLatin1()));
    }

    void loginPreferences()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        QCOMPARE(store->getAutoLogin(), QStringLiteral("y"));
        QCOMPARE(store->getLoginModel(), QStringLiteral("vcode"));
        QCOMPARE(store->getSavePassWord(), false);
        // With saving on change switched off, the false argument leaves the change in memory and
        // the file keeps false. The call with one argument writes it all the same.
        store->setSaveWhenModify(false);
        store->setSavePassWord(true, false);
        QCOMPARE(env.userValue(QStringLiteral("KVSetting/PreservePassword")).toString(), QStringLiteral("false"));
        store->setSavePassWord(true);
        QCOMPARE(env.userValue(QStringLiteral("KVSetting/PreservePassword")).toString(), QStringLiteral("true"));
    }
};

VMC_TEST_CLASS(TestSettingAccount)
#include "tst_settingaccount.moc"
