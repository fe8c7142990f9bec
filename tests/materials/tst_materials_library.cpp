// The online material library's engine against the fake back end on
// loopback: the worker thread and its checks, the cache files, page requests,
// catalogue merges, browsing and search, thumbnails, and the like, download
// and post-only messages.

#include "TestMain.h"

#include "FakeBackend.h"
#include "FakeBackendMaterial.h"
#include "tst_settingfixture.h"

#include "materials/ZoMaterialManage.h"
#include "net/update/FileDownloadController.h"
#include "util/LocalFileCrypt.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <memory>
#include <mutex>

using vmctest::FakeAnswer;
using vmctest::FakeBackend;

namespace {

// Whether a debug message of this very text came, from whichever thread, and
// swallowed as Qt Test's ignoreMessage would: Qt Test's list of ignored
// messages is not guarded, and the worker thread logs while the test thread
// does (a message matched and dropped from the list on one thread while the
// other walks it).
class MessageSeen
{
public:
    // Sets the text and clears the flag under the lock before the handler goes in. A thread that
    // logs between the install and the store of s_previous waits on the same lock in handler(), so
    // it can't read a stale or null previous handler.
    explicit MessageSeen(const char *text)
    {
        std::lock_guard<std::mutex> lock(s_lock);
        s_text = QString::fromLatin1(text);
        s_seen = false;
        s_previous = qInstallMessageHandler(&handler);
    }
    // Puts the earlier handler back. Keep one instance alive at a time: the state is static, and a
    // nested one would store handler() itself as s_previous, which would then call itself without
    // end.
    ~MessageSeen() { qInstallMessageHandler(s_previous); }
    // A copy would restore the same previous handler a second time when destroyed, so copying is
    // ruled out.
    MessageSeen(const MessageSeen &) = delete;
    MessageSeen &operator=(const MessageSeen &) = delete;

    bool seen() const
    {
        std::lock_guard<std::mutex> lock(s_lock);
        return s_seen;
    }

private:
    // Runs on whichever thread logs. It swallows a message when both the type is debug and the
    // whole text matches, trailing spaces included; the rest goes on to the previous handler.
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // The pointer is copied out under the lock and called after it is released, so a slow
        // previous handler, or one that logs itself, can't block or deadlock on s_lock.
        QtMessageHandler previous;
        {
            std::lock_guard<std::mutex> lock(s_lock);
            if (type == QtDebugMsg && message == s_text) {
                s_seen = true;
                return;
            }
            previous = s_previous;
        }
        previous(type, context, message);
    }

    // Static because a Qt message handler is a plain function pointer with no argument through
    // which an object could be passed.
    static std::mutex s_lock;
    static QString s_text;
    static bool s_seen;
    static QtMessageHandler s_previous;
};

std::mutex MessageSeen::s_lock;
QString MessageSeen::s_text;
bool MessageSeen::s_seen = false;
QtMessageHandler MessageSeen::s_previous = nullptr;

const QByteArray kClassPath("/api/v2/material/getclasslist");
const QByteArray kCatagoryPath("/api/v2/material/getcatagorylist");
const QByteArray kItemPath("/api/v2/material/getmateriallist");
const QByteArray kLovePath("/api/v1/materials/love");

// Milliseconds added to the system time by the clock the fixture installs. Atomic because the test
// thread moves it while the worker may be reading the clock. Each LibraryFixture sets it back to
// 0.
std::atomic<qint64> g_clockOffset{0};

// A settings store over private folders that uses the fake back end, and a
// worker with short passes and a clock the test can move on.
class LibraryFixture
{
public:
    // The default token holds a space and an ampersand, so a token that isn't escaped in the query
    // comes back cut or altered. With online false, the mode line is inserted just before the
    // "[transfer]" header and so belongs to the section above it; the standard settings must
    // contain that header or the replacement changes nothing.
    explicit LibraryFixture(bool online = true, const QString &token = QStringLiteral("tok en&1"))
        : m_saved(qgetenv("VMC_BACKEND_URL"))
    {
        // The address has to be in the environment before the store and the manager are built, so
        // that neither can start out with another back end. The old value was already saved in the
        // initializer list.
        qputenv("VMC_BACKEND_URL", server.baseUrl().toUtf8());
        store = std::make_unique<settingtest::StoreFixture>(
            online ? settingtest::standardIni()
                   : QByteArray(settingtest::standardIni()).replace("[transfer]\n", "OnlineMode=false\n[transfer]\n"));
        store->store()->setTempToken(token);
        // Paths that answerMaterialRequest doesn't fill in stay at 404. The pass marker needs no
        // more than that, since its arrival is counted and not its answer.
        server.setResponder([](const vmctest::FakeRequest &request) {
            FakeAnswer answer = FakeAnswer::error(404);
            vmctest::answerMaterialRequest(request, &answer);
            return answer;
        });
        g_clockOffset = 0;
        manage = std::make_unique<CZoMaterialManage>();
        // Passes are 20 ms apart, which keeps the QTRY_ waits short. 1800000 ms is 30 minutes, the
        // span that the test rows of 10 and 31 minutes and the offsets of 29 and 31 minutes lie on
        // either side of.
        manage->setTimings(20, 1800000, 3000);
        manage->setClock([] { return QDateTime::currentMSecsSinceEpoch() + g_clockOffset.load(); });
        models = std::make_unique<QSignalSpy>(manage.get(), &CZoMaterialManage::notifyUpdateMaterialModel);
        // Sent by the worker thread; counted here, on the test's.
        QObject::connect(manage.get(), &CZoMaterialManage::cacheFilesLoaded, &m_context, [this] { loaded = true; });
    }
    ~LibraryFixture()
    {
        // The manager goes first, while the settings and the server its worker uses still exist,
        // then the store. The environment is restored last, when nothing built on it is left.
        manage.reset();
        store.reset();
        qputenv("VMC_BACKEND_URL", m_saved);
    }

    // The tests append relative names such as "sticker/s21-0.png" directly, so they count on the
    // folder ending in a separator.
    QString data() const { return manage->dataFolder(); }
    int requestCount(const QByteArray &path) const { return server.requestsFor(path).size(); }
    QJsonObject lastBody(const QByteArray &path) const
    {
        // Needs at least one request on this path, because last() on an empty list is invalid;
        // wait for the count first. A body that isn't a JSON object gives an empty object, so the
        // value checks fail rather than crash.
        return QJsonDocument::fromJson(server.requestsFor(path).last().body).object();
    }
    // The model updates so far as "type/model/update/index/rows".
    QStringList updates() const
    {
        // Example: two categories published for sticker from row 0 on read "sticker/list/new/0/2".
        // The last number is the size of the row array in the signal. The three texts go in with
        // one arg() call, so a percent sign in one of them isn't taken for a placeholder.
        QStringList out;
        for (const QList<QVariant> &args : *models)
            out << QStringLiteral("%1/%2/%3/%4/%5")
                       .arg(args.at(0).toString(), args.at(1).toString(), args.at(2).toString())
                       .arg(args.at(3).toInt())
                       .arg(args.at(4).value<QJsonArray>().size());
        return out;
    }
    // The sticker class (2) with categories 21 and 22 stored, without items.
    void storeStickerClass()
    {
        // The two stored shapes differ: under picture_material "classlist" is an array that maps
        // cid to ename, while in a type's own catalogue it is a single object holding
        // "catagorylist". Each category's parentId of 2 points back to the class.
        manage->updateMaterialCache(QStringLiteral("picture_material"),
                                    QJsonObject{{"classlist", QJsonArray{QJsonObject{{"cid", 2}, {"ename", "sticker"}}}}});
        manage->updateMaterialCache(
            QStringLiteral("sticker"),
            QJsonObject{{"classlist", QJsonObject{{"cid", 2},
                                                  {"ename", "sticker"},
                                                  {"catagorylist", QJsonArray{QJsonObject{{"catagoryId", 21}, {"parentId", 2}},
                                                                              QJsonObject{{"catagoryId", 22}, {"parentId", 2}}}}}}});
    }

    // One whole pass of the loop has run: a marker posted last in a pass has
    // arrived (what the pass handed to the GUI thread is delivered too).
    void passDone()
    {
        // The count is taken first so that the helper can be called again and again in one test.
        // Call it before checking that something did not happen, as a bare check could come before
        // the worker had its chance.
        const int before = requestCount("/pass-marker");
        // The marker uses the type "post_only", and a newer post of a type replaces one still
        // waiting. A test with its own post of that type must see it arrive before calling this,
        // or the marker displaces it.
        manage->addHttpPostOnly(QStringLiteral(R"({"url":"%1","data":{"marker":1}})").arg(server.url(QStringLiteral("/pass-marker"))),
                                QStringLiteral("post_only"), QString());
        // Also starts the loop if it isn't running, so a test may use passDone() as its first
        // contact with the worker.
        manage->wakeOrStart();
        QTRY_COMPARE(requestCount("/pass-marker"), before + 1);
        // Delivers the signals that the worker has queued to this thread, so spies and update
        // lists are complete when the caller looks at them.
        QCoreApplication::processEvents();
    }

    // Declared first and therefore destroyed last, after the objects that send requests to it.
    FakeBackend server;
    std::unique_ptr<settingtest::StoreFixture> store;
    std::unique_ptr<CZoMaterialManage> manage;
    std::unique_ptr<QSignalSpy> models;
    bool loaded = false;

private:
    QByteArray m_saved;
    QObject m_context;
};

// What the worker hands the download manager.
class RecordedDownloads : public FileDownloadControllerInterface
{
public:
    // Called on the worker thread while the test reads paths(), hence the mutex. The path is
    // recorded and no file is made, so a thumbnail queued here stays missing on disk.
    void addDownloadTask(const QString &path, const QString &, const QVariantMap &) override
    {
        QMutexLocker lock(&m_mutex);
        m_paths.append(path);
    }
    void stopDownloadTask(const QString &) override {}
    void setRawHeaders(const QMap<QString, QString> &) override {}
    // Always false, so the manager gets no help from here in leaving out repeats; a path recorded
    // once shows that the manager itself queued it once.
    bool isDownloading(const QString &) override { return false; }
    QStringList paths() const
    {
        // Returns a copy taken under the lock, which the test can compare while the worker goes on
        // adding.
        QMutexLocker lock(&m_mutex);
        return m_paths;
    }

private:
    mutable QMutex m_mutex;
    QStringList m_paths;
};

QJsonObject stickerItem(int n, const QString &name = QString())
{
    // The number runs through id, file and likeCount: item 13 is "s21-13" with 13 likes. With
    // another name, two items of the same number differ in "sname" alone, which is how
    // itemPagesMerge makes a single changed row. The url stays on loopback, so a fetch can't leave
    // the machine.
    return QJsonObject{{"id", QStringLiteral("s21-%1").arg(n)},
                       {"sname", name.isEmpty() ? QStringLiteral("cat %1").arg(n) : name},
                       {"file", QStringLiteral("s21-%1.png").arg(n)},
                       {"url", QStringLiteral("https://127.0.0.1:1/none.png")},
                       {"likeCount", n},
                       {"downloadCount", 0}};
}

// An item page of class 2, category 21.
QJsonObject page(int start, int count, int total, const QString &version = QStringLiteral("1"))
{
    // "currentpage" is the position of the first item, not a page number, and total is independent
    // of count. page(20, 10, 30) carries s21-20 to s21-29 of a list of 30; page(0, 5, -1) makes a
    // reply whose total is out of range.
    QJsonArray list;
    for (int i = start; i < start + count; ++i)
        list.append(stickerItem(i));
    return QJsonObject{{"list", list},        {"totalcount", total}, {"currentpage", start},
                       {"cid", 2},            {"catagoryid", 21},    {"version", version},
                       {"searchkey", ""}};
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives the same empty bytes as an empty one, so the caller's
    // check on the content fails in either case.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Creates the folder chain first, since the private data folder starts without the class
    // folders and open() doesn't make them.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // On failure QVERIFY returns from this helper alone; the test is marked as failed but its next
    // lines still run.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

// Slots that need the manager build their own LibraryFixture, so no cache, setting or request
// count carries over between tests. Replies reach the manager in two ways: handed straight to its
// on... methods, where the updates can be compared exactly and at once, or through the fake back
// end and the worker, where QTRY_ waits are needed. Q_OBJECT in a source file is why the .moc file
// is included at the end.
class TestMaterialLibrary : public QObject
{
    Q_OBJECT

private slots:
    // ---- worker -------------------------------------------------------------------------

    void switchWithNothingCachedChecksAtOnce()
    {
        LibraryFixture f;
        f.manage->switchManage(QStringLiteral("sticker"));
        // Not in the picture class list: the class list is asked for, without the queue.
        QTRY_COMPARE(f.requestCount(kClassPath), 1);
        // The type is sent as text: "0" for pictures here, and "1" for text materials in
        // textMaterials().
        QCOMPARE(f.lastBody(kClassPath).value("materialtype").toString(), QStringLiteral("0"));
        QVERIFY(f.server.requestsFor(kClassPath).last().queryValue("token") == QStringLiteral("tok en&1"));
        // The current type again does nothing, not even a republish.
        f.manage->switchManage(QStringLiteral("sticker"));
        // Wait for the answer to be stored before counting again; until then the id can't be
        // looked up, and a second request could still be on its way.
        QTRY_COMPARE(f.manage->getClassIdByType(QStringLiteral("sticker")), 2);
        QCOMPARE(f.requestCount(kClassPath), 1);
        // The arriving class list publishes nothing by itself, since there are no sticker
        // categories to show yet.
        QVERIFY(f.models->isEmpty());
        f.manage->stopManage();
    }

    void switchToCachedTypeChecksAfterThirtyMinutes_data()
    {
        QTest::addColumn<qint64>("checkedAgoMs");
        QTest::addColumn<int>("catagoryRequests");
        // The two rows lie on either side of the 30 minutes: after 10 nothing is asked, after 31
        // one category request goes out.
        QTest::newRow("10 minutes") << qint64(10 * 60000) << 0;
        QTest::newRow("31 minutes") << qint64(31 * 60000) << 1;
    }
    void switchToCachedTypeChecksAfterThirtyMinutes()
    {
        QFETCH(qint64, checkedAgoMs);
        QFETCH(int, catagoryRequests);
        LibraryFixture f;
        f.storeStickerClass();
        // The offset is 0 in this test, so the manager's clock and the system time used here
        // agree.
        f.manage->setLastCheckTime(QStringLiteral("sticker"), QDateTime::currentMSecsSinceEpoch() - checkedAgoMs);
        // Must be in place before switchManage(), which logs the line during the call. The
        // trailing space is part of the text, because the match is exact.
        const MessageSeen notTimedOut("CZoMaterialManage::switchManage() sticker not timeout ");
        f.manage->switchManage(QStringLiteral("sticker"));
        QCOMPARE(notTimedOut.seen(), catagoryRequests == 0);
        // The cached categories go out at once either way.
        QCOMPARE(f.updates(), QStringList{QStringLiteral("sticker/list/new/0/2")});
        if (catagoryRequests) {
            // Checked through the queue: the class's categories, forced.
            QTRY_COMPARE(f.requestCount(kCatagoryPath), 1);
            QCOMPARE(f.lastBody(kCatagoryPath).value("cid").toInt(), 2);
        }
        f.manage->stopManage();
    }

    void stopEndsTheLoopAndWritesTheSaveQueue_data()
    {
        QTest::addColumn<bool>("rightAfterStart");
        QTest::newRow("while the loop waits") << false;
        QTest::newRow("right after the start") << true;
    }
    void stopEndsTheLoopAndWritesTheSaveQueue()
    {
        QFETCH(bool, rightAfterStart);
        // Offline, so the catalogue is written as a plain .json file that the test can read back
        // directly.
        LibraryFixture f(false);
        // With a minute between passes, the loop won't come round to write the queue by itself
        // during the test. The file found below must come from the stop.
        f.manage->setTimings(60000, 1800000, 3000);
        if (!rightAfterStart) {
            // This row first lets the loop start and finish loading its cache files, so the stop
            // meets it in its long wait. The other row goes on without that and stops it as early
            // as possible.
            f.manage->wakeOrStart();
            QTRY_VERIFY(f.loaded);
        }
        // Queued, and the stop follows before the loop's next pass.
        f.manage->updateMaterialCache(QStringLiteral("text_material"), QJsonObject{{"classlist", QJsonArray{1}}});
        QElapsedTimer timer;
        timer.start();
        f.manage->stopManage();
        // Half of the 60000 ms wait: a stop that merely sat out the current wait would exceed it.
        QVERIFY(timer.elapsed() < 30000);
        QVERIFY(!f.manage->isRunning());
        QVERIFY(!f.manage->isManageRunning());
        const QByteArray written = fileBytes(f.data() + QStringLiteral("text_material/text_material.json"));
        // Indented JSON from Qt ends in a newline after the closing brace; one more newline is
        // accepted too. A file cut short fails here before it is parsed.
        QVERIFY(written.endsWith("}\n\n") || written.endsWith("}\n"));
        QCOMPARE(QJsonDocument::fromJson(written).object().value("classlist").toArray().size(), 1);
        // A stopped worker stops again at once.
        f.manage->stopManage();
    }

    // ---- cache files --------------------------------------------------------------------

    void cacheFileChoice_data()
    {
        // The expected array size tells which file was read: 1 for the plain one, 2 for the
        // enciphered one, 0 when neither gave a catalogue.
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QString>("enciphered");
        QTest::addColumn<int>("expected");
        QTest::newRow("plain beats enciphered") << QByteArray(R"({"classlist":[1]})") << R"({"classlist":[1,2]})" << 1;
        QTest::newRow("empty plain falls back") << QByteArray() << R"({"classlist":[1,2]})" << 2;
        // A plain file that has content but doesn't parse still wins. The result is empty, and the
        // .dat file beside it is not tried.
        QTest::newRow("truncated plain is empty") << QByteArray(R"({"classlist":[1,)") << R"({"classlist":[1,2]})" << 0;
        QTest::newRow("another key's file") << QByteArray() << QString() << 0;
    }
    void cacheFileChoice()
    {
        QFETCH(QByteArray, plain);
        QFETCH(QString, enciphered);
        QFETCH(int, expected);
        LibraryFixture f;
        const QString base = f.data() + QStringLiteral("text_material/text_material");
        // Written even when plain is empty, so the fallback is tested with a file of zero length
        // and not with a missing one.
        writeFile(base + QStringLiteral(".json"), plain);
        // An empty text can't stand for a catalogue, so it selects the row whose .dat file holds
        // bytes that don't decipher.
        if (enciphered.isEmpty())
            writeFile(base + QStringLiteral(".dat"), QByteArray("not made with this key"));
        else
            QVERIFY(CLocalFileCrypt().writeEncryptedFile(base + QStringLiteral(".dat"), enciphered));
        // The second argument decides the file name: "1" reads text_material without a suffix
        // here, while "2" reads background_v2 in the next test.
        const QJsonObject read = f.manage->readLocalMaterialFile(QStringLiteral("text_material"), QStringLiteral("1"));
        QCOMPARE(read.value("classlist").toArray().size(), expected);
    }

    void onlineSaveEnciphersAndRemovesStalePlainFiles()
    {
        LibraryFixture f;
        const QString folder = f.data() + QStringLiteral("background/");
        // The first two are the plain files that an online save clears away, a hidden one among
        // them. The next three must survive: another file type, a subfolder, and another class's
        // folder.
        writeFile(folder + QStringLiteral("background_v2.json"), "{}");
        writeFile(folder + QStringLiteral(".hidden.json"), "{}");
        writeFile(folder + QStringLiteral("thumb.png"), "png");
        writeFile(folder + QStringLiteral("sub/keep.json"), "{}");
        writeFile(f.data() + QStringLiteral("texture/texture_v2.json"), "{}");
        const QJsonObject catalogue{{"classlist", QJsonObject{{"cid", 1}, {"catagorylist", QJsonArray()}}}};
        f.manage->saveLocalMaterialList(QStringLiteral("background"), catalogue);
        // The enciphered file is checked along with the removals, because losing the plain copy
        // without a new file would lose the cache.
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("background_v2.dat")));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("background_v2.json")));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral(".hidden.json")));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("thumb.png")));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("sub/keep.json")));
        QVERIFY(QFileInfo::exists(f.data() + QStringLiteral("texture/texture_v2.json")));
        // The cipher round trip.
        QCOMPARE(f.manage->readLocalMaterialFile(QStringLiteral("background"), QStringLiteral("2")), catalogue);
        // Not a plain name: nothing is written anywhere.
        f.manage->saveLocalMaterialList(QStringLiteral("../escape"), catalogue);
        // The name would become a folder one level above the data folder, so that is where a
        // wrongly accepted one would show.
        QVERIFY(!QFileInfo::exists(f.data() + QStringLiteral("../escape")));
    }

    void cachedCataloguesReachTheWorkerAtStart()
    {
        LibraryFixture f(false);
        // Three classes, one usable: sticker has a proper catalogue, "../x" isn't a plain name,
        // and "none" has a file without a "classlist".
        writeFile(f.data() + QStringLiteral("picture_material/picture_material.json"),
                  R"({"classlist":[{"cid":2,"ename":"sticker"},{"cid":9,"ename":"../x"},{"cid":8,"ename":"none"}]})");
        writeFile(f.data() + QStringLiteral("sticker/sticker_v2.json"),
                  R"({"classlist":{"cid":2,"catagorylist":[{"catagoryId":21}]}})");
        writeFile(f.data() + QStringLiteral("none/none_v2.json"), R"({"other":1})");
        f.manage->wakeOrStart();
        QTRY_VERIFY(f.loaded);
        // Waited for separately, so the test doesn't depend on the list being in place at the very
        // moment the signal arrives.
        QTRY_VERIFY(f.manage->hasCachedList(QStringLiteral("sticker")));
        QVERIFY(f.manage->cachedList(QStringLiteral("none")).isEmpty());
        QCOMPARE(f.manage->getClassIdByType(QStringLiteral("sticker")), 2);
        f.manage->stopManage();
    }

    // ---- page requests ------------------------------------------------------------------

    void taskKeys_data()
    {
        QTest::addColumn<bool>("search");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("keys");
        // A key is class, category and position, one for each position in the range: start 3 and
        // count 2 give 3 and 4.
        QTest::newRow("category") << false << 3 << 2 << QStringList{"5-12-3", "5-12-4"};
        // In a search the key text takes the place of the category number.
        QTest::newRow("search") << true << 0 << 1 << QStringList{"5-cat-0"};
        QTest::newRow("count 0") << false << 0 << 0 << QStringList();
        QTest::newRow("negative count") << false << 0 << -4 << QStringList();
        QTest::newRow("negative start") << false << -1 << 4 << QStringList();
        // A count this large must give no keys at all; building a text for each position would use
        // up memory long before the comparison.
        QTest::newRow("a billion") << false << 0 << 1000000000 << QStringList();
    }
    void taskKeys()
    {
        QFETCH(bool, search);
        QFETCH(int, start);
        QFETCH(int, count);
        QFETCH(QStringList, keys);
        // The type of the second argument picks the constructor: text for a search, a number for a
        // category.
        const QStringList made = search ? CZoMaterialTaskGenerator(5, QStringLiteral("cat"), start, count).taskKeys()
                                        : CZoMaterialTaskGenerator(5, 12, start, count).taskKeys();
        QCOMPARE(made, keys);
    }

    void threeReportsGiveOneRequestForTheLast()
    {
        LibraryFixture f;
        f.storeStickerClass();
        // Makes category 21 the current selection. The reports below pass 0 for class and
        // category, and their request still carries 21.
        f.manage->selectMaterialList(QStringLiteral("0"), 2, 21, 0, 0, 10);
        QTRY_COMPARE(f.requestCount(kItemPath), 1);
        QTRY_VERIFY(f.manage->hasPendingRequest(QStringLiteral("2-21-0")));
        bool answered = false;
        // Waits for the last of the ten positions to be marked as answered, because a position
        // registered but unanswered is asked for again and would add to the count. The flag is
        // filled by the call and read after it in the same expression, on each try.
        QTRY_VERIFY(f.manage->hasPendingRequest(QStringLiteral("2-21-9"), &answered) && answered);
        // Reported while the loop is stopped; its first pass takes the newest.
        f.manage->stopManage();
        for (int start : {5, 10, 20})
            f.manage->addViewPosMessage(QStringLiteral("0"), 0, 0, 0, start, 10);
        f.manage->wakeOrStart();
        QTRY_COMPARE(f.requestCount(kItemPath), 2);
        // Gives requests for 5 or 10 time to arrive; without this the check for 20 could pass
        // before a further one came in.
        f.passDone();
        QCOMPARE(f.lastBody(kItemPath).value("currentpage").toInt(), 20);
        QCOMPARE(f.lastBody(kItemPath).value("pagesize").toInt(), 10);
        QCOMPARE(f.lastBody(kItemPath).value("catagoryid").toInt(), 21);
        f.manage->stopManage();
        QCOMPARE(f.requestCount(kItemPath), 2);
    }

    // checkCatagoryRequest() returns true when the range needs no request, which means that each
    // position in it is registered and answered. Otherwise it returns false and registers the
    // missing positions, so the checks here change the map and their order matters.
    void catagoryAndSearchRanges()
    {
        LibraryFixture f(true, QString());
        // 0..5 registered and answered, 6..11 not in the map: all of 0..11 is asked for.
        QVERIFY(!f.manage->checkCatagoryRequest(2, 21, 0, 6));
        f.manage->markTasksAnswered(2, 21, 0, 6);
        QVERIFY(f.manage->checkCatagoryRequest(2, 21, 0, 6));
        QVERIFY(!f.manage->checkCatagoryRequest(2, 21, 0, 12));
        // Answered positions stay in the map and are counted: 0 to 5 from before and 6 to 11 new
        // make 12.
        QCOMPARE(f.manage->pendingRequestCount(), 12);
        // Registered, not answered: asked again.
        QVERIFY(!f.manage->checkCatagoryRequest(2, 21, 6, 6));
        // An empty range has nothing missing, so it counts as satisfied.
        QVERIFY(f.manage->checkCatagoryRequest(2, 21, 0, 0));
        // A search registers only its first missing position.
        QVERIFY(!f.manage->checkSearchRequest(3, QStringLiteral("cat"), 0, 10));
        // 12 category positions and the one search position, although ten were asked for.
        QCOMPARE(f.manage->pendingRequestCount(), 13);
        QVERIFY(f.manage->hasPendingRequest(QStringLiteral("3-cat-0")));
        QVERIFY(!f.manage->hasPendingRequest(QStringLiteral("3-cat-1")));
        // A failed page frees its keys.
        f.manage->onMaterialItemList(QStringLiteral("0"), -1,
                                     QJsonObject{{"cid", 2}, {"catagoryid", 21}, {"currentpage", 0}, {"pagesize", 3},
                                                 {"searchkey", ""}});
        // The failed page began at 0 with a size of 3, so positions 0, 1 and 2 are freed and 3 is
        // the first one kept.
        QVERIFY(!f.manage->hasPendingRequest(QStringLiteral("2-21-2")));
        QVERIFY(f.manage->hasPendingRequest(QStringLiteral("2-21-3")));
        f.manage->removeClassTasks(2);
        // The nine positions left of class 2 go; the search of class 3 remains.
        QCOMPARE(f.manage->pendingRequestCount(), 1);
    }

    void parameterErrorsSendNothing_data()
    {
        QTest::addColumn<int>("classId");
        QTest::addColumn<int>("catagoryId");
        QTest::addColumn<QString>("searchKey");
        QTest::addColumn<bool>("valid");
        // A class is needed in either case, and then a category or a search key. The last row
        // shows that a search needs no category.
        QTest::newRow("class 0") << 0 << 21 << QString() << false;
        QTest::newRow("category 0") << 2 << 0 << QString() << false;
        QTest::newRow("search without class") << 0 << 0 << QStringLiteral("cat") << false;
        QTest::newRow("search of class 3") << 3 << 0 << QStringLiteral("cat") << true;
    }
    void parameterErrorsSendNothing()
    {
        QFETCH(int, classId);
        QFETCH(int, catagoryId);
        QFETCH(QString, searchKey);
        QFETCH(bool, valid);
        LibraryFixture f;
        // Installed before the call because the error is logged during it, which is why seen() can
        // be asked straight afterwards.
        const MessageSeen parameterError("onSendMessageList parameter error.");
        f.manage->onSendMessageList(QVariantMap{{"materialType", "0"}, {"classId", classId}, {"catagoryId", catagoryId},
                                                {"searchKey", searchKey}, {"startSeq", 0}, {"reqCount", 5}});
        QCOMPARE(parameterError.seen(), !valid);
        if (valid)
            QTRY_COMPARE(f.requestCount(kItemPath), 1);
        else
            QCOMPARE(f.manage->pendingRequestCount(), 0);
    }

    void requestsExpireAfterThirtyMinutes()
    {
        LibraryFixture f(true, QString());
        QVERIFY(!f.manage->checkCatagoryRequest(2, 21, 0, 4));
        f.manage->markTasksAnswered(2, 21, 0, 4);
        // One minute short of the limit. The positions were registered with the offset at 0, so
        // they are now 29 minutes old by the manager's clock.
        g_clockOffset = 29 * 60000;
        // Starts the loop and lets a whole pass go by, so that the 4 still present have been
        // through an expiry check.
        f.passDone();
        QCOMPARE(f.manage->pendingRequestCount(), 4);
        g_clockOffset = 31 * 60000;
        QTRY_COMPARE(f.manage->pendingRequestCount(), 0);
        f.manage->stopManage();
    }

    // ---- catalogues ---------------------------------------------------------------------

    void catagoryListComparison_data()
    {
        QTest::addColumn<QJsonArray>("received");
        QTest::addColumn<bool>("equal");
        const QJsonObject a{{"catagoryId", 21}, {"parentId", 2}, {"name", "A"}, {"sort", 1}, {"createTime", "t"}};
        const QJsonObject b{{"catagoryId", 22}, {"parentId", 2}, {"name", "B"}, {"sort", 2}, {"createTime", "t"}};
        // "ename" is not among the compared keys, so this list still counts as equal, while the
        // changed "name" below does not.
        QJsonObject aOther = a;
        aOther.insert("ename", "other");
        QJsonObject aRenamed = a;
        aRenamed.insert("name", "A2");
        QTest::newRow("same") << QJsonArray{a, b} << true;
        QTest::newRow("other keys differ") << QJsonArray{aOther, b} << true;
        QTest::newRow("order matters") << QJsonArray{b, a} << false;
        QTest::newRow("renamed") << QJsonArray{aRenamed, b} << false;
        QTest::newRow("shorter") << QJsonArray{a} << false;
    }
    void catagoryListComparison()
    {
        QFETCH(QJsonArray, received);
        QFETCH(bool, equal);
        // The same two categories as a and b in the data function; keep both in step, or the
        // "same" row loses its meaning.
        const QJsonArray stored{
            QJsonObject{{"catagoryId", 21}, {"parentId", 2}, {"name", "A"}, {"sort", 1}, {"createTime", "t"}},
            QJsonObject{{"catagoryId", 22}, {"parentId", 2}, {"name", "B"}, {"sort", 2}, {"createTime", "t"}}};
        QCOMPARE(CZoMaterialManage::compareCatagoryList(stored, received), equal);
    }

    void itemPagesMerge()
    {
        LibraryFixture f(true, QString());
        f.storeStickerClass();
        // Selecting first makes 21 the category on show. Pages for the shown category are
        // published, while those for another are merely stored, as the last part demonstrates with
        // 22.
        f.manage->selectMaterialList(QStringLiteral("0"), 2, 21, 0, 0, 20);
        f.models->clear();
        f.manage->onMaterialItemList(QStringLiteral("0"), 0, page(0, 20, 30));
        // The update has 30 rows though 20 items came: the list is sized to the total at once, and
        // the rest are placeholders until their pages arrive.
        QCOMPARE(f.updates(), QStringList{QStringLiteral("sticker/item/new/0/30")});
        QCOMPARE(f.manage->getCachedItemCount(QStringLiteral("sticker"), 21), 30);
        // The same page again publishes nothing.
        f.models->clear();
        f.manage->onMaterialItemList(QStringLiteral("0"), 0, page(0, 20, 30));
        QVERIFY(f.models->isEmpty());
        // One changed item: one "modify" at its position in the whole list.
        QJsonObject changed = page(10, 10, 30);
        QJsonArray list = changed.value("list").toArray();
        // Index 3 of a page that starts at 10 is position 13 of the list, and that is the index
        // the update must carry. The other nine items equal the stored ones and cause no update.
        list.replace(3, stickerItem(13, QStringLiteral("cat renamed")));
        changed.insert("list", list);
        f.manage->onMaterialItemList(QStringLiteral("0"), 0, changed);
        QCOMPARE(f.updates(), QStringList{QStringLiteral("sticker/item/modify/13/1")});
        // The published row has an empty "file" because the thumbnail isn't on disk yet.
        QCOMPARE(f.models->last().at(4).value<QJsonArray>().at(0).toObject().value("file").toString(), QString());
        // A new version replaces the list; items of other pages become {}.
        f.models->clear();
        f.manage->onMaterialItemList(QStringLiteral("0"), 0, page(20, 10, 30, QStringLiteral("2")));
        QCOMPARE(f.updates(), QStringList{QStringLiteral("sticker/item/new/0/30")});
        const QJsonArray rows = f.models->last().at(4).value<QJsonArray>();
        // Version 2 brought positions 20 to 29 only, so row 0 from version 1 must be gone while
        // row 25 is filled.
        QVERIFY(rows.at(0).toObject().isEmpty());
        QCOMPARE(rows.at(25).toObject().value("id").toString(), QStringLiteral("s21-25"));
        // Another total replaces it too; 0 empties it.
        f.manage->onMaterialItemList(QStringLiteral("0"), 0, page(0, 0, 0, QStringLiteral("2")));
        QCOMPARE(f.manage->getCachedItemCount(QStringLiteral("sticker"), 21), 0);
        // A page of another category is stored, not published.
        f.models->clear();
        // The item ids still begin with s21; the category is taken from "catagoryid", so they
        // don't matter here.
        QJsonObject other = page(0, 5, 5);
        other.insert("catagoryid", 22);
        f.manage->onMaterialItemList(QStringLiteral("0"), 0, other);
        QVERIFY(f.models->isEmpty());
        QCOMPARE(f.manage->getCachedItemCount(QStringLiteral("sticker"), 22), 5);
    }

    // The text tree: classes, a class's categories (keeping the items of
    // unchanged ones), a category's items, always asked for online.
    void textMaterials()
    {
        LibraryFixture f;
        f.manage->onMaterialClassList(QStringLiteral("1"), 0, QJsonArray{QJsonObject{{"cid", 101}, {"ename", "title"}}});
        f.manage->onMaterialCatagoryList(QStringLiteral("1"), 0,
                                         QJsonArray{QJsonObject{{"catagoryId", 1011}, {"parentId", 101}}});
        QCOMPARE(f.updates(), QStringList{QStringLiteral("text_material/list/new/0/1")});
        f.manage->selectMaterialList(QStringLiteral("1"), 101, 1011, 0, 0, 10);
        QTRY_COMPARE(f.requestCount(kItemPath), 1);
        QCOMPARE(f.lastBody(kItemPath).value("materialtype").toString(), QStringLiteral("1"));
        // The category has 8 items at the fake back end, fewer than the 10 asked for.
        QTRY_VERIFY(f.updates().contains(QStringLiteral("text_material/item/new/0/8")));
        // The same categories again keep the items; selecting asks again all the same.
        f.manage->onMaterialCatagoryList(QStringLiteral("1"), 0,
                                         QJsonArray{QJsonObject{{"catagoryId", 1011}, {"parentId", 101}}});
        f.models->clear();
        f.manage->selectMaterialList(QStringLiteral("1"), 101, 1011, 0, 0, 10);
        // The stored rows go out during the call. value(0) gives an empty text when there was no
        // update, so a missing one fails the comparison instead of stopping the program.
        QCOMPARE(f.updates().value(0), QStringLiteral("text_material/item/new/0/8"));
        // A second request although the range was answered a moment ago. Pictures behave
        // differently: storedCountTrimsTheRequest() sees none for an answered range.
        QTRY_COMPARE(f.requestCount(kItemPath), 2);
        // The classes go out without their categories.
        f.manage->switchManage(QStringLiteral("text_material"));
        // Looks at the published rows, not at the cache. The root model gets class rows without
        // the category trees nested in them.
        QVERIFY(f.models->last().at(4).value<QJsonArray>().at(0).toObject().value("catagorylist").isUndefined());
        QCOMPARE(f.models->last().at(1).toString(), QStringLiteral("root"));
        f.manage->stopManage();
    }

    // With a total of 30 stored, a request for 20 positions from 20 on would reach to 39; it is
    // cut to 20 to 29, so the page size sent is 10.
    void storedCountTrimsTheRequest()
    {
        LibraryFixture f;
        f.storeStickerClass();
        f.manage->onMaterialItemList(QStringLiteral("0"), 0, page(0, 20, 30));
        f.manage->selectMaterialList(QStringLiteral("0"), 2, 21, 0, 20, 20);
        QTRY_COMPARE(f.requestCount(kItemPath), 1);
        QCOMPARE(f.lastBody(kItemPath).value("currentpage").toInt(), 20);
        QCOMPARE(f.lastBody(kItemPath).value("pagesize").toInt(), 10);
        // Once answered, the same range sends nothing.
        QTRY_VERIFY(f.manage->getCachedItemCount(QStringLiteral("sticker"), 21) == 30
                    && f.manage->hasPendingRequest(QStringLiteral("2-21-29")));
        bool answered = false;
        // Position 29 is the last of the trimmed range. Waiting until it is answered matters,
        // because an unanswered range would be asked for again.
        QTRY_VERIFY(f.manage->hasPendingRequest(QStringLiteral("2-21-29"), &answered) && answered);
        f.manage->selectMaterialList(QStringLiteral("0"), 2, 21, 0, 20, 20);
        f.passDone();
        QCOMPARE(f.requestCount(kItemPath), 1);
        f.manage->stopManage();
    }

    void hostileReplies_data()
    {
        QTest::addColumn<QString>("ename");
        QTest::addColumn<int>("total");
        // The class name becomes a folder and a file name, so the first four rows try names that
        // aren't plain. The last two keep a good name and give a total outside the accepted range.
        QTest::newRow("ename ../x") << QStringLiteral("../x") << 10;
        QTest::newRow("ename a/b") << QStringLiteral("a/b") << 10;
        QTest::newRow("ename empty") << QString() << 10;
        QTest::newRow("ename .hidden") << QStringLiteral(".hidden") << 10;
        QTest::newRow("totalcount 10^9") << QStringLiteral("sticker") << 1000000000;
        QTest::newRow("totalcount -1") << QStringLiteral("sticker") << -1;
    }
    void hostileReplies()
    {
        QFETCH(QString, ename);
        QFETCH(int, total);
        LibraryFixture f(true, QString());
        f.manage->updateMaterialCache(QStringLiteral("picture_material"),
                                      QJsonObject{{"classlist", QJsonArray{QJsonObject{{"cid", 2}, {"ename", ename}}}}});
        // The reply names the class by parentId 2 and the page by cid 2, which lead to the ename
        // stored just above.
        f.manage->onMaterialCatagoryList(QStringLiteral("0"), 0,
                                         QJsonArray{QJsonObject{{"catagoryId", 21}, {"parentId", 2}}});
        f.manage->onMaterialItemList(QStringLiteral("0"), 0, page(0, 5, total));
        // The stop writes what is left in the save queue, so a file made under one of these names
        // would exist by the time of the checks.
        f.manage->stopManage();
        if (ename == QLatin1String("sticker")) {
            QCOMPARE(f.manage->getCachedItemCount(ename, 21), 0);
        } else {
            QVERIFY(f.models->isEmpty());
            QVERIFY(f.manage->cachedList(ename).isEmpty());
            // Where each name would end up: above the data folder, in a folder "a", in a hidden
            // folder, and, for the empty name, as a bare suffix with nothing before it.
            for (const char *made : {"../x", "a", ".hidden", "_v2.json", "_v2.dat"})
                QVERIFY2(!QFileInfo::exists(f.data() + QLatin1String(made)), made);
        }
    }

    // ---- rows and thumbnails ------------------------------------------------------------

    void thumbnailsAreQueuedOnce()
    {
        LibraryFixture f(true, QString());
        // The manager keeps a plain pointer to this local object, and it is destroyed before the
        // fixture. The worker therefore has to be stopped at the end of the test, before it goes
        // out of scope.
        RecordedDownloads downloads;
        f.manage->setDownloadController(&downloads);
        QJsonObject hostile = stickerItem(1);
        hostile.insert("file", QStringLiteral("../../x.png"));
        // Four entries leading to one download: item 0 is missing on disk, the second name has a
        // path in it, item 2 is already there, and the last repeats item 0.
        const QJsonArray items{stickerItem(0), hostile, stickerItem(2), stickerItem(0)};
        writeFile(f.data() + QStringLiteral("sticker/s21-2.png"), "png");
        f.manage->checkSmallPhoto(QStringLiteral("sticker"), items);
        QTRY_COMPARE(downloads.paths().size(), 1);
        // The wait above ends at the first download; a whole further pass shows that no second one
        // follows.
        f.passDone();
        QCOMPARE(downloads.paths(), QStringList{f.data() + QStringLiteral("sticker/s21-0.png")});
        const QJsonArray rows = f.manage->checkItemFiles(QStringLiteral("sticker"), items);
        // A row shows its file name only when that file exists in the class folder, so a thumbnail
        // still to be fetched and a name with a path both come out empty.
        QCOMPARE(rows.at(0).toObject().value("file").toString(), QString());
        QCOMPARE(rows.at(1).toObject().value("file").toString(), QString());
        QCOMPARE(rows.at(2).toObject().value("file").toString(), QStringLiteral("s21-2.png"));
        // Written in other letter cases on purpose, since the comparison ignores case.
        QVERIFY(CZoMaterialManage::isPuzzleClass(QStringLiteral("Smart")));
        QVERIFY(CZoMaterialManage::isPuzzleClass(QStringLiteral("CREATIVE")));
        QVERIFY(!CZoMaterialManage::isPuzzleClass(QStringLiteral("sticker")));
        f.manage->stopManage();
    }

    // Class, category, page, search and like against the back end, with the
    // thumbnails fetched by the shared download manager.
    void browseSearchAndLike()
    {
        LibraryFixture f;
        // Held for the length of the test because the manager receives just the raw pointer.
        const std::shared_ptr<FileDownloadController> downloads = FileDownloadController::GetInstance();
        f.manage->setDownloadController(downloads.get());
        f.manage->switchManage(QStringLiteral("sticker"));
        QTRY_COMPARE(f.manage->getClassIdByType(QStringLiteral("sticker")), 2);
        QVERIFY(f.manage->selectMaterialClass(QStringLiteral("0"), 2, false));
        QTRY_VERIFY(f.updates().contains(QStringLiteral("sticker/list/new/0/2")));
        f.models->clear();
        f.manage->selectMaterialList(QStringLiteral("0"), 2, 21, 0, 0, 20);
        QTRY_VERIFY(f.updates().contains(QStringLiteral("sticker/item/new/0/30")));
        // Item 19 is the last of the 20 positions asked for. The longer limit allows for twenty
        // real transfers one after another. Item 20 lies outside the range, so no file may appear
        // for it.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(f.data() + QStringLiteral("sticker/s21-19.png")), 15000);
        QVERIFY(!QFileInfo::exists(f.data() + QStringLiteral("sticker/s21-20.png")));
        // Search "cat": the categories are emptied, the even items of both categories come.
        f.models->clear();
        f.manage->searchMaterialList(QStringLiteral("0"), 2, QStringLiteral("cat"), 0, 10);
        QTRY_VERIFY(f.updates().contains(QStringLiteral("sticker/item/new/0/21")));
        // The emptied category list must go out before the results, so that the view doesn't show
        // both together.
        QCOMPARE(f.updates().first(), QStringLiteral("sticker/list/new/0/0"));
        QVERIFY(f.manage->isSearchMode());
        QCOMPARE(f.lastBody(kItemPath).value("searchkey").toString(), QStringLiteral("cat"));
        // Leaving the search republishes the categories.
        f.models->clear();
        // An empty search key ends the search. The categories come back from the cache during the
        // call, which is why the updates are compared without a wait.
        f.manage->searchMaterialList(QStringLiteral("0"), 2, QString(), 0, 10);
        QCOMPARE(f.updates(), QStringList{QStringLiteral("sticker/list/new/0/2")});
        QVERIFY(!f.manage->isSearchMode());
        f.manage->selectMaterialList(QStringLiteral("0"), 2, 21, 0, 0, 20);
        // A like: the answered count goes into the stored item.
        QSignalSpy property(f.manage.get(), &CZoMaterialManage::notifyUpdateMaterialModelProperty);
        f.manage->addMessage(QStringLiteral("sticker"), QStringLiteral("like"), QStringLiteral("s21-3"), QString(), 1);
        QVERIFY(property.wait(10000));
        QCOMPARE(property.last().at(1).toString(), QStringLiteral("s21-3"));
        QCOMPARE(property.last().at(2).toString(), QStringLiteral("likeCount"));
        QCOMPARE(property.last().at(4).toInt(), 4);
        QCOMPARE(f.lastBody(kLovePath), (QJsonObject{{"id", "s21-3"}, {"status", 1}}));
        QCOMPARE(f.server.requestsFor(kLovePath).last().queryValue("token"), QStringLiteral("tok en&1"));
        // Reads the cache as well, since the signal alone wouldn't show that the stored item had
        // been changed.
        const QJsonArray stored = f.manage->cachedList(QStringLiteral("sticker"))
                                      .value("classlist").toObject().value("catagorylist").toArray()
                                      .at(0).toObject().value("itemlist").toArray();
        QCOMPARE(stored.at(3).toObject().value("likeCount").toInt(), 4);
        f.manage->stopManage();
        // Online: the class's catalogue is enciphered, no plain file is left.
        QVERIFY(QFileInfo::exists(f.data() + QStringLiteral("sticker/sticker_v2.dat")));
        QVERIFY(!QFileInfo::exists(f.data() + QStringLiteral("sticker/sticker_v2.json")));
    }

    // A counter answered during a search goes into the search rows, not into
    // the category the item also stands in.
    void aCounterDuringASearchGoesToTheSearchRows()
    {
        LibraryFixture f;
        f.manage->switchManage(QStringLiteral("sticker"));
        QTRY_COMPARE(f.manage->getClassIdByType(QStringLiteral("sticker")), 2);
        QVERIFY(f.manage->selectMaterialClass(QStringLiteral("0"), 2, false));
        QTRY_VERIFY(f.updates().contains(QStringLiteral("sticker/list/new/0/2")));
        f.manage->selectMaterialList(QStringLiteral("0"), 2, 21, 0, 0, 20);
        QTRY_VERIFY(f.updates().contains(QStringLiteral("sticker/item/new/0/30")));
        f.models->clear();
        f.manage->searchMaterialList(QStringLiteral("0"), 2, QStringLiteral("cat"), 0, 10);
        QTRY_VERIFY(f.updates().contains(QStringLiteral("sticker/item/new/0/21")));
        // Search results are kept apart from the class catalogues, under "searchresultlist". The
        // row is read afresh on each call, so the same lambda serves before and after the like.
        const auto searchRow = [&f](int at) {
            return f.manage->searchCache().value("searchresultlist").toObject().value("itemlist").toArray().at(at).toObject();
        };
        const QString id = searchRow(1).value("id").toString();
        QVERIFY(!id.isEmpty());
        // Looks the item up by id because its place in the category differs from its place among
        // the results. An id that isn't found gives an empty object, whose count reads as 0.
        const auto storedRow = [&f, &id] {
            const QJsonArray items = f.manage->cachedList(QStringLiteral("sticker"))
                                         .value("classlist").toObject().value("catagorylist").toArray()
                                         .at(0).toObject().value("itemlist").toArray();
            for (const QJsonValue &item : items) {
                if (item.toObject().value("id").toString() == id)
                    return item.toObject();
            }
            return QJsonObject();
        };
        const int before = storedRow().value("likeCount").toInt();
        QSignalSpy property(f.manage.get(), &CZoMaterialManage::notifyUpdateMaterialModelProperty);
        f.manage->addMessage(QStringLiteral("sticker"), QStringLiteral("like"), id, QString(), 1);
        QVERIFY(property.wait(10000));
        QCOMPARE(property.last().at(0).toString(), QStringLiteral("sticker"));
        QCOMPARE(property.last().at(1).toString(), id);
        QCOMPARE(property.last().at(2).toString(), QStringLiteral("likeCount"));
        const int counted = property.last().at(4).toInt();
        // Guards the last check: if the answered count equalled the old one, an unchanged category
        // row would prove nothing.
        QVERIFY(counted != before);
        QCOMPARE(searchRow(1).value("likeCount").toInt(), counted);
        QCOMPARE(storedRow().value("likeCount").toInt(), before);
        f.manage->stopManage();
    }

    // Play states: a row without one gets it, each change is published as
    // 1 or 0, an id the shown rows lack changes nothing.
    void soundPlayStates()
    {
        LibraryFixture f(true, QString());
        f.manage->updateMaterialCache(QStringLiteral("picture_material"),
                                      QJsonObject{{"classlist", QJsonArray{QJsonObject{{"cid", 9}, {"ename", "Sound effect"}}}}});
        // Sound "a" has no state yet and "b" is playing, so one call has to add the key and the
        // other has to change it.
        const QJsonArray sounds{QJsonObject{{"id", "a"}}, QJsonObject{{"id", "b"}, {"playstate", true}}};
        const QJsonObject catagory{{"catagoryId", 91}, {"parentId", 9}, {"version", "1"}, {"itemlist", sounds}};
        const QJsonObject soundClass{{"cid", 9}, {"ename", "Sound effect"}, {"catagorylist", QJsonArray{catagory}}};
        f.manage->updateMaterialCache(QStringLiteral("Sound effect"), QJsonObject{{"classlist", soundClass}});
        // Puts category 91 on show; the play states are looked up in the shown rows.
        f.manage->selectMaterialList(QStringLiteral("0"), 9, 91, 0, 0, 2);
        QSignalSpy property(f.manage.get(), &CZoMaterialManage::notifyUpdateMaterialModelProperty);
        const auto state = [&f](int at) {
            return f.manage->cachedList(QStringLiteral("Sound effect"))
                .value("classlist").toObject().value("catagorylist").toArray()
                .at(0).toObject().value("itemlist").toArray().at(at).toObject().value("playstate");
        };
        f.manage->updateSoundPlayState(true, QStringLiteral("/x/a.mp3"), QStringLiteral("a"));
        f.manage->updateSoundPlayState(false, QStringLiteral("/x/b.mp3"), QStringLiteral("b"));
        // No row has the id "z", so this call may neither add a row nor send a signal, which
        // leaves two signals in all.
        f.manage->updateSoundPlayState(true, QString(), QStringLiteral("z"));
        QCOMPARE(property.size(), 2);
        // The signal carries the state as the number 1 or 0, while the cached row keeps it as a
        // JSON true or false, as the last two checks show.
        QCOMPARE(property.at(0), (QList<QVariant>{"Sound effect", "a", "playstate", QString(), 1}));
        QCOMPARE(property.at(1), (QList<QVariant>{"Sound effect", "b", "playstate", QString(), 0}));
        QCOMPARE(state(0), QJsonValue(true));
        QCOMPARE(state(1), QJsonValue(false));
        f.manage->stopManage();
    }

    // ---- messages -----------------------------------------------------------------------

    void messageReplies_data()
    {
        QTest::addColumn<QString>("msgType");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("count");   // -1: no count changes
        QTest::addColumn<QString>("warning");
        QTest::newRow("like 27") << "like" << QByteArray(R"({"code":0,"data":27})") << 27 << QString();
        // The count has to be a JSON number; 27 as text is ignored without a warning. The same
        // strictness holds for "code" further down.
        QTest::newRow("like as text") << "like" << QByteArray(R"({"code":0,"data":"27"})") << -1 << QString();
        QTest::newRow("download 5") << "download" << QByteArray(R"({"code":0,"data":{"downloadCount":5}})") << 5 << QString();
        QTest::newRow("download without data") << "download" << QByteArray(R"({"code":0})") << -1 << QString();
        // A code other than 0 turns the text in "result" into the warning shown to the user and
        // leaves the count alone.
        QTest::newRow("server error") << "like" << QByteArray(R"({"code":3,"result":"too many likes"})") << -1
                                      << QStringLiteral("too many likes");
        QTest::newRow("code as text") << "like" << QByteArray(R"({"code":"0","data":1})") << -1 << QString();
        QTest::newRow("no code") << "like" << QByteArray(R"({"data":1})") << -1 << QString();
        QTest::newRow("not JSON") << "like" << QByteArray("<html>") << -1 << QString();
    }
    void messageReplies()
    {
        QFETCH(QString, msgType);
        QFETCH(QByteArray, reply);
        QFETCH(int, count);
        QFETCH(QString, warning);
        LibraryFixture f(true, QString());
        f.storeStickerClass();
        f.manage->selectMaterialList(QStringLiteral("0"), 2, 21, 0, 0, 20);
        // Stores item s21-3 in the shown category, so that the answered count has a row to go
        // into.
        f.manage->onMaterialItemList(QStringLiteral("0"), 0, page(0, 20, 20));
        const QByteArray path = msgType == QLatin1String("like") ? kLovePath : QByteArray("/api/v1/materials/download");
        // Set before the message is added, as the worker may send it at once. It replaces the
        // usual answer for a single request.
        f.server.answerOnce(path, FakeAnswer::json(reply));
        QSignalSpy property(f.manage.get(), &CZoMaterialManage::notifyUpdateMaterialModelProperty);
        QSignalSpy warnings(f.manage.get(), &CZoMaterialManage::notifyShowWarning);
        f.manage->addMessage(QStringLiteral("sticker"), msgType, QStringLiteral("s21-3"), QString(), 1);
        QTRY_COMPARE(f.requestCount(path), 1);
        // The request's arrival doesn't mean that its reply has been handled. After a whole pass,
        // zero signals is a result and not just an early look.
        f.passDone();
        f.manage->stopManage();
        QCOMPARE(property.size(), count >= 0 ? 1 : 0);
        if (count >= 0)
            QCOMPARE(property.last().at(4).toInt(), count);
        QCOMPARE(warnings.size(), warning.isEmpty() ? 0 : 1);
        if (!warning.isEmpty())
            QCOMPARE(warnings.last().at(1).toString(), warning);
    }

    void postOnlyKeepsTheNewestOfAType()
    {
        LibraryFixture f(true, QString());
        f.server.answer("/collect", FakeAnswer::envelope(0));
        const QString url = f.server.url(QStringLiteral("/collect"));
        // Both posts of this type are queued before wakeOrStart(), and the second replaces the
        // first; the body that arrives must therefore hold n = 2.
        f.manage->addHttpPostOnly(QStringLiteral(R"({"url":"%1","data":{"n":1}})").arg(url), QStringLiteral("post_only"), QString());
        f.manage->addHttpPostOnly(QStringLiteral(R"({"url":"%1","data":{"n":2}})").arg(url), QStringLiteral("post_only"), QString());
        f.manage->addHttpPostOnly(QStringLiteral(R"({"url":"%1","data":{}})").arg(url), QStringLiteral("other"), QString());
        f.manage->wakeOrStart();
        QTRY_COMPARE(f.requestCount("/collect"), 1);
        QCOMPARE(QJsonDocument::fromJson(f.server.requestsFor("/collect").first().body).object(), (QJsonObject{{"n", 2}}));
        // The "other" entry is dropped in the next pass, unsent.
        f.passDone();
        f.manage->stopManage();
        QCOMPARE(f.requestCount("/collect"), 1);
    }

    void stopAbortsAStalledMessage()
    {
        LibraryFixture f(true, QString());
        f.server.answer(kLovePath, FakeAnswer::stall());
        f.manage->addMessage(QStringLiteral("sticker"), QStringLiteral("like"), QStringLiteral("s21-3"), QString(), 1);
        // The stop has to meet a message already sent and waiting for its answer, not one still in
        // the queue.
        QTRY_COMPARE(f.requestCount(kLovePath), 1);
        QElapsedTimer timer;
        timer.start();
        f.manage->stopManage();
        // Below the 3000 that the fixture passes to setTimings(), so the stop has to break off the
        // waiting request and can't simply sit it out.
        QVERIFY(timer.elapsed() < 2500);
    }

    // ---- the custom-mask category -------------------------------------------------------

    void maskCatagoriesBeginWithTheCustomOne()
    {
        LibraryFixture f(true, QString());
        f.manage->updateMaterialCache(QStringLiteral("picture_material"),
                                      QJsonObject{{"classlist", QJsonArray{QJsonObject{{"cid", 3}, {"ename", "mask"}}}}});
        const QJsonArray received{QJsonObject{{"catagoryId", 31}, {"parentId", 3}, {"name", "Shapes"}}};
        f.manage->onMaterialCatagoryList(QStringLiteral("0"), 0, received);
        QJsonArray stored = f.manage->cachedList(QStringLiteral("mask")).value("classlist").toObject().value("catagorylist").toArray();
        // One category came in and two are stored: the custom one, with id -1 and type "custom",
        // is put in front.
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored.at(0).toObject().value("type").toString(), QStringLiteral("custom"));
        QCOMPARE(stored.at(0).toObject().value("catagoryId").toInt(), -1);
        // A list that already starts with it is stored without a second one.
        QJsonArray withCustom = stored;
        withCustom.replace(1, QJsonObject{{"catagoryId", 32}, {"parentId", 3}});
        QJsonObject first = withCustom.at(0).toObject();
        // The call carries no class id apart from the entries' parentId. The custom entry stands
        // first in this list, so it names the mask class, 3, as well.
        first.insert("parentId", 3);
        withCustom.replace(0, first);
        f.manage->onMaterialCatagoryList(QStringLiteral("0"), 0, withCustom);
        stored = f.manage->cachedList(QStringLiteral("mask")).value("classlist").toObject().value("catagorylist").toArray();
        QCOMPARE(stored.size(), 2);
        // The rebuild replaces the leading entry in place, so the size stays at 2. With no custom
        // masks in the private folder, its "list" is an empty array.
        f.manage->rebuildMaskCustomCatagory();
        stored = f.manage->cachedList(QStringLiteral("mask")).value("classlist").toObject().value("catagorylist").toArray();
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored.at(0).toObject().value("list").toArray(), QJsonArray());
        f.manage->stopManage();
    }
};

VMC_TEST_CLASS(TestMaterialLibrary)

#include "tst_materials_library.moc"
