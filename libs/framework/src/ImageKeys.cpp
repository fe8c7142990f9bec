// Resource keys hashed ahead on worker threads of their own, remembered by the
// pixels' QImage::cacheKey (which changes whenever the pixels are written to).

#include "framework/DocumentPictures.h"
#include "framework/JsonUtil.h"

#include <QHash>
#include <QSet>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// Keys remembered; past this the memory starts afresh (a key is only text).
constexpr int kMaxRemembered = 1 << 16;

// Atomic because workers and callers of `key` both raise it, and they do so without holding the
// mutex.
std::atomic<qint64> s_hashed{0};

QString hashed(const QImage &image)
{
    ++s_hashed;
    return GetJsonUtil()->getImageKey(image);
}

// An id moves from m_waiting (with its place in m_queue) to m_running and then to m_keys. The
// members are guarded by m_mutex, while hashing and joining happen with it released.
class KeyWorkers
{
public:
    ~KeyWorkers()
    {
        // The threads are swapped out under the lock but joined after it, because `run` needs the
        // mutex to finish. A hash already under way is completed first.
        std::vector<std::thread> threads;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
            m_queue.clear();
            threads.swap(m_threads);
        }
        for (std::thread &thread : threads)
            thread.join();
    }

    void prefetch(const QImage &image)
    {
        if (image.isNull())
            return;
        const qint64 id = image.cacheKey();
        std::vector<std::thread> finished;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stop || m_keys.contains(id) || m_waiting.contains(id) || m_running.contains(id))
                return;
            // The stored QImage shares the pixels; if the caller writes to its own image later,
            // that one detaches, so the worker still hashes the pixels this id stands for.
            m_waiting.insert(id, image);
            m_queue.push_back(id);
            reapLocked(finished);
            if (m_live < maxThreads()) {
                // Counted before the thread starts, so further prefetches cannot exceed the limit.
                // The new thread blocks on the mutex until this scope ends.
                ++m_live;
                m_threads.emplace_back([this] { run(); });
            }
        }
        for (std::thread &thread : finished)
            thread.join();
    }

    QString key(const QImage &image)
    {
        if (image.isNull())
            return QString();
        const qint64 id = image.cacheKey();
        std::unique_lock<std::mutex> lock(m_mutex);
        // Each wake-up looks everything up again: the signal may concern another id, and the
        // tables may have changed while the lock was released.
        for (;;) {
            const auto known = m_keys.constFind(id);
            if (known != m_keys.constEnd())
                return known.value();
            if (m_waiting.contains(id)) {
                // Not started: hashed here rather than waited for.
                m_waiting.remove(id);
                lock.unlock();
                const QString key = hashed(image);
                lock.lock();
                remember(id, key);
                return key;
            }
            // Neither known, waiting nor running: the id was not prefetched or its key has been
            // forgotten, so the caller hashes it below.
            if (!m_running.contains(id))
                break;
            m_done.wait(lock);
        }
        lock.unlock();
        return hashed(image);
    }

private:
    static int maxThreads() { return std::max(1, QThread::idealThreadCount()); }

    void remember(qint64 id, const QString &key)
    {
        // The caller must hold m_mutex. If a clear drops a key before its waiter wakes, that
        // waiter leaves its loop in `key` and hashes for itself.
        if (m_keys.size() >= kMaxRemembered)
            m_keys.clear();
        m_keys.insert(id, key);
    }

    // Threads that have ended, taken out to be joined outside the lock.
    void reapLocked(std::vector<std::thread> &out)
    {
        for (auto it = m_threads.begin(); it != m_threads.end();) {
            if (m_ended.count(it->get_id())) {
                // A thread id can be reused once its thread is joined. Left in the set, it would
                // mark a later, still running thread as ended.
                m_ended.erase(it->get_id());
                out.push_back(std::move(*it));
                it = m_threads.erase(it);
            } else {
                ++it;
            }
        }
    }

    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop) {
            if (m_queue.empty()) {
                // Idle threads end; the next prefetch starts one again.
                break;
            }
            const qint64 id = m_queue.front();
            m_queue.pop_front();
            const auto waiting = m_waiting.constFind(id);
            if (waiting == m_waiting.constEnd())
                continue;
            const QImage image = waiting.value();
            // Both changes happen under one lock hold, so `key` cannot see the id in neither table
            // and hash it a second time.
            m_waiting.remove(id);
            m_running.insert(id);
            lock.unlock();
            const QString key = hashed(image);
            lock.lock();
            m_running.remove(id);
            remember(id, key);
            // Wakes all waiters, since they may be waiting for different ids.
            m_done.notify_all();
        }
        // The lock has been held since the queue was found empty, so a prefetch either queues
        // before that check or sees the lower count and can start a thread; no id is stranded.
        --m_live;
        m_ended.insert(std::this_thread::get_id());
    }

    std::mutex m_mutex;
    std::condition_variable m_done;
    std::deque<qint64> m_queue;
    QHash<qint64, QImage> m_waiting;
    QSet<qint64> m_running;
    QHash<qint64, QString> m_keys;
    std::vector<std::thread> m_threads;
    std::set<std::thread::id> m_ended;
    int m_live = 0;
    bool m_stop = false;
};

KeyWorkers &workers()
{
    // Built on first use, thread-safely, and destroyed at normal program exit, which joins the
    // workers.
    static KeyWorkers instance;
    return instance;
}

} // namespace

namespace ImageKeys {

void prefetch(const QImage &image)
{
    workers().prefetch(image);
}

QString key(const QImage &image)
{
    return workers().key(image);
}

qint64 hashCount()
{
    return s_hashed.load();
}

} // namespace ImageKeys
