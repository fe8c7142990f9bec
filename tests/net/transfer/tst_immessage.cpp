// The relay frames: what this program writes, which received documents count
// as messages, and the cutting of a byte stream into frames.

#include "TestMain.h"

#include "net/transfer/IMClient.h"
#include "net/transfer/IMMessage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

QString start()
{
    return QLatin1String(CIMMessage::kStartMarker);
}

QString end()
{
    return QLatin1String(CIMMessage::kEndMarker);
}

// Cuts the two markers off by their length, without checking that they are there. Text that is not
// JSON gives an empty object, so the lookups in the tests then fail by their values and not by a
// crash.
QJsonObject payloadOf(const QString &frame)
{
    const QString inner = frame.mid(start().size(), frame.size() - start().size() - end().size());
    return QJsonDocument::fromJson(inner.toUtf8()).object();
}

// Wraps data in the envelope that a message must have: code, data and timestamp. The result has no
// markers, because parse() takes the text between them.
QByteArray document(const QJsonObject &data)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("data"), data},
                                     {QStringLiteral("timestamp"), 1700000000}})
        .toJson(QJsonDocument::Compact);
}

// A valid offer to start from. The tests change single members of it with with(), so that a
// refusal can be traced to that one change.
QJsonObject sendRequest()
{
    return QJsonObject{{QStringLiteral("method"), QStringLiteral("send")},
                       {QStringLiteral("platformfrom"), 2},
                       {QStringLiteral("file"), QStringLiteral("a.png")},
                       {QStringLiteral("filesize"), 10},
                       {QStringLiteral("seqid"), QStringLiteral("s1")},
                       {QStringLiteral("userfrom"), QStringLiteral("walker")},
                       {QStringLiteral("userto"), QStringLiteral("walker")},
                       {QStringLiteral("uidfrom"), QStringLiteral("phone-1")}};
}

// The object is taken by value, so the caller's own stays as it was and calls can be nested. An
// undefined value removes the key, while an empty QString stores an empty text. The validity rows
// need both cases: a missing member and an empty one.
QJsonObject with(QJsonObject o, const char *key, const QJsonValue &value)
{
    if (value.isUndefined())
        o.remove(QLatin1String(key));
    else
        o.insert(QLatin1String(key), value);
    return o;
}

} // namespace

// The own terminal code is static in CIMMessage and outlives a test function. A test whose frames
// depend on it sets it first and relies on no earlier one.
class TestIMMessage : public QObject
{
    Q_OBJECT

private slots:
    void sendFrameCarriesItsMembers()
    {
        CIMMessage::setOwnTerminalCode(QStringLiteral("pc-1"));
        CIMClient client;
        QString seqid;
        // makeSend returns the finished frame, hands the new sequence id out through its last
        // argument and records the request as pending. The two empty strings are optional texts
        // that must not show up in the frame.
        const QString frame = client.makeSend(QStringLiteral("walker"), QStringLiteral("phone"),
                                              QStringLiteral("b.png"), 42, QString(), QString(), true, seqid);
        QVERIFY(frame.startsWith(start()));
        QVERIFY(frame.endsWith(end()));
        QVERIFY(!seqid.isEmpty());
        QVERIFY(!seqid.contains(QLatin1Char('{')));
        const QJsonObject top = payloadOf(frame);
        // The default of -1 matters: a missing code would otherwise read as 0 and pass.
        QCOMPARE(top.value(QStringLiteral("code")).toInt(-1), 0);
        // A missing timestamp reads as 0 and fails here.
        QVERIFY(top.value(QStringLiteral("timestamp")).toDouble() > 1.6e9);
        const QJsonObject data = top.value(QStringLiteral("data")).toObject();
        QCOMPARE(data.value(QStringLiteral("method")).toString(), QStringLiteral("send"));
        QCOMPARE(data.value(QStringLiteral("seqid")).toString(), seqid);
        QCOMPARE(data.value(QStringLiteral("filesize")).toInt(), 42);
        QCOMPARE(data.value(QStringLiteral("platformfrom")).toInt(), 1);
        QCOMPARE(data.value(QStringLiteral("uidfrom")).toString(), QStringLiteral("pc-1"));
        // Empty texts, a zero platformto and the exchange members stay out.
        for (const char *absent : {"url", "filedesc", "platformto", "ipaddr", "ipport", "uidto", "status"})
            QVERIFY2(!data.contains(QLatin1String(absent)), absent);
        // The request stays in the list until its answer comes, so that the answer can be matched
        // to it.
        QCOMPARE(client.pendingItems().size(), 1);
        QCOMPARE(client.pendingItems().first().state, qint32(CIMPendingItem::SentUnanswered));

        // Our own frame reads back as a valid request.
        CIMMessage back;
        // The markers are cut off first, since parse() expects the bare document.
        QVERIFY(back.parse(frame.mid(start().size(), frame.size() - start().size() - end().size())));
        QCOMPARE(back.file, QStringLiteral("b.png"));
        QVERIFY(!back.isReply);
    }

    void repliesAndExchanges()
    {
        CIMMessage::setOwnTerminalCode(QStringLiteral("pc-1"));
        CIMMessage request;
        // The request is the basic offer with its method replaced and an address and port added,
        // the two members an exchange must have in addition.
        QVERIFY(request.parse(document(with(with(with(sendRequest(), "method", QStringLiteral("exchange")),
                                                  "ipaddr", QStringLiteral("10.0.0.2")),
                                             "ipport", 9000))));
        CIMClient client;
        // The reply keeps the request's point of view: platformfrom 2 and uidfrom "phone-1" still
        // name the one who asked, while platformto 1 and uidto "pc-1" name the one who answers.
        // Only address and port are the answering side's own.
        const QJsonObject data =
            payloadOf(client.makeExchangeReply(request, QStringLiteral("10.0.0.9"), 9394)).value("data").toObject();
        QCOMPARE(data.value(QStringLiteral("status")).toInt(), 200);
        QCOMPARE(data.value(QStringLiteral("origmethod")).toString(), QStringLiteral("exchange"));
        QCOMPARE(data.value(QStringLiteral("ipaddr")).toString(), QStringLiteral("10.0.0.9"));
        QCOMPARE(data.value(QStringLiteral("ipport")).toInt(), 9394);
        QCOMPARE(data.value(QStringLiteral("platformto")).toInt(), 1);
        QCOMPARE(data.value(QStringLiteral("platformfrom")).toInt(), 2);
        QCOMPARE(data.value(QStringLiteral("uidfrom")).toString(), QStringLiteral("phone-1"));
        QCOMPARE(data.value(QStringLiteral("uidto")).toString(), QStringLiteral("pc-1"));
        QCOMPARE(data.value(QStringLiteral("seqid")).toString(), QStringLiteral("s1"));
        // A reply names the method it answers in origmethod and carries a status. Without a method
        // of its own it cannot be taken for a new request.
        QVERIFY(!data.contains(QStringLiteral("method")));

        // A received offer is answered once; an unknown one gets no frame.
        CIMMessage offer;
        QVERIFY(offer.parse(document(sendRequest())));
        // Records the offer under its seqid "s1". makeSendReply looks it up by that id and needs
        // nothing else of the request.
        client.onSendRequest(offer, true);
        QCOMPARE(client.makeSendReply(QStringLiteral("nobody"), 200), QString());
        // A refusal with 500 settles the offer just as an acceptance would: it leaves the pending
        // list, and a second reply to "s1" gives an empty string.
        const QString answer = client.makeSendReply(QStringLiteral("s1"), 500);
        QCOMPARE(payloadOf(answer).value("data").toObject().value("status").toInt(), 500);
        QVERIFY(client.pendingItems().isEmpty());
        QCOMPARE(client.makeSendReply(QStringLiteral("s1"), 200), QString());
    }

    // Each row holds a document and whether parse() must accept it. Most of the refused rows
    // differ from an accepted one in a single member.
    void validity_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        const QJsonObject send = sendRequest();
        // A reply needs neither method nor platformfrom, file or size. Its status and origmethod
        // take their place, as the rows with status 0 and without origmethod show.
        const QJsonObject reply{{QStringLiteral("status"), 200},
                                {QStringLiteral("origmethod"), QStringLiteral("send")},
                                {QStringLiteral("seqid"), QStringLiteral("s1")},
                                {QStringLiteral("userfrom"), QStringLiteral("walker")},
                                {QStringLiteral("userto"), QStringLiteral("walker")}};
        const QJsonObject exchange = with(with(with(send, "method", QStringLiteral("exchange")), "ipaddr",
                                               QStringLiteral("10.0.0.2")), "ipport", 9000);
        QTest::newRow("send") << document(send) << true;
        QTest::newRow("reply") << document(reply) << true;
        QTest::newRow("exchange") << document(exchange) << true;
        // The accepted platforms run from 1 to 5. These four rows test both ends and the first
        // value outside each.
        QTest::newRow("platformfrom 1") << document(with(send, "platformfrom", 1)) << true;
        QTest::newRow("platformfrom 5") << document(with(send, "platformfrom", 5)) << true;
        QTest::newRow("platformfrom 0") << document(with(send, "platformfrom", 0)) << false;
        QTest::newRow("platformfrom 6") << document(with(send, "platformfrom", 6)) << false;
        QTest::newRow("send without file") << document(with(send, "file", QJsonValue::Undefined)) << false;
        QTest::newRow("exchange without ipport") << document(with(exchange, "ipport", QJsonValue::Undefined)) << false;
        // Present but empty is as bad as absent for the address; the same holds for seqid,
        // userfrom and method below.
        QTest::newRow("exchange without ipaddr") << document(with(exchange, "ipaddr", QString())) << false;
        QTest::newRow("reply with status 0") << document(with(reply, "status", 0)) << false;
        QTest::newRow("reply without origmethod") << document(with(reply, "origmethod", QJsonValue::Undefined))
                                                  << false;
        QTest::newRow("neither method nor status") << document(with(send, "method", QJsonValue::Undefined)) << false;
        QTest::newRow("empty seqid") << document(with(send, "seqid", QString())) << false;
        QTest::newRow("empty userfrom") << document(with(send, "userfrom", QString())) << false;
        QTest::newRow("no userto") << document(with(send, "userto", QJsonValue::Undefined)) << false;
        QTest::newRow("empty method") << document(with(send, "method", QString())) << false;
        // JSON numbers are doubles, so a size has to be checked before it becomes an integer: not
        // negative, no more than 32 bits hold, and without a fraction. 5.0e9 is past even the
        // unsigned limit of 4294967295.
        QTest::newRow("negative size") << document(with(send, "filesize", -5)) << false;
        QTest::newRow("size past 32 bits") << document(with(send, "filesize", 5.0e9)) << false;
        QTest::newRow("fractional size") << document(with(send, "filesize", 1.5)) << false;
        // A port ends at 65535. Cut down to 16 bits, 70000 would turn into 4464, which looks like
        // a usable port.
        QTest::newRow("port past 16 bits") << document(with(exchange, "ipport", 70000)) << false;
        // Converting 1.0e300 straight to an integer is undefined in C++, so the range check must
        // come before the conversion.
        QTest::newRow("huge platform") << document(with(send, "platformfrom", 1.0e300)) << false;
        QTest::newRow("not json") << QByteArray("{\"code\":0,") << false;
        QTest::newRow("array") << QByteArray("[1,2]") << false;
        // The text is valid JSON and has the three envelope members, but data has the wrong type.
        QTest::newRow("data not an object") << QByteArray("{\"code\":0,\"data\":3,\"timestamp\":1}") << false;
        QTest::newRow("no code") << QJsonDocument(QJsonObject{{"data", send}, {"timestamp", 1}}).toJson() << false;
        QTest::newRow("no timestamp") << QJsonDocument(QJsonObject{{"data", send}, {"code", 0}}).toJson() << false;
        // The timestamp has to be there, but its size does not decide validity. A value that fits
        // no integer must be survived and not refused.
        QTest::newRow("huge timestamp") << QJsonDocument(QJsonObject{{"data", send}, {"code", 0},
                                                                     {"timestamp", 1.0e300}}).toJson()
                                        << true;
    }

    void validity()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, valid);
        CIMMessage m;
        QCOMPARE(m.parse(json), valid);
    }

    void framesFromAStream()
    {
        CIMMessage::setOwnTerminalCode(QStringLiteral("pc-1"));
        CIMClient client;
        // The flag chooses the method: true gives "register", false gives "unregister". The two
        // names show below which frame came out.
        const QString one = client.makeRegister(QStringLiteral("walker"), true);
        const QString two = client.makeRegister(QStringLiteral("walker"), false);

        // Two frames in one message, then a half frame that waits for its rest.
        CIMFrameBuffer buffer;
        const QByteArray twoBytes = two.toUtf8();
        // The noise before the first marker is skipped, the whole frame comes out at once, and the
        // first 20 bytes of the second frame stay in the buffer.
        QStringList out = buffer.append(QByteArray("noise") + one.toUtf8() + twoBytes.left(20));
        QCOMPARE(out.size(), 1);
        CIMMessage m;
        // What append() returns has its markers removed already and goes to parse() as it is. The
        // same message object is used for several frames, so a parse must replace what the one
        // before it left.
        QVERIFY(m.parse(out.first()));
        QCOMPARE(m.method, QStringLiteral("register"));
        out = buffer.append(twoBytes.mid(20));
        QCOMPARE(out.size(), 1);
        QVERIFY(m.parse(out.first()));
        QCOMPARE(m.method, QStringLiteral("unregister"));
        // Once the last frame is handed out, nothing may stay behind in the buffer.
        QCOMPARE(buffer.pendingBytes(), 0);

        // A character of two bytes split between two reads arrives whole.
        CIMMessage offer;
        offer.method = QStringLiteral("send");
        offer.userfrom = offer.userto = QStringLiteral("walker");
        offer.file = QStringLiteral("sch\u00f6n.png");
        const QByteArray bytes = offer.toFrame().toUtf8();
        // The letter is the two bytes c3 b6 in UTF-8. Adding 1 to the position of the first puts
        // the cut between them.
        const int split = bytes.indexOf("\xc3\xb6") + 1;
        // The first part has to be kept as bytes. Decoding each read by itself would turn both
        // halves of the letter into replacement characters.
        QVERIFY(buffer.append(bytes.left(split)).isEmpty());
        out = buffer.append(bytes.mid(split));
        QCOMPARE(out.size(), 1);
        QVERIFY(m.parse(out.first()));
        QCOMPARE(m.file, QStringLiteral("sch\u00f6n.png"));

        // A start marker split between reads is found.
        const QByteArray again = one.toUtf8();
        // Five bytes are no complete frame, yet they must not be thrown away as noise, because the
        // next read continues them.
        QVERIFY(buffer.append(again.left(5)).isEmpty());
        QCOMPARE(buffer.append(again.mid(5)).size(), 1);
    }

    void oversizedFramesAreDroppedWithinTheLimit()
    {
        CIMFrameBuffer buffer;
        CIMClient client;
        const QByteArray good = client.makeRegister(QStringLiteral("walker"), true).toUtf8();
        // A start marker followed by endless bytes: the buffer never holds
        // much more than one frame's limit, and the stream recovers.
        QVERIFY(buffer.append(QByteArray(CIMMessage::kStartMarker)).isEmpty());
        // The loop feeds 40 times 8192 bytes, 327680 in all, and never an end marker.
        for (int i = 0; i < 40; ++i) {
            QVERIFY(buffer.append(QByteArray(8192, 'x')).isEmpty());
            // The bound is one frame's limit plus the block just added, with 64 bytes to spare for
            // a marker.
            QVERIFY(buffer.pendingBytes() <= CIMFrameBuffer::kMaxFrameBytes + 8192 + 64);
        }
        // The end marker of the dropped frame arrives late and must yield nothing. The good frame
        // after it must still be found.
        QVERIFY(buffer.append(QByteArray(CIMMessage::kEndMarker)).isEmpty());
        QCOMPARE(buffer.append(good).size(), 1);
        // Noise without any marker is not kept.
        buffer.append(QByteArray(100000, 'y'));
        // Only a short tail that could be the beginning of a start marker may remain of the 100000
        // bytes.
        QVERIFY(buffer.pendingBytes() < 16);
    }
};

VMC_TEST_CLASS(TestIMMessage)
#include "tst_immessage.moc"
