// Text to speech against a loopback speech service of the test's own: a TLS
// web-socket server with a certificate only this process trusts, which checks
// the signed URL as the service would and streams speech made by espeak-ng
// (resampled by sox to 16 kHz mono 16-bit) in Base64 frames.

#include "TestMain.h"

#include "LoopbackCertificate.h"
#include "NullSoundServer.h"

#include "media/SpeechService.h"
#include "media/TextToSpeechController.h"
#include "media/TextToSpeechHost.h"
#include "util/KVAppSetting.h"

#include <servicekeys/ServiceAccount.h>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QProcess>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketServer>
#include <QtEndian>
#include <QtTest>

#include <memory>

namespace speechtest {

// setAccount() hands these three values to the controller through the environment, and the server
// below builds its expected authorization from the same constants, so changing one here changes
// both sides together.
const char kAppId[] = "0a1b2c3d";
const char kApiKey[] = "00112233445566778899aabbccddeeff";
const char kSecret[] = "QUJDREVGR0hJSktMTU5PUFFSU1RVVldY";

// The speech service on 127.0.0.1. In "speak" it answers a request with the
// speech in frames of `frameBytes`, the last with status 2; "hold" sends the
// first frame and the rest on release(); "refuse" answers a non-zero code;
// "drop" cuts the connection; "endless" streams status-1 frames.
class SpeechServer : public QObject
{
public:
    // Sets up TLS before listening, since a connection is encrypted with whatever configuration
    // the server holds when the client arrives.
    SpeechServer(const QSslCertificate &certificate, const QSslKey &key)
        : m_server(QStringLiteral("speech"), QWebSocketServer::SecureMode)
    {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(certificate);
        config.setPrivateKey(key);
        // The server asks the client for no certificate. The client's own check of the server's
        // certificate is a separate setting and is not touched here.
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server.setSslConfiguration(config);
        // Port 0 lets the system choose a free port, so port() and host() mean something only
        // after this call. init() therefore creates the server first and passes host() to
        // setAccount() afterwards.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QWebSocketServer::newConnection, this, [this] { onConnection(); });
    }

    quint16 port() const { return m_server.serverPort(); }
    // The port is part of the text because the client signs it: checkSignature() compares the
    // URL's host parameter with exactly this string.
    QString host() const { return QStringLiteral("127.0.0.1:") + QString::number(port()); }

    // Read in answer() when a request message arrives, not when the client connects, so a test can
    // change it between two requests, as failures() does.
    QString mode = QStringLiteral("speak");
    QByteArray speech;
    // At 16000 samples a second of two bytes each, 8000 bytes are a quarter of a second. The
    // 32000-byte speech of init() thus goes out as four frames.
    int frameBytes = 8000;
    int connections = 0;
    QStringList queries;       // the request URLs' queries as sent
    QList<bool> signaturesOk;  // whether each connection's signature checked out
    QList<QJsonObject> requests;
    QElapsedTimer sinceLastConnection;

    // Resumes at offset frameBytes because "hold" has already sent the bytes before it. The
    // pointer is cleared afterwards, so a second call sends nothing, and so does a call before any
    // held request.
    void release()
    {
        if (m_held)
            sendFrames(m_held, frameBytes);
        m_held = nullptr;
    }

private:
    void onConnection()
    {
        QWebSocket *socket = m_server.nextPendingConnection();
        if (!socket)
            return;
        ++connections;
        sinceLastConnection.start();
        // As a child of this object, a socket still open when the test ends is deleted along with
        // the server. One that disconnects earlier deletes itself through the last connection made
        // below.
        socket->setParent(this);
        const QUrl url = socket->requestUrl();
        // FullyEncoded keeps the percent escapes as they travelled, so a test can tell an escaped
        // "+" from a raw one. A decoded query would hide that difference.
        queries << url.query(QUrl::FullyEncoded);
        signaturesOk << checkSignature(url);
        // The request is stored before it is answered, so a test that sees an answer also finds
        // its request. With the socket as context object, the handler goes away when the socket
        // does.
        connect(socket, &QWebSocket::textMessageReceived, socket, [this, socket](const QString &text) {
            requests << QJsonDocument::fromJson(text.toUtf8()).object();
            answer(socket);
        });
        connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    }

    // Signs the URL's own host and date again with the shared secret, then rebuilds the whole
    // authorization text around the result. Comparing complete strings also fixes the field order,
    // the quotes and the blanks, not just the signature. Taking the date from the URL means no
    // clock has to agree with the client's.
    bool checkSignature(const QUrl &url) const
    {
        const QUrlQuery query(url);
        // QUrlQuery leaves a raw "+" as it is instead of reading it as a blank, so an unescaped
        // plus in the authorization would still pass here. oneSecondSaved() looks for it in the
        // stored query instead.
        const QString date = query.queryItemValue(QStringLiteral("date"), QUrl::FullyDecoded);
        const QString host = query.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
        const QByteArray authorization = QByteArray::fromBase64(
            query.queryItemValue(QStringLiteral("authorization"), QUrl::FullyDecoded).toLatin1());
        // Three lines joined by single line feeds with none at the end, in the order the
        // authorization names them: host, date, request line. A change in order or line ending
        // gives another signature.
        const QByteArray signing = "host: " + host.toUtf8() + "\ndate: " + date.toUtf8() + "\nGET /v2/tts HTTP/1.1";
        const QByteArray signature =
            QMessageAuthenticationCode::hash(signing, kSecret, QCryptographicHash::Sha256).toBase64();
        return host == this->host() && url.path() == QLatin1String("/v2/tts")
            && authorization == "api_key=\"" + QByteArray(kApiKey)
                   + "\", algorithm=\"hmac-sha256\", headers=\"host date request-line\", signature=\"" + signature
                   + "\"";
    }

    // Builds one success message with the audio in Base64. Status 1 announces more frames and
    // status 2 marks the last one, which is what lets the client treat the audio as complete.
    static QString frame(const QByteArray &audio, int status)
    {
        const QJsonObject data{{QStringLiteral("audio"), QString::fromLatin1(audio.toBase64())},
                               {QStringLiteral("status"), status},
                               {QStringLiteral("ced"), QStringLiteral("0")}};
        return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("code"), 0},
                                                           {QStringLiteral("message"), QStringLiteral("success")},
                                                           {QStringLiteral("sid"), QStringLiteral("tts0001")},
                                                           {QStringLiteral("data"), data}})
                                     .toJson(QJsonDocument::Compact));
    }

    void sendFrames(QWebSocket *socket, int from)
    {
        // With 32000 bytes and frames of 8000 from offset 0, the frames at 0, 8000 and 16000 carry
        // status 1; the one at 24000 reaches the end and carries 2. mid() shortens the last frame
        // when the size is no multiple. When from is at or past the end nothing is sent, not even
        // a closing status.
        for (int at = from; at < speech.size(); at += frameBytes)
            socket->sendTextMessage(frame(speech.mid(at, frameBytes), at + frameBytes >= speech.size() ? 2 : 1));
    }

    void answer(QWebSocket *socket)
    {
        if (mode == QLatin1String("refuse")) {
            socket->sendTextMessage(QStringLiteral("{\"code\":10105,\"message\":\"illegal access\",\"sid\":\"x\"}"));
        } else if (mode == QLatin1String("drop")) {
            // abort() drops the connection without the closing handshake, so the client sees a
            // break and not an orderly end.
            socket->abort();
        } else if (mode == QLatin1String("hold")) {
            // Status 1 even if the speech fits in this frame: the client has to wait until
            // release() delivers a frame with status 2.
            socket->sendTextMessage(frame(speech.left(frameBytes), 1));
            m_held = socket;
        } else if (mode == QLatin1String("endless")) {
            // 21 blocks of 960000 bytes make 20160000 bytes of silence, about ten and a half
            // minutes, with no status 2 among them. The client has to end this by its own limit,
            // which failures() checks against kMaxPcmBytes.
            const QByteArray block(960000, '\0');
            for (int i = 0; i < 21; ++i)
                socket->sendTextMessage(frame(block, 1));
        } else {
            sendFrames(socket, 0);
        }
    }

    QWebSocketServer m_server;
    QWebSocket *m_held = nullptr;
};

class Host : public ITextToSpeechHost
{
public:
    // Path and title are joined by "|" so that a test can compare the whole insertion, and the
    // number of insertions, with one string list.
    void insertSpokenSound(const QString &path, const QString &title) override { inserted << (path + "|" + title); }
    void closeSpeechDialog() override { ++closed; }
    QStringList inserted;
    int closed = 0;
};

// Builds the map the controller takes. Pitch and volume stay fixed, so two requests of these tests
// can differ only in content, speed, engine and operation. Whether the controller starts again or
// reuses its audio depends on such differences.
QVariantMap request(const QString &content, const QString &operation, int speed = 50, int engine = 0)
{
    return {{QStringLiteral("content"), content}, {QStringLiteral("speed"), speed},
            {QStringLiteral("pitch"), 50},        {QStringLiteral("volume"), 50},
            {QStringLiteral("engine"), engine},   {QStringLiteral("operation"), operation}};
}

// Reads byte by byte order, not host order, and needs no alignment. The caller must make sure that
// four bytes exist at the offset; nothing is checked here.
quint32 le32At(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(bytes.constData() + offset));
}

// Asks soxi for one property of a sound file. If the program fails, the result is an empty string,
// which makes the caller's comparison fail with a visible value.
QString soxi(const QString &option, const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("soxi"), {option, path});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace speechtest

class TestTextToSpeech : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QSslCertificate m_certificate;
    QSslKey m_key;
    QByteArray m_second;  // exactly one second of speech
    QByteArray m_phrase;  // a longer phrase, in many frames
    std::unique_ptr<vmctest::NullSoundServer> m_sound;
    std::unique_ptr<speechtest::SpeechServer> m_server;
    std::unique_ptr<speechtest::Host> m_host;
    // Holds a plain pointer to m_host, so it must go before the host does. Being declared last it
    // is destroyed first, and cleanup() resets it before the next init() replaces the host.
    std::unique_ptr<CTextToSpeechController> m_tts;

    // Fills the account from the constants above. An incomplete account removes the secret instead
    // of leaving it alone, because init() has already set a full one by the time noAccount() calls
    // this.
    static void setAccount(const QString &host, bool complete)
    {
        qputenv("VMC_TRANSLATION_HOST", host.toUtf8());
        qputenv("VMC_TRANSLATION_APP_ID", speechtest::kAppId);
        qputenv("VMC_TRANSLATION_API_KEY", speechtest::kApiKey);
        if (complete)
            qputenv("VMC_TRANSLATION_API_SECRET", speechtest::kSecret);
        else
            qunsetenv("VMC_TRANSLATION_API_SECRET");
    }

    // Runs espeak-ng into a WAV file and sox from there into headerless samples. The effects come
    // last because sox expects them after the output name. A failed or slow program gives an empty
    // array, which the size checks of initTestCase() catch. Both files are overwritten by the next
    // call.
    QByteArray speak(const QString &text, const QStringList &effects)
    {
        const QString wav = m_dir.filePath(QStringLiteral("espeak.wav"));
        const QString raw = m_dir.filePath(QStringLiteral("speech.raw"));
        QProcess espeak;
        espeak.start(QStringLiteral("espeak-ng"), {QStringLiteral("-w"), wav, text});
        if (!espeak.waitForFinished(60000) || espeak.exitCode() != 0)
            return QByteArray();
        QProcess sox;
        sox.start(QStringLiteral("sox"), QStringList{wav, QStringLiteral("-t"), QStringLiteral("raw"),
                                                     QStringLiteral("-r"), QStringLiteral("16000"),
                                                     QStringLiteral("-c"), QStringLiteral("1"),
                                                     QStringLiteral("-b"), QStringLiteral("16"),
                                                     QStringLiteral("-e"), QStringLiteral("signed-integer"),
                                                     QStringLiteral("-L"), raw}
                                             + effects);
        if (!sox.waitForFinished(60000) || sox.exitCode() != 0)
            return QByteArray();
        QFile file(raw);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Where the tests expect the controller's speech files. No separator is inserted before "tmp",
    // so the application data path has to end with one.
    QString tmpFolder() const { return CKVAppSetting::GetInstance()->getAppDataPath(false) + QStringLiteral("tmp"); }

private slots:
    void initTestCase()
    {
        // A skip inside initTestCase() skips the whole class, so a machine without these tools
        // reports skipped tests and not failed ones.
        if (!QSslSocket::supportsSsl())
            QSKIP("no TLS support");
        for (const char *tool : {"openssl", "espeak-ng", "sox", "soxi"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP("openssl, espeak-ng and sox make the certificate and the speech here");
        QVERIFY(m_dir.isValid());
        m_sound = std::make_unique<vmctest::NullSoundServer>();
        QVERIFY(vmctest::makeLoopbackCertificate(m_dir.path(), m_certificate, m_key));

        // pad appends a second of silence and trim then keeps the first second, so the length does
        // not depend on how fast the word is spoken: 16000 samples of two bytes are 32000 bytes.
        // In the reverse order a word of 0.6 s would end up 1.6 s long.
        m_second = speak(QStringLiteral("hello"), {QStringLiteral("pad"), QStringLiteral("0"), QStringLiteral("1"),
                                                   QStringLiteral("trim"), QStringLiteral("0"), QStringLiteral("1")});
        QCOMPARE(m_second.size(), 32000);
        m_phrase = speak(QStringLiteral("The quick brown fox jumps over the lazy dog."), {});
        // Above 32000 bytes the phrase needs at least five frames of 8000, so "hold" is certain to
        // leave something for release() to send.
        QVERIFY(m_phrase.size() > 32000);
    }

    void init()
    {
        // The order matters: the account needs the server's port, and the controller gets its host
        // before a test sends the first request. Each test has a new server, so connection counts
        // and stored requests start from zero.
        m_server = std::make_unique<speechtest::SpeechServer>(m_certificate, m_key);
        m_server->speech = m_second;
        setAccount(m_server->host(), true);
        m_host = std::make_unique<speechtest::Host>();
        m_tts = std::make_unique<CTextToSpeechController>();
        m_tts->setHost(m_host.get());
    }

    void cleanup()
    {
        // The controller goes first, while the server and the host it talks to still exist.
        m_tts.reset();
        m_server.reset();
        for (const char *name : {"VMC_TRANSLATION_HOST", "VMC_TRANSLATION_APP_ID", "VMC_TRANSLATION_API_KEY",
                                 "VMC_TRANSLATION_API_SECRET"})
            qunsetenv(name);
        // The path may be a folder of speech files or, after unwritableFileIsNotInserted(), a
        // plain file. Each of the two calls removes one of these kinds and leaves the other alone,
        // so the next test starts with neither.
        QDir(tmpFolder()).removeRecursively();
        QFile::remove(tmpFolder());
    }

    // Under a fixed clock: the date's comma, blanks and colons are
    // percent-encoded, and so is every "+", "/" and "=" of the authorization.
    void signedUrl()
    {
        // The single-digit hour, minute and second show that each is padded to two digits, as in
        // 08:05:09, and the UTC time appears unchanged with the suffix GMT.
        const QDateTime at(QDate(2026, 12, 19), QTime(8, 5, 9), Qt::UTC);
        const QString url = SpeechService::signedUrl(QStringLiteral("127.0.0.1:8443"), speechtest::kApiKey,
                                                      speechtest::kSecret, at);
        QVERIFY(url.startsWith(QStringLiteral("wss://127.0.0.1:8443/v2/tts?authorization=")));
        QVERIFY(url.contains(QStringLiteral("&date=Sat%2C%2019%20Dec%202026%2008%3A05%3A09%20GMT&")));
        QVERIFY(url.endsWith(QStringLiteral("&host=127.0.0.1%3A8443")));
        // A key of the settings may hold any character: "~" makes a "+" in the Base64.
        const QString odd = SpeechService::signedUrl(QStringLiteral("127.0.0.1:8443"), QStringLiteral("~~~~"),
                                                      speechtest::kSecret, at);
        // 14 is the length of "authorization=", so from points at the first character of the
        // value, which runs up to "&date=".
        const int from = odd.indexOf(QStringLiteral("authorization=")) + 14;
        const QString authorization = odd.mid(from, odd.indexOf(QStringLiteral("&date=")) - from);
        // The text before the key, up to and including its quote, is nine bytes, so the first
        // three "~" form a Base64 group of their own. Three bytes of 0x7E encode as "fn5+", and
        // that plus must show up as %2B.
        QVERIFY(authorization.contains(QStringLiteral("%2B")));
        QVERIFY(!authorization.contains(QLatin1Char('+')) && !authorization.contains(QLatin1Char('/'))
                && !authorization.contains(QLatin1Char('=')));
        QVERIFY(QByteArray::fromBase64(QByteArray::fromPercentEncoding(authorization.toLatin1()))
                    .startsWith("api_key=\"~~~~\", algorithm=\"hmac-sha256\", headers=\"host date request-line\", "
                                "signature=\""));
        // A new date, a new signature.
        QVERIFY(SpeechService::signedUrl(QStringLiteral("127.0.0.1:8443"), speechtest::kApiKey, speechtest::kSecret,
                                         at.addSecs(1))
                != url);
    }

    // One second of speech saved from the start: inserted after the last frame
    // with the text's title, the dialog closed, and the file as soxi reads it.
    void oneSecondSaved()
    {
        // The spy has to exist before the request, or a signal sent during the call would be
        // missed.
        QSignalSpy finished(m_tts.get(), &CTextToSpeechController::textToSpeechFileFinished);
        // doTextToSpeech() returns false as long as the speech has still to arrive;
        // saveAfterPlayAndUniqueNames() shows the true it returns when complete audio is at hand.
        QVERIFY(!m_tts->doTextToSpeech(speechtest::request(QStringLiteral("hello\r\nworld, again"),
                                                            QStringLiteral("saveclose"))));
        QVERIFY(m_tts->isGenerating());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        const QString path = finished.at(0).at(0).toString();
        QCOMPARE(finished.at(0).at(1).toBool(), true);
        // The title drops the line break, giving "helloworld, again", and keeps the first eight
        // characters: "hellowor".
        QCOMPARE(m_host->inserted, QStringList{path + QStringLiteral("|hellowor")});
        QCOMPARE(m_host->closed, 1);
        QTRY_VERIFY(!m_tts->isGenerating());
        QVERIFY(path.startsWith(tmpFolder() + QLatin1Char('/')));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // A WAV header of 44 bytes, then the samples exactly as the service sent them.
        QCOMPARE(bytes.size(), 44 + 32000);
        QCOMPARE(bytes.left(4), QByteArray("RIFF"));
        // The RIFF size counts what follows its own field, so the first eight bytes are left out:
        // 44 + 32000 - 8 = 32036. The size at offset 40 counts the samples alone.
        QCOMPARE(speechtest::le32At(bytes, 4), 32036u);
        QCOMPARE(speechtest::le32At(bytes, 40), 32000u);
        QCOMPARE(bytes.mid(44), m_second);
        QCOMPARE(speechtest::soxi(QStringLiteral("-r"), path), QStringLiteral("16000"));
        QCOMPARE(speechtest::soxi(QStringLiteral("-c"), path), QStringLiteral("1"));
        QCOMPARE(speechtest::soxi(QStringLiteral("-D"), path).toDouble(), 1.0);

        // The service saw a correctly signed URL and the request as it reads it.
        QCOMPARE(m_server->signaturesOk, QList<bool>{true});
        QVERIFY(!m_server->queries.value(0).contains(QLatin1Char('+')));
        const QJsonObject sent = m_server->requests.value(0);
        QCOMPARE(sent.value("common").toObject().value("app_id").toString(), QString(speechtest::kAppId));
        const QJsonObject business = sent.value("business").toObject();
        QCOMPARE(business.value("vcn").toString(), QStringLiteral("xiaoyan"));
        QCOMPARE(business.value("auf").toString(), QStringLiteral("audio/L16;rate=16000"));
        // The line break that the title loses still reaches the service, because the spoken text
        // is sent unchanged.
        QCOMPARE(QByteArray::fromBase64(sent.value("data").toObject().value("text").toString().toLatin1()),
                 QByteArray("hello\r\nworld, again"));
    }

    // Played first, then saved at once from the complete audio; each save a
    // file of its own, never one a sound object already uses.
    void saveAfterPlayAndUniqueNames()
    {
        const QVariantMap play = speechtest::request(QStringLiteral("Hello"), QStringLiteral("play"));
        QVERIFY(!m_tts->doTextToSpeech(play));
        QTRY_VERIFY_WITH_TIMEOUT(m_tts->audioComplete() && !m_tts->isGenerating(), 20000);
        QCOMPARE(m_tts->pcm(), m_second);
        // The same request again returns true: the finished audio is played from memory. The
        // single connection counted at the end covers this call and both saves.
        QVERIFY(m_tts->doTextToSpeech(play));
        QSignalSpy finished(m_tts.get(), &CTextToSpeechController::textToSpeechFileFinished);
        const QVariantMap save = speechtest::request(QStringLiteral("Hello"), QStringLiteral("saveclose"));
        QVERIFY(m_tts->doTextToSpeech(save));
        QVERIFY(m_tts->doTextToSpeech(save));
        // No event loop runs between the two saves and this line, so both signals must have been
        // sent inside the calls themselves.
        QCOMPARE(finished.size(), 2);
        const QString first = finished.at(0).at(0).toString();
        const QString second = finished.at(1).at(0).toString();
        QVERIFY(first != second);
        QVERIFY(QFileInfo(first).size() == 32044 && QFileInfo(second).size() == 32044);
        QCOMPARE(m_host->inserted.size(), 2);
        QCOMPARE(m_server->connections, 1);
    }

    // Start pressed while the speech still arrives: saved and inserted after
    // the last frame, then the dialog closes.
    void startDuringGeneration()
    {
        // "hold" stops after the first frame, which keeps the generation open for as long as the
        // test needs and makes the outcome independent of timing.
        m_server->mode = QStringLiteral("hold");
        m_server->speech = m_phrase;
        const QVariantMap play = speechtest::request(QStringLiteral("The quick brown fox"), QStringLiteral("play"));
        QVERIFY(!m_tts->doTextToSpeech(play));
        QTRY_VERIFY_WITH_TIMEOUT(!m_tts->pcm().isEmpty(), 20000);
        QSignalSpy finished(m_tts.get(), &CTextToSpeechController::textToSpeechFileFinished);
        // Only the operation differs from the running request, so the speech under way is kept and
        // just the ending changes. One connection at the end confirms that nothing was started
        // again.
        QVERIFY(!m_tts->doTextToSpeech(
            speechtest::request(QStringLiteral("The quick brown fox"), QStringLiteral("saveclose"))));
        // The first frame is already there, but a part of the speech must not be inserted.
        QVERIFY(m_host->inserted.isEmpty());
        m_server->release();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QVERIFY(finished.at(0).at(1).toBool());
        QCOMPARE(QFileInfo(finished.at(0).at(0).toString()).size(), qint64(44 + m_phrase.size()));
        QCOMPARE(m_host->inserted.size(), 1);
        QCOMPARE(m_host->closed, 1);
        QCOMPARE(m_server->connections, 1);
    }

    // A new speed while the speech arrives closes the connection and connects
    // again 300 ms later with the new speed.
    void speedChangeRestarts()
    {
        m_server->mode = QStringLiteral("hold");
        m_server->speech = m_phrase;
        QVERIFY(!m_tts->doTextToSpeech(speechtest::request(QStringLiteral("Fox"), QStringLiteral("play"), 50)));
        QTRY_VERIFY_WITH_TIMEOUT(!m_tts->pcm().isEmpty(), 20000);
        // Started before the change is requested, so the measured time can only be longer than the
        // real delay. A wait that is too short therefore cannot pass as 300 ms.
        QElapsedTimer sinceChange;
        sinceChange.start();
        QVERIFY(!m_tts->doTextToSpeech(speechtest::request(QStringLiteral("Fox"), QStringLiteral("play"), 80)));
        QVERIFY(m_tts->isGenerating());
        // Waits for the second request and not for the second connection, because the server
        // counts a connection before its message arrives and the speed is read from that message.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requests.size(), 2, 20000);
        QVERIFY(sinceChange.elapsed() >= 300);
        QCOMPARE(m_server->connections, 2);
        QCOMPARE(m_server->requests.at(1).value("business").toObject().value("speed").toInt(), 80);
        QCOMPARE(m_server->signaturesOk, (QList<bool>{true, true}));
        QVERIFY(m_tts->isGenerating());
        // answer() has run again for the second request, so the held socket is now the new one and
        // the rest of the speech goes there.
        m_server->release();
        QTRY_VERIFY_WITH_TIMEOUT(m_tts->audioComplete() && !m_tts->isGenerating(), 20000);
        // An exact match also shows that the 8000 bytes received over the first connection were
        // thrown away; kept, they would stand in front of the new speech.
        QCOMPARE(m_tts->pcm(), m_phrase);
    }

    // A refusal, a dropped connection, or speech that never ends: the
    // generation stops, failure is reported and nothing is inserted.
    void failures_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("refusal code") << "refuse";
        QTest::newRow("dropped connection") << "drop";
        QTest::newRow("speech without end") << "endless";
    }

    void failures()
    {
        QFETCH(QString, mode);
        m_server->mode = mode;
        QSignalSpy finished(m_tts.get(), &CTextToSpeechController::textToSpeechFileFinished);
        const QVariantMap save = speechtest::request(QStringLiteral("Hello"), QStringLiteral("saveclose"));
        QVERIFY(!m_tts->doTextToSpeech(save));
        // The longer limit leaves room for the "endless" row, whose roughly 20 MB of samples grow
        // by a third in Base64 and still have to be encrypted and decoded.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QCOMPARE(finished.at(0).at(1).toBool(), false);
        QTRY_VERIFY(!m_tts->isGenerating());
        QVERIFY(m_host->inserted.isEmpty());
        QVERIFY(m_tts->pcm().size() <= CTextToSpeechController::kMaxPcmBytes);
        // Audio left over from a failure must not count as complete, or the repeated request below
        // would return true and save a fragment without connecting.
        QVERIFY(!m_tts->audioComplete());
        // The same request again is a new one: it connects again.
        m_server->mode = QStringLiteral("speak");
        QVERIFY(!m_tts->doTextToSpeech(save));
        QTRY_COMPARE_WITH_TIMEOUT(m_host->inserted.size(), 1, 20000);
        QCOMPARE(m_server->connections, 2);
    }

    // A speech file that cannot be written is reported and not inserted, on
    // both roads; the live road still closes the dialog.
    void unwritableFileIsNotInserted()
    {
        // A plain file at the folder's path keeps the folder from being created, so no speech file
        // can be opened inside it. An existing folder has to go first, or the blocker itself could
        // not be opened.
        QDir(tmpFolder()).removeRecursively();
        QFile blocker(tmpFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QSignalSpy finished(m_tts.get(), &CTextToSpeechController::textToSpeechFileFinished);
        const QVariantMap save = speechtest::request(QStringLiteral("Hello"), QStringLiteral("saveclose"));
        QVERIFY(!m_tts->doTextToSpeech(save));
        QTRY_VERIFY_WITH_TIMEOUT(m_tts->audioComplete() && !m_tts->isGenerating(), 20000);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(1).toBool(), false);
        QCOMPARE(m_host->closed, 1);
        // The audio is complete although its file failed, so this call takes the immediate road
        // and returns true. The return value tells where the audio came from; the signal's second
        // argument tells whether the file was written.
        QVERIFY(m_tts->doTextToSpeech(save));
        QCOMPARE(finished.size(), 2);
        QCOMPARE(finished.at(1).at(1).toBool(), false);
        QVERIFY(m_host->inserted.isEmpty());
    }

    // Without a complete account nothing connects and the dialog can say what to fill in.
    void noAccount()
    {
        setAccount(m_server->host(), false);
        QSignalSpy finished(m_tts.get(), &CTextToSpeechController::textToSpeechFileFinished);
        QVERIFY(!m_tts->checkService());
        QVERIFY(!m_tts->doTextToSpeech(speechtest::request(QStringLiteral("Hello"), QStringLiteral("play"))));
        QVERIFY(!m_tts->isGenerating());
        // Even a request to play reports its failure through the file signal, and does so before
        // the call returns.
        QCOMPARE(finished.size(), 1);
        QVERIFY(m_tts->setupHint().contains(servicekeys::accountFilePath(QStringLiteral("translation"))));
        QVERIFY(m_tts->setupHint().contains(QStringLiteral("VMC_TRANSLATION_API_SECRET")));
        // A connection would have been asked for by now: no time passes, the queue is run once.
        QCoreApplication::processEvents();
        QCOMPARE(m_server->connections, 0);
        setAccount(m_server->host(), true);
        // The controller is still the one init() made, so the account must be read again at each
        // check and not once at construction.
        QVERIFY(m_tts->checkService());
        QVERIFY(m_tts->setupHint().isEmpty());
    }

    // A voice outside the list is refused before anything connects.
    void unknownVoiceRefused()
    {
        // The list has two voices with the indices 0 and 1, so 2 and -1 are the nearest values
        // outside it on either side.
        QVERIFY(!m_tts->doTextToSpeech(speechtest::request(QStringLiteral("Hi"), QStringLiteral("play"), 50, 2)));
        QVERIFY(!m_tts->doTextToSpeech(speechtest::request(QStringLiteral("Hi"), QStringLiteral("play"), 50, -1)));
        QVERIFY(!m_tts->isGenerating());
        QCOMPARE(m_server->connections, 0);
        QCOMPARE(m_tts->voiceEngine().size(), 2);
    }

    void replies_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("audio");
        // "AAEC" decodes to the bytes 0, 1 and 2. The explicit length 3 is needed because the
        // expected array starts with a zero byte, where a plain C string would end.
        QTest::newRow("audio") << QByteArray(R"({"code":0,"data":{"audio":"AAEC","status":2}})")
                               << int(SpeechService::Reply::Audio) << QByteArray("\x00\x01\x02", 3);
        QTest::newRow("not JSON") << QByteArray("<html>") << int(SpeechService::Reply::Ignored) << QByteArray();
        QTest::newRow("no code") << QByteArray(R"({"data":{"audio":"AAEC"}})") << int(SpeechService::Reply::Ignored)
                                 << QByteArray();
        QTest::newRow("data null") << QByteArray(R"({"code":0,"data":null})") << int(SpeechService::Reply::Ignored)
                                   << QByteArray();
        // A code that is present but not a number counts as a refusal, whereas a message with no
        // code at all is ignored. Only the number 0 lets the audio be read.
        QTest::newRow("code as text") << QByteArray(R"({"code":"0","data":{"audio":"AAEC"}})")
                                      << int(SpeechService::Reply::Refused) << QByteArray();
        QTest::newRow("code 10105") << QByteArray(R"({"code":10105})") << int(SpeechService::Reply::Refused)
                                    << QByteArray();
        // "*" is outside the Base64 alphabet. Such audio is reported as bad and left empty, not
        // decoded as far as it goes.
        QTest::newRow("audio not Base64") << QByteArray(R"({"code":0,"data":{"audio":"**not base64**"}})")
                                          << int(SpeechService::Reply::BadAudio) << QByteArray();
        QTest::newRow("audio a number") << QByteArray(R"({"code":0,"data":{"audio":12}})")
                                        << int(SpeechService::Reply::BadAudio) << QByteArray();
    }

    void replies()
    {
        QFETCH(QByteArray, message);
        QFETCH(int, kind);
        QFETCH(QByteArray, audio);
        const SpeechService::Reply reply = SpeechService::readReply(message);
        QCOMPARE(int(reply.kind), kind);
        QCOMPARE(reply.audio, audio);
    }

    void titles_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("title");
        QTest::newRow("short") << "Hi" << "Hi";
        // Each kind of line break is removed before the cut: the text becomes "abcdefgh ij", and
        // its first eight characters are the title. In the next row the blank counts as one of the
        // eight.
        QTest::newRow("line breaks") << "ab\r\ncd\nef\rgh ij" << "abcdefgh";
        QTest::newRow("long") << "Twelve chars" << "Twelve c";
    }

    void titles()
    {
        QFETCH(QString, content);
        QFETCH(QString, title);
        QCOMPARE(CTextToSpeechController::titleOf(content), title);
    }

    // Batch tasks: one per text, ended by asking and waiting.
    void batchTasks()
    {
        // The text "one" occurs twice and shares one task, so three entries give a count of 2.
        QList<CTextToSpeechParam> params;
        for (const char *text : {"one", "two", "one"}) {
            CTextToSpeechParam param;
            param.strText = QString::fromLatin1(text);
            params << param;
        }
        QVERIFY(m_tts->textToSpeechFileMulti(params));
        QCOMPARE(m_tts->taskCount(), 2);
        // The slot is called directly, as if a task had reported. A failed task leaves the list
        // just as a successful one would, while a text that has no task changes nothing.
        m_tts->onTextToSpeechFinished(QStringLiteral("one"), false);
        QCOMPARE(m_tts->taskCount(), 1);
        m_tts->onTextToSpeechFinished(QStringLiteral("elsewhere"), true);
        QCOMPARE(m_tts->taskCount(), 1);
    }
};

VMC_TEST_CLASS(TestTextToSpeech)
#include "tst_media_texttospeech.moc"
