// The application instance's answers of the network controller: account
// state, user messages and the token kept out of the transfer settings.

#include "TestMain.h"
#include "tst_instancefixture.h"

#include "app/KVAppInstance.h"
#include "net/MainController.h"
#include "util/KVAppSetting.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

namespace {

using settingtest::InstanceFixture;

// Holds just the two fields these tests need. In the rows below, status 0 counts as unread and 1
// as read, so message(9, 0) is an unread entry.
QJsonObject message(int id, int status)
{
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("status"), status}};
}

} // namespace

// Each test starts its own instance through the fixture and emits the network controller's signals
// itself, so an answer is played in without any server. Where a check follows directly after an
// emit, it relies on the instance handling the signal synchronously, in the same thread; a queued
// connection would make these checks run too early.
class TestAccount : public QObject
{
    Q_OBJECT

private slots:
    void loginAnswerComesThroughTheNetworkController()
    {
        InstanceFixture fixture;
        CKVAppInstance *instance = fixture.start();
        // The spy has to be connected before the emit, since it records only what is sent after
        // its construction.
        QSignalSpy logined(instance, &CKVAppInstance::userLoginedChanged);
        emit instance->getMainController()->userLogin(true, 0, QString(), QStringLiteral("ada"),
                                                       QStringLiteral("secret-token"));
        QCOMPARE(logined.count(), 1);
        QVERIFY(instance->userLogined());
        QCOMPARE(instance->loginUserName(), QStringLiteral("ada"));
        QCOMPARE(instance->username(), QStringLiteral("ada"));

        // A separate QSettings on the same path reads the values as any other reader of that file
        // would, not through the instance's getters.
        QSettings transfer(CKVAppSetting::GetInstance()->getConfigPath(), QSettings::IniFormat);
        QCOMPARE(transfer.value(QStringLiteral("username")).toString(), QStringLiteral("ada"));
        // The token never goes into the transfer settings.
        QFile file(CKVAppSetting::GetInstance()->getConfigPath());
        // Opening must succeed, so the search cannot pass merely because the file is missing. The
        // raw bytes are searched instead of single keys, which finds the plain token under any key
        // or group.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("secret-token"));
    }

    void failedLoginClearsThePasswordAndSaysSo()
    {
        InstanceFixture fixture;
        CKVAppInstance *instance = fixture.start();
        QSignalSpy shown(instance, &CKVAppInstance::showMessageDialog);
        emit instance->getMainController()->userLogin(false, 3, QString(), QString(), QString());
        QVERIFY(!instance->userLogined());
        QSettings transfer(CKVAppSetting::GetInstance()->getConfigPath(), QSettings::IniFormat);
        // The key must exist and be empty. Checking the text alone would prove nothing, because
        // QSettings also gives an empty string for a key that was never written.
        QVERIFY(transfer.contains(QStringLiteral("password")));
        QVERIFY(transfer.value(QStringLiteral("password")).toString().isEmpty());
        // QSignalSpy::wait() counts only signals sent after it is called, so the dialog has to
        // come later from the event loop, not from within the emit above.
        QVERIFY(shown.wait(5000));
    }

    void relayRegistrationFollowsTheAnswers()
    {
        InstanceFixture fixture;
        CKVAppInstance *instance = fixture.start();
        emit instance->getMainController()->userRegister(true, 0);
        QVERIFY(instance->userIMLogined());
        emit instance->getMainController()->userUnregister(true, 0);
        QVERIFY(!instance->userIMLogined());
    }

    void userMessages_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QJsonArray>("messages");
        QTest::addColumn<bool>("announced");
        QTest::addColumn<bool>("unread");
        // One entry with status 0 is enough to make the whole list unread, even next to a read
        // one: statuses 1 and 0 give true.
        QTest::newRow("one unread") << 0 << QJsonArray{message(4, 1), message(9, 0)} << true << true;
        QTest::newRow("all read") << 0 << QJsonArray{message(4, 1)} << true << false;
        QTest::newRow("empty") << 0 << QJsonArray() << false << false;
        // The entry is unread, but the code is not 0, so the list is ignored and neither signal is
        // sent.
        QTest::newRow("expired token") << 12 << QJsonArray{message(4, 0)} << false << false;
    }

    void userMessages()
    {
        QFETCH(int, code);
        QFETCH(QJsonArray, messages);
        QFETCH(bool, announced);
        QFETCH(bool, unread);
        InstanceFixture fixture;
        CKVAppInstance *instance = fixture.start();
        QSignalSpy list(instance, &CKVAppInstance::updateUserMessage);
        QSignalSpy status(instance, &CKVAppInstance::updateUserMessageStatus);
        emit instance->getMainController()->userMessage(code, messages);
        QCOMPARE(list.count(), announced ? 1 : 0);
        QCOMPARE(status.count(), announced ? 1 : 0);
        // In the rows that announce nothing both spies are empty, and first() must not be called
        // on an empty list.
        if (announced) {
            QCOMPARE(list.first().at(0).toJsonArray(), messages);
            QCOMPARE(status.first().at(0).toBool(), unread);
            QCOMPARE(CKVAppSetting::GetInstance()->getUserMessageNotRead(), unread);
        }
    }

    void viewedMessageClearsTheUnreadMark()
    {
        InstanceFixture fixture;
        CKVAppInstance *instance = fixture.start();
        emit instance->getMainController()->userMessage(0, QJsonArray{message(1, 0)});
        QVERIFY(CKVAppSetting::GetInstance()->getUserMessageNotRead());
        // Created after the first message so that the status signal sent for that message is not
        // counted.
        QSignalSpy status(instance, &CKVAppInstance::updateUserMessageStatus);
        // A code other than 0 means that the view was not recorded: no signal is sent. Only the
        // answer 0 below clears the mark, with exactly one status signal.
        emit instance->getMainController()->replyViewUserMessage(5);
        QVERIFY(status.isEmpty());
        emit instance->getMainController()->replyViewUserMessage(0);
        QCOMPARE(status.count(), 1);
        QVERIFY(!CKVAppSetting::GetInstance()->getUserMessageNotRead());
    }

    void networkLoginFailureNeedsAWindow()
    {
        InstanceFixture fixture;
        CKVAppInstance *instance = fixture.start();
        QSignalSpy shown(instance, &CKVAppInstance::showMessageDialog);
        // No window: nowhere to show it, so it is dropped.
        emit instance->getMainController()->boxLoginErr(1);
        QVERIFY(shown.isEmpty());
    }
};

VMC_TEST_CLASS(TestAccount)
#include "tst_account.moc"
