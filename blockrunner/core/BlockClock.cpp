#include "blockrunner/core/BlockClock.h"

#include <QElapsedTimer>

#include <chrono>

namespace {

std::function<QTime()> &clockSource()
{
    static std::function<QTime()> source;
    return source;
}

// The time of day read from the system once a second and carried forward on
// the steady clock in between: reading it costs a look at the time zone file,
// and programs stamp every message and latch with it.
QTime systemTimeOfDay()
{
    constexpr qint64 kDayMs = 24 * 60 * 60 * 1000;
    using Steady = std::chrono::steady_clock;
    struct Anchor
    {
        Steady::time_point since;
        qint64 ms = -1;
    };
    thread_local Anchor anchor;
    // The steady clock read once per call.
    const Steady::time_point now = Steady::now();
    const qint64 since =
        anchor.ms < 0 ? -1 : std::chrono::duration_cast<std::chrono::milliseconds>(now - anchor.since).count();
    if (since < 0 || since >= 1000) {
        const QTime wall = QTime::currentTime();
        anchor.ms = wall.msecsSinceStartOfDay();
        anchor.since = Steady::now();
        return wall;
    }
    return QTime::fromMSecsSinceStartOfDay(int((anchor.ms + since) % kDayMs));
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
