#pragma once

// Timing helpers the benchmarks share: the median of a run's times, and the
// median of timing one piece of work several times.

#include <QElapsedTimer>
#include <QVector>

#include <algorithm>
#include <functional>

namespace benchtiming {

// The middle value (the upper one of an even count); 0 for no values.
inline double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0.0 : values[values.size() / 2];
}

// Runs work `runs` times and answers the median in milliseconds.
inline double timeMs(const std::function<void()> &work, int runs)
{
    QVector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times << t.nsecsElapsed() / 1e6;
    }
    return median(times);
}

} // namespace benchtiming
