/*
 * Runs one download on a pool thread and lets other threads stop it. run() keeps the transfer on
 * its own stack and publishes a pointer to it under the mutex; stop() ends the transfer through
 * that pointer. Apart from addParams, the setters take no lock, so they belong before the task is
 * queued.
 */
#include "net/update/DownloadTask.h"

#include "net/update/Filedownload.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

DownloadTask::DownloadTask(QObject *parent)
    : QObject(parent)
{
    // The controller owns tasks through shared_ptr, so a pool that deleted them too would free
    // them twice.
    setAutoDelete(false);
}

DownloadTask::~DownloadTask() = default;

void DownloadTask::setPath(const QString &path)
{
    m_path = path;
}

void DownloadTask::setUrl(const QString &url)
{
    m_url = QUrl(url, QUrl::TolerantMode);
}

void DownloadTask::setRawHeaders(const QMap<QString, QString> &headers)
{
    m_headers = headers;
}

void DownloadTask::setFinishedCallback(FinishedCallback callback)
{
    m_finished = std::move(callback);
}

void DownloadTask::setErrorCallback(ErrorCallback callback)
{
    m_failed = std::move(callback);
}

void DownloadTask::setProgressCallback(ProgressCallback callback)
{
    m_progress = std::move(callback);
}

void DownloadTask::setEndedCallback(EndedCallback callback)
{
    m_endedReport = std::move(callback);
}

void DownloadTask::addParams(const QVariantMap &params)
{
    QMutexLocker lock(&m_mutex);
    m_params.append(params);
}

QList<QVariantMap> DownloadTask::getParams() const
{
    QMutexLocker lock(&m_mutex);
    return m_params;
}

void DownloadTask::run()
{
    Filedownload transfer;
    bool start = false;
    {
        QMutexLocker lock(&m_mutex);
        // Checking and publishing share one lock: an earlier stop is seen here, a later one finds
        // m_running.
        if (!m_stopped) {
            start = true;
            transfer.setFilePath(this, m_path);
            transfer.setRawHeaders(m_headers);
            transfer.setUrl(m_url);
            m_running = &transfer;
        }
    }
    if (start)
        transfer.startDownload();
    {
        QMutexLocker lock(&m_mutex);
        // Cleared before the transfer is destroyed at return, so stop() cannot reach a dead
        // object.
        m_running = nullptr;
        m_ended = true;
        m_endedCondition.wakeAll();
    }
    // Whoever is told may delete the task at once: nothing of it is touched
    // after the call (a signal of its own would be, inside Qt's emission).
    const EndedCallback ended = m_endedReport;
    const QString path = m_path;
    if (ended)
        ended(this, path);
}

void DownloadTask::stop()
{
    QMutexLocker lock(&m_mutex);
    m_stopped = true;
    if (!m_running)
        return;
    // Called with the mutex held, which keeps run() from retiring the transfer meanwhile.
    m_running->stopDownload();
    QDeadlineTimer deadline(1000);
    // The wait releases the mutex so that run() can set m_ended. One deadline covers repeated
    // wake-ups.
    while (!m_ended && m_endedCondition.wait(&m_mutex, deadline)) {
    }
}

bool DownloadTask::stopped() const
{
    QMutexLocker lock(&m_mutex);
    return m_stopped;
}

void DownloadTask::reportFinished(bool ok, qint64 byteCount, const QString &path)
{
    // stopped() has released the mutex before the callback runs; the controller's callback calls
    // getParams(), which locks it again.
    if (!stopped() && m_finished)
        m_finished(ok, byteCount, path);
}

void DownloadTask::reportFailed(int code, const QString &text, const QString &path)
{
    if (!stopped() && m_failed)
        m_failed(code, text, path);
}

void DownloadTask::reportProgress(qint64 received, qint64 total, const QString &path)
{
    if (!stopped() && m_progress)
        m_progress(received, total, path);
}
