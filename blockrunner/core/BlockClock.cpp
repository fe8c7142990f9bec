#include "blockrunner/core/BlockClock.h"

#include <QElapsedTimer>

#include <atomic>

#include <time.h>

namespace {

std::function<QTime()> &clockSource()
{
    static std::function<QTime()> source;
    return source;
}

// The steady clock, in milliseconds.
quint64 steadyMs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return quint64(now.tv_sec) * 1000 + quint64(now.tv_nsec) / 1000000;
}

// Where the time of day was last read from the system: the steady clock's
// milliseconds then, modulo 2^37 (some four years; only differences under a
// second are used), above the time of day's 27 bits. One word, read and
// written whole by any thread, so that a read costs no lookup of its own.
constexpr int kWallBits = 27;
constexpr quint64 kWallMask = (quint64(1) << kWallBits) - 1;
constexpr quint64 kSteadyMask = (quint64(1) << 37) - 1;
std::atomic<quint64> s_timeAnchor{~quint64(0)}; // a time of day past midnight: none yet

// The time of day read from the system once a second and carried forward on
// the steady clock in between: reading it costs a look at the time zone file,
// and programs stamp every message and latch with it.
QTime systemTimeOfDay()
{
    constexpr int kDayMs = 24 * 60 * 60 * 1000;
    // The steady clock read once per call.
    const quint64 anchor = s_timeAnchor.load(std::memory_order_relaxed);
    const int anchorMs = int(anchor & kWallMask);
    const quint64 since = (steadyMs() - (anchor >> kWallBits)) & kSteadyMask;
    if (anchorMs >= kDayMs || since >= 1000) {
        const QTime wall = QTime::currentTime();
        s_timeAnchor.store(((steadyMs() & kSteadyMask) << kWallBits) | quint64(wall.msecsSinceStartOfDay()),
                           std::memory_order_relaxed);
        return wall;
    }
    const int ms = anchorMs + int(since);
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
