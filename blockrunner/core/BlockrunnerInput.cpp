// Input events and the latches the event hats and sensing blocks read.

#include "blockrunner/core/Blockrunner.h"

#include "blockrunner/blocks/VPBaseBlock.h"
#include "blockrunner/core/BlockClock.h"

#include "framework/IDocument.h"
#include "framework/IKvPage.h"
#include "framework/KVRootObject.h"

#include <QDataStream>


namespace {

constexpr int kTypeSound = 11400;
constexpr int kSpecialStopSound = 5004;

// Built once, on the first call, and then shared by both directions of lookup. Names are lower
// case and the match is case-sensitive, so A is not found while a is.
const QMap<QString, int> &keyTable()
{
    static const QMap<QString, int> table = [] {
        QMap<QString, int> t{{QStringLiteral("space"), Qt::Key_Space},
                             {QStringLiteral("left"), Qt::Key_Left},
                             {QStringLiteral("up"), Qt::Key_Up},
                             {QStringLiteral("right"), Qt::Key_Right},
                             {QStringLiteral("down"), Qt::Key_Down}};
        // Works because Qt numbers its digit keys in sequence, so 3 becomes Key_0 + 3. The letters
        // below rely on the same.
        for (char c = '0'; c <= '9'; ++c)
            t.insert(QString(QLatin1Char(c)), Qt::Key_0 + (c - '0'));
        for (char c = 'a'; c <= 'z'; ++c)
            t.insert(QString(QLatin1Char(c)), Qt::Key_A + (c - 'a'));
        return t;
    }();
    return table;
}

} // namespace

// Gives -1 for a name outside the table, such as one for a function key.
int CBlockrunner::stringToKey(const QString &name)
{
    return keyTable().value(name, -1);
}

// Searches by value because the table is keyed by name. Each key code occurs once in it, so the
// answer is unique; an unlisted key gives an empty string.
QString CBlockrunner::keyToString(int key)
{
    const QMap<QString, int> &table = keyTable();
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        if (it.value() == key)
            return it.key();
    }
    return QString();
}

// Only the four directions change, so left becomes left arrow; other names pass through as they
// are.
QString CBlockrunner::convertScratchKeyCode(const QString &name) const
{
    if (name == QLatin1String("left") || name == QLatin1String("right") ||
        name == QLatin1String("up") || name == QLatin1String("down"))
        return name + QStringLiteral(" arrow");
    return name;
}

void CBlockrunner::onKeyEventForVP(bool first, int key, bool third)
{
    if (!isRunning() || (first && !third))
        return;
    // Latched before the hats are armed, so that the key is already recorded when a hat looks for
    // it. Mouse events keep the same order.
    m_scheduler.latches().keyPressed(key);
    m_scheduler.armWaitingHats(QLatin1String("event_whenkeypressed"));
}

void CBlockrunner::onMouseEventForVP(int code, Qt::MouseButtons buttons, QPointF position)
{
    if (!isRunning())
        return;
    m_scheduler.latches().mouseEvent(code, buttons, position);
    m_scheduler.armWaitingHats(QLatin1String("event_whenthisspriteclicked"));
}

void CBlockrunner::onMessageForVP(QString name)
{
    if (!isRunning())
        return;
    // Unlike keys and clicks, a message is only latched here and arms no hats.
    m_scheduler.latches().message(name);
}

void CBlockrunner::onCurrentPageChanged(int index)
{
    // There is no isRunning() check, so a page change is latched even while the program is
    // stopped.
    m_scheduler.latches().pageChanged(index);
}

void CBlockrunner::onPlayingChanged(const QString &guid, bool playing)
{
    // Only sounds already in the map, put there by sound_play or sound_stop_one, are tracked;
    // reports about other objects are ignored.
    if (m_bPageEngine && m_sound.playing.contains(guid))
        m_sound.playing.insert(guid, playing);
}

void CBlockrunner::onStopSoundForVP()
{
    if (!m_bPageEngine)
        return;
    if (m_pPage) {
        // Goes through the whole map, including sounds marked as not playing, and skips GUIDs that
        // no longer lead to a sound on the page.
        for (auto it = m_sound.playing.cbegin(); it != m_sound.playing.cend(); ++it) {
            CKVRootObject *obj = m_pPage->objectByGUID(it.key());
            if (obj && obj->GetType() == kTypeSound)
                obj->SetSpecialProperty(kSpecialStopSound, QByteArray(), false);
        }
    }
    // Emptied even without a page, so late reports about these sounds find no entry and are
    // ignored.
    m_sound.playing.clear();
}

bool CBlockrunner::receiveMessage(const QString &name, QTime &time, quint64 &sequence) const
{
    return m_scheduler.latches().receiveMessage(name, time, sequence);
}

bool CBlockrunner::receiveMessage(const QString &name, quint64 after, QTime &time,
                                  quint64 &sequence) const
{
    return m_scheduler.latches().receiveMessage(name, after, time, sequence);
}

bool CBlockrunner::pageSwitched(int pageNumber, QTime &time) const
{
    return m_scheduler.latches().pageSwitched(pageNumber, time);
}

bool CBlockrunner::mouseDown(QTime &time) const
{
    return m_scheduler.latches().mouseDown(time);
}

bool CBlockrunner::objBeClicked(QTime &time) const
{
    return m_scheduler.latches().clicked(time);
}

void CBlockrunner::setObjBeClicked(bool clicked)
{
    m_scheduler.latches().setClicked(clicked);
}
