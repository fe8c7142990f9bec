/*
 * Each change of state happens under one mutex, so the worker giving up and the GUI claiming
 * cannot both succeed: the first to move the state away from Pending wins.
 */
#include "document/LoaderStepHandshake.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

void CLoaderStepHandshake::begin()
{
    QMutexLocker lock(&m_mutex);
    m_state = State::Pending;
    m_page = nullptr;
}

CLoaderStepHandshake::Outcome CLoaderStepHandshake::wait(const std::function<bool()> &cancelled, int timeoutMs)
{
    constexpr int kSliceMs = 10;
    QDeadlineTimer deadline(timeoutMs);
    QMutexLocker lock(&m_mutex);
    for (;;) {
        if (m_state == State::Done)
            return Outcome::Done;
        if (m_state == State::Pending) {
            // cancelled runs with the mutex held, so it must not call back into this object.
            if (cancelled && cancelled()) {
                m_state = State::Abandoned;
                return Outcome::Cancelled;
            }
            if (deadline.hasExpired()) {
                m_state = State::Abandoned;
                return Outcome::TimedOut;
            }
        }
        // The wait releases the mutex so that claim and finish can get in. It ends after 10 ms at
        // the latest because nothing signals a cancellation; the loop has to ask.
        m_changed.wait(&m_mutex, kSliceMs);
    }
}

bool CLoaderStepHandshake::claim()
{
    QMutexLocker lock(&m_mutex);
    if (m_state != State::Pending)
        return false;
    m_state = State::Claimed;
    return true;
}

void CLoaderStepHandshake::finish(IKvPage *page)
{
    QMutexLocker lock(&m_mutex);
    if (m_state != State::Claimed)
        return;
    m_page = page;
    m_state = State::Done;
    m_changed.wakeAll();
}

IKvPage *CLoaderStepHandshake::page() const
{
    QMutexLocker lock(&m_mutex);
    return m_page;
}
