// The single-instance names cannot be planted by another user, the start-up
// lock is never waited for without end, and files that do not fit the hand-off
// block still reach the running instance.

#include "TestFixtures.h"
#include "TestMain.h"

#include "app/KVSingleInstance.h"
#include "app/KVSingleInstanceBlock.h"
#include "app/KVSingleInstanceProtocol.h"
#include "app/KVSingleInstanceReceiver.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"

#include <QSharedMemory>
#include <QSignalSpy>
#include <QSystemSemaphore>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Uses lstat, so a symbolic link would report its own mode and not its target's. If the call
// fails, info stays zeroed and the result is 0, which matches neither mode the tests expect. The
// mask drops the file type but keeps the setuid, setgid and sticky bits, so a stray one of those
// fails a comparison too.
int modeOf(const QString &path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return int(info.st_mode & 07777);
}

// An existing picture whose absolute path takes about `bytes` bytes.
QString longPath(const vmctest::TempFolder &folder, const QString &tag, int bytes)
{
    QString path = folder.path() + QLatin1Char('/') + tag;
    // File systems commonly limit one name to 255 bytes, so the length is spread over folders of
    // 190 characters. Each pass adds 191 with the slash and stops once at most 200 remain for the
    // file name.
    while (path.size() + 200 < bytes)
        path += QLatin1Char('/') + QString(190, QLatin1Char('d'));
    // The slash and ".png" take the 5 subtracted here. With bytes 1500 and a path of 1310 so far,
    // 185 letters bring the total to exactly 1500. qMax keeps a name of one letter when the folder
    // alone is already too long.
    path += QLatin1Char('/') + QString(qMax(1, bytes - path.size() - 5), QLatin1Char('p')) + QStringLiteral(".png");
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("x");
    return path;
}

} // namespace

// Both sides run in one process: a CKVSingleInstance object plays the running program, and the
// static handOff plays the second start.
class SingleInstanceHardeningTest : public QObject
{
    Q_OBJECT

private:
    // Set only between init and cleanup. A new folder for each test means logText never finds a
    // message left by an earlier one.
    vmctest::TempFolder *m_logFolder = nullptr;

    QString logText() const { return vmctest::readText(m_logFolder->file(QStringLiteral("KVLog.txt"))); }

private slots:
    void init()
    {
        m_logFolder = new vmctest::TempFolder;
        initLogFile(m_logFolder->file(QStringLiteral("KVLog.txt")));
    }

    void cleanup()
    {
        // The log file lives in the folder, so it is closed before the folder is deleted.
        closeLogFile();
        delete m_logFolder;
        m_logFolder = nullptr;
    }

    void cleanupTestCase() { CKVAppSetting::ReleaseInstance(); }

    void namesCarryAPrivateSecret()
    {
        const QString folder = CKVSingleInstanceProtocol::privateFolder();
        QCOMPARE(folder, qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/velmoracode"));
        QCOMPARE(modeOf(folder), 0700);
        const QString key = CKVSingleInstanceProtocol::memoryKey();
        QCOMPARE(modeOf(folder + QStringLiteral("/instance.key")), 0600);
        const QString secret = key.section(QLatin1Char('_'), -1);
        QCOMPARE(secret.size(), 32);
        QCOMPARE(vmctest::readText(folder + QStringLiteral("/instance.key")), secret);
        QVERIFY(CKVSingleInstanceProtocol::semaphoreKey().endsWith(secret));
        // A second call must give the same key, or two starts would never meet on the same block.
        QCOMPARE(CKVSingleInstanceProtocol::memoryKey(), key);
        QVERIFY(CKVSingleInstanceProtocol::lockFilePath().startsWith(folder + QLatin1Char('/')));
    }

    // Another user knows the uid and the runtime folder, so the names without
    // the secret are what they would plant: a block that says "running" and a
    // semaphore nobody can take.
    void plantedNamesDoNotBlockTheStart()
    {
        const QString key = CKVSingleInstanceProtocol::memoryKey();
        const QString oldMemory = key.left(key.lastIndexOf(QLatin1Char('_')));
        const QString semaphore = CKVSingleInstanceProtocol::semaphoreKey();
        const QString oldSemaphore = semaphore.left(semaphore.lastIndexOf(QLatin1Char('_')));
        QSharedMemory plantedBlock(oldMemory);
        QVERIFY(plantedBlock.create(CKVSingleInstanceBlock::kSize));
        // The count starts at 0 and nothing here releases it, so an acquire on this name would
        // block.
        QSystemSemaphore plantedSemaphore(oldSemaphore, 0, QSystemSemaphore::Create);

        CKVSingleInstance instance;
        QVERIFY(instance.tryToRun()); // returning at all: nothing planted is waited on
        QVERIFY(instance.isFirstInstance());
    }

    void heldLockIsWaitedForBoundedly()
    {
        const int fd = ::open(QFile::encodeName(CKVSingleInstanceProtocol::lockFilePath()).constData(),
                              O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(fd >= 0);
        // An flock lock belongs to the open file description, so another open of the same file
        // conflicts with it even within this process.
        QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
        {
            CKVSingleInstance instance;
            QVERIFY(instance.tryToRun());
        }
        ::close(fd);
        QVERIFY2(logText().contains(QStringLiteral("instance lock not taken")), qPrintable(logText()));
    }

    void pathsBeyondTheBlockFollowOverTheSocket()
    {
        vmctest::TempFolder folder;
        const QStringList paths{longPath(folder, QStringLiteral("a"), 1500), longPath(folder, QStringLiteral("b"), 1500),
                                longPath(folder, QStringLiteral("c"), 1500), longPath(folder, QStringLiteral("d"), 300)};
        QVERIFY(QFileInfo::exists(paths.at(2)));
        // The third path does not fit after the first two (3000 characters), yet the shorter
        // fourth still does. One path too many therefore does not end the packing.
        QCOMPARE(CKVSingleInstanceBlock::leftOver(paths), QStringList{paths.at(2)});

        CKVSingleInstance first;
        QVERIFY(first.tryToRun());
        CKVSingleInstanceReceiver receiver;
        QStringList received;
        // Paths may arrive in more than one signal, so they are appended.
        connect(&receiver, &CKVSingleInstanceReceiver::filesReceived, this,
                [&received](const QStringList &files) { received += files; });
        QVERIFY(receiver.start());

        QCOMPARE(CKVSingleInstance::handOff(paths, folder.path()), 0);
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 4, 30000);
        // The paths from the block come first and the left-over one last, so the order differs
        // from the one passed in.
        QCOMPARE(received, (QStringList{paths.at(0), paths.at(1), paths.at(3), paths.at(2)}));
    }

    void pathsThatCannotBeHandedOverFailTheStart()
    {
        vmctest::TempFolder folder;
        const QStringList paths{longPath(folder, QStringLiteral("a"), 2500), longPath(folder, QStringLiteral("b"), 2500)};
        CKVSingleInstance first;
        QVERIFY(first.tryToRun()); // holds the block but does not listen
        // One of the two paths fits the block, but the other has no listener to go to, so the
        // whole hand-off returns 1 and the log counts one file.
        QCOMPARE(CKVSingleInstance::handOff(paths, folder.path()), 1);
        QVERIFY2(logText().contains(QStringLiteral("1 file(s) not handed to the running instance")),
                 qPrintable(logText()));
    }
};

VMC_TEST_CLASS(SingleInstanceHardeningTest)
#include "tst_singleinstance_hardening.moc"
