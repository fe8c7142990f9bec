#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

class IVideoPanelHost;

// The video-object panel ("videoController" in QML): mirrors the selected
// video object's settings (setting id to value) as eleven properties, sends
// each property the panel writes to the selected object as one setting, and
// takes in the single values the object reports (notice 100). It plays
// nothing itself.
//
// Writes of an unchanged value send and announce nothing; `isPlaying`
// announces before sending, the others after.
class CKVVideoController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isPlaying READ isPlaying WRITE setIsPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(int currentPosition READ currentPosition WRITE setCurrentPosition NOTIFY currentPositionChanged)
    Q_PROPERTY(QString current READ current NOTIFY currentChanged)
    Q_PROPERTY(int totalDuration READ totalDuration NOTIFY totalDurationChanged)
    Q_PROPERTY(QString duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(QString leftDuration READ leftDuration NOTIFY leftDurationChanged)
    Q_PROPERTY(int volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(bool repeat READ repeat WRITE setRepeat NOTIFY repeatChanged)
    Q_PROPERTY(bool muted READ muted WRITE setMuted NOTIFY mutedChanged)
    Q_PROPERTY(int speed READ speed WRITE setSpeed NOTIFY speedChanged)
    Q_PROPERTY(bool fullscreen READ fullscreen WRITE setFullscreen NOTIFY fullscreenChanged)

public:
    explicit CKVVideoController(QObject *parent = nullptr);

    // The window that holds the selection and the full-screen run window;
    // none in tests and after the window has gone.
    void setHost(IVideoPanelHost *host) { m_host = host; }

    // Replaces the whole map from the object's settings JSON and announces
    // every property, also when the text does not parse.
    void loadObjectSettings(const QString &json);
    // One setting the selected video object reported, id and value as text.
    void objectSettingChanged(const QString &id, const QString &value);

    // One setting to the selected object; nothing without one.
    void sendSetting(const QString &id, const QString &value);
    void sendBoolSetting(const QString &id, bool value);
    void sendIntSetting(const QString &id, int value);
    // The full-screen run window showing the selected object alone.
    Q_INVOKABLE void openFullScreenPlayer();

    bool isPlaying() const;
    int currentPosition() const;
    QString current() const;
    int totalDuration() const;
    QString duration() const;
    QString leftDuration() const;
    int volume() const;
    bool repeat() const;
    bool muted() const;
    int speed() const;
    bool fullscreen() const;

    void setIsPlaying(bool value);
    void setCurrentPosition(int value);
    void setVolume(int value);
    void setRepeat(bool value);
    void setMuted(bool value);
    void setSpeed(int value);
    void setFullscreen(bool value);

public slots:
    void onSeekableChanged(bool seekable);

signals:
    void isPlayingChanged();
    void currentPositionChanged();
    void currentChanged();
    void totalDurationChanged();
    void durationChanged();
    void leftDurationChanged();
    void volumeChanged();
    void repeatChanged();
    void mutedChanged();
    void speedChanged();
    void fullscreenChanged();

private:
    bool setFlag(const QString &id, bool value);
    bool setNumber(const QString &id, int value);

    IVideoPanelHost *m_host = nullptr;
    QVariantMap m_settings;
};
