#pragma once

#include "blockrunner/blocks/BlockStep.h"

#include <QString>
#include <QtGlobal>

// The run state of a timed block (glides, speech for a number of seconds,
// fades), measured on BlockClock's monotonic clock. A run starts on the block's
// first call, ends on the first call after strictly more than its duration has
// passed (with a duration of 0 or less: on the second call), and starts over
// after reset().
class CVPTimedRun
{
public:
    bool started() const { return m_bStarted; }
    double duration() const { return m_dDuration; }

    // Starts a run of `seconds` from now.
    void start(double seconds);
    // Milliseconds since start (0 before the first start).
    qint64 elapsedMs() const;
    // Strictly more than the duration has passed (always, for a duration of 0
    // or less).
    bool expired() const;
    // How far through the run, 0 to 1 (1 once expired or for a run without length).
    double fraction() const;
    // The run is over; the next call starts a new one.
    void finish() { m_bStarted = false; }
    void reset() { m_bStarted = false; }

private:
    bool m_bStarted = false;
    double m_dDuration = 0;
    qint64 m_nStartMs = 0;
};

// The run state of a polled block (popups, sounds and videos played until
// done): started when its command went out, over when the engine's query says
// so.
class CVPPolledRun
{
public:
    bool started() const { return m_bStarted; }
    void start() { m_bStarted = true; }
    void finish() { m_bStarted = false; }
    void reset() { m_bStarted = false; }

    // One later call: done when `over`, else not done; yield while not over.
    // Clears the flag when over.
    void poll(bool over, bool &done, bool &yield)
    {
        done = over;
        yield = !over;
        if (over)
            m_bStarted = false;
    }

    // One run of a block that plays the media object `guid` until it ends: no
    // object is done at once; the first run starts it (`start`, after the run
    // counts as started) and yields; every later run polls `over`.
    template <typename Start, typename Over>
    BlockStep playUntilDone(const QString &guid, Start start, Over over)
    {
        if (guid.isEmpty())
            return BlockStep::finished();
        if (!m_bStarted) {
            m_bStarted = true;
            start();
            return BlockStep::waiting();
        }
        BlockStep step;
        poll(over(), step.done, step.yield);
        return step;
    }

private:
    bool m_bStarted = false;
};
