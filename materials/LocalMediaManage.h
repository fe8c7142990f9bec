#pragma once

#include "materials/LocalFolderManage.h"

#include <QJsonArray>
#include <QMutex>
#include <QPointer>
#include <QStringList>

// A duration in milliseconds as the local sound list shows it: "mm:ss", from
// an hour on "h:mm:ss" ("1:02:05"); negative durations read "00:00".
QString formatDurationText(qint64 ms);

// Scanners of one local sound or video folder, one thread each: a run lists
// the folder's files by name ("*.wav", "*.mp3", "*.m4a" for "audio"; "*.mp4",
// "*.avi" for "video"; every file otherwise) and reports the whole list
// (index -1); rows known from the folder's index file ("audio_list" or
// "video_list" in the data folder) take their title and duration from there
// and are reported one by one. A scanner may be started again for a new
// scan; once stopped it is not.
// Rows: "id", "file", "url" (full path), "likeCount", "downloadCount",
// "sname" (title), "content" (duration text), "label", "jsonPath",
// "catagoryid", "flag", "subList", "ofile", "checked" (title and duration
// known), "playstate", "idx" (position).
class CLocalMediaManage : public CLocalFolderManage
{
    Q_OBJECT

public:
    CLocalMediaManage(const QString &folder, const QString &kind);
    // Waits for a running scan: it uses this class's members.
    ~CLocalMediaManage() override;

    QString kind() const { return fileType(); }
    static QStringList filtersOf(const QString &kind);
    QJsonArray entries() const;

protected:
    void run() override;
    virtual void report(const QJsonArray &entries, int index, int count) = 0;
    virtual void reportMissingFolder() = 0;
    // A row neither checked nor known from the index (on the scanner's thread).
    virtual void unknownRow(const QString &url, int index) { Q_UNUSED(url) Q_UNUSED(index) }
    virtual QString indexFolder() const = 0;
    virtual QString countKey() const = 0;
    // Changes one row found by its position and path, writes the index and
    // reports it; false when that row is not there or, with `unchecked`, is
    // already checked.
    bool changeEntry(int index, const QString &path, const QJsonObject &values, bool unchecked);
    // The scanner's folder holds the file at path ("\" read as "/").
    bool holds(const QString &path) const;

private:
    // Writes the index; the row mutex is held.
    void saveIndexLocked();

    mutable QMutex m_mutex;
    QJsonArray m_entries;
    QString m_indexPath;
};

class CLocalAudioManage : public CLocalMediaManage
{
    Q_OBJECT

public:
    explicit CLocalAudioManage(const QString &folder, const QString &kind = QStringLiteral("audio"));

    // What reads the lengths and titles: an object with the invokable
    // addSoundToAnalized(QString, int), reached queued on its own thread.
    void setAnalyser(QObject *analyser) { m_analyser = analyser; }

    void onSoundAnalizedResult(bool success, const QString &path, int index, const QString &title, qint64 duration);
    void onSoundPlayingChanged(bool playing, const QString &path, int index);

signals:
    void notifyUpgradeAudioListModel(QString strFolder, QJsonArray listArr, int index, int checkedCnt);
    void notifyAudioFolderThreadEnd(QString strFolder);

protected:
    void report(const QJsonArray &entries, int index, int count) override;
    void unknownRow(const QString &url, int index) override;
    void reportMissingFolder() override { emit notifyAudioFolderThreadEnd(folder()); }
    QString indexFolder() const override { return QStringLiteral("audio_list"); }
    QString countKey() const override { return QStringLiteral("audiocount"); }

private:
    QPointer<QObject> m_analyser;
};

class CLocalVideoManage : public CLocalMediaManage
{
    Q_OBJECT

public:
    explicit CLocalVideoManage(const QString &folder, const QString &kind = QStringLiteral("video"));

signals:
    void notifyUpgradeVideoListModel(QString strFolder, QJsonArray listArr, int index, int checkedCnt);
    void notifyVideoFolderThreadEnd(QString strFolder);

protected:
    void report(const QJsonArray &entries, int index, int count) override;
    void reportMissingFolder() override { emit notifyVideoFolderThreadEnd(folder()); }
    QString indexFolder() const override { return QStringLiteral("video_list"); }
    QString countKey() const override { return QStringLiteral("videocount"); }
};
