/*
 * Starts the test program again as a child that installs the crash handler and dies by a signal,
 * then reads the record it left on disk. The parent passes the signal, the dump folder and the
 * cache location through the environment, and selects the child class by name on the command line.
 * The record is checked for its name, permissions and fields, and for the absence of a planted
 * secret. A separate case has init() refuse a folder that cannot exist.
 */
#include "TestFixtures.h"
#include "TestMain.h"

#include "framework/CrashHandler.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <cstdlib>

namespace {

// Run as a child of the test: installs the handler and dies by the signal
// named in the environment. Registered without VMC_TEST_CLASS so it is no
// CTest test of its own.
const char kChildName[] = "crash-child";
// Planted in both the upload address and the environment, so a single substring search finds a
// leak from either.
const char kSecret[] = "s3cr3t-token-7f9a";

class CrashChild : public QObject
{
    Q_OBJECT

private slots:
    void crash()
    {
        // Running every class of the suite in one go must not kill the run.
        if (qEnvironmentVariableIsEmpty("VMC_CRASH_SIGNAL"))
            QSKIP("only run as the crashing child");
        CZoCrashSettingInfo info;
        // Empty in the second data row, which makes init() choose its default folder under the
        // cache location.
        info.dumpFolder = qEnvironmentVariable("VMC_CRASH_FOLDER");
        info.terminalCode = QStringLiteral("terminal-42");
        info.uploadUrl = QStringLiteral("https://example.invalid/upload?token=") + QLatin1String(kSecret);
        info.product = QStringLiteral("16");
        // The line feed tries to start a line of its own in the record; the parent expects it
        // replaced by a question mark.
        info.version = QStringLiteral("brumelle1.0.0\nforged: line");
        if (!CZoCrashHandler::init(info))
            std::exit(3);
        const QByteArray how = qgetenv("VMC_CRASH_SIGNAL");
        if (how == "abort")
            std::abort();
        std::raise(SIGSEGV);
    }
};

// The constant exists for its initializer, which registers the class at program start, before the
// command line is looked up.
const int s_childRegistration =
    vmctest::registerTestClass(kChildName, []() -> QObject * { return new CrashChild; });

} // namespace

class CrashHandlerTest : public QObject
{
    Q_OBJECT

private slots:
    // The two rows cover both signals and both ways of choosing the folder.
    void childCrashLeavesARecord_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("explicitFolder");
        QTest::addColumn<QString>("signalName");
        QTest::newRow("segfault, given folder") << "segv" << true << "SIGSEGV";
        QTest::newRow("abort, default folder") << "abort" << false << "SIGABRT";
    }

    void childCrashLeavesARecord()
    {
        QFETCH(QString, how);
        QFETCH(bool, explicitFolder);
        QFETCH(QString, signalName);
        vmctest::TempFolder folder;
        const QString dumps = folder.file(QStringLiteral("dumps"));
        const QString cache = folder.file(QStringLiteral("cache"));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VMC_CRASH_SIGNAL"), how);
        // Inserted even when empty, so that a value inherited from the caller cannot take effect.
        env.insert(QStringLiteral("VMC_CRASH_FOLDER"), explicitFolder ? dumps : QString());
        // QStandardPaths takes the cache location from this variable on Linux, which keeps the
        // default dumps inside the temporary folder.
        env.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
        env.insert(QStringLiteral("VMC_SECRET"), QLatin1String(kSecret));
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QLatin1String(kChildName), QStringLiteral("crash")});
        QVERIFY(child.waitForStarted());
        // Read while the child is known to the QProcess; after it has finished, processId()
        // returns 0.
        const qint64 pid = child.processId();
        QVERIFY(child.waitForFinished(60000));
        // The handler must still let the signal end the process: a child that exits normally after
        // writing its record would fail here.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        // Where the child's application name puts its cache.
        const QString expectedFolder =
            explicitFolder ? dumps
                           : cache + QLatin1Char('/') + QCoreApplication::organizationName() + QLatin1Char('/')
                                 + QCoreApplication::applicationName() + QStringLiteral("/crash");
        const QStringList records = QDir(expectedFolder).entryList({QStringLiteral("crash_*.txt")}, QDir::Files);
        QCOMPARE(records.size(), 1);
        // The process id in the name ties the record to this child.
        QVERIFY(records.first().startsWith(QStringLiteral("crash_%1_").arg(pid)));

        QFile file(QDir(expectedFolder).filePath(records.first()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The mask leaves only the read bits of group and others, and both must be off.
        QCOMPARE(file.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
        const QString record = QString::fromUtf8(file.readAll());
        QVERIFY2(record.contains(QStringLiteral("(%1)").arg(signalName)), qPrintable(record));
        QVERIFY(record.contains(QStringLiteral("product: 16\n")));
        QVERIFY(record.contains(QStringLiteral("version: brumelle1.0.0?forged: line\n")));
        QVERIFY(record.contains(QStringLiteral("terminal: terminal-42\n")));
        QVERIFY(record.contains(QStringLiteral("backtrace:")));
        // Nothing of the environment, the command line or the upload address.
        QVERIFY(!record.contains(QLatin1String(kSecret)));
        // The class name was the child's first argument, so its presence would mean the command
        // line was recorded.
        QVERIFY(!record.contains(QLatin1String(kChildName)));
        QVERIFY(!record.contains(QStringLiteral("VMC_")));
        QVERIFY(!record.contains(QStringLiteral("example.invalid")));
        QVERIFY(!record.contains(cache));
    }

    void unusableFolderIsRefused()
    {
        vmctest::TempFolder folder;
        // A regular file stands where the parent folder should be, so no folder can be created
        // below it and init() has to return false.
        const QString blocker = folder.write(QStringLiteral("file"), "x");
        CZoCrashSettingInfo info;
        info.dumpFolder = blocker + QStringLiteral("/dumps");
        QVERIFY(!CZoCrashHandler::init(info));
    }
};

VMC_TEST_CLASS(CrashHandlerTest)

#include "tst_values_crash.moc"
