// The log-in page's "Remember me" against the fake back end: a successful
// log-in with the box ticked keeps the account (the password in the keyring
// only), the page fills itself and ticks the box from a record up to 30 days
// old, and an older or half record is forgotten as the page opens.

#include "TestMain.h"
#include "FakeBackend.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "mainwindow/KVMainWindow.h"
#include "util/ByteCipher.h"
#include "util/KVAppSetting.h"
#include "util/LocalFileCrypt.h"

#include <QDate>
#include <QFile>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWidget>
#include <QtTest>

using vmctest::FakeAnswer;

namespace logintest {

// The page's file name is also the key under which the window finds its view and container.
const QString kPage = QStringLiteral("KvLoginDlg.qml");
// Stands between the three fields of a record. Being a control character, it does not clash with
// printable characters in an account name.
const QChar kSeparator(0x16);

} // namespace logintest

using logintest::kPage;
using logintest::kSeparator;

// One server, one window and one password store in memory serve all the cases. init() puts the
// changeable state back before each case, so none relies on what another left behind.
class TestMainWindowLogin : public QObject
{
    Q_OBJECT

private:
    // Owned here; deleted last, once nothing can send requests to it.
    vmctest::FakeBackend *m_server = nullptr;
    // The value of VMC_BACKEND_URL before the test, put back at the end.
    QByteArray m_savedBackEnd;
    CKVMainWindow *m_window = nullptr;
    // The keyring of these tests.
    QString m_kept;
    // While false, the store refuses to save and hands back an empty password.
    bool m_keyring = true;

    QString accountFile() const
    {
        // The file name is appended directly, with no slash put in between.
        return CKVAppSetting::GetInstance()->getAppDataPath(false) + QStringLiteral("zoapinfo.bin");
    }

    // A record as the program writes it, saved on a day of the test's choice.
    void writeRecord(const QString &name, bool withPassword, const QDate &savedOn)
    {
        // The three fields are the name, the mark that the password is in the keyring, and the day
        // as eight digits. Without a password the middle field is empty but both separators stay,
        // so the day is still the third field.
        const QString record = name + kSeparator + (withPassword ? QStringLiteral("@keyring") : QString()) + kSeparator
                               + savedOn.toString(QStringLiteral("yyyyMMdd"));
        CByteCipher cipher;
        // The key has to be the program's own key for this file, or the window could not read the
        // record.
        cipher.setKey(CLocalFileCrypt().accountFileKey());
        // The file closes when this goes out of scope, so the record is complete on disk before a
        // page is opened.
        QFile file(accountFile());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(cipher.encrypt(record.toUtf8()));
    }

    // Closes what is open, shows the page at the window's full size and waits for its QML to be
    // ready. Returns null when there is no view or it does not become ready in time, so callers
    // check the result before they touch the root object.
    QQuickWidget *openPage()
    {
        m_window->closeDialog(QString());
        m_window->showDialog(kPage, QString(), true, 0, 0, m_window->width(), m_window->height(), true);
        QQuickWidget *view = m_window->dialogView(kPage);
        if (view && !QTest::qWaitFor([view] { return view->status() == QQuickWidget::Ready; }))
            return nullptr;
        return view;
    }

    // Callers use the result without a null check, so the name must exist in the page.
    static QQuickItem *item(QQuickWidget *view, const char *name)
    {
        return mwtest::findItem(view->rootObject(), QLatin1String(name));
    }

    void logOut()
    {
        CKVAppInstance *instance = CKVAppInstance::GetInstance();
        // Logging out is asked for only when someone is logged in, and the state may change later,
        // hence the wait.
        if (instance->userLogined())
            instance->logoutUser();
        QTRY_VERIFY(!instance->userLogined());
    }

    // Types the account and password, sets the box and confirms; waits for
    // the log-in and the page to close.
    void logIn(QQuickWidget *view, const QString &name, const QString &password, bool remember)
    {
        // The properties are set directly, so the result does not depend on keyboard focus or key
        // events.
        item(view, "loginAccount")->setProperty("text", name);
        item(view, "loginPassword")->setProperty("text", password);
        item(view, "loginRemember")->setProperty("checked", remember);
        // invokeMethod() returns false when the page has no such function, so a renamed QML
        // function fails here and not as a timeout below.
        QVERIFY(QMetaObject::invokeMethod(view->rootObject(), "requestConfirm"));
        // The reply arrives through the event loop, which this wait keeps running.
        QTRY_VERIFY_WITH_TIMEOUT(CKVAppInstance::GetInstance()->userLogined(), 10000);
        // A closed page may be destroyed or merely hidden, and both count. The view is tested
        // first, so the container is only asked for while the view exists.
        QTRY_VERIFY(!m_window->dialogView(kPage) || !m_window->dialogContainer(kPage)->isVisible());
    }

private slots:
    // The server, the environment variable and the password store are in place before the instance
    // and window are created, so the program does not start with the real back end or keyring.
    void initTestCase()
    {
        m_server = new vmctest::FakeBackend;
        QVERIFY(m_server->isListening());
        // The standing answer for the log-in: code 0 with the account's data. A case that wants a
        // refusal puts a single answer in front of it.
        m_server->answer("/api/v1/pc/pclogin",
                         FakeAnswer::envelope(0, QJsonObject{{QStringLiteral("token"), QStringLiteral("tok-ann")},
                                                             {QStringLiteral("nickName"), QStringLiteral("ann")},
                                                             {QStringLiteral("account"), QStringLiteral("ann")}}));
        m_server->answer("/api/v1/user/message/getmessagelist", FakeAnswer::envelope(0, QJsonArray()));
        m_savedBackEnd = qgetenv("VMC_BACKEND_URL");
        qputenv("VMC_BACKEND_URL", m_server->baseUrl().toUtf8());
        // The first function saves the password and says whether that worked, the second reads it
        // back. Both capture this object, so they must be taken out before it is destroyed.
        CLocalFileCrypt::setPasswordVault({[this](const QString &password) {
                                               if (!m_keyring)
                                                   return false;
                                               m_kept = password;
                                               return true;
                                           },
                                           [this] { return m_keyring ? m_kept : QString(); }});
        mwtest::startInstance();
        mwtest::startProgram();
        m_window = new CKVMainWindow;
        // A fixed size, which openPage() passes on as the size of the page.
        m_window->setGeometry(0, 0, 1280, 800);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanupTestCase()
    {
        // The window stops first, while the store and the server it may still use exist. Only then
        // are the store's functions removed and the server deleted.
        mwtest::stopWindow(m_window);
        CLocalFileCrypt::setPasswordVault({});
        qputenv("VMC_BACKEND_URL", m_savedBackEnd);
        delete m_server;
    }

    void init()
    {
        // Each case begins logged out, with an empty store and no record file.
        logOut();
        m_keyring = true;
        m_kept.clear();
        QFile::remove(accountFile());
    }

    // Qt Test calls this after a failed case as well, so a page left open by an early return does
    // not reach the next case.
    void cleanup() { m_window->closeDialog(QString()); }

    // A ticked box keeps the account once the log-in succeeded; the next
    // page comes filled in with the box ticked.
    void tickedBoxRemembersAfterTheLogIn()
    {
        QQuickWidget *view = openPage();
        QVERIFY(view);
        // init() removed the record, so the page must open with the box clear and no password.
        QCOMPARE(item(view, "loginRemember")->property("checked").toBool(), false);
        QCOMPARE(item(view, "loginPassword")->property("text").toString(), QString());
        logIn(view, QStringLiteral("ann"), QStringLiteral("s3cret-pw"), true);
        QCOMPARE(m_kept, QStringLiteral("s3cret-pw"));
        QFile file(accountFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Searches the raw bytes for a piece of the password, so a record that held it as plain
        // text would fail.
        QVERIFY(!file.readAll().contains("s3cret"));
        // Closed here so that the test holds no handle while the program reads or rewrites the
        // file below.
        file.close();

        // logIn() waits for userLogined() to turn true. With the first session still open that
        // wait would pass at once and prove nothing.
        logOut();
        view = openPage();
        QVERIFY(view);
        QCOMPARE(item(view, "loginAccount")->property("text").toString(), QStringLiteral("ann"));
        QCOMPARE(item(view, "loginPassword")->property("text").toString(), QStringLiteral("s3cret-pw"));
        QCOMPARE(item(view, "loginRemember")->property("checked").toBool(), true);

        // Unticked, the next successful log-in forgets the account.
        logIn(view, QStringLiteral("ann"), QStringLiteral("s3cret-pw"), false);
        QCOMPARE(m_window->getUserNamePassword(30).value(QStringLiteral("bTime")).toString(), QStringLiteral("n"));
        QVERIFY(m_window->getUserNamePassword(30).value(QStringLiteral("name")).toString().isEmpty());
    }

    // A refused log-in keeps nothing.
    void refusedLogInKeepsNothing()
    {
        // Applies to the next log-in request only; later cases get the standing answer again.
        m_server->answerOnce("/api/v1/pc/pclogin", FakeAnswer::envelope(3, QJsonValue(), QStringLiteral("wrong")));
        QQuickWidget *view = openPage();
        QVERIFY(view);
        // The fields are set here instead of through logIn(), because that helper waits for a
        // success which does not come.
        item(view, "loginAccount")->setProperty("text", QStringLiteral("ann"));
        item(view, "loginPassword")->setProperty("text", QStringLiteral("wrong-pw"));
        item(view, "loginRemember")->setProperty("checked", true);
        QVERIFY(QMetaObject::invokeMethod(view->rootObject(), "requestConfirm"));
        // The error text shows that the refusal has arrived. Checking the store and the file any
        // earlier would pass simply because nothing had happened yet.
        QTRY_VERIFY_WITH_TIMEOUT(!item(view, "loginPassword")->property("errorText").toString().isEmpty(), 10000);
        QVERIFY(!CKVAppInstance::GetInstance()->userLogined());
        QVERIFY(m_kept.isEmpty());
        QVERIFY(!QFile::exists(accountFile()));
    }

    // The rows sit on both sides of the limit: 30 days still fills the page, 31 does not. The last
    // row is fresh, so only the missing password can empty the page.
    void rememberedRecordFillsThePage_data()
    {
        QTest::addColumn<int>("age");
        QTest::addColumn<bool>("withPassword");
        QTest::addColumn<bool>("filled");
        QTest::newRow("saved today") << 0 << true << true;
        QTest::newRow("thirty days old") << 30 << true << true;
        QTest::newRow("thirty-one days old") << 31 << true << false;
        QTest::newRow("no password kept") << 0 << false << false;
    }
    // Up to 30 days the record fills the page and ticks the box; past them,
    // or without its password, the box is clear and the record forgotten.
    void rememberedRecordFillsThePage()
    {
        QFETCH(int, age);
        QFETCH(bool, withPassword);
        QFETCH(bool, filled);
        // The store holds a password in every row, so in the last one it is the missing mark in
        // the record that decides, not an empty store.
        m_kept = QStringLiteral("kept-pw");
        // Written before the page opens, since the page takes its fields from the record at that
        // moment.
        writeRecord(QStringLiteral("ann"), withPassword, QDate::currentDate().addDays(-age));
        QQuickWidget *view = openPage();
        QVERIFY(view);
        QCOMPARE(item(view, "loginRemember")->property("checked").toBool(), filled);
        QCOMPARE(item(view, "loginPassword")->property("text").toString(), filled ? m_kept : QString());
        if (filled) {
            QCOMPARE(item(view, "loginAccount")->property("text").toString(), QStringLiteral("ann"));
            QCOMPARE(m_window->getUserNamePassword(30).value(QStringLiteral("bTime")).toString(), QStringLiteral("y"));
        } else {
            // The limit is far above the 31 days of the oldest row, so a record still on disk
            // would be returned. An empty name therefore means it is gone, not just too old.
            const QVariantMap left = m_window->getUserNamePassword(36100);
            QVERIFY2(left.value(QStringLiteral("name")).toString().isEmpty(), "the record was not forgotten");
        }
    }
};

VMC_TEST_CLASS(TestMainWindowLogin)
#include "tst_mainwindow_login.moc"
