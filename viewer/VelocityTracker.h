#pragma once

#include <QBasicTimer>
#include <QObject>
#include <QPoint>

#include <functional>

class QMouseEvent;

// Kinetic scrolling of the picture canvas: a left-button drag moves the
// picture by each mouse step; a release while it still moved lets it coast by
// a speed that loses one pixel per tick until it stops.
class VelocityTracker : public QObject
{
    Q_OBJECT

public:
    enum State { Idle = 0, Pressed = 1, Dragging = 2, Coasting = 3, Caught = 4 };

    // Milliseconds since some fixed point; the tracker's samples are taken from it.
    using Clock = std::function<qint64()>;

    explicit VelocityTracker(QObject *parent = nullptr);

    void mousePress(QMouseEvent *event);
    void mouseMove(QMouseEvent *event);
    void mouseRelease(QMouseEvent *event);

    // Dragging or coasting.
    bool isScrolling() const;
    void stop();
    void setTickPeriod(int ms);

    int state() const { return m_state; }
    QPoint speed() const { return m_speed; }
    bool isTicking() const { return m_timer.isActive(); }
    // Tests drive time themselves: the clock, and one coasting step.
    void setClock(Clock clock);
    void tick();

signals:
    void changedDelta(const QPoint &delta);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    qint64 now() const;

    QBasicTimer m_timer;
    int m_state = Idle;
    int m_dragThreshold = 10;
    QPoint m_lastPos;
    QPoint m_sample;
    QPoint m_speed;
    qint64 m_sampleTime = 0;
    int m_tickPeriod = 20;
    Clock m_clock;
};
