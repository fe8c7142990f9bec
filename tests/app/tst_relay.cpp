// The network relay: requests of QML and the feature controllers reach the
// network controller through the application instance with the user token of
// the moment, and the answers come back along the same chain.

#include "TestMain.h"
#include "tst_instancefixture.h"
#include "tst_onlinefixture.h"

#include "ai/AIGCController.h"
#include "app/KVAppInstance.h"
#include "net/MainController.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

namespace {

using settingtest::InstanceFixture;

// Stands in for the network: every request is recorded as its name followed
// by its arguments, and nothing is sent.
class RecordingController : public CMainController
{
public:
    using CMainController::CMainController;

    // One entry per request in the order of the calls, so a test can compare name, arguments and
    // sequence in one go. Index 0 holds the method name and the arguments follow in the order of
    // the override's signature.
    QList<QVariantList> requests;

    void doQueryParamByName(const QString &name, const QString &systype) override
    {
        record("doQueryParamByName", {name, systype});
    }
    void doRetouchSkin(const QString &token, const QString &imgFile, int retouch, int whitening) override
    {
        record("doRetouchSkin", {token, imgFile, retouch, whitening});
    }
    void doLiquifyFace(const QString &token, const QString &imgFile, int slim) override
    {
        record("doLiquifyFace", {token, imgFile, slim});
    }
    void doFaceBeauty(const QString &token, const QString &imgFile, int sharp, int smooth, int white) override
    {
        record("doFaceBeauty", {token, imgFile, sharp, smooth, white});
    }
    void doFaceTidyup(const QString &token, const QString &imgFile, const QVariantList &param) override
    {
        // param goes in as one nested list, so the entry has four elements however many values the
        // list holds.
        record("doFaceTidyup", {token, imgFile, param});
    }
    void doFaceMakeup(const QString &token, const QString &imgFile, int resource, int strength, int type) override
    {
        record("doFaceMakeup", {token, imgFile, resource, strength, type});
    }
    void doGetAIGCStyleList(const QString &token, const QString &group) override
    {
        record("doGetAIGCStyleList", {token, group});
    }
    void doGetAIGCRandom(const QString &token) override { record("doGetAIGCRandom", {token}); }
    void doAIGCTxtGenerateImg(const QString &token, const QVariantMap &params) override
    {
        record("doAIGCTxtGenerateImg", {token, params});
    }
    void doAIGCImgGenerateImg(const QString &token, const QVariantMap &params) override
    {
        record("doAIGCImgGenerateImg", {token, params});
    }
    void doAIGCImgGenerateImgByTurbo(const QString &token, const QVariantMap &params) override
    {
        record("doAIGCImgGenerateImgByTurbo", {token, params});
    }
    void doAIGCExtrasImg(const QString &token, const QVariantMap &params) override
    {
        record("doAIGCExtrasImg", {token, params});
    }
    void doAIGCImgGenerateImgByPC(const QString &token, const QVariantMap &params) override
    {
        record("doAIGCImgGenerateImgByPC", {token, params});
    }
    void doAiRecognitionFilling(const QString &token, const QVariantMap &params) override
    {
        record("doAiRecognitionFilling", {token, params});
    }
    void doGetHomePopUrl(const QVariantMap &params) override { record("doGetHomePopUrl", {params}); }
    void doGetUserShareUrl(const QString &token, const QVariantMap &params) override
    {
        record("doGetUserShareUrl", {token, params});
    }
    // Here the type comes before the token, so the token sits at index 2 of the entry and not at
    // index 1 as in the other token requests.
    void doOnlineImageProcess(int type, const QString &token, const QString &json) override
    {
        record("doOnlineImageProcess", {type, token, json});
    }

private:
    // Takes the arguments by value because it puts the name in front of them: {token, 7} becomes
    // {"doX", token, 7} before it is appended.
    void record(const char *name, QVariantList arguments)
    {
        arguments.prepend(QString::fromLatin1(name));
        requests.append(arguments);
    }
};

// Starts the application instance with a RecordingController in place of the usual one. The
// constructor installs the factory, start() makes the instance call it, and from then on recorder
// points at the controller in use.
class RelayFixture : public InstanceFixture
{
public:
    RelayFixture()
    {
        // This has to happen before start(), which is when the controller gets made. The lambda
        // writes to recorder through this, so it may run only while the fixture lives.
        CKVAppInstance::setMainControllerFactory([this](const CMainControllerConfig &config) {
            // The fixture keeps the pointer just to look at the requests and to emit answers; it
            // does not delete the controller. A second call of the factory would replace the
            // pointer.
            recorder = new RecordingController(config);
            return recorder;
        });
    }

    // Started with the anonymous device token; nobody is logged in.
    CKVAppInstance *startAnonymous()
    {
        CKVAppInstance *instance = start();
        // The store gets its token after the start, so a request has to read the token when it is
        // made. start() must come first in any case, because the next line uses the recorder it
        // creates.
        store()->setTempToken(kDeviceToken);
        recorder->requests.clear(); // init's own parameter query
        return instance;
    }
    // Does not touch the temporary token. After startAnonymous() the relay therefore has to prefer
    // the user's token, not merely find the one that is set.
    void logIn()
    {
        store()->setUserToken(kUserToken);
        store()->setUserLogon(true);
    }

    static const QString kDeviceToken;
    static const QString kUserToken;
    // Null until the factory has run; requestBeforeInitIsDropped reads that as proof that no
    // controller was made.
    RecordingController *recorder = nullptr;
};

// The two tokens differ so that a comparison shows which one was sent. The text is also
// distinctive enough to search for in a log.
const QString RelayFixture::kDeviceToken = QStringLiteral("device-token-1");
const QString RelayFixture::kUserToken = QStringLiteral("user-token-2");

using Request = std::function<void(CKVAppInstance *)>;

// Holds a string and an int, so a relay that lost a value or changed its content on the way would
// fail the comparison.
const QVariantMap kParams{{QStringLiteral("prompt"), QStringLiteral("a red kite")}, {QStringLiteral("n"), 2}};

// Emits one of the controller's signals with the given arguments.
void emitSignal(QObject *sender, const QByteArray &signature, const QVariantList &args)
{
    // The signature must be in Qt's normalized form, without spaces or parameter names, as in
    // "replyAIGCRandom(int,QJsonObject)". An unknown one gives -1.
    const int index = sender->metaObject()->indexOfSignal(signature.constData());
    // A failed check leaves only this helper. The calling test goes on and then fails on its own
    // signal count.
    QVERIFY2(index >= 0, signature.constData());
    // args may hold three values at most. Slots left empty count as absent, so a signal with two
    // parameters can be invoked through the same call.
    QGenericArgument generic[3];
    // A QGenericArgument only points at the type name and the data inside the variant, so args
    // must stay alive until invoke() returns. The type names have to match those of the signature,
    // or invoke() refuses the call.
    for (int i = 0; i < args.size(); ++i)
        generic[i] = QGenericArgument(args.at(i).typeName(), args.at(i).constData());
    // The direct connection runs the signal before this line returns, so callers can check their
    // spies at once.
    QVERIFY(sender->metaObject()->method(index).invoke(sender, Qt::DirectConnection, generic[0], generic[1],
                                                       generic[2]));
}

} // namespace

// Lets a Request travel in a test data column. The macro specializes a Qt template and must
// therefore stand outside the unnamed namespace that declares the alias.
Q_DECLARE_METATYPE(Request)

class TestRelay : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the slot ending in _data first and then runs the slot of the same name once
    // for each row it added.
    void requestsCarryTheCurrentToken_data();
    void requestsCarryTheCurrentToken();
    void answersComeBackUnderTheSameName_data();
    void answersComeBackUnderTheSameName();
    void featureControllerRoundTrip();
    void styleListWithoutArgumentAsksForTheDefaultGroup();
    void requestBeforeInitIsDropped();
    void tokensNeverReachTheLog();
};

void TestRelay::requestsCarryTheCurrentToken_data()
{
    QTest::addColumn<Request>("request");
    QTest::addColumn<QVariantList>("expected"); // the forwarded call, "<token>" where the token goes

    const QString token = QStringLiteral("<token>");
    const QString image = QStringLiteral("/tmp/face.png");
    const QVariantList tidy{1, 2, 3};
    // 40 and 60 differ, so swapping retouch and whitening on the way would fail the row. The rows
    // below choose their numbers in the same manner.
    QTest::newRow("retouch skin") << Request([=](CKVAppInstance *i) { i->doRetouchSkin(image, 40, 60); })
                                  << QVariantList{"doRetouchSkin", token, image, 40, 60};
    QTest::newRow("liquify face") << Request([=](CKVAppInstance *i) { i->doLiquifyFace(image, 7); })
                                  << QVariantList{"doLiquifyFace", token, image, 7};
    QTest::newRow("face beauty") << Request([=](CKVAppInstance *i) { i->doFaceBeauty(image, 1, 2, 3); })
                                 << QVariantList{"doFaceBeauty", token, image, 1, 2, 3};
    // The three values stay one nested element, which matches how the recorder stores them: the
    // expected entry has size 4, not 6.
    QTest::newRow("face tidy-up") << Request([=](CKVAppInstance *i) { i->doFaceTidyup(image, tidy); })
                                  << QVariantList{"doFaceTidyup", token, image, QVariant(tidy)};
    QTest::newRow("face makeup") << Request([=](CKVAppInstance *i) { i->doFaceMakeup(image, 4, 50, 2); })
                                 << QVariantList{"doFaceMakeup", token, image, 4, 50, 2};
    QTest::newRow("style list") << Request([](CKVAppInstance *i) { i->doGetAIGCStyleList(QStringLiteral("turbo")); })
                                << QVariantList{"doGetAIGCStyleList", token, "turbo"};
    QTest::newRow("random template") << Request([](CKVAppInstance *i) { i->doGetAIGCRandom(); })
                                     << QVariantList{"doGetAIGCRandom", token};
    QTest::newRow("text to image") << Request([](CKVAppInstance *i) { i->doAIGCTxtGenerateImg(kParams); })
                                   << QVariantList{"doAIGCTxtGenerateImg", token, kParams};
    QTest::newRow("image to image") << Request([](CKVAppInstance *i) { i->doAIGCImgGenerateImg(kParams); })
                                    << QVariantList{"doAIGCImgGenerateImg", token, kParams};
    QTest::newRow("turbo") << Request([](CKVAppInstance *i) { i->doAIGCImgGenerateImgByTurbo(kParams); })
                           << QVariantList{"doAIGCImgGenerateImgByTurbo", token, kParams};
    QTest::newRow("extras") << Request([](CKVAppInstance *i) { i->doAIGCExtrasImg(kParams); })
                            << QVariantList{"doAIGCExtrasImg", token, kParams};
    QTest::newRow("PC model") << Request([](CKVAppInstance *i) { i->doAIGCImgGenerateImgByPC(kParams); })
                              << QVariantList{"doAIGCImgGenerateImgByPC", token, kParams};
    QTest::newRow("recognition filling") << Request([](CKVAppInstance *i) { i->doAiRecognitionFilling(kParams); })
                                         << QVariantList{"doAiRecognitionFilling", token, kParams};
    QTest::newRow("user share link") << Request([](CKVAppInstance *i) { i->doGetUserShareUrl(kParams); })
                                     << QVariantList{"doGetUserShareUrl", token, kParams};
    // The placeholder stands third here because the controller takes the type first; withToken
    // finds it by value, so its position is free.
    QTest::newRow("online image process")
        << Request([](CKVAppInstance *i) { i->doOnlineImageProcess(3, QStringLiteral("{\"scale\":2}")); })
        << QVariantList{"doOnlineImageProcess", 3, token, "{\"scale\":2}"};
    // These two carry no token at all.
    QTest::newRow("home pop-up") << Request([](CKVAppInstance *i) { i->doGetHomePopUrl(kParams); })
                                 << QVariantList{"doGetHomePopUrl", kParams};
    // With no placeholder in the row, the entry expected after the login is the same as the one
    // before it.
    QTest::newRow("parameter query")
        << Request([](CKVAppInstance *i) { i->doQueryParamByName(QStringLiteral("ai_model"), QStringLiteral("5")); })
        << QVariantList{"doQueryParamByName", "ai_model", "5"};
}

// Runs the same request twice on one instance, before and after a login, and compares both
// recorded calls. An instance that remembered the token from its start would fail the second
// comparison.
void TestRelay::requestsCarryTheCurrentToken()
{
    QFETCH(Request, request);
    QFETCH(QVariantList, expected);

    RelayFixture fixture;
    CKVAppInstance *instance = fixture.startAnonymous();
    // Copies the expected call and puts the real token in place of the placeholder.
    // {"doLiquifyFace", "<token>", "/tmp/face.png", 7} with the device token becomes
    // {"doLiquifyFace", "device-token-1", "/tmp/face.png", 7}; a row without the placeholder comes
    // back unchanged.
    const auto withToken = [&expected](const QString &token) {
        QVariantList call = expected;
        for (QVariant &argument : call) {
            if (argument == QStringLiteral("<token>"))
                argument = token;
        }
        return call;
    };

    // Nobody logged in: the device token; right after a login: the user's.
    request(instance);
    fixture.logIn();
    request(instance);
    // The size is checked first because a failed comparison ends the test, which keeps at(0) and
    // at(1) within the list.
    QCOMPARE(fixture.recorder->requests.size(), 2);
    QCOMPARE(fixture.recorder->requests.at(0), withToken(RelayFixture::kDeviceToken));
    QCOMPARE(fixture.recorder->requests.at(1), withToken(RelayFixture::kUserToken));
}

void TestRelay::answersComeBackUnderTheSameName_data()
{
    // The one signature names the signal on both ends: it is emitted on the controller and awaited
    // on the instance.
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<QVariantList>("arguments");

    const QJsonObject object{{QStringLiteral("url"), QStringLiteral("https://img.test/1.png")}};
    const QJsonArray styles{QJsonObject{{QStringLiteral("id"), 9}}};
    const QVariantMap result{{QStringLiteral("images"), QStringList{QStringLiteral("a.png")}}};
    // Builds the arguments of a two-parameter answer: json(12) gives {12, object}. The rows use
    // different codes, negative ones too, because the relay has to pass the code on unchanged.
    const auto json = [&object](int code) { return QVariantList{code, QVariant::fromValue(object)}; };
    const auto map = [&result](int code) { return QVariantList{code, QVariant(result)}; };

    QTest::newRow("retouch skin") << QByteArray("replyRetouchSkin(int,QJsonObject)") << json(0);
    // This is the one row with three arguments and so the reason for the three slots in
    // emitSignal.
    QTest::newRow("style list") << QByteArray("replyAIGCStyleList(int,QJsonObject,QJsonArray)")
                                << QVariantList{0, QVariant::fromValue(object), QVariant::fromValue(styles)};
    QTest::newRow("random") << QByteArray("replyAIGCRandom(int,QJsonObject)") << json(-1);
    QTest::newRow("text to image") << QByteArray("replyAIGCTxtGenerateImg(int,QJsonObject)") << json(12);
    QTest::newRow("image to image") << QByteArray("replyAIGCImgGenerateImg(int,QJsonObject)") << json(0);
    QTest::newRow("recognition filling") << QByteArray("replyAiRecognitionFilling(int,QJsonObject)") << json(0);
    QTest::newRow("turbo") << QByteArray("replyAIGCImgGenerateImgByTurbo(int,QVariantMap)") << map(0);
    // The answer's name does not follow the request's here: doAIGCExtrasImg is answered by
    // replyAIGCImgGenerateImgByExtras.
    QTest::newRow("extras") << QByteArray("replyAIGCImgGenerateImgByExtras(int,QVariantMap)") << map(3);
    QTest::newRow("PC model") << QByteArray("replyAIGCImgGenerateImgByPC(int,QVariantMap)") << map(0);
    QTest::newRow("home pop-up") << QByteArray("replyGetHomePopUrl(int,QVariantMap)") << map(0);
    QTest::newRow("user share link") << QByteArray("replyGetUserShareUrl(int,QVariantMap)") << map(-1);
}

void TestRelay::answersComeBackUnderTheSameName()
{
    QFETCH(QByteArray, signature);
    QFETCH(QVariantList, arguments);

    RelayFixture fixture;
    CKVAppInstance *instance = fixture.startAnonymous();
    // QSignalSpy expects the text the SIGNAL() macro makes, which is the signature with a code
    // digit in front, such as "2replyRetouchSkin(int,QJsonObject)". Since the name comes from the
    // row, the digit is added by hand.
    QSignalSpy spy(instance, QByteArray(QByteArray::number(QSIGNAL_CODE) + signature).constData());
    // The spy is invalid if the instance has no signal of exactly this signature, so a renamed or
    // changed signal stops here.
    QVERIFY(spy.isValid());

    emitSignal(fixture.recorder, signature, arguments);
    // Exactly one, so an answer connected twice fails as well as one that is lost.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first(), arguments);
}

void TestRelay::featureControllerRoundTrip()
{
    RelayFixture fixture;
    CKVAppInstance *instance = fixture.startAnonymous();
    fixture.logIn();
    CAIGCController *ai = instance->getAIGCController();
    // With a spy on each hop, a failure shows whether the answer was lost before the instance or
    // between the instance and the AI controller.
    QSignalSpy instanceSpy(instance, &CKVAppInstance::replyAIGCTxtGenerateImg);
    QSignalSpy aiSpy(ai, &CAIGCController::replyAIGCTxtGenerateImg);

    ai->doAIGCTxtGenerateImg(kParams);
    QCOMPARE(fixture.recorder->requests.size(), 1);
    // The caller gave no token; it was added on the way. The parentheses keep the commas of the
    // list from splitting the macro's arguments.
    QCOMPARE(fixture.recorder->requests.first(),
             (QVariantList{"doAIGCTxtGenerateImg", RelayFixture::kUserToken, kParams}));

    const QJsonObject answer{{QStringLiteral("taskId"), QStringLiteral("t-17")}};
    // No event loop turns between this emit and the counts below, so both hops have to pass the
    // answer on synchronously.
    emit fixture.recorder->replyAIGCTxtGenerateImg(0, answer);
    QCOMPARE(instanceSpy.count(), 1);
    QCOMPARE(aiSpy.count(), 1);
    QCOMPARE(aiSpy.first().at(0).toInt(), 0);
    QCOMPARE(aiSpy.first().at(1).toJsonObject(), answer);

    // Each answer reaches the AI controller once, under its own name.
    QSignalSpy imageSpy(ai, &CAIGCController::replyAIGCImgGenerateImg);
    QSignalSpy fillingSpy(ai, &CAIGCController::replyAiRecognitionFilling);
    emit fixture.recorder->replyAiRecognitionFilling(12, answer);
    QCOMPARE(fillingSpy.count(), 1);
    QCOMPARE(fillingSpy.first().at(0).toInt(), 12);
    QVERIFY(imageSpy.isEmpty());
    // Still the one answer from before: the filling answer must not show up as a text to image
    // answer.
    QCOMPARE(aiSpy.count(), 1);
}

// Calls by name through the meta-object, where a method with a default argument is also listed
// without it. A direct C++ call would let the compiler fill in the default and would not test
// this.
void TestRelay::styleListWithoutArgumentAsksForTheDefaultGroup()
{
    RelayFixture fixture;
    CKVAppInstance *instance = fixture.startAnonymous();
    // As QML calls them: without the optional argument.
    QVERIFY(QMetaObject::invokeMethod(instance, "doGetAIGCStyleList"));
    // The AI controller passes its call on to the instance, so both calls have to leave the same
    // entry.
    QVERIFY(QMetaObject::invokeMethod(instance->getAIGCController(), "doGetAIGCStyleList"));
    const QVariantList expected{"doGetAIGCStyleList", RelayFixture::kDeviceToken, QString()};
    QCOMPARE(fixture.recorder->requests, (QList<QVariantList>{expected, expected}));
}

void TestRelay::requestBeforeInitIsDropped()
{
    RelayFixture fixture;
    fixture.store();
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    // GetInstance() was used instead of start(), so no controller exists yet and both requests
    // have to return without using one.
    instance->doGetAIGCRandom();
    instance->doAIGCTxtGenerateImg(kParams);
    QVERIFY(!fixture.recorder);
    QVERIFY(fixture.logText().contains(QStringLiteral("doGetAIGCRandom: no network controller yet")));
}

void TestRelay::tokensNeverReachTheLog()
{
    // The standard network controller, against the fake back end.
    settingtest::OnlineFixture online;
    // The answer is prepared before the request goes out; its code 0 is what the spy receives
    // below.
    online.server.answer("/api/v2/tool/ai/template/random", vmctest::FakeAnswer::envelope(0));
    CKVAppInstance *instance = online.instance.start();
    online.instance.store()->setTempToken(RelayFixture::kDeviceToken);
    QSignalSpy random(instance, &CKVAppInstance::replyAIGCRandom);
    instance->doGetAIGCRandom();
    // This answer comes through a real connection to the fake server, so the test has to wait with
    // the event loop running.
    QTRY_COMPARE_WITH_TIMEOUT(random.count(), 1, 10000);
    QCOMPARE(random.first().value(0).toInt(), 0);
    // value(0) gives an empty request if none arrived, so the next comparison fails instead of
    // reading outside the list.
    const vmctest::FakeRequest sent = online.server.requestsFor("/api/v2/tool/ai/template/random").value(0);
    // Shows first that the token really was sent. Without this, a request that carried no token
    // would pass the log check too.
    QCOMPARE(sent.queryValue(QStringLiteral("token")), RelayFixture::kDeviceToken);
    QVERIFY(!online.instance.logText().contains(RelayFixture::kDeviceToken));
}

VMC_TEST_CLASS(TestRelay)
#include "tst_relay.moc"
