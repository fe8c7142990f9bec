// Super resolution and a smart beauty request through the endpoint client
// against the walk's fake back end on loopback: what the services answer
// lands as a new picture (super resolution) or in the beauty chain at the
// working size.

#include "TestMain.h"

#include "FakeBackend.h"
#include "FakeBackendAi.h"
#include "OnlineImageWindow.h"
#include "tst_settingfixture.h"

#include "net/http/HttpItem.h"
#include "net/http/NetworkUtility.h"
#include "web/OnlineImageController.h"
#include "web/SmartBeautyController.h"

#include <QImageReader>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

using namespace onlineimagetest;

namespace {

// The window whose requests go to the endpoint client.
class WiredWindow : public Window
{
public:
    // A job the base class turns down never reaches the client, and its false goes back to the
    // controller unchanged.
    bool sendImageProcess(int type, const QString &json) override
    {
        if (!Window::sendImageProcess(type, json))
            return false;
        // The job's fields are read by key. A missing one becomes an empty string or 0 instead of
        // stopping the request.
        const QJsonObject job = QJsonDocument::fromJson(json.toUtf8()).object();
        // Only super resolution is forwarded. Any other type the base class accepts still returns
        // true, although no request leaves.
        if (type == COnlineImageController::SuperResolution)
            client->doOnlineSuperPoints(QStringLiteral("t"), job.value(QStringLiteral("name")).toString(),
                                        job.value(QStringLiteral("mode")).toString(),
                                        job.value(QStringLiteral("times")).toInt(), folder.path() + QLatin1Char('/'));
        return true;
    }
    // Same pattern as sendImageProcess: the base class sees the call first, then doFaceBeauty
    // alone goes on to the client. QVariantList::value() gives an invalid QVariant past the end,
    // so a short argument list arrives as zeros.
    void sendFaceRequest(const QString &operation, const QString &file, const QVariantList &args) override
    {
        Window::sendFaceRequest(operation, file, args);
        if (operation == QLatin1String("doFaceBeauty"))
            client->doFaceBeauty(QStringLiteral("t"), file, args.value(0).toInt(), args.value(1).toInt(),
                                 args.value(2).toInt());
    }
    // Borrowed from Backend, not owned. It must be set before a controller sends anything, because
    // both overrides use it without a null check.
    CNetworkUtility *client = nullptr;
};

// The loopback side of a test: a settings store, a state folder, the fake server and the client
// pointed at it. The order of the members matters, since they are built top to bottom and torn
// down bottom to top.
struct Backend
{
    Backend()
    {
        // This is a static setting that outlives the object, so the destructor puts 1000 back for
        // whatever runs next in the process.
        CHttpItem::setSecondLength(200);
        server.setResponder([this](const vmctest::FakeRequest &request) {
            // The 404 stands unless answerAiRequest overwrites it, so a request sent to an
            // unexpected path fails visibly.
            vmctest::FakeAnswer answer = vmctest::FakeAnswer::error(404);
            vmctest::answerAiRequest(state.path(), request, &answer);
            return answer;
        });
        // The server is a member and already exists here, so its addresses can be asked for. The
        // client receives the finished table in its constructor.
        CServerUrlTable table;
        table.setUrl(CServerUrlTable::SuperResolution, server.url(QStringLiteral("/api/v2/tool/superResolution")));
        table.setUrl(CServerUrlTable::FaceBeauty, server.url(QStringLiteral("/api/v2/tool/facebeauty")));
        client = std::make_unique<CNetworkUtility>(table);
    }
    ~Backend() { CHttpItem::setSecondLength(1000); }

    settingtest::StoreFixture settings;
    QTemporaryDir state;
    vmctest::FakeBackend server;
    // Declared last, so it is destroyed first, while the server and the state folder its requests
    // depend on are still there.
    std::unique_ptr<CNetworkUtility> client;
};

} // namespace

class TestOnlineImageBackend : public QObject
{
    Q_OBJECT

private slots:
    void superResolutionOpensTheEnlargedPicture()
    {
        Backend backend;
        WiredWindow window;
        window.client = backend.client.get();
        window.add(QSize(120, 80), 4);
        COnlineImageController images(&window);
        // Closes the loop from the client back to the controller. Without this connection the
        // answer would arrive and waitsEnded would never reach 1.
        QObject::connect(backend.client.get(), &CNetworkUtility::onlineSuperPoints,
                         [&](int code, const QJsonObject &result) { images.onImageUserProcessResult(3, code, result); });
        images.doOnlineSuperPoints({{QStringLiteral("mode"), QStringLiteral("photo")}, {QStringLiteral("times"), 2}});
        // The answer arrives through signals, so this check keeps the event loop turning until it
        // is there, for 15 seconds at most.
        QTRY_COMPARE_WITH_TIMEOUT(window.waitsEnded, 1, 15000);
        QCOMPARE(window.messages, QStringList{QStringLiteral("IDS_LABEL_SUPER_POINTS_SUCCESSFUL INFO")});
        QCOMPARE(window.opened.size(), 1);
        // 120 × 80 times the requested factor of 2. QImageReader gets the size without the whole
        // picture being decoded here.
        QCOMPARE(QImageReader(window.opened.at(0)).size(), QSize(240, 160));
        const QList<vmctest::FakeRequest> sent = backend.server.requestsFor("/api/v2/tool/superResolution");
        // A failed QCOMPARE leaves the test function, so this count also guards the at(0) calls
        // that follow.
        QCOMPARE(sent.size(), 1);
        // Form parts travel as text, which is why the integer 2 is compared with the bytes "2".
        QCOMPARE(sent.at(0).part("upscaleFactor")->body, QByteArray("2"));
        QCOMPARE(sent.at(0).part("mode")->body, QByteArray("photo"));
    }

    // A 4000 × 3000 portrait goes out as a 2000 × 1500 copy; the answer comes
    // back enlarged to the working size and becomes the chain's newest picture.
    void faceBeautyAnswerJoinsTheChain()
    {
        Backend backend;
        WiredWindow window;
        window.client = backend.client.get();
        window.add(QSize(4000, 3000), 4);
        CSmartBeautyController beauty(&window);
        QObject::connect(backend.client.get(), &CNetworkUtility::replyRetouchSkin,
                         [&](int code, const QJsonObject &reply) {
                             beauty.onReplyRetouchSkin(code, reply.value(QStringLiteral("message")).toString(),
                                                       reply.value(QStringLiteral("strResultFile")).toString());
                         });
        qint64 bytes = 0;
        int w = 0, h = 0;
        // Has to run before doFaceBeauty: it writes the working picture and the document
        // properties that the request copy is made from.
        beauty.doCreateSmartBeautyInitImage(bytes, w, h);
        beauty.doFaceBeauty(true, 10, 20, 30);
        QTRY_COMPARE_WITH_TIMEOUT(window.replies.size(), 1, 15000);
        QCOMPARE(window.replies.at(0).at(0).toInt(), 0);
        // A reply row holds the code, the message and the result file, in that order.
        const QString result = window.replies.at(0).at(2).toString();
        QCOMPARE(QImageReader(result).size(), QSize(4000, 3000));
        QCOMPARE(window.properties.value(QStringLiteral("BeautyEffectFile")).toString(), result);
        const QList<vmctest::FakeRequest> sent = backend.server.requestsFor("/api/v2/tool/facebeauty");
        QCOMPARE(sent.size(), 1);
        QImage upload;
        for (const vmctest::FakePart &part : sent.at(0).parts) {
            // Only a part with a file name is taken for the picture; plain form fields are
            // skipped. If there is none, the image stays null and the size check fails.
            if (part.hasFileName)
                upload = QImage::fromData(part.body);
        }
        QCOMPARE(upload.size(), QSize(2000, 1500));
    }
};

VMC_TEST_CLASS(TestOnlineImageBackend)
#include "tst_onlineimage_backend.moc"
