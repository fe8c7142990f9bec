// The network hub against the fake back end: the account state and the
// per-user folders, the dispatch of the image jobs and the choice of the AI
// endpoints.

#include "TestMain.h"
#include "NetFixture.h"

#include "net/MainController.h"
#include "net/http/NetworkUtility.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

using nettest::NetFixture;
using vmctest::FakeAnswer;

namespace {

// Builds the addresses from the running fixture, so the fixture must exist before the
// configuration and stay up as long as the hub sends requests.
CMainControllerConfig configFor(const NetFixture &f)
{
    CMainControllerConfig c;
    const auto api = [&f](const char *path) { return f.server.url(QLatin1String(path)); };
    c.loginUrl = api("/api/v1/pc/pclogin");
    c.userInfoUrl = api("/api/v1/pc/getUserInfo");
    c.faceSegmentUrl = api("/api/v1/facealignment/segment");
    c.imageMattingUrl = api("/api/v2/tool/imageMatting");
    // Both PC addresses lead to the same path, so the test sees the request there whichever of the
    // two the hub takes.
    c.imageToImagePcUrl = api("/api/v3/tool/aigc/sd/imggetimgpc");
    c.imageToImagePcUrl2 = api("/api/v3/tool/aigc/sd/imggetimgpc");
    c.imageToImageTurboUrl = api("/api/v3/tool/aigc/sd/imggetimgbyturbo");
    c.recognitionFillingUrl = api("/api/v3/tool/aigc/sd/imginpaintbyturbo");
    c.extrasUrl = api("/api/v3/tool/aigc/sd/extrasbase");
    c.extrasFaceUrl = api("/api/v3/tool/aigc/sd/extrasface");
    // The trailing slash matters: the expected folders are formed by appending to it, as in
    // "received/" followed by "walker/file/".
    c.receiveFolder = f.file(QStringLiteral("received/"));
    return c;
}

// Gives a real 4 by 4 PNG, since the hub has to decode the payload into an image. The buffer
// writes straight into bytes, so these are complete once save() returns.
QByteArray pngBase64()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toBase64();
}

} // namespace

class TestMainController : public QObject
{
    Q_OBJECT

private slots:
    void loginAndUserInfoSwitchFolders()
    {
        NetFixture f;
        f.server.answer("/api/v1/pc/pclogin",
                        FakeAnswer::envelope(0, QJsonObject{{QStringLiteral("token"), QStringLiteral("tok")},
                                                            {QStringLiteral("nickName"), QString()}}));
        CMainController hub(configFor(f));
        // Before any log-in the hub already has a name, "anonymous", and it falls back to no empty
        // string.
        QCOMPARE(hub.userName(), QStringLiteral("anonymous"));
        QSignalSpy login(&hub, &CMainController::userLogin);
        hub.loginUser(QStringLiteral("walker"), QStringLiteral("digest"), QStringLiteral("16"));
        QTRY_COMPARE_WITH_TIMEOUT(login.count(), 1, 10000);
        // An empty nickname: the remembered account names the user.
        QCOMPARE(login.first().value(3).toString(), QStringLiteral("walker"));
        QCOMPARE(login.first().value(4).toString(), QStringLiteral("tok"));
        QVERIFY(hub.isLogined());
        // The log-in moves the receive folder from the configured root into a folder of the user:
        // "received/" becomes "received/walker/file/". The db folder beside it is created on disk
        // at the same time.
        QCOMPARE(hub.receiveFolder(), f.file(QStringLiteral("received/walker/file/")));
        QVERIFY(QFileInfo(f.file(QStringLiteral("received/walker/db"))).isDir());

        // The back end's account name names one folder, never a path.
        f.server.answer("/api/v1/pc/getUserInfo",
                        FakeAnswer::envelope(0, QJsonObject{{QStringLiteral("account"), QStringLiteral("../../evil")}}));
        // These spies are set up after the log-in, so their first entry belongs to getUserInfo()
        // and not to a signal from before.
        QSignalSpy info(&hub, &CMainController::userInfo);
        QSignalSpy update(&hub, &CMainController::updateUserInfo);
        hub.getUserInfo(QStringLiteral("tok"), QStringLiteral("16"));
        QTRY_COMPARE_WITH_TIMEOUT(info.count(), 1, 10000);
        QCOMPARE(info.first().value(0).toBool(), true);
        QCOMPARE(info.first().value(2).toString(), QString());
        // A name that is unfit for a folder is replaced by the MD5 of its bytes in hex. The
        // separators and dots are gone, and the same account still leads to the same folder each
        // time.
        const QString hashed = QString::fromLatin1(
            QCryptographicHash::hash(QByteArray("../../evil"), QCryptographicHash::Md5).toHex());
        // The user folder follows the new account at once, while the receive folder checked at the
        // end of this test does not; the two can point to different users' folders.
        QCOMPARE(hub.userFolder(), f.file(QStringLiteral("received/")) + hashed + QStringLiteral("/"));
        QVERIFY(!QFileInfo::exists(f.file(QStringLiteral("evil"))));
        // The history was opened with the first answer: the receive folder stays.
        QCOMPARE(update.first().value(2).toString(), f.file(QStringLiteral("received/walker/file/")));
    }

    void aFailedLoginKeepsTheState_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<int>("code");
        QTest::newRow("refused") << FakeAnswer::envelope(3, QJsonValue(), QStringLiteral("no")) << 3;
        // An HTML page fails with code 0, the same number a success has. The first argument of
        // userLogin tells the two apart, not the code.
        QTest::newRow("not JSON") << FakeAnswer::html() << 0;
    }
    void aFailedLoginKeepsTheState()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(int, code);
        NetFixture f;
        f.server.answer("/api/v1/pc/pclogin", answer);
        CMainController hub(configFor(f));
        QSignalSpy login(&hub, &CMainController::userLogin);
        hub.loginUser(QStringLiteral("walker"), QStringLiteral("digest"), QStringLiteral("16"));
        // A failed log-in still emits userLogin once, so a waiting caller is released in both
        // cases.
        QTRY_COMPARE_WITH_TIMEOUT(login.count(), 1, 10000);
        QCOMPARE(login.first().value(0).toBool(), false);
        QCOMPARE(login.first().value(1).toInt(), code);
        QCOMPARE(login.first().value(3).toString(), QStringLiteral("anonymous"));
        QCOMPARE(login.first().value(4).toString(), QString());
        QVERIFY(!hub.isLogined());
        // Without a user the two folders differ: the user folder is the one of "anonymous", while
        // the receive folder is still the root from the configuration.
        QCOMPARE(hub.userFolder(), f.file(QStringLiteral("received/anonymous/")));
        QCOMPARE(hub.receiveFolder(), f.file(QStringLiteral("received/")));
    }

    void imageJobsAreDispatched()
    {
        // Face separation gives up after 8 s: long enough here for a slow handshake.
        NetFixture f(settingtest::standardIni(), 250);
        const QString picture = f.write(QStringLiteral("pics/face.png"), "PNG");
        // The answer's data is a plain string with the address behind a prefix, not an object. The
        // job therefore takes two round trips: the form is posted here, then the picture is
        // fetched from the address after "segment_image_url:".
        f.server.answer("/api/v1/facealignment/segment",
                        FakeAnswer::envelope(0, QString(QStringLiteral("segment_image_url:") + f.server.url(QStringLiteral("/r/s.png")))));
        f.server.answer("/r/s.png", FakeAnswer::bytes("RESULT", "image/png"));
        CMainController hub(configFor(f));
        QSignalSpy done(&hub, &CMainController::onlineImageProcess);
        // Not JSON, and a type beyond 4: nothing is sent.
        hub.doOnlineImageProcess(0, QStringLiteral("token"), QStringLiteral("not json"));
        hub.doOnlineImageProcess(7, QStringLiteral("token"), QStringLiteral("{}"));
        const QJsonObject job{{QStringLiteral("image"), picture}, {QStringLiteral("width"), 4},
                              {QStringLiteral("height"), 5}, {QStringLiteral("size"), 6}};
        // The valid job is sent last, so once it has answered, the two calls above have had their
        // time to show up.
        hub.doOnlineImageProcess(0, QStringLiteral("token"), QString::fromUtf8(QJsonDocument(job).toJson()));
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 10000);
        QCOMPARE(done.first().value(0).toInt(), 0);
        QCOMPARE(done.first().value(1).toInt(), 0);
        QCOMPARE(done.first().value(2).toString(), picture);
        // No saveDir: the result lies beside the picture.
        const QString result = done.first().value(3).toString();
        QCOMPARE(QFileInfo(result).absolutePath(), QFileInfo(picture).absolutePath());
        QCOMPARE(vmctest::readBytes(result), QByteArray("RESULT"));
        // value(0) gives an empty request when the list has none, so a missing request fails in
        // the comparison below instead of reading past the end.
        const vmctest::FakeRequest sent = f.server.requestsFor("/api/v1/facealignment/segment").value(0);
        // The order of the parts is the form's own. The job's JSON keys are sorted as height,
        // image, size, width and do not decide it.
        QCOMPARE(sent.partNames(), (QList<QByteArray>{"width", "height", "size", "image"}));
        // The call with the unreadable text has the same type 0 and would have gone to this
        // address, so a count of one shows that it was turned away.
        QCOMPARE(f.server.requestsFor("/api/v1/facealignment/segment").size(), 1);
    }

    void aiEndpointsFollowTheParameters()
    {
        NetFixture f;
        const QString picture = f.write(QStringLiteral("pics/in.png"), "PNG");
        const QString mask = f.write(QStringLiteral("pics/mask.png"), "MASK");
        const QString picturePayload = QString::fromLatin1(pngBase64());
        // The same picture comes in both shapes, as a data address under one key and as bare
        // base64 under the other, so one answer can serve all four paths.
        const QJsonObject data{{QStringLiteral("image"), QString(QStringLiteral("data:image/png;base64,") + picturePayload)},
                               {QStringLiteral("resultimg"), picturePayload}};
        for (const char *path : {"/api/v3/tool/aigc/sd/imggetimgbyturbo", "/api/v3/tool/aigc/sd/imginpaintbyturbo",
                                 "/api/v3/tool/aigc/sd/imggetimgpc", "/api/v3/tool/aigc/sd/extrasface"})
            f.server.answer(path, FakeAnswer::envelope(0, data));
        CMainController hub(configFor(f));
        QSignalSpy turbo(&hub, &CMainController::replyAIGCImgGenerateImgByTurbo);
        QSignalSpy pc(&hub, &CMainController::replyAIGCImgGenerateImgByPC);
        QSignalSpy extras(&hub, &CMainController::replyAIGCImgGenerateImgByExtras);
        const QVariantMap base{{QStringLiteral("imgfile"), picture}, {QStringLiteral("prompt"), QStringLiteral("sky")}};
        // A maskfile that names a folder exists on disk but is no file. It must not count as a
        // mask when the endpoint is chosen.
        QVariantMap withFolderMask = base;
        withFolderMask.insert(QStringLiteral("maskfile"), QFileInfo(picture).absolutePath());
        QVariantMap withMask = base;
        withMask.insert(QStringLiteral("maskfile"), mask);
        QVariantMap extrasNone = base;
        extrasNone.insert(QStringLiteral("taskRequestType"), 1);
        QVariantMap extrasFace = base;
        extrasFace.insert(QStringLiteral("taskRequestType"), 3);
        hub.doAIGCImgGenerateImgByTurbo(QStringLiteral("t"), withFolderMask);
        hub.doAIGCImgGenerateImgByTurbo(QStringLiteral("t"), withMask);
        hub.doAIGCImgGenerateImgByPC(QStringLiteral("t"), withMask);
        hub.doAIGCExtrasImg(QStringLiteral("t"), extrasNone);
        hub.doAIGCExtrasImg(QStringLiteral("t"), extrasFace);
        // Five calls are made but four answers are awaited, because the extras call with type 1
        // ends without a request. Type 3 goes to the face address.
        QTRY_COMPARE_WITH_TIMEOUT(turbo.count() + pc.count() + extras.count(), 4, 10000);
        QCOMPARE(f.server.requestsFor("/api/v3/tool/aigc/sd/imggetimgbyturbo").size(), 1);
        QCOMPARE(f.server.requestsFor("/api/v3/tool/aigc/sd/imggetimgbyturbo").first().partNames().contains("maskfile"), true);
        // The folder's path still travels as a text part, but no file is attached to it, and the
        // request stays on the address without a mask.
        QCOMPARE(f.server.requestsFor("/api/v3/tool/aigc/sd/imggetimgbyturbo").first().part("maskfile")->hasFileName, false);
        const vmctest::FakeRequest masked = f.server.requestsFor("/api/v3/tool/aigc/sd/imginpaintbyturbo").first();
        // The mask travels twice: its path as a text part, then the file.
        QCOMPARE(masked.partNames(), (QList<QByteArray>{"imgfile", "maskfile", "prompt", "file", "maskfile"}));
        // Two parts are called "maskfile", so a lookup by name would be ambiguous. The file is the
        // last part and is taken by position.
        QCOMPARE(masked.parts.last().fileName, QByteArray("mask.png"));
        QCOMPARE(masked.parts.last().body, QByteArray("MASK"));
        QCOMPARE(f.server.requests().size(), 4); // extras type 1 sent nothing
        // The spies are QObjects and cannot be copied, so the loop goes over pointers to them.
        for (const QSignalSpy *spy : {&turbo, &pc, &extras}) {
            for (const QList<QVariant> &answer : *spy) {
                QCOMPARE(answer.value(0).toInt(), 0);
                const QVariantMap map = answer.value(1).toMap();
                // The reply map carries the request's own parameters next to the result: "sky" is
                // not in the back end's answer and can come from the call alone.
                QCOMPARE(map.value(QStringLiteral("prompt")).toString(), QStringLiteral("sky"));
                QCOMPARE(map.value(QStringLiteral("resultImage")).value<QImage>().size(), QSize(4, 4));
                // Neither the call nor the answer had a seed, so the key has to be absent rather
                // than present with a made-up value.
                QVERIFY(!map.contains(QStringLiteral("seed")));
            }
        }
    }
};

VMC_TEST_CLASS(TestMainController)
#include "tst_maincontroller.moc"
