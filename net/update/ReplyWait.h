#pragma once

#include <QMutex>
#include <QUrl>

class QEventLoop;
class QNetworkReply;

// A stop that reaches a thread blocked in a local event loop: stop() (from any
// thread) quits the loop the owner waits in now and every later one at once.
class CStopSignal
{
public:
    void stop();
    bool isStopped() const;

private:
    friend class CReplyWait;
    bool enter(QEventLoop *loop);
    void leave();

    mutable QMutex m_mutex;
    bool m_stopped = false;
    QEventLoop *m_loop = nullptr;
};

// Waits on the calling thread for a reply of a manager of that thread. The
// wait ends when the reply finishes, when nothing arrived for inactivityMs
// (the reply is then aborted), or when stop is asked (aborted too).
class CReplyWait
{
public:
    enum Result { Finished, TimedOut, Stopped };
    static Result wait(QNetworkReply *reply, int inactivityMs, CStopSignal *stop);
};

constexpr int kMaxRedirectHops = 5;

// Where a redirect of `from` to `target` leads, counting it in hops; an empty
// address when it may not be followed: more than five hops, or away from https.
QUrl followRedirect(const QUrl &from, const QUrl &target, int *hops);
