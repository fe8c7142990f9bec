#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

class CKVRootObject;

// The sound-object panel ("soundController" in QML): mirrors the selected
// sound object's settings (setting id to value) as properties, sends each
// property the panel writes to the object as one setting, and takes in the
// single values the object reports (notice 100). It never plays the sound
// itself.
//
// Writes of an unchanged value send and announce nothing. `isPlaying` and
// `startCondition` announce before sending; `currentPage`, `muted` and
// `volume` after; the rest hear of their change from the object's report.
class CKVSoundController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int startCondition READ startCondition WRITE setStartCondition NOTIFY startConditionChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying WRITE setIsPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(int currentPosition READ currentPosition WRITE setCurrentPosition NOTIFY currentPositionChanged)
    Q_PROPERTY(QString current READ current NOTIFY currentChanged)
    Q_PROPERTY(int totalDuration READ totalDuration NOTIFY totalDurationChanged)
    Q_PROPERTY(QString duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(QString leftDuration READ leftDuration NOTIFY leftDurationChanged)
    Q_PROPERTY(int volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(bool currentPage READ currentPage WRITE setCurrentPage NOTIFY currentPageChanged)
    Q_PROPERTY(int playRange READ playRange WRITE setPlayRange NOTIFY playRangeChanged)
    Q_PROPERTY(int maxPage READ maxPage NOTIFY maxPageChanged)
    Q_PROPERTY(bool repeat READ repeat WRITE setRepeat NOTIFY repeatChanged)
    Q_PROPERTY(bool hideWhenPlay READ hideWhenPlay WRITE setHideWhenPlay NOTIFY hideWhenPlayChanged)
    Q_PROPERTY(bool backgroundSound READ backgroundSound WRITE setBackgroundSound NOTIFY backgroundSoundChanged)
    Q_PROPERTY(bool muted READ muted WRITE setMuted NOTIFY mutedChanged)
    Q_PROPERTY(QString metaData READ metaData NOTIFY metaDataChanged)
    Q_PROPERTY(bool audioRecorderReady READ audioRecorderReady NOTIFY audioRecorderReadyChanged)

public:
    explicit CKVSoundController(QObject *parent = nullptr);

    // The selected object; kept only when it is a sound object, else cleared.
    void setRootObject(CKVRootObject *obj);
    CKVRootObject *rootObject() const;
    QString rootObjectKey() const;
    // Replaces the whole map from the object's settings JSON.
    void loadObjectSettings(const QString &json);
    // One setting the selected sound object reported, id and value as text.
    void objectSettingChanged(const QString &id, const QString &value);

    // One setting to the root object, as {"settings":[{"id":…,"value":…}]};
    // nothing without a root object.
    void sendSetting(const QString &id, const QString &value);
    void sendBoolSetting(const QString &id, bool value);
    void sendIntSetting(const QString &id, int value);

    // Milliseconds as clock text: "mm:ss" below an hour, "HH:mm:ss" from an hour on.
    static QString clockText(qint64 ms);

    int startCondition() const { return intOf(QStringLiteral("idStartCondition")); }
    bool isPlaying() const { return boolOf(QStringLiteral("idPlayState")); }
    int currentPosition() const { return intOf(QStringLiteral("idCurrentPosition")); }
    QString current() const { return clockText(currentPosition()); }
    int totalDuration() const { return intOf(QStringLiteral("idDuration")); }
    QString duration() const { return clockText(totalDuration()); }
    QString leftDuration() const;
    int volume() const { return intOf(QStringLiteral("idVolume")); }
    bool currentPage() const { return boolOf(QStringLiteral("idCurrentPage")); }
    int playRange() const { return intOf(QStringLiteral("idPlayRange")); }
    int maxPage() const;
    bool repeat() const { return boolOf(QStringLiteral("idRepeat")); }
    bool hideWhenPlay() const { return boolOf(QStringLiteral("idHideWhenPlay")); }
    bool backgroundSound() const { return boolOf(QStringLiteral("idBackgroundSound")); }
    bool muted() const { return boolOf(QStringLiteral("idMute")); }
    QString metaData() const { return m_settings.value(QStringLiteral("idMetaData")).toString(); }
    // Recording comes with the recorder; until then there is none.
    bool audioRecorderReady() const { return false; }

    void setStartCondition(int value);
    void setIsPlaying(bool value);
    void setCurrentPosition(int value);
    void setVolume(int value);
    void setCurrentPage(bool value);
    void setPlayRange(int value);
    void setRepeat(bool value);
    void setHideWhenPlay(bool value);
    void setBackgroundSound(bool value);
    void setMuted(bool value);

signals:
    void startConditionChanged();
    void isPlayingChanged();
    void currentPositionChanged();
    void currentChanged();
    void totalDurationChanged();
    void durationChanged();
    void leftDurationChanged();
    void volumeChanged();
    void currentPageChanged();
    void playRangeChanged();
    void maxPageChanged();
    void repeatChanged();
    void hideWhenPlayChanged();
    void backgroundSoundChanged();
    void mutedChanged();
    void metaDataChanged();
    void audioRecorderReadyChanged();

private:
    int intOf(const QString &id) const { return m_settings.value(id).toInt(); }
    bool boolOf(const QString &id) const;
    void announcePosition();
    void announceDuration();

    QVariantMap m_settings;
    // The object as a QObject, so that one deleted behind the panel's back is not used.
    QPointer<QObject> m_root;
    CKVRootObject *m_rootObject = nullptr;
};
