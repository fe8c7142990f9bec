/*
 * Records incoming events with their BlockClock time and lets readers poll them until they age
 * out. Messages are kept per name, sorted by name, each with a numbered list of stamps; keys hold
 * one time per key, while the mouse and the page hold just their latest event. Recording any of
 * these raises m_bStanding, and expire drops what is too old and works that flag out again.
 */
#include "blockrunner/core/EventLatches.h"

#include "blockrunner/core/BlockClock.h"

#include <algorithm>

void CEventLatches::keyPressed(int key)
{
    // A key already in the map gets its time replaced, so a repeated press starts its 80 ms anew.
    m_mapKeys.insert(key, BlockClock::now());
    m_bInputStanding = true;
    m_bStanding = true;
}

void CEventLatches::mouseEvent(int code, Qt::MouseButtons buttons, QPointF position)
{
    m_nMouseEvent = code;
    m_timeMouse = BlockClock::now();
    m_mouseButtons = buttons;
    m_mousePos = position;
    m_bInputStanding = true;
    m_bStanding = true;
}

namespace {

template <typename Messages>
auto lowerBound(Messages &messages, const QString &name)
{
    return std::lower_bound(messages.begin(), messages.end(), name,
                            [](const auto &message, const QString &key) { return message.name < key; });
}

} // namespace

// Binary search, right only while m_messages stays sorted by name; findMessage turns to it above
// kFew names. The lower bound may be a different, later name, hence the second compare.
const CEventLatches::Message *CEventLatches::findAmongMany(const QString &name) const
{
    const auto it = lowerBound(m_messages, name);
    return it != m_messages.cend() && it->name == name ? &*it : nullptr;
}

namespace {

int msecsOfDay(const QTime &time)
{
    // QTime::isValid, told in place: a time that is not null counts its
    // milliseconds from midnight.
    constexpr int kDayMs = 24 * 60 * 60 * 1000;
    // A null time also reports 0 here, the same as midnight, so isNull has to tell the two apart.
    const int ms = time.msecsSinceStartOfDay();
    return !time.isNull() && ms >= 0 && ms < kDayMs ? ms : -1;
}

// BlockClock::elapsed of two times given by msecsOfDay.
int elapsedMs(int earlier, int later)
{
    if (earlier < 0 || later < 0)
        return 0;
    // A negative difference means midnight passed in between: 86399990 to 5 gives -86399985, and
    // adding a day makes it 15 ms.
    const int ms = later - earlier;
    return ms < 0 ? ms + 24 * 60 * 60 * 1000 : ms;
}

} // namespace

void CEventLatches::message(const QString &name)
{
    Message *found = findMessage(name);
    if (!found) {
        auto it = lowerBound(m_messages, name);
        // Inserting at the lower bound keeps the order the binary search needs. The pointer is
        // taken afterwards, as an insertion may move the elements.
        it = m_messages.insert(it, Message());
        it->name = name;
        found = &*it;
    }
    const QTime now = BlockClock::now();
    // A name that already stands gets one more stamp, so two quick sends stay apart by number.
    // Numbers start at 1, so a receiver passing 0 hears the first one.
    found->stamps.push_back({now, m_nMessageSequence, msecsOfDay(now)});
    ++m_nMessageSequence;
    m_bStanding = true;
}

void CEventLatches::pageChanged(int index)
{
    m_nSwitchedPage = index;
    m_timePageSwitch = BlockClock::now();
    m_bInputStanding = true;
    m_bStanding = true;
}

void CEventLatches::setClicked(bool clicked)
{
    // m_bStanding stays as it is: endTurn ends a click, not expire.
    m_bObjClicked = clicked;
    if (clicked)
        m_timeClick = BlockClock::now();
}

bool CEventLatches::receiveMessage(const QString &name, QTime &time, quint64 &sequence) const
{
    const Message *message = findMessage(name);
    if (!message || !message->standing())
        return false;
    const MessageStamp &first = message->stamps[message->head];
    time = first.time;
    sequence = first.sequence;
    return true;
}

const CEventLatches::MessageStamp *CEventLatches::oldestAfter(const Message &message, quint64 after)
{
    // Numbers grow along the stamps.
    const auto begin = message.stamps.cbegin() + qptrdiff(message.head);
    const auto last = message.stamps.cend() - 1;
    // With standing stamps 5, 7 and 9 and `after` 5 this gives 7. When none before the newest
    // qualifies, the search ends on the newest itself, which the caller has already found to be
    // later than `after`.
    return &*std::upper_bound(begin, last, after, [](quint64 number, const MessageStamp &stamp) {
        return number < stamp.sequence;
    });
}

bool CEventLatches::pageSwitched(int pageNumber, QTime &time) const
{
    if (m_nSwitchedPage == -1)
        return false;
    time = m_timePageSwitch;
    // The latch holds a zero-based index and callers count from 1: index 0 answers to page 1. The
    // time is written even when the page differs.
    return pageNumber == m_nSwitchedPage + 1;
}

bool CEventLatches::mouseDown(QTime &time) const
{
    if (m_nMouseEvent != -1)
        time = m_timeMouse;
    // Only code 0 counts as a press, though any standing event hands out its time.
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
    const int nowMs = msecsOfDay(now);

    for (auto it = m_messages.begin(); it != m_messages.end(); ++it) {
        // Stamps are appended as messages come, oldest first: the expired ones
        // lead the list.
        std::vector<MessageStamp> &stamps = it->stamps;
        size_t &head = it->head;
        // A stamp exactly 10 ms old still stands; at 11 ms it is passed over.
        while (head < stamps.size() && elapsedMs(stamps[head].ms, nowMs) > 10)
            ++head;
        if (head == stamps.size()) {
            // Erasing invalidates the iterator, so the loop must stop here; at most one name goes
            // per call.
            m_messages.erase(it);
            break; // the names after it wait for a later tick
        }
        // The expired stamps go once they are as many as the standing ones.
        if (head > 0 && head * 2 >= stamps.size()) {
            stamps.erase(stamps.begin(), stamps.begin() + qptrdiff(head));
            head = 0;
        }
    }

    if (m_bInputStanding)
        expireInput(now);
    m_bStanding = !m_messages.empty() || m_bInputStanding;
}

void CEventLatches::expireInput(const QTime &now)
{
    if (m_nSwitchedPage != -1 && BlockClock::elapsed(m_timePageSwitch, now) > 20)
        m_nSwitchedPage = -1;
    if (!m_mapKeys.isEmpty()) {
        for (auto it = m_mapKeys.begin(); it != m_mapKeys.end();) {
            if (BlockClock::elapsed(it.value(), now) > 80)
                it = m_mapKeys.erase(it);
            else
                ++it;
        }
    }
    if (m_nMouseEvent != -1 && BlockClock::elapsed(m_timeMouse, now) > 20)
        m_nMouseEvent = -1;
    // Once this turns false, expire skips the input latches until a key, mouse or page event sets
    // it again.
    m_bInputStanding = m_nSwitchedPage != -1 || !m_mapKeys.isEmpty() || m_nMouseEvent != -1;
}
