// Input events and the latches the event hats and sensing blocks read.

#include "blockrunner/core/Blockrunner.h"

#include "blockrunner/blocks/VPBaseBlock.h"
#include "blockrunner/core/BlockClock.h"

#include "framework/IDocument.h"
#include "framework/IKvPage.h"
#include "framework/KVRootObject.h"

#include <QDataStream>

#include <algorithm>

namespace {

constexpr int kTypeSound = 11400;
constexpr int kSpecialStopSound = 5004;

const QMap<QString, int> &keyTable()
{
    static const QMap<QString, int> table = [] {
        QMap<QString, int> t{{QStringLiteral("space"), Qt::Key_Space},
                             {QStringLiteral("left"), Qt::Key_Left},
                             {QStringLiteral("up"), Qt::Key_Up},
                             {QStringLiteral("right"), Qt::Key_Right},
                             {QStringLiteral("down"), Qt::Key_Down}};
        for (char c = '0'; c <= '9'; ++c)
            t.insert(QString(QLatin1Char(c)), Qt::Key_0 + (c - '0'));
        for (char c = 'a'; c <= 'z'; ++c)
            t.insert(QString(QLatin1Char(c)), Qt::Key_A + (c - 'a'));
        return t;
    }();
    return table;
}

} // namespace

int CBlockrunner::stringToKey(const QString &name)
{
    return keyTable().value(name, -1);
}

QString CBlockrunner::keyToString(int key)
{
    const QMap<QString, int> &table = keyTable();
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        if (it.value() == key)
            return it.key();
    }
    return QString();
}

QString CBlockrunner::convertScratchKeyCode(const QString &name) const
{
    if (name == QLatin1String("left") || name == QLatin1String("right") ||
        name == QLatin1String("up") || name == QLatin1String("down"))
        return name + QStringLiteral(" arrow");
    return name;
}

void CBlockrunner::onKeyEventForVP(bool first, int key, bool third)
{
    if (!m_bRunning || (first && !third))
        return;
    m_mapKeys.insert(key, BlockClock::now());
    for (const TrackPtr &track : qAsConst(m_listTracks)) {
        if (!track->currentGuid.isEmpty())
            continue;
        CVPBaseBlock *hat = getBlock(track->hatGuid);
        if (hat && hat->opcode() == QLatin1String("event_whenkeypressed"))
            armTrack(*track);
    }
}

void CBlockrunner::onMouseEventForVP(int code, Qt::MouseButtons buttons, QPointF position)
{
    if (!m_bRunning)
        return;
    m_nMouseEvent = code;
    m_timeMouse = BlockClock::now();
    for (const TrackPtr &track : qAsConst(m_listTracks)) {
        if (!track->currentGuid.isEmpty())
            continue;
        CVPBaseBlock *hat = getBlock(track->hatGuid);
        if (hat && hat->opcode() == QLatin1String("event_whenthisspriteclicked"))
            armTrack(*track);
    }
    m_mouseButtons = buttons;
    m_mousePos = position;
}

void CBlockrunner::onMessageForVP(QString name)
{
    if (!m_bRunning)
        return;
    m_mapMessages[name].append({BlockClock::now(), m_nMessageSequence});
    ++m_nMessageSequence;
}

void CBlockrunner::onCurrentPageChanged(int index)
{
    m_nSwitchedPage = index;
    m_timePageSwitch = BlockClock::now();
}

void CBlockrunner::onPlayingChanged(const QString &guid, bool playing)
{
    if (m_bPageEngine && m_mapMediaPlaying.contains(guid))
        m_mapMediaPlaying.insert(guid, playing);
}

void CBlockrunner::onStopSoundForVP()
{
    if (!m_bPageEngine)
        return;
    if (m_pPage) {
        for (auto it = m_mapMediaPlaying.cbegin(); it != m_mapMediaPlaying.cend(); ++it) {
            CKVRootObject *obj = m_pPage->objectByGUID(it.key());
            if (obj && obj->GetType() == kTypeSound)
                obj->SetSpecialProperty(kSpecialStopSound, QByteArray(), false);
        }
    }
    m_mapMediaPlaying.clear();
}

bool CBlockrunner::receiveMessage(const QString &name, QTime &time, quint64 &sequence) const
{
    const auto it = m_mapMessages.constFind(name);
    if (it == m_mapMessages.cend() || it->isEmpty())
        return false;
    time = it->first().time;
    sequence = it->first().sequence;
    return true;
}

bool CBlockrunner::receiveMessage(const QString &name, quint64 after, QTime &time,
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

bool CBlockrunner::pageSwitched(int pageNumber, QTime &time) const
{
    if (m_nSwitchedPage == -1)
        return false;
    time = m_timePageSwitch;
    return pageNumber == m_nSwitchedPage + 1;
}

bool CBlockrunner::mouseDown(QTime &time) const
{
    if (m_nMouseEvent != -1)
        time = m_timeMouse;
    return m_nMouseEvent == 0;
}

bool CBlockrunner::objBeClicked(QTime &time) const
{
    if (!m_bObjClicked)
        return false;
    time = m_timeClick;
    return true;
}

void CBlockrunner::setObjBeClicked(bool clicked)
{
    m_bObjClicked = clicked;
    if (clicked)
        m_timeClick = BlockClock::now();
}
