/*
 * Spreads a batch of tasks over worker threads and the calling thread. run() queues pointers into
 * the caller's vector, runs the first task itself, helps to drain the queue and waits until
 * m_pending is zero. m_mutex guards the queue, the counter and the stop flag, and is released
 * while a task runs.
 */
#include "pool.h"

namespace kvp {

FlushPool::FlushPool(int threads) : m_wanted(threads < 0 ? 0 : threads) {}

FlushPool::~FlushPool()
{
    stop();
}

void FlushPool::setThreadCount(int threads)
{
    // run() only ever adds threads, so a lower count takes effect by joining the old ones first.
    stop();
    m_wanted = threads < 0 ? 0 : threads;
}

void FlushPool::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread &thread : m_threads)
        thread.join();
    m_threads.clear();
    std::lock_guard<std::mutex> lock(m_mutex);
    // Cleared after the joins; otherwise workers started later would leave as soon as the queue
    // was empty.
    m_stopping = false;
}

void FlushPool::work()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty())
            return; // stopping with nothing left
        std::function<void()> *task = m_queue.front();
        m_queue.pop_front();
        lock.unlock();
        (*task)();
        lock.lock();
        if (--m_pending == 0)
            m_done.notify_all();
    }
}

void FlushPool::run(std::vector<std::function<void()>> &tasks)
{
    if (tasks.empty())
        return;
    if (m_wanted == 0 || tasks.size() == 1) {
        for (std::function<void()> &task : tasks)
            task();
        return;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    while (int(m_threads.size()) < m_wanted)
        m_threads.emplace_back([this] { work(); });
    for (size_t i = 1; i < tasks.size(); ++i)
        m_queue.push_back(&tasks[i]);
    // Five tasks queue four and add 4 here; tasks[0] is not counted.
    m_pending += int(tasks.size()) - 1;
    lock.unlock();
    m_wake.notify_all();
    tasks[0]();
    lock.lock();
    // Help with what no worker took yet, then wait for the rest.
    while (!m_queue.empty()) {
        std::function<void()> *task = m_queue.front();
        m_queue.pop_front();
        lock.unlock();
        (*task)();
        lock.lock();
        --m_pending;
    }
    m_done.wait(lock, [this] { return m_pending == 0; });
}

} // namespace kvp
