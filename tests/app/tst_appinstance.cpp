// The application instance: what init creates and configures, the
// phone-transfer settings, the delayed message and the user-message poll
// interval that the back end sets.

#include "TestMain.h"
#include "tst_instancefixture.h"

#include "app/KVAppInstance.h"
#include "ai/AIGCBaseInfo.h"
#include "ai/AIGCController.h"
#include "ai/AITaskScheduler.h"
#include "ai/AITaskSchedulerSetting.h"
#include "ai/ZoRTAIController.h"
#include "app/SendFileModel.h"
#include "app/URSaveTaskScheduler.h"
#include "canvas/ZoToolController.h"
#include "document/MultiPageController.h"
#include "ui/ObjectListModel.h"
#include "vpfront/KVVPController.h"
#include "net/MainController.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>
#include <QtTest>

namespace {

using settingtest::InstanceFixture;

// Builds one element of a parameter answer. The handler under test picks elements by their name
// and reads the setting from the value, which may be text or a number, hence the QJsonValue.
QJsonObject param(const QString &name, const QJsonValue &value)
{
    return QJsonObject{{QStringLiteral("name"), name},
                       {QStringLiteral("instruct"), QString()},
                       {QStringLiteral("value"), value}};
}

} // namespace

// Each test builds a fixture, starts the one application instance through it and then works on the
// public getters, setters and slots. Settings files that must influence the start are written
// before start(), and files that the instance writes are read after ReleaseInstance(). The answers
// of the back end are played in by calling the slot directly.
class TestAppInstance : public QObject
{
    Q_OBJECT

private slots:
    void initCreatesTheOwnedObjects();
    void configurationRecord();
    void transferDefaultsAreWrittenBack();
    void recentTargetsSkipEmptyParts();
    void transferSettersStore();
    void delayedMessageShowsTheLastOne();
    void messageTimer_data();
    void messageTimer();
    void aiParametersArePassedOnOnce();
    void localAddressIndexStaysInTheList();
    void upgradeLeavesTheFilesAndRunsOn();
    void controllersOfferTheirModelsEmpty();
    void toolSwitchIsRecorded();
};

void TestAppInstance::initCreatesTheOwnedObjects()
{
    InstanceFixture fixture;
    // Asking for the existing instance must not create one. This also shows that no instance was
    // left over from an earlier test.
    QVERIFY(!CKVAppInstance::existingInstance());
    CKVAppInstance *instance = fixture.start();
    QCOMPARE(CKVAppInstance::existingInstance(), instance);

    // Only the prefix and its space are expected here, with no number after them.
    QCOMPARE(instance->appVersion(), QStringLiteral("V "));
    QCOMPARE(instance->getBackEndSource(), QStringLiteral("16"));
    QVERIFY(instance->getPlatformAPI());
    QVERIFY(instance->getMainController());
    QVERIFY(instance->getSendFileModel());
    QVERIFY(instance->getEduController() && instance->getSoundController() && instance->getSoundMaterial()
            && instance->getVideoController() && instance->getVPController()
            && instance->getTextToSpeechController() && instance->getAnimatedController()
            && instance->getPackageDownloadController() && instance->getAIGCController()
            && instance->getMultiPageController() && instance->getFrontendController()
            && instance->getToolController() && instance->getOpenPdfController()
            && instance->getMaterialController() && instance->getRTAIController() && instance->getScreenManage()
            && instance->getURSaveTaskScheduler() && instance->getNewFeaturesGuideController()
            && instance->getSlicingController());
    QCOMPARE(instance->getSendFileModel()->rowCount(), 0);
    // Qt::UserRole is 256, so 257 is the first role after it and 270 the fourteenth. The numbers
    // are pinned, so inserting a role before one of these two would fail here.
    QCOMPARE(instance->getSendFileModel()->roleNames().value(257), QByteArray("guid"));
    QCOMPARE(instance->getSendFileModel()->roleNames().value(270), QByteArray("percent"));

    // The poll runs every ten minutes until the back end says otherwise.
    QCOMPARE(instance->userMessagePollInterval(), 600000);
    QCOMPARE(instance->currentSendType(), 0);
    QVERIFY(instance->selectFile().isEmpty());

    // Releasing before the fixture goes out of scope shows that the release itself forgets the
    // instance; the fixture's end therefore has to cope with an instance that is already gone.
    CKVAppInstance::ReleaseInstance();
    QVERIFY(!CKVAppInstance::existingInstance());
}

void TestAppInstance::configurationRecord()
{
    // Another program on the usual transfer port moves the hub to the next one;
    // the pairing code names the port the hub listens on.
    QTcpServer holder;
    // Must happen before start(), when the hub looks for its port. If listen() succeeds, 9394 is
    // taken by this test and the hub must land on 9395 to 9413. If it fails, the lower bound stays
    // at 9394, as the port may have become free again by the time the hub tries it.
    const bool held = holder.listen(QHostAddress::AnyIPv4, 9394);
    InstanceFixture fixture;
    CKVAppInstance *instance = fixture.start();
    CKVAppSetting *store = fixture.store();
    // A reference into the controller, not a copy, so it may be used only while the instance
    // lives.
    const CMainControllerConfig &config = instance->getMainController()->config();
    const QString backEnd = store->getBackEndUrl();

    // The expected addresses are joined from the back end's address and a path with a leading
    // slash, so the stored address has to come without a slash at its end.
    QCOMPARE(config.loginUrl, backEnd + QStringLiteral("/api/v1/pc/pclogin"));
    QCOMPARE(config.userInfoUrl, backEnd + QStringLiteral("/api/v1/pc/getUserInfo"));
    QCOMPARE(config.uploadUrl, store->getUploadUrl());
    QCOMPARE(config.serverIp, store->getMessageServerHost());
    QCOMPARE(config.serverPort, store->getMessageServerPort());
    QCOMPARE(config.messageListUrl, backEnd + QStringLiteral("/api/v1/user/message/getmessagelist"));
    QCOMPARE(config.queryParamUrl, backEnd + QStringLiteral("/api/v1/common/queryparambyname"));
    QCOMPARE(config.extrasUrl, backEnd + QStringLiteral("/api/v3/tool/aigc/sd/extrasbase"));
    // Only the equality is checked: the two fields must carry the same address, whatever it is.
    QCOMPARE(config.imageToImagePcUrl, config.imageToImagePcUrl2);
    QCOMPARE(config.userShareUrl, backEnd + QStringLiteral("/api/v1/spread/getusershareurl"));
    // 9394, or the next free port of 20 when another program holds it.
    QVERIFY2(config.filePort > (held ? 9394 : 9393) && config.filePort < 9414,
             qPrintable(QString::number(config.filePort)));
    QCOMPARE(config.retryCount, 5);
    QCOMPARE(config.terminalCode, store->getTerminalCode());
    QCOMPARE(config.receiveFolder, store->getDownloadPath());
    QCOMPARE(instance->getDownloadPath(), store->getDownloadPath());
    // The folder must be there on disk after the start, not just be named in the settings.
    QVERIFY(QFileInfo(store->getDownloadPath()).isDir());

    const QStringList addresses = instance->localIPList();
    QVERIFY(!addresses.contains(QStringLiteral("127.0.0.1")));
    // The last address in the list is selected at first. With three addresses the index is 2; with
    // an empty list the same formula gives -1, meaning that nothing is selected.
    QCOMPARE(instance->localIPIndex(), addresses.size() - 1);
    if (addresses.isEmpty()) {
        // Without an address the hub is configured with the wildcard, and there is no pairing
        // code, since a phone could not reach it through one.
        QCOMPARE(config.localIp, QStringLiteral("0.0.0.0"));
        QVERIFY(instance->qrcodeString().isEmpty());
    } else {
        QCOMPARE(config.localIp, addresses.last());
        // The code has to carry config.filePort and not a fixed 9394: when the test holds that
        // port, the phone must be sent to the port that the hub really took, such as 9395.
        QCOMPARE(instance->qrcodeString(), config.downloadPageUrl + QStringLiteral("?url=") + addresses.last()
                                               + QLatin1Char(':') + QString::number(config.filePort)
                                               + QStringLiteral("&account=anonymous"));
    }
}

void TestAppInstance::transferDefaultsAreWrittenBack()
{
    InstanceFixture fixture;
    // Makes sure that the values below are the built-in defaults and not something read from an
    // existing file.
    QVERIFY(!QFile::exists(fixture.transferFile()));
    CKVAppInstance *instance = fixture.start();
    QCOMPARE(instance->autoReceive(), 2);
    QCOMPARE(instance->autoOpen(), true);
    QVERIFY(instance->recentTarget().isEmpty());

    CKVAppInstance::ReleaseInstance();
    // Opened only after the release, so it shows what the instance leaves behind. The defaults
    // must be in the file although no setter was called.
    QSettings written(fixture.transferFile(), QSettings::IniFormat);
    QCOMPARE(written.value(QStringLiteral("transfer/autoreceive")).toInt(), 2);
    QCOMPARE(written.value(QStringLiteral("transfer/autoopen")).toBool(), true);
}

void TestAppInstance::recentTargetsSkipEmptyParts()
{
    InstanceFixture fixture;
    // Written before start() so that the instance finds the file when it starts. The values 1 and
    // false differ from the defaults 2 and true, which proves that they were read.
    fixture.write(QStringLiteral("XDG_DATA_HOME/velmoracode/transfer.ini"),
                  QByteArrayLiteral("[transfer]\nrecenttarget=\":anna::ben:\"\nautoreceive=1\nautoopen=false\n"));
    CKVAppInstance *instance = fixture.start();
    // Splitting ":anna::ben:" at the colons gives five parts: empty, anna, empty, ben, empty. The
    // empty ones are dropped and the order of the others is kept.
    QCOMPARE(instance->recentTarget(), (QStringList{QStringLiteral("anna"), QStringLiteral("ben")}));
    QCOMPARE(instance->autoReceive(), 1);
    QCOMPARE(instance->autoOpen(), false);
}

void TestAppInstance::transferSettersStore()
{
    InstanceFixture fixture;
    CKVAppInstance *instance = fixture.start();
    QSignalSpy receiveSpy(instance, &CKVAppInstance::autoReceiveChanged);
    QSignalSpy openSpy(instance, &CKVAppInstance::autoOpenChanged);

    // The first call changes the default 2 to 0 and signals; the second finds 0 already set and
    // must stay silent. Hence two calls but a count of 1.
    instance->setAutoReceive(0);
    instance->setAutoReceive(0);
    instance->setAutoOpen(false);
    QCOMPARE(receiveSpy.count(), 1);
    QCOMPARE(openSpy.count(), 1);

    CKVAppInstance::ReleaseInstance();
    // Reads the file through a new object after the release, so the check covers what was stored
    // and not what the instance held in memory.
    QSettings written(fixture.transferFile(), QSettings::IniFormat);
    QCOMPARE(written.value(QStringLiteral("transfer/autoreceive")).toInt(), 0);
    QCOMPARE(written.value(QStringLiteral("transfer/autoopen")).toBool(), false);
}

void TestAppInstance::delayedMessageShowsTheLastOne()
{
    InstanceFixture fixture;
    CKVAppInstance *instance = fixture.start();
    QSignalSpy spy(instance, &CKVAppInstance::showMessageDialog);

    // Both calls are made without returning to the event loop, so the second arrives while the
    // first message is still pending and has to replace it.
    instance->showDelayedMessage(QStringLiteral("first"), QStringLiteral("one"));
    instance->showDelayedMessage(QStringLiteral("second"), QStringLiteral("two"));
    // Nothing may be shown from within the calls themselves.
    QVERIFY(spy.isEmpty());
    // Returns at the first dialog. A second one could still follow, so the count is taken only
    // after the extra timer below.
    QVERIFY(spy.wait(5000));
    // A timer started now fires after any the two calls may have started.
    QTimer later;
    // A coarse timer, Qt's default, may fire up to five percent early. The precise type keeps the
    // 200 ms from being cut short.
    later.setTimerType(Qt::PreciseTimer);
    later.setSingleShot(true);
    QSignalSpy laterSpy(&later, &QTimer::timeout);
    later.start(200);
    QVERIFY(laterSpy.wait(5000));
    QCOMPARE(spy.count(), 1);
    // The first argument ends with a space and the given title, so other text stands before it;
    // that is why only the ending is compared.
    QVERIFY(spy.first().at(0).toString().endsWith(QStringLiteral(" second")));
    QCOMPARE(spy.first().at(1).toString(), QStringLiteral("two"));
}

// The value is given in seconds and the interval in milliseconds. 600000 is the interval set at
// the start, so a row expecting it says that the value was refused.
void TestAppInstance::messageTimer_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("interval");

    QTest::newRow("30 s") << QJsonValue(QStringLiteral("30")) << 30000;
    QTest::newRow("one hour") << QJsonValue(QStringLiteral("3600")) << 3600000;
    // A JSON number is accepted as well as text: 45 gives 45 * 1000 = 45000.
    QTest::newRow("number instead of text") << QJsonValue(45) << 45000;
    QTest::newRow("zero keeps the interval") << QJsonValue(QStringLiteral("0")) << 600000;
    QTest::newRow("negative keeps the interval") << QJsonValue(QStringLiteral("-5")) << 600000;
    QTest::newRow("not a number keeps the interval") << QJsonValue(QStringLiteral("soon")) << 600000;
    QTest::newRow("empty keeps the interval") << QJsonValue(QString()) << 600000;
    // A default QJsonValue is null; the test takes it as the sign to leave the key out altogether.
    QTest::newRow("missing keeps the interval") << QJsonValue() << 600000;
    // Positive values under ten seconds are raised to ten, unlike zero and negative ones, which
    // are refused.
    QTest::newRow("1 s becomes 10 s") << QJsonValue(QStringLiteral("1")) << 10000;
    QTest::newRow("9 s becomes 10 s") << QJsonValue(QStringLiteral("9")) << 10000;
    QTest::newRow("10 s") << QJsonValue(QStringLiteral("10")) << 10000;
    // 99999999 s would be 99999999000 ms, far more than an int can hold, so the interval stops at
    // 2147483647, the largest int.
    QTest::newRow("too large is held") << QJsonValue(QStringLiteral("99999999")) << 2147483647;
    // This is the largest signed 64-bit number. Multiplying it by 1000 would overflow even 64
    // bits, so the limit has to be applied before the conversion to milliseconds.
    QTest::newRow("far too large is held") << QJsonValue(QStringLiteral("9223372036854775807")) << 2147483647;
    // Text with a fraction is refused as a whole and not cut down to 12.
    QTest::newRow("fraction keeps the interval") << QJsonValue(QStringLiteral("12.5")) << 600000;
}

void TestAppInstance::messageTimer()
{
    QFETCH(QJsonValue, value);
    QFETCH(int, interval);

    InstanceFixture fixture;
    CKVAppInstance *instance = fixture.start();
    // Watches that the poll interval is dealt with inside the instance: this parameter must not be
    // passed on to listeners.
    QSignalSpy spy(instance, &CKVAppInstance::queryParamByName);

    QJsonObject element = param(QStringLiteral("messagetimer"), value);
    // Tests an element without the key, which is not the same as one whose value is null.
    if (value.isUndefined() || value.isNull())
        element.remove(QStringLiteral("value"));
    instance->onQueryParamByName(0, QJsonArray{element});
    QCOMPARE(instance->userMessagePollInterval(), interval);
    QVERIFY(spy.isEmpty());

    // A failed answer changes nothing.
    instance->onQueryParamByName(12, QJsonArray{param(QStringLiteral("messagetimer"), QStringLiteral("20"))});
    // Had the failed answer been used, the interval would be 20000. No row expects that number, so
    // the mistake would show in each of them.
    QCOMPARE(instance->userMessagePollInterval(), interval);
}

void TestAppInstance::aiParametersArePassedOnOnce()
{
    InstanceFixture fixture;
    CKVAppInstance *instance = fixture.start();
    QSignalSpy spy(instance, &CKVAppInstance::queryParamByName);

    // The order matters. "other" is skipped, "ai_erase" causes the answer to be passed on and ends
    // the walk, so "ai_model" sends no second signal and "messagetimer" is not reached.
    const QJsonArray answer{param(QStringLiteral("other"), QStringLiteral("1")),
                            param(QStringLiteral("ai_erase"), QStringLiteral("1")),
                            param(QStringLiteral("ai_model"), QStringLiteral("2")),
                            param(QStringLiteral("messagetimer"), QStringLiteral("30"))};
    instance->onQueryParamByName(0, answer);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(0).toInt(), 0);
    // Listeners get the complete answer, including the elements that the walk skipped or did not
    // reach.
    QCOMPARE(spy.first().at(1).toJsonArray(), answer);
    // The walk stopped at the AI parameter: the later interval was not read.
    QCOMPARE(instance->userMessagePollInterval(), 600000);

    // An empty list and an element that is not an object are both harmless: neither has a
    // parameter name to match, so the count stays at 1.
    instance->onQueryParamByName(0, QJsonArray());
    instance->onQueryParamByName(0, QJsonArray{QJsonValue(5)});
    QCOMPARE(spy.count(), 1);
}

void TestAppInstance::localAddressIndexStaysInTheList()
{
    InstanceFixture fixture;
    CKVAppInstance *instance = fixture.start();
    const int index = instance->localIPIndex();
    QSignalSpy spy(instance, &CKVAppInstance::localIPIndexChanged);
    // The size is the first index past the end. With two addresses, 2 is refused, and with none, 0
    // is refused too.
    instance->setLocalIPIndex(instance->localIPList().size());
    instance->setLocalIPIndex(-7);
    // The old index must stay as it was; a bad value is ignored and not moved to the nearest valid
    // one.
    QCOMPARE(instance->localIPIndex(), index);
    QVERIFY(spy.isEmpty());
}

void TestAppInstance::upgradeLeavesTheFilesAndRunsOn()
{
    InstanceFixture fixture;
    CKVAppInstance *instance = fixture.start();
    const QString installer = fixture.write(QStringLiteral("download/VelmoraCode_2.0.msi"), "installer");
    const QString other = fixture.write(QStringLiteral("download/notes.txt"), "keep me");

    // Updates come through the system's package manager: nothing is deleted,
    // started or quit. The event loop ends only by the test's own timer (code 7).
    QTimer::singleShot(0, instance, [&] {
        // Called from inside the running loop because QCoreApplication::quit() has no effect
        // before exec(). Here a quit would end the loop with code 0 and be noticed.
        instance->StartUpgrade(installer);
        // The 200 ms give anything that StartUpgrade might have queued time to run before the loop
        // ends.
        QTimer::singleShot(200, [] { QCoreApplication::exit(7); });
    });
    // 7 can come only from the test's timer, while an ordinary quit gives 0.
    QCOMPARE(QCoreApplication::exec(), 7);

    QVERIFY(QFile::exists(installer));
    QVERIFY(QFile::exists(other));
    QVERIFY(fixture.logText().contains(QStringLiteral("StartUpgrade: updates are installed by the system's package manager")));
}

// What the main window publishes of the controllers exists, and stays empty
// until the controllers' own work is built.
void TestAppInstance::controllersOfferTheirModelsEmpty()
{
    InstanceFixture fixture;
    CKVAppInstance *instance = fixture.start();
    // The models come from several controllers but share one base type, so one loop can check them
    // all.
    const QList<CObjectListModel *> models = {
        instance->getMultiPageController()->getMultiPageModel(),
        instance->getMultiPageController()->getMultiPageSelectedModel(),
        instance->getURSaveTaskScheduler()->getRecordsModel(),
        instance->getURSaveTaskScheduler()->getRecordsMoreModel(),
        instance->getAIGCController()->getAIGCStyleModel(),
        instance->getAIGCController()->getAIGCStyleModelTurbo(),
        instance->getRTAIController()->getAITaskScheduler()->getSuccessTaskHistoryList(),
        instance->getVPController()->blockTypeModel(),
    };
    for (CObjectListModel *model : models) {
        // The pointer is checked first, because the next line uses it.
        QVERIFY(model);
        QCOMPARE(model->rowCount(), 0);
    }
    // 257 is Qt::UserRole + 1. The role names must be known even while the model has no rows.
    QCOMPARE(instance->getURSaveTaskScheduler()->getRecordsModel()->roleNames().value(257), QByteArray("file"));
    // An unknown name gives a null image.
    QVERIFY(instance->getURSaveTaskScheduler()->loadImage(QStringLiteral("any")).isNull());
    QVERIFY(instance->getAIGCController()->getAIGCBaseInfo());
    QVERIFY(instance->getRTAIController()->getAITaskScheduler()->getTaskSchedulerSetting());

    // Declared after the fixture and so destroyed before it: the context holds a plain pointer to
    // the model, which the engine does not own.
    QQmlEngine engine;
    instance->getVPController()->initBlockTypeModel(engine.rootContext());
    // Compares addresses: QML must see the controller's own model and not another object of the
    // same kind.
    QCOMPARE(engine.rootContext()->contextProperty(QStringLiteral("blockTypeModel")).value<QObject *>(),
             static_cast<QObject *>(instance->getVPController()->blockTypeModel()));
}

void TestAppInstance::toolSwitchIsRecorded()
{
    InstanceFixture fixture;
    CZoToolController *tools = fixture.start()->getToolController();
    QSignalSpy spy(tools, &CZoToolController::toolTypeChanged);
    // Tool 0 is the state before any switch, so the change to 1 below is a real one.
    QCOMPARE(tools->getToolType(), 0);

    const QVariantMap params{{QStringLiteral("shapekey"), QStringLiteral("rect")}};
    // The same tool with the same parameters is set twice, but only the first call is a change, so
    // one signal is expected.
    tools->setToolType(1, params, true);
    tools->setToolType(1, params, true);
    QCOMPARE(tools->getToolType(), 1);
    QCOMPARE(tools->getToolParams(), params);
    QCOMPARE(spy.count(), 1);
    // Writing the QML property switches with no parameters.
    QVERIFY(tools->setProperty("toolType", 6));
    QCOMPARE(tools->getToolType(), 6);
    // The parameters of tool 1 must not linger after the switch to 6.
    QVERIFY(tools->getToolParams().isEmpty());
    QCOMPARE(spy.count(), 2);
}

VMC_TEST_CLASS(TestAppInstance)
#include "tst_appinstance.moc"
