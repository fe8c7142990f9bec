/*
 * Runs a single network request under an inactivity timer and passes the outcome to a callback.
 * Success, error and time-out each reach their own slot, and m_bReported lets only the first of
 * them report. Whichever it is, the reply's finished signal leads to onFinished, which releases
 * the reply and schedules the task's deletion.
 */
#include "blockrunner/core/HttpTask.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

CHttpTask::CHttpTask(QObject *parent) : QObject(parent), m_pTimer(new QTimer(this))
{
    m_pTimer->setSingleShot(true);
    // A coarse timer may fire a little before the time-out it was given.
    m_pTimer->setTimerType(Qt::PreciseTimer);
    m_pTimer->setInterval(kDefaultTimeoutMs);
    connect(m_pTimer, &QTimer::timeout, this, &CHttpTask::onTimeout);
}

CHttpTask::~CHttpTask()
{
    // The reply is disconnected first, so that deleting the manager, which owns it, cannot call
    // back into a half-destroyed task.
    releaseReply();
    delete m_pManager;
}

void CHttpTask::start(bool post, QString url, QMap<QString, QString> headers,
                      QString contentType, QString body, DoneCallback onDone,
                      ProgressCallback onProgress, int timeoutSeconds)
{
    startMs(post, url, headers, contentType, body, std::move(onDone), std::move(onProgress),
            timeoutSeconds * 1000);
}

void CHttpTask::startMs(bool post, const QString &url, const QMap<QString, QString> &headers,
                        const QString &contentType, const QString &body, DoneCallback onDone,
                        ProgressCallback onProgress, int timeoutMs)
{
    // The manager is not reset after a request, so it marks the task as used. A second start
    // returns without calling its callbacks.
    if (m_pManager)
        return; // one request per task
    m_pTimer->setInterval(timeoutMs);
    m_onDone = std::move(onDone);
    m_onProgress = std::move(onProgress);

    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    if (!contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());

    m_pManager = new QNetworkAccessManager(this);
    m_pReply = post ? m_pManager->post(request, body.toUtf8()) : m_pManager->get(request);
    connect(m_pReply, &QNetworkReply::finished, this, &CHttpTask::onFinished);
    connect(m_pReply, &QNetworkReply::errorOccurred, this, &CHttpTask::onError);
    connect(m_pReply, &QNetworkReply::downloadProgress, this, &CHttpTask::onDownloadProgress);
    connect(m_pReply, &QNetworkReply::uploadProgress, this, &CHttpTask::onUploadProgress);
    // The timer is started after the signals are connected and covers the wait for the first
    // progress too.
    m_pTimer->start();
}

void CHttpTask::onDownloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    progress(bytesReceived, bytesTotal);
}

void CHttpTask::onUploadProgress(qint64 bytesSent, qint64 bytesTotal)
{
    progress(bytesSent, bytesTotal);
}

void CHttpTask::progress(qint64 done, qint64 total)
{
    // Without this return, late progress would restart the timer that the outcome has stopped.
    if (m_bReported)
        return; // a timed-out or failed request is over for its user
    // Starting a running timer restarts it: with 45 s allowed, progress at 40 s moves the deadline
    // to 85 s.
    m_pTimer->start(); // the time-out counts from the last sign of activity
    if (m_onProgress)
        m_onProgress(done, total);
}

void CHttpTask::onError(QNetworkReply::NetworkError code)
{
    m_pTimer->stop();
    if (m_bReported)
        return;
    // Set before the callback runs, so that a signal arriving during the callback cannot report
    // again.
    m_bReported = true;
    if (m_onDone)
        m_onDone(code, QByteArray());
    // The reply's finished signal ends the task.
}

void CHttpTask::onFinished()
{
    m_pTimer->stop();
    // After an error or a time-out the outcome is already out, and only the clean-up below
    // remains.
    if (!m_bReported && m_pReply) {
        m_bReported = true;
        // The body must be read before releaseReply lets go of the reply.
        const QByteArray body = m_pReply->readAll();
        if (m_onDone)
            m_onDone(QNetworkReply::NoError, body);
    }
    releaseReply();
    deleteLater();
}

void CHttpTask::onTimeout()
{
    qDebug() << "CHttpTask::onTimeout is called";
    m_pTimer->stop();
    if (m_bReported)
        return;
    m_bReported = true;
    if (m_onDone)
        m_onDone(QNetworkReply::TimeoutError, QByteArray());
    // Nobody waits for the rest: the connection is closed, and the reply's
    // finished signal (now or soon) ends the task.
    if (m_pReply)
        m_pReply->abort();
}

void CHttpTask::releaseReply()
{
    if (!m_pReply)
        return;
    QNetworkReply *reply = m_pReply;
    m_pReply = nullptr;
    disconnect(reply, nullptr, this, nullptr);
    // Deletion is deferred because this can run inside a slot called by the reply's own signal.
    reply->deleteLater();
}
