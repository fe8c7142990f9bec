#pragma once

#include <QByteArray>
#include <QMap>
#include <QNetworkReply>
#include <QObject>
#include <QString>

#include <functional>

class QNetworkAccessManager;
class QTimer;

// One HTTP request of the block engine. It reports its outcome exactly once to
// its completion callback: (NoError, the whole body), (the reply's error, empty)
// or (TimeoutError, empty) when no progress arrives for the whole time-out. A
// timed-out request is aborted. The task deletes itself (deferred) once its
// reply has finished; a task never started is deleted only with its parent.
class CHttpTask : public QObject
{
    Q_OBJECT

public:
    using DoneCallback = std::function<void(QNetworkReply::NetworkError, QByteArray)>;
    using ProgressCallback = std::function<void(qint64, qint64)>;

    explicit CHttpTask(QObject *parent);
    ~CHttpTask() override;

    // Sends the request: a POST of `body` (UTF-8) or a GET. Headers go out as
    // raw headers in key order; an empty content type sets none. The time-out
    // counts from the start and from every progress report.
    void start(bool post, QString url, QMap<QString, QString> headers, QString contentType,
               QString body, DoneCallback onDone, ProgressCallback onProgress,
               int timeoutSeconds);
    // The same with the time-out in milliseconds.
    void startMs(bool post, const QString &url, const QMap<QString, QString> &headers,
                 const QString &contentType, const QString &body, DoneCallback onDone,
                 ProgressCallback onProgress, int timeoutMs);

    static constexpr int kDefaultTimeoutMs = 45000;

private slots:
    void onDownloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void onUploadProgress(qint64 bytesSent, qint64 bytesTotal);
    void onError(QNetworkReply::NetworkError code);
    void onFinished();
    void onTimeout();

private:
    void progress(qint64 done, qint64 total);
    void releaseReply();

    bool m_bReported = false;
    QTimer *m_pTimer = nullptr;
    QNetworkAccessManager *m_pManager = nullptr;
    QNetworkReply *m_pReply = nullptr;
    DoneCallback m_onDone;
    ProgressCallback m_onProgress;
};
