#pragma once

#include <QHash>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QThread>
#include <QWaitCondition>

#include <functional>
#include <memory>
#include <utility>

// The calls a context's owner can still answer. Once closed (the owner is
// being torn down: its thread may be waiting for the very threads that wait
// on it, as the window's destructor waits for the QML engine's image
// loaders), every caller still waiting gets its fallback at once and later
// calls get it without asking. Any thread.
class GuiThreadCallGate
{
public:
    GuiThreadCallGate() = default;
    ~GuiThreadCallGate() { close(); }
    Q_DISABLE_COPY_MOVE(GuiThreadCallGate)

    void close()
    {
        QHash<quint64, std::function<void()>> waiting;
        {
            QMutexLocker lock(&m_mutex);
            m_closed = true;
            waiting.swap(m_waiting);
        }
        for (const auto &release : qAsConst(waiting))
            release();
    }
    bool isClosed() const
    {
        QMutexLocker lock(&m_mutex);
        return m_closed;
    }
    bool hasWaiting() const
    {
        QMutexLocker lock(&m_mutex);
        return !m_waiting.isEmpty();
    }

    // For callOnObjectThread: a waiting call's release, or 0 once closed.
    quint64 add(std::function<void()> release)
    {
        QMutexLocker lock(&m_mutex);
        if (m_closed)
            return 0;
        m_waiting.insert(++m_next, std::move(release));
        return m_next;
    }
    void remove(quint64 ticket)
    {
        QMutexLocker lock(&m_mutex);
        m_waiting.remove(ticket);
    }

private:
    mutable QMutex m_mutex;
    bool m_closed = false;
    quint64 m_next = 0;
    QHash<quint64, std::function<void()>> m_waiting;
};

// Runs work on the thread of a context object and waits for its answer, for
// callers on other threads (the QML engine's image loaders). On the context's
// own thread the work runs at once. When the context is gone, is deleted
// before the call runs, does not answer within timeoutMs, or gate is closed,
// the caller gets fallback; a late answer is dropped.
template <typename T>
T callOnObjectThread(QObject *context, std::function<T()> work, unsigned long timeoutMs, T fallback,
                     GuiThreadCallGate *gate = nullptr)
{
    if (!context || (gate && gate->isClosed()))
        return fallback;
    if (QThread::currentThread() == context->thread())
        return work();

    struct Answer
    {
        QMutex mutex;
        QWaitCondition ready;
        bool done = false;
        T value;

        void finish(T result)
        {
            QMutexLocker lock(&mutex);
            if (done)
                return;
            value = std::move(result);
            done = true;
            ready.wakeAll();
        }
    };
    // Ends the wait with the fallback when the posted call is dropped unrun.
    struct Guard
    {
        Guard(std::shared_ptr<Answer> a, T f)
            : answer(std::move(a))
            , fallback(std::move(f))
        {
        }
        ~Guard() { answer->finish(fallback); }
        Q_DISABLE_COPY_MOVE(Guard)

        std::shared_ptr<Answer> answer;
        T fallback;
    };

    auto answer = std::make_shared<Answer>();
    answer->value = fallback;
    quint64 ticket = 0;
    if (gate) {
        ticket = gate->add([answer, fallback] { answer->finish(fallback); });
        if (!ticket)
            return fallback;
    }
    auto guard = std::make_shared<Guard>(answer, fallback);
    QMetaObject::invokeMethod(
        context, [guard, work] { guard->answer->finish(work()); }, Qt::QueuedConnection);
    guard.reset();
    QMutexLocker lock(&answer->mutex);
    if (!answer->done)
        answer->ready.wait(&answer->mutex, timeoutMs);
    const T result = answer->done ? answer->value : fallback;
    lock.unlock();
    if (gate)
        gate->remove(ticket);
    return result;
}
