// The usage events: batches of 50, files finished at 1000 events or at the
// rotation, the header-only file removed at stop, and the upload of finished
// files (also those of an earlier run) to the fake back end, with refused
// files kept. The writer's clock is shortened; its passes are counted so that
// "nothing happened" is seen after it looked, not after a guessed time.

#include "TestMain.h"
#include "WebFixture.h"

#include "web/ZoBuryingPointController.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

using vmctest::FakeAnswer;
using webtest::WebFixture;
using webtest::kClientLog;

namespace {

// The writer thread appends and rotates files at its own pace; under the
// thread sanitizer on a loaded machine a thousand events take many seconds.
constexpr int kWriterWaitMs = 60000;

class UsageFixture : public WebFixture
{
public:
    explicit UsageFixture(qint64 flushMs = 3600000, qint64 rotateMs = 3600000,
                          const FakeAnswer &answer = FakeAnswer::json("{\"code\":0}"))
        : WebFixture(answer.kind == FakeAnswer::Stall ? 20 : 1000)
    {
        server.answer(kClientLog, answer);
        CZoBuryingPointController::Intervals times;
        times.waitMs = 10;
        times.flushMs = flushMs;
        times.rotateMs = rotateMs;
        CZoBuryingPointController::setIntervals(times);
    }
    ~UsageFixture()
    {
        CZoBuryingPointController::ReleaseInstance();
        CZoBuryingPointController::setIntervals(CZoBuryingPointController::Intervals());
    }

    QString folder() const
    {
        return store->dataDir() + QStringLiteral("tmp/buryingpoint/");
    }
    QStringList files(const char *pattern) const
    {
        return QDir(folder()).entryList({QLatin1String(pattern)}, QDir::Files, QDir::Name);
    }
    // Events in a data file.
    int events(const QString &name) const { return readAll(folder() + name).count(",\n{"); }
    // Waits until the writer looked at the queue a few more times.
    static bool writerLooked()
    {
        const int from = CZoBuryingPointController::existingInstance()->writerPasses();
        return QTest::qWaitFor([from] { return CZoBuryingPointController::existingInstance()->writerPasses() >= from + 3; },
                               10000);
    }
};

QVariantMap usageEvent(int n)
{
    return {{QStringLiteral("bhv_name"), QStringLiteral("dialog %1").arg(n)},
            {QStringLiteral("bhv_timestamp"), qint64(1700000000000) + n}};
}

} // namespace

class TestUsageEvents : public QObject
{
    Q_OBJECT

private slots:
    void fiftiethEventWritesTheBatch()
    {
        UsageFixture f;
        CZoBuryingPointController *events = CZoBuryingPointController::getInstance();
        QCOMPARE(QDir::cleanPath(events->folder()), QDir::cleanPath(f.folder()));
        QTRY_COMPARE_WITH_TIMEOUT(f.files("*.zo").size(), 1, kWriterWaitMs);
        const QString name = f.files("*.zo").first();
        QVERIFY(name.startsWith(f.store->store()->getTerminalCode() + QLatin1Char('_')));
        const QJsonObject header = QJsonDocument::fromJson(WebFixture::readAll(f.folder() + name)).object();
        QCOMPARE(header.value(QStringLiteral("app_source")).toString(), QStringLiteral("16"));
        QCOMPARE(header.value(QStringLiteral("terminalid")).toString(), f.store->store()->getTerminalCode());
        QVERIFY(header.contains(QStringLiteral("app_version")));

        for (int i = 0; i < 49; ++i)
            events->appendEvent(usageEvent(i));
        QVERIFY(UsageFixture::writerLooked());
        QCOMPARE(f.events(name), 0);
        events->appendEvent(usageEvent(49));
        QTRY_COMPARE_WITH_TIMEOUT(f.events(name), 50, kWriterWaitMs);
        QVERIFY(f.files("*.end").isEmpty());
        // The file is a comma-separated run of indented objects.
        const QByteArray text = WebFixture::readAll(f.folder() + name);
        QVERIFY(text.contains(",\n{\n    \"bhv_name\": \"dialog 0\",\n    \"bhv_timestamp\": 1700000000000\n}\n"));
        QVERIFY(QJsonDocument::fromJson("[" + text + "]").isArray());
    }

    void fewEventsWaitForTheFlushTime()
    {
        UsageFixture f(200);
        CZoBuryingPointController *events = CZoBuryingPointController::getInstance();
        QTRY_COMPARE_WITH_TIMEOUT(f.files("*.zo").size(), 1, kWriterWaitMs);
        events->appendEvent(usageEvent(1));
        QTRY_COMPARE_WITH_TIMEOUT(f.events(f.files("*.zo").first()), 1, kWriterWaitMs);
    }

    void thousandEventsFinishAFile()
    {
        // The writer takes whatever is queued when it looks, so the last few
        // events may be fewer than a batch: the short flush time writes them.
        UsageFixture f(200);
        const int uploads = CZoBuryingPointController::uploadPasses();
        CZoBuryingPointController *events = CZoBuryingPointController::getInstance();
        // The start's upload pass comes first: one that came after the file was
        // finished would upload it and take its marker away.
        QTRY_VERIFY_WITH_TIMEOUT(CZoBuryingPointController::uploadPasses() > uploads, kWriterWaitMs);
        for (int i = 0; i < 1000; ++i)
            events->appendEvent(usageEvent(i));
        QTRY_COMPARE_WITH_TIMEOUT(f.files("*.end").size(), 1, kWriterWaitMs);
        const QString finished = f.files("*.end").first().replace(QStringLiteral(".end"), QStringLiteral(".zo"));
        QCOMPARE(f.events(finished), 1000);
        QTRY_COMPARE_WITH_TIMEOUT(f.files("*.zo").size(), 2, kWriterWaitMs);
        const QStringList data = f.files("*.zo");
        const QString current = data.first() == finished ? data.last() : data.first();
        QCOMPARE(f.events(current), 0);
        // Finished but not uploaded until the next pass.
        QVERIFY(f.server.requestsFor(kClientLog).isEmpty());
    }

    void emptyRotationKeepsTheFileAndStillUploads()
    {
        UsageFixture f(3600000, 30);
        CZoBuryingPointController::getInstance();
        const int from = CZoBuryingPointController::uploadPasses();
        QTRY_VERIFY_WITH_TIMEOUT(CZoBuryingPointController::uploadPasses() >= from + 3, kWriterWaitMs);
        QCOMPARE(f.files("*.zo").size(), 1);
        QVERIFY(f.files("*.end").isEmpty());
        QVERIFY(f.server.requestsFor(kClientLog).isEmpty());
    }

    void rotationFinishesAndUploads()
    {
        UsageFixture f(3600000, 100);
        CZoBuryingPointController *events = CZoBuryingPointController::getInstance();
        events->appendEvent(usageEvent(1));
        events->appendEvent(usageEvent(2));
        QTRY_COMPARE_WITH_TIMEOUT(f.server.requestsFor(kClientLog).size(), 1, kWriterWaitMs);
        const vmctest::FakeRequest sent = f.server.requestsFor(kClientLog).first();
        QCOMPARE(sent.part("source")->body, QByteArray("16"));
        QCOMPARE(sent.part("file")->body.count(",\n{"), 2);
        QTRY_VERIFY_WITH_TIMEOUT(f.files("*.end").isEmpty(), kWriterWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(f.files("*.zo").size(), 1, kWriterWaitMs);
    }

    void stopWritesWhatIsQueued_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("markers");
        // Nothing ever written: the header-only file goes, no marker.
        QTest::newRow("no events") << 0 << 0;
        QTest::newRow("three events") << 3 << 1;
    }
    void stopWritesWhatIsQueued()
    {
        QFETCH(int, count);
        QFETCH(int, markers);
        UsageFixture f;
        CZoBuryingPointController *events = CZoBuryingPointController::getInstance();
        for (int i = 0; i < count; ++i)
            events->appendEvent(usageEvent(i));
        events->stopThread();
        QCOMPARE(f.files("*.end").size(), markers);
        QCOMPARE(f.files("*.zo").size(), markers);
        if (markers)
            QCOMPARE(f.events(f.files("*.zo").first()), count);
        // Later events stay in memory.
        events->appendEvent(usageEvent(99));
        events->stopThread();
        QCOMPARE(f.files("*.zo").size(), markers);
    }

    void earlierRunsFilesAreUploadedAtStart_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("accepted") << FakeAnswer::json("{\"code\":0}") << true;
        QTest::newRow("refused") << FakeAnswer::json("{\"code\":1}") << false;
        QTest::newRow("server error") << FakeAnswer::error(503) << false;
        // A stalled server is given up after 45 "seconds" of 20 ms.
        QTest::newRow("stalled") << FakeAnswer::stall() << false;
    }
    void earlierRunsFilesAreUploadedAtStart()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(bool, accepted);
        UsageFixture f(3600000, 3600000, answer);
        QDir().mkpath(f.folder());
        f.store->write(QStringLiteral("XDG_DATA_HOME/velmoracode/tmp/buryingpoint/T_1.zo"), "{\n}\n,\n{\n}\n");
        f.store->write(QStringLiteral("XDG_DATA_HOME/velmoracode/tmp/buryingpoint/T_1.end"), "");
        // Not finished: never sent.
        f.store->write(QStringLiteral("XDG_DATA_HOME/velmoracode/tmp/buryingpoint/T_2.zo"), "{\n}\n");
        const int from = CZoBuryingPointController::uploadPasses();
        CZoBuryingPointController::getInstance();
        QTRY_VERIFY_WITH_TIMEOUT(CZoBuryingPointController::uploadPasses() > from, 15000);
        // A given-up upload may reach the server after the pass has ended.
        QTRY_COMPARE_WITH_TIMEOUT(f.server.requestsFor(kClientLog).size(), 1, 20000);
        QCOMPARE(f.server.requestsFor(kClientLog).first().part("file")->fileName, QByteArray("T_1.zo"));
        QCOMPARE(QFileInfo::exists(f.folder() + QStringLiteral("T_1.zo")), !accepted);
        QCOMPARE(QFileInfo::exists(f.folder() + QStringLiteral("T_1.end")), !accepted);
        QVERIFY(QFileInfo::exists(f.folder() + QStringLiteral("T_2.zo")));
    }
};

VMC_TEST_CLASS(TestUsageEvents)
#include "tst_usageevents.moc"
