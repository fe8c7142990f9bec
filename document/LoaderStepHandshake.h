#pragma once

#include <QMutex>
#include <QWaitCondition>

#include <functional>

class IKvPage;

// One step a loading thread hands to the GUI thread and waits for (make a
// document, place a picture). The worker opens the step and waits; the GUI
// slot claims it, works and finishes it. A worker gives up only on a step the
// GUI has not claimed (cancelled, interrupted or past the time limit); a slot
// that comes late then finds the step abandoned and touches nothing the worker
// lent it. A claimed step is always waited for.
class CLoaderStepHandshake
{
public:
    enum class Outcome { Done, Cancelled, TimedOut };

    // Worker: a new step is pending.
    void begin();
    // Worker: waits for the step's end. cancelled is asked every few
    // milliseconds while the step is unclaimed.
    Outcome wait(const std::function<bool()> &cancelled, int timeoutMs);

    // GUI: takes the pending step; false when there is none (abandoned or done).
    bool claim();
    // GUI: the claimed step is done; page is what it made (may be null).
    void finish(IKvPage *page = nullptr);

    // The page the last finished step left; read by the worker after wait().
    IKvPage *page() const;

private:
    enum class State { Idle, Pending, Claimed, Done, Abandoned };

    mutable QMutex m_mutex;
    QWaitCondition m_changed;
    State m_state = State::Idle;
    IKvPage *m_page = nullptr;
};
