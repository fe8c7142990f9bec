// The application instance's side of the phone transfer: the send-file rows,
// the recent targets, the receive modes against a loopback relay and a
// scripted phone, and an offer that waits for the user.

#include "TestMain.h"
#include "FakeRelay.h"
#include "tst_onlinefixture.h"

#include "app/KVAppInstance.h"
#include "app/SendFileModel.h"
#include "net/MainController.h"
#include "net/transfer/SendFileTask.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

using settingtest::OnlineFixture;
using vmctest::FakeAnswer;
using vmctest::FakePhone;
using vmctest::FakeRelay;

namespace {

// Both ends use this one account: the instance logs on with it, and the scripted phone registers
// and sends its offers under the same name.
const QString kUser = QStringLiteral("walker");

// Fills only the fields the model tests look at. The file name follows from the id, so "a" becomes
// "a.png", and everything else keeps its default; rows() relies on that when it expects a time of
// 0.
CSendFileItem itemOf(const QString &guid, qint64 done = 0, qint64 total = 0)
{
    CSendFileItem i;
    i.guid = guid;
    i.fileName = guid + QStringLiteral(".png");
    i.bytesDone = done;
    i.bytesTotal = total;
    return i;
}

// The instance over the fake back end and a loopback relay, logged on as walker.
class TransferFixture
{
public:
    // The relay member is already built when the body runs, so its loopback address is known. The
    // variable has to be set before startLoggedOn() starts the instance, which otherwise would not
    // be pointed at this relay.
    TransferFixture()
        : m_savedRelay(qgetenv("VMC_RELAY_HOST"))
    {
        qputenv("VMC_RELAY_HOST", relay.address().toUtf8());
    }
    // A destructor body runs before the members are destroyed, so the old value is back before
    // online and relay are torn down, and the next test finds the environment as it was.
    ~TransferFixture() { qputenv("VMC_RELAY_HOST", m_savedRelay); }

    // Returns as soon as the log-on is handed over, not when the relay has registered the
    // instance. A test that needs the relay has to wait for userIMLogined() itself. The intervals
    // are set first, so that the registration after the log-on already runs with them.
    CKVAppInstance *startLoggedOn()
    {
        CKVAppInstance *instance = online.instance.start();
        instance->getMainController()->setRegisterIntervals(60000, 50);
        instance->getMainController()->acceptAutoLogin(QJsonObject{{QStringLiteral("account"), kUser}});
        return instance;
    }

    // Declared before online and therefore destroyed after it: the relay is still there while the
    // instance shuts down.
    FakeRelay relay;
    OnlineFixture online;

private:
    QByteArray m_savedRelay;
};

} // namespace

// Qt Test runs a slot named X_data first and then calls X once per row. Every test builds its own
// model or fixture, so no rows, targets or relay state carry over from one test to the next.
class TestAppPhoneTransfer : public QObject
{
    Q_OBJECT

private slots:
    void percent_data()
    {
        QTest::addColumn<qint64>("done");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("text");
        QTest::newRow("no total") << qint64(5) << qint64(0) << "0%";
        // 50 of 200 is exactly 25. The next row, 199 of 200, is 99.5 and must read 99%, so an
        // unfinished transfer does not show 100%.
        QTest::newRow("quarter") << qint64(50) << qint64(200) << "25%";
        QTest::newRow("cut, not rounded") << qint64(199) << qint64(200) << "99%";
        // The text is held between 0% and 100%, whatever counts arrive: 300 of 200 would be 150
        // and -5 of 200 would fall below zero.
        QTest::newRow("more than all") << qint64(300) << qint64(200) << "100%";
        QTest::newRow("negative") << qint64(-5) << qint64(200) << "0%";
        QTest::newRow("huge") << qint64(1) << std::numeric_limits<qint64>::max() << "0%";
        // The largest qint64 times 100 no longer fits into 64 bits, so a plain done * 100 / total
        // would overflow here instead of giving 100%.
        QTest::newRow("huge done") << std::numeric_limits<qint64>::max() << qint64(2) << "100%";
    }

    void percent()
    {
        QFETCH(qint64, done);
        QFETCH(qint64, total);
        QFETCH(QString, text);
        CSendFileModel model;
        model.addSendFile(itemOf(QStringLiteral("a"), done, total), false);
        QCOMPARE(model.data(model.index(0), CSendFileModel::PercentRole).toString(), text);
    }

    // Walks one model through adding, replacing, updating, removing, resetting and clearing. The
    // steps build on each other: the row numbers checked later depend on the order made by the
    // first three adds.
    void rows()
    {
        CSendFileModel model;
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.addSendFile(itemOf(QStringLiteral("a")), false);
        model.addSendFile(itemOf(QStringLiteral("b")), false);
        // The flag chooses the end: false puts the row first, true puts it last. Adding a and b
        // with false and c with true gives b, a, c, which is why row 0 is b and row 2 is c.
        model.addSendFile(itemOf(QStringLiteral("c")), true);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.item(0).guid, QStringLiteral("b"));
        QCOMPARE(model.item(2).guid, QStringLiteral("c"));
        // The same id again: the row is replaced, both times are now.
        CSendFileItem again = itemOf(QStringLiteral("a"));
        again.fileName = QStringLiteral("new.png");
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        model.addSendFile(again, false);
        QCOMPARE(model.rowCount(), 3);
        // Still the three insertions from the start: replacing a row is reported as one
        // dataChanged, so a view keeps its rows.
        QCOMPARE(inserted.count(), 3);
        QCOMPARE(changed.count(), 1);
        const int row = model.indexOfGuid(QStringLiteral("a"));
        QCOMPARE(model.data(model.index(row), CSendFileModel::FileNameRole).toString(), QStringLiteral("new.png"));
        // The clock was read before the call, so created may equal that second or be later, but
        // not earlier. Both times must come from the same moment.
        QVERIFY(model.item(row).created >= before && model.item(row).modified == model.item(row).created);

        // An update copies the times as they come; 0 reads as the epoch in local time.
        CSendFileItem update = itemOf(QStringLiteral("b"));
        // The item built by itemOf() carries no times, so the update overwrites the creation time
        // that addSendFile() had set for b with 0.
        update.status = 3;
        model.updateSendFile(update);
        QCOMPARE(model.data(model.index(0), CSendFileModel::StatusRole).toInt(), 3);
        QCOMPARE(model.data(model.index(0), CSendFileModel::CreateDateRole).toString(),
                 QDateTime::fromSecsSinceEpoch(0).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        // An unknown id is ignored by both calls; in particular an update does not add a row.
        model.updateSendFile(itemOf(QStringLiteral("nobody")));
        model.removeSendFile(QStringLiteral("nobody"));
        QCOMPARE(model.rowCount(), 3);
        // PercentRole + 1 is a role the model does not serve, and row 5 lies beyond the three
        // rows. Both must give an invalid QVariant rather than an empty text.
        QVERIFY(!model.data(model.index(0), CSendFileModel::PercentRole + 1).isValid());
        QVERIFY(!model.data(model.index(5), CSendFileModel::GuidRole).isValid());

        model.removeSendFile(QStringLiteral("b"));
        QCOMPARE(model.rowCount(), 2);
        model.setSendFiles({itemOf(QStringLiteral("x")), itemOf(QStringLiteral("y"))});
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.item(0).guid, QStringLiteral("x"));
        model.clearSendFiles();
        QCOMPARE(model.rowCount(), 0);
    }

    // Uses the plain instance fixture without a log-on. With send type 1 the target is noted all
    // the same, while type 0 further down needs a registration that this instance does not have.
    void recentTargets()
    {
        settingtest::InstanceFixture f;
        CKVAppInstance *instance = f.start();
        const QString picture = f.write(QStringLiteral("pics/a.png"), "PNG");
        instance->setFilePath(picture);
        instance->setCurrentSendType(1);
        // The order matters: the target has to be set before sendSelectedFile(), which takes the
        // file, the type and the target from the instance's current state.
        const auto sendTo = [instance](const QString &account) {
            instance->setCurrentTarget(account);
            instance->sendSelectedFile();
        };
        sendTo(QStringLiteral("p1"));
        sendTo(QStringLiteral("p2"));
        sendTo(QStringLiteral("p1"));
        // Newest first and without duplicates: sending to p1 again moves it to the front instead
        // of listing it twice.
        QCOMPARE(instance->recentTarget(), (QStringList{QStringLiteral("p1"), QStringLiteral("p2")}));
        for (int i = 3; i <= 11; ++i)
            sendTo(QStringLiteral("p%1").arg(i));
        // Eleven different accounts have been used by now, and the list holds ten. It runs p11
        // down to p3 and then p1; p2 was the least recently used and dropped out, while p1 stayed
        // because of its second send.
        QCOMPARE(instance->recentTarget().size(), 10);
        QCOMPARE(instance->recentTarget().first(), QStringLiteral("p11"));
        QVERIFY(!instance->recentTarget().contains(QStringLiteral("p2")));
        // The name "anonymous" is not remembered as a target, so p11 stays in front.
        sendTo(QStringLiteral("anonymous"));
        QCOMPARE(instance->recentTarget().first(), QStringLiteral("p11"));
        // Opened apart from the instance to see what really reached the file. The accounts are
        // stored as one text, joined by colons, in the same newest-first order.
        QSettings stored(f.transferFile(), QSettings::IniFormat);
        QVERIFY(stored.value(QStringLiteral("transfer/recenttarget")).toString().startsWith(QStringLiteral("p11:p10:")));

        // Over the relay while not registered there: a message, nothing sent.
        QSignalSpy shown(instance, &CKVAppInstance::showMessageDialog);
        instance->setCurrentSendType(0);
        sendTo(QStringLiteral("p12"));
        QCOMPARE(instance->recentTarget().first(), QStringLiteral("p11"));
        // wait() only counts signals emitted after it starts, so the message has to come later
        // from the event loop and not from inside sendSelectedFile().
        QVERIFY(shown.wait(5000));

        // setFilePath does not notify; resetCurrentSend does.
        QSignalSpy selected(instance, &CKVAppInstance::selectFileChanged);
        instance->setFilePath(picture);
        instance->clearFilePath();
        QCOMPARE(selected.count(), 0);
        instance->resetCurrentSend();
        QCOMPARE(selected.count(), 1);
        QCOMPARE(instance->currentTarget(), QString());
    }

    // Each row is a receive mode combined with a way of offering the file. In modes 1 and 2 a
    // relay offer without an address must not be accepted, as there is nothing to download from;
    // with an address it is accepted like a direct one.
    void receiveModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("direct");
        QTest::addColumn<bool>("withUrl");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("0 direct") << 0 << true << true << true;
        QTest::newRow("0 relay") << 0 << false << true << true;
        QTest::newRow("1 direct") << 1 << true << true << true;
        QTest::newRow("2 direct") << 2 << true << true << true;
        QTest::newRow("1 relay") << 1 << false << true << true;
        QTest::newRow("2 relay") << 2 << false << true << true;
        QTest::newRow("1 relay without address") << 1 << false << false << false;
        QTest::newRow("2 relay without address") << 2 << false << false << false;
    }

    // Takes one offer from the phone to the landed file. Registration of both sides and the
    // exchange are awaited in turn before the offer, because even mode 0 is expected to accept
    // here, unlike in anUnansweredPhoneWaitsForAccept().
    void receiveModes()
    {
        QFETCH(int, mode);
        QFETCH(bool, direct);
        QFETCH(bool, withUrl);
        QFETCH(bool, accepted);
        TransferFixture f;
        const QByteArray bytes(777, 'p');
        // Only the relay rows fetch this address. The direct rows send the same 777 bytes straight
        // to the instance's file port, so one comparison at the end covers both ways.
        f.online.server.answer("/files/r.png", FakeAnswer::bytes(bytes, "image/png"));
        CKVAppInstance *instance = f.startLoggedOn();
        instance->setAutoReceive(mode);
        QTRY_VERIFY_WITH_TIMEOUT(instance->userIMLogined(), 10000);
        FakePhone phone(f.relay.address(), kUser);
        QTRY_VERIFY_WITH_TIMEOUT(phone.isRegistered(), 10000);
        phone.requestExchange(kUser);
        QTRY_VERIFY_WITH_TIMEOUT(!phone.exchangeReply.isEmpty(), 10000);

        QSignalSpy finished(instance, &CKVAppInstance::downloadFinish);
        auto *model = static_cast<CSendFileModel *>(instance->sendFileModelObject());
        if (direct)
            phone.offerDirect(QStringLiteral("127.0.0.1"), instance->getMainController()->filePort(), kUser,
                              QStringLiteral("d.png"), bytes);
        else
            phone.offerRelay(kUser, QStringLiteral("r.png"),
                             withUrl ? f.online.server.url(QStringLiteral("/files/r.png")) : QString(), 777);
        // The row appears for every offer, accepted or not, so it can be awaited before the two
        // outcomes part.
        QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 1, 10000);
        QCOMPARE(model->item(0).asReceiver, true);
        if (!accepted) {
            // Proving that no answer comes takes the full 500 ms. The row must stay at status 0
            // and the test ends there, since no download will ever finish.
            QVERIFY(!QTest::qWaitFor([&phone] { return !phone.offerAnswers.isEmpty(); }, 500));
            QCOMPARE(model->item(0).status, 0);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() >= 1, 10000);
        // The signal carries the success flag as its second argument and the path of the local
        // file as its third.
        QCOMPARE(finished.first().value(1).toBool(), true);
        QFile landed(finished.first().value(2).toString());
        QVERIFY(landed.open(QIODevice::ReadOnly));
        QCOMPARE(landed.readAll(), bytes);
        QVERIFY(instance->newDownload());
        // Polled and not compared at once, because the row may reach status 3 only after
        // downloadFinish was emitted.
        QTRY_COMPARE_WITH_TIMEOUT(model->item(0).status, 3, 5000);
    }

    void anUnansweredPhoneWaitsForAccept()
    {
        TransferFixture f;
        CKVAppInstance *instance = f.startLoggedOn();
        instance->setAutoReceive(0);
        // The empty relay address keeps this phone off the relay, and no exchange is requested
        // either. That is the difference from the "0 direct" row above: the same mode and the same
        // kind of offer, but here the offer stays open.
        FakePhone phone(QString(), kUser);
        auto *model = static_cast<CSendFileModel *>(instance->sendFileModelObject());
        const QByteArray bytes(100, 'q');
        phone.offerDirect(QStringLiteral("127.0.0.1"), instance->getMainController()->filePort(), kUser,
                          QStringLiteral("w.png"), bytes);
        QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 1, 10000);
        QVERIFY(!QTest::qWaitFor([&phone] { return !phone.offerAnswers.isEmpty(); }, 500));
        QCOMPARE(model->item(0).status, 0);
        QSignalSpy finished(instance, &CKVAppInstance::downloadFinish);
        // Stands for the user's click. Only this call may start the transfer, so the spy is set up
        // just before it and the file must arrive within the wait that follows.
        instance->acceptFile(model->item(0).guid, kUser, true, true, QStringLiteral("w.png"));
        QVERIFY(finished.wait(10000));
        QFile landed(finished.first().value(2).toString());
        QVERIFY(landed.open(QIODevice::ReadOnly));
        QCOMPARE(landed.readAll(), bytes);
    }

    // Calls the upload slot directly, without a log-on or a relay registration, and follows the
    // result through the controller's uploadFinish signal: id, success flag and address.
    void theApplicationsUpload()
    {
        TransferFixture f;
        const QString fileUrl = f.online.server.url(QStringLiteral("/files/up.png"));
        // The service's envelope with code 0 and a url is the good answer; exactly this url must
        // come back in the signal.
        f.online.server.answer("/api/v1/upload",
                               FakeAnswer::envelope(0, QJsonObject{{QStringLiteral("url"), fileUrl}}));
        CKVAppInstance *instance = f.online.instance.start();
        const QString picture = f.online.instance.write(QStringLiteral("pics/u.png"), "PICTURE");
        QSignalSpy done(instance->getMainController(), &CMainController::uploadFinish);
        instance->onUploadRequest(QStringLiteral("g1"), QStringLiteral("digest.png"), picture, QStringLiteral("d1"));
        QVERIFY(done.wait(10000));
        QCOMPARE(done.first().value(0).toString(), QStringLiteral("g1"));
        QCOMPARE(done.first().value(1).toBool(), true);
        QCOMPARE(done.first().value(2).toString(), fileUrl);
        const QList<vmctest::FakeRequest> sent = f.online.server.requestsFor("/api/v1/upload");
        QCOMPARE(sent.size(), 1);
        // No token: the upload service takes the file as it is.
        QVERIFY(sent.first().queryValue(QStringLiteral("token")).isEmpty());

        // A body that is no JSON: a failure with no address.
        f.online.server.answer("/api/v1/upload", FakeAnswer::html());
        instance->onUploadRequest(QStringLiteral("g2"), QStringLiteral("digest.png"), picture, QStringLiteral("d1"));
        QVERIFY(done.wait(10000));
        QCOMPARE(done.last().value(0).toString(), QStringLiteral("g2"));
        QCOMPARE(done.last().value(2).toString(), QString());
    }

    // The opposite direction: the instance sends a selected file to the registered phone. No send
    // type is set, so the test runs with the one the instance starts with.
    void sendToThePhone()
    {
        TransferFixture f;
        CKVAppInstance *instance = f.startLoggedOn();
        QTRY_VERIFY_WITH_TIMEOUT(instance->userIMLogined(), 10000);
        FakePhone phone(f.relay.address(), kUser);
        QTRY_VERIFY_WITH_TIMEOUT(phone.isRegistered(), 10000);
        const QString picture = f.online.instance.write(QStringLiteral("pics/s.png"), "PNG");
        QSignalSpy ended(instance, &CKVAppInstance::iphoneSendEnd);
        instance->setFilePath(picture);
        instance->setCurrentTarget(kUser);
        instance->sendSelectedFile();
        QVERIFY(ended.wait(10000));
        QCOMPARE(ended.first().value(0).toString(), QStringLiteral("iphoneSendEnd"));
        QCOMPARE(ended.first().value(1).toInt(), 200);
        auto *model = static_cast<CSendFileModel *>(instance->sendFileModelObject());
        // A sent file ends at status 2, a received one at 3. The row is polled because it may
        // change after iphoneSendEnd.
        QTRY_COMPARE_WITH_TIMEOUT(model->item(0).status, 2, 5000);
        QCOMPARE(model->item(0).result, 200);
        QFile sent(picture);
        QVERIFY(sent.open(QIODevice::ReadOnly));
        const QByteArray content = sent.readAll();
        // The phone's copy is compared with the bytes on disk, and awaited because the end signal
        // does not promise that the phone has already stored the file.
        QTRY_COMPARE_WITH_TIMEOUT(phone.receivedFiles.value(QStringLiteral("s.png")), content, 5000);
    }
};

// The moc include has to stay below the class: Q_OBJECT in a .cpp file needs the generated code in
// the same unit, after the full definition.
VMC_TEST_CLASS(TestAppPhoneTransfer)
#include "tst_phonetransfer.moc"
