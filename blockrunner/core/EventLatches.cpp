#include "blockrunner/core/EventLatches.h"

#include "blockrunner/core/BlockClock.h"

#include <algorithm>

void CEventLatches::keyPressed(int key)
{
    m_mapKeys.insert(key, BlockClock::now());
}

void CEventLatches::mouseEvent(int code, Qt::MouseButtons buttons, QPointF position)
{
    m_nMouseEvent = code;
    m_timeMouse = BlockClock::now();
    m_mouseButtons = buttons;
    m_mousePos = position;
}

void CEventLatches::message(const QString &name)
{
    m_mapMessages[name].append({BlockClock::now(), m_nMessageSequence});
    ++m_nMessageSequence;
}

void CEventLatches::pageChanged(int index)
{
    m_nSwitchedPage = index;
    m_timePageSwitch = BlockClock::now();
}

void CEventLatches::setClicked(bool clicked)
{
    m_bObjClicked = clicked;
    if (clicked)
        m_timeClick = BlockClock::now();
}

bool CEventLatches::receiveMessage(const QString &name, QTime &time, quint64 &sequence) const
{
    const auto it = m_mapMessages.constFind(name);
    if (it == m_mapMessages.cend() || it->isEmpty())
        return false;
    time = it->first().time;
    sequence = it->first().sequence;
    return true;
}

bool CEventLatches::receiveMessage(const QString &name, quint64 after, QTime &time,
                                   quint64 &sequence) const
{
    const auto it = m_mapMessages.constFind(name);
    if (it == m_mapMessages.cend())
        return false;
    // Numbers grow along the list.
    const auto found = std::upper_bound(it->cbegin(), it->cend(), after,
                                        [](quint64 number, const MessageStamp &stamp) {
                                            return number < stamp.sequence;
                                        });
    if (found == it->cend())
        return false;
    time = found->time;
    sequence = found->sequence;
    return true;
}

bool CEventLatches::pageSwitched(int pageNumber, QTime &time) const
{
    if (m_nSwitchedPage == -1)
        return false;
    time = m_timePageSwitch;
    return pageNumber == m_nSwitchedPage + 1;
}

bool CEventLatches::mouseDown(QTime &time) const
{
    if (m_nMouseEvent != -1)
        time = m_timeMouse;
    return m_nMouseEvent == 0;
}

bool CEventLatches::clicked(QTime &time) const
{
    if (!m_bObjClicked)
        return false;
    time = m_timeClick;
    return true;
}

void CEventLatches::expire()
{
    const QTime now = BlockClock::now();

    for (auto it = m_mapMessages.begin(); it != m_mapMessages.end(); ++it) {
        // Stamps are appended as messages come, oldest first: the expired ones
        // lead the list.
        QList<MessageStamp> &stamps = it.value();
        int expired = 0;
        while (expired < stamps.size() && BlockClock::elapsed(stamps.at(expired).time, now) > 10)
            ++expired;
        stamps.erase(stamps.begin(), stamps.begin() + expired);
        if (stamps.isEmpty()) {
            m_mapMessages.erase(it);
            break; // the names after it wait for a later tick
        }
    }

    if (m_nSwitchedPage != -1 && BlockClock::elapsed(m_timePageSwitch, now) > 20)
        m_nSwitchedPage = -1;
    for (auto it = m_mapKeys.begin(); it != m_mapKeys.end();) {
        if (BlockClock::elapsed(it.value(), now) > 80)
            it = m_mapKeys.erase(it);
        else
            ++it;
    }
    if (m_nMouseEvent != -1 && BlockClock::elapsed(m_timeMouse, now) > 20)
        m_nMouseEvent = -1;
}
