#include "TestMain.h"

#include "blockrunner/core/HttpTask.h"

#include "FakeBackend.h"

#include <QPointer>
#include <QtTest>

namespace {

// The shared HTTPS back end of the online suites, answering "/x" one way:
// "ok" (200 with a body), "missing" (404), "trickle" (a body one byte at a
// time, every 100 ms) or "silent" (never a byte).
class HttpLoopbackServer : public vmctest::FakeBackend
{
public:
    explicit HttpLoopbackServer(const QString &mode)
    {
        using vmctest::FakeAnswer;
        if (mode == QLatin1String("ok"))
            answer("/x", FakeAnswer::bytes("hello", "text/plain"));
        else if (mode == QLatin1String("missing"))
            answer("/x", FakeAnswer::error(404, "nope"));
        else if (mode == QLatin1String("trickle"))
            answer("/x", FakeAnswer::trickle("abcdefghijklmnopqrstuvwxy", 100));
        else
            answer("/x", FakeAnswer::stall());
    }

    QString url() const { return FakeBackend::url(QStringLiteral("/x")); }
    QByteArray request(int i) const { return requests().value(i).raw; }
};

struct HttpReport
{
    QNetworkReply::NetworkError error;
    QByteArray body;
};

} // namespace

// The one-shot HTTP request against the fake back end on loopback.
class TestHttpTask : public QObject
{
    Q_OBJECT

private:
    QList<HttpReport> m_reports;
    std::unique_ptr<QObject> m_owner;

    QPointer<CHttpTask> start(const QString &url, int timeoutMs, bool post = true,
                              const QString &contentType = QStringLiteral("text/plain"))
    {
        auto *task = new CHttpTask(m_owner.get());
        task->startMs(post, url, {{QStringLiteral("X-Two"), QStringLiteral("2")},
                                  {QStringLiteral("X-One"), QStringLiteral("1")}},
                      contentType, QStringLiteral("héllo"),
                      [this](QNetworkReply::NetworkError error, QByteArray body) {
                          m_reports.append({error, body});
                      },
                      nullptr, timeoutMs);
        return task;
    }

private slots:
    void init()
    {
        m_reports.clear();
        m_owner = std::make_unique<QObject>();
    }
    void cleanup() { m_owner.reset(); }

    void success()
    {
        HttpLoopbackServer server(QStringLiteral("ok"));
        QPointer<CHttpTask> task = start(server.url(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(m_reports.size(), 1, 10000);
        QCOMPARE(m_reports.at(0).error, QNetworkReply::NoError);
        QCOMPARE(m_reports.at(0).body, QByteArray("hello"));
        QTRY_VERIFY(task.isNull());
        const QByteArray request = server.request(0);
        QVERIFY(request.startsWith("POST /x HTTP/1.1\r\n"));
        QVERIFY(request.contains("\r\nContent-Type: text/plain\r\n"));
        QVERIFY(request.contains("\r\nX-One: 1\r\n"));
        QVERIFY(request.contains("\r\nX-Two: 2\r\n"));
        QVERIFY(request.endsWith("\r\n\r\nh\xc3\xa9llo"));
    }

    void getWithoutContentType()
    {
        HttpLoopbackServer server(QStringLiteral("ok"));
        start(server.url(), 5000, false, QString());
        QTRY_COMPARE_WITH_TIMEOUT(m_reports.size(), 1, 10000);
        const QByteArray request = server.request(0);
        QVERIFY(request.startsWith("GET /x HTTP/1.1\r\n"));
        QVERIFY(!request.toLower().contains("content-type"));
    }

    // An error and then the end of the reply: one report, then the task goes.
    void errorThenFinish()
    {
        HttpLoopbackServer server(QStringLiteral("missing"));
        QPointer<CHttpTask> task = start(server.url(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(task.isNull(), 10000);
        QCOMPARE(m_reports.size(), 1);
        QCOMPARE(m_reports.at(0).error, QNetworkReply::ContentNotFoundError);
        QVERIFY(m_reports.at(0).body.isEmpty());
    }

    // A body that takes longer than the time-out but keeps arriving.
    void trickleOutlastsTheInterval()
    {
        HttpLoopbackServer server(QStringLiteral("trickle"));
        // 2.5 s in all, a byte every 100 ms: twelve times the gap as time-out.
        QPointer<CHttpTask> task = start(server.url(), 1200);
        QTRY_VERIFY_WITH_TIMEOUT(task.isNull(), 30000);
        QCOMPARE(m_reports.size(), 1);
        QCOMPARE(m_reports.at(0).error, QNetworkReply::NoError);
        QCOMPARE(m_reports.at(0).body, QByteArray("abcdefghijklmnopqrstuvwxy"));
    }

    // Silence: one time-out report, the connection closed, the task gone.
    void silenceTimesOut()
    {
        HttpLoopbackServer server(QStringLiteral("silent"));
        QPointer<CHttpTask> task = start(server.url(), 300);
        QTRY_COMPARE_WITH_TIMEOUT(m_reports.size(), 1, 10000);
        QCOMPARE(m_reports.at(0).error, QNetworkReply::TimeoutError);
        QVERIFY(m_reports.at(0).body.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(task.isNull(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(server.closedConnections(), 1, 10000);
        QCOMPARE(m_reports.size(), 1);
    }

    // A task never started reports nothing and lives until its parent goes.
    void neverStarted()
    {
        QPointer<CHttpTask> task = new CHttpTask(m_owner.get());
        QCoreApplication::processEvents();
        QVERIFY(!task.isNull());
        m_owner.reset();
        QVERIFY(task.isNull());
        QVERIFY(m_reports.isEmpty());
    }
};

VMC_TEST_CLASS(TestHttpTask)

#include "tst_http_task.moc"
