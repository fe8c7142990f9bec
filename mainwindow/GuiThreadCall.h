#pragma once

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QThread>
#include <QWaitCondition>

#include <functional>
#include <memory>
#include <utility>

// Runs work on the thread of a context object and waits for its answer, for
// callers on other threads (the QML engine's image loaders). On the context's
// own thread the work runs at once. When the context is gone, is deleted
// before the call runs, or does not answer within timeoutMs, the caller gets
// fallback; a late answer is dropped.
template <typename T>
T callOnObjectThread(QObject *context, std::function<T()> work, unsigned long timeoutMs, T fallback)
{
    if (!context)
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
    auto guard = std::make_shared<Guard>(answer, fallback);
    QMetaObject::invokeMethod(
        context, [guard, work] { guard->answer->finish(work()); }, Qt::QueuedConnection);
    guard.reset();
    QMutexLocker lock(&answer->mutex);
    if (!answer->done)
        answer->ready.wait(&answer->mutex, timeoutMs);
    return answer->done ? answer->value : fallback;
}
