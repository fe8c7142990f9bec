/*
 * Sends translation requests over TLS to a server inside the test process and compares what
 * arrived, and the one signal that reports the outcome, with values computed independently. Before
 * each test a new server takes a free port and the environment variables point the client at it.
 * The client is shared by the whole process, so its settings are put back afterwards. The server
 * keeps each parsed request for the test to inspect and sends back whatever reply the test has
 * stored. The remaining tests call the static HMAC and date functions directly, without a server.
 */
#include "TestMain.h"
#include "LoopbackCertificate.h"

#include "blockrunner/blocks/translate/TextTranslationController.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const char kAppId[] = "0a1b2c3d";
const char kApiKey[] = "00112233445566778899aabbccddeeff";
// Used as it stands, as the bytes of the HMAC key, both by the client and where the test
// recomputes the signature.
const char kSecret[] = "QUJDREVGR0hJSktMTU5PUFFSU1RVVldY";

// A loopback HTTPS server with a certificate made for the test. It reads one
// request per connection and answers `reply` as a JSON body, or nothing when
// `reply` is empty.
class TranslationServer : public QTcpServer
{
public:
    TranslationServer(const QSslCertificate &certificate, const QSslKey &key)
        : m_certificate(certificate), m_key(key)
    {
        // Port 0 lets the system pick a free one, so parallel runs do not collide. setAccount()
        // reads the chosen port afterwards.
        listen(QHostAddress::LocalHost, 0);
    }

    QByteArray reply;
    // Counted when a connection arrives, before TLS starts, so even an attempt that sends no
    // request shows up.
    int connections = 0;
    struct Request
    {
        QByteArray line;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };
    QList<Request> requests;

protected:
    // Overridden because QTcpServer would otherwise wrap the connection in a plain QTcpSocket,
    // which cannot do TLS. The socket is a child of the server and is deleted with it.
    void incomingConnection(qintptr descriptor) override
    {
        ++connections;
        auto *socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        // The certificate and key must be in place before startServerEncryption() begins the
        // handshake.
        socket->setLocalCertificate(m_certificate);
        socket->setPrivateKey(m_key);
        connect(socket, &QSslSocket::readyRead, socket, [this, socket] { onRead(socket); });
        socket->startServerEncryption();
    }

private:
    // readyRead can fire with any part of a request, so the bytes are collected per socket and
    // parsed only once all have arrived. With the blank line at 300 and a body of 120, that takes
    // 300 + 4 + 120 = 424 bytes; until then the method returns and waits for more.
    void onRead(QSslSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Request request;
        // Splitting at the line feed leaves a carriage return on each line, which trimmed()
        // removes.
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        request.line = lines.value(0).trimmed();
        for (int i = 1; i < lines.size(); ++i) {
            // Only the first colon separates name and value, so the port in host and the time in
            // date stay whole.
            const int colon = lines.at(i).indexOf(':');
            if (colon > 0)
                request.headers.insert(lines.at(i).left(colon).trimmed().toLower(),
                                       lines.at(i).mid(colon + 1).trimmed());
        }
        // Without the header this is 0, and the request counts as complete at the blank line.
        const int length = request.headers.value("content-length").toInt();
        if (buffer.size() < end + 4 + length)
            return;
        request.body = buffer.mid(end + 4, length);
        // Emptied so that later bytes on this connection are not read as the same request again.
        buffer.clear();
        requests.append(request);
        // The connection stays open, so the client meets a service that is silent rather than one
        // that hangs up.
        if (reply.isEmpty())
            return; // silence
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                      QByteArray::number(reply.size()) + "\r\nConnection: close\r\n\r\n" + reply);
        // Closes only after the reply has been written out, so the body is not cut short.
        socket->disconnectFromHost();
    }

    QSslCertificate m_certificate;
    QSslKey m_key;
    QHash<QSslSocket *, QByteArray> m_buffers;
};

} // namespace

// The translation client against a loopback HTTPS server that checks the
// signed request as the service would.
class TestTranslationClient : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QSslCertificate m_certificate;
    QSslKey m_key;
    std::unique_ptr<TranslationServer> m_server;

    // Needs a running server, because the host variable contains its port. An incomplete account
    // lacks only the secret, which is removed explicitly since init() has already set it.
    void setAccount(bool complete)
    {
        qputenv("VMC_TRANSLATION_HOST",
                QByteArray("127.0.0.1:") + QByteArray::number(m_server->serverPort()));
        qputenv("VMC_TRANSLATION_APP_ID", kAppId);
        qputenv("VMC_TRANSLATION_API_KEY", kApiKey);
        if (complete)
            qputenv("VMC_TRANSLATION_API_SECRET", kSecret);
        else
            qunsetenv("VMC_TRANSLATION_API_SECRET");
    }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase() skips every test of the class, including those that need no
        // server.
        if (!QSslSocket::supportsSsl())
            QSKIP("no TLS support");
        QVERIFY(m_dir.isValid());
        // No account file of the user's may take part.
        qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8());
        // Trusted by this test process only.
        QVERIFY(vmctest::makeLoopbackCertificate(m_dir.path(), m_certificate, m_key));
    }
    void init()
    {
        m_server = std::make_unique<TranslationServer>(m_certificate, m_key);
        setAccount(true);
        // The time-out is a static setting. Zero takes back the short one that silence() sets, so
        // it cannot reach another test.
        CTextTranslationController::setTimeoutMsForTest(0);
    }
    void cleanup()
    {
        m_server.reset();
        for (const char *name : {"VMC_TRANSLATION_HOST", "VMC_TRANSLATION_APP_ID",
                                 "VMC_TRANSLATION_API_KEY", "VMC_TRANSLATION_API_SECRET"})
            qunsetenv(name);
        CTextTranslationController::setTimeoutMsForTest(0);
    }

    // Only a numeric code 0 together with a dst text counts as success. Every other reply must
    // give one failure with an empty result.
    void replies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("result");
        QTest::newRow("translation")
            << QByteArray(R"({"code":0,"data":{"result":{"trans_result":{"dst":"Hallo Welt"}}}})")
            << true << "Hallo Welt";
        QTest::newRow("code 1")
            << QByteArray(R"({"code":1,"data":{"result":{"trans_result":{"dst":"x"}}}})") << false << "";
        // QJsonValue::toInt() returns 0 for a string as well as for a missing value, so a reader
        // that relied on it would accept this row and the next. The type of code has to be checked
        // too.
        QTest::newRow("code 0 as text")
            << QByteArray(R"({"code":"0","data":{"result":{"trans_result":{"dst":"x"}}}})") << false << "";
        QTest::newRow("no code")
            << QByteArray(R"({"data":{"result":{"trans_result":{"dst":"x"}}}})") << false << "";
        QTest::newRow("no trans_result")
            << QByteArray(R"({"code":0,"data":{"result":{}}})") << false << "";
        QTest::newRow("data null") << QByteArray(R"({"code":0,"data":null})") << false << "";
        QTest::newRow("not JSON") << QByteArray("<html>busy</html>") << false << "";
    }
    // The signed request as the service checks it, and the reading of its reply.
    void replies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, success);
        QFETCH(QString, result);
        m_server->reply = reply;
        CTextTranslationController *client = CTextTranslationController::GetInstance();
        QSignalSpy spy(client, &CTextTranslationController::textTranslationFinished);
        // Chinese characters, quotes and a line break test the UTF-8 and Base64 steps of the
        // request, and the signal must still return the text unchanged.
        const QString text = QStringLiteral("你好, \"world\"\n");
        QVERIFY(client->doTextTranslation({{"text", text}, {"from", "cn"}, {"to", "de"}}));
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 1, 20000);
        // The signal repeats the text and both languages, which is how a listener recognises its
        // own request.
        QCOMPARE(spy.at(0), (QList<QVariant>{text, "cn", "de", success, result}));

        QCOMPARE(m_server->requests.size(), 1);
        const TranslationServer::Request request = m_server->requests.at(0);
        QCOMPARE(request.line, QByteArray("POST /v2/ots HTTP/1.1"));
        // The port belongs to the host value, and the signature covers it in this form.
        const QByteArray host = "127.0.0.1:" + QByteArray::number(m_server->serverPort());
        QCOMPARE(request.headers.value("host"), host);
        QCOMPARE(request.headers.value("accept"), QByteArray("application/json"));
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
        // The date: RFC 7231's fixed form, close to now.
        const QByteArray date = request.headers.value("date");
        QVERIFY2(QRegularExpression("^(Mon|Tue|Wed|Thu|Fri|Sat|Sun), \\d\\d "
                                    "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \\d{4} "
                                    "\\d\\d:\\d\\d:\\d\\d GMT$")
                     .match(QString::fromLatin1(date))
                     .hasMatch(),
                 date.constData());
        // The first 25 characters end after the seconds, as in "Tue, 05 Mar 2024 09:07:03", and
        // leave out " GMT", which the pattern has already checked.
        QDateTime sent = QLocale::c().toDateTime(QString::fromLatin1(date.left(25)),
                                                 "ddd, dd MMM yyyy hh:mm:ss");
        // The parsed value counts as local time. This relabels it as UTC without moving the hours;
        // otherwise the comparison would be off by the machine's time zone.
        sent.setTimeSpec(Qt::UTC);
        QVERIFY(qAbs(sent.secsTo(QDateTime::currentDateTimeUtc())) < 120);
        // The digest covers exactly the body sent.
        const QByteArray digest =
            "SHA-256=" + QCryptographicHash::hash(request.body, QCryptographicHash::Sha256).toBase64();
        QCOMPARE(request.headers.value("digest"), digest);
        // The signature, recomputed with the test's secret.
        const QByteArray signing = "host: " + host + "\ndate: " + date +
                                   "\nPOST /v2/ots HTTP/1.1\ndigest: " + digest;
        // The signed lines follow the order named in the authorization header: host, date, request
        // line, digest. The request line has no name in front, and no line break follows the last
        // line; either change would give another signature.
        const QByteArray signature = QMessageAuthenticationCode::hash(signing, kSecret,
                                                                      QCryptographicHash::Sha256)
                                         .toBase64();
        QCOMPARE(request.headers.value("authorization"),
                 QByteArray("api_key=\"") + kApiKey +
                     "\", algorithm=\"hmac-sha256\", headers=\"host date request-line digest\", "
                     "signature=\"" + signature + "\"");
        // The body.
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        QCOMPARE(body.value("common").toObject().value("app_id").toString(), QString(kAppId));
        QCOMPARE(body.value("business").toObject().value("from").toString(), QString("cn"));
        QCOMPARE(body.value("business").toObject().value("to").toString(), QString("de"));
        // The text travels as the Base64 of its UTF-8 bytes, so it is decoded before the
        // comparison.
        QCOMPARE(QString::fromUtf8(QByteArray::fromBase64(
                     body.value("data").toObject().value("text").toString().toLatin1())),
                 text);
    }

    // A service that never answers: the failure after the (shortened) time-out.
    void silence()
    {
        // The reply is still empty on the new server, so only the time-out can end this request.
        CTextTranslationController::setTimeoutMsForTest(1000);
        CTextTranslationController *client = CTextTranslationController::GetInstance();
        QSignalSpy spy(client, &CTextTranslationController::textTranslationFinished);
        QElapsedTimer clock;
        clock.start();
        client->doTextTranslation({{"text", "a"}, {"from", "cn"}, {"to", "en"}});
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 1, 20000);
        QCOMPARE(spy.at(0), (QList<QVariant>{"a", "cn", "en", false, QString()}));
        // Not an error of the connection: the whole time-out passed first.
        QVERIFY(clock.elapsed() >= 1000);
    }

    // Without a whole account: one failure, and nothing reaches the network.
    void noAccount()
    {
        setAccount(false);
        CTextTranslationController *client = CTextTranslationController::GetInstance();
        QSignalSpy spy(client, &CTextTranslationController::textTranslationFinished);
        // No from is given, and the signal reports it as an empty string.
        client->doTextTranslation({{"text", "a"}, {"to", "en"}});
        QCOMPARE(spy.size(), 0); // told after the call returned
        QTRY_COMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0), (QList<QVariant>{"a", "", "en", false, QString()}));
        // Another round of events after the failure, so a late connection or a second signal would
        // still be seen by the checks below.
        QCoreApplication::processEvents();
        QCOMPARE(m_server->connections, 0);
        QCOMPARE(spy.size(), 1);
    }

    // The keys are 20, 4 and 131 bytes long. SHA-256 works on blocks of 64 bytes, so the first two
    // keys are padded, while the last is longer than a block and must be hashed first.
    void hmacVectors_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("mac");
        QTest::newRow("RFC 4231 case 1")
            << QByteArray(20, '\x0b') << QByteArray("Hi There")
            << QByteArray("b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
        QTest::newRow("RFC 4231 case 2")
            << QByteArray("Jefe") << QByteArray("what do ya want for nothing?")
            << QByteArray("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
        QTest::newRow("RFC 4231 case 6")
            << QByteArray(131, '\xaa')
            << QByteArray("Test Using Larger Than Block-Size Key - Hash Key First")
            << QByteArray("60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
    }
    void hmacVectors()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, mac);
        // toHex() writes lower case, so the expected values must be in lower case too.
        QCOMPARE(CTextTranslationController::hmacSha256(key, data).toHex(), mac);
    }

    // The signature agrees with openssl's HMAC of the same text and secret.
    void hmacAgreesWithOpenssl()
    {
        // Has the form of the signed text, without a line break at the end. openssl has to be on
        // the path, or the start below fails the test.
        const QByteArray text = "host: h:1\ndate: Tue, 05 Mar 2024 09:07:03 GMT\nPOST /v2/ots "
                                "HTTP/1.1\ndigest: SHA-256=abc=";
        QProcess openssl;
        openssl.start("openssl", {"dgst", "-sha256", "-hmac", kSecret, "-binary"});
        QVERIFY(openssl.waitForStarted(30000));
        openssl.write(text);
        // openssl reads until the end of its input, so it would not finish while this channel is
        // open.
        openssl.closeWriteChannel();
        QVERIFY(openssl.waitForFinished(30000));
        QCOMPARE(CTextTranslationController::hmacSha256(kSecret, text), openssl.readAllStandardOutput());
    }

    // The date is English whatever the locale.
    void dateInAnyLocale()
    {
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString date = CTextTranslationController::httpDate(
            QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3), Qt::UTC));
        // Restored before the comparison, because a failing QCOMPARE leaves the function at once
        // and would keep the German locale for the tests that follow.
        QLocale::setDefault(before);
        // Day and hour keep their leading zeros. The time in the next check is one hour behind
        // UTC, so 23:30 on 31 December becomes 00:30 on 1 January, and the weekday, month and year
        // must all change with it.
        QCOMPARE(date, QStringLiteral("Tue, 05 Mar 2024 09:07:03 GMT"));
        // A local time is told in UTC.
        QCOMPARE(CTextTranslationController::httpDate(
                     QDateTime(QDate(2024, 12, 31), QTime(23, 30, 0), Qt::OffsetFromUTC, -3600)),
                 QStringLiteral("Wed, 01 Jan 2025 00:30:00 GMT"));
    }
};

VMC_TEST_CLASS(TestTranslationClient)

#include "tst_translation_client.moc"
