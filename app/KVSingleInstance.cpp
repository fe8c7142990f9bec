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
#include <QSystemSemaphore>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kAnnounceTimeoutMs = 2000;

// Detaching the last attachment of a System V segment removes it. The owner of a
// live block stays attached for its whole run, so this removes only a block
// whose owner died; the caller holds the semaphore, so no owner can be between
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

void announce()
{
    QLocalSocket socket;
    socket.connectToServer(CKVSingleInstanceProtocol::serverName());
    if (!socket.waitForConnected(kAnnounceTimeoutMs)) {
        // The running instance also reads the block when it starts listening.
        writeLog(QStringLiteral("running instance not reached: ") + socket.errorString());
        return;
    }
    socket.write(CKVSingleInstanceProtocol::userInfoMessage(CKVSingleInstanceProtocol::kAnnounceWParam,
                                                            CKVSingleInstanceProtocol::kAnnounceLParam));
    socket.waitForBytesWritten(kAnnounceTimeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kAnnounceTimeoutMs);
}

} // namespace

struct CKVSingleInstance::Private
{
    QSystemSemaphore semaphore{CKVSingleInstanceProtocol::semaphoreKey(), 1, QSystemSemaphore::Open};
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

    const bool guarded = d->semaphore.acquire();
    if (!guarded)
        writeLog(QStringLiteral("instance semaphore not acquired: ") + d->semaphore.errorString());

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

    if (guarded)
        d->semaphore.release();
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
    if (anySupported)
        announce();

    writeLog(QStringLiteral("mem.create failed,The program is already running!"));
    if (arguments.isEmpty()) {
        CKVTranslator *translator = CKVTranslator::GetInstance();
        CKVSystemMessageBox::information(
            translator->getString(QStringLiteral("IDS_MSGBOX_INFO_TITLE"), QStringLiteral("Information")),
            translator->getString(QStringLiteral("IDS_PROGRAM_IS_RUNNING"),
                                  QStringLiteral("The program is already running. Please try again later")));
    }
    return 0;
}
