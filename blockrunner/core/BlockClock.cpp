#include "blockrunner/core/BlockClock.h"

#include <QElapsedTimer>

namespace {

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

qint64 BlockClock::monotonicMs()
{
    const auto &source = monotonicSource();
    return source ? source() : steadyClock().elapsed();
}

void BlockClock::setMonotonicSource(std::function<qint64()> source)
{
    monotonicSource() = std::move(source);
}
