// The window's REST client against the fake back end: what each request puts
// on the wire, the token rule, the replies it reads and the usage upload's
// wait, which a stalled server no longer holds.

#include "TestMain.h"
#include "WebFixture.h"

#include "web/HttpApi.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QtTest>

using vmctest::FakeAnswer;
using vmctest::FakeRequest;
using webtest::WebFixture;
using webtest::kClientLog;

namespace {

// Checks what CHttpApi puts on the wire and what it makes of the replies, using a fake server and
// a settings store that WebFixture sets up afresh in the test functions. A test first queues an
// answer for one of these paths, then calls the client, waits for the reply to be handled, and
// finally compares the recorded request, the emitted signals and the state left in the store. The
// store links the calls: a token taken from one reply or set by the test is what later requests
// carry. Answers and spies must be in place before the call, or the request meets no prepared
// answer and a signal can be missed.
const QByteArray kReport("/api/v1/common/operationInfo/report");
const QByteArray kLikes("/api/v1/materials/loveStatus");
const QByteArray kShare("/api/v1/photo/shareLink");
const QByteArray kAlbum("/api/v1/album/uploadImage");
const QByteArray kAlbumList("/api/v1/album/list");
const QByteArray kActivity("/api/v1/pc/activety/photo/save");
const QByteArray kFeedback("/api/v1/pc/feedback");
const QByteArray kDownload("/api/v1/materials/download");
const QByteArray kLoginRecord("/api/v1/pc/saveloginrecord");

// Requests whose replies have been handled: each one's own manager is gone.
bool settled(CHttpApi &api)
{
    // The client keeps one manager of its own as a direct child, so the count falls back to 1 when
    // no request is pending. It is also 1 before anything has been sent, so wait on this only
    // after the call that starts the request.
    return api.findChildren<QNetworkAccessManager *>(QString(), Qt::FindDirectChildrenOnly).size() == 1;
}

QByteArray pictureBytes()
{
    // The CR, LF and non-ASCII bytes make a text conversion or line-ending change on the way show
    // up as a different body. The bytes hold neither an empty line nor a line starting with two
    // dashes, which partHeaders searches for.
    return QByteArrayLiteral("\x89PNG\r\n\x1a\nnot really a picture");
}

// One part's header block as it went over the wire (up to its empty line).
QByteArray partHeaders(const FakeRequest &request, const QByteArray &disposition)
{
    // The closing line break makes the match cover the whole rest of the header line, so a missing
    // or extra trailing semicolon counts as not found.
    const int at = request.body.indexOf("Content-Disposition: " + disposition + "\r\n");
    if (at < 0)
        return QByteArray();
    // Searching back to the boundary line also takes in headers written before
    // Content-Disposition. For the first part there may be no line break before the boundary;
    // start is then -1 and the block merely loses its first dash.
    const int start = request.body.lastIndexOf("\r\n--", at);
    const int end = request.body.indexOf("\r\n\r\n", at);
    // The + 2 skips the line break before the boundary, and the length stops short of the empty
    // line. With start 100 and end 220 this takes 118 bytes, positions 102 to 219.
    return request.body.mid(start + 2, end - start - 2);
}

} // namespace

// Qt Test runs the private slots as tests and feeds a slot from the _data slot of the same name,
// once per row. In the tests the fixture is declared before the client, so the client is destroyed
// first, while the server and store still exist.
class TestHttpApi : public QObject
{
    Q_OBJECT

private slots:
    void operationReportSendsNoTokenAndKeepsTheTemporaryOne_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QString>("token");
        // The plus sign and the ampersand both have a meaning in a query string, so this token
        // survives the later like-list call only if it is percent-encoded.
        QTest::newRow("token") << FakeAnswer::envelope(0, QJsonObject{{QStringLiteral("token"), QStringLiteral("t+1&x")}})
                               << QStringLiteral("t+1&x");
        QTest::newRow("no token in data") << FakeAnswer::envelope(0, QJsonObject()) << QString();
        // The data holds a usable token, so an empty result shows that the non-zero code alone
        // rejects it.
        QTest::newRow("refused") << FakeAnswer::envelope(5, QJsonObject{{QStringLiteral("token"), QStringLiteral("t")}})
                                 << QString();
        QTest::newRow("token not a string")
            << FakeAnswer::envelope(0, QJsonObject{{QStringLiteral("token"), 12}}) << QString();
        QTest::newRow("not JSON") << FakeAnswer::html() << QString();
        // The body would pass as a success; the HTTP status has to win over it.
        QTest::newRow("server error") << FakeAnswer::error(500, "{\"code\":0,\"data\":{\"token\":\"t\"}}") << QString();
    }
    void operationReportSendsNoTokenAndKeepsTheTemporaryOne()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, token);
        WebFixture f;
        f.server.answer(kReport, answer);
        CHttpApi api;
        QSignalSpy ended(&api, &CHttpApi::notifyEndReportSysInfo);
        api.reportSysInfo();
        // The notification cannot be waited for here, because the failing rows never send it. The
        // end of the request is the one event common to all rows.
        QTRY_VERIFY(settled(api));
        QCOMPARE(f.server.requestsFor(kReport).size(), 1);
        const FakeRequest sent = f.server.requestsFor(kReport).first();
        QVERIFY(sent.query.isEmpty());
        QCOMPARE(sent.header("content-type"), QByteArray("application/json"));
        const QJsonObject body = QJsonDocument::fromJson(sent.body).object();
        QCOMPARE(body.value(QStringLiteral("appName")).toString(), QStringLiteral("brumelle"));
        QCOMPARE(body.value(QStringLiteral("terminalCode")).toString(), f.store->store()->getTerminalCode());
        // QJsonObject returns its keys sorted, hence the alphabetical list. Comparing the whole
        // list also fails on an added field, so a new field in the report must be entered here in
        // its sorted place.
        QCOMPARE(QStringList(body.keys()),
                 QStringList({"appName", "appVersion", "channelCode", "localTime", "osInfo", "terminalCode"}));
        // fromString gives an invalid date when the text does not fit the pattern, so this checks
        // the format without depending on the clock.
        QVERIFY(QDateTime::fromString(body.value(QStringLiteral("localTime")).toString(),
                                      QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                    .isValid());
        // The end of the report is announced only when a token was obtained; the failing rows
        // expect silence and an empty token in the store.
        QCOMPARE(ended.size(), token.isEmpty() ? 0 : 1);
        QCOMPARE(f.store->store()->getUserToken(), token);
        if (!token.isEmpty()) {
            // The temporary token then goes with the calls that need one, encoded.
            f.server.answer(kLikes, FakeAnswer::envelope(0, QJsonArray()));
            QVERIFY(api.getLikeList());
            QTRY_VERIFY(settled(api));
            // An ampersand sent as it is would end the parameter and leave "t+1". value(0) yields
            // an empty request if none arrived, so the comparison fails instead of reading past
            // the list.
            QCOMPARE(f.server.requestsFor(kLikes).value(0).queryValue(QStringLiteral("token")), token);
        }
    }

    // Calls that need a token must refuse before touching the network. Those with a result return
    // false; the picture uploads return nothing, so their silence is checked through the server
    // and the spies.
    void nothingIsSentWithoutAToken()
    {
        WebFixture f;
        // Had the like list been fetched after all, this answer would put "a" into the liked set,
        // which the last check would notice.
        f.server.answer(kLikes, FakeAnswer::envelope(0, QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("a")}}}));
        // The picture really exists, so an unreadable file cannot be the reason that nothing is
        // sent.
        const QString picture = f.store->write(QStringLiteral("p.png"), pictureBytes());
        CHttpApi api;
        QSignalSpy relayed(&api, &CHttpApi::notifyHttpPostEnd);
        QSignalSpy likes(&api, &CHttpApi::notifyGetLikeList);
        QVERIFY(!api.getLikeList());
        QVERIFY(!api.reportDownload(QStringLiteral("9")));
        QVERIFY(!api.reportTerminalCode(QStringLiteral("T"), QStringLiteral("16")));
        QVERIFY(!api.getAlbumList());
        api.createShareLink(picture, 7);
        api.uploadToAlbum(picture, QStringLiteral("t"), 1);
        api.upLocalPicture(picture, QStringLiteral("a"), QStringLiteral("n"));
        QCoreApplication::processEvents();
        QVERIFY(settled(api));
        QVERIFY(f.server.requests().isEmpty());
        // Sizes are never negative, so a sum of 0 means that neither signal was emitted.
        QCOMPARE(relayed.size() + likes.size(), 0);
        QVERIFY(!f.store->store()->checkLike(QStringLiteral("a")));
    }

    void likeListFillsTheLikedSet_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QStringList>("liked");
        QTest::addColumn<int>("signalCount");
        // Four entries, two usable: the number 5 is not a string id and "x" is not an object. Both
        // are skipped without losing "b", which comes after them.
        const QJsonArray mixed{QJsonObject{{QStringLiteral("id"), QStringLiteral("a")}}, QJsonObject{{QStringLiteral("id"), 5}},
                               QStringLiteral("x"), QJsonObject{{QStringLiteral("id"), QStringLiteral("b")}}};
        QTest::newRow("ids, mistyped entries skipped") << FakeAnswer::envelope(0, mixed) << QStringList{"a", "b"} << 1;
        // The same entries under a non-zero code must not be taken over, yet the end of the
        // request is still announced.
        QTest::newRow("refused") << FakeAnswer::envelope(3, mixed) << QStringList() << 1;
        QTest::newRow("data not an array") << FakeAnswer::envelope(0, QJsonObject()) << QStringList() << 1;
        QTest::newRow("not JSON") << FakeAnswer::html() << QStringList() << 1;
        // A transport error leaves the set alone and says nothing.
        QTest::newRow("server error") << FakeAnswer::error(500) << QStringList() << 0;
    }
    void likeListFillsTheLikedSet()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(QStringList, liked);
        QFETCH(int, signalCount);
        WebFixture f;
        // The space makes the token depend on correct encoding in the query. The logon flag is set
        // along with it, so this test covers a logged-on user's token where others use the
        // temporary one.
        f.store->store()->setUserToken(QStringLiteral("user tok"));
        f.store->store()->setUserLogon(true);
        f.server.answer(kLikes, answer);
        CHttpApi api;
        QSignalSpy done(&api, &CHttpApi::notifyGetLikeList);
        QVERIFY(api.getLikeList());
        QTRY_VERIFY(settled(api));
        const FakeRequest sent = f.server.requestsFor(kLikes).value(0);
        QCOMPARE(sent.queryValue(QStringLiteral("token")), QStringLiteral("user tok"));
        QVERIFY(sent.body.isEmpty());
        QCOMPARE(done.size(), signalCount);
        // "5" is in no row's expected list: it would be liked only if the numeric id had been
        // turned into text.
        for (const QString &id : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("5")})
            QCOMPARE(f.store->store()->checkLike(id), liked.contains(id));
    }

    // The true results mean that the request was sent, not that the server accepted it. Both
    // answers here are failures, a non-zero code and a reply that is not JSON, and they show up
    // only in the log.
    void recordsPostTheirJson()
    {
        WebFixture f;
        f.store->store()->setTempToken(QStringLiteral("tmp"));
        f.server.answer(kDownload, FakeAnswer::envelope(4));
        f.server.answer(kLoginRecord, FakeAnswer::html());
        CHttpApi api;
        QVERIFY(api.reportDownload(QStringLiteral("m-9")));
        QVERIFY(api.reportTerminalCode(QStringLiteral("TC"), QStringLiteral("16")));
        QTRY_VERIFY(settled(api));
        QCOMPARE(f.server.requestsFor(kDownload).value(0).body, QByteArray("{\"id\":\"m-9\"}"));
        // The body is compared byte for byte, which works because QJsonObject writes its keys in
        // sorted order: "source" comes before "terminalCode" whatever the order of insertion.
        QCOMPARE(f.server.requestsFor(kLoginRecord).value(0).body, QByteArray("{\"source\":\"16\",\"terminalCode\":\"TC\"}"));
        QCOMPARE(f.server.requestsFor(kLoginRecord).value(0).queryValue(QStringLiteral("token")), QStringLiteral("tmp"));
        const QString log = f.store->logText();
        QVERIFY(log.contains(QStringLiteral("report download post error, code = 4")));
        QVERIFY(log.contains(QStringLiteral("report terminal code post error:")));
    }

    // The album page reads the list answer itself: it comes as it was sent.
    void albumListIsRelayed()
    {
        WebFixture f;
        f.store->store()->setTempToken(QStringLiteral("tmp"));
        const QJsonArray albums{QJsonObject{{QStringLiteral("id"), 4}, {QStringLiteral("name"), QStringLiteral("Trips")}}};
        f.server.answer(kAlbumList, FakeAnswer::envelope(0, albums));
        CHttpApi api;
        QSignalSpy relayed(&api, &CHttpApi::notifyHttpPostEnd);
        QVERIFY(api.getAlbumList());
        QTRY_COMPARE(relayed.size(), 1);
        QCOMPARE(relayed.first().at(0).toString(), QStringLiteral("getAlbumList"));
        // The relayed text is parsed again so that the albums are compared as values and not by
        // spacing or key order.
        const QJsonObject reply = QJsonDocument::fromJson(relayed.first().at(1).toString().toUtf8()).object();
        QCOMPARE(reply.value(QStringLiteral("data")).toArray(), albums);
        QCOMPARE(f.server.requestsFor(kAlbumList).value(0).queryValue(QStringLiteral("token")), QStringLiteral("tmp"));
        // The signal may be emitted while the request's manager still exists, so its removal is
        // waited for separately.
        QTRY_VERIFY(settled(api));
    }

    void pictureUploadsCarryTheirExactParts_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("apiType");
        // The part lists run in wire order, with the picture first. The picture's disposition ends
        // in a semicolon and the text fields' do not, and partHeaders tells the two apart.
        QTest::addColumn<QList<QByteArray>>("dispositions");
        QTest::addColumn<QList<QByteArray>>("bodies");
        QTest::newRow("share link") << kShare << QStringLiteral("createShareLink")
                                    << QList<QByteArray>{"form-data; name=\"imageFile\";filename=\"shareImage.png\";",
                                                         "form-data; name=\"period\""}
                                    << QList<QByteArray>{pictureBytes(), "7"};
        // The title is spelled out as UTF-8 bytes, so a conversion to a local 8-bit encoding would
        // fail the comparison.
        QTest::newRow("album") << kAlbum << QStringLiteral("uploadToAlbum")
                               << QList<QByteArray>{"form-data; name=\"file\";filename=\"albumPhoto.png\";",
                                                    "form-data; name=\"albumId\"", "form-data; name=\"title\""}
                               << QList<QByteArray>{pictureBytes(), "3", "Sommer \xc3\xa9t\xc3\xa9"};
        // The empty apiType marks the upload that reports through notifyUpLocalPicture instead of
        // the shared notifyHttpPostEnd.
        QTest::newRow("activity") << kActivity << QString()
                                  << QList<QByteArray>{"form-data; name=\"image\";filename=\"albumPhoto.png\";",
                                                       "form-data; name=\"activetyno\"", "form-data; name=\"name\""}
                                  << QList<QByteArray>{pictureBytes(), "A-1", "\xc3\xa9l\xc3\xa8ve"};
    }
    void pictureUploadsCarryTheirExactParts()
    {
        QFETCH(QByteArray, path);
        QFETCH(QString, apiType);
        QFETCH(QList<QByteArray>, dispositions);
        QFETCH(QList<QByteArray>, bodies);
        WebFixture f;
        f.store->store()->setTempToken(QStringLiteral("tmp"));
        f.server.answer(path, FakeAnswer::json("{\"code\":0,\"data\":\"ok\"}"));
        // The local name differs from the file names in the rows, which shows that the name sent
        // is a fixed one and the user's own file name stays out of the request.
        const QString picture = f.store->write(QStringLiteral("local name.png"), pictureBytes());
        CHttpApi api;
        QSignalSpy relayed(&api, &CHttpApi::notifyHttpPostEnd);
        QSignalSpy activity(&api, &CHttpApi::notifyUpLocalPicture);
        // The 7, 3 and "A-1" passed below must match the second body of their rows. The third body
        // serves both as the argument and as the expected bytes.
        if (path == kShare)
            api.createShareLink(picture, 7);
        else if (path == kAlbum)
            api.uploadToAlbum(picture, QString::fromUtf8(bodies.at(2)), 3);
        else
            api.upLocalPicture(picture, QStringLiteral("A-1"), QString::fromUtf8(bodies.at(2)));
        QTRY_VERIFY(settled(api));
        const FakeRequest sent = f.server.requestsFor(path).value(0);
        QCOMPARE(sent.queryValue(QStringLiteral("token")), QStringLiteral("tmp"));
        // Equal counts are required before the loop, which indexes the parts by the position of
        // their disposition.
        QCOMPARE(sent.parts.size(), dispositions.size());
        for (int i = 0; i < dispositions.size(); ++i) {
            const QByteArray headers = partHeaders(sent, dispositions.at(i));
            QVERIFY2(!headers.isEmpty(), dispositions.at(i).constData());
            // The picture is part 0 and has to declare its image type; the fields after it are
            // plain text.
            QVERIFY(headers.contains(i == 0 ? "image/png" : "text/plain"));
            QCOMPARE(sent.parts.at(i).body, bodies.at(i));
        }
        if (apiType.isEmpty()) {
            QCOMPARE(activity.size(), 1);
            QCOMPARE(activity.first().first().toByteArray(), QByteArray("{\"code\":0,\"data\":\"ok\"}"));
        } else {
            QCOMPARE(relayed.size(), 1);
            QCOMPARE(relayed.first().first().toString(), apiType);
            QCOMPARE(relayed.first().at(1).toString(), QStringLiteral("{\"code\":0,\"data\":\"ok\"}"));
        }
    }

    // A failed upload still reports back, with an empty text, so that whoever waits for the share
    // link gets an answer. A file that cannot be read ends earlier, without a request or a signal.
    void failedShareRelaysAnEmptyText()
    {
        WebFixture f;
        f.store->store()->setTempToken(QStringLiteral("tmp"));
        f.server.answer(kShare, FakeAnswer::error(502));
        CHttpApi api;
        QSignalSpy relayed(&api, &CHttpApi::notifyHttpPostEnd);
        api.createShareLink(f.store->write(QStringLiteral("p.png"), pictureBytes()), 1);
        // A file that cannot be read sends nothing.
        api.createShareLink(f.store->file(QStringLiteral("missing.png")), 1);
        QTRY_COMPARE(relayed.size(), 1);
        QCOMPARE(relayed.first().at(1).toString(), QString());
        // Two calls but one request: the missing file got no further than the client.
        QCOMPARE(f.server.requestsFor(kShare).size(), 1);
    }

    void feedbackFormTakesTypedFieldsAndNumberedFiles_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QList<QByteArray>>("texts"); // option, description, score, opinion, contact
        QTest::addColumn<QList<QByteArray>>("files");
        // The second file does not exist and is left out, while the rest of the form still goes.
        // The JSON escape in the description must arrive as the two UTF-8 bytes of the letter.
        QTest::newRow("two entries, one missing")
            << QStringLiteral("{\"questions\":\"q1,q2\",\"description\":\"d\\u00e9\",\"score\":4,\"opinion\":\"o\","
                              "\"contact\":\"c\",\"files\":[{\"fileKey\":\"file[0]\",\"filePath\":\"%1\"},"
                              "{\"fileKey\":\"file[1]\",\"filePath\":\"%2\"}]}")
            << QList<QByteArray>{"q1,q2", "d\xc3\xa9", "4", "o", "c"} << QList<QByteArray>{"file[0]"};
        // The file itself exists, so its key alone keeps it out. Absent text fields are sent empty
        // and an absent score as 0.
        QTest::newRow("key not numbered")
            << QStringLiteral("{\"files\":[{\"fileKey\":\"photo\",\"filePath\":\"%1\"}]}")
            << QList<QByteArray>{"", "", "0", "", ""} << QList<QByteArray>();
        // Values of the wrong type are not converted: the score "5" becomes 0 and the description
        // 3 becomes empty. The entry 7 is skipped, and the proper entry after it is still taken.
        QTest::newRow("score as a string, fields mistyped")
            << QStringLiteral("{\"score\":\"5\",\"description\":3,\"files\":[7,{\"fileKey\":\"file[0]\",\"filePath\":\"%1\"}]}")
            << QList<QByteArray>{"", "", "0", "", ""} << QList<QByteArray>{"file[0]"};
        // Input that is not an object does not stop the feedback; the form goes out with its
        // defaults.
        QTest::newRow("not an object") << QStringLiteral("[1,2]") << QList<QByteArray>{"", "", "0", "", ""}
                                       << QList<QByteArray>();
    }
    void feedbackFormTakesTypedFieldsAndNumberedFiles()
    {
        QFETCH(QString, json);
        QFETCH(QList<QByteArray>, texts);
        QFETCH(QList<QByteArray>, files);
        WebFixture f;
        f.server.answer(kFeedback, FakeAnswer::envelope(0));
        const QString jpeg = f.store->write(QStringLiteral("shot.jpg"), "jpeg bytes");
        // The two paths are filled in by one arg call, so a percent sign in the first path cannot
        // be mistaken for the second placeholder. Rows without a placeholder are left alone, since
        // arg warns when it finds nothing to replace.
        if (json.contains(QLatin1String("%2")))
            json = json.arg(jpeg, f.store->file(QStringLiteral("gone.jpg")));
        else if (json.contains(QLatin1String("%1")))
            json = json.arg(jpeg);
        CHttpApi api;
        QSignalSpy relayed(&api, &CHttpApi::notifyHttpPostEnd);
        api.userFeedback(json);
        QTRY_COMPARE(relayed.size(), 1);
        QCOMPARE(relayed.first().first().toString(), QStringLiteral("userFeedback"));
        const FakeRequest sent = f.server.requestsFor(kFeedback).value(0);
        // No token was set in this test, and the request went out all the same: feedback needs
        // none and sends no query.
        QVERIFY(sent.query.isEmpty());
        QList<QByteArray> names{"version", "ostype", "option", "description", "score", "opinion", "contact"};
        names += files;
        // This fixes the order as well as the names, with the files after the text fields. For the
        // version only its presence is checked.
        QCOMPARE(sent.partNames(), names);
        // The expected value ties this test to a Linux build.
        QCOMPARE(sent.part("ostype")->body, QByteArray("linux"));
        const QList<QByteArray> fields{"option", "description", "score", "opinion", "contact"};
        for (int i = 0; i < fields.size(); ++i)
            QCOMPARE(sent.part(fields.at(i))->body, texts.at(i));
        for (const QByteArray &file : files) {
            // The name sent is built from the key and the file's extension, so "shot.jpg" goes out
            // as "file[0].jpg".
            QCOMPARE(sent.part(file)->fileName, file + ".jpg");
            QCOMPARE(sent.part(file)->body, QByteArray("jpeg bytes"));
            QVERIFY(!partHeaders(sent, "form-data; name=\"" + file + "\";filename=\"" + file + ".jpg\";").isEmpty());
        }
    }

    void usageUploadWaitsForTheVerdict_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("code 0") << FakeAnswer::json("{\"code\":0}") << true;
        // A JSON reply without a code counts as accepted; only a code other than 0 refuses.
        QTest::newRow("no code") << FakeAnswer::json("{\"data\":1}") << true;
        QTest::newRow("code 2") << FakeAnswer::json("{\"code\":2}") << false;
        QTest::newRow("not JSON") << FakeAnswer::html() << false;
        // The body alone would mean success, so this row shows that the HTTP error decides.
        QTest::newRow("transport error") << FakeAnswer::error(500, "{\"code\":0}") << false;
        // Nothing for 45 "seconds" of 20 ms: given up instead of waiting forever.
        QTest::newRow("stalled") << FakeAnswer::stall() << false;
    }
    // uploadData blocks until it has a verdict and returns it, so the result is compared directly,
    // without a spy.
    void usageUploadWaitsForTheVerdict()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(bool, accepted);
        // The argument is the length in milliseconds of one "second" of the upload's wait. At 20
        // the stalled row gives up after about 45 * 20 = 900 ms; the other rows keep real seconds,
        // so a slow machine does not cut off a good answer.
        WebFixture f(answer.kind == FakeAnswer::Stall ? 20 : 1000);
        f.server.answer(kClientLog, answer);
        const QString data = f.store->write(QStringLiteral("T_1.zo"), "{\n}\n");
        CHttpApi api;
        QCOMPARE(api.uploadData(f.server.url(QString::fromLatin1(kClientLog)), data), accepted);
        // A given-up upload may reach the server after the call has returned.
        QTRY_COMPARE_WITH_TIMEOUT(f.server.requestsFor(kClientLog).size(), 1, 20000);
        const FakeRequest sent = f.server.requestsFor(kClientLog).value(0);
        QCOMPARE(sent.partNames(), QList<QByteArray>({"source", "file"}));
        QCOMPARE(sent.part("source")->body, QByteArray("16"));
        QCOMPARE(sent.part("file")->fileName, QByteArray("T_1.zo"));
        QVERIFY(!partHeaders(sent, "form-data; name=\"file\";filename=\"T_1.zo\";").contains("Content-Type"));
        // A missing data file fails before any request, so the count on the next line stays at the
        // one upload made above.
        QVERIFY(!api.uploadData(f.server.url(QString::fromLatin1(kClientLog)), f.store->file(QStringLiteral("none.zo"))));
        QCOMPARE(f.server.requestsFor(kClientLog).size(), 1);
    }

    void nothingIsSentOffline()
    {
        WebFixture f;
        // The key is inserted just before the [transfer] header, so it belongs to the section that
        // ends there. The file has to be written before the restart below, which makes the store
        // read it.
        f.store->write(QStringLiteral("install/setting/setting.ini"),
                       settingtest::standardIni().replace("[transfer]", "OnlineMode=false\n[transfer]"));
        // The token is set on the restarted store, so that being offline, and not a missing token,
        // is what stops the calls.
        f.store->restart()->setTempToken(QStringLiteral("tmp"));
        CHttpApi api;
        api.reportSysInfo();
        QVERIFY(!api.getLikeList());
        QVERIFY(!api.getAlbumList());
        // The data file exists, so the false result cannot come from a failed read.
        QVERIFY(!api.uploadData(f.server.url(QString::fromLatin1(kClientLog)), f.store->write(QStringLiteral("a.zo"), "{}")));
        QCoreApplication::processEvents();
        QVERIFY(f.server.requests().isEmpty());
    }
};

// Q_OBJECT is used in a .cpp file here, so moc's output has to be included at the end, after the
// class definition it refers to.
VMC_TEST_CLASS(TestHttpApi)
#include "tst_httpapi.moc"
