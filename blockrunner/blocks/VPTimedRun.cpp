#include "blockrunner/blocks/VPTimedRun.h"

#include "blockrunner/core/BlockClock.h"

#include <cmath>

void CVPTimedRun::start(double seconds)
{
    m_bStarted = true;
    m_dDuration = std::isfinite(seconds) ? seconds : 0;
    m_nStartMs = BlockClock::monotonicMs();
}

qint64 CVPTimedRun::elapsedMs() const
{
    if (!m_bStarted)
        return 0;
    return BlockClock::monotonicMs() - m_nStartMs;
}

bool CVPTimedRun::expired() const
{
    // A run without length ends on the call after its start even when the
    // clock has not moved in between.
    if (m_dDuration <= 0)
        return m_bStarted;
    return double(elapsedMs()) > m_dDuration * 1000.0;
}

double CVPTimedRun::fraction() const
{
    const double total = m_dDuration * 1000.0;
    if (total <= 0)
        return 1;
    const double f = double(elapsedMs()) / total;
    return f < 0 ? 0 : (f > 1 ? 1 : f);
}
