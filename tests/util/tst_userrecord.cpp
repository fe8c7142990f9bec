// The user-operation record: its merge rule, its file and the writer thread.
// The record's owner is played by a small store with the same accessors the
// main window hands the writer.

#include "TestMain.h"
#include "tst_settingfixture.h"

#include "util/UserRecordManage.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QtTest>

#include <memory>

namespace {

// One group of fields, as it sits under its name in the record.
QVariantMap group(std::initializer_list<std::pair<const QString, QVariant>> fields)
{
    return QVariantMap(fields);
}

// The record as its owner keeps it: the map, the pending count and the mutex.
class RecordOwner
{
public:
    // Both callbacks refer to this object, so it has to outlive the writer. The tests declare the
    // owner first, which makes the writer go first.
    std::unique_ptr<CUserRecordManage> makeWriter()
    {
        return std::make_unique<CUserRecordManage>(
            [this](QVariantMap &out) {
                // The copy and the reset of the count happen under one lock. A merge from another
                // thread is either part of this copy or leaves the count above zero for the next
                // one.
                QMutexLocker lock(&mutex);
                // Nothing new since the last take: the output stays untouched and the writer has
                // nothing to save.
                if (pending <= 0)
                    return false;
                out = record;
                // Set to zero and not lowered by one, because the copied record already holds
                // every merge so far. Three merges may thus end in one write.
                pending = 0;
                ++takes;
                return true;
            },
            [this](const QVariantMap &changes) { merge(changes); });
    }

    void merge(const QVariantMap &changes)
    {
        // An empty change neither counts as pending nor wakes the writer.
        if (changes.isEmpty())
            return;
        {
            QMutexLocker lock(&mutex);
            ++pending;
            CUserRecordManage::mergeRecord(record, changes);
        }
        // Called after the lock is released, so that the take callback, which needs the same
        // mutex, is not held up by this call.
        if (writer)
            writer->recordChanged();
    }

    // Guards the record and the two counters below, which both the tests and the writer's callback
    // use.
    QMutex mutex;
    QVariantMap record;
    // Merges made since the last take.
    int pending = 0;
    // Takes that handed out a record; calls that found nothing pending are not counted.
    int takes = 0;
    // Not owned, and may be null, in which case merges only change the record. It must not outlive
    // the writer it points to.
    CUserRecordManage *writer = nullptr;
};

// A missing file, damaged compression and invalid JSON all give an empty map.
QVariantMap readRecordFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(qUncompress(file.readAll())).object().toVariantMap();
}

// Waits until the writer has written (file time or size changed).
bool waitForWrite(const QString &path, const QByteArray &before)
{
    // Compares the whole content, so a rewrite with the same bytes goes unnoticed. A file that
    // does not exist yet counts as not written, and the wait ends after five seconds.
    return QTest::qWaitFor(
        [&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) && file.readAll() != before;
        },
        5000);
}

// A missing file and an empty one look the same to the caller.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestUserRecord : public QObject
{
    Q_OBJECT

private slots:
    void merge_data();
    void merge();
    void fileNameFollowsTheDataFolder();
    void stopWritesPendingMerges();
    void firstMergeStartsTheWriterAndWaits();
    void stopWithoutMergeWritesNothing();
    void loadMergesTheStoredRecord();
    void damagedFileLoadsEmpty_data();
    void damagedFileLoadsEmpty();
    void stopThenDestroyStopsOnce();
};

void TestUserRecord::merge_data()
{
    QTest::addColumn<QVariantMap>("record");
    QTest::addColumn<QVariantMap>("changes");
    QTest::addColumn<QVariantMap>("expected");

    const QVariantMap localpic{{QStringLiteral("localpic"),
                                group({{QStringLiteral("curdir"), QStringLiteral("/old")},
                                       {QStringLiteral("sort"), 2}})}};
    // The merge works on the fields inside a group: "curdir" changes to /new while "sort", which
    // the change does not mention, keeps its 2.
    QTest::newRow("field replaced, others kept")
        << localpic
        << QVariantMap{{QStringLiteral("localpic"), group({{QStringLiteral("curdir"), QStringLiteral("/new")}})}}
        << QVariantMap{{QStringLiteral("localpic"),
                        group({{QStringLiteral("curdir"), QStringLiteral("/new")}, {QStringLiteral("sort"), 2}})}};
    QTest::newRow("empty changes") << localpic << QVariantMap() << localpic;
    // A change that is not a map counts as a group without fields, so it neither alters nor
    // removes what is stored.
    QTest::newRow("value that is no map keeps the group")
        << localpic << QVariantMap{{QStringLiteral("localpic"), QStringLiteral("text")}} << localpic;
    // The same rule for a group that does not exist yet: it is created without fields and the 7 is
    // lost.
    QTest::newRow("absent group added empty")
        << QVariantMap() << QVariantMap{{QStringLiteral("painter"), 7}}
        << QVariantMap{{QStringLiteral("painter"), QVariantMap()}};
    // The other way round, a stored value that is not a map gives way to the incoming fields.
    QTest::newRow("stored value that is no map is replaced")
        << QVariantMap{{QStringLiteral("dirparam"), QStringLiteral("broken")}}
        << QVariantMap{{QStringLiteral("dirparam"), group({{QStringLiteral("savedir"), QStringLiteral("/s")}})}}
        << QVariantMap{{QStringLiteral("dirparam"), group({{QStringLiteral("savedir"), QStringLiteral("/s")}})}};
    QTest::newRow("two groups at once")
        << localpic
        << QVariantMap{{QStringLiteral("painter"), group({{QStringLiteral("item"), 3}})},
                       {QStringLiteral("localpic"), group({{QStringLiteral("sort"), 1}})}}
        << QVariantMap{{QStringLiteral("painter"), group({{QStringLiteral("item"), 3}})},
                       {QStringLiteral("localpic"),
                        group({{QStringLiteral("curdir"), QStringLiteral("/old")}, {QStringLiteral("sort"), 1}})}};
}

void TestUserRecord::merge()
{
    QFETCH(QVariantMap, record);
    QFETCH(QVariantMap, changes);
    QFETCH(QVariantMap, expected);
    // Merges into the first argument in place, which is why the fetched record itself is compared
    // afterwards.
    CUserRecordManage::mergeRecord(record, changes);
    QCOMPARE(record, expected);
}

void TestUserRecord::fileNameFollowsTheDataFolder()
{
    settingtest::StoreFixture fixture;
    RecordOwner owner;
    const auto writer = owner.makeWriter();
    const QString dataFolder = fixture.store()->getAppDataPath(false);
    // The data path already ends with a slash, so the folder name is appended directly.
    const QString folder = dataFolder + QStringLiteral("user_record");
    const QString expected = folder + QLatin1Char('/')
        + QString::fromLatin1(QCryptographicHash::hash(folder.toLatin1(), QCryptographicHash::Md5).toHex())
        + QStringLiteral(".ur");

    QCOMPARE(writer->recordFilePath(), expected);
    // The MD5 sum as hex text has 32 characters, and ".ur" adds three.
    QCOMPARE(QFileInfo(expected).fileName().size(), 35);
    // The test does not create this folder itself; it must be there once the path has been asked
    // for.
    QVERIFY(QFileInfo(folder).isDir());
    // Stable for the same folder, different for another.
    QCOMPARE(CUserRecordManage::recordFilePath(dataFolder), expected);
    QVERIFY(CUserRecordManage::recordFilePath(fixture.file(QStringLiteral("other/"))) != expected);
}

void TestUserRecord::stopWritesPendingMerges()
{
    settingtest::StoreFixture fixture;
    RecordOwner owner;
    const auto writer = owner.makeWriter();
    owner.writer = writer.get();

    owner.merge({{QStringLiteral("localpic"), group({{QStringLiteral("curdir"), QStringLiteral("/pics")}})}});
    owner.merge({{QStringLiteral("painter"), group({{QStringLiteral("item"), 4}})}});
    // Touches the first group again, so the file has to end up with both "curdir" and "sort" under
    // "localpic".
    owner.merge({{QStringLiteral("localpic"), group({{QStringLiteral("sort"), 1}})}});
    // Nothing here waits for the writer thread, so stopping has to save what is pending and end
    // the thread before it returns.
    writer->stopManage();

    QVERIFY(!writer->isRunning());
    // The thread has ended, so the owner's record can be read without the mutex.
    QCOMPARE(readRecordFile(writer->recordFilePath()), owner.record);
    QCOMPARE(owner.pending, 0);

    // The file is the qCompress layout: a 4-byte big-endian length, then zlib.
    const QByteArray bytes = fileBytes(writer->recordFilePath());
    const QByteArray text = qUncompress(bytes);
    // The casts to uchar matter: a plain char may be signed, and a byte of 0x80 or more would then
    // spread its sign over the higher bits.
    QCOMPARE(quint32((uchar(bytes[0]) << 24) | (uchar(bytes[1]) << 16) | (uchar(bytes[2]) << 8) | uchar(bytes[3])),
             quint32(text.size()));
    QVERIFY(text.contains('\n')); // indented
}

void TestUserRecord::firstMergeStartsTheWriterAndWaits()
{
    settingtest::StoreFixture fixture;
    RecordOwner owner;
    const auto writer = owner.makeWriter();
    owner.writer = writer.get();
    const QString path = writer->recordFilePath();

    owner.merge({{QStringLiteral("dirparam"), group({{QStringLiteral("savedir"), QStringLiteral("/a")}})}});
    // Waits for the thread first, so that the second merge acts as a wake and not as another
    // start.
    QVERIFY(QTest::qWaitFor([&] { return writer->isRunning(); }, 5000));

    // The wake may come before the writer waits: it must not be lost.
    owner.merge({{QStringLiteral("dirparam"), group({{QStringLiteral("savedir"), QStringLiteral("/b")}})}});
    // No file existed before, so any content at all shows that the write has happened.
    QVERIFY(waitForWrite(path, QByteArray()));
    QCOMPARE(readRecordFile(path).value(QStringLiteral("dirparam")).toMap().value(QStringLiteral("savedir")),
             QVariant(QStringLiteral("/b")));
    // The merge that started the writer waited for the next wake: one take wrote both.
    {
        // The writer is still running and may be inside the take callback, so the counter is read
        // under the mutex.
        QMutexLocker lock(&owner.mutex);
        QCOMPARE(owner.takes, 1);
    }
    writer->stopManage();
}

void TestUserRecord::stopWithoutMergeWritesNothing()
{
    settingtest::StoreFixture fixture;
    RecordOwner owner;
    const auto writer = owner.makeWriter();
    owner.writer = writer.get();
    writer->stopManage();
    // No merge was made, so stopping must not create a file with an empty record.
    QVERIFY(!QFile::exists(writer->recordFilePath()));
    QCOMPARE(owner.takes, 0);
}

void TestUserRecord::loadMergesTheStoredRecord()
{
    settingtest::StoreFixture fixture;
    const QVariantMap stored{{QStringLiteral("localpic"), group({{QStringLiteral("curdir"), QStringLiteral("/x")}})},
                             {QStringLiteral("vpcolor"), group({{QStringLiteral("touchcolor"), QStringLiteral("#ff0000")}})}};
    {
        // A scope of its own: the first writer has saved and is destroyed before the second one
        // reads the same file.
        RecordOwner first;
        const auto writer = first.makeWriter();
        first.writer = writer.get();
        first.merge(stored);
        writer->stopManage();
    }

    RecordOwner owner;
    const auto writer = owner.makeWriter();
    owner.writer = writer.get();
    writer->loadUserRecord();
    QCOMPARE(owner.record, stored);
    // Loading counts as a merge: the writer runs and writes it back at the next wake.
    QCOMPARE(owner.pending, 1);
    QVERIFY(QTest::qWaitFor([&] { return writer->isRunning(); }, 5000));
    writer->stopManage();
    // Stopping is that wake, and it saves the loaded record exactly once.
    QCOMPARE(owner.takes, 1);
}

void TestUserRecord::damagedFileLoadsEmpty_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The first four bytes announce a length of 16, but what follows is not zlib data.
    // QByteArrayLiteral keeps the leading zero bytes, at which a conversion from a plain C string
    // would stop.
    QTest::newRow("corrupt zlib") << QByteArrayLiteral("\x00\x00\x00\x10garbage-garbage");
    // The compression is intact here and only the JSON inside is cut off, so the failure comes one
    // step later.
    QTest::newRow("invalid json") << qCompress(QByteArrayLiteral("{\"localpic\": "));
    QTest::newRow("json array") << qCompress(QByteArrayLiteral("[1, 2]"));
    QTest::newRow("empty file") << QByteArray();
}

void TestUserRecord::damagedFileLoadsEmpty()
{
    QFETCH(QByteArray, bytes);
    settingtest::StoreFixture fixture;
    RecordOwner owner;
    const auto writer = owner.makeWriter();
    owner.writer = writer.get();
    {
        // Closed at the end of this scope, so the bytes are on disk before the load reads them.
        QFile file(writer->recordFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    writer->loadUserRecord();
    QVERIFY(owner.record.isEmpty());
    // Nothing was loaded, so nothing was merged and the thread was not started.
    QVERIFY(!writer->isRunning());

    // The next merge replaces the damaged file.
    owner.merge({{QStringLiteral("saveparams"), group({{QStringLiteral("savefilter"), QStringLiteral("png")}})}});
    writer->stopManage();
    QCOMPARE(readRecordFile(writer->recordFilePath()), owner.record);
}

void TestUserRecord::stopThenDestroyStopsOnce()
{
    settingtest::StoreFixture fixture;
    RecordOwner owner;
    // Not const, unlike in the other tests, because the writer is destroyed by hand further down.
    auto writer = owner.makeWriter();
    owner.writer = writer.get();
    owner.merge({{QStringLiteral("painter"), group({{QStringLiteral("catagory"), 1}})}});

    // Static because a message handler is a plain function pointer, so the lambda below cannot
    // capture a local list.
    static QStringList lines;
    lines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &text) { lines.append(text); });
    writer->stopManage();
    // Cleared before the writer is destroyed, so that the owner is not left with a dangling
    // pointer.
    owner.writer = nullptr;
    writer.reset();
    // Restored before the comparisons, so that messages from here on reach the usual handler
    // again.
    qInstallMessageHandler(previous);

    // The destructor must notice the earlier stop: its own exit line appears, but the stop line
    // does not appear a second time.
    QCOMPARE(lines.count(QStringLiteral("CUserRecordManage:stopManage()")), 1);
    QCOMPARE(lines.count(QStringLiteral("CUserRecordManage:~CUserRecordManage() exit")), 1);
    QCOMPARE(owner.takes, 1);
}

VMC_TEST_CLASS(TestUserRecord)
#include "tst_userrecord.moc"
