// The sound and video objects: what both keep and how they play.

#include "kvobjects/MediaObjects.h"

#include "kvobjects/KvObjectRegistry.h"

#include <framework/BlockEngine.h>
#include <framework/BoundedStream.h>
#include <framework/IFramework.h>
#include <framework/IFrameworkNotify.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QMediaPlaylist>
#include <QUrl>

#include <algorithm>

namespace {

// load refuses a record with any other number, so a change to what save writes needs a new number
// here and a way in load to read the old one.
constexpr quint16 kMediaRecordVersion = 1;
constexpr int kMediaMaxSettings = 256;

const QString kIdFilePath = QStringLiteral("idFilePath");
const QString kIdVolume = QStringLiteral("idVolume");
const QString kIdMute = QStringLiteral("idMute");
const QString kIdPlayState = QStringLiteral("idPlayState");
const QString kIdPosition = QStringLiteral("idCurrentPosition");
const QString kIdDuration = QStringLiteral("idDuration");
const QString kIdTotalDuration = QStringLiteral("idTotalDuration");
const QString kIdMetaData = QStringLiteral("idMetaData");
const QString kIdRepeat = QStringLiteral("idRepeat");

// Settings that describe a moment of playing, not the object: never saved.
bool transientSetting(const QString &id)
{
    return id == kIdPlayState || id == kIdPosition;
}

// Only the exact lower-case word counts: "True", "1" and an absent setting all read as false.
bool isFlagText(const QString &value)
{
    return value == QLatin1String("true");
}

// Text that is no whole number gives full volume, not silence: "150" gives 100, "-5" gives 0, and
// "loud" or an empty text gives 100.
int clampedPercent(const QString &value)
{
    bool ok = false;
    const int v = value.toInt(&ok);
    return ok ? std::clamp(v, 0, 100) : 100;
}

// Gives fewer bytes than asked for when the file is short, and none when it cannot be opened, so
// callers must check the size before they index.
QByteArray firstBytes(const QString &path, int count)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.read(count);
}

} // namespace

// --- common ------------------------------------------------------------------------------------

CKVMediaObject::CKVMediaObject(int type, int kind, bool isNew) : CBaseObject(kind, isNew)
{
    setObjectType(type);
    m_settings.insert(kIdVolume, QStringLiteral("100"));
}

CKVMediaObject::~CKVMediaObject()
{
    // The player's signals must not reach a half-destroyed object.
    if (m_player) {
        m_player->disconnect(this);
        // The playlist was made as the player's child and goes with it.
        delete m_player;
    }
}

int CKVMediaObject::volume() const
{
    return clampedPercent(m_settings.value(kIdVolume));
}

// Every check comes before the first change, so a refused file leaves the old one in place and
// still playing. The format check stands last because it has to open the file.
bool CKVMediaObject::loadFromFile(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || path.size() > kMaxSettingText || !info.isFile() || !info.isReadable() ||
        info.size() == 0 || !acceptsFile(path))
        return false;
    stop();
    m_settings.insert(kIdFilePath, info.absoluteFilePath());
    // The file name serves as the title until onMetaDataChanged finds one inside the file.
    m_settings.insert(kIdMetaData, info.completeBaseName());
    // seek limits positions to the stored length, so the old file's length must not outlive it.
    // With it gone, onDurationChanged also reports the new length when it happens to be the same.
    m_settings.remove(kIdDuration);
    m_settings.remove(kIdTotalDuration);
    attachMedia();
    update();
    return true;
}

bool CKVMediaObject::GetSettingJson(QString &out)
{
    QJsonArray rows;
    // The play state and position live in members, so they are added to a copy and m_settings
    // stays free of them.
    QMap<QString, QString> all = m_settings;
    all.insert(kIdPlayState, flag(m_playing));
    all.insert(kIdPosition, QString::number(m_positionMs));
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        rows.append(QJsonObject{{QStringLiteral("id"), it.key()}, {QStringLiteral("value"), it.value()}});
    out = QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("settings"), rows}})
                                .toJson(QJsonDocument::Compact));
    return true;
}

// Settings are applied in the order of their ids, not in that of the JSON text. idFilePath
// therefore comes before idPlayState, and one message can both change the file and start it.
bool CKVMediaObject::SetSettingJson(const QString &json, bool, bool)
{
    QMap<QString, QString> values;
    if (!ParseSettingJson(json, values))
        return false;
    bool taken = false;
    // The call stands left of the "or", so a setting already taken does not keep the later ones
    // from being applied.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        taken = applySetting(it.key(), it.value().left(kMaxSettingText)) || taken;
    return taken;
}

bool CKVMediaObject::applySetting(const QString &id, const QString &value)
{
    // A command rather than a stored value: play and pause change m_playing, and GetSettingJson
    // reads the state from there.
    if (id == kIdPlayState) {
        if (isFlagText(value))
            play(volume());
        else
            pause();
        return true;
    }
    if (id == kIdPosition) {
        bool ok = false;
        const qint64 ms = value.toLongLong(&ok);
        if (ok)
            seek(ms);
        return ok;
    }
    if (id == kIdVolume) {
        setVolume(clampedPercent(value));
        return true;
    }
    if (id == kIdMute) {
        m_settings.insert(kIdMute, flag(isFlagText(value)));
        if (m_player)
            m_player->setMuted(isFlagText(value));
        return true;
    }
    if (id == kIdFilePath) {
        // The sound editor's saved file takes the old one's place.
        return loadFromFile(value);
    }
    if (id == kIdDuration || id == kIdTotalDuration)
        return false; // the file's, not the panel's
    // An id with no case of its own is stored as it is, so save writes it out and load brings it
    // back.
    m_settings.insert(id, value);
    // updateLoop reads the stored value, so it has to follow the insert.
    if (id == kIdRepeat)
        updateLoop();
    return true;
}

// The order is base data, version, settings, then the object's own part. load reads in the same
// order, so the two must change together.
bool CKVMediaObject::save(QDataStream &stream)
{
    if (!SaveBaseData(stream))
        return false;
    QVariantMap kept;
    for (auto it = m_settings.cbegin(); it != m_settings.cend(); ++it) {
        if (!transientSetting(it.key()))
            kept.insert(it.key(), it.value());
    }
    stream << kMediaRecordVersion << kept;
    saveOwn(stream);
    // A stream keeps its first error, so this one check covers the writes above too.
    return stream.status() == QDataStream::Ok;
}

// The settings are read into a separate map and replace the old ones only after the version, the
// map and the object's own part have been accepted. The base data and the own part have been read
// by then.
bool CKVMediaObject::load(QDataStream &stream)
{
    if (!LoadBaseData(stream))
        return false;
    quint16 version = 0;
    stream >> version;
    QVariantMap kept;
    // The tests run from left to right: with an unknown version, nothing after the number is read.
    if (stream.status() != QDataStream::Ok || version != kMediaRecordVersion ||
        !BoundedStream::readVariantMap(stream, kept) || kept.size() > kMediaMaxSettings || !loadOwn(stream))
        return false;
    stop();
    m_settings.clear();
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        // The record may come from elsewhere, so moments of playing are dropped here as well as in
        // save, along with values that are not text.
        if (it.value().userType() == QMetaType::QString && !transientSetting(it.key()))
            m_settings.insert(it.key().left(kMaxSettingText), it.value().toString().left(kMaxSettingText));
    }
    if (!m_settings.contains(kIdVolume))
        m_settings.insert(kIdVolume, QStringLiteral("100"));
    settingsLoaded();
    // Loading alone makes no player; the first play or seek does that through ensurePlayer.
    if (m_player)
        attachMedia();
    updateAfterObjRectChanged(this, true);
    setAfterLoad(true);
    return true;
}

// Makes the player on first need and gives null while the path is empty or names no file, so each
// caller must be ready for null. A later call tries again.
QMediaPlayer *CKVMediaObject::ensurePlayer()
{
    if (m_player)
        return m_player;
    const QString path = filePath();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return nullptr;
    // Not a child of this object: a QGraphicsTextItem's document owns its children.
    m_player = new QMediaPlayer(nullptr, QMediaPlayer::StreamPlayback);
    m_playlist = new QMediaPlaylist(m_player);
    m_player->setPlaylist(m_playlist);
    // Positions arrive about every 100 ms during play, which also sets how finely positionReached
    // can follow.
    m_player->setNotifyInterval(100);
    connect(m_player, &QMediaPlayer::stateChanged, this, [this](QMediaPlayer::State s) { onStateChanged(s); });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus s) { onStatusChanged(s); });
    connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 ms) { onPositionChanged(ms); });
    connect(m_player, &QMediaPlayer::durationChanged, this, [this](qint64 ms) { onDurationChanged(ms); });
    connect(m_player, QOverload<>::of(&QMediaPlayer::metaDataChanged), this, [this] { onMetaDataChanged(); });
    // At this point the player is connected but has no media yet.
    playerMade(m_player);
    // m_player is set by now, so attachMedia fills the playlist instead of calling back here.
    attachMedia();
    return m_player;
}

// Without a player this asks ensurePlayer for one, which calls attachMedia again to do the work
// below. With a player it swaps the playlist's single entry and hands over all settings that may
// have changed while there was no player.
void CKVMediaObject::attachMedia()
{
    if (!m_player) {
        // A file's length is wanted before it plays: the panel shows it.
        ensurePlayer();
        return;
    }
    m_playlist->clear();
    const QString path = filePath();
    if (!path.isEmpty())
        m_playlist->addMedia(QUrl::fromLocalFile(path));
    m_playlist->setCurrentIndex(0);
    updateLoop();
    m_player->setVolume(volume());
    m_player->setMuted(isFlagText(m_settings.value(kIdMute)));
}

void CKVMediaObject::updateLoop()
{
    if (m_playlist)
        m_playlist->setPlaybackMode(isFlagText(m_settings.value(kIdRepeat)) ? QMediaPlaylist::CurrentItemInLoop
                                                                             : QMediaPlaylist::CurrentItemOnce);
}

// The volume is stored first, so it is kept even when there is no file to play, and a player made
// here picks it up in attachMedia.
void CKVMediaObject::play(int percent)
{
    setVolume(percent);
    QMediaPlayer *p = ensurePlayer();
    if (!p)
        return;
    // An index below zero means that no entry is current, and play would have nothing to start.
    if (m_playlist->currentIndex() < 0)
        m_playlist->setCurrentIndex(0);
    p->play();
    // Set here because onStateChanged only ever clears the flag.
    setPlaying(true);
}

void CKVMediaObject::pause()
{
    if (m_player && m_player->state() == QMediaPlayer::PlayingState)
        m_player->pause();
    setPlaying(false);
}

void CKVMediaObject::stop()
{
    if (m_player)
        m_player->stop();
    if (m_positionMs != 0) {
        m_positionMs = 0;
        reportSettings({{kIdPosition, QStringLiteral("0")}});
    }
    setPlaying(false);
}

// With a length of 5000, 7000 becomes 5000 and -20 becomes 0. While the length is unknown (0),
// only the lower limit holds.
void CKVMediaObject::seek(qint64 ms)
{
    const qint64 length = durationMs();
    ms = std::max<qint64>(0, length > 0 ? std::min(ms, length) : ms);
    // Stored directly, since onPositionChanged ignores the player's answer while the object is not
    // playing.
    m_positionMs = ms;
    if (QMediaPlayer *p = ensurePlayer())
        p->setPosition(ms);
}

void CKVMediaObject::setVolume(int percent)
{
    percent = std::clamp(percent, 0, 100);
    m_settings.insert(kIdVolume, QString::number(percent));
    if (m_player)
        m_player->setVolume(percent);
}

qint64 CKVMediaObject::durationMs() const
{
    bool ok = false;
    const qint64 ms = m_settings.value(kIdDuration).toLongLong(&ok);
    return ok ? ms : 0;
}

void CKVMediaObject::putSetting(const QString &id, const QString &value, bool report)
{
    // An absent setting also reads as empty text, so the second test lets an empty value be stored
    // the first time.
    if (m_settings.value(id) == value && m_settings.contains(id))
        return;
    m_settings.insert(id, value);
    if (report)
        reportSettings({{id, value}});
}

// Reports go to the panel of the current object; a sound that plays while
// another object is selected keeps its news to itself.
void CKVMediaObject::reportSettings(const QMap<QString, QString> &changed)
{
    IKvPage *page = getBelongPage();
    // With nothing selected value(0) is null, and the report is dropped as well.
    if (!page || page->getSelectedObjects().value(0) != this)
        return;
    IFramework *framework = GetFramework();
    IFrameworkNotify *sink = framework ? framework->getNotifySink() : nullptr;
    if (!sink)
        return;
    QJsonArray rows;
    for (auto it = changed.cbegin(); it != changed.cend(); ++it)
        rows.append(QJsonObject{{QStringLiteral("id"), it.key()}, {QStringLiteral("value"), it.value()}});
    QString json = QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("settings"), rows}}).toJson(QJsonDocument::Compact));
    // The receiver gets a pointer to a local text and has to copy what it wants to keep before
    // notify returns.
    sink->notify(NC_OBJECT_SETTINGS, 0, &json, -1);
}

// Both the player's signals and the methods above end up here, often for the same change. The
// first test makes sure that the panel and the scene hear of it once. Unlike the report, the
// scene's signal does not depend on the selection.
void CKVMediaObject::setPlaying(bool playing)
{
    if (m_playing == playing)
        return;
    m_playing = playing;
    reportSettings({{kIdPlayState, flag(playing)}});
    update();
    IKvPage *page = getBelongPage();
    if (auto *scene = qobject_cast<CKVPageScene *>(page ? page->getScene() : nullptr))
        emit scene->playingChanged(getObjectGUID(), playing);
}

void CKVMediaObject::onStateChanged(int state)
{
    // A pause asked for keeps the object stopped; the end of the file stops it.
    if (state == QMediaPlayer::StoppedState)
        setPlaying(false);
}

void CKVMediaObject::onStatusChanged(int status)
{
    if (status == QMediaPlayer::EndOfMedia) {
        // The next play starts from the beginning: the panel shows it there.
        m_positionMs = 0;
        reportSettings({{kIdPosition, QStringLiteral("0")}});
        setPlaying(false);
    } else if (status == QMediaPlayer::InvalidMedia) {
        setPlaying(false);
    }
}

void CKVMediaObject::onPositionChanged(qint64 ms)
{
    // A late signal after a pause, a stop or the end of the file would otherwise overwrite the
    // position set there.
    if (!m_playing)
        return;
    m_positionMs = ms;
    reportSettings({{kIdPosition, QString::number(ms)}});
    positionReached(ms);
}

void CKVMediaObject::onDurationChanged(qint64 ms)
{
    // Zero or less means that the length is not known yet, and a length already found is kept.
    if (ms <= 0)
        return;
    const QString text = QString::number(ms);
    if (m_settings.value(kIdDuration) == text)
        return;
    m_settings.insert(kIdDuration, text);
    m_settings.insert(kIdTotalDuration, text);
    reportSettings({{kIdDuration, text}, {kIdTotalDuration, text}});
}

// A file without a title keeps the name set by loadFromFile. putSetting drops repeats, so the same
// title is reported once.
void CKVMediaObject::onMetaDataChanged()
{
    if (!m_player)
        return;
    const QString title = m_player->metaData(QMediaMetaData::Title).toString().left(kMaxSettingText);
    if (!title.isEmpty())
        putSetting(kIdMetaData, title, true);
}

// --- registration ------------------------------------------------------------------------------

namespace {

CKVRootObject *createSoundObject(const KvObjectRequest &r)
{
    return new CKVSoundObject(r.kind, r.isNew);
}

CKVRootObject *createVideoObject(const KvObjectRequest &r)
{
    return new CKVVideoObject(r.kind, r.isNew);
}

// Nothing reads these two objects; they exist for what their construction does with the type and
// the factory.
const KvObjectRegistration soundRegistration(OT_SOUND, &createSoundObject);
const KvObjectRegistration videoRegistration(OT_VIDEO, &createVideoObject);

} // namespace

// --- what a file holds -------------------------------------------------------------------------

bool CKVSoundObject::acceptsFile(const QString &path) const
{
    // The farthest mark ends at byte 12, after "RIFF" and a four-byte size. Shorter files can
    // still match the marks at the very start. In the frame test below, FF FB passes, while FF D8,
    // the start of a JPEG, fails because D8 & E0 is C0. The casts matter where char is signed.
    const QByteArray head = firstBytes(path, 12);
    if (head.size() < 4)
        return false;
    if (head.startsWith("RIFF"))
        return head.mid(8, 4) == "WAVE";
    if (head.startsWith("ID3") || head.startsWith("OggS") || head.startsWith("fLaC"))
        return true;
    // An MPEG audio frame begins with 11 set bits.
    if (uchar(head.at(0)) == 0xFF && (uchar(head.at(1)) & 0xE0) == 0xE0)
        return true;
    // An MPEG-4 file (M4A) names its brand first.
    return head.size() >= 12 && head.mid(4, 4) == "ftyp";
}

bool CKVVideoObject::acceptsFile(const QString &path) const
{
    const QByteArray head = firstBytes(path, 12);
    if (head.size() < 12)
        return false;
    // The space belongs to the four-letter code.
    if (head.startsWith("RIFF"))
        return head.mid(8, 4) == "AVI ";
    // "ftyp" and "OggS" name containers that hold sound or video, so the sound object takes them
    // too; the four bytes open Matroska and WebM files.
    return head.mid(4, 4) == "ftyp" || head.startsWith("\x1A\x45\xDF\xA3") || head.startsWith("OggS");
}
