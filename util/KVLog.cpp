#include "util/KVLog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QTextCodec>
#include <QTextStream>

#include <memory>

namespace {

constexpr qint64 kMaxLogSize = 100000;

// Worker threads log too, so every access to the open file goes through the mutex:
// lines never interleave and each delta is measured against the line written before it.
struct LogState
{
    QMutex mutex;
    std::unique_ptr<QFile> file;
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

} // namespace

void initLogFile(const QString &path)
{
    LogState &log = logState();
    QMutexLocker lock(&log.mutex);
    if (log.file)
        return;

    if (QFileInfo(path).size() > kMaxLogSize)
        QFile::remove(path);

    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append))
        return;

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

    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("yy-MM-dd hh:mm:ss>>"))
        + QString::number(double(delta), 'g', 3) + QStringLiteral(",pid=") + log.pid
        + QStringLiteral(">>") + text;
    *log.stream << line << '\n';
    log.stream->flush();
    qDebug().noquote() << line;
}

void closeLogFile()
{
    LogState &log = logState();
    QMutexLocker lock(&log.mutex);
    if (!log.file)
        return;
    log.stream.reset();
    log.file->close();
    log.file.reset();
}

QString formatFileSize(qint64 bytes)
{
    const double x = double(bytes);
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
    const quint32 foldedSize = quint32((size >> 31) ^ size);
    return quint32(info.lastModified().toSecsSinceEpoch()) + quint32(created.toSecsSinceEpoch())
        + foldedSize + quint32(qHash(path, 0));
}
