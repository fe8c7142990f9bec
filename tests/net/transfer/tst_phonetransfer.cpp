// The network hub's phone transfer against a secure loopback relay, a
// scripted phone and the fake back end: registering, reconnecting, files in
// both directions over direct connections and through the back end, and the
// offers the hub must not take.

#include "TestMain.h"
#include "FakeRelay.h"
#include "NetFixture.h"

#include "net/CustomTcpSocket.h"
#include "net/MainController.h"
#include "net/transfer/IMClient.h"
#include "net/transfer/SendFileTask.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using nettest::NetFixture;
using vmctest::FakeAnswer;
using vmctest::FakePhone;
using vmctest::FakeRelay;

namespace {

// The hub and the phones that are to reach it use the same account, since transfers run between
// the devices of one user.
const QString kUser = QStringLiteral("walker");

// Points the hub at the fixture's fake back end and at the loopback relay. Without ownUpload the
// upload address stays empty, and the hub asks the application to upload by emitting
// uploadRequest.
CMainControllerConfig configFor(const NetFixture &f, const FakeRelay &relay, bool ownUpload = true)
{
    CMainControllerConfig c;
    c.loginUrl = f.server.url(QStringLiteral("/api/v1/pc/pclogin"));
    c.userInfoUrl = f.server.url(QStringLiteral("/api/v1/pc/getUserInfo"));
    if (ownUpload)
        c.uploadUrl = f.server.url(QStringLiteral("/api/v1/upload"));
    c.serverIp = relay.address();
    c.serverPort = 80;
    c.localIp = QStringLiteral("127.0.0.1");
    // Port 0 lets the system pick a free port, so tests running side by side do not collide. The
    // real port is read from the hub's filePort().
    c.filePort = 0;
    // Five retries after the first attempt make six requests, the number the failing relay
    // download is checked against.
    c.retryCount = 5;
    c.receiveFolder = f.file(QStringLiteral("received/"));
    c.terminalCode = QStringLiteral("pc-1");
    return c;
}

// Fills the block with a pattern that is the same on each run. As 31 is odd, i * 31 + 7 passes
// through all 256 byte values before it repeats: 7, 38, 69 and so on. Zero bytes and bytes that
// are not text are therefore included, and a lost or shifted part shows in the comparison.
QByteArray pictureBytes(int size)
{
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char(i * 31 + 7);
    return b;
}

// A file that cannot be opened gives a text of its own, so it is not mistaken for an empty file.
QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A hub logged on as walker and registered with the relay.
struct Session
{
    // The spies are attached in the initializer list and the logon follows in the body, so no
    // signal caused by the logon can be missed.
    explicit Session(NetFixture &f, FakeRelay &relay, bool ownUpload = true)
        : hub(configFor(f, relay, ownUpload))
        , registered(&hub, &CMainController::userRegister)
        , requests(&hub, &CMainController::fileSendRequest)
        , finished(&hub, &CMainController::downloadFinish)
        , responses(&hub, &CMainController::fileSendReponse)
    {
        // The long first interval keeps repeated registrations out of the tests that count them;
        // the short second one makes a lost connection come back quickly. Both are set before the
        // logon starts the registering.
        hub.setRegisterIntervals(60000, 50);
        hub.acceptAutoLogin(QJsonObject{{QStringLiteral("account"), kUser}});
    }
    // Looks through the signals already recorded as well as new ones. A plain wait() on the spy
    // would miss a registration that was reported before the call, and the first signal alone
    // could be a failed attempt.
    bool waitRegistered()
    {
        return QTest::qWaitFor(
            [this] {
                for (int i = 0; i < registered.size(); ++i) {
                    if (registered.at(i).value(0).toBool())
                        return true;
                }
                return false;
            },
            10000);
    }
    // Received files go into a folder of the account's name below the receive folder, whose
    // configured path already ends in a slash.
    QString folder() const { return hub.receiveFolder() + kUser + QStringLiteral("/"); }

    // The hub must stay the first member: members are constructed in this order, and the spies
    // below take its address and connect to its signals. On destruction the spies go first.
    CMainController hub;
    QSignalSpy registered;
    QSignalSpy requests;
    QSignalSpy finished;
    QSignalSpy responses;
};

} // namespace

// The tests that need a relay make their own fixture, relay and session, in that order. Locals are
// destroyed in reverse, so phones and hub are gone before the servers they talk to. Signals and
// socket data arrive only while an event loop runs, hence the waits and polling macros between the
// steps.
class TestPhoneTransfer : public QObject
{
    Q_OBJECT

private slots:
    void registerAndReconnect()
    {
        NetFixture f;
        FakeRelay relay;
        QVERIFY(relay.isListening());
        Session s(f, relay);
        QVERIFY(s.waitRegistered());
        // Exactly one registration is expected here, which holds because the session set the
        // repeat interval to a minute.
        QCOMPARE(relay.countOf(QStringLiteral("register")), 1);
        QCOMPARE(relay.received.first().value(QStringLiteral("userfrom")).toString(), kUser);

        // The relay goes away: reported, then the hub comes back and registers again.
        const int before = s.registered.size();
        // The number of signals was taken just before, so the first report after the loss is the
        // one at index before, whatever follows it.
        relay.dropClients();
        QTRY_VERIFY_WITH_TIMEOUT(s.registered.size() > before, 10000);
        QCOMPARE(s.registered.at(before).value(0).toBool(), false);
        // A lost connection is reported with code 0, in contrast to the 401 of a refusal below.
        QCOMPARE(s.registered.at(before).value(1).toInt(), 0);
        // Until the relay answers, the reconnect timer may register once more.
        QTRY_VERIFY_WITH_TIMEOUT(relay.countOf(QStringLiteral("register")) >= 2, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(s.registered.last().value(0).toBool(), 10000);

        // A refused registration is reported with its status; the timer still registers again.
        relay.setRegisterStatus(401);
        // With the interval cut from a minute to 50 ms, the timer registers again during the test
        // and meets the relay's new status.
        s.hub.setRegisterIntervals(50, 50);
        QTRY_VERIFY_WITH_TIMEOUT(s.registered.last().value(1).toInt() == 401, 10000);
        QVERIFY(!s.registered.last().value(0).toBool());
        // The count is taken after the 401 was seen. That it still grows shows that a refusal does
        // not stop the timer.
        const int registers = relay.countOf(QStringLiteral("register"));
        QTRY_VERIFY_WITH_TIMEOUT(relay.countOf(QStringLiteral("register")) > registers, 10000);

        // Leaving: unregistered, back to anonymous, the list cleared.
        QSignalSpy cleared(&s.hub, &CMainController::clearSendFiles);
        // With a connection the call returns true, and the cleared list and the user name are in
        // place when it returns. The frame itself travels later, so its arrival at the relay is
        // polled for.
        QVERIFY(s.hub.registerUser(false));
        QCOMPARE(cleared.count(), 1);
        QCOMPARE(s.hub.userName(), QStringLiteral("anonymous"));
        QTRY_COMPARE_WITH_TIMEOUT(relay.countOf(QStringLiteral("unregister")), 1, 10000);
    }

    void unregisteringWhileDisconnected()
    {
        NetFixture f;
        // Only the receive folder is set and no relay is named, so the hub can log on but has no
        // connection to sign off over.
        CMainControllerConfig c;
        c.receiveFolder = f.file(QStringLiteral("received/"));
        CMainController hub(c);
        hub.acceptAutoLogin(QJsonObject{{QStringLiteral("account"), kUser}});
        // The history opens with the logon and does not wait for the relay.
        QVERIFY(hub.imClient()->isHistoryOpen());
        QSignalSpy registered(&hub, &CMainController::userRegister);
        // The call returns false and reports 404 because no frame could be sent. The local part of
        // leaving happens all the same: the history is closed and the user is anonymous again.
        QVERIFY(!hub.registerUser(false));
        QCOMPARE(registered.count(), 1);
        QCOMPARE(registered.first().value(1).toInt(), 404);
        QVERIFY(!hub.imClient()->isHistoryOpen());
        QCOMPARE(hub.userName(), QStringLiteral("anonymous"));
        // Not logged on: nothing is offered over the relay.
        QString guid;
        // The offer is refused before a task is made for it, so nothing is left in the list that
        // could be sent later.
        QVERIFY(!hub.sendSelectedFile(kUser, QStringLiteral("a.png"), f.file(QStringLiteral("a.png")),
                                      QStringLiteral("Image file"), QString(), false, guid));
        QCOMPARE(hub.sendFileTask()->count(), 0);
    }

    void exchangesAreAnsweredOnlyForTheLoggedOnUser()
    {
        NetFixture f;
        FakeRelay relay;
        Session s(f, relay);
        QVERIFY(s.waitRegistered());
        FakePhone stranger(relay.address(), QStringLiteral("mallory"));
        QTRY_VERIFY_WITH_TIMEOUT(stranger.isRegistered(), 10000);
        FakePhone phone(relay.address(), kUser);
        QTRY_VERIFY_WITH_TIMEOUT(phone.isRegistered(), 10000);
        // The stranger's exchange reaches no one of its name; one addressed to
        // walker from the stranger is answered for walker's phone only...
        stranger.requestExchange(QStringLiteral("mallory"));
        phone.requestExchange(kUser);
        QTRY_VERIFY_WITH_TIMEOUT(!phone.exchangeReply.isEmpty(), 10000);
        // The port must be the one the hub really listens on and not the configured 0.
        QCOMPARE(phone.exchangeReply.value(QStringLiteral("ipport")).toInt(), int(s.hub.filePort()));
        QCOMPARE(phone.exchangeReply.value(QStringLiteral("ipaddr")).toString(), QStringLiteral("127.0.0.1"));
        QVERIFY(stranger.exchangeReply.isEmpty());

        // An exchange that names another account reaches the hub anyway: unanswered.
        // (The hub's answers carry its terminal code; the phone answers too.)
        const auto answers = [&relay] {
            int n = 0;
            for (const QJsonObject &d : relay.received)
                n += d.value(QStringLiteral("origmethod")).toString() == QLatin1String("exchange")
                             && d.value(QStringLiteral("uidto")).toString() == QLatin1String("pc-1")
                         ? 1
                         : 0;
            return n;
        };
        QCOMPARE(answers(), 1);
        // Broadcasting passes by the relay's delivery by account, so the hub receives a frame that
        // was not meant for it and must judge the account itself.
        relay.broadcast(QJsonObject{{QStringLiteral("method"), QStringLiteral("exchange")},
                                    {QStringLiteral("platformfrom"), 2},
                                    {QStringLiteral("seqid"), QStringLiteral("x1")},
                                    {QStringLiteral("userfrom"), QStringLiteral("mallory")},
                                    {QStringLiteral("userto"), QStringLiteral("mallory")},
                                    {QStringLiteral("ipaddr"), QStringLiteral("127.0.0.1")},
                                    {QStringLiteral("ipport"), 9}});
        // Walker's phone asks again: the hub reads that after the frame above,
        // and its answer reaches the relay after any answer to that frame.
        phone.exchangeReply = QJsonObject();
        phone.requestExchange(kUser);
        QTRY_VERIFY_WITH_TIMEOUT(!phone.exchangeReply.isEmpty(), 10000);
        // One answer from before and one for this second request make two. An answer to the frame
        // with seqid "x1" would have made three.
        QCOMPARE(answers(), 2);
        // Logged off: no exchange is answered, not even for walker's phone.
        const int signOffs = relay.countOf(QStringLiteral("unregister"));
        s.hub.registerUser(false);
        phone.exchangeReply = QJsonObject();
        // Signed off again, now as "anonymous": the relay's answer to this
        // sign-off names the hub's current user, so the hub takes it.
        QSignalSpy signedOff(&s.hub, &CMainController::userUnregister);
        s.hub.registerUser(false);
        relay.broadcast(QJsonObject{{QStringLiteral("method"), QStringLiteral("exchange")},
                                    {QStringLiteral("platformfrom"), 2},
                                    {QStringLiteral("seqid"), QStringLiteral("x2")},
                                    {QStringLiteral("userfrom"), kUser},
                                    {QStringLiteral("userto"), kUser},
                                    {QStringLiteral("ipaddr"), QStringLiteral("127.0.0.1")},
                                    {QStringLiteral("ipport"), 9}});
        // The relay answers the sign-off after it has sent the frame above: with
        // that answer the hub has read the frame, and a further sign-off reaches
        // the relay after any answer to it.
        QVERIFY(signedOff.wait(10000));
        s.hub.registerUser(false);
        // Three sign-offs since the count was taken. When the last has arrived, an answer to "x2"
        // would already be in the relay's record, and the number of answers is still two.
        QTRY_COMPARE_WITH_TIMEOUT(relay.countOf(QStringLiteral("unregister")), signOffs + 3, 10000);
        QCOMPARE(answers(), 2);

        // Another address of the computer on the same port is what phones are told from then on.
        const quint16 port = s.hub.filePort();
        // The address changes while the port stays the same, and the hub must go on using that
        // port.
        s.hub.setLocalIP(QStringLiteral("10.1.2.3"), port);
        QCOMPARE(s.hub.config().localIp, QStringLiteral("10.1.2.3"));
        QCOMPARE(s.hub.filePort(), port);
    }

    // A row gives the name the phone offers, the name the file must get, bytes sent after the
    // file, the number of bytes after which the phone hangs up (-1 for never), and whether pic.png
    // exists beforehand. A null landsAs means that no file may remain.
    void phoneToComputerDirect_data()
    {
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QString>("landsAs");
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<int>("closeAfter");
        QTest::addColumn<bool>("occupy");
        QTest::newRow("exact size") << "pic.png" << "pic.png" << QByteArray() << -1 << false;
        QTest::newRow("extra bytes") << "pic.png" << "pic.png" << QByteArray("TRAILING-NOT-A-FRAME") << -1 << false;
        // Only the last component of an offered name counts, so "../x" is stored as "x" inside the
        // user's folder and not one level above it.
        QTest::newRow("parent folder") << "../x" << "x" << QByteArray() << -1 << false;
        QTest::newRow("two components") << "a/b" << "b" << QByteArray() << -1 << false;
        // Backslashes separate folders too, even though the system running the test would allow
        // them in a file name.
        QTest::newRow("backslash") << "..\\..\\evil.png" << "evil.png" << QByteArray() << -1 << false;
        // The test sends a single blank for this row. Nothing usable is left of such a name, and
        // the file is called "file".
        QTest::newRow("empty") << "" << "file" << QByteArray() << -1 << false;
        QTest::newRow("taken") << "pic.png" << "pic (1).png" << QByteArray() << -1 << true;
        // The phone stops after 300 of the 5000 bytes.
        QTest::newRow("early close") << "pic.png" << QString() << QByteArray() << 300 << false;
    }

    void phoneToComputerDirect()
    {
        QFETCH(QString, offered);
        QFETCH(QString, landsAs);
        QFETCH(QByteArray, extra);
        QFETCH(int, closeAfter);
        QFETCH(bool, occupy);
        NetFixture f;
        FakeRelay relay;
        Session s(f, relay);
        QVERIFY(s.waitRegistered());
        FakePhone phone(relay.address(), kUser);
        QTRY_VERIFY_WITH_TIMEOUT(phone.isRegistered(), 10000);
        // The hub remembers that it gave its address to this phone over the relay. Without this
        // step the offer below would need a confirmation, as offersTheHubMustNotTakeAlone shows.
        phone.requestExchange(kUser);
        QTRY_VERIFY_WITH_TIMEOUT(!phone.exchangeReply.isEmpty(), 10000);
        QDir().mkpath(s.folder());
        // An existing file of the same name must survive: the new one is stored as "pic (1).png",
        // and the old content is checked at the end.
        if (occupy) {
            QFile taken(s.folder() + QStringLiteral("pic.png"));
            QVERIFY(taken.open(QIODevice::WriteOnly));
            taken.write("MINE");
        }

        const QByteArray bytes = pictureBytes(5000);
        phone.offerDirect(QStringLiteral("127.0.0.1"), s.hub.filePort(), kUser,
                          offered.isEmpty() ? QStringLiteral(" ") : offered, bytes, -1, extra, closeAfter);
        QVERIFY(s.requests.wait(10000));
        // The values of the request signal used in these tests are the guid at 0, the offered name
        // at 2, the file's address at 5 and at 6 whether the phone is connected directly.
        const QString guid = s.requests.first().value(0).toString();
        QCOMPARE(s.requests.first().value(6).toBool(), true);
        // The phone was given the address over the relay: no confirmation needed.
        QVERIFY(!s.hub.needsConfirmation(guid));
        // The two flags are the user's decision and the direct connection, in that order. The
        // bytes start to flow only after this answer.
        QVERIFY(s.hub.acceptFile(guid, kUser, true, true, s.requests.first().value(2).toString()));
        QVERIFY(s.finished.wait(10000));
        const QString path = s.finished.first().value(2).toString();
        QCOMPARE(s.finished.first().value(0).toString(), guid);
        // The transfer that broke off must be reported as failed, leave not even a partial file in
        // the folder, and end with result 502. The result is polled for, as it may be set after
        // the signal.
        if (landsAs.isEmpty()) {
            QCOMPARE(s.finished.first().value(1).toBool(), false);
            QCOMPARE(QDir(s.folder()).entryList(QDir::Files), QStringList());
            QTRY_COMPARE_WITH_TIMEOUT(s.hub.sendFileTask()->taskOfGuid(guid)->result, 502, 5000);
            return;
        }
        QCOMPARE(s.finished.first().value(1).toBool(), true);
        QCOMPARE(path, s.folder() + landsAs);
        // The content is exactly the 5000 bytes offered. In the row with extra bytes, the 20 that
        // follow belong neither to the file nor to a new frame.
        QCOMPARE(contentOf(path), bytes);
        // The partial file next to the target must be gone once the transfer is complete.
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".part")));
        if (occupy)
            QCOMPARE(contentOf(s.folder() + QStringLiteral("pic.png")), QByteArray("MINE"));
        const CTaskItem *task = s.hub.sendFileTask()->taskOfGuid(guid);
        QVERIFY(task);
        // A received file ends with status 3 whether it succeeded or not; the result tells the two
        // apart, 200 here and 500 for a declined offer.
        QCOMPARE(task->status, 3);
        QCOMPARE(task->result, 200);
        QCOMPARE(phone.offerAnswers.value(phone.lastSeqid), 200);
    }

    void offersTheHubMustNotTakeAlone()
    {
        NetFixture f;
        FakeRelay relay;
        Session s(f, relay);
        QVERIFY(s.waitRegistered());
        // The empty relay address leaves this phone with direct connections only, so the hub has
        // never told it where to connect.
        FakePhone phone(QString(), kUser);
        // For another account: answered 500 at once, never offered to the user.
        phone.offerDirect(QStringLiteral("127.0.0.1"), s.hub.filePort(), QStringLiteral("someone-else"),
                          QStringLiteral("a.png"), pictureBytes(10));
        // A seqid without an answer reads as 0 from the map, so the polling goes on until the hub
        // has replied.
        QTRY_COMPARE_WITH_TIMEOUT(phone.offerAnswers.value(phone.lastSeqid), 500, 10000);
        QCOMPARE(s.requests.count(), 0);

        // From a phone that was never given the address: it waits for the user's Accept.
        const QByteArray bytes = pictureBytes(64);
        phone.offerDirect(QStringLiteral("127.0.0.1"), s.hub.filePort(), kUser, QStringLiteral("b.png"), bytes);
        QVERIFY(s.requests.wait(10000));
        const QString guid = s.requests.first().value(0).toString();
        // The offer is shown to the user, but it is marked as one that must not be accepted
        // without asking.
        QVERIFY(s.hub.needsConfirmation(guid));
        // Accepting is the confirmation. It clears the mark, and the transfer then runs like any
        // other.
        QVERIFY(s.hub.acceptFile(guid, kUser, true, true, QStringLiteral("b.png")));
        QVERIFY(!s.hub.needsConfirmation(guid));
        QVERIFY(s.finished.wait(10000));
        QCOMPARE(contentOf(s.finished.first().value(2).toString()), bytes);

        // Declined: answered 500, recorded 3/500.
        phone.offerDirect(QStringLiteral("127.0.0.1"), s.hub.filePort(), kUser, QStringLiteral("c.png"), bytes);
        QVERIFY(s.requests.wait(10000));
        // The request for b.png is still in the spy, so the latest entry is the one for c.png.
        const QString declined = s.requests.last().value(0).toString();
        // The third argument false declines. The phone gets its answer, the task keeps the 500,
        // and no file is created.
        QVERIFY(s.hub.acceptFile(declined, kUser, false, true, QStringLiteral("c.png")));
        QTRY_COMPARE_WITH_TIMEOUT(phone.offerAnswers.value(phone.lastSeqid), 500, 10000);
        QCOMPARE(s.hub.sendFileTask()->taskOfGuid(declined)->result, 500);
        QVERIFY(!QFileInfo::exists(s.folder() + QStringLiteral("c.png")));
    }

    void phoneToComputerByRelay_data()
    {
        QTest::addColumn<bool>("available");
        QTest::newRow("downloaded") << true;
        QTest::newRow("retried to 502") << false;
    }

    void phoneToComputerByRelay()
    {
        QFETCH(bool, available);
        NetFixture f;
        FakeRelay relay;
        const QByteArray bytes = pictureBytes(3000);
        // In the other row the fake server is given no answer for this path, so the attempts to
        // download fail.
        if (available)
            f.server.answer("/files/r.png", FakeAnswer::bytes(bytes, "image/png"));
        Session s(f, relay);
        QVERIFY(s.waitRegistered());
        FakePhone phone(relay.address(), kUser);
        QTRY_VERIFY_WITH_TIMEOUT(phone.isRegistered(), 10000);
        // The phone uploads nothing itself here: it names an address at the back end and a size.
        // The folder in the offered name must be dropped, as for direct transfers.
        phone.offerRelay(kUser, QStringLiteral("../r.png"), f.server.url(QStringLiteral("/files/r.png")), 3000);
        QVERIFY(s.requests.wait(10000));
        const QList<QVariant> offer = s.requests.first();
        QCOMPARE(offer.value(6).toBool(), false);
        const QString guid = offer.value(0).toString();
        QVERIFY(s.hub.acceptFile(guid, kUser, true, false, offer.value(2).toString()));
        // For an offer over the relay the hub uses the phone's sequence id as the guid, so the
        // answer can be looked up by it.
        QTRY_COMPARE_WITH_TIMEOUT(phone.offerAnswers.value(guid), 200, 10000);
        // Accepting only answers the phone. The download is a separate step that the caller starts
        // with the address and name from the offer.
        QVERIFY(s.hub.downloadFile(guid, kUser, offer.value(5).toString(), offer.value(2).toString()));
        QVERIFY(s.finished.wait(20000));
        QCOMPARE(s.finished.first().value(1).toBool(), available);
        if (available) {
            QCOMPARE(s.finished.first().value(2).toString(), s.folder() + QStringLiteral("r.png"));
            QCOMPARE(contentOf(s.finished.first().value(2).toString()), bytes);
        } else {
            // One attempt and the five configured retries.
            QCOMPARE(f.server.requestsFor("/files/r.png").size(), 6);
            QCOMPARE(s.hub.sendFileTask()->taskOfGuid(guid)->result, 502);
        }
        // The history holds the offer after a save.
        QVERIFY(s.hub.imClient()->history()->saveHistories());
    }

    // The preferred way from computer to phone: the hub asks for the phone's address, connects to
    // it and sends the bytes itself. The back end must not be involved.
    void computerToPhoneDirect()
    {
        NetFixture f;
        FakeRelay relay;
        Session s(f, relay);
        QVERIFY(s.waitRegistered());
        FakePhone phone(relay.address(), kUser);
        // Makes the phone close the connection after it has received the file, the case checked
        // further down.
        phone.closeAfterReceive = true;
        QTRY_VERIFY_WITH_TIMEOUT(phone.isRegistered(), 10000);
        const QByteArray bytes = pictureBytes(20000);
        const QString path = f.file(QStringLiteral("out/pic.png"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // Closing flushes the data, so the hub reads the complete file.
        out.close();

        QString guid;
        // The call returns with the guid as soon as the task exists. The exchange with the phone
        // and the sending follow in the event loop.
        QVERIFY(s.hub.sendSelectedFile(kUser, QStringLiteral("pic.png"), path, QStringLiteral("Image file"),
                                       QString(), false, guid));
        QVERIFY(!guid.isEmpty());
        QVERIFY(s.responses.wait(10000));
        QCOMPARE(s.responses.first().value(0).toString(), guid);
        QCOMPARE(s.responses.first().value(1).toInt(), 200);
        QTRY_COMPARE_WITH_TIMEOUT(phone.receivedFiles.value(QStringLiteral("pic.png")), bytes, 10000);
        // The phone hangs up after the file: that is the end, not a reason to upload.
        QTRY_VERIFY_WITH_TIMEOUT(!s.hub.sendFileTask()->taskOfGuid(guid)->socket, 10000);
        // The task is looked up again after the last wait and not kept across it. A sent file ends
        // with status 2, where a received one has 3.
        const CTaskItem *task = s.hub.sendFileTask()->taskOfGuid(guid);
        QCOMPARE(task->status, 2);
        QCOMPARE(task->result, 200);
        QVERIFY(f.server.requestsFor("/api/v1/upload").isEmpty());
    }

    // Two reasons to give up the direct way, a phone that answers the exchange with 405 and one
    // that names a port nobody serves, and two parties that may do the upload.
    void computerToPhoneByFallback_data()
    {
        QTest::addColumn<int>("exchangeAnswer");
        QTest::addColumn<bool>("ownUpload");
        QTest::newRow("405, hub uploads") << 405 << true;
        QTest::newRow("unreachable phone, hub uploads") << 200 << true;
        QTest::newRow("405, application uploads") << 405 << false;
    }

    void computerToPhoneByFallback()
    {
        QFETCH(int, exchangeAnswer);
        QFETCH(bool, ownUpload);
        NetFixture f;
        FakeRelay relay;
        const QString fileUrl = f.server.url(QStringLiteral("/files/up.png"));
        // The upload is answered with code 0 and the address of the stored file. This address is
        // what the phone receives in the end.
        f.server.answer("/api/v1/upload", FakeAnswer::envelope(0, QJsonObject{{QStringLiteral("url"), fileUrl}}));
        Session s(f, relay, ownUpload);
        QVERIFY(s.waitRegistered());
        FakePhone phone(relay.address(), kUser);
        QTRY_VERIFY_WITH_TIMEOUT(phone.isRegistered(), 10000);
        phone.setExchangeAnswer(exchangeAnswer);
        if (exchangeAnswer == 200) {
            // The phone names a port where nothing listens.
            QTcpServer closed;
            // Listening for a moment yields a port that was free just now. After the close, a
            // connection to it is refused.
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            const quint16 port = closed.serverPort();
            closed.close();
            phone.setDirectPortOverride(port);
        }
        const QString path = f.file(QStringLiteral("out/noext"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("content");
        out.close();
        QSignalSpy asked(&s.hub, &CMainController::uploadRequest);
        QString guid;
        QVERIFY(s.hub.sendSelectedFile(kUser, QStringLiteral("noext"), path, QStringLiteral("Image file"), QString(),
                                       false, guid));
        if (!ownUpload) {
            // The hub cannot upload by itself, so it asks. The request carries the name to store
            // the file under at index 1 and the MD5 digest at index 3.
            QVERIFY(asked.wait(10000));
            const QString md5 = QString::fromLatin1(QCryptographicHash::hash("content", QCryptographicHash::Md5).toHex());
            // No extension: the digest and the path's text from its last dot.
            QVERIFY(asked.first().value(1).toString().startsWith(md5));
            QVERIFY(asked.first().value(1).toString().endsWith(QStringLiteral("/out/noext")));
            QCOMPARE(asked.first().value(3).toString(), md5);
            // The test plays the application and reports a successful upload. The slot is called
            // by name, so the types given in Q_ARG must match its signature exactly, or the call
            // fails at run time.
            QMetaObject::invokeMethod(&s.hub, "onUploadFinish", Q_ARG(QString, guid), Q_ARG(bool, true),
                                      Q_ARG(QString, asked.first().value(1).toString()), Q_ARG(QString, path),
                                      Q_ARG(QString, fileUrl));
        }
        QVERIFY(s.responses.wait(20000));
        QCOMPARE(s.responses.first().value(1).toInt(), 200);
        // Over the detour the phone gets the address of the file as text, not the file's content.
        QCOMPARE(phone.receivedFiles.value(QStringLiteral("noext")), fileUrl.toUtf8());
        // The hub uploads once or, if the application does it, not at all. Two requests would mean
        // that the fallback had started twice.
        QCOMPARE(f.server.requestsFor("/api/v1/upload").size(), ownUpload ? 1 : 0);
        // The task ends as after a direct transfer, so the list does not depend on the way taken.
        QCOMPARE(s.hub.sendFileTask()->taskOfGuid(guid)->status, 2);
    }

    void connectTimeout()
    {
        // A listener on 127.0.0.1 whose queue is full: the kernel drops further
        // connection requests, so an attempt neither succeeds nor fails.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        // The port in the zeroed address is 0, so the system chooses one. getsockname below reads
        // which.
        QVERIFY(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0);
        // Even with a backlog of 0, Linux queues one finished connection. Nothing in this test
        // accepts, so the first filler takes that place for good and the second adds to the
        // pressure.
        QVERIFY(::listen(fd, 0) == 0);
        QVERIFY(::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0);
        const quint16 port = ntohs(address.sin_port);
        QList<QTcpSocket *> fillers;
        for (int i = 0; i < 2; ++i) {
            fillers.append(new QTcpSocket(this));
            fillers.last()->connectToHost(QStringLiteral("127.0.0.1"), port);
        }
        // The kernel completes the handshake without an accept, so the first filler counts as
        // connected. From then on the queue is full.
        QTRY_VERIFY_WITH_TIMEOUT(fillers.first()->state() == QAbstractSocket::ConnectedState, 5000);

        CCustomTcpSocket socket;
        QSignalSpy errors(&socket, &QAbstractSocket::errorOccurred);
        QElapsedTimer clock;
        clock.start();
        socket.connectWithTimeout(QStringLiteral("127.0.0.1"), port);
        QVERIFY(errors.wait(10000));
        QCOMPARE(errors.first().value(0).value<QAbstractSocket::SocketError>(), QAbstractSocket::SocketTimeoutError);
        // The attempt must have lasted the whole time allowed. The 50 ms make up for a timer that
        // may fire slightly early.
        QVERIFY(clock.elapsed() >= CCustomTcpSocket::kConnectTimeoutMs - 50);
        QCOMPARE(socket.state(), QAbstractSocket::UnconnectedState);
        // Exactly one error, also after the time a retried request would take:
        // nothing is left to time out, and a second attempt at the same full
        // queue, started now, times out after any retry of the first would have.
        QVERIFY(!socket.isTimerActive());
        CCustomTcpSocket later;
        QSignalSpy laterErrors(&later, &QAbstractSocket::errorOccurred);
        later.connectWithTimeout(QStringLiteral("127.0.0.1"), port);
        QVERIFY(laterErrors.wait(10000));
        QCOMPARE(laterErrors.first().value(0).value<QAbstractSocket::SocketError>(),
                 QAbstractSocket::SocketTimeoutError);
        // By now a second complete time-out has passed since the first one, and the first socket
        // has reported nothing more.
        QCOMPARE(errors.count(), 1);
        QCOMPARE(socket.state(), QAbstractSocket::UnconnectedState);
        // The fillers go before the listener is closed. They would otherwise stay until the test
        // object, their parent, is destroyed.
        qDeleteAll(fillers);
        ::close(fd);

        // Refused at once: one error, no time-out after it.
        CCustomTcpSocket refused;
        QSignalSpy refusedErrors(&refused, &QAbstractSocket::errorOccurred);
        // The listener on this port has just been closed, so the system refuses the connection
        // instead of dropping it.
        refused.connectWithTimeout(QStringLiteral("127.0.0.1"), port);
        QVERIFY(refusedErrors.wait(5000));
        // The error must stop the timer, or a second error for the same attempt would follow
        // later.
        QVERIFY(!refused.isTimerActive());
        QCOMPARE(refusedErrors.count(), 1);

        // Connected in time: the timer stops and no error follows.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        CCustomTcpSocket up;
        QSignalSpy upErrors(&up, &QAbstractSocket::errorOccurred);
        // Here a server listens and has room, so the connection is made well within the limit. A
        // timer left running would later break a working connection.
        up.connectWithTimeout(QStringLiteral("127.0.0.1"), server.serverPort());
        QTRY_VERIFY_WITH_TIMEOUT(up.state() == QAbstractSocket::ConnectedState, 5000);
        QVERIFY(!up.isTimerActive());
        QCOMPARE(upErrors.count(), 0);
    }
};

VMC_TEST_CLASS(TestPhoneTransfer)
#include "tst_phonetransfer.moc"
