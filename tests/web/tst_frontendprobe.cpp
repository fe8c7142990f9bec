// The partner platform's reachability probe against a loopback server: one
// answer per probe, true for any reply, false when the port refuses, the
// server fails, or nothing comes within the probe time (then a late reply
// changes nothing); a new probe drops the one still waiting.

#include "TestMain.h"

#include "FakeBackend.h"
#include "tst_settingfixture.h"

#include "web/FrontendController.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

#include <memory>

using vmctest::FakeAnswer;

namespace frontendprobetest {

const QByteArray kProbe("/httptest.txt");

// A settings store whose partner platform is base.
std::unique_ptr<settingtest::StoreFixture> storeFor(const QString &base)
{
    QByteArray ini = settingtest::standardIni();
    ini += "ASallowenUrl=" + base.toUtf8() + "\n";
    auto store = std::make_unique<settingtest::StoreFixture>(ini);
    store->store();
    return store;
}

// An address where nothing listens.
QString closedPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost))
        return QString();
    const quint16 port = server.serverPort();
    server.close();
    return QStringLiteral("https://127.0.0.1:%1").arg(port);
}

class TestFrontendProbe : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { CFrontendController::setProbeTimeout(15000); }

    void probeAnswersOnce_data()
    {
        QTest::addColumn<QString>("kind"); // "server" or "refused"
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<bool>("reached");
        QTest::newRow("reachable") << "server" << FakeAnswer::bytes("ok", "text/plain") << 15000 << true;
        QTest::newRow("any body will do") << "server" << FakeAnswer::html() << 15000 << true;
        QTest::newRow("empty body") << "server" << FakeAnswer::bytes(QByteArray(), "text/plain") << 15000 << true;
        QTest::newRow("server error") << "server" << FakeAnswer::error(500) << 15000 << false;
        QTest::newRow("missing page") << "server" << FakeAnswer::error(404) << 15000 << false;
        QTest::newRow("refused") << "refused" << FakeAnswer() << 15000 << false;
        // A probe time long enough for the request to reach a loaded server,
        // and a late reply well after it.
        QTest::newRow("timed out") << "server" << FakeAnswer::stall() << 1000 << false;
        QTest::newRow("reply after the time-out") << "server" << FakeAnswer::bytes("ok", "text/plain").late(4000)
                                                  << 1000 << false;
    }
    void probeAnswersOnce()
    {
        QFETCH(QString, kind);
        QFETCH(FakeAnswer, answer);
        QFETCH(int, timeoutMs);
        QFETCH(bool, reached);
        vmctest::FakeBackend server;
        server.answer(kProbe, answer);
        const QString base = kind == "refused" ? closedPort() : server.baseUrl();
        QVERIFY(!base.isEmpty());
        const auto store = storeFor(base);
        CFrontendController::setProbeTimeout(timeoutMs);
        CFrontendController frontend;
        QSignalSpy finished(&frontend, &CFrontendController::sigCheckHttpStatusFinished);
        QVERIFY(frontend.connectToHostCorvathWebUrl());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QCOMPARE(finished.first().first().toBool(), reached);
        // A given-up request may reach the server after the probe has ended.
        if (kind == "server")
            QTRY_COMPARE_WITH_TIMEOUT(server.requestsFor(kProbe).size(), 1, 20000);
        if (answer.kind == FakeAnswer::Stall || answer.delayMs > 0) {
            // The given-up request is closed, and nothing answers twice.
            QTRY_VERIFY_WITH_TIMEOUT(server.closedConnections() >= 1, 20000);
            QCoreApplication::processEvents();
        }
        // Asked once: no second request once the first is answered or closed.
        if (kind == "server")
            QCOMPARE(server.requestsFor(kProbe).size(), 1);
        QCOMPARE(finished.size(), 1);
    }

    void newProbeDropsTheWaitingOne()
    {
        vmctest::FakeBackend server;
        server.answerOnce(kProbe, FakeAnswer::stall());
        server.answer(kProbe, FakeAnswer::bytes("ok", "text/plain"));
        const auto store = storeFor(server.baseUrl());
        CFrontendController frontend;
        QSignalSpy finished(&frontend, &CFrontendController::sigCheckHttpStatusFinished);
        QVERIFY(frontend.connectToHostCorvathWebUrl());
        QTRY_COMPARE(server.requestsFor(kProbe).size(), 1);
        QVERIFY(frontend.connectToHostCorvathWebUrl());
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toBool(), true);
        QTRY_VERIFY(server.closedConnections() >= 1);
        QCoreApplication::processEvents();
        QCOMPARE(finished.size(), 1);
    }
};

VMC_TEST_CLASS(TestFrontendProbe)

} // namespace frontendprobetest

#include "tst_frontendprobe.moc"
