#pragma once

#include <QPointF>

#include <cmath>

// Where the engine's object is to stand once the scene hears of it. Moves and
// turns of a tick go here instead of to the object, which takes the last of
// them once: when the frame ends, or as soon as anything else is about to read
// or change the object. A run of moves thus ends where the last move put the
// object, with one geometry change of the scene instead of one per block; the
// ticks of one frame share it too (CFrameMoves). Outside a tick (holding()
// false) moves land at once.
class CPendingMove
{
public:
    bool pending() const { return m_pending; }
    // Whether moves wait: only while the engine's tick runs.
    bool holding() const { return m_holding; }
    void hold(bool holding) { m_holding = holding; }
    // The centre in scene coordinates and the drawn rotation (in degrees) the
    // object is to get. Only meaningful while pending().
    QPointF centre() const { return m_centre; }
    double angle() const { return m_angle; }

    void set(const QPointF &centre, double angle)
    {
        m_centre = centre;
        m_angle = std::fmod(angle, 360.0); // as the item keeps its rotation
        m_pending = true;
    }
    // Hands the move over (clearing it): false when none was pending.
    bool take(QPointF &centre, double &angle)
    {
        if (!m_pending)
            return false;
        m_pending = false;
        centre = m_centre;
        angle = m_angle;
        return true;
    }
    void drop() { m_pending = false; }

    // Among the moves the next frame settles (see CFrameMoves).
    bool queued = false;

private:
    bool m_pending = false;
    bool m_holding = false;
    QPointF m_centre;
    double m_angle = 0;
};
