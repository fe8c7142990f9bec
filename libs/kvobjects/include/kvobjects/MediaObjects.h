#pragma once

#include "kvobjects/KvObjectsGlobal.h"

#include <framework/BaseObject.h>

#include <QMap>
#include <QString>

class QGraphicsVideoItem;
class QMediaPlayer;
class QMediaPlaylist;

// The page objects that play a file: sound (11400) and video (11401). Both
// keep their state as settings ("idFilePath", "idVolume", "idPlayState", …),
// each a text, exchanged with the panels through the settings JSON: a panel
// sends one setting at a time, and the object reports a setting that changed
// while it plays (position, duration, play state, title) through the
// framework's notice 100. Starting and ending to play is told to block
// programs through the page scene's `playingChanged`.
//
// The player is made when there is something to play: an object without a
// file (a new one, or a reopened one whose file is gone) plays nothing.
//
// Record (after base data): quint16 version 1, a QVariantMap of the settings
// (texts), then the kind's own fields (sound: bool recorded; video: qint64
// start and stop positions in ms). The play state and the position are never
// kept: a reopened object is stopped at its start.
class KVOBJECTS_EXPORT CKVMediaObject : public CBaseObject
{
    Q_OBJECT

public:
    // Longest text a setting keeps; a file path or a title, never a file.
    static constexpr int kMaxSettingText = 4096;

    CKVMediaObject(int type, int kind, bool isNew);
    ~CKVMediaObject() override;

    QString setting(const QString &id) const { return m_settings.value(id); }
    QString filePath() const { return setting(QStringLiteral("idFilePath")); }
    bool isPlaying() const { return m_playing; }
    int volume() const;

    bool loadFromFile(const QString &path) override;
    bool GetSettingJson(QString &out) override;
    bool SetSettingJson(const QString &json, bool record, bool undo) override;
    bool save(QDataStream &stream) override;
    bool load(QDataStream &stream) override;

    // The player, made on first need; null without a file.
    QMediaPlayer *player() { return ensurePlayer(); }

protected:
    // Whether the file holds what this kind plays, by its first bytes.
    virtual bool acceptsFile(const QString &path) const = 0;
    virtual void saveOwn(QDataStream &stream) const = 0;
    virtual bool loadOwn(QDataStream &stream) = 0;
    // One setting sent by a panel or a program; true when the kind took it.
    virtual bool applySetting(const QString &id, const QString &value);
    // The player was just made (its output, its notify interval).
    virtual void playerMade(QMediaPlayer *) {}
    virtual void positionReached(qint64 /*ms*/) {}
    // The settings of a loaded record are in place (settings older records lack can be filled in).
    virtual void settingsLoaded() {}

    QMediaPlayer *ensurePlayer();
    QMediaPlayer *existingPlayer() const { return m_player; }
    void play(int volume);
    void pause();
    void stop();
    void seek(qint64 ms);
    void setVolume(int percent);
    qint64 durationMs() const;
    qint64 positionMs() const { return m_positionMs; }

    // Stores a setting; `report` tells the panel when it changed.
    void putSetting(const QString &id, const QString &value, bool report);
    void reportSettings(const QMap<QString, QString> &changed);
    void setPlaying(bool playing);

    static QString flag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

private:
    void attachMedia();
    void onStateChanged(int state);
    void onStatusChanged(int status);
    void onPositionChanged(qint64 ms);
    void onDurationChanged(qint64 ms);
    void onMetaDataChanged();
    void updateLoop();

    QMap<QString, QString> m_settings;
    QMediaPlayer *m_player = nullptr;
    QMediaPlaylist *m_playlist = nullptr;
    bool m_playing = false;
    qint64 m_positionMs = 0;
};

class KVOBJECTS_EXPORT CKVSoundObject : public CKVMediaObject
{
    Q_OBJECT

public:
    CKVSoundObject(int kind, bool isNew);

    bool isRecorded() const { return m_recorded; }

    void OnQPainterDraw(QPainter *painter) override;
    // 5001 int32 volume: play; 5004: stop; 5006 int32 1: a recording.
    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override;
    using CBaseObject::SetSpecialProperty;
    // 101: a click plays or pauses.
    bool SetAttribute(int id, QDataStream &stream, bool record, bool undo = true) override;

protected:
    bool acceptsFile(const QString &path) const override;
    void saveOwn(QDataStream &stream) const override;
    bool loadOwn(QDataStream &stream) override;

private:
    bool m_recorded = false;
};

class KVOBJECTS_EXPORT CKVVideoObject : public CKVMediaObject
{
    Q_OBJECT

public:
    CKVVideoObject(int kind, bool isNew);
    ~CKVVideoObject() override;

    bool isFullScreen() const { return m_fullScreen; }

    void OnQPainterDraw(QPainter *painter) override;
    void setSize(const QSizeF &size, bool undo, bool notify) override;
    // 5001/5002 full screen on/off; 5003 bool play/stop; 5004 volume;
    // 5006 double seconds forward (negative: back); 5007/5008 qint64
    // start/stop seconds; 5009 rate "0.5X" … "2X".
    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override;
    using CBaseObject::SetSpecialProperty;
    // 5003 bool playing; 5004 int32 volume; 5005 qint64 position in seconds.
    bool GetSpecialProperty(int id, QDataStream &stream) override;

    // The playback rate of a rate text; 0 for a text that is none.
    static double rateOf(const QString &text);

protected:
    bool acceptsFile(const QString &path) const override;
    void saveOwn(QDataStream &stream) const override;
    bool loadOwn(QDataStream &stream) override;
    void playerMade(QMediaPlayer *player) override;
    void positionReached(qint64 ms) override;
    // "idSpeed", the panel's rate index (0 "0.5X", 1 "1X", 2 "1.5X", 3 "2X"), sets the rate.
    bool applySetting(const QString &id, const QString &value) override;
    void settingsLoaded() override;

private:
    void fitPicture();
    void setRate(const QString &text);
    void showOverPage(bool over);

    QGraphicsVideoItem *m_video = nullptr;
    qint64 m_startMs = 0;
    qint64 m_stopAtMs = -1;
    bool m_fullScreen = false;
    QRectF m_placeBeforeFullScreen;
    qreal m_zBeforeFullScreen = 0;
};
