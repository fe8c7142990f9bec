#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kvp {

// The controller's own worker threads for large flushes. The calling thread
// hands tasks over, takes its share and waits until every task is done, so no
// task outlives a call. Built on the standard primitives so that thread checkers
// see every hand-over (the system's Qt is not instrumented).
class FlushPool
{
public:
    explicit FlushPool(int threads);
    ~FlushPool();
    FlushPool(const FlushPool &) = delete;
    FlushPool &operator=(const FlushPool &) = delete;

    // Threads besides the caller; 0 runs everything on the caller. Workers start when first needed.
    void setThreadCount(int threads);
    int threadCount() const { return m_wanted; }
    // Runs all tasks; returns when every one has finished.
    void run(std::vector<std::function<void()>> &tasks);
    // Joins the workers (they start again if run() is called later).
    void stop();

private:
    void work();

    int m_wanted;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<std::function<void()> *> m_queue;
    int m_pending = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace kvp
