/*
 * Workers draw indexes from one shared atomic counter until it reaches count, so each index is
 * handed out once and slow items don't hold up the rest.
 */
#include "ParallelWork.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

void runInParallel(int count, const std::function<void(int)> &work)
{
    if (count <= 0)
        return;
    std::atomic<int> next{0};
    const auto run = [&] {
        for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1))
            work(i);
    };
    // With 3 items and 8 cores, 2 helpers start.
    const int helpers = std::min(count, std::max(1, QThread::idealThreadCount())) - 1;
    std::vector<std::thread> threads;
    threads.reserve(size_t(helpers));
    for (int i = 0; i < helpers; ++i)
        threads.emplace_back(run);
    run();
    for (std::thread &thread : threads)
        thread.join();
}
