// Where a walk points the back end: the variables over the owner-only file,
// https and wss only, and the settings store following it.

#include "TestMain.h"
#include "tst_settingfixture.h"

#include "util/BackEndOverride.h"

#include <QFile>
#include <QtTest>

using settingtest::StoreFixture;

namespace {

// Sets or removes an environment variable for the length of a scope and puts the earlier state
// back at its end, even when a failed check returns early from the test.
class EnvGuard
{
public:
    EnvGuard(const char *name, const QByteArray &value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_saved(qgetenv(name))
    {
        // A null array removes the variable, while an empty but non-null one would set it to an
        // empty value. The rows pass QByteArray() to mean "not set".
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvGuard()
    {
        // The flag tells a variable that was set to nothing from one that was not set, which the
        // saved bytes alone would not show.
        if (m_had)
            qputenv(m_name, m_saved);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; the string literals used here
    // do.
    const char *m_name;
    bool m_had;
    QByteArray m_saved;
};

// Writes the configuration file below the fixture's XDG_CONFIG_HOME. The mode is set after
// writing, because the reader's decision depends on the permissions it finds.
void writeConf(const StoreFixture &f, const QByteArray &text, QFileDevice::Permissions mode)
{
    const QString path = f.write(QStringLiteral("XDG_CONFIG_HOME/velmoracode/backend.conf"), text);
    QFile::setPermissions(path, mode);
}

const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

// Each test prepares the file and variables first and only then calls read() or restarts the
// store, since both take their values from that state.
class TestBackEndOverride : public QObject
{
    Q_OBJECT

private slots:
    void readsWhatItMay_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("othersMayRead");
        QTest::addColumn<QByteArray>("backEndVar");
        QTest::addColumn<QByteArray>("relayVar");
        QTest::addColumn<QString>("backEnd");
        QTest::addColumn<QString>("relay");
        const QByteArray conf("backend=https://127.0.0.1:4443/\nrelay=wss://127.0.0.1:4444\n");
        QTest::newRow("owner-only file") << conf << false << QByteArray() << QByteArray()
                                         << QStringLiteral("https://127.0.0.1:4443") << QStringLiteral("127.0.0.1:4444");
        // The same text with group and other read permission yields nothing at all, not even a
        // part of it.
        QTest::newRow("file others may read") << conf << true << QByteArray() << QByteArray() << QString() << QString();
        // The variable wins for its own value only: the back end comes from it with port 5555,
        // while the relay still comes from the file with port 4444.
        QTest::newRow("variable over file") << conf << false << QByteArray("https://127.0.0.1:5555") << QByteArray()
                                            << QStringLiteral("https://127.0.0.1:5555") << QStringLiteral("127.0.0.1:4444");
        // An empty file column means that no file is written, so these two variables are the only
        // source and both schemes are refused.
        QTest::newRow("http refused") << QByteArray() << false << QByteArray("http://127.0.0.1:5555")
                                      << QByteArray("ws://127.0.0.1:1") << QString() << QString();
        // A relay may be given without a scheme and is then taken as host and port unchanged.
        QTest::newRow("bare relay host") << QByteArray() << false << QByteArray() << QByteArray("relay.test:9000")
                                         << QString() << QStringLiteral("relay.test:9000");
        // An address that carries a user name is refused even though its scheme is https.
        QTest::newRow("address with user") << QByteArray("backend=https://me@127.0.0.1/\n") << false << QByteArray()
                                           << QByteArray() << QString() << QString();
    }
    void readsWhatItMay()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, othersMayRead);
        QFETCH(QByteArray, backEndVar);
        QFETCH(QByteArray, relayVar);
        QFETCH(QString, backEnd);
        QFETCH(QString, relay);
        StoreFixture f;
        EnvGuard b("VMC_BACKEND_URL", backEndVar);
        EnvGuard r("VMC_RELAY_HOST", relayVar);
        if (!file.isEmpty())
            writeConf(f, file, othersMayRead ? kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther : kOwnerOnly);
        const CBackEndOverride found = CBackEndOverride::read();
        QCOMPARE(found.backEnd, backEnd);
        QCOMPARE(found.relayHost, relay);
    }

    void theSettingsFollowIt()
    {
        StoreFixture f;
        EnvGuard b("VMC_BACKEND_URL", "https://127.0.0.1:4443");
        EnvGuard r("VMC_RELAY_HOST", "127.0.0.1:4444");
        // The variables must be in place before the restart, which hands back the store that is
        // then queried.
        CKVAppSetting *store = f.restart();
        QCOMPARE(store->getBackEndUrl(), QStringLiteral("https://127.0.0.1:4443"));
        // The upload address is derived: the back end's address followed by /api/v1/upload.
        QCOMPARE(store->getUploadUrl(), QStringLiteral("https://127.0.0.1:4443/api/v1/upload"));
        QCOMPARE(store->getMessageServerHost(), QStringLiteral("127.0.0.1:4444"));
    }

    // The web pages' addresses come from the file alone; a plain http one is
    // refused and the installation's address stays.
    void webPagesFollowTheFile()
    {
        StoreFixture f;
        // Null values remove both variables, so values set in the surrounding environment cannot
        // leak into the result.
        EnvGuard b("VMC_BACKEND_URL", QByteArray());
        EnvGuard r("VMC_RELAY_HOST", QByteArray());
        writeConf(f,
                  "partner=https://127.0.0.1:4443/partner/\naccountcentre=https://127.0.0.1:4443/account\n"
                  "cloudprinting=http://127.0.0.1:4443/print\n",
                  kOwnerOnly);
        // Each key is judged alone: the http line is dropped while the two https lines beside it
        // are kept, the first without its trailing slash.
        const CBackEndOverride found = CBackEndOverride::read();
        QCOMPARE(found.partner, QStringLiteral("https://127.0.0.1:4443/partner"));
        QCOMPARE(found.accountCentre, QStringLiteral("https://127.0.0.1:4443/account"));
        QVERIFY(found.cloudPrinting.isEmpty());
        QVERIFY(found.backEnd.isEmpty());
        CKVAppSetting *store = f.restart();
        const QString installedPrinting = store->getCloudPrintingUrl();
        // The partner key of the file feeds this getter.
        QCOMPARE(store->getSallowenUrl(), QStringLiteral("https://127.0.0.1:4443/partner"));
        QCOMPARE(store->getAccountCenterUrl(), QStringLiteral("https://127.0.0.1:4443/account"));
        // The refused address must not reach the store, so the printing address it reports may not
        // contain the local host from the file.
        QVERIFY(!installedPrinting.contains(QStringLiteral("127.0.0.1")));
    }
};

VMC_TEST_CLASS(TestBackEndOverride)
#include "tst_backendoverride.moc"
