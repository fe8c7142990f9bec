#include "FakeBridgeHost.h"
#include "TestFixtures.h"
#include "UrlCatcher.h"
#include "TestMain.h"
#include "WebFixture.h"

#include "util/KVAppSetting.h"
#include "web/bridge/BridgeArgs.h"
#include "web/bridge/BridgeJS.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

using bridgetest::FakeBridgeHost;
using bridgetest::UrlCatcher;
using vmctest::FakeAnswer;

namespace {

QImage filled(int width, int height, QColor colour, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

QJsonObject json(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

QImage fromDataUrl(const QString &url)
{
    return QImage::fromData(QByteArray::fromBase64(url.mid(url.indexOf(QLatin1String("base64,")) + 7).toLatin1()));
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The folder of a temporary folder's files, without a trailing "/".
QString rootOf(const vmctest::TempFolder &folder)
{
    return QFileInfo(folder.file(QStringLiteral("x"))).absolutePath();
}

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}


} // namespace

class TestBridge : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_web = std::make_unique<webtest::WebFixture>();
        m_host = FakeBridgeHost();
        bridge()->setHost(&m_host);
        bridge()->setDownloadTimeout(30000);
    }
    void cleanup()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!bridge()->downloadRunning(), 30000);
        bridge()->setHost(nullptr);
        m_web.reset();
    }

    void oneBridge()
    {
        QCOMPARE(BridgeJS::GetInstance(), BridgeJS::GetInstance());
        QSignalSpy changed(bridge(), &BridgeJS::contentChanged);
        bridge()->setContent(QStringLiteral("one"));
        bridge()->setContent(QStringLiteral("one"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(bridge()->content(), QStringLiteral("one"));
    }

    void canvasInfo_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QImage>("object");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QSize>("picture");
        const QImage visible = filled(40, 30, Qt::red);
        const QImage clear = filled(40, 30, Qt::transparent);
        const QImage opaque = filled(40, 30, Qt::red, QImage::Format_RGB32);
        const QStringList imageKeys{QStringLiteral("imageHeight"), QStringLiteral("imageWidth"), QStringLiteral("url")};
        const QSize page(200, 100);
        QTest::newRow("size") << QStringLiteral("size") << 0 << QImage()
                              << QStringList{QStringLiteral("height"), QStringLiteral("width")} << QSize();
        QTest::newRow("other text") << QStringLiteral("sizes") << 1 << visible << QStringList() << QSize();
        QTest::newRow("image, none selected: the page") << QStringLiteral("image") << 0 << visible << imageKeys << page;
        QTest::newRow("image, two selected: the page") << QStringLiteral("image") << 2 << visible << imageKeys << page;
        QTest::newRow("image, one visible") << QStringLiteral("image") << 1 << visible << imageKeys << QSize(40, 30);
        QTest::newRow("image, fully transparent: the page") << QStringLiteral("image") << 1 << clear << imageKeys << page;
        QTest::newRow("image, no alpha channel: the page") << QStringLiteral("image") << 1 << opaque << imageKeys << page;
        QTest::newRow("image, 6000 x 2000 capped") << QStringLiteral("image") << 1 << filled(6000, 2000, Qt::blue)
                                                  << imageKeys << QSize(3000, 1000);
        QTest::newRow("all") << QStringLiteral("all") << 1 << visible
                             << QStringList{QStringLiteral("height"), QStringLiteral("imageHeight"),
                                            QStringLiteral("imageWidth"), QStringLiteral("url"), QStringLiteral("width")}
                             << QSize(40, 30);
        QTest::newRow("activity") << QStringLiteral("activitie") << 1 << visible << QStringList{QStringLiteral("url")}
                                  << page;
    }
    void canvasInfo()
    {
        QFETCH(QString, what);
        QFETCH(int, selected);
        QFETCH(QImage, object);
        QFETCH(QStringList, keys);
        QFETCH(QSize, picture);
        m_host.page = filled(200, 100, Qt::white, QImage::Format_RGB32);
        m_host.selected = selected;
        m_host.object = object;
        const QString answer = bridge()->getCanvasInfo(what);
        if (keys.isEmpty()) {
            QCOMPARE(answer, QStringLiteral("{}"));
            return;
        }
        const QJsonObject reply = json(answer);
        QCOMPARE(reply.keys(), keys);
        // Keys in that order in the text as well.
        int at = -1;
        for (const QString &key : keys) {
            const int next = answer.indexOf(QLatin1Char('"') + key + QLatin1Char('"'));
            QVERIFY(next > at);
            at = next;
        }
        if (what == QLatin1String("size"))
            QCOMPARE(answer, QStringLiteral("{\"height\":1080,\"width\":1920}"));
        if (picture.isValid()) {
            QVERIFY(reply.value(QStringLiteral("url")).toString().startsWith(QLatin1String("data:image/png;base64,")));
            QCOMPARE(fromDataUrl(reply.value(QStringLiteral("url")).toString()).size(), picture);
            if (reply.contains(QStringLiteral("imageWidth"))) {
                QCOMPARE(reply.value(QStringLiteral("imageWidth")).toInt(), picture.width());
                QCOMPARE(reply.value(QStringLiteral("imageHeight")).toInt(), picture.height());
            }
        }
    }

    void withoutMainWindow()
    {
        bridge()->setHost(nullptr);
        QCOMPARE(bridge()->getCanvasInfo(QStringLiteral("size")), QStringLiteral("{}"));
        QCOMPARE(bridge()->upDocViewCloudSpace(), QStringLiteral("{}"));
        QCOMPARE(bridge()->upFileCloudSpace(), QString());
        QVERIFY(bridge()->getDocToImage().isNull());
        QVERIFY(bridge()->getSelectedObjsImage().isNull());
        QCOMPARE(bridge()->getBrexalToken(), QString());
    }

    // A print file whose Base64 text is exactly one packet long.
    void printTransfer()
    {
        vmctest::TempFolder folder;
        const QString path = folder.write(QStringLiteral("print.png"), QByteArray(25165824, 'p'));
        m_host.printFile = path;
        m_web->store->store()->setUserName(QStringLiteral("walker"));
        QCOMPARE(bridge()->getPrintInfo(QStringLiteral("not json")), QStringLiteral("{}"));
        const QJsonObject info = json(bridge()->getPrintInfo(QStringLiteral("{\"channelcode\":\"kestrovaforzindle\"}")));
        QCOMPARE(info.value(QStringLiteral("filename")).toString(), QStringLiteral("print.png"));
        QCOMPARE(info.value(QStringLiteral("filetype")).toString(), QStringLiteral("png"));
        QCOMPARE(info.value(QStringLiteral("filesize")).toInt(), 25165824);
        QCOMPARE(info.value(QStringLiteral("usenickname")).toString(), QStringLiteral("walker"));

        for (int round = 0; round < 2; ++round) {
            const QJsonObject packet = json(bridge()->getPrintFile(QStringLiteral("{\"PacketIndex\":0}")));
            QCOMPARE(packet.value(QStringLiteral("PackageNum")).toInt(), 1);
            QCOMPARE(packet.value(QStringLiteral("PackageCurrIndex")).toInt(), 1);
            const QString data = packet.value(QStringLiteral("PackageData")).toString();
            QCOMPARE(data.size(), 33554432);
            QCOMPARE(QByteArray::fromBase64(data.toLatin1()).size(), 25165824);
        }
        const QJsonObject after = json(bridge()->getPrintFile(QStringLiteral("{\"PacketIndex\":1}")));
        QCOMPARE(after.value(QStringLiteral("PackageCurrIndex")).toInt(), 1);
        QCOMPARE(after.value(QStringLiteral("PackageData")).toString(), QString());

        // Another channel changes nothing.
        m_host.printFile = folder.write(QStringLiteral("other.png"), "x");
        QCOMPARE(bridge()->getPrintInfo(QStringLiteral("{\"channelcode\":\"other\"}")), QStringLiteral("{}"));
        QCOMPARE(json(bridge()->getPrintFile(QStringLiteral("{}"))).value(QStringLiteral("PackageData")).toString().size(),
                 33554432);
        QCOMPARE(bridge()->checkPrintInfo(QString()), QStringLiteral("{\"code\":0,\"result\":\"test\"}"));
    }

    // Only files the program made leave as upload descriptions.
    void uploadDescriptions()
    {
        const QString tmp = m_web->store->store()->getAppDataPath(false) + QStringLiteral("tmp/");
        QVERIFY(QDir().mkpath(tmp + QStringLiteral("ai")));
        QFile made(tmp + QStringLiteral("ai/result.jpg"));
        QVERIFY(made.open(QIODevice::WriteOnly));
        made.write("jpeg bytes");
        made.close();
        vmctest::TempFolder outside;
        const QString secret = outside.write(QStringLiteral("secret.txt"), "secret");
        QVERIFY(QFile::link(secret, tmp + QStringLiteral("link.jpg")));

        const QJsonObject ok = json(bridge()->upAigcFileCloudSpace(made.fileName()));
        QCOMPARE(ok.value(QStringLiteral("name")).toString(), QStringLiteral("result.jpg"));
        QCOMPARE(ok.value(QStringLiteral("size")).toInt(), 10);
        QCOMPARE(ok.value(QStringLiteral("url")).toString(),
                 QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(QByteArray("jpeg bytes").toBase64()));
        const QStringList refused{secret, tmp + QStringLiteral("link.jpg"), tmp + QStringLiteral("ai/../../x"),
                                  QStringLiteral("/etc/passwd"), QString(), tmp};
        for (const QString &path : refused)
            QCOMPARE(bridge()->upAigcFileCloudSpace(path), QString());

        m_host.cloudLabel = 1;
        m_host.cloudFile = made.fileName();
        m_host.aiFiles = QStringList{secret, made.fileName()};
        QCOMPARE(json(bridge()->upFileCloudSpace()).value(QStringLiteral("name")).toString(), QStringLiteral("result.jpg"));
        QCOMPARE(bridge()->multipleUpFileCloudSpace(0), QString());
        QCOMPARE(json(bridge()->multipleUpFileCloudSpace(1)).value(QStringLiteral("size")).toInt(), 10);
        m_host.cloudLabel = 2;
        QCOMPARE(bridge()->upFileCloudSpace(), QString());

        // The current page, as "docName".png, gone again afterwards.
        m_host.cloudLabel = 0;
        m_host.page = filled(64, 32, Qt::green, QImage::Format_RGB32);
        const QJsonObject page = json(bridge()->upFileCloudSpace());
        QCOMPARE(page.value(QStringLiteral("name")).toString(), QStringLiteral("drawing.png"));
        QCOMPARE(fromDataUrl(page.value(QStringLiteral("url")).toString()).size(), QSize(64, 32));
        QVERIFY(!QFileInfo::exists(m_web->store->store()->getTempCachePath(false) + QStringLiteral("drawing.png")));
        m_host.docName = QStringLiteral("../escape");
        QCOMPARE(json(bridge()->upDocViewCloudSpace()).value(QStringLiteral("name")).toString(), QStringLiteral("page.png"));
        m_host.page = QImage();
        QCOMPARE(bridge()->upDocViewCloudSpace(), QString());
    }

    // The current page goes out as a PNG named after the document, with one
    // suffix whatever the document's name already carries.
    void pageUploadName_data()
    {
        QTest::addColumn<QString>("docName");
        QTest::addColumn<QString>("sent");
        QTest::newRow("without suffix") << "cloud" << "cloud.png";
        QTest::newRow("with the suffix sent") << "cloud.png" << "cloud.png";
        QTest::newRow("suffix in capitals") << "cloud.PNG" << "cloud.png";
        QTest::newRow("other picture suffix") << "holiday.jpg" << "holiday.png";
        QTest::newRow("native document") << "poster.qwd" << "poster.png";
        QTest::newRow("dots in the name") << "v1.2 draft" << "v1.2 draft.png";
        QTest::newRow("dots and a suffix") << "my.holiday.shot.jpeg" << "my.holiday.shot.png";
        QTest::newRow("suffix only") << ".png" << "page.png";
        QTest::newRow("no name") << "" << "page.png";
        QTest::newRow("folder in the name") << "sub/cloud.png" << "page.png";
    }
    void pageUploadName()
    {
        QFETCH(QString, docName);
        QFETCH(QString, sent);
        m_host.docName = docName;
        m_host.page = filled(40, 20, Qt::blue, QImage::Format_RGB32);
        const QJsonObject page = json(bridge()->upDocViewCloudSpace());
        QCOMPARE(page.value(QStringLiteral("name")).toString(), sent);
        const QString url = page.value(QStringLiteral("url")).toString();
        QVERIFY(url.startsWith(QStringLiteral("data:image/png;base64,")));
        QCOMPARE(bridgeargs::dataUrlBytes(url).left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
        QCOMPARE(page.value(QStringLiteral("size")).toInt(), bridgeargs::dataUrlBytes(url).size());
        QVERIFY(!QFileInfo::exists(m_web->store->store()->getTempCachePath(false) + sent));
    }

    void cloudSpaceFiles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("opened");
        const QString data = QStringLiteral("data:application/octet-stream;base64,") + QString::fromLatin1(QByteArray("doc").toBase64());
        const auto with = [&data](const QString &name) {
            return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("id"), QStringLiteral("7")},
                                                               {QStringLiteral("name"), name},
                                                               {QStringLiteral("base64"), data}})
                                         .toJson(QJsonDocument::Compact));
        };
        QTest::newRow("plain name") << with(QStringLiteral("cloud.qwd")) << QStringLiteral("cloud.qwd");
        QTest::newRow("taken name") << with(QStringLiteral("taken.qwd")) << QStringLiteral("taken (2).qwd");
        QTest::newRow("climbing name") << with(QStringLiteral("../../.profile")) << QString();
        QTest::newRow("absolute name") << with(QStringLiteral("/tmp/x.qwd")) << QString();
        QTest::newRow("empty name") << with(QString()) << QString();
        QTest::newRow("dot") << with(QStringLiteral(".")) << QString();
        QTest::newRow("dot dot") << with(QStringLiteral("..")) << QString();
        QTest::newRow("not json") << QStringLiteral("{\"name\":") << QString();
    }
    void cloudSpaceFiles()
    {
        QFETCH(QString, text);
        QFETCH(QString, opened);
        const QString temp = m_web->store->store()->getTempCachePath(false);
        QFile taken(temp + QStringLiteral("taken.qwd"));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.write("mine");
        taken.close();
        const QStringList before = QDir(temp).entryList(QDir::Files);
        bridge()->getOpenCloudSpaceData(text);
        QVERIFY(m_host.calls.contains(QStringLiteral("animation 0")));
        if (opened.isEmpty()) {
            QVERIFY(!m_host.calls.contains(QStringLiteral("openDocument")));
            QCOMPARE(QDir(temp).entryList(QDir::Files), before);
        } else {
            QCOMPARE(m_host.calls, (QStringList{QStringLiteral("animation 0"), QStringLiteral("closeCloudSpace"),
                                                QStringLiteral("openDocument")}));
            QCOMPARE(m_host.lastOpened, temp + opened);
            QCOMPARE(readFile(temp + opened), QByteArray("doc"));
        }
        QCOMPARE(readFile(taken.fileName()), QByteArray("mine"));
    }

    void aiImagesAreNumbered()
    {
        const QString url = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png(filled(8, 8, Qt::red)).toBase64());
        const QString text =
            QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("aiImage"), url}}).toJson());
        bridge()->getAiCloudSpaceJsonData(text);
        bridge()->getAiCloudSpaceJsonData(text);
        const QString temp = m_web->store->store()->getTempCachePath(false);
        QVERIFY(QFileInfo::exists(temp + QStringLiteral("AI_0.png")));
        QCOMPARE(m_host.lastOpened, temp + QStringLiteral("AI_1.png"));
        QCOMPARE(m_host.messages.size(), 2);
        bridge()->getAiCloudSpaceJsonData(QStringLiteral("{\"aiImage\":\"data:image/png;base64,bm90IGEgcGljdHVyZQ==\"}"));
        bridge()->getAiCloudSpaceJsonData(QStringLiteral("no json"));
        QCOMPARE(m_host.messages.size(), 2);
        QVERIFY(!QFileInfo::exists(temp + QStringLiteral("AI_2.png")));
    }

    // A page's login counts only when the back end confirms its token.
    void autoLogin_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("loggedOn");
        QTest::newRow("confirmed token")
            << QStringLiteral("{\"token\":\"good-token\",\"nickName\":\"walker\",\"account\":\"w1\",\"createTime\":5}")
            << true;
        QTest::newRow("unknown token") << QStringLiteral("{\"token\":\"made-up\",\"nickName\":\"mallory\"}") << false;
        QTest::newRow("not json") << QStringLiteral("{\"token\":\"good-token\"") << false;
        QTest::newRow("token of another type") << QStringLiteral("{\"token\":12}") << false;
        QTest::newRow("no token") << QStringLiteral("{\"nickName\":\"walker\"}") << false;
    }
    void autoLogin()
    {
        QFETCH(QString, text);
        QFETCH(bool, loggedOn);
        m_web->server.setResponder([](const vmctest::FakeRequest &request) {
            if (request.queryValue(QStringLiteral("token")) == QLatin1String("good-token"))
                return FakeAnswer::envelope(0, QJsonObject{{QStringLiteral("account"), QStringLiteral("w1")}});
            return FakeAnswer::envelope(12, QJsonValue(), QStringLiteral("token has expired"));
        });
        CKVAppSetting *setting = m_web->store->store();
        setting->setUserLogon(false);
        setting->setUserName(QStringLiteral("before"));
        QSignalSpy finished(bridge(), &BridgeJS::autoLoginFinished);
        bridge()->autoLogin(text);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
        QCOMPARE(finished.first().first().toBool(), loggedOn);
        QCOMPARE(setting->getUserLogon(), loggedOn);
        QCOMPARE(setting->getUserName(), loggedOn ? QStringLiteral("walker") : QStringLiteral("before"));
        if (loggedOn) {
            QCOMPARE(setting->getUserToken(), QStringLiteral("good-token"));
            QCOMPARE(bridge()->getUserToken(), QStringLiteral("good-token"));
            QCOMPARE(m_web->server.requestsFor("/api/v1/pc/getUserInfo").size(), 1);
        } else {
            QCOMPARE(bridge()->getUserToken(), QString());
        }
    }

    void popups_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << QStringLiteral("https://example.test/page") << true;
        QTest::newRow("http") << QStringLiteral("http://example.test/") << true;
        QTest::newRow("mail") << QStringLiteral("mailto:someone@example.test") << true;
        QTest::newRow("local file") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("bare path") << QStringLiteral("/usr/bin/xterm") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void popups()
    {
        QFETCH(QString, url);
        QFETCH(bool, opens);
        UrlCatcher catcher;
        bridge()->popupUrlWindow(url);
        QCOMPARE(catcher.opened.size(), opens ? 1 : 0);
    }

    void enterpriseAccounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("calls");
        const QString close = QStringLiteral("closeEnterprise");
        QTest::newRow("account") << QStringLiteral("{\"code\":1,\"account\":\"ent\",\"password\":\"pw\"}")
                                 << QStringList{QStringLiteral("enterprise ent"), close};
        QTest::newRow("empty password") << QStringLiteral("{\"code\":1,\"account\":\"ent\",\"password\":\"\"}")
                                        << QStringList{close};
        QTest::newRow("code 0") << QStringLiteral("{\"code\":0,\"account\":\"ent\",\"password\":\"pw\"}") << QStringList{close};
        QTest::newRow("not json") << QStringLiteral("x") << QStringList{close};
    }
    void enterpriseAccounts()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, calls);
        bridge()->getEnterpriseAccountJsonData(text);
        QCOMPARE(m_host.calls, calls);
    }

    void activityPictures()
    {
        bridge()->getJsonData(QStringLiteral("{\"activetyno\":\"a1\"}"));
        QCOMPARE(m_host.calls.size(), 1);
        QVERIFY(m_host.calls.first().contains(QLatin1String("\"code\":101")));
        vmctest::TempFolder folder;
        m_host.activityFile = folder.write(QStringLiteral("page.png"), "png");
        bridge()->getJsonData(QStringLiteral("{\"activetyno\":\"a1\",\"name\":\"spring\"}"));
        QCOMPARE(m_host.calls.last(), QStringLiteral("upload a1 spring"));
    }

    // A partner resource is downloaded once, kept under a hash of its address,
    // and opened from there afterwards.
    void partnerDownloads()
    {
        m_web->server.answer("/res/scene.qwd", FakeAnswer::bytes("scene", "application/octet-stream"));
        const QString url = m_web->server.url(QStringLiteral("/res/scene.qwd"));
        QSignalSpy ended(bridge(), &BridgeJS::downloadEnded);
        bridge()->getSallowenSystemDataJson(
            QStringLiteral("{\"url\":\"%1\",\"id\":\"1\",\"classtype\":\"Sprites\",\"sname\":\"tree\"}").arg(url));
        QVERIFY(ended.wait(20000));
        QCOMPARE(ended.first().first().toBool(), false);
        const QString cached = ended.first().last().toString();
        QCOMPARE(QFileInfo(cached).absolutePath() + QLatin1Char('/'),
                 m_web->store->store()->getAppDataPath(false) + QStringLiteral("tmp/"));
        QVERIFY(QFileInfo(cached).fileName().endsWith(QLatin1String(".qwd")));
        QVERIFY(QFileInfo(cached).fileName() != QLatin1String("scene.qwd"));
        QCOMPARE(readFile(cached), QByteArray("scene"));
        QCOMPARE(m_host.calls, (QStringList{QStringLiteral("prompt 1"), QStringLiteral("prompt 0"),
                                            QStringLiteral("resource Sprites tree")}));
        QCOMPARE(m_host.lastOpened, cached);

        // Again, without "sname": no download, the earlier base name.
        m_host.calls.clear();
        bridge()->getSallowenSystemDataJson(QStringLiteral("{\"url\":\"%1\",\"classtype\":\"image\"}").arg(url));
        QCOMPARE(m_host.calls, (QStringList{QStringLiteral("prompt 0"), QStringLiteral("resource image tree")}));
        QCOMPARE(m_web->server.requestsFor("/res/scene.qwd").size(), 1);

        // Other schemes fetch nothing.
        m_host.calls.clear();
        bridge()->getSallowenSystemDataJson(QStringLiteral("{\"url\":\"file:///etc/passwd\"}"));
        bridge()->getSallowenSystemDataJson(QStringLiteral("{\"url\":\"\"}"));
        QCOMPARE(m_host.calls, QStringList());
    }

    // While one download runs a second is refused; a failed one says so once
    // and the next starts afresh.
    void oneDownloadAtATime()
    {
        bridge()->setDownloadTimeout(300);
        m_web->server.answer("/res/stall.png", FakeAnswer::stall());
        m_web->server.answer("/res/ok.png", FakeAnswer::bytes("ok", "image/png"));
        QSignalSpy ended(bridge(), &BridgeJS::downloadEnded);
        bridge()->getSallowenSystemDataJson(QStringLiteral("{\"url\":\"%1\",\"classtype\":\"image\",\"sname\":\"first\"}")
                                                .arg(m_web->server.url(QStringLiteral("/res/stall.png"))));
        QVERIFY(bridge()->downloadRunning());
        bridge()->getSallowenSystemDataJson(QStringLiteral("{\"url\":\"%1\",\"classtype\":\"magic\",\"sname\":\"late\"}")
                                                .arg(m_web->server.url(QStringLiteral("/res/ok.png"))));
        m_host.folder = m_web->store->store()->getTempCachePath(false);
        bridge()->tarnwickAiPublicInterface(QStringLiteral("{\"handlerType\":\"download\",\"aiImage\":\"%1\"}")
                                                .arg(m_web->server.url(QStringLiteral("/res/ok.png"))));
        QVERIFY(ended.wait(20000));
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.first().first().toBool(), true);
        QCOMPARE(m_host.messages, QStringList{QStringLiteral("Download failed, please download again!")});
        QCOMPARE(m_web->server.requestsFor("/res/ok.png").size(), 0);
        QVERIFY(!m_host.calls.join(QLatin1Char(' ')).contains(QLatin1String("resource")));

        bridge()->getSallowenSystemDataJson(
            QStringLiteral("{\"url\":\"%1\"}").arg(m_web->server.url(QStringLiteral("/res/ok.png"))));
        QVERIFY(ended.wait(20000));
        QCOMPARE(ended.last().first().toBool(), false);
        QCOMPARE(m_host.messages.size(), 1);
        // The refused request changed nothing: the earlier base name stays.
        QCOMPARE(m_host.calls.last(), QStringLiteral("resource  first"));
    }

    // An AI picture goes into the chosen folder under the address's file name,
    // beside (never over) a file of that name.
    void aiPictureDownloads()
    {
        vmctest::TempFolder folder;
        folder.write(QStringLiteral("art.png"), "mine");
        m_host.folder = rootOf(folder);
        m_web->server.answer("/files/art.png", FakeAnswer::bytes("art", "image/png"));
        QSignalSpy ended(bridge(), &BridgeJS::downloadEnded);
        bridge()->tarnwickAiPublicInterface(QStringLiteral("{\"handlerType\":\"download\",\"aiImage\":\"%1\"}")
                                                .arg(m_web->server.url(QStringLiteral("/files/art.png"))));
        QVERIFY(ended.wait(20000));
        QCOMPARE(ended.first().last().toString(), folder.file(QStringLiteral("art (2).png")));
        QCOMPARE(readFile(folder.file(QStringLiteral("art (2).png"))), QByteArray("art"));
        QCOMPARE(readFile(folder.file(QStringLiteral("art.png"))), QByteArray("mine"));
        // Names that are no plain file name fetch nothing.
        for (const QString &tail : {QStringLiteral("/files/.."), QStringLiteral("/files/"), QStringLiteral("/files/%2e%2e")}) {
            bridge()->tarnwickAiPublicInterface(QStringLiteral("{\"handlerType\":\"download\",\"aiImage\":\"%1\"}")
                                                    .arg(m_web->server.url(tail)));
            QVERIFY(!bridge()->downloadRunning());
        }
        m_host.folder.clear();
        bridge()->tarnwickAiPublicInterface(QStringLiteral("{\"handlerType\":\"download\",\"aiImage\":\"%1\"}")
                                                .arg(m_web->server.url(QStringLiteral("/files/art.png"))));
        QVERIFY(!bridge()->downloadRunning());
    }

    void plainForwards()
    {
        m_host.token = QStringLiteral("sdk");
        QCOMPARE(bridge()->getBrexalToken(), QStringLiteral("sdk"));
        bridge()->displayLoadAnimation(true);
        bridge()->displayLoadAnimation(false);
        bridge()->pcAutoLoginDialog();
        bridge()->onWeChartLogin(QStringLiteral("{}"));
        QCOMPARE(m_host.calls, (QStringList{QStringLiteral("busy 1"), QStringLiteral("busy 0"),
                                            QStringLiteral("partnerLogin"), QStringLiteral("socialLogin")}));
    }

private:
    static BridgeJS *bridge() { return BridgeJS::GetInstance(); }

    std::unique_ptr<webtest::WebFixture> m_web;
    FakeBridgeHost m_host;
};

VMC_TEST_CLASS(TestBridge)
#include "tst_bridge.moc"
