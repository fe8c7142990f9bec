/*
 * Keeps the program's log in a folder private to the user, and offers two file helpers, a readable
 * size and a key for a file's state. logFilePath finds a usable folder and initLogFile opens the
 * file; until then, and after closeLogFile, writeLog drops its lines. The open file, its stream
 * and the clock sit in one LogState behind a mutex.
 */
#include "util/KVLog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QTextCodec>
#include <QTextStream>

#include <memory>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bytes, checked only when the log is opened, so a long run can grow past it.
constexpr qint64 kMaxLogSize = 100000;

// Worker threads log too, so every access to the open file goes through the mutex:
// lines never interleave and each delta is measured against the line written before it.
struct LogState
{
    QMutex mutex;
    std::unique_ptr<QFile> file;
    // Declared after the file so that it is destroyed first; it writes through a plain pointer to
    // that file.
    std::unique_ptr<QTextStream> stream;
    QString pid;
    QElapsedTimer clock;
    qint64 previous = 0;
};

LogState &logState()
{
    static LogState state;
    return state;
}

QString absoluteEnvFolder(const char *variable)
{
    // A relative value would depend on the working directory, so it counts as unset.
    const QString value = qEnvironmentVariable(variable);
    return value.startsWith(QLatin1Char('/')) ? QDir::cleanPath(value) : QString();
}

} // namespace

bool makePrivateFolder(const QString &folder)
{
    const QByteArray name = QFile::encodeName(folder);
    // Missing parents are made with ordinary permissions; only the last folder gets 0700.
    const int parentEnd = folder.lastIndexOf(QLatin1Char('/'));
    if (parentEnd > 0 && !QDir().mkpath(folder.left(parentEnd)))
        return false;
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    // lstat looks at the name itself, so a symbolic link to a folder is refused even when its
    // target would pass.
    struct stat info;
    if (::lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return false;
    // An existing folder keeps its old mode through mkdir, so 0755, for example, is narrowed to
    // 0700 here.
    if ((info.st_mode & 0777) != 0700 && ::chmod(name.constData(), 0700) != 0)
        return false;
    return true;
}

QString logFolder()
{
    QString state = absoluteEnvFolder("XDG_STATE_HOME");
    if (state.isEmpty() && !QDir::homePath().isEmpty() && QDir::homePath() != QDir::rootPath())
        state = QDir::homePath() + QStringLiteral("/.local/state");
    QStringList candidates;
    if (!state.isEmpty())
        candidates << state + QStringLiteral("/velmoracode");
    const QString runtime = absoluteEnvFolder("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        candidates << runtime + QStringLiteral("/velmoracode");
    // The first folder that can be made private wins. With none, the empty result passes through
    // logFilePath and initLogFile opens nothing.
    for (const QString &folder : candidates) {
        if (makePrivateFolder(folder))
            return folder;
    }
    return QString();
}

QString logFilePath()
{
    const QString folder = logFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/KVLog.txt");
}

void initLogFile(const QString &path)
{
    LogState &log = logState();
    QMutexLocker lock(&log.mutex);
    if (log.file || path.isEmpty())
        return;

    // Not following a link and refusing anything but this user's regular file
    // keeps the log from being turned onto another file; O_NONBLOCK keeps a FIFO
    // from hanging the open.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0)
        return;
    struct stat info;
    // The mode given to open applies only to a new file, so fchmod also narrows an existing one.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid()
        || ::fchmod(fd, 0600) != 0) {
        ::close(fd);
        return;
    }
    // A log of 100000 bytes is continued; one of 100001 is emptied first.
    if (info.st_size > kMaxLogSize && ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return;
    }

    auto file = std::make_unique<QFile>();
    // Once this succeeds the QFile owns the descriptor and closes it; on failure it still has to
    // be closed by hand.
    if (!file->open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return;
    }

    log.pid = QString::number(QCoreApplication::applicationPid());
    log.stream = std::make_unique<QTextStream>(file.get());
    // Texts come in every language the program speaks; UTF-8 keeps them readable.
    log.stream->setCodec(QTextCodec::codecForName("UTF-8"));
    log.stream->setGenerateByteOrderMark(false);
    log.file = std::move(file);
    log.clock.start();
    log.previous = 0;
}

void writeLog(const QString &text)
{
    LogState &log = logState();
    QMutexLocker lock(&log.mutex);
    if (!log.file)
        return;

    const qint64 now = log.clock.elapsed();
    const qint64 delta = now - log.previous;
    log.previous = now;

    // The delta is in milliseconds with three significant digits, so 1234 appears as 1.23e+03.
    // Line breaks in the text are escaped to keep each entry on one line.
    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("yy-MM-dd hh:mm:ss>>"))
        + QString::number(double(delta), 'g', 3) + QStringLiteral(",pid=") + log.pid
        + QStringLiteral(">>") + QString(text).replace(QLatin1Char('\n'), QLatin1String("\\n"))
                                          .replace(QLatin1Char('\r'), QLatin1String("\\r"));
    *log.stream << line << '\n';
    // Flushed per line so that the last entries before a crash reach the file.
    log.stream->flush();
    qDebug().noquote() << line;
}

void closeLogFile()
{
    LogState &log = logState();
    QMutexLocker lock(&log.mutex);
    if (!log.file)
        return;
    // The stream goes before the file it writes to. Resetting the file afterwards lets initLogFile
    // open a log again.
    log.stream.reset();
    log.file->close();
    log.file.reset();
}

QString formatFileSize(qint64 bytes)
{
    const double x = double(bytes);
    // Each limit belongs to the smaller unit: 1024 gives "1024 B", 1536 gives "1.50 KB".
    if (x <= 1024.0)
        return QStringLiteral("%1 B").arg(bytes);
    if (x <= 1048576.0)
        return QStringLiteral("%1 KB").arg(x / 1024.0, 0, 'f', 2);
    if (x <= 1073741824.0)
        return QStringLiteral("%1 MB").arg(x / 1048576.0, 0, 'f', 2);
    return QStringLiteral("%1 GB").arg(x / 1073741824.0, 0, 'f', 2);
}

quint32 getFileKey(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return 0;

    // Linux file systems may not record a birth time; the status-change time stands in.
    QDateTime created = info.birthTime();
    if (!created.isValid())
        created = info.metadataChangeTime();

    const quint64 size = quint64(info.size());
    // Below 2 GiB this is the size itself; above, the high bits are mixed in, so 2147483648
    // becomes 2147483649.
    const quint32 foldedSize = quint32((size >> 31) ^ size);
    // The sum wraps at 32 bits, so different files can share a key, and an existing file could
    // even yield the 0 that stands for a missing one.
    return quint32(info.lastModified().toSecsSinceEpoch()) + quint32(created.toSecsSinceEpoch())
        + foldedSize + quint32(qHash(path, 0));
}
