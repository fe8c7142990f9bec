/*
 * Keeps one map of setting ids and values in step between the QML panel and the selected sound
 * object. Changes from the panel come through the setters, which store the value and pass it
 * through sendSetting() to rootObject(). Changes from the object come through
 * objectSettingChanged(), which stores them but sends nothing back, so the two sides do not answer
 * each other endlessly. loadObjectSettings() replaces the map as a whole. The getters of these
 * settings read this map, so a value has to be in it before its signal goes out.
 */
#include "media/KVSoundController.h"

#include "media/ObjectSettings.h"
#include "util/ClockText.h"
#include "util/KVAppSetting.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QTemporaryDir>

namespace {

// These ids are the keys of m_settings as well as the ids in messages to and from the object. The
// header's inline getters spell them again as literals, so a change made only here would have a
// setter write a key its getter does not read.
const QString kStartCondition = QStringLiteral("idStartCondition");
const QString kPlayState = QStringLiteral("idPlayState");
const QString kPosition = QStringLiteral("idCurrentPosition");
const QString kDuration = QStringLiteral("idDuration");
const QString kTotalDuration = QStringLiteral("idTotalDuration");
const QString kVolume = QStringLiteral("idVolume");
const QString kMute = QStringLiteral("idMute");
const QString kCurrentPage = QStringLiteral("idCurrentPage");
const QString kPlayRange = QStringLiteral("idPlayRange");
const QString kRepeat = QStringLiteral("idRepeat");
const QString kHideWhenPlay = QStringLiteral("idHideWhenPlay");
const QString kBackgroundSound = QStringLiteral("idBackgroundSound");
const QString kMetaData = QStringLiteral("idMetaData");
const QString kCutStop = QStringLiteral("idCutStop");

using ObjectSettings::reportedInt;

} // namespace

CKVSoundController::CKVSoundController(QObject *parent) : QObject(parent)
{
    // Only a stored "y" grants recording; without a settings instance the member keeps its
    // default, false.
    if (CKVAppSetting *settings = CKVAppSetting::existingInstance())
        m_recordPermit = settings->value(QStringLiteral("enableAudioRecord")).toString() == QLatin1String("y");
}

QString CKVSoundController::clockText(qint64 ms)
{
    // The leading :: picks the free function; without it this method would call itself forever.
    return ::clockText(ms);
}

QString CKVSoundController::leftDuration() const
{
    // A position reported past the end leaves nothing, not a day less a second.
    return clockText(qMax(0, totalDuration() - currentPosition()));
}

int CKVSoundController::maxPage() const
{
    IFramework *framework = GetFramework();
    IDocument *doc = framework ? framework->getCurrentDocument() : nullptr;
    // A missing framework, a missing document and a page count below one all give 1.
    return doc ? qMax(1, doc->getPageCount()) : 1;
}

bool CKVSoundController::boolOf(const QString &id) const
{
    return ObjectSettings::flag(m_settings, id);
}

void CKVSoundController::setRootObject(CKVRootObject *obj)
{
    if (obj && obj->GetType() == OT_SOUND) {
        m_rootObject = obj;
        // A QPointer needs the QObject side of the object. If this cast fails, rootObject() gives
        // null even though m_rootObject is set.
        m_root = dynamic_cast<QObject *>(obj);
    } else {
        m_rootObject = nullptr;
        m_root = nullptr;
    }
}

CKVRootObject *CKVSoundController::rootObject() const
{
    // m_root turns null when the object is deleted, while m_rootObject would go on pointing at
    // freed memory.
    return m_root ? m_rootObject : nullptr;
}

QString CKVSoundController::rootObjectKey() const
{
    CKVRootObject *obj = rootObject();
    return obj ? obj->getObjectKey() : QString();
}

void CKVSoundController::loadObjectSettings(const QString &json)
{
    // The map is replaced before the first signal, so slots that read the getters see the new
    // values. The signals go out without a comparison with the old ones.
    m_settings = ObjectSettings::load(json);
    emit startConditionChanged();
    emit isPlayingChanged();
    emit currentPositionChanged();
    emit currentChanged();
    emit totalDurationChanged();
    emit durationChanged();
    emit leftDurationChanged();
    emit volumeChanged();
    emit currentPageChanged();
    emit playRangeChanged();
    emit repeatChanged();
    emit hideWhenPlayChanged();
    emit backgroundSoundChanged();
    emit metaDataChanged();
}

void CKVSoundController::announcePosition()
{
    emit currentPositionChanged();
    // The time left is worked out from position and duration, so it is announced with either of
    // them.
    emit leftDurationChanged();
}

void CKVSoundController::announceDuration()
{
    emit totalDurationChanged();
    emit durationChanged();
    emit leftDurationChanged();
}

void CKVSoundController::objectSettingChanged(const QString &id, const QString &value)
{
    // Text other than exactly "true" counts as false.
    const bool flag = value == QLatin1String("true");
    if (id == kPosition || id == kDuration || id == kTotalDuration) {
        const int number = reportedInt(value);
        // contains() matters for zero: intOf() gives 0 for a missing id too, so without it a first
        // report of "0" would be neither stored nor announced.
        if (m_settings.contains(id) && intOf(id) == number)
            return;
        m_settings.insert(id, number);
        if (id == kPosition)
            announcePosition();
        else
            announceDuration();
    } else if (id == kPlayState) {
        // The object's echo of a state that setIsPlaying() has just stored ends here.
        if (flag == isPlaying())
            return;
        m_settings.insert(id, flag);
        emit isPlayingChanged();
    } else if (id == kMetaData) {
        m_settings.insert(id, value);
        emit metaDataChanged();
    } else if (id == kRepeat || id == kHideWhenPlay || id == kCurrentPage || id == kBackgroundSound) {
        // There is no check for an unchanged value, because setRepeat(), setHideWhenPlay() and
        // setBackgroundSound() store theirs without a signal: the object's report then equals the
        // map and must still be announced.
        m_settings.insert(id, flag);
        if (id == kRepeat)
            emit repeatChanged();
        else if (id == kHideWhenPlay)
            emit hideWhenPlayChanged();
        else if (id == kCurrentPage)
            emit currentPageChanged();
        else
            emit backgroundSoundChanged();
    } else if (id == kPlayRange) {
        m_settings.insert(id, reportedInt(value));
        emit playRangeChanged();
    } else if (id == kCutStop) {
        m_settings.insert(id, reportedInt(value));
    }
}

void CKVSoundController::sendSetting(const QString &id, const QString &value)
{
    CKVRootObject *obj = rootObject();
    if (!obj)
        return;
    obj->SetSettingJson(ObjectSettings::entry(id, value), false, true);
}

void CKVSoundController::sendBoolSetting(const QString &id, bool value)
{
    sendSetting(id, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void CKVSoundController::sendIntSetting(const QString &id, int value)
{
    sendSetting(id, QString::number(value));
}

void CKVSoundController::setStartCondition(int value)
{
    if (startCondition() == value)
        return;
    m_settings.insert(kStartCondition, value);
    emit startConditionChanged();
    sendIntSetting(kStartCondition, value);
}

void CKVSoundController::setIsPlaying(bool value)
{
    if (isPlaying() == value)
        return;
    // Stored before the signal and the send, so a slot or a report that arrives during either
    // already finds the new state.
    m_settings.insert(kPlayState, value);
    emit isPlayingChanged();
    sendBoolSetting(kPlayState, value);
}

void CKVSoundController::setCurrentPosition(int value)
{
    if (currentPosition() == value)
        return;
    m_settings.insert(kPosition, value);
    sendIntSetting(kPosition, value);
}

void CKVSoundController::setVolume(int value)
{
    if (volume() == value)
        return;
    m_settings.insert(kVolume, value);
    sendIntSetting(kVolume, value);
    emit volumeChanged();
    // Any change of volume turns muting off.
    if (muted()) {
        // Going from 40 to 70 while muted sends idVolume and then idMute. Setting 40 again returns
        // early above and leaves the sound muted.
        m_settings.insert(kMute, false);
        sendBoolSetting(kMute, false);
        emit mutedChanged();
    }
}

void CKVSoundController::setCurrentPage(bool value)
{
    if (currentPage() == value)
        return;
    m_settings.insert(kCurrentPage, value);
    sendBoolSetting(kCurrentPage, value);
    emit currentPageChanged();
}

void CKVSoundController::setPlayRange(int value)
{
    // The range of a background sound cannot be changed.
    if (playRange() == value || backgroundSound())
        return;
    m_settings.insert(kPlayRange, value);
    sendIntSetting(kPlayRange, value);
}

void CKVSoundController::setRepeat(bool value)
{
    if (repeat() == value)
        return;
    m_settings.insert(kRepeat, value);
    sendBoolSetting(kRepeat, value);
}

void CKVSoundController::setHideWhenPlay(bool value)
{
    if (hideWhenPlay() == value)
        return;
    m_settings.insert(kHideWhenPlay, value);
    sendBoolSetting(kHideWhenPlay, value);
}

void CKVSoundController::setBackgroundSound(bool value)
{
    if (backgroundSound() == value)
        return;
    m_settings.insert(kBackgroundSound, value);
    sendBoolSetting(kBackgroundSound, value);
}

void CKVSoundController::setMuted(bool value)
{
    if (muted() == value)
        return;
    // The volume setting is left alone, so unmuting needs no remembered value.
    m_settings.insert(kMute, value);
    sendBoolSetting(kMute, value);
    emit mutedChanged();
}
