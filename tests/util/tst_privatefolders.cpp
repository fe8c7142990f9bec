#include "TestMain.h"

#include <QDir>
#include <QStandardPaths>
#include <QtTest>

#include <pwd.h>
#include <unistd.h>

// Every test runs with private HOME, TMPDIR and XDG folders: through CTest's
// wrapper, and also when a test binary is started directly (a second CTest
// entry runs this class that way).
class TestPrivateFolders : public QObject
{
    Q_OBJECT

private slots:
    void foldersArePrivate_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("home") << QDir::homePath();
        QTest::newRow("temp") << QDir::tempPath();
        QTest::newRow("config") << QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QTest::newRow("data") << QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QTest::newRow("cache") << QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        QTest::newRow("runtime") << QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    }
    void foldersArePrivate()
    {
        QFETCH(QString, path);
        const QString root = qEnvironmentVariable("VMC_TEST_PRIVATE_ROOT");
        QVERIFY(!root.isEmpty());
        QVERIFY2(path.startsWith(root + QLatin1Char('/')), qPrintable(path));
        QVERIFY(QFileInfo(path).isDir());
        if (const passwd *user = getpwuid(getuid()))
            QVERIFY(QDir(path) != QDir(QString::fromLocal8Bit(user->pw_dir)));
    }
};

VMC_TEST_CLASS(TestPrivateFolders)
#include "tst_privatefolders.moc"
