#pragma once

#include "ui/DBRoot.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

class QTimer;

// One row of the transfer history.
struct HistoryRecord
{
    qint32 historyid = 0; // the row's key; 0 in a record never stored
    QString guid;         // the transfer's identifier; every update finds the row by it
    QString userfrom;
    qint32 fromplatform = 0;
    QString userto;
    qint32 toplatform = 0;
    QString file;
    qint32 filesize = 0;
    QString filedesc;
    QString url;
    qint32 result = 0;
    qint32 status = 0;
    qint32 sendtype = 0;
    qint64 createdate = 0;   // seconds since the epoch
    qint64 modifieddate = 0; // seconds since the epoch
};

// The history of the transfers between the user and the phones: one SQLite
// file "history.db" per user folder, table "histories". New and changed
// records wait in memory and are written in one transaction every minute,
// when 500 are waiting, and at closing. A save that the database refuses
// (busy, locked, read-only) keeps the records for the next one; a file that
// SQLite says is no database is set aside under a new name and replaced.
// GUI thread; the lock guards the waiting records.
class CHistoryDBData : public CDBRoot
{
    Q_OBJECT

public:
    static const int kFlushCount = 500;

    CHistoryDBData();
    ~CHistoryDBData() override;

    // Opens the folder's history and appends its rows to records, newest first.
    bool loadHistories(const QString &folder, QList<HistoryRecord> &records);
    bool openDB(const QString &folder);
    // Saves the waiting records and closes; nothing while not open.
    void closeDB();
    bool isOpen() const { return m_bOpen; }
    QString databasePath() const;

    bool addHistory(const HistoryRecord &record);
    bool updateResult(const QString &guid, qint32 result);
    bool updateState(const QString &guid, qint32 status, qint32 result, qint32 toplatform);
    // Writes the waiting records; answers whether they are all stored now.
    bool saveHistories();
    int pendingCount() const;
    // The interval of the automatic save (tests shorten it).
    void setAutoSaveInterval(int milliseconds);

private slots:
    void onAutoSaveTimeout();

private:
    bool ensureTable();
    // Changes the first waiting record of the guid (and its modifieddate); false when none waits.
    bool updatePending(const QString &guid, const std::function<void(HistoryRecord &)> &change);
    bool updateHistory(const HistoryRecord &record, bool &changed);
    bool insertHistory(const HistoryRecord &record);
    bool openConnection();

    QSqlDatabase m_db;
    QString m_strFolder;
    bool m_bOpen = false;
    bool m_bTableReady = false;
    QList<HistoryRecord> m_pending;
    QTimer *m_autoSave = nullptr;
};
