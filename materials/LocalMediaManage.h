#pragma once

#include "materials/LocalFolderManage.h"

#include <QJsonArray>
#include <QMutex>
#include <QPointer>
#include <QStringList>

// Scanners of one local sound or video folder, one thread each: a run lists
// the folder's files by name ("*.wav", "*.mp3", "*.m4a" for "audio"; "*.mp4",
// "*.avi" for "video") and reports the whole list (index -1); details that
// become known later are reported one entry at a time, with its position.
// Entries: "sname" (display name), "file", "url" (full path), "content"
// (duration text), "playstate", "idx" (position) and "checked" (analysed).
class CLocalMediaManage : public CLocalFolderManage
{
    Q_OBJECT

public:
    CLocalMediaManage(const QString &folder, const QString &kind);

    QString kind() const { return m_kind; }
    static QStringList filtersOf(const QString &kind);
    QJsonArray entries() const;

protected:
    void run() override;
    virtual void report(const QJsonArray &entries, int index, int count) = 0;
    // After a run listed the folder (on the scanner's thread).
    virtual void listed(const QJsonArray &) {}
    // Changes one entry found by its position and path; false when none is there.
    bool changeEntry(int index, const QString &path, const QJsonObject &values);

private:
    int checkedCount() const;

    QString m_kind;
    mutable QMutex m_mutex;
    QJsonArray m_entries;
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

protected:
    void report(const QJsonArray &entries, int index, int count) override;
    void listed(const QJsonArray &entries) override;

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

protected:
    void report(const QJsonArray &entries, int index, int count) override;
};
