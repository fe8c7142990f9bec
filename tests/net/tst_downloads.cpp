// The download manager against the fake back end: resuming a partial file,
// what may reach the partial file, redirects, one task per path, stopping,
// the tags handed back and the pool's limit.

#include "TestMain.h"
#include "FakeBackend.h"

#include "net/update/ContentRange.h"
#include "net/update/DownloadTask.h"
#include "net/update/FileDownloadController.h"

#include <QTemporaryDir>
#include <QtTest>

using vmctest::FakeAnswer;
using vmctest::FakeBackend;
using vmctest::FakeRequest;

namespace {

// Builds the same letters on each call, so tests can compare against a fresh copy. The i / 251
// term shifts the 26-letter cycle now and then, which makes misplaced bytes show: byte 0 is 'A',
// while byte 1000 is (7000 + 3) % 26 = 9, a 'J'.
QByteArray fileBody(int size = 5000)
{
    QByteArray body;
    body.reserve(size);
    for (int i = 0; i < size; ++i)
        body.append(char('A' + (i * 7 + i / 251) % 26));
    return body;
}

// A file that can't be opened reads as empty, so a caller that expects empty content has to check
// separately that the file exists.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A short write counts as failure. The file is closed when the function returns, so the bytes are
// on disk before a download looks for them. Empty input still creates the file.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The server's answer for the kind of a table row.
FakeAnswer answerOf(const QString &kind, const FakeRequest &request, const FakeBackend &server)
{
    // The whole body is 5000 bytes and the rest is the 4000 from offset 1000, which fits the
    // 1000-byte partial files of the table.
    const QByteArray whole = fileBody();
    const QByteArray rest = whole.mid(1000);
    if (kind == QLatin1String("ranged"))
        return FakeAnswer::ranged(request, whole);
    if (kind == QLatin1String("ignores range"))
        return FakeAnswer::bytes(whole, "application/octet-stream");
    if (kind == QLatin1String("404 body"))
        return FakeAnswer::error(404, "<html><body>no such file</body></html>");
    if (kind == QLatin1String("500 body"))
        return FakeAnswer::error(500, "{\"code\":1}");
    // The request asks for bytes from 1000 on, but this 206 starts at 0. Appending it to the
    // partial file would give 6000 bytes.
    if (kind == QLatin1String("other start")) {
        FakeAnswer a = FakeAnswer::bytes(whole, "application/octet-stream").withHeader("Content-Range", "bytes 0-4999/5000");
        a.status = 206;
        return a;
    }
    // Start and length fit the 4000 bytes sent; only the total of 9000 disagrees, since the file
    // would then go on past byte 4999.
    if (kind == QLatin1String("other total")) {
        FakeAnswer a = FakeAnswer::bytes(rest, "application/octet-stream").withHeader("Content-Range", "bytes 1000-4999/9000");
        a.status = 206;
        return a;
    }
    if (kind == QLatin1String("206 without range")) {
        FakeAnswer a = FakeAnswer::bytes(rest, "application/octet-stream");
        a.status = 206;
        return a;
    }
    if (kind == QLatin1String("negative length"))
        return FakeAnswer::bytes(whole, "application/octet-stream").withHeader("Content-Length", "-5");
    if (kind == QLatin1String("huge length"))
        return FakeAnswer::bytes(whole, "application/octet-stream").withHeader("Content-Length", "99999999999");
    // Answers by path: the first request is sent on to /moved/file, and the second one gets the
    // bytes there.
    if (kind == QLatin1String("redirect")) {
        if (request.path == "/file")
            return FakeAnswer::redirect("/moved/file");
        return FakeAnswer::ranged(request, whole);
    }
    // Points back at itself, so only the client's own limit ends it. The row expects six requests:
    // the first and five followed redirects.
    if (kind == QLatin1String("redirect loop"))
        return FakeAnswer::redirect("/file");
    // An absolute http address, where the kind above gives a bare path. Its row expects a single
    // request, so this redirect must not be followed.
    if (kind == QLatin1String("http redirect"))
        return FakeAnswer::redirect("http://127.0.0.1:" + QByteArray::number(server.serverPort()) + "/moved/file");
    return FakeAnswer::error(400);
}

// The reports of a manager as a receiver on this thread gets them: queued
// (downloadTest is sent on the pool thread).
class Reports : public QObject
{
public:
    // Being the context object, this ties the lambda to the receiver's thread, so calls needs no
    // lock. The price is that a report shows up only once the event loop runs, which is why tests
    // wait for it instead of reading the count straight away.
    explicit Reports(FileDownloadController *downloads)
    {
        connect(downloads, &FileDownloadController::downloadTest, this,
                [this](QString file, QString objId, QString type, QString strId) {
                    calls.append(QVariantList{file, objId, type, strId});
                },
                Qt::QueuedConnection);
    }
    int size() const { return calls.size(); }
    // Waits for a report beyond those already counted, so one delivered before the call doesn't
    // satisfy it. A report sent from inside addDownloadTask still counts, because queueing holds
    // it back until this wait runs the event loop.
    bool wait(int ms)
    {
        const int before = calls.size();
        return QTest::qWaitFor([&] { return calls.size() > before; }, ms);
    }
    QVariantList at(int i) const { return calls.at(i); }

    QList<QVariantList> calls;
};

} // namespace

// Each test sets up its own back end and, but for the one that runs a bare task, its own manager.
// The temporary directory is shared by them all, so a new test needs file names of its own or it
// may find a target or partial file left by another.
class TestDownloadController : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void transfers_data()
    {
        QTest::addColumn<QByteArray>("partial"); // null: no partial file
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("done");
        QTest::addColumn<QByteArray>("range"); // the first request's Range header
        QTest::addColumn<int>("requests");
        QTest::addColumn<QByteArray>("kept"); // the partial file after a failure

        const QByteArray head = fileBody().left(1000);
        QTest::newRow("whole file") << QByteArray() << "ranged" << true << QByteArray() << 1 << QByteArray();
        QTest::newRow("range 1000") << head << "ranged" << true << QByteArray("bytes=1000-") << 1 << QByteArray();
        // An empty but non-null array, so an empty partial file is created. There is nothing to
        // resume, and no Range header may be sent.
        QTest::newRow("range 0") << QByteArray("") << "ranged" << true << QByteArray() << 1 << QByteArray();
        // The partial file holds x bytes that aren't part of the file. A 200 carries the whole
        // body, so it has to replace them; appending would leave 6000 bytes with the wrong start.
        QTest::newRow("200 ignoring range") << QByteArray(1000, 'x') << "ignores range" << true
                                            << QByteArray("bytes=1000-") << 1 << QByteArray();
        QTest::newRow("404 body") << head << "404 body" << false << QByteArray("bytes=1000-") << 1 << head;
        QTest::newRow("500 body") << QByteArray() << "500 body" << false << QByteArray() << 1 << QByteArray("");
        QTest::newRow("range of another start") << head << "other start" << false << QByteArray("bytes=1000-") << 1 << head;
        QTest::newRow("range of another total") << head << "other total" << false << QByteArray("bytes=1000-") << 1 << head;
        QTest::newRow("206 without a range") << head << "206 without range" << false << QByteArray("bytes=1000-") << 1 << head;
        QTest::newRow("negative length") << QByteArray() << "negative length" << false << QByteArray() << 1 << QByteArray("");
        // The server announces far more than the 5000 bytes it sends, so the transfer fails. What
        // arrived are true bytes of the file, though, and they stay in the partial file, unlike
        // the error bodies of the other rows.
        QTest::newRow("huge length") << QByteArray() << "huge length" << false << QByteArray() << 1 << fileBody();
        QTest::newRow("redirect") << head << "redirect" << true << QByteArray("bytes=1000-") << 2 << QByteArray();
        QTest::newRow("redirect loop") << QByteArray() << "redirect loop" << false << QByteArray() << 6 << QByteArray("");
        QTest::newRow("http redirect") << QByteArray() << "http redirect" << false << QByteArray() << 1 << QByteArray("");
    }

    // Only the file's own bytes reach the target; a failure leaves no target
    // and the partial file as it was (an error page is never appended).
    void transfers()
    {
        QFETCH(QByteArray, partial);
        QFETCH(QString, kind);
        QFETCH(bool, done);
        QFETCH(QByteArray, range);
        QFETCH(int, requests);
        QFETCH(QByteArray, kept);

        FakeBackend server;
        server.setResponder([&](const FakeRequest &r) { return answerOf(kind, r, server); });
        // The row's tag goes into the name, so rows don't meet each other's files: "range 1000"
        // gives file-range-1000.bin.
        const QString target = path(QStringLiteral("file-%1.bin").arg(QTest::currentDataTag()).replace(' ', '-'));
        // Null means no partial file at all, whereas an empty array gets past this check and
        // creates one of zero length.
        if (!partial.isNull())
            QVERIFY(writeFile(target + QStringLiteral(".tmp"), partial));

        FileDownloadController downloads;
        Reports finished(&downloads);
        downloads.addDownloadTask(target, server.url(QStringLiteral("/file")), {{QStringLiteral("imageType"), kind}});
        // Checked without waiting: the path has to be registered by the time addDownloadTask
        // returns, or the wait below could end before the transfer began.
        QVERIFY(downloads.isDownloading(target));
        // A failure sends no report, so the path being released is the one sign of the end that
        // fits both outcomes.
        QTRY_VERIFY_WITH_TIMEOUT(!downloads.isDownloading(target), 20000);

        QCOMPARE(server.requests().size(), requests);
        QCOMPARE(server.requests().first().header("range"), range);
        if (done) {
            // The path may be released before the queued report is delivered, so the count is
            // waited for.
            QTRY_COMPARE(finished.size(), 1);
            QCOMPARE(readAll(target), fileBody());
            QVERIFY(!QFile::exists(target + QStringLiteral(".tmp")));
        } else {
            QVERIFY(!QFile::exists(target));
            // Needed next to the content check, because readAll gives empty bytes for a missing
            // file as well.
            QVERIFY(QFile::exists(target + QStringLiteral(".tmp")));
            QCOMPARE(readAll(target + QStringLiteral(".tmp")), kept);
            QCOMPARE(finished.size(), 0);
        }
        downloads.stop();
        QCOMPARE(finished.size(), done ? 1 : 0);
    }

    // A failed download can be asked for again at once and resumes.
    void aFailedPathResumes()
    {
        FakeBackend server;
        // Serves the first request only; the second one falls through to the responder below.
        server.answerOnce("/file", FakeAnswer::error(502, "busy"));
        server.setResponder([](const FakeRequest &r) { return FakeAnswer::ranged(r, fileBody()); });
        const QString target = path(QStringLiteral("again.bin"));
        // The odd size can be recognised in the second request, which must ask for bytes=1234-.
        // Had the four bytes of the 502 body been appended, it would ask from 1238.
        QVERIFY(writeFile(target + QStringLiteral(".tmp"), fileBody().left(1234)));
        FileDownloadController downloads;
        Reports finished(&downloads);
        downloads.addDownloadTask(target, server.url(QStringLiteral("/file")), {});
        QTRY_VERIFY_WITH_TIMEOUT(!downloads.isDownloading(target), 20000);
        QCOMPARE(finished.size(), 0);
        // Works only if the failed run has released the path; a path still held would swallow this
        // request as a duplicate.
        downloads.addDownloadTask(target, server.url(QStringLiteral("/file")), {});
        QVERIFY(finished.wait(20000));
        QCOMPARE(server.requests().size(), 2);
        QCOMPARE(server.requests().at(1).header("range"), QByteArray("bytes=1234-"));
        QCOMPARE(readAll(target), fileBody());
    }

    // Two requests for one path while it runs: one transfer, one report with
    // the first request's tags, handed back unchanged (a missing one empty).
    void onePathQueuedTwice()
    {
        FakeBackend server;
        // The delay of 300 ms keeps the first transfer running while the second request for the
        // path comes in.
        server.answer("/file", FakeAnswer::bytes(fileBody(), "application/octet-stream").late(300));
        const QString target = path(QStringLiteral("twice.bin"));
        FileDownloadController downloads;
        Reports finished(&downloads);
        downloads.addDownloadTask(target, server.url(QStringLiteral("/file")),
                                  {{QStringLiteral("obj_id"), 42}, {QStringLiteral("imageType"), QStringLiteral("upgrade")},
                                   {QStringLiteral("extra"), QStringLiteral("kept")}});
        // strId is given only here, so the empty string expected at the end shows that the tags of
        // the two requests aren't merged. The number 42 of the first request comes back as text.
        downloads.addDownloadTask(target, server.url(QStringLiteral("/file")),
                                  {{QStringLiteral("obj_id"), 7}, {QStringLiteral("imageType"), QStringLiteral("other")},
                                   {QStringLiteral("strId"), QStringLiteral("s")}});
        QVERIFY(finished.wait(20000));
        // The report can arrive before the path is released, so both are awaited before the
        // requests and reports are counted.
        QTRY_VERIFY(!downloads.isDownloading(target));
        downloads.stop();
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0), (QVariantList{target, QStringLiteral("42"), QStringLiteral("upgrade"), QString()}));
    }

    // A target that exists is reported at once, without a request.
    void anExistingTargetIsNotFetched()
    {
        FakeBackend server;
        const QString target = path(QStringLiteral("present.bin"));
        // The content differs from fileBody, so a fetch that overwrote the file would show in the
        // last comparison.
        QVERIFY(writeFile(target, "here"));
        FileDownloadController downloads;
        Reports finished(&downloads);
        downloads.addDownloadTask(target, server.url(QStringLiteral("/file")), {{QStringLiteral("strId"), QStringLiteral("x")}});
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.at(0).at(3).toString(), QStringLiteral("x"));
        QCOMPARE(server.requests().size(), 0);
        QCOMPARE(readAll(target), QByteArray("here"));
    }

    // A stopped transfer reports nothing and keeps its partial file; after
    // stop the manager takes nothing more.
    void stopWhileRunning()
    {
        FakeBackend server;
        // The answer never completes, so the transfer can end only by being stopped.
        server.answer("/file", FakeAnswer::stall());
        const QString target = path(QStringLiteral("stopped.bin"));
        QVERIFY(writeFile(target + QStringLiteral(".tmp"), "abc"));
        FileDownloadController downloads;
        Reports finished(&downloads);
        downloads.addDownloadTask(target, server.url(QStringLiteral("/file")), {});
        // Once the server has seen the request the transfer is truly running; stopping earlier
        // might catch a task that hasn't started yet.
        QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, 20000);
        downloads.stopDownloadTask(target);
        QTRY_VERIFY_WITH_TIMEOUT(!downloads.isDownloading(target), 20000);
        // The server's side has to see the connection close too, which shows that the client let
        // go of it and didn't just forget the path.
        QTRY_COMPARE_WITH_TIMEOUT(server.closedConnections(), 1, 20000);
        QCOMPARE(finished.size(), 0);
        QCOMPARE(readAll(target + QStringLiteral(".tmp")), QByteArray("abc"));

        downloads.stop();
        QVERIFY(downloads.isStopped());
        downloads.addDownloadTask(target, server.url(QStringLiteral("/file")), {});
        // No wait is needed, since an accepted task would be registered as soon as addDownloadTask
        // returns.
        QVERIFY(!downloads.isDownloading(target));
        QCOMPARE(server.requests().size(), 1);
    }

    // The end report is the last thing a run does: the one told may delete the
    // task right there (the manager does, on its own thread, at any moment).
    void aTaskMayGoInItsEndReport_data()
    {
        QTest::addColumn<bool>("stoppedFirst");
        QTest::newRow("stopped before its run") << true;
        QTest::newRow("after a transfer") << false;
    }
    void aTaskMayGoInItsEndReport()
    {
        QFETCH(bool, stoppedFirst);
        FakeBackend server;
        server.answer("/file", FakeAnswer::error(404, "none"));
        const QString target = path(QStringLiteral("gone.bin"));
        auto *task = new DownloadTask;
        task->setPath(target);
        task->setUrl(server.url(QStringLiteral("/file")));
        // A task stopped before its run makes no request but still has to report its end, or
        // whoever holds it would never learn that it can be deleted.
        if (stoppedFirst)
            task->stop();
        QStringList reported;
        task->setEndedCallback([&reported](DownloadTask *ended, const QString &p) {
            // Copied before the delete, since p is a reference and may point into the task itself.
            reported.append(p);
            delete ended;
        });
        // Called directly, without a pool, so the callback has run by the time this returns. The
        // task is gone from here on and must not be touched.
        task->run();
        QCOMPARE(reported, QStringList{target});
        QCOMPARE(server.requests().size(), stoppedFirst ? 0 : 1);
    }

    // Ten at once: eight run, the others start as threads come free; stop
    // ends the running ones and drops the waiting ones.
    void atMostEightAtOnce()
    {
        FakeBackend server;
        // No answer ever completes, so no thread comes free by itself and the count of eight holds
        // still while it is checked.
        server.setResponder([](const FakeRequest &) { return FakeAnswer::stall(); });
        FileDownloadController downloads;
        for (int i = 0; i < 10; ++i)
            downloads.addDownloadTask(path(QStringLiteral("pool-%1.bin").arg(i)),
                                      server.url(QStringLiteral("/pool/%1").arg(i)), {});
        QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 8, 20000);
        QCOMPARE(downloads.activeThreads(), 8);
        // Which tasks start first isn't fixed, so a running one is picked from what the server
        // saw: the path /pool/3 gives "3" and so pool-3.bin.
        QString first = QString::fromUtf8(server.requests().first().path).section('/', -1);
        downloads.stopDownloadTask(path(QStringLiteral("pool-%1.bin").arg(first)));
        // The stopped task frees one thread and the ninth request follows. Of the nine tasks left
        // eight run and one waits, so the active count is eight again.
        QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 9, 20000);
        QCOMPARE(downloads.activeThreads(), 8);
        downloads.stop();
        // Compared without a retry, so stop may return only after the running threads have ended.
        QCOMPARE(downloads.activeThreads(), 0);
        for (int i = 0; i < 10; ++i)
            QVERIFY(!downloads.isDownloading(path(QStringLiteral("pool-%1.bin").arg(i))));
    }

    // Refused values expect -1 in all three numbers. A total of -1 also stands for the unknown "*"
    // of an accepted value, so ok is needed to tell the two apart.
    void contentRanges_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("last");
        QTest::addColumn<qint64>("total");
        QTest::newRow("whole") << QByteArray("bytes 1000-4999/5000") << true << qint64(1000) << qint64(4999) << qint64(5000);
        QTest::newRow("unknown total") << QByteArray("bytes 0-9/*") << true << qint64(0) << qint64(9) << qint64(-1);
        // These offsets exceed 2147483647, so a parser that goes through a 32-bit int would fail
        // here.
        QTest::newRow("past 2 GiB") << QByteArray("bytes 3000000000-3000000009/3000000010") << true
                                    << qint64(3000000000LL) << qint64(3000000009LL) << qint64(3000000010LL);
        QTest::newRow("other unit") << QByteArray("items 0-9/10") << false << qint64(-1) << qint64(-1) << qint64(-1);
        QTest::newRow("first past last") << QByteArray("bytes 9-0/10") << false << qint64(-1) << qint64(-1) << qint64(-1);
        // The last position is inclusive: bytes 0-9 are ten bytes, so the total must be at least
        // 10.
        QTest::newRow("total not past last") << QByteArray("bytes 0-9/9") << false << qint64(-1) << qint64(-1) << qint64(-1);
        // A general number parser would accept -1 as the first position; only plain digits may
        // pass.
        QTest::newRow("sign") << QByteArray("bytes -1-9/10") << false << qint64(-1) << qint64(-1) << qint64(-1);
        QTest::newRow("unsatisfied") << QByteArray("bytes */10") << false << qint64(-1) << qint64(-1) << qint64(-1);
        // Eighteen digits always fit a qint64, while the nineteen nines here are above its largest
        // value.
        QTest::newRow("beyond 18 digits") << QByteArray("bytes 0-9999999999999999999/*") << false << qint64(-1)
                                          << qint64(-1) << qint64(-1);
        QTest::newRow("empty") << QByteArray() << false << qint64(-1) << qint64(-1) << qint64(-1);
    }

    void contentRanges()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, ok);
        ContentRange range;
        QCOMPARE(ContentRange::read(value, &range), ok);
        // QTEST compares with the current row's column of that name, so these three need no
        // QFETCH. They are checked for refused values too.
        QTEST(range.first, "first");
        QTEST(range.last, "last");
        QTEST(range.total, "total");
    }
};

VMC_TEST_CLASS(TestDownloadController)
#include "tst_downloads.moc"
