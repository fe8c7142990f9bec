#pragma once

#include <QElapsedTimer>

// Whether a turn has used up its time. Reading the clock costs more than a
// block's run on some machines, so the clock is read on every kStride-th ask
// only: a turn ends at most kStride block runs after its time is up.
class TurnClock
{
public:
    static constexpr int kStride = 32;

    bool spent(int ms)
    {
        if (++m_nAsked % kStride != 0)
            return false;
        if (!m_timer.isValid()) {
            m_timer.start(); // the turn's first runs cost next to nothing
            return ms <= 0;
        }
        return m_timer.elapsed() >= ms;
    }

private:
    QElapsedTimer m_timer;
    int m_nAsked = 0;
};
