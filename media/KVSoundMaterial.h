#pragma once

#include <QMediaPlayer>
#include <QObject>
#include <QPair>
#include <QQueue>
#include <QString>

// The sound lists' helper ("soundMaterial" in QML): reads the length and the
// title of queued sound files one after another, and plays one material
// sound at a time for preview. It reports both by signal; the main window
// routes the reports to the folder scanner that owns the file.
class CKVSoundMaterial : public QObject
{
    Q_OBJECT

public:
    explicit CKVSoundMaterial(QObject *parent = nullptr);
    ~CKVSoundMaterial() override;

    // Queues a file; `nIndex` is the caller's row, handed back with the result.
    Q_INVOKABLE void addSoundToAnalized(const QString &strFilePath, int nIndex);
    // Plays a file for preview; the same file again resumes it when paused.
    Q_INVOKABLE void playSoundMaterial(const QString &strFilePath, int nIndex, const QString &strId = QString());
    // Resumes or pauses the preview.
    Q_INVOKABLE void setIsPlaying(bool bIsPlaying);

    int queuedCount() const { return m_queue.size(); }
    bool isPlaying() const { return m_playing; }

    // The file name without its folder, cut before its first dot.
    static QString baseNameOf(const QString &path);

signals:
    void analizedResult(bool bSuccess, QString strPath, int nIndex, QString strKey, qint64 duration);
    void isPlayingChanged(bool bPlaying, QString strPath, int nIndex, QString strKey);

private slots:
    void onAnalizedMediaStatusChanged(QMediaPlayer::MediaStatus status);
    void onAnalizedDurationChanged(qint64 duration);
    void onAnalizedMetaDataChanged();
    void onStateChanged(QMediaPlayer::State state);
    void onMediaStatusChanged(QMediaPlayer::MediaStatus status);

private:
    void initAnalizedPlayer();
    void initPlayer();
    void startHead();
    void startHeadLater();
    void finish(bool success);

    QQueue<QPair<QString, int>> m_queue;
    QString m_title;
    qint64 m_duration = 0;
    bool m_durationSeen = false;
    bool m_metaDataSeen = false;
    int m_restarts = 0;
    // The head's result is still to come.
    bool m_pending = false;
    // The head is loaded and its length is waited for.
    bool m_waiting = false;
    int m_generation = 0;
    QMediaPlayer *m_analizedPlayer = nullptr;

    QString m_previewPath;
    int m_previewIndex = -1;
    QString m_previewId;
    bool m_playing = false;
    QMediaPlayer *m_player = nullptr;
};
