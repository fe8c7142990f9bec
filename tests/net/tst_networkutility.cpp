// The endpoint client against the fake back end: the reply envelope read by
// every family, what goes on the wire, and the result files.

#include "TestMain.h"
#include "NetFixture.h"

#include "net/http/NetworkUtility.h"
#include "net/http/ResultFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

using nettest::NetFixture;
using vmctest::FakeAnswer;

namespace {

// The signals of the families differ in their arguments. run() folds them into this one shape, so
// that one test body can check them all.
struct Outcome
{
    // Needed beside code, because 0 is both the starting value and the code of a success.
    bool got = false;
    int code = 0;
    QJsonValue payload;
    QString message;
};

// Every slot of the table points at the fake back end.
CServerUrlTable tableOf(const vmctest::FakeBackend &server)
{
    CServerUrlTable t;
    // The favourites address brings its own query, "?source=16". The back end is asked by path
    // alone, so pathOf() lists it without that query.
    const QList<QPair<CServerUrlTable::Slot, const char *>> entries{
        {CServerUrlTable::Login, "/api/v1/pc/pclogin"},
        {CServerUrlTable::UserInfo, "/api/v1/pc/getUserInfo"},
        {CServerUrlTable::Upload, "/api/v1/upload"},
        {CServerUrlTable::Cutout, "/api/v2/tool/imageMatting"},
        {CServerUrlTable::MaterialClassList, "/api/v2/material/getclasslist"},
        {CServerUrlTable::QueryParam, "/api/v1/common/queryparambyname"},
        {CServerUrlTable::MessageList, "/api/v1/user/message/getmessagelist"},
        {CServerUrlTable::RetouchSkin, "/api/v2/tool/retouchskin"},
        {CServerUrlTable::AIGCStyleList, "/api/v2/tool/ai/style/queryall"},
        {CServerUrlTable::AIGCRandom, "/api/v2/tool/ai/template/random"},
        {CServerUrlTable::AIGCTxtGenerateImg, "/api/v2/tool/ai/textgetimg"},
        {CServerUrlTable::CanvasInfo, "/api/v1/canvas/info"},
        {CServerUrlTable::UserFavorite, "/api/v1/userFavorite/list?source=16"},
        {CServerUrlTable::HomePopUrl, "/api/v1/spread/gethomepopurl"},
        {CServerUrlTable::UserShareUrl, "/api/v1/spread/getusershareurl"},
        {CServerUrlTable::MaterialItemList, "/api/v2/material/getmateriallist"},
    };
    for (const auto &entry : entries)
        t.setUrl(entry.first, server.url(QLatin1String(entry.second)));
    return t;
}

// Sends the family's request and waits for its signal.
Outcome run(const QString &family, CNetworkUtility &n)
{
    Outcome out;
    // Receiver of the connections below. It is destroyed when run() returns, which disconnects the
    // lambdas before a later signal could reach out and take, both locals of this call.
    QObject context;
    // The message is optional: families whose signal has no text leave it empty.
    const auto take = [&out](int code, const QJsonValue &payload, const QString &message = QString()) {
        out = {true, code, payload, message};
    };
    // Each branch connects first and sends afterwards, so an answer given during the call itself
    // is caught as well.
    if (family == QLatin1String("userInfo")) {
        QObject::connect(&n, &CNetworkUtility::getUserInfo, &context,
                         [&](int code, QJsonObject o) { take(code, o); });
        n.doGetUserInfo(QStringLiteral("t"), QStringLiteral("16"));
    } else if (family == QLatin1String("messageList")) {
        QObject::connect(&n, &CNetworkUtility::getUserMessageList, &context,
                         [&](int code, QJsonArray a) { take(code, a); });
        n.doGetUserMessageList(QStringLiteral("t"), 0, QStringLiteral("16"));
    } else if (family == QLatin1String("queryParam")) {
        QObject::connect(&n, &CNetworkUtility::queryParamByName, &context,
                         [&](int code, QJsonArray a) { take(code, a); });
        n.doQueryParamByName(QStringLiteral("messagetimer"), QStringLiteral("5"));
    } else if (family == QLatin1String("random")) {
        // This family has no argument for the text. It sits in the object under "message", and the
        // object is handed on with it still inside.
        QObject::connect(&n, &CNetworkUtility::replyAIGCRandom, &context, [&](int code, QJsonObject o) {
            take(code, o, o.value(QStringLiteral("message")).toString());
        });
        n.doGetAIGCRandom(QStringLiteral("t"));
    } else if (family == QLatin1String("styleList")) {
        // Here the list and the text come apart: the array is the payload, while the object beside
        // it is read just for its message.
        QObject::connect(&n, &CNetworkUtility::replyAIGCStyleList, &context,
                         [&](int code, QJsonObject o, QJsonArray a) {
                             take(code, a, o.value(QStringLiteral("message")).toString());
                         });
        n.doGetAIGCStyleList(QStringLiteral("t"), QString());
    } else if (family == QLatin1String("homePop")) {
        // take() removes the message from the map while reading it, so the text of a refusal is
        // not counted as part of the payload.
        QObject::connect(&n, &CNetworkUtility::replyGetHomePopUrl, &context, [&](int code, QVariantMap m) {
            const QString message = m.take(QStringLiteral("message")).toString();
            take(code, QJsonObject::fromVariantMap(m), message);
        });
        n.doGetHomePopUrl({});
    } else if (family == QLatin1String("materialClass")) {
        // The signal shares its name with the request method called below, so the overload has to
        // be picked by its argument types.
        QObject::connect(&n, qOverload<QString, int, QJsonArray>(&CNetworkUtility::getMaterialClassList), &context,
                         [&](QString, int code, QJsonArray a) { take(code, a); });
        n.getMaterialClassList(QStringLiteral("1"));
    } else if (family == QLatin1String("canvas")) {
        QObject::connect(&n, &CNetworkUtility::replyCanvasJsonFile, &context,
                         [&](int code, QJsonObject o) { take(code, o); });
        n.getCanvasJsonFile(QStringLiteral("new_create"), QStringLiteral("0"), QStringLiteral("16"));
    } else if (family == QLatin1String("favorites")) {
        QObject::connect(&n, &CNetworkUtility::replyUserFavoriteList, &context,
                         [&](int code, QJsonArray a) { take(code, a); });
        n.getUserFavoriteList();
    }
    // Spins the event loop for up to 10 seconds. With no signal, or with a family name that
    // matches no branch, out.got stays false and the caller's QVERIFY(out.got) ends the test.
    if (!QTest::qWaitFor([&out] { return out.got; }, 10000))
        qWarning("no answer");
    return out;
}

// Has to name the same path as the table in tableOf(), or the answer is set for an address that
// the client does not ask. An unknown family gives an empty path.
QByteArray pathOf(const QString &family)
{
    static const QMap<QString, QByteArray> paths{
        {QStringLiteral("userInfo"), "/api/v1/pc/getUserInfo"},
        {QStringLiteral("messageList"), "/api/v1/user/message/getmessagelist"},
        {QStringLiteral("queryParam"), "/api/v1/common/queryparambyname"},
        {QStringLiteral("random"), "/api/v2/tool/ai/template/random"},
        {QStringLiteral("styleList"), "/api/v2/tool/ai/style/queryall"},
        {QStringLiteral("homePop"), "/api/v1/spread/gethomepopurl"},
        {QStringLiteral("materialClass"), "/api/v2/material/getclasslist"},
        {QStringLiteral("canvas"), "/api/v1/canvas/info"},
        {QStringLiteral("favorites"), "/api/v1/userFavorite/list"},
    };
    return paths.value(family);
}

// Tells which shape "data" must have to count as valid. The list has to agree with the branches of
// run() whose signal carries a QJsonArray; a family missing here would be sent an object and show
// no payload.
bool wantsArray(const QString &family)
{
    return QStringList{QStringLiteral("messageList"), QStringLiteral("queryParam"), QStringLiteral("styleList"),
                       QStringLiteral("materialClass"), QStringLiteral("favorites")}
        .contains(family);
}

// Takes the digest from the md5sum program, so the client's own hashing is compared with something
// independent of it. The program must be on the path.
QString md5sumOf(const QString &path)
{
    QProcess md5sum;
    md5sum.start(QStringLiteral("md5sum"), {path});
    // False also when the program could not be started. The empty string then fails the comparison
    // in the caller instead of passing unnoticed.
    if (!md5sum.waitForFinished(30000))
        return QString();
    // The output is the digest, blanks and the path; the part before the first blank is the
    // digest.
    return QString::fromLatin1(md5sum.readAllStandardOutput()).section(QLatin1Char(' '), 0, 0);
}

} // namespace

class TestReplies : public QObject
{
    Q_OBJECT

private slots:
    // Nine families with six replies each make 54 rows, and each row runs with a fixture of its
    // own.
    void everyFamilyReadsTheEnvelope_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("payload");
        const QStringList families{QStringLiteral("userInfo"),  QStringLiteral("messageList"),
                                   QStringLiteral("queryParam"), QStringLiteral("random"),
                                   QStringLiteral("styleList"), QStringLiteral("homePop"),
                                   QStringLiteral("materialClass"), QStringLiteral("canvas"),
                                   QStringLiteral("favorites")};
        for (const QString &family : families) {
            // Kept in a variable because constData() points into it, and the pointer has to stay
            // valid over the addRow() calls below.
            const QByteArray f = family.toLatin1();
            // An envelope without a code counts as a success with code 0, and its data is
            // delivered.
            QTest::addRow("%s: no code", f.constData()) << family << QStringLiteral("nocode") << 0 << true;
            // A refusal keeps the back end's code and does not drop the data that came with it.
            QTest::addRow("%s: code 7", f.constData()) << family << QStringLiteral("refused") << 7 << true;
            // The HTTP status is fine but the body is no envelope, so the client reports -1, a
            // code of its own that is not taken from the reply.
            QTest::addRow("%s: HTML with 200", f.constData()) << family << QStringLiteral("html") << -1 << false;
            // The body says code 0, yet the status 500 wins: the family reports -1 and no payload.
            QTest::addRow("%s: 500 with JSON", f.constData()) << family << QStringLiteral("500") << -1 << false;
            QTest::addRow("%s: data missing", f.constData()) << family << QStringLiteral("nodata") << 0 << false;
            // Text where an object or an array is expected leaves the code at 0 and gives an empty
            // payload. A receiver that sees code 0 must still be ready for empty data.
            QTest::addRow("%s: data mistyped", f.constData()) << family << QStringLiteral("mistyped") << 0 << false;
        }
    }
    void everyFamilyReadsTheEnvelope()
    {
        QFETCH(QString, family);
        QFETCH(QString, reply);
        QFETCH(int, code);
        QFETCH(bool, payload);
        NetFixture f;
        const QJsonValue data = wantsArray(family)
                                    ? QJsonValue(QJsonArray{QJsonObject{{QStringLiteral("id"), 3}}})
                                    : QJsonValue(QJsonObject{{QStringLiteral("id"), 3}, {QStringLiteral("list"), QJsonArray{1}}});
        // The keys are the words of the reply column. All six answers are built for each row and
        // one is picked.
        QMap<QString, FakeAnswer> answers{
            {QStringLiteral("nocode"), FakeAnswer::json(QJsonDocument(QJsonObject{{QStringLiteral("data"), data}}).toJson())},
            {QStringLiteral("refused"), FakeAnswer::envelope(7, data, QStringLiteral("busy"))},
            {QStringLiteral("html"), FakeAnswer::html()},
            {QStringLiteral("500"), FakeAnswer::json("{\"code\":0,\"data\":{}}", 500)},
            {QStringLiteral("nodata"), FakeAnswer::envelope(0)},
            {QStringLiteral("mistyped"), FakeAnswer::envelope(0, QStringLiteral("text"))},
        };
        f.server.answer(pathOf(family), answers.value(reply));
        CNetworkUtility n(tableOf(f.server));
        const Outcome out = run(family, n);
        QVERIFY(out.got);
        QCOMPARE(out.code, code);
        // An absent payload is handled by the second branch: toObject() on anything that is no
        // object gives an empty one, so the result is false.
        const bool hasPayload = out.payload.isArray() ? !out.payload.toArray().isEmpty()
                                                      : !out.payload.toObject().isEmpty();
        // homePop and styleList are left out of the payload comparison; their code is compared
        // above and their refusal text below.
        if (family != QLatin1String("homePop") && family != QLatin1String("styleList"))
            QCOMPARE(hasPayload, payload);
        // The families that carry text hand on the refusal's "result".
        if (reply == QLatin1String("refused")
            && QStringList{QStringLiteral("random"), QStringLiteral("styleList"), QStringLiteral("homePop")}.contains(family))
            QCOMPARE(out.message, QStringLiteral("busy"));
        // One call makes one request: a refusal or a broken reply does not lead to another try.
        QCOMPARE(f.server.requestsFor(pathOf(family)).size(), 1);
    }

    void tokensAndQueriesAreEncoded()
    {
        NetFixture f;
        f.server.answer("/api/v1/pc/getUserInfo", FakeAnswer::envelope(0));
        f.server.answer("/api/v2/tool/ai/style/queryall", FakeAnswer::envelope(0));
        CNetworkUtility n(tableOf(f.server));
        QSignalSpy info(&n, &CNetworkUtility::getUserInfo);
        QSignalSpy styles(&n, &CNetworkUtility::replyAIGCStyleList);
        // Full of characters that mean something in an address. Left as they are, the & would end
        // the value, the # would start the fragment and the + could be read as a blank.
        const QString token = QStringLiteral("a+b&c=d é#/x");
        n.doGetUserInfo(token, QStringLiteral("16"));
        n.doGetAIGCStyleList(token, QStringLiteral("xl"));
        QTRY_COMPARE(info.count() + styles.count(), 2);
        const vmctest::FakeRequest sent = f.server.requestsFor("/api/v1/pc/getUserInfo").value(0);
        // The value is decoded on the server's side and must equal the token character by
        // character, which catches both missing and double encoding.
        QCOMPARE(sent.queryValue(QStringLiteral("token")), token);
        QCOMPARE(sent.queryValue(QStringLiteral("source")), QStringLiteral("16"));
        QCOMPARE(sent.path, QByteArray("/api/v1/pc/getUserInfo"));
        const vmctest::FakeRequest style = f.server.requestsFor("/api/v2/tool/ai/style/queryall").value(0);
        // The order is fixed too: the model group comes before the token. The raw query is
        // compared here, since a lookup by name would not show the order.
        QVERIFY(style.query.startsWith("modelgroup=xl&token="));
        QCOMPARE(style.queryValue(QStringLiteral("token")), token);
        QCOMPARE(style.header("Accept"), QByteArray("application/json"));
    }

    void loginSendsItsFieldsAndStoresTheAnswer()
    {
        NetFixture f;
        // Two single answers wait in line: the first log-in gets the account, the second one gets
        // no reply at all.
        f.server.answerOnce("/api/v1/pc/pclogin",
                            FakeAnswer::envelope(0, QJsonObject{{QStringLiteral("token"), QStringLiteral("tok-1")},
                                                                {QStringLiteral("nickName"), QStringLiteral("Walker")},
                                                                {QStringLiteral("userId"), QStringLiteral("42")}}));
        f.server.answerOnce("/api/v1/pc/pclogin", FakeAnswer::stall());
        CNetworkUtility n(tableOf(f.server));
        QSignalSpy logined(&n, &CNetworkUtility::logined);
        QSignalSpy transport(&n, &CNetworkUtility::boxLoginErr);
        // Sets a known id beforehand, so that the check further down can tell "left alone" from
        // "overwritten with 0".
        f.store()->setUserId(7);
        n.doLogin(QStringLiteral("walker"), QStringLiteral("d1g3st"), QStringLiteral("16"));
        QTRY_COMPARE(logined.count(), 1);
        QCOMPARE(logined.first().value(0).toBool(), true);
        QCOMPARE(logined.first().value(2).toString(), QStringLiteral("Walker"));
        QCOMPARE(logined.first().value(3).toString(), QStringLiteral("tok-1"));
        // The token is stored as part of the log-in, not just handed on in the signal.
        QCOMPARE(f.store()->getUserRealToken(), QStringLiteral("tok-1"));
        QCOMPARE(f.store()->getUserId(), 7); // a string id is not taken
        const QJsonObject body = QJsonDocument::fromJson(f.server.requests().first().body).object();
        // keys() comes back sorted, so this checks that exactly these four fields are sent and
        // does not depend on the order in which the client fills them in.
        QCOMPARE(body.keys(), (QStringList{QStringLiteral("account"), QStringLiteral("password"),
                                           QStringLiteral("source"), QStringLiteral("terminalCode")}));
        // The password argument goes out as it was passed in, so any hashing has to be done by the
        // caller.
        QCOMPARE(body.value(QStringLiteral("password")).toString(), QStringLiteral("d1g3st"));
        QCOMPARE(body.value(QStringLiteral("terminalCode")).toString(), f.store()->getTerminalCode());

        // A stalled log-in times out as a transport failure: no logined.
        n.doLogin(QStringLiteral("walker"), QStringLiteral("d1g3st"), QStringLiteral("16"));
        // Two signals share the work: an answer from the back end comes through logined, a failure
        // of the connection through boxLoginErr with Qt's error number.
        QTRY_COMPARE_WITH_TIMEOUT(transport.count(), 1, 10000);
        QCOMPARE(transport.first().value(0).toInt(), int(QNetworkReply::TimeoutError));
        QCOMPARE(logined.count(), 1);
    }
};

class TestResultFiles : public QObject
{
    Q_OBJECT

private slots:
    void sameContentIsOneFileNamedByItsDigest()
    {
        NetFixture f;
        // The length is given by hand: 8 bytes up to the second line feed and 12 of text make 20.
        // It has to be changed together with the literal.
        const QByteArray png("\x89PNG\r\n\x1a\nfake picture", 20);
        // The job takes two steps: the envelope names an address, and the client then fetches the
        // picture from there.
        f.server.answer("/api/v2/tool/ai/textgetimg",
                        FakeAnswer::envelope(0, QJsonObject{{QStringLiteral("url"), f.server.url(QStringLiteral("/r/a.png"))}}));
        f.server.answer("/r/a.png", FakeAnswer::bytes(png, "image/png"));
        CNetworkUtility n(tableOf(f.server));
        QSignalSpy done(&n, &CNetworkUtility::replyAIGCTxtGenerateImg);
        n.doAIGCTxtGenerateImg(QStringLiteral("t"), {{QStringLiteral("prompt"), QStringLiteral("a cat")}});
        // The second job starts before the first has answered, so both may be writing the same
        // result at about the same time.
        n.doAIGCTxtGenerateImg(QStringLiteral("t"), {{QStringLiteral("prompt"), QStringLiteral("a cat")}});
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 2, 10000);
        const QString first = done.at(0).value(1).toJsonObject().value(QStringLiteral("strResultFile")).toString();
        const QString second = done.at(1).value(1).toJsonObject().value(QStringLiteral("strResultFile")).toString();
        QCOMPARE(done.at(0).value(0).toInt(), 0);
        QCOMPARE(done.at(1).value(0).toInt(), 0);
        // Both jobs report the same path, so a receiver that deletes the file of one job also
        // takes it from the other.
        QCOMPARE(first, second);
        QCOMPARE(QFileInfo(first).fileName(), md5sumOf(first) + QStringLiteral(".png"));
        // One entry in the folder means no numbered second copy and no visible leftover from
        // writing.
        QCOMPARE(QDir(QFileInfo(first).path()).entryList(QDir::Files), QStringList{QFileInfo(first).fileName()});
        const QJsonObject body = QJsonDocument::fromJson(f.server.requestsFor("/api/v2/tool/ai/textgetimg").first().body).object();
        QCOMPARE(body.value(QStringLiteral("prompt")).toString(), QStringLiteral("a cat"));
    }

    void namesFromHostileAddressesStayInside_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("plain") << QStringLiteral("/r/b.jpg") << QStringLiteral(".jpg");
        // The encoded slashes belong to the last segment of the path. The address contributes the
        // suffix ".sh" and nothing else; the name itself is the digest.
        QTest::newRow("climbing") << QStringLiteral("/r/..%2F..%2Fevil.sh") << QStringLiteral(".sh");
        // The dot stands in the query, which does not count for the suffix. The path "/r/img" has
        // none, so ".png" is used.
        QTest::newRow("query") << QStringLiteral("/r/img?name=../../x.sh") << QStringLiteral(".png");
        // The dot belongs to the folder "r.d" and not to the last segment, so it gives no suffix.
        QTest::newRow("dotted folder") << QStringLiteral("/r.d/img") << QStringLiteral(".png");
        // A suffix of 14 letters is not taken over, and the default ".png" takes its place.
        QTest::newRow("long suffix") << QStringLiteral("/r/a.verylongsuffix") << QStringLiteral(".png");
    }
    void namesFromHostileAddressesStayInside()
    {
        QFETCH(QString, path);
        QFETCH(QString, suffix);
        NetFixture f;
        const QByteArray png("\x89PNG\r\n\x1a\nother", 13);
        const QString url = f.server.url(path);
        f.server.answer("/api/v2/tool/retouchskin", FakeAnswer::envelope(0, QJsonObject{{QStringLiteral("url"), url}}));
        // The back end is set up by path, so the query is cut off and the path stays encoded:
        // "/r/img?name=../../x.sh" is answered under "/r/img", and the %2F of the climbing row is
        // not decoded.
        f.server.answer(QUrl(url).path(QUrl::FullyEncoded).toUtf8(), FakeAnswer::bytes(png, "image/png"));
        const QString picture = f.write(QStringLiteral("pics/face.jpg"), "JPEG");
        CNetworkUtility n(tableOf(f.server));
        QSignalSpy done(&n, &CNetworkUtility::replyRetouchSkin);
        n.doRetouchSkin(QStringLiteral("t"), picture, 3, 4);
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 10000);
        QCOMPARE(done.first().value(0).toInt(), 0);
        const QString result = done.first().value(1).toJsonObject().value(QStringLiteral("strResultFile")).toString();
        // The result goes beside the source picture, whatever folders the address mentions.
        QCOMPARE(QFileInfo(result).absolutePath(), QFileInfo(picture).absolutePath());
        QCOMPARE(QFileInfo(result).fileName(),
                 QString::fromLatin1(QCryptographicHash::hash(png, QCryptographicHash::Md5).toHex()) + suffix);
        // No file with an extra ".tmp" may be left beside the finished result.
        QVERIFY(!QFileInfo::exists(result + QStringLiteral(".tmp")));
    }

    void aFolderThroughAFileFails()
    {
        NetFixture f;
        const QString picture = f.write(QStringLiteral("pics/sky.jpg"), "JPEG");
        f.server.answer("/api/v2/tool/imageMatting",
                        FakeAnswer::envelope(0, QJsonObject{{QStringLiteral("url"), f.server.url(QStringLiteral("/r/c.png"))}}));
        // The download itself succeeds, so the -1 below can only come from storing the result.
        f.server.answer("/r/c.png", FakeAnswer::bytes("PNG", "image/png"));
        CNetworkUtility n(tableOf(f.server));
        QSignalSpy done(&n, &CNetworkUtility::onlineCutout);
        // Even for root, a path through a plain file cannot be opened.
        n.doOnlineCutout(QStringLiteral("t"), picture, 1, 1, picture + QStringLiteral("/"));
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 10000);
        QCOMPARE(done.first().value(0).toInt(), -1);
        // On failure the key is missing altogether, so a receiver cannot pick up a path to a file
        // that was not written.
        QVERIFY(!done.first().value(1).toJsonObject().contains(QStringLiteral("strResultFile")));
        const vmctest::FakeRequest sent = f.server.requestsFor("/api/v2/tool/imageMatting").first();
        QCOMPARE(sent.partNames(), (QList<QByteArray>{"type", "file"}));
    }

    void aPlainDownloadKeepsAnExistingFile()
    {
        NetFixture f;
        f.server.answer("/d/song.mp3", FakeAnswer::bytes("NEW", "audio/mpeg"));
        // The target exists before the download starts, which forces the client to choose another
        // name.
        const QString target = f.write(QStringLiteral("in/song.mp3"), "OLD");
        CNetworkUtility n(tableOf(f.server));
        QSignalSpy done(&n, &CNetworkUtility::downloadFinish);
        n.downloadFile(QStringLiteral("tag"), f.server.url(QStringLiteral("/d/song.mp3")), target);
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 10000);
        QCOMPARE(done.first().value(1).toBool(), true);
        // The path in the signal can differ from the one that was asked for, so a caller must use
        // this one to find its file.
        const QString written = done.first().value(3).toString();
        // The number goes before the suffix: "song.mp3" becomes "song (1).mp3", and the file type
        // stays recognisable.
        QCOMPARE(QFileInfo(written).fileName(), QStringLiteral("song (1).mp3"));
        QCOMPARE(vmctest::readBytes(target), QByteArray("OLD"));
        QCOMPARE(vmctest::readBytes(written), QByteArray("NEW"));
    }

    void fileDigest()
    {
        NetFixture f;
        // A marker that is no digest, to show that a failed call leaves the output argument
        // untouched. The return value is the thing to test.
        QString md5 = QStringLiteral("unchanged");
        QVERIFY(!CNetworkUtility::fileMd5(f.file(QStringLiteral("missing")), md5));
        QCOMPARE(md5, QStringLiteral("unchanged"));
        const QString empty = f.write(QStringLiteral("empty"), QByteArray());
        QVERIFY(CNetworkUtility::fileMd5(empty, md5));
        // The MD5 of no bytes at all. An empty file is a success with this digest and not an
        // error.
        QCOMPARE(md5, QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
        const QString big = f.write(QStringLiteral("big"), QByteArray(10000, 'x'));
        QVERIFY(CNetworkUtility::fileMd5(big, md5));
        QCOMPARE(md5, md5sumOf(big));
    }

    void folderNamesFromTheBackEnd_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("kept");
        QTest::newRow("plain") << QStringLiteral("walker") << true;
        QTest::newRow("climbing") << QStringLiteral("..") << false;
        QTest::newRow("path") << QStringLiteral("a/../../b") << false;
        // An empty name cannot be kept, because appended to a folder it would mean the folder
        // itself.
        QTest::newRow("empty") << QString() << false;
    }
    void folderNamesFromTheBackEnd()
    {
        QFETCH(QString, name);
        QFETCH(bool, kept);
        const QString component = resultfile::safeComponent(name);
        // Kept means returned unchanged; for the other rows the function must give back something
        // different from the name.
        QCOMPARE(component == name, kept);
        // Holds for each row, kept or replaced: one non-empty path component that cannot lead to
        // another folder.
        QVERIFY(!component.contains(QLatin1Char('/')) && !component.isEmpty() && component != QLatin1String(".."));
    }
};

class TestContent : public QObject
{
    Q_OBJECT

private slots:
    void shareAddressIsFetchedIntoTmp()
    {
        NetFixture f;
        const QByteArray png("\x89PNG\r\n\x1a\nqr", 10);
        // Two single answers in line: the first call gets an address to fetch, the second one a
        // refusal.
        f.server.answerOnce("/api/v1/spread/getusershareurl",
                            FakeAnswer::envelope(0, QJsonObject{{QStringLiteral("url"), f.server.url(QStringLiteral("/qr/a.png"))},
                                                                {QStringLiteral("title"), QStringLiteral("mine")}}));
        f.server.answerOnce("/api/v1/spread/getusershareurl", FakeAnswer::envelope(7, QJsonValue(), QStringLiteral("later")));
        f.server.answer("/qr/a.png", FakeAnswer::bytes(png, "image/png"));
        CNetworkUtility n(tableOf(f.server));
        QSignalSpy share(&n, &CNetworkUtility::replyGetUserShareUrl);
        const QVariantMap params{{QStringLiteral("source"), QStringLiteral("16")}};
        n.doGetUserShareUrl(QStringLiteral("t"), params);
        QTRY_COMPARE_WITH_TIMEOUT(share.count(), 1, 10000);
        QCOMPARE(share.first().value(0).toInt(), 0);
        const QVariantMap map = share.first().value(1).toMap();
        const QString local = map.value(QStringLiteral("url")).toString();
        // The remote address under "url" is replaced by the path of the local copy. The name is
        // the digest of the content, computed here from the stored file.
        QCOMPARE(local, f.store()->getAppDataPath(false) + QStringLiteral("tmp/") + md5sumOf(local) + QStringLiteral(".png"));
        QCOMPARE(map.value(QStringLiteral("title")).toString(), QStringLiteral("mine"));
        // The map joins both sides: "title" comes from the answer and "source" from the parameters
        // of the call.
        QCOMPARE(map.value(QStringLiteral("source")).toString(), QStringLiteral("16"));
        // A refusal passes its code and text; nothing is fetched.
        n.doGetUserShareUrl(QStringLiteral("t"), params);
        QTRY_COMPARE_WITH_TIMEOUT(share.count(), 2, 10000);
        QCOMPARE(share.last().value(0).toInt(), 7);
        QCOMPARE(share.last().value(1).toMap().value(QStringLiteral("message")).toString(), QStringLiteral("later"));
        // Still one fetch after two calls, and that one belongs to the first.
        QCOMPARE(f.server.requestsFor("/qr/a.png").size(), 1);
    }

    void remoteImagesAreNamedByTheirAddress()
    {
        NetFixture f;
        f.server.answer("/img/x.jpg", FakeAnswer::bytes("JPEG", "image/jpeg"));
        CNetworkUtility n(tableOf(f.server));
        QSignalSpy got(&n, &CNetworkUtility::replyGetRemoteImage);
        const QString url = f.server.url(QStringLiteral("/img/x.jpg"));
        n.getRemoteImage(url);
        QTRY_COMPARE_WITH_TIMEOUT(got.count(), 1, 10000);
        QCOMPARE(got.first().value(0).toBool(), true);
        const QString path = got.first().value(2).toString();
        // Unlike the result files, this name is the digest of the address and not of the content.
        // It is known before anything is loaded, which makes the look-up on disk possible; a
        // changed picture under the same address keeps its old copy.
        QCOMPARE(QFileInfo(path).fileName(),
                 QString::fromLatin1(QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Md5).toHex())
                     + QStringLiteral(".jpg"));
        // Already there: the answer comes before the call returns.
        n.getRemoteImage(url);
        // Compared without waiting on purpose: the signal must already have been emitted. A caller
        // therefore has to connect before it asks, or it misses the answer for a stored picture.
        QCOMPARE(got.count(), 2);
        QCOMPARE(got.last().value(2).toString(), path);
        QCOMPARE(f.server.requestsFor("/img/x.jpg").size(), 1);
    }

    void itemListsEchoTheirRequest_data()
    {
        QTest::addColumn<bool>("search");
        QTest::newRow("page") << false;
        QTest::newRow("search") << true;
    }
    void itemListsEchoTheirRequest()
    {
        QFETCH(bool, search);
        NetFixture f;
        // The back end does not answer, so what the signal carries can only stem from the request
        // itself.
        f.server.answer("/api/v2/material/getmateriallist", FakeAnswer::stall());
        CNetworkUtility n(tableOf(f.server));
        QSignalSpy items(&n, qOverload<QString, int, QJsonObject>(&CNetworkUtility::getMaterialItemList));
        if (search)
            n.getMaterialItemBySearch(QStringLiteral("2"), 5, QStringLiteral("cat"), 1, 20);
        else
            n.getMaterialItemList(QStringLiteral("2"), 5, 8, 1, 20);
        QTRY_COMPARE_WITH_TIMEOUT(items.count(), 1, 10000);
        // The time-out ends in the same signal with -1, and the echo lets the receiver match the
        // failure to the page or search it had asked for.
        QCOMPARE(items.first().value(1).toInt(), -1);
        const QJsonObject echo = items.first().value(2).toJsonObject();
        // A search has no category and echoes -1 for it. The spelling "catagoryid" is that of the
        // key itself, so it has to stay the same on both sides.
        QCOMPARE(echo.value(QStringLiteral("catagoryid")).toInt(), search ? -1 : 8);
        // For a plain page the search key is empty or absent; toString() gives an empty string in
        // both cases.
        QCOMPARE(echo.value(QStringLiteral("searchkey")).toString(), search ? QStringLiteral("cat") : QString());
        QCOMPARE(echo.value(QStringLiteral("pagesize")).toInt(), 20);
        const QJsonObject body = QJsonDocument::fromJson(f.server.requests().first().body).object();
        // The body differs from the echo: for a search it holds 0 or lacks the key, as toInt()
        // gives 0 for a missing value, but the -1 is not sent.
        QCOMPARE(body.value(QStringLiteral("catagoryid")).toInt(), search ? 0 : 8);
    }

    void uploadReportsProgressAndItsAddress()
    {
        NetFixture f;
        f.server.answer("/api/v1/upload",
                        FakeAnswer::envelope(0, QJsonObject{{QStringLiteral("url"), QStringLiteral("https://files.test/u1")}}));
        // The size is checked as text further down, and the content is compared by its digest.
        const QString file = f.write(QStringLiteral("send/photo.jpg"), QByteArray(50000, 'p'));
        QString md5;
        QVERIFY(CNetworkUtility::fileMd5(file, md5));
        CNetworkUtility n(tableOf(f.server));
        QSignalSpy progress(&n, &CNetworkUtility::uploadProgress);
        QSignalSpy finished(&n, &CNetworkUtility::uploadFinish);
        n.doUpload(QStringLiteral("guid-1"), md5 + QStringLiteral(".jpg"), file, md5);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
        // How many progress reports come depends on how the data is split up on its way, so just a
        // lower bound is checked.
        QVERIFY(progress.count() >= 1);
        QCOMPARE(finished.first().value(1).toBool(), true);
        // The address is handed on as the back end gave it; the client does not try to fetch it.
        QCOMPARE(finished.first().value(4).toString(), QStringLiteral("https://files.test/u1"));
        const vmctest::FakeRequest sent = f.server.requests().first();
        QVERIFY(sent.query.isEmpty()); // no token
        QCOMPARE(sent.part("md5")->body, md5.toLatin1());
        QCOMPARE(sent.part("size")->body, QByteArray("50000"));
        // The file part bears the name of the file on disk, although the call passed a name made
        // of the digest and ".jpg".
        QCOMPARE(sent.part("file")->fileName, QByteArray("photo.jpg"));
        // Hashes the bytes that arrived and compares them with the digest taken before sending, so
        // a cut or altered upload shows without comparing 50000 bytes in the output.
        QCOMPARE(QCryptographicHash::hash(sent.part("file")->body, QCryptographicHash::Md5).toHex(), md5.toLatin1());
    }
};

VMC_TEST_CLASS(TestReplies)
VMC_TEST_CLASS(TestResultFiles)
VMC_TEST_CLASS(TestContent)
#include "tst_networkutility.moc"
