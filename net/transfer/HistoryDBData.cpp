/*
 * Keeps transfer records in an SQLite file, with a list in memory in front of it. Additions go to
 * the list; a change is applied to the waiting record if there is one and otherwise straight to
 * the stored row. A save empties the list in one transaction, updating the rows whose guid is
 * known and inserting the rest. loadHistories or openDB has to succeed before anything is stored;
 * until then records only gather in the list. openDB and closeDB set up and tear down the named
 * connection that the statements run on.
 */
#include "net/transfer/HistoryDBData.h"

#include "util/KVLog.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QVariant>

namespace {

const QString kConnection = QStringLiteral("history");
const QString kFileName = QStringLiteral("history.db");

// SQLite's primary result code of a failed statement (0 when none).
int sqliteCode(const QSqlError &error)
{
    // Extended codes keep the primary one in the low byte: 261, a form of busy, is 0x105 and gives
    // 5.
    return error.nativeErrorCode().toInt() & 0xff;
}

const int kSqliteNotADatabase = 26;

// Every save and update finds its row by guid: an index keeps that from
// reading the whole table each time (the table itself stays as it is).
void indexGuids(const QSqlDatabase &db)
{
    QSqlQuery(db).exec(QStringLiteral("CREATE INDEX IF NOT EXISTS histories_guid ON histories (guid)"));
}

// Shared by the update and the insert, so both have to name the same placeholders. historyid is
// left out: SQLite assigns it on insert and the update does not touch it.
void bindRecord(QSqlQuery &q, const HistoryRecord &r)
{
    q.bindValue(QStringLiteral(":guid"), r.guid);
    q.bindValue(QStringLiteral(":userfrom"), r.userfrom);
    q.bindValue(QStringLiteral(":fromplatform"), r.fromplatform);
    q.bindValue(QStringLiteral(":userto"), r.userto);
    q.bindValue(QStringLiteral(":toplatform"), r.toplatform);
    q.bindValue(QStringLiteral(":file"), r.file);
    q.bindValue(QStringLiteral(":filesize"), r.filesize);
    q.bindValue(QStringLiteral(":filedesc"), r.filedesc);
    q.bindValue(QStringLiteral(":url"), r.url);
    q.bindValue(QStringLiteral(":result"), r.result);
    q.bindValue(QStringLiteral(":status"), r.status);
    q.bindValue(QStringLiteral(":sendtype"), r.sendtype);
    q.bindValue(QStringLiteral(":createdate"), r.createdate);
    q.bindValue(QStringLiteral(":modifieddate"), r.modifieddate);
}

} // namespace

CHistoryDBData::CHistoryDBData()
    : m_autoSave(new QTimer(this))
{
    m_autoSave->setInterval(60000);
    connect(m_autoSave, &QTimer::timeout, this, &CHistoryDBData::onAutoSaveTimeout);
    m_autoSave->start();
}

CHistoryDBData::~CHistoryDBData()
{
    closeDB();
}

void CHistoryDBData::setAutoSaveInterval(int milliseconds)
{
    m_autoSave->start(milliseconds);
}

QString CHistoryDBData::databasePath() const
{
    return m_strFolder + QLatin1Char('/') + kFileName;
}

bool CHistoryDBData::openConnection()
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
    m_db.setDatabaseName(databasePath());
    // A database another program holds is waited for briefly, not for seconds
    // on the GUI thread; the records wait for the next save instead.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=100"));
    return m_db.open();
}

bool CHistoryDBData::openDB(const QString &folder)
{
    // Closing comes first, while m_strFolder and m_db still belong to the previous history, so the
    // waiting records are offered to the old file before the path changes.
    closeDB();
    m_strFolder = folder;
    // Asked before opening, since SQLite creates a missing file on open.
    bool fresh = !QFileInfo::exists(databasePath());
    m_bOpen = openConnection();
    m_bTableReady = false;
    if (m_bOpen && !fresh) {
        // The row need not exist: a probe that runs at all shows that the file is readable and the
        // table is there.
        QSqlQuery probe(m_db);
        const bool probed = probe.prepare(QStringLiteral("SELECT historyid FROM histories WHERE historyid = 1"))
                            && probe.exec();
        if (probed) {
            m_bTableReady = true;
            indexGuids(m_db);
        } else if (sqliteCode(probe.lastError()) == kSqliteNotADatabase) {
            // Not ours to destroy: the file is set aside and a new history begins.
            probe = QSqlQuery();
            // The query and m_db both have to let go of the connection before removeDatabase,
            // which otherwise warns that it is still in use. Closing also releases the file, which
            // some platforms require before it can be renamed.
            m_db.close();
            m_db = QSqlDatabase();
            QSqlDatabase::removeDatabase(kConnection);
            const QString aside = databasePath() + QStringLiteral(".")
                                  + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss"))
                                  + QStringLiteral(".bad");
            writeLog(QStringLiteral("the transfer history is no database; set aside as ") + aside);
            if (!QFile::rename(databasePath(), aside)) {
                m_bOpen = false;
                QSqlDatabase::removeDatabase(kConnection);
                return false;
            }
            // The path is free again, so this creates an empty file; marking it fresh makes the
            // table mandatory below.
            m_bOpen = openConnection();
            fresh = true;
        }
        // Any other failure (busy, locked, no table yet): the file stays as it
        // is; the table is made, if missing, at the next save.
    }
    // A new file without its table is no history; an old one may be busy now.
    if (m_bOpen && !ensureTable() && fresh)
        m_bOpen = false;
    // The probe has gone out of scope by now, so m_db is the last user of the connection and it
    // can be removed.
    if (!m_bOpen) {
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(kConnection);
    }
    return m_bOpen;
}

// The flag spares the statement on later saves; a failure leaves it false, so the next save tries
// again.
bool CHistoryDBData::ensureTable()
{
    if (m_bTableReady)
        return true;
    QSqlQuery q(m_db);
    m_bTableReady = q.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS histories (historyid INTEGER PRIMARY KEY autoincrement, guid VARCHAR(255), "
        "userfrom VARCHAR(255), fromplatform int, userto VARCHAR(255), toplatform int, file VARCHAR(255), "
        "filesize int, filedesc VARCHAR(1024), url VARCHAR(255), result int, status int, sendtype int, "
        "createdate int, modifieddate int)"));
    if (m_bTableReady)
        indexGuids(m_db);
    return m_bTableReady;
}

bool CHistoryDBData::loadHistories(const QString &folder, QList<HistoryRecord> &records)
{
    if (!openDB(folder))
        return false;
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT historyid, guid, userfrom, fromplatform, userto, toplatform, file, filesize, "
                               "filedesc, url, result, status, sendtype, createdate, modifieddate FROM histories "
                               "ORDER BY createdate DESC")))
        return true;
    while (q.next()) {
        HistoryRecord r;
        // Values are read by position, so the order of the SELECT list and these indexes have to
        // change together. The two dates are read as 64-bit numbers to match their fields.
        r.historyid = q.value(0).toInt();
        r.guid = q.value(1).toString();
        r.userfrom = q.value(2).toString();
        r.fromplatform = q.value(3).toInt();
        r.userto = q.value(4).toString();
        r.toplatform = q.value(5).toInt();
        r.file = q.value(6).toString();
        r.filesize = q.value(7).toInt();
        r.filedesc = q.value(8).toString();
        r.url = q.value(9).toString();
        r.result = q.value(10).toInt();
        r.status = q.value(11).toInt();
        r.sendtype = q.value(12).toInt();
        r.createdate = q.value(13).toLongLong();
        r.modifieddate = q.value(14).toLongLong();
        records.append(r);
    }
    return true;
}

void CHistoryDBData::closeDB()
{
    if (!m_bOpen)
        return;
    // The save has to run while the connection is still open; afterwards m_db is emptied so that
    // removeDatabase finds no user left.
    saveHistories();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(kConnection);
    m_bOpen = false;
    m_bTableReady = false;
}

bool CHistoryDBData::addHistory(const HistoryRecord &record)
{
    // The save takes the lock itself, so it runs before lock() here. With 500 waiting, the next
    // record first triggers a save and then waits alone; if that save fails, it becomes the 501st
    // in the list and the following addition tries again.
    if (pendingCount() >= kFlushCount)
        saveHistories();
    lock();
    m_pending.append(record);
    unlock();
    return true;
}

int CHistoryDBData::pendingCount() const
{
    return m_pending.size();
}

bool CHistoryDBData::updatePending(const QString &guid, const std::function<void(HistoryRecord &)> &change)
{
    lock();
    for (HistoryRecord &r : m_pending) {
        if (r.guid == guid) {
            change(r);
            r.modifieddate = QDateTime::currentSecsSinceEpoch();
            unlock();
            return true;
        }
    }
    unlock();
    return false;
}

// A waiting record has to be changed in memory: the next save would overwrite a changed row with
// the record's older values. For a stored row the answer is true even when no row has the guid,
// since such an UPDATE succeeds.
bool CHistoryDBData::updateResult(const QString &guid, qint32 result)
{
    if (updatePending(guid, [result](HistoryRecord &r) { r.result = result; }))
        return true;
    if (!m_bOpen)
        return false;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("UPDATE histories SET result = :result WHERE guid = :guid"));
    q.bindValue(QStringLiteral(":result"), result);
    q.bindValue(QStringLiteral(":guid"), guid);
    return q.exec();
}

bool CHistoryDBData::updateState(const QString &guid, qint32 status, qint32 result, qint32 toplatform)
{
    if (updatePending(guid, [=](HistoryRecord &r) {
            r.status = status;
            r.result = result;
            r.toplatform = toplatform;
        }))
        return true;
    if (!m_bOpen)
        return false;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral(
        "UPDATE histories SET toplatform = :toplatform, result = :result, status = :status WHERE guid = :guid"));
    q.bindValue(QStringLiteral(":toplatform"), toplatform);
    q.bindValue(QStringLiteral(":result"), result);
    q.bindValue(QStringLiteral(":status"), status);
    q.bindValue(QStringLiteral(":guid"), guid);
    return q.exec();
}

bool CHistoryDBData::updateHistory(const HistoryRecord &record, bool &changed)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral(
        "UPDATE histories SET userfrom = :userfrom, fromplatform = :fromplatform, userto = :userto, "
        "toplatform = :toplatform, file = :file, filesize = :filesize, filedesc = :filedesc, url = :url, "
        "result = :result, status = :status, sendtype = :sendtype, createdate = :createdate, "
        "modifieddate = :modifieddate WHERE guid = :guid"));
    bindRecord(q, record);
    if (!q.exec())
        return false;
    // SQLite counts matched rows even if their values stay the same, so 0 means that no row has
    // the guid.
    changed = q.numRowsAffected() > 0;
    return true;
}

bool CHistoryDBData::insertHistory(const HistoryRecord &record)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral(
        "INSERT INTO histories (guid, userfrom, fromplatform, userto, toplatform, file, filesize, filedesc, url, "
        "result, status, sendtype, createdate, modifieddate) VALUES (:guid, :userfrom, :fromplatform, :userto, "
        ":toplatform, :file, :filesize, :filedesc, :url, :result, :status, :sendtype, :createdate, :modifieddate)"));
    bindRecord(q, record);
    return q.exec();
}

bool CHistoryDBData::saveHistories()
{
    lock();
    if (m_pending.isEmpty()) {
        unlock();
        return true;
    }
    // The conditions run left to right and the transaction is begun last, so this early return has
    // nothing to roll back.
    if (!m_bOpen || !ensureTable() || !m_db.transaction()) {
        unlock();
        return false;
    }
    bool written = true;
    for (const HistoryRecord &r : qAsConst(m_pending)) {
        bool changed = false;
        // A failed update ends the batch; one that matches no row leads to the insert. Two waiting
        // records with one guid thus end as one row, as the second updates what the first
        // inserted.
        if (!updateHistory(r, changed) || (!changed && !insertHistory(r))) {
            written = false;
            break;
        }
    }
    if (written)
        written = m_db.commit();
    // The list is cleared only after the commit: if the third of three records fails, the first
    // two are rolled back as well and all three are tried again.
    if (written) {
        m_pending.clear();
    } else {
        // Nothing of this batch stays half-written; all of it waits for the next save.
        m_db.rollback();
        writeLog(QStringLiteral("the transfer history could not be saved now: ") + m_db.lastError().text());
    }
    unlock();
    return written;
}

void CHistoryDBData::onAutoSaveTimeout()
{
    saveHistories();
}
