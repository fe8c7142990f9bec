#include "blockrunner/core/BlockClock.h"

#include <QElapsedTimer>

#include <time.h>

namespace {

std::function<QTime()> &clockSource()
{
    static std::function<QTime()> source;
    return source;
}

// The steady clock, in nanoseconds.
qint64 steadyNs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The time of day read from the system once a second and carried forward on
// the steady clock in between: reading it costs a look at the time zone file,
// and programs stamp every message and latch with it.
QTime systemTimeOfDay()
{
    constexpr int kDayMs = 24 * 60 * 60 * 1000;
    struct Anchor
    {
        qint64 sinceNs = 0;
        int ms = -1;
    };
    thread_local Anchor anchor;
    // The steady clock read once per call.
    const qint64 since = (steadyNs() - anchor.sinceNs) / 1000000;
    if (anchor.ms < 0 || since < 0 || since >= 1000) {
        const QTime wall = QTime::currentTime();
        anchor.ms = wall.msecsSinceStartOfDay();
        anchor.sinceNs = steadyNs();
        return wall;
    }
    const int ms = anchor.ms + int(since);
    return QTime::fromMSecsSinceStartOfDay(ms < kDayMs ? ms : ms - kDayMs);
}

std::function<qint64()> &monotonicSource()
{
    static std::function<qint64()> source;
    return source;
}

QElapsedTimer &steadyClock()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock;
}

} // namespace

QTime BlockClock::now()
{
    const auto &source = clockSource();
    return source ? source() : systemTimeOfDay();
}

void BlockClock::setSource(std::function<QTime()> source)
{
    clockSource() = std::move(source);
}

int BlockClock::elapsed(const QTime &earlier, const QTime &later)
{
    if (!earlier.isValid() || !later.isValid())
        return 0;
    int ms = earlier.msecsTo(later);
    if (ms < 0)
        ms += 24 * 60 * 60 * 1000;
    return ms;
}

qint64 BlockClock::monotonicMs()
{
    const auto &source = monotonicSource();
    return source ? source() : steadyClock().elapsed();
}

void BlockClock::setMonotonicSource(std::function<qint64()> source)
{
    monotonicSource() = std::move(source);
}
