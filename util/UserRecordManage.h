#pragma once

#include <QMutex>
#include <QSemaphore>
#include <QString>
#include <QThread>
#include <QVariantMap>
#include <QWaitCondition>

#include <functional>

// Writes the user-operation record (the main window's last folders, panel
// states, tool parameters, …) to a compressed JSON file in the user's data
// folder, on its own thread, whenever a merge woke it, and a last time when
// stopped. The record itself stays with its owner (the main window), which
// hands the writer two accessors: one that takes the record when merges are
// pending (clearing the count), one that merges changes into it.
//
// Protocol of the owner: create the writer with itself as parent, call
// loadUserRecord() once, call recordChanged() after every non-empty merge, and
// stopManage() before the record goes away.
class CUserRecordManage : public QThread
{
    Q_OBJECT

public:
    // Copies the record into out and sets the pending count to 0 when merges
    // are pending; false (out untouched) otherwise. Called on the writer thread.
    using PendingRecordTaker = std::function<bool(QVariantMap &out)>;
    // Merges changes into the record (with mergeRecord) and counts them.
    using RecordMerger = std::function<void(const QVariantMap &changes)>;

    CUserRecordManage(PendingRecordTaker takePending, RecordMerger merge, QObject *parent = nullptr);
    ~CUserRecordManage() override;

    // The merge rule: each group of changes is merged field by field into the
    // record's group of that name (fields present in both take the new value,
    // others stay); a group that is not a map counts as empty.
    static void mergeRecord(QVariantMap &record, const QVariantMap &changes);
    // "<dataFolder>user_record/<md5 of that folder>.ur"; the folder is created.
    static QString recordFilePath(const QString &dataFolder);
    // The file of the user's data folder.
    QString recordFilePath() const;

    // Reads the stored record and merges it into the owner's record; a
    // missing, unreadable or damaged file gives nothing to merge.
    void loadUserRecord();
    // After a merge: wakes the writer, or starts it the first time.
    void recordChanged();
    // Writes what is pending, ends the thread and waits for it.
    void stopManage();

protected:
    void run() override;

private:
    void processCacheToDiskByEvent();
    void flush(const QString &path);

    PendingRecordTaker m_takePending;
    RecordMerger m_merge;
    QString m_dataFolder;

    QWaitCondition m_wake;
    QMutex m_waitMutex;
    bool m_running = true;
    bool m_wakePending = false;
    QSemaphore m_finished;
};
