// The transfer history on disk: batched saves, updates of waiting and stored
// records, switching users, and files it must not destroy.

#include "TestMain.h"

#include "net/transfer/HistoryDBData.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds a record that differs between tests only in guid, date and status. The one date fills
// both createdate and modifieddate; result and toplatform keep the record's defaults, so a test
// that reads them back sets them first.
HistoryRecord recordOf(const QString &guid, qint64 created, qint32 status = 1)
{
    HistoryRecord r;
    r.guid = guid;
    r.userfrom = QStringLiteral("walker");
    r.fromplatform = 1;
    r.userto = QStringLiteral("phone");
    // The name holds a quote and a complete SQL statement. It has to come back from the file
    // unchanged, so a save that pasted values into its SQL text instead of binding or escaping
    // them would fail the first test.
    r.file = QStringLiteral("a'; DROP TABLE histories; --.png");
    r.filesize = 12;
    r.status = status;
    r.createdate = created;
    r.modifieddate = created;
    return r;
}

// What the sqlite3 program reads from the file.
QString sqlite(const QString &db, const QString &sql)
{
    // A separate process sees what has been committed to the file and nothing of the records that
    // still wait in memory. That is how the tests tell waiting records from stored ones.
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {db, sql});
    // This is also false when the program could not start. The text returned then equals no
    // expected value, so the comparison fails with a readable reason.
    if (!p.waitForFinished(10000))
        return QStringLiteral("<sqlite3 did not finish>");
    // By default sqlite3 puts a bar between columns and a newline between rows, which is the form
    // of the expected strings, such as g1|200|name. Trimming removes the newline after the last
    // row. Error output is not read, so a failed query gives an empty string.
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace

// The test functions share no members: each makes its own folder and database object, so they can
// run alone or in a different order. QtTest calls initTestCase first and runs none of them if it
// fails.
class TestHistoryDB : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
            QFAIL("sqlite3 is missing (tools/debian-packages.txt)");
    }

    void batchesUpdatesAndLoad()
    {
        QTemporaryDir dir;
        CHistoryDBData db;
        QList<HistoryRecord> loaded;
        // Loading opens the database as well, so no openDB call comes before it. In an empty
        // folder it creates history.db with an empty histories table, which the count below
        // proves.
        QVERIFY(db.loadHistories(dir.path(), loaded));
        QVERIFY(loaded.isEmpty());
        const QString path = dir.filePath(QStringLiteral("history.db"));
        QCOMPARE(sqlite(path, QStringLiteral("SELECT count(*) FROM histories")), QStringLiteral("0"));

        // Waiting records change in memory only.
        db.addHistory(recordOf(QStringLiteral("g1"), 100));
        // The record is still in memory here. The 200 reaches the file with the first save, as
        // part of the inserted row.
        QVERIFY(db.updateResult(QStringLiteral("g1"), 200));
        QCOMPARE(sqlite(path, QStringLiteral("SELECT count(*) FROM histories")), QStringLiteral("0"));
        QVERIFY(db.saveHistories());
        QCOMPARE(db.pendingCount(), 0);
        QCOMPARE(sqlite(path, QStringLiteral("SELECT guid, result, file FROM histories")),
                 QStringLiteral("g1|200|a'; DROP TABLE histories; --.png"));

        // A stored record: the direct update changes the row at once.
        QVERIFY(db.updateState(QStringLiteral("g1"), 3, 500, 1));
        QCOMPARE(sqlite(path, QStringLiteral("SELECT status, result, toplatform FROM histories")),
                 QStringLiteral("3|500|1"));
        // Neither waiting nor stored: true, and nothing changes.
        QVERIFY(db.updateResult(QStringLiteral("nobody"), 1));

        // Two waiting records of one guid: the later one's values remain; the row keeps its key.
        const QString key = sqlite(path, QStringLiteral("SELECT historyid FROM histories"));
        HistoryRecord a = recordOf(QStringLiteral("g1"), 100, 2);
        HistoryRecord b = recordOf(QStringLiteral("g1"), 100, 3);
        // Only b gets a result, and its status is 3 against the 2 of a. The row must end as 3|404
        // under its old historyid, so saving a guid that is already stored has to update the row
        // and not replace it with a new one.
        b.result = 404;
        db.addHistory(a);
        db.addHistory(b);
        // The dates are chosen so that the load order below can come from nothing but createdate,
        // newest first: 300, 200, 100. The order of insertion, forwards or backwards, would give
        // another list.
        db.addHistory(recordOf(QStringLiteral("g2"), 300));
        db.addHistory(recordOf(QStringLiteral("g3"), 200));
        QVERIFY(db.saveHistories());
        QCOMPARE(sqlite(path, QStringLiteral("SELECT historyid, status, result FROM histories WHERE guid='g1'")),
                 key + QStringLiteral("|3|404"));
        db.closeDB();
        QVERIFY(!db.isOpen());
        // Closing a database that is already closed must do no harm.
        db.closeDB();

        loaded.clear();
        QVERIFY(db.loadHistories(dir.path(), loaded));
        QCOMPARE(loaded.size(), 3);
        QCOMPARE(loaded.at(0).guid, QStringLiteral("g2"));
        QCOMPARE(loaded.at(1).guid, QStringLiteral("g3"));
        QCOMPARE(loaded.at(2).guid, QStringLiteral("g1"));
        QCOMPARE(loaded.at(0).createdate, qint64(300));
        QCOMPARE(loaded.at(2).result, 404);
    }

    void fiveHundredWaitingAreWrittenFirst()
    {
        QTemporaryDir dir;
        CHistoryDBData db;
        QVERIFY(db.openDB(dir.path()));
        // The guids "0" to "499" are distinct, so no two of these records merge into one row.
        for (int i = 0; i < CHistoryDBData::kFlushCount; ++i)
            db.addHistory(recordOf(QString::number(i), i));
        // Reaching the limit does not write yet; all 500 still wait.
        QCOMPARE(db.pendingCount(), 500);
        // The 501st record triggers the write of the 500 before it and then waits alone, hence one
        // pending and 500 rows.
        db.addHistory(recordOf(QStringLiteral("last"), 1000));
        QCOMPARE(db.pendingCount(), 1);
        QCOMPARE(sqlite(dir.filePath(QStringLiteral("history.db")), QStringLiteral("SELECT count(*) FROM histories")),
                 QStringLiteral("500"));
    }

    void autoSaveAndUserSwitch()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("a"));
        QDir(dir.path()).mkpath(QStringLiteral("b"));
        CHistoryDBData db;
        QVERIFY(db.openDB(dir.filePath(QStringLiteral("a"))));
        db.addHistory(recordOf(QStringLiteral("of-a"), 1));
        // The next user's open saves the first user's waiting records into the first file.
        QVERIFY(db.openDB(dir.filePath(QStringLiteral("b"))));
        QCOMPARE(sqlite(dir.filePath(QStringLiteral("a/history.db")), QStringLiteral("SELECT guid FROM histories")),
                 QStringLiteral("of-a"));
        db.addHistory(recordOf(QStringLiteral("of-b"), 2));
        // The interval is in milliseconds. The timer needs a running event loop, which the polling
        // macro on the next line provides.
        db.setAutoSaveInterval(20);
        QTRY_COMPARE_WITH_TIMEOUT(db.pendingCount(), 0, 5000);
        QCOMPARE(sqlite(dir.filePath(QStringLiteral("b/history.db")), QStringLiteral("SELECT guid FROM histories")),
                 QStringLiteral("of-b"));
    }

    void aLockedDatabaseKeepsItsRecordsWaiting()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("history.db"));
        {
            // Nothing saves explicitly in this block. The record "old" reaches the file when the
            // object is destroyed at its end, as the last query of the test shows.
            CHistoryDBData db;
            QVERIFY(db.openDB(dir.path()));
            db.addHistory(recordOf(QStringLiteral("old"), 1));
        }
        // Another program holds the file; it tells us by a marker once it holds the lock.
        const QString marker = dir.filePath(QStringLiteral("locked"));
        QProcess holder;
        // The -cmd arguments run in order before standard input is read, so the marker appears
        // only after BEGIN EXCLUSIVE has been carried out. The program then waits for input on its
        // open pipe and keeps the lock meanwhile.
        holder.start(QStringLiteral("sqlite3"), {QStringLiteral("-cmd"), QStringLiteral("BEGIN EXCLUSIVE;"),
                                                 QStringLiteral("-cmd"), QStringLiteral(".shell touch ") + marker,
                                                 path});
        QVERIFY(holder.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 10000);

        CHistoryDBData db;
        QVERIFY(db.openDB(dir.path()));
        db.addHistory(recordOf(QStringLiteral("new"), 2));
        // The failed save must leave the record in the queue, or it would be lost for the second
        // attempt below.
        QVERIFY(!db.saveHistories());
        QCOMPARE(db.pendingCount(), 1);

        // End of input makes sqlite3 exit. Its open transaction ends with it, and the lock is
        // released.
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
        QVERIFY(db.saveHistories());
        QCOMPARE(db.pendingCount(), 0);
        QCOMPARE(sqlite(path, QStringLiteral("SELECT guid FROM histories ORDER BY createdate")),
                 QStringLiteral("old\nnew"));
    }

    void aFileThatIsNoDatabaseIsSetAside()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("history.db"));
        // A valid picture stands in for a user's file that happens to bear the database's name.
        // Its bytes are read back first, to be compared with the renamed copy.
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::green);
        QVERIFY(picture.save(path, "PNG"));
        QFile png(path);
        QVERIFY(png.open(QIODevice::ReadOnly));
        const QByteArray bytes = png.readAll();
        png.close();

        CHistoryDBData db;
        QList<HistoryRecord> loaded;
        QVERIFY(db.loadHistories(dir.path(), loaded));
        QVERIFY(loaded.isEmpty());
        // The old file must be renamed and not deleted or overwritten: exactly one such file, with
        // the same bytes, while a fresh database takes over the original path.
        const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("history.db.*.bad")});
        QCOMPARE(aside.size(), 1);
        QFile kept(dir.filePath(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), bytes);
        db.addHistory(recordOf(QStringLiteral("g"), 1));
        QVERIFY(db.saveHistories());
        QCOMPARE(sqlite(path, QStringLiteral("SELECT guid FROM histories")), QStringLiteral("g"));
    }

    void aDatabaseWithoutTheTableGetsIt()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("history.db"));
        // This is a sound SQLite file that only lacks the histories table. Opening must add the
        // table in place and not treat the file as damaged.
        sqlite(path, QStringLiteral("CREATE TABLE other (x int); INSERT INTO other VALUES (7);"));
        CHistoryDBData db;
        QVERIFY(db.openDB(dir.path()));
        db.addHistory(recordOf(QStringLiteral("g"), 1));
        QVERIFY(db.saveHistories());
        // The file was kept: the other table is still there.
        QCOMPARE(sqlite(path, QStringLiteral("SELECT x FROM other")), QStringLiteral("7"));
        QCOMPARE(sqlite(path, QStringLiteral("SELECT guid FROM histories")), QStringLiteral("g"));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after
// it.
VMC_TEST_CLASS(TestHistoryDB)
#include "tst_historydb.moc"
