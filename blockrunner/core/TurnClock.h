#pragma once

#include <QElapsedTimer>

#include <algorithm>

// Whether a turn has used up its time. Reading the clock costs more than a
// quick block's run on some machines: the clock is first read at the
// kFirstRead-th ask (the turn's time counts from there), and then, while
// blocks are quick, on every second, fourth, ... up to every kMaxStride-th
// ask; once the asks between two readings took longer than kQuickNs, on every
// ask again. So a turn of slow blocks still ends soon after its time.
class TurnClock
{
public:
    static constexpr int kFirstRead = 4;
    static constexpr int kMaxStride = 16;
    static constexpr qint64 kQuickNs = 250000;

    TurnClock() {} // the timer and the stride are set at the first read

    bool spent(int ms)
    {
        if (--m_nUntilRead > 0)
            return false;
        if (!m_bStarted) {
            // Most turns never get here: the rest is set only now.
            m_bStarted = true;
            m_timer.start();
            m_nLastRead = 0;
            m_nStride = 1;
            m_nUntilRead = 1;
            return ms <= 0;
        }
        const qint64 now = m_timer.nsecsElapsed();
        m_nStride = now - m_nLastRead < kQuickNs ? std::min(m_nStride * 2, kMaxStride) : 1;
        m_nLastRead = now;
        m_nUntilRead = m_nStride;
        return now >= qint64(ms) * 1000000;
    }

private:
    // Left unset until the first read (a clock is made for every turn).
    union {
        QElapsedTimer m_timer;
    };
    qint64 m_nLastRead;
    int m_nStride;
    int m_nUntilRead = kFirstRead;
    bool m_bStarted = false;
};
