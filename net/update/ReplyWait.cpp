/*
 * Blocks a thread on a network reply in a local event loop that ends on completion, on silence or
 * on a stop from another thread. CReplyWait::wait registers its loop with the CStopSignal only
 * while it may run, under the signal's mutex, so stop() never reaches a loop that has gone.
 * Separately, followRedirect resolves and checks one redirect hop.
 */
#include "net/update/ReplyWait.h"

#include <QEventLoop>
#include <QMutexLocker>
#include <QNetworkReply>
#include <QTimer>

void CStopSignal::stop()
{
    QMutexLocker lock(&m_mutex);
    m_stopped = true;
    // Queued, so that the quit runs in the waiting thread; one posted before exec() is still
    // delivered.
    if (m_loop)
        QMetaObject::invokeMethod(m_loop, &QEventLoop::quit, Qt::QueuedConnection);
}

bool CStopSignal::isStopped() const
{
    QMutexLocker lock(&m_mutex);
    return m_stopped;
}

bool CStopSignal::enter(QEventLoop *loop)
{
    QMutexLocker lock(&m_mutex);
    if (m_stopped)
        return false;
    m_loop = loop;
    return true;
}

void CStopSignal::leave()
{
    QMutexLocker lock(&m_mutex);
    m_loop = nullptr;
}

CReplyWait::Result CReplyWait::wait(QNetworkReply *reply, int inactivityMs, CStopSignal *stop)
{
    if (reply->isFinished())
        return Finished;
    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(inactivityMs);
    bool timedOut = false;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Progress restarts the timer: inactivityMs limits the silence, not the whole transfer.
    QObject::connect(reply, &QNetworkReply::downloadProgress, &idle, [&idle] { idle.start(); });
    QObject::connect(reply, &QNetworkReply::uploadProgress, &idle, [&idle] { idle.start(); });
    QObject::connect(&idle, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    if (stop && !stop->enter(&loop)) {
        reply->abort();
        return Stopped;
    }
    idle.start();
    loop.exec();
    if (stop)
        stop->leave();
    if (reply->isFinished())
        return Finished;
    QObject::disconnect(reply, nullptr, &loop, nullptr);
    reply->abort();
    return timedOut ? TimedOut : Stopped;
}

QUrl followRedirect(const QUrl &from, const QUrl &target, int *hops)
{
    const QUrl next = from.resolved(target);
    // With *hops at 4 the fifth hop passes; at 5 it becomes 6 and is refused.
    if (++*hops > kMaxRedirectHops || next.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return QUrl();
    return next;
}
