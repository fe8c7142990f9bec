/*
 * Keeps the panel's copy of a video object's settings in one map, m_settings, which all property
 * getters read. Values come in from the object through loadObjectSettings, which replaces the map,
 * and objectSettingChanged, which updates one entry; neither sends anything back. Values from the
 * panel come in through the setters, which store them, then pass them as text through sendSetting
 * to the object selected in m_host. The map is written before a signal or a send, so whoever
 * reacts to either already reads the new value.
 */
#include "media/KVVideoController.h"

#include "media/ObjectSettings.h"
#include "media/VideoPanelHost.h"
#include "util/ClockText.h"

#include <framework/KVRootObject.h>

#include <QDebug>
#include <QTime>

namespace {

namespace VideoId {
// These ids are both the keys of m_settings and the names sent to and reported by the object, so a
// changed string must match on both sides.
const QString PlayState = QStringLiteral("idPlayState");
const QString Position = QStringLiteral("idCurrentPosition");
const QString Duration = QStringLiteral("idDuration");
// Among the getters only leftDuration reads this id; totalDuration and duration read idDuration.
const QString TotalDuration = QStringLiteral("idTotalDuration");
const QString Volume = QStringLiteral("idVolume");
const QString Repeat = QStringLiteral("idRepeat");
const QString Mute = QStringLiteral("idMute");
const QString Speed = QStringLiteral("idSpeed");
const QString FullScreen = QStringLiteral("idFullScreen");

} // namespace VideoId

// The remaining time always as "HH:mm:ss"; nothing is left past the end.
QString longClockText(qint64 ms)
{
    // Whole seconds only: 3725900 ms becomes 3725 s and "01:02:05". A QTime wraps at midnight, so
    // 24 hours would read "00:00:00" again.
    return QTime(0, 0).addSecs(int(qMax<qint64>(0, ms) / 1000)).toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

CKVVideoController::CKVVideoController(QObject *parent)
    : QObject(parent)
{
}

bool CKVVideoController::isPlaying() const { return ObjectSettings::flag(m_settings, VideoId::PlayState); }
int CKVVideoController::currentPosition() const { return ObjectSettings::number(m_settings, VideoId::Position); }
QString CKVVideoController::current() const { return clockText(currentPosition()); }
int CKVVideoController::totalDuration() const { return ObjectSettings::number(m_settings, VideoId::Duration); }
QString CKVVideoController::duration() const { return clockText(totalDuration()); }
int CKVVideoController::volume() const { return ObjectSettings::number(m_settings, VideoId::Volume); }
bool CKVVideoController::repeat() const { return ObjectSettings::flag(m_settings, VideoId::Repeat); }
bool CKVVideoController::muted() const { return ObjectSettings::flag(m_settings, VideoId::Mute); }
int CKVVideoController::speed() const { return ObjectSettings::number(m_settings, VideoId::Speed); }
bool CKVVideoController::fullscreen() const { return ObjectSettings::flag(m_settings, VideoId::FullScreen); }

QString CKVVideoController::leftDuration() const
{
    // With a total of 90000 and a position of 30500 this is 59500 ms, shown as "00:00:59". A
    // position beyond the total gives "00:00:00".
    return longClockText(ObjectSettings::number(m_settings, VideoId::TotalDuration) - currentPosition());
}

void CKVVideoController::loadObjectSettings(const QString &json)
{
    m_settings = ObjectSettings::load(json);
    emit isPlayingChanged();
    emit currentPositionChanged();
    emit currentChanged();
    emit totalDurationChanged();
    emit durationChanged();
    emit volumeChanged();
    emit repeatChanged();
    emit leftDurationChanged();
    emit fullscreenChanged();
    emit mutedChanged();
    emit speedChanged();
}

void CKVVideoController::objectSettingChanged(const QString &id, const QString &value)
{
    // Only the exact text "true" counts as set; "1" or "True" reads as false.
    const bool flag = value == QLatin1String("true");
    if (id == VideoId::Position || id == VideoId::TotalDuration || id == VideoId::Duration) {
        const int number = ObjectSettings::reportedInt(value);
        if (ObjectSettings::number(m_settings, id) == number)
            return;
        // Written straight into the map: setNumber would send the value back to the object that
        // has just reported it.
        m_settings.insert(id, number);
        if (id == VideoId::Position) {
            emit currentPositionChanged();
            emit currentChanged();
        } else if (id == VideoId::TotalDuration) {
            emit totalDurationChanged();
        } else {
            // The length the object learns once its file is read.
            emit totalDurationChanged();
            // leftDuration does not depend on idDuration, so its signal is skipped.
            emit durationChanged();
            return;
        }
        emit leftDurationChanged();
    } else if (id == VideoId::PlayState) {
        // setIsPlaying has stored its value before sending it, so the object's report of the same
        // state ends here and the full-screen window is not opened a second time.
        if (flag == isPlaying())
            return;
        m_settings.insert(id, flag);
        emit isPlayingChanged();
        if (flag && fullscreen())
            openFullScreenPlayer();
    } else if (id == VideoId::Repeat) {
        m_settings.insert(id, flag);
        emit repeatChanged();
    } else if (id == VideoId::Volume) {
        m_settings.insert(id, ObjectSettings::reportedInt(value));
        emit volumeChanged();
    }
}

void CKVVideoController::sendSetting(const QString &id, const QString &value)
{
    // Looked up for each send, so the value goes to whatever is selected at that moment. Without a
    // target the panel's own map still keeps it.
    CKVRootObject *obj = m_host ? m_host->selectedVideoTarget() : nullptr;
    if (obj)
        obj->SetSettingJson(ObjectSettings::entry(id, value), false, true);
}

void CKVVideoController::sendBoolSetting(const QString &id, bool value)
{
    // The same two words that objectSettingChanged understands.
    sendSetting(id, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void CKVVideoController::sendIntSetting(const QString &id, int value)
{
    sendSetting(id, QString::number(value));
}

void CKVVideoController::openFullScreenPlayer()
{
    if (m_host)
        m_host->enterVPFullScreenMode(1);
}

void CKVVideoController::onSeekableChanged(bool seekable)
{
    qDebug() << "onSeekableChanged seekable=" << seekable;
}

// Stores and sends a changed value but emits nothing: the result tells the caller whether its own
// signal is due. setNumber works the same way.
bool CKVVideoController::setFlag(const QString &id, bool value)
{
    if (ObjectSettings::flag(m_settings, id) == value)
        return false;
    m_settings.insert(id, value);
    sendBoolSetting(id, value);
    return true;
}

bool CKVVideoController::setNumber(const QString &id, int value)
{
    if (ObjectSettings::number(m_settings, id) == value)
        return false;
    m_settings.insert(id, value);
    sendIntSetting(id, value);
    return true;
}

void CKVVideoController::setIsPlaying(bool value)
{
    if (isPlaying() == value)
        return;
    // Written out instead of using setFlag, which would send before the signal could be emitted.
    m_settings.insert(VideoId::PlayState, value);
    emit isPlayingChanged();
    sendBoolSetting(VideoId::PlayState, value);
    // Comes last, so the object has been told to play before the full-screen window opens.
    if (value && fullscreen())
        openFullScreenPlayer();
}

void CKVVideoController::setCurrentPosition(int value)
{
    if (!setNumber(VideoId::Position, value))
        return;
    emit currentPositionChanged();
    emit leftDurationChanged();
}

void CKVVideoController::setVolume(int value)
{
    // An unchanged volume returns here and so leaves muting on.
    if (!setNumber(VideoId::Volume, value))
        return;
    emit volumeChanged();
    // Any change of volume turns muting off.
    if (muted()) {
        // Going from 40 to 50 while muted sends idVolume 50 first and idMute false after it. A new
        // volume of 0 ends muting as well.
        m_settings.insert(VideoId::Mute, false);
        sendBoolSetting(VideoId::Mute, false);
        emit mutedChanged();
    }
}

void CKVVideoController::setRepeat(bool value)
{
    if (setFlag(VideoId::Repeat, value))
        emit repeatChanged();
}

void CKVVideoController::setMuted(bool value)
{
    if (setFlag(VideoId::Mute, value))
        emit mutedChanged();
}

void CKVVideoController::setSpeed(int value)
{
    if (setNumber(VideoId::Speed, value))
        emit speedChanged();
}

void CKVVideoController::setFullscreen(bool value)
{
    if (setFlag(VideoId::FullScreen, value))
        emit fullscreenChanged();
}
