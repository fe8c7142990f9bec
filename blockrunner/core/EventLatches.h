#pragma once

#include <QList>
#include <QMap>
#include <QPointF>
#include <QString>
#include <QTime>

// The latches of one engine's input events: messages (broadcasts), keys,
// mouse presses, a click on the owner object and a page switch. An event
// stands for a few ticks after it came, so that the hats and sensing blocks of
// every track see it; the engine expires them after each turn.
class CEventLatches
{
public:
    void keyPressed(int key);
    void mouseEvent(int code, Qt::MouseButtons buttons, QPointF position);
    void message(const QString &name);
    void pageChanged(int index);
    void setClicked(bool clicked);
    // The click stands for one turn only.
    void endTurn() { m_bObjClicked = false; }
    void clearMessages() { m_mapMessages.clear(); }

    QMap<int, QTime> keys() const { return m_mapKeys; }
    bool receiveMessage(const QString &name, QTime &time, quint64 &sequence) const;
    // The oldest message of `name` sent after the one numbered `after`.
    bool receiveMessage(const QString &name, quint64 after, QTime &time, quint64 &sequence) const;
    bool pageSwitched(int pageNumber, QTime &time) const;
    bool mouseDown(QTime &time) const;
    bool clicked(QTime &time) const;

    // Whether any latch may have run out (most turns have none to look at).
    bool anyToExpire() const
    {
        return !m_mapMessages.isEmpty() || m_nSwitchedPage != -1 || !m_mapKeys.isEmpty() ||
               m_nMouseEvent != -1;
    }
    void expire();

private:
    struct MessageStamp
    {
        QTime time;
        quint64 sequence = 0;
    };
    QMap<QString, QList<MessageStamp>> m_mapMessages;
    quint64 m_nMessageSequence = 1;
    QMap<int, QTime> m_mapKeys;
    int m_nMouseEvent = -1;
    Qt::MouseButtons m_mouseButtons;
    QPointF m_mousePos;
    QTime m_timeMouse;
    bool m_bObjClicked = false;
    QTime m_timeClick;
    int m_nSwitchedPage = -1;
    QTime m_timePageSwitch;
};
