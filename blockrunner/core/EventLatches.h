#pragma once

#include <QMap>
#include <QPointF>
#include <QString>
#include <QTime>

#include <vector>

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
    void clearMessages() { m_messages.clear(); }

    QMap<int, QTime> keys() const { return m_mapKeys; }
    bool receiveMessage(const QString &name, QTime &time, quint64 &sequence) const;
    // The oldest message of `name` sent after the one numbered `after`. A
    // receiver asks on every tick, and mostly nothing came since it last heard
    // the message: the newest stamp tells so in place.
    bool receiveMessage(const QString &name, quint64 after, QTime &time, quint64 &sequence) const
    {
        const Message *message = findMessage(name);
        if (!message || !message->standing())
            return false;
        // Or it asks right after the newest one came, the one before heard.
        const MessageStamp *newest = &message->stamps.back();
        if (newest->sequence <= after)
            return false;
        if (message->stamps.size() - message->head > 1 && (newest - 1)->sequence > after)
            newest = oldestAfter(*message, after);
        time = newest->time;
        sequence = newest->sequence;
        return true;
    }
    bool pageSwitched(int pageNumber, QTime &time) const;
    bool mouseDown(QTime &time) const;
    bool clicked(QTime &time) const;

    // Whether any latch may have run out (most turns have none to look at):
    // set as an event comes, cleared by the expiry that leaves none standing.
    bool anyToExpire() const { return m_bStanding; }
    void expire();

private:
    struct MessageStamp
    {
        QTime time;
        quint64 sequence = 0;
        int ms = -1; // time's milliseconds since midnight (-1: invalid), what expiry compares
    };
    // The stamps of one name, oldest first; those before `head` have expired
    // (dropped from the front now and then, not on every expiry).
    struct Message
    {
        QString name;
        // The last other string of the same text the name was asked by: the
        // senders and the hats ask by strings of their own, again and again.
        mutable QString alias;
        std::vector<MessageStamp> stamps;
        size_t head = 0;

        bool standing() const { return head < stamps.size(); }
    };
    // The message of `name`, or null. A hat asks for its message on every
    // tick, and a program sends few messages: a name of another length is
    // passed over without a compare.
    const Message *findMessage(const QString &name) const
    {
        if (m_messages.size() > kFew)
            return findAmongMany(name);
        for (const Message &message : m_messages) {
            if (message.name.size() != name.size())
                continue;
            if (message.name.constData() == name.constData() || message.alias.constData() == name.constData())
                return &message;
            if (message.name == name) {
                message.alias = name;
                return &message;
            }
        }
        return nullptr;
    }
    // The oldest standing stamp numbered after `after`, of those before the newest.
    static const MessageStamp *oldestAfter(const Message &message, quint64 after);
    static constexpr size_t kFew = 8;
    const Message *findAmongMany(const QString &name) const;
    Message *findMessage(const QString &name)
    {
        return const_cast<Message *>(static_cast<const CEventLatches *>(this)->findMessage(name));
    }
    // By name, in the order of the names (a handful in most programs).
    std::vector<Message> m_messages;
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
    bool m_bStanding = false;
    // Whether a key, mouse or page latch may stand (most expiries have
    // messages alone to look at).
    bool m_bInputStanding = false;
    void expireInput(const QTime &now);
};
