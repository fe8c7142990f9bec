/*
 * Turns left-button mouse events into changedDelta steps and may keep them coming after the
 * release. A press arms the tracker, a move beyond the threshold starts the drag, and a release
 * with speed left starts the timer, whose ticks bring that speed down to zero. m_state decides
 * what each handler does. m_speed is zero outside Dragging and Coasting, so a new drag inherits
 * nothing from the last one.
 */
#include "viewer/VelocityTracker.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QTimerEvent>

#include <algorithm>

namespace {

const int kSampleInterval = 100;
const int kSpeedLimit = 64;

// Clamps first, then steps by one: 200 becomes 63, -3 becomes -2, and 0 stays 0.
int towardsZero(int v)
{
    v = std::clamp(v, -kSpeedLimit, kSpeedLimit);
    return v > 0 ? v - 1 : (v < 0 ? v + 1 : 0);
}

} // namespace

VelocityTracker::VelocityTracker(QObject *parent) : QObject(parent) {}

qint64 VelocityTracker::now() const
{
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

void VelocityTracker::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

void VelocityTracker::mousePress(QMouseEvent *event)
{
    // The event counts as unhandled unless a branch below accepts it.
    event->ignore();
    if (event->button() != Qt::LeftButton)
        return;
    if (m_state == Idle) {
        m_state = Pressed;
        event->accept();
        m_lastPos = event->pos();
    } else if (m_state == Coasting) {
        m_state = Caught;
        m_speed = QPoint();
        m_lastPos = event->pos();
        m_timer.stop();
    }
}

void VelocityTracker::mouseMove(QMouseEvent *event)
{
    event->ignore();
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint pos = event->pos();
    if (m_state == Pressed || m_state == Caught) {
        const QPoint delta = pos - m_lastPos;
        // Either axis can start the drag: 11 pixels do, 10 do not. The first delta covers the
        // whole way since the press, so the picture does not lag behind the pointer.
        if (std::abs(delta.x()) > m_dragThreshold || std::abs(delta.y()) > m_dragThreshold) {
            m_sampleTime = now();
            m_state = Dragging;
            m_sample = QPoint();
            m_lastPos = pos;
            event->accept();
            emit changedDelta(delta);
        }
    } else if (m_state == Dragging) {
        event->accept();
        const QPoint delta = pos - m_lastPos;
        emit changedDelta(delta);
        m_lastPos = pos;
        const qint64 t = now();
        // A sample needs more than 100 ms since the last one, so a shorter drag ends with zero
        // speed and does not coast.
        if (t - m_sampleTime > kSampleInterval) {
            m_sampleTime = t;
            m_speed = delta - m_sample;
            m_sample = delta;
        }
    }
}

void VelocityTracker::mouseRelease(QMouseEvent *event)
{
    event->ignore();
    if (event->button() != Qt::LeftButton)
        return;
    if (m_state == Pressed || m_state == Caught) {
        event->accept();
        m_state = Idle;
    } else if (m_state == Dragging) {
        event->accept();
        const qint64 t = now();
        if (t - m_sampleTime > kSampleInterval)
            m_sampleTime = t;
        m_lastPos = event->pos();
        if (m_speed.isNull()) {
            m_state = Idle;
        } else {
            m_state = Coasting;
            if (!m_timer.isActive())
                m_timer.start(m_tickPeriod, this);
        }
    }
}

bool VelocityTracker::isScrolling() const
{
    return m_state == Dragging || m_state == Coasting;
}

void VelocityTracker::stop()
{
    m_state = Idle;
    m_speed = QPoint();
    m_timer.stop();
}

void VelocityTracker::setTickPeriod(int ms)
{
    m_tickPeriod = ms;
}

void VelocityTracker::tick()
{
    if (m_state != Coasting) {
        m_timer.stop();
        return;
    }
    // Slows before emitting: a speed of 3 gives steps of 2, 1 and a final 0, which ends the
    // coasting.
    m_speed = QPoint(towardsZero(m_speed.x()), towardsZero(m_speed.y()));
    emit changedDelta(m_speed);
    if (m_speed.isNull()) {
        m_state = Idle;
        m_timer.stop();
    }
}

void VelocityTracker::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timer.timerId())
        tick();
    else
        QObject::timerEvent(event);
}
