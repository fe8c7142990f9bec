/*
 * Runs servicekeys::readAccount against a temporary configuration directory and checks the account
 * it returns with no file, with a private file, with a file open to others and with environment
 * variables alone. initTestCase redirects the configuration path once, before the tests; writeFile
 * then puts an account file there with chosen permissions. cleanup runs after each test and each
 * data row, so neither the file nor the variables leak into the next case.
 */
#include "TestMain.h"

#include "servicekeys/ServiceAccount.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The service account reader: the user-only file, the environment over it,
// and a file others may read refused.
class TestServiceAccount : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    void writeFile(const QByteArray &text, QFileDevice::Permissions permissions)
    {
        const QString path = servicekeys::accountFilePath("translation");
        // The subdirectory does not exist in a fresh temporary directory, and QFile::open creates
        // no directories.
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        // Set explicitly after writing, so the umask in force when the file was created has no say
        // in the result.
        QVERIFY(file.setPermissions(permissions));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Has to come before the first readAccount, or the tests would look in the user's real
        // configuration.
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
    }
    void cleanup()
    {
        // The result is ignored because some tests write no file.
        QFile::remove(servicekeys::accountFilePath("translation"));
        for (const char *name : {"VMC_TRANSLATION_HOST", "VMC_TRANSLATION_APP_ID",
                                 "VMC_TRANSLATION_API_KEY", "VMC_TRANSLATION_API_SECRET"})
            qunsetenv(name);
    }

    void nothingConfigured()
    {
        QCOMPARE(servicekeys::accountFilePath("translation"),
                 m_dir.filePath("velmoracode/translation.account"));
        const servicekeys::ServiceAccount account = servicekeys::readAccount("translation");
        QVERIFY(!account.isComplete());
        QVERIFY(account.host.isEmpty() && account.apiSecret.isEmpty());
    }

    void userOnlyFile()
    {
        // The text mixes in a comment, blanks around a key and its value, and an unknown key. The
        // secret itself ends in "==", so a line has to be split at its first '=' alone.
        writeFile("# the translation service\n host = mt.example:8443 \napp_id=0a1b2c3d\n"
                  "api_key=00112233445566778899aabbccddeeff\napi_secret=QUJD+/==\nother=1\n",
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const servicekeys::ServiceAccount account = servicekeys::readAccount("translation");
        QVERIFY(account.isComplete());
        QCOMPARE(account.host, QStringLiteral("mt.example:8443"));
        QCOMPARE(account.appId, QStringLiteral("0a1b2c3d"));
        QCOMPARE(account.apiKey, QStringLiteral("00112233445566778899aabbccddeeff"));
        QCOMPARE(account.apiSecret, QStringLiteral("QUJD+/=="));
        // The environment wins, value by value.
        qputenv("VMC_TRANSLATION_HOST", "127.0.0.1:1234");
        const servicekeys::ServiceAccount mixed = servicekeys::readAccount("translation");
        QCOMPARE(mixed.host, QStringLiteral("127.0.0.1:1234"));
        QCOMPARE(mixed.apiSecret, QStringLiteral("QUJD+/=="));
    }

    void othersMayReadTheFile_data()
    {
        QTest::addColumn<int>("extra");
        // Each row adds one permission bit to owner read and write, so each bit must be enough by
        // itself for a refusal.
        QTest::newRow("group read") << int(QFileDevice::ReadGroup);
        QTest::newRow("world read") << int(QFileDevice::ReadOther);
        QTest::newRow("world write") << int(QFileDevice::WriteOther);
    }
    void othersMayReadTheFile()
    {
        QFETCH(int, extra);
        // The four values are present, so an incomplete account can't be blamed on a missing key.
        writeFile("host=h\napp_id=a\napi_key=k\napi_secret=s\n",
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::Permissions(extra));
        // Must precede the read; the test also fails if this warning never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("may be read or written by others"));
        const servicekeys::ServiceAccount account = servicekeys::readAccount("translation");
        QVERIFY(!account.isComplete());
        QVERIFY(account.apiSecret.isEmpty());
    }

    void environmentOnly()
    {
        qputenv("VMC_TRANSLATION_HOST", "h");
        qputenv("VMC_TRANSLATION_APP_ID", "a");
        qputenv("VMC_TRANSLATION_API_KEY", "k");
        // Three of the four values are not enough.
        QVERIFY(!servicekeys::readAccount("translation").isComplete());
        qputenv("VMC_TRANSLATION_API_SECRET", "s");
        QVERIFY(servicekeys::readAccount("translation").isComplete());
        // The variable names carry the account's name, so the translation values must not complete
        // another account.
        QVERIFY(!servicekeys::readAccount("speech").isComplete());
    }
};

VMC_TEST_CLASS(TestServiceAccount)

#include "tst_service_account.moc"
