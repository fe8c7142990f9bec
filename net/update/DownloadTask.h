#pragma once

#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QRunnable>
#include <QUrl>
#include <QVariantMap>
#include <QWaitCondition>

#include <functional>

class Filedownload;

// One queued download, run on the download manager's pool: it makes the
// transfer on the pool thread, runs it to its end and says so through its
// ended callback. It keeps the tag maps of the requests for its path.
class DownloadTask : public QObject, public QRunnable
{
    Q_OBJECT

public:
    using FinishedCallback = std::function<void(bool ok, qint64 byteCount, const QString &path)>;
    using ErrorCallback = std::function<void(int code, const QString &text, const QString &path)>;
    using ProgressCallback = std::function<void(qint64 received, qint64 total, const QString &path)>;
    using EndedCallback = std::function<void(DownloadTask *task, const QString &path)>;

    explicit DownloadTask(QObject *parent = nullptr);
    ~DownloadTask() override;

    void setPath(const QString &path);
    QString path() const { return m_path; }
    // The caller's text, read in tolerant mode.
    void setUrl(const QString &url);
    void setRawHeaders(const QMap<QString, QString> &headers);
    void setFinishedCallback(FinishedCallback callback);
    void setErrorCallback(ErrorCallback callback);
    void setProgressCallback(ProgressCallback callback);
    // Called on the pool thread as the very last thing a run does, stopped or
    // not: the task may be deleted from then on, on any thread.
    void setEndedCallback(EndedCallback callback);
    void addParams(const QVariantMap &params);
    QList<QVariantMap> getParams() const;

    void run() override;
    // From any thread: ends the running transfer (waiting for it up to a
    // second) or keeps one not started from running; no callback follows.
    void stop();

    // The transfer's reports, on the pool thread; none after stop.
    void reportFinished(bool ok, qint64 byteCount, const QString &path);
    void reportFailed(int code, const QString &text, const QString &path);
    void reportProgress(qint64 received, qint64 total, const QString &path);

private:
    bool stopped() const;

    QString m_path;
    QUrl m_url;
    QMap<QString, QString> m_headers;
    FinishedCallback m_finished;
    ErrorCallback m_failed;
    ProgressCallback m_progress;
    EndedCallback m_endedReport;

    mutable QMutex m_mutex; // the fields below
    QList<QVariantMap> m_params;
    Filedownload *m_running = nullptr;
    bool m_stopped = false;
    bool m_ended = false;
    QWaitCondition m_endedCondition;
};
