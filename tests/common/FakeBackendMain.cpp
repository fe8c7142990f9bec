// The fake back end as a program of its own, for walks of the online
// features (tools/fake-backend.sh starts it):
//
//   fake-backend <state folder> [port]
//
// It listens on 127.0.0.1 (any free port unless given), writes the port to
// <state>/port, and appends every request it reads to <state>/requests.log
// (method, target, headers, body or multipart part names). The account
// "walker" logs in with the password "walker-pass"; any other log-in fails.
// While <state>/expire exists, every request that carries a token is answered
// with code 12 (token expired), and while <state>/refuse-auto-login exists the
// automatic login's user-information request is. The update query offers the
// version written in <state>/offer (none while it is missing), with an
// installer address on this server whose fetch the record would show. The
// user-message poll is asked to run every 15 s. The AI painting requests are
// answered with pictures made here (FakeBackendAi.h: ai-fail, ai-stall), the
// window's own REST calls as FakeBackendWeb.h says, the material library's
// classes, pages, counters and thumbnails as FakeBackendMaterial.h says, the
// pages that call the program's bridge as FakeBackendPages.h says, the user's
// albums as FakeBackendAlbum.h says.
//
// Beside it runs the relay (secure web socket, port in <state>/relay-port)
// with a phone of walker's registered on it. The phone keeps what the
// computer sends it in <state>/phone/, and acts on files dropped in <state>:
// "phone-offer-direct" (asks the computer's address over the relay, then
// offers a picture on a direct connection), "phone-offer-text" (the same with
// a text file), "phone-offer-relay" (offers a
// picture that lies on this server through the relay) and
// "phone-offer-stranger" (a second phone that never asked for the address
// offers a picture directly). Each file is removed once acted on.

#include "FakeBackend.h"
#include "FakeBackendAi.h"
#include "FakeBackendAlbum.h"
#include "FakeBackendMaterial.h"
#include "FakeBackendPages.h"
#include "FakeBackendShare.h"
#include "FakeBackendWeb.h"
#include "FakePng.h"
#include "FakeRelay.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <QImage>
#include <QPainter>
#include <QTimer>

using vmctest::FakeAnswer;
using vmctest::FakeRequest;

namespace {

const QString kAccount = QStringLiteral("walker");
const QString kPassword = QStringLiteral("walker-pass");
const QString kToken = QStringLiteral("walker-token-1");

QString digestOf(const QString &password)
{
    return QString::fromLatin1(QCryptographicHash::hash(password.toLatin1(), QCryptographicHash::Md5).toHex());
}

// A picture the phone offers: a gradient with a mark, as PNG.
QByteArray phonePicture(const QColor &colour)
{
    QImage image(320, 240, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 320, 240);
    g.setColorAt(0, colour);
    g.setColorAt(1, Qt::white);
    p.fillRect(image.rect(), g);
    p.fillRect(120, 80, 80, 80, Qt::black);
    p.end();
    return vmctest::pngBytes(image);
}

FakeAnswer respond(const QString &state, const FakeRequest &request)
{
    if (request.path == "/files/phone-relay.png")
        return FakeAnswer::bytes(phonePicture(Qt::darkGreen), "image/png");
    if (request.path == "/api/v1/upload")
        return FakeAnswer::envelope(0, QJsonObject{{QStringLiteral("url"),
                                                    QStringLiteral("https://%1/files/uploaded.png")
                                                        .arg(QString::fromLatin1(request.header("host")))}});
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    if (request.path == "/api/v1/pc/pclogin") {
        if (body.value(QStringLiteral("account")).toString() == kAccount
            && body.value(QStringLiteral("password")).toString() == digestOf(kPassword))
            return FakeAnswer::envelope(0, QJsonObject{{QStringLiteral("token"), kToken},
                                                       {QStringLiteral("headimgurl"),
                                                        QStringLiteral("https://%1/files/avatar.png")
                                                            .arg(QString::fromLatin1(request.header("host")))},
                                                       {QStringLiteral("nickName"), kAccount},
                                                       {QStringLiteral("account"), kAccount},
                                                       {QStringLiteral("userId"), 7}});
        return FakeAnswer::envelope(3, QJsonValue(), QStringLiteral("wrong account or password"));
    }
    const QString token = request.queryValue(QStringLiteral("token"));
    if (!token.isEmpty() && QFileInfo::exists(state + QStringLiteral("/expire")))
        return FakeAnswer::envelope(12, QJsonValue(), QStringLiteral("token has expired"));
    if (request.path == "/upgradePackage/upgrade") {
        QFile offer(state + QStringLiteral("/offer"));
        if (!offer.open(QIODevice::ReadOnly))
            return FakeAnswer::envelope(0, QJsonObject());
        const QString version = QString::fromUtf8(offer.readAll()).trimmed();
        const QString installer = QStringLiteral("https://%1/setup.bin").arg(QString::fromLatin1(request.header("host")));
        return FakeAnswer::envelope(0, QJsonObject{{QStringLiteral("versionNum"), version},
                                                   {QStringLiteral("versionMsg"), QStringLiteral("A walk's offer")},
                                                   {QStringLiteral("update"), 1},
                                                   {QStringLiteral("url"), installer}});
    }
    if (request.path == "/setup.bin")
        return FakeAnswer::bytes("not an installer", "application/octet-stream");
    if (request.path == "/api/v1/pc/getUserInfo") {
        if (token != kToken || QFileInfo::exists(state + QStringLiteral("/refuse-auto-login")))
            return FakeAnswer::envelope(12, QJsonValue(), QStringLiteral("token has expired"));
        return FakeAnswer::envelope(0, QJsonObject{{QStringLiteral("account"), kAccount},
                                                   {QStringLiteral("nickName"), kAccount}});
    }
    if (request.path == "/api/v1/user/message/getmessagelist") {
        if (token != kToken)
            return FakeAnswer::envelope(0, QJsonArray());
        // Twelve messages, the welcome the oldest: the program keeps the ten newest.
        QJsonArray messages;
        for (int id = 12; id >= 1; --id) {
            messages.append(QJsonObject{
                {QStringLiteral("id"), id},
                {QStringLiteral("status"), 0},
                {QStringLiteral("title"), id == 1 ? QStringLiteral("Welcome") : QStringLiteral("Message %1").arg(id)},
                {QStringLiteral("describtion"),
                 id == 1 ? QStringLiteral("Hello, walker.") : QStringLiteral("Number %1 of twelve.").arg(id)},
                {QStringLiteral("createtime"), QStringLiteral("2026-01-%1 10:00:00").arg(id, 2, 10, QLatin1Char('0'))}});
        }
        return FakeAnswer::envelope(0, messages);
    }
    // The albums keep what was uploaded for as long as the server runs.
    static vmctest::FakeAlbums albums;
    FakeAnswer album;
    if (albums.answer(request, &album))
        return album;
    FakeAnswer ai;
    if (vmctest::answerAiRequest(state, request, &ai))
        return ai;
    if (vmctest::answerShareRequest(request, &ai))
        return ai;
    if (vmctest::answerMaterialRequest(request, &ai))
        return ai;
    FakeAnswer web;
    if (vmctest::answerWebRequest(request, &web))
        return web;
    if (vmctest::answerPageRequest(request, &web))
        return web;
    // Walks need not wait ten minutes for the message poll.
    if (request.path == "/api/v1/common/queryparambyname") {
        if (request.queryValue(QStringLiteral("name")) == QLatin1String("messagetimer"))
            return FakeAnswer::envelope(0, QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("messagetimer")},
                                                                  {QStringLiteral("value"), QStringLiteral("15")}}});
        return FakeAnswer::envelope(0, QJsonArray());
    }
    return FakeAnswer::envelope(0, QJsonObject());
}

void record(const QString &state, const FakeRequest &request)
{
    QFile log(state + QStringLiteral("/requests.log"));
    if (!log.open(QIODevice::Append))
        return;
    QTextStream out(&log);
    out << "== https " << request.method << ' ' << request.target << '\n';
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it)
        out << it.key() << ": " << it.value() << '\n';
    if (request.parts.isEmpty()) {
        out << request.body << '\n';
    } else {
        for (const vmctest::FakePart &part : request.parts) {
            out << "part " << part.name;
            if (part.hasFileName)
                out << " file=" << part.fileName;
            out << '\n';
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: fake-backend <state folder> [port]\n";
        return 2;
    }
    const QString state = QDir(args.at(1)).absolutePath();
    QDir().mkpath(state);
    vmctest::FakeBackend server(quint16(args.value(2).toUInt()));
    if (!server.isListening()) {
        QTextStream(stderr) << "fake-backend: cannot listen: " << server.errorString() << '\n';
        return 1;
    }
    server.setResponder([state](const FakeRequest &request) { return respond(state, request); });
    server.setRecorder([state](const FakeRequest &request) { record(state, request); });
    vmctest::FakeRelay relay;
    if (!relay.isListening()) {
        QTextStream(stderr) << "fake-backend: the relay cannot listen\n";
        return 1;
    }
    QFile relayPort(state + QStringLiteral("/relay-port"));
    if (relayPort.open(QIODevice::WriteOnly | QIODevice::Truncate))
        relayPort.write(QByteArray::number(relay.port()) + '\n');
    relayPort.close();
    vmctest::FakePhone phone(relay.address(), kAccount, QStringLiteral("walk-phone"));
    vmctest::FakePhone stranger(QString(), kAccount, QStringLiteral("stranger-phone"));
    const QString base = server.baseUrl();
    // The phone's commands, and what the computer sent it, every half second.
    QTimer poll;
    bool exchanging = false;
    QString offerName;
    QByteArray offerBytes;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const auto take = [&state](const char *name) { return QFile::remove(state + QLatin1Char('/') + QLatin1String(name)); };
        if (take("phone-offer-relay"))
            phone.offerRelay(kAccount, QStringLiteral("phone-relay.png"), base + QStringLiteral("/files/phone-relay.png"),
                             qint32(phonePicture(Qt::darkGreen).size()));
        const bool picture = take("phone-offer-direct");
        const bool text = !picture && take("phone-offer-text");
        if (picture || text) {
            offerName = picture ? QStringLiteral("phone-direct.png") : QStringLiteral("phone-notes.txt");
            offerBytes = picture ? phonePicture(Qt::darkBlue) : QByteArray("A note from the phone.\n");
            phone.exchangeReply = QJsonObject();
            phone.requestExchange(kAccount);
            exchanging = true;
        }
        if (exchanging && !phone.exchangeReply.isEmpty()) {
            exchanging = false;
            phone.offerDirect(QStringLiteral("127.0.0.1"), quint16(phone.exchangeReply.value(QStringLiteral("ipport")).toInt()),
                              kAccount, offerName, offerBytes);
        }
        if (take("phone-offer-stranger"))
            stranger.offerDirect(QStringLiteral("127.0.0.1"), 9394, kAccount, QStringLiteral("stranger.png"),
                                 phonePicture(Qt::darkRed));
        QDir().mkpath(state + QStringLiteral("/phone"));
        for (auto it = phone.receivedFiles.cbegin(); it != phone.receivedFiles.cend(); ++it) {
            QFile out(state + QStringLiteral("/phone/") + QFileInfo(it.key()).fileName());
            if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                out.write(it.value());
        }
    });
    poll.start(500);
    QFile port(state + QStringLiteral("/port"));
    if (port.open(QIODevice::WriteOnly | QIODevice::Truncate))
        port.write(QByteArray::number(server.serverPort()) + '\n');
    port.close();
    return app.exec();
}
