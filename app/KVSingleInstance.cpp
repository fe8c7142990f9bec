#include "app/KVSingleInstance.h"

#include "app/KVSingleInstanceBlock.h"
#include "app/KVSingleInstanceProtocol.h"
#include "app/KVSystemMessageBox.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <QDir>
#include <QLocalSocket>
#include <QSharedMemory>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr int kAnnounceTimeoutMs = 2000;
// Detection takes milliseconds; a lock held longer belongs to a hung start,
// and this one then goes on without it rather than waiting for ever.
constexpr int kLockTimeoutMs = 5000;
constexpr int kLockRetryMs = 20;

// The start-up lock: flock on a file in the user's private folder, which no
// other user can create or hold. Released by the system when a holder dies.
class StartLock
{
public:
    ~StartLock() { release(); }

    bool acquire(QString *why)
    {
        const QString path = CKVSingleInstanceProtocol::lockFilePath();
        if (path.isEmpty()) {
            *why = QStringLiteral("no private folder");
            return false;
        }
        m_fd = ::open(QFile::encodeName(path).constData(),
                      O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
        if (m_fd < 0) {
            *why = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        QDeadlineTimer deadline(kLockTimeoutMs);
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                *why = QString::fromLocal8Bit(std::strerror(errno));
                release();
                return false;
            }
            if (deadline.hasExpired()) {
                *why = QStringLiteral("held by another start for %1 ms").arg(kLockTimeoutMs);
                release();
                return false;
            }
            QThread::msleep(kLockRetryMs);
        }
        return true;
    }

    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

// Detaching the last attachment of a System V segment removes it. The owner of a
// live block stays attached for its whole run, so this removes only a block
// whose owner died; the caller holds the start-up lock, so no owner can be between
// creating its block and attaching to it.
void releaseAbandonedBlock(const QString &key)
{
    QSharedMemory probe(key);
    if (probe.attach(QSharedMemory::ReadOnly))
        probe.detach();
}

QStringList absolutePaths(const QStringList &arguments, const QString &startFolder)
{
    const QDir folder(startFolder);
    QStringList paths;
    for (const QString &argument : arguments) {
        if (!argument.isEmpty())
            paths.append(QDir::cleanPath(folder.absoluteFilePath(argument)));
    }
    return paths;
}

void writeBlock(const QStringList &paths)
{
    QSharedMemory block(CKVSingleInstanceProtocol::memoryKey());
    if (!block.attach(QSharedMemory::ReadWrite)) {
        writeLog(QStringLiteral("hand-off block not attached: ") + block.errorString());
        return;
    }
    if (block.lock()) {
        const QByteArray bytes = CKVSingleInstanceBlock::compose(paths);
        std::memcpy(block.data(), bytes.constData(), size_t(std::min(block.size(), bytes.size())));
        block.unlock();
    }
    block.detach();
}

// Tells the running instance to read the block, then sends the paths that did
// not fit there one by one. False when the instance was not reached or not all
// was written.
bool announce(const QStringList &rest)
{
    QLocalSocket socket;
    socket.connectToServer(CKVSingleInstanceProtocol::serverName());
    if (!socket.waitForConnected(kAnnounceTimeoutMs)) {
        // The running instance also reads the block when it starts listening.
        writeLog(QStringLiteral("running instance not reached: ") + socket.errorString());
        return false;
    }
    QByteArray bytes = CKVSingleInstanceProtocol::userInfoMessage(CKVSingleInstanceProtocol::kAnnounceWParam,
                                                                  CKVSingleInstanceProtocol::kAnnounceLParam);
    for (const QString &path : rest)
        bytes += CKVSingleInstanceProtocol::copyDataMessage(CKVSingleInstanceProtocol::kAnnounceWParam, path);
    socket.write(bytes);
    bool written = true;
    while (written && socket.bytesToWrite() > 0)
        written = socket.waitForBytesWritten(kAnnounceTimeoutMs);
    if (!written)
        writeLog(QStringLiteral("hand-off to the running instance not completed: ") + socket.errorString());
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kAnnounceTimeoutMs);
    return written;
}

} // namespace

struct CKVSingleInstance::Private
{
    QSharedMemory memory{CKVSingleInstanceProtocol::memoryKey()};
    bool first = false;
};

CKVSingleInstance::CKVSingleInstance()
    : d(std::make_unique<Private>())
{
}

CKVSingleInstance::~CKVSingleInstance() = default;

bool CKVSingleInstance::tryToRun()
{
    if (d->first)
        return true;

    StartLock lock;
    QString why;
    const bool guarded = lock.acquire(&why);
    if (!guarded)
        writeLog(QStringLiteral("instance lock not taken, detecting without it: ") + why);

    bool created = d->memory.create(CKVSingleInstanceBlock::kSize, QSharedMemory::ReadWrite);
    if (!created && d->memory.error() == QSharedMemory::AlreadyExists) {
        releaseAbandonedBlock(d->memory.key());
        created = d->memory.create(CKVSingleInstanceBlock::kSize, QSharedMemory::ReadWrite);
        if (created)
            writeLog(QStringLiteral("took over the hand-off block of an instance that ended without releasing it"));
    }
    const bool running = !created && d->memory.error() == QSharedMemory::AlreadyExists;
    if (!created && !running)
        writeLog(QStringLiteral("hand-off block not created, starting without single-instance check: ")
                 + d->memory.errorString());

    lock.release();
    d->first = !running;
    return d->first;
}

bool CKVSingleInstance::isFirstInstance() const
{
    return d->first;
}

int CKVSingleInstance::handOff(const QStringList &arguments, const QString &startFolder)
{
    const QStringList paths = absolutePaths(arguments, startFolder);
    CKVAppSetting *settings = CKVAppSetting::GetInstance();
    const bool anySupported = std::any_of(paths.cbegin(), paths.cend(), [settings](const QString &path) {
        return settings->supportFileFormat(path);
    });

    // Without a supported file the block is only cleared, so that the running
    // instance never reopens what an earlier process left there.
    writeBlock(anySupported ? paths : QStringList());
    // What does not fit the block goes over the socket; without the running
    // instance it would be dropped, which the exit code and the log say.
    const QStringList rest = anySupported ? CKVSingleInstanceBlock::leftOver(paths) : QStringList();
    const bool handedOver = !anySupported || announce(rest) || rest.isEmpty();

    writeLog(QStringLiteral("mem.create failed,The program is already running!"));
    if (!handedOver) {
        writeLog(QStringLiteral("%1 file(s) not handed to the running instance: the block is full and the "
                                "instance was not reached").arg(rest.size()));
        return 1;
    }
    if (arguments.isEmpty()) {
        CKVTranslator *translator = CKVTranslator::GetInstance();
        CKVSystemMessageBox::information(
            translator->getString(QStringLiteral("IDS_MSGBOX_INFO_TITLE"), QStringLiteral("Information")),
            translator->getString(QStringLiteral("IDS_PROGRAM_IS_RUNNING"),
                                  QStringLiteral("The program is already running. Please try again later")));
    }
    return 0;
}
