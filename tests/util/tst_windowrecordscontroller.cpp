// The main window's records controller over a small fake window: defaults,
// writes and the changes they report, the user-operation record with its
// writer thread, and the pending record handed to another thread.

#include "TestMain.h"
#include "tst_settingfixture.h"

#include "util/UserRecordManage.h"
#include "util/UtilFunction.h"
#include "util/WindowRecordsController.h"
#include "util/WindowRecordsHost.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Plays the part of the main window for the controller: it names the parent for the record writer
// and counts how often the work area was marked as resized. Tests read the counter directly, so no
// real window is needed.
class FakeRecordsHost : public IWindowRecordsHost
{
public:
    QObject *recordWriterParent() override { return writerOwner; }
    void markWorkAreaResized() override { ++workAreaResized; }

    // Not owned. It stays null unless a test sets it, which has to happen before the controller's
    // init calls.
    QObject *writerOwner = nullptr;
    int workAreaResized = 0;
};

// The three-key form of the default colours. Colours that come from a stored record hold the
// "color" key alone, so the two forms do not compare equal.
QVariantMap colour(const QString &name, int alpha)
{
    return {{QStringLiteral("color"), name}, {QStringLiteral("alpha"), alpha}, {QStringLiteral("enable"), true}};
}

// An integer the window publishes with a change signal, its silent store and its start value.
struct IntRecord
{
    // The text made by SIGNAL(), which QSignalSpy accepts as it is. That lets one table hold
    // signals of different properties.
    const char *signal;
    std::function<int(const CWindowRecordsController &)> get;
    std::function<void(CWindowRecordsController &, int)> set;
    // Null for the two play range ends, which are stored together through storePlayRange().
    // Callers have to test it first, because calling an empty std::function throws.
    std::function<void(CWindowRecordsController &, int)> store;
    int initial;
};

using C = CWindowRecordsController;

// One table serves several tests, keyed by property name: defaults() compares the start values and
// the data slot makes one row of each key. The map is static, so references into it and the key
// text stay valid for the whole run.
const QMap<QByteArray, IntRecord> &intRecords()
{
    static const QMap<QByteArray, IntRecord> records{
        {"layerMaskEditState",
         {SIGNAL(layerMaskEditStateChanged()), &C::layerMaskEditState, &C::setLayerMaskEditState,
          &C::storeLayerMaskEditState, -1}},
        {"layerMaskType",
         {SIGNAL(layerMaskTypeChanged()), &C::layerMaskType, &C::setLayerMaskType, &C::storeLayerMaskType, -1}},
        {"playRangeFrom", {SIGNAL(playRangeFromChanged()), &C::playRangeFrom, &C::setPlayRangeFrom, nullptr, 1}},
        {"playRangeTo", {SIGNAL(playRangeToChanged()), &C::playRangeTo, &C::setPlayRangeTo, nullptr, -1}},
        {"vpAnimatedType",
         {SIGNAL(vpAnimatedTypeChanged()), &C::vpAnimatedType, &C::setVpAnimatedType, &C::storeVpAnimatedType, -1}},
    };
    return records;
}

// Stops the writer and reads back the record file it keeps.
QVariantMap storedRecord()
{
    QVariantMap stored;
    // The first callback answers false, as takePendingUserOperRecord() does when nothing is
    // pending, so this reader has nothing of its own to write. The second merges what was loaded
    // into the local map.
    CUserRecordManage reader([](QVariantMap &) { return false; }, [&stored](const QVariantMap &changes) {
        CUserRecordManage::mergeRecord(stored, changes);
    });
    reader.loadUserRecord();
    // The callback holds a reference to the local map, so the reader is stopped before the map is
    // returned.
    reader.stopManage();
    return stored;
}

} // namespace

// Most tests build the host first and the controller after it on the stack. Locals are destroyed
// in reverse order, so the host, and a store fixture or writer owner where there is one, outlives
// the controller that uses it.
class TestWindowRecordsController : public QObject
{
    Q_OBJECT

private slots:
    void defaults()
    {
        FakeRecordsHost host;
        C records(&host);
        // The maps start empty because the constructor fills none of them. The init calls further
        // down do that for the document and selection maps.
        for (const QVariantMap &empty :
             {records.docInfo(), records.colorInfo(), records.runCache(), records.objInfo(), records.shapeAttribute(),
              records.textAttribute(), records.arttextAttribute(), records.phantomAttribute(),
              records.penAttribute(), records.shadowAttribute(), records.selectionInfo(), records.userOperRecord()})
            QVERIFY(empty.isEmpty());
        QVERIFY(records.curDirectory().isEmpty());
        QVERIFY(records.saveDirectory().isEmpty());
        QVERIFY(!records.isEnglishSystem());
        QVERIFY(records.isEnableObjectMotion());
        QVERIFY(records.isBeMaximized());
        QVERIFY(!records.extendVPPanel());
        QCOMPARE(records.playRangeMax(), 1);
        QVERIFY(records.eduObjSettingList().isEmpty());
        QVERIFY(!records.recordWriter());
        for (const IntRecord &record : intRecords())
            QCOMPARE(record.get(records), record.initial);

        // These maps hold their start values only after the explicit init calls, so code that
        // reads them earlier gets no keys at all.
        records.initDocInfo();
        records.initSelectionInfo();
        QCOMPARE(records.docInfo(),
                 (QVariantMap{{QStringLiteral("docWidth"), 1280}, {QStringLiteral("docHeight"), 720},
                              {QStringLiteral("docRatio"), 300},
                              {QStringLiteral("docBgColor"), QStringLiteral("white")},
                              {QStringLiteral("docColorSpace"), 0}}));
        QCOMPARE(records.selectionInfo(),
                 (QVariantMap{{QStringLiteral("pixels"), 0}, {QStringLiteral("percent"), 0},
                              {QStringLiteral("color"), QString()}, {QStringLiteral("position"), QString()},
                              {QStringLiteral("size"), QStringLiteral("(0,0)")}}));
    }

    void integerRecordsReportChanges_data()
    {
        QTest::addColumn<QByteArray>("name");
        for (auto it = intRecords().cbegin(); it != intRecords().cend(); ++it)
            QTest::newRow(it.key().constData()) << it.key();
    }

    void integerRecordsReportChanges()
    {
        QFETCH(QByteArray, name);
        // value() returns a copy, and binding it to a const reference keeps that copy alive until
        // the end of the test.
        const IntRecord &record = intRecords().value(name);
        FakeRecordsHost host;
        C records(&host);
        QSignalSpy changed(&records, record.signal);

        // Setting the value already held must stay silent, otherwise handlers that write back what
        // they were told would go round in circles.
        record.set(records, record.initial);
        QCOMPARE(changed.count(), 0);
        // A change of one play range end can move the other one too, but the spy listens to the
        // record's own signal alone, so the count is still 1.
        record.set(records, 7);
        QCOMPARE(record.get(records), 7);
        QCOMPARE(changed.count(), 1);
        record.set(records, 7);
        QCOMPARE(changed.count(), 1);
        // The handlers' silent store reports nothing.
        if (record.store) {
            record.store(records, 3);
            QCOMPARE(record.get(records), 3);
            QCOMPARE(changed.count(), 1);
        }
    }

    // From and To of the play range follow each other so that From <= To.
    void playRangeEndsFollowEachOther()
    {
        FakeRecordsHost host;
        C records(&host);
        // Stores From 2, To 4 and maximum 5 before the spies exist, so that they count only what
        // the setters below report.
        records.storePlayRange(2, 4, 5);
        QSignalSpy from(&records, &C::playRangeFromChanged);
        QSignalSpy to(&records, &C::playRangeToChanged);
        // From 5 would pass To 4, so To is pulled up to 5 and both ends report once.
        records.setPlayRangeFrom(5);
        QCOMPARE(records.playRangeTo(), 5);
        QCOMPARE(from.count(), 1);
        QCOMPARE(to.count(), 1);
        // The same in the other direction: To 3 falls below From 5, so From comes down to 3 and
        // both counts reach 2.
        records.setPlayRangeTo(3);
        QCOMPARE(records.playRangeFrom(), 3);
        QCOMPARE(from.count(), 2);
        QCOMPARE(to.count(), 2);
        records.setPlayRangeFrom(1); // To stays above
        QCOMPARE(records.playRangeTo(), 3);
        QCOMPARE(to.count(), 2);
        // Moving the ends leaves the maximum as it was stored.
        QCOMPARE(records.playRangeMax(), 5);
    }

    void foldersAndShadow()
    {
        FakeRecordsHost host;
        C records(&host);
        QSignalSpy folder(&records, &C::updateFolderInfo);
        // An empty path is replaced by the default picture folder. Setting that folder by name
        // afterwards is no change, so the signal has come once and not twice.
        records.setCurDirectory(QString());
        QCOMPARE(records.curDirectory(), UtilFunction::getDefaultPictureDir());
        records.setCurDirectory(UtilFunction::getDefaultPictureDir());
        QCOMPARE(folder.count(), 1);
        records.setCurDirectory(QStringLiteral("/pictures/b"));
        QCOMPARE(records.curDirectory(), QStringLiteral("/pictures/b"));
        QCOMPARE(folder.count(), 2);

        QSignalSpy shadow(&records, &C::updateShadowAttribute);
        // An empty map is dropped without a signal. The two maps that follow are merged by key, so
        // "offset" joins "shadow_color" instead of replacing it, and each merge is reported.
        records.setShadowAttribute({});
        QCOMPARE(shadow.count(), 0);
        records.setShadowAttribute({{QStringLiteral("shadow_color"), QStringLiteral("#000")}});
        records.setShadowAttribute({{QStringLiteral("offset"), 2}});
        QCOMPARE(records.shadowAttribute(),
                 (QVariantMap{{QStringLiteral("shadow_color"), QStringLiteral("#000")},
                              {QStringLiteral("offset"), 2}}));
        QCOMPARE(shadow.count(), 2);

        // Only the entry whose key sorts first is taken; an empty map stores nothing.
        records.setColorInfo({{QStringLiteral("pencolor"), colour(QStringLiteral("blue"), 1)},
                              {QStringLiteral("linecolor"), colour(QStringLiteral("green"), 2)}});
        // This must not clear the green "linecolor" entry taken by the call before.
        records.setColorInfo({});
        QCOMPARE(records.colorInfo(),
                 (QVariantMap{{QStringLiteral("linecolor"), colour(QStringLiteral("green"), 2)}}));
    }

    void maskEditingAndPlayRange()
    {
        FakeRecordsHost host;
        C records(&host);
        QSignalSpy state(&records, &C::layerMaskEditStateChanged);
        QSignalSpy type(&records, &C::layerMaskTypeChanged);
        // The state is stored as 2 while the type keeps its start value of -1. Leaving goes by the
        // type, so the state alone does not count as editing.
        records.storeLayerMaskEditState(2);
        records.leaveLayerMaskEditing();
        // No mask type: nothing to leave.
        QCOMPARE(records.layerMaskEditState(), 2);
        QCOMPARE(state.count() + type.count(), 0);
        // With a type set, leaving puts both records back to -1 and reports each of them once.
        records.storeLayerMaskType(1);
        records.leaveLayerMaskEditing();
        QCOMPARE(records.layerMaskEditState(), -1);
        QCOMPARE(records.layerMaskType(), -1);
        QCOMPARE(state.count(), 1);
        QCOMPARE(type.count(), 1);

        QSignalSpy max(&records, &C::playRangeMaxChanged);
        QSignalSpy to(&records, &C::playRangeToChanged);
        // The maximum is already 1 here, yet the signal comes. Unlike the setters of the two ends,
        // this one does not hold back when the value is the same.
        records.setPlayRangeMax(1);
        QCOMPARE(max.count(), 1);
        // The reset moves To and the maximum to 4 without a signal for either, so whoever calls it
        // has to bring displays up to date in another way.
        records.resetPlayRange(4);
        QCOMPARE(records.playRangeTo(), 4);
        QCOMPARE(records.playRangeMax(), 4);
        QCOMPARE(max.count(), 1);
        QCOMPARE(to.count(), 0);
    }

    void extendingTheProgramPanel()
    {
        settingtest::StoreFixture store;
        FakeRecordsHost host;
        C records(&host);
        QSignalSpy extended(&records, &C::extendVPPanelChanged);
        // The panel is not extended at the start, so this call must neither report a change nor
        // mark the work area.
        records.setExtendVPPanel(false);
        QCOMPARE(extended.count(), 0);
        QCOMPARE(host.workAreaResized, 0);
        // A real change does both: it emits the signal and tells the host that the work area was
        // resized.
        records.setExtendVPPanel(true);
        QVERIFY(records.extendVPPanel());
        QCOMPARE(extended.count(), 1);
        QCOMPARE(host.workAreaResized, 1);
        store.store()->setRightPanelSize(QStringLiteral("max"), QStringLiteral("programObject"));
        QCOMPARE(store.store()->getWorkArea().value(QStringLiteral("rightPanelWidth")).toInt(), 1056);
    }

    void pendingRecordHandOff()
    {
        FakeRecordsHost host;
        C records(&host);
        QVariantMap taken;
        // An empty map must not make the record pending, otherwise the writer would be given work
        // without any change.
        records.setUserOperRecord({});
        QVERIFY(!records.takePendingUserOperRecord(taken));

        const QString localpic = QStringLiteral("localpic");
        records.setUserOperRecord(
            {{localpic, QVariantMap{{QStringLiteral("curdir"), QStringLiteral("/a")}, {QStringLiteral("sort"), 2}}}});
        // Merging goes one level down: "curdir" changes from /a to /b, while "sort" from the first
        // call stays in the group.
        records.setUserOperRecord({{localpic, QVariantMap{{QStringLiteral("curdir"), QStringLiteral("/b")}}}});
        // The writer takes it on its own thread.
        bool took = false;
        // The lambda writes to locals of this test through references, so they may be read only
        // after wait() has confirmed that the thread ended.
        std::unique_ptr<QThread> writer(QThread::create([&] { took = records.takePendingUserOperRecord(taken); }));
        writer->start();
        QVERIFY(writer->wait(5000));
        QVERIFY(took);
        QCOMPARE(taken.value(localpic).toMap(),
                 (QVariantMap{{QStringLiteral("curdir"), QStringLiteral("/b")}, {QStringLiteral("sort"), 2}}));
        // Taking the record clears the pending mark, so a second take without a new merge returns
        // false.
        QVERIFY(!records.takePendingUserOperRecord(taken));
    }

    void mergesFromAnotherThreadAreAllHandedOver()
    {
        FakeRecordsHost host;
        C records(&host);
        // Enough merges to make it likely that takes and merges overlap. Each one adds a group
        // with its own key, so a lost merge shows up as a smaller size.
        const int groups = 200;
        std::unique_ptr<QThread> merger(QThread::create([&] {
            for (int i = 0; i < groups; ++i)
                records.setUserOperRecord({{QStringLiteral("g%1").arg(i), QVariantMap{{QStringLiteral("n"), i}}}});
        }));
        merger->start();
        // Take while the other thread merges; the last copy taken holds every group.
        QVariantMap last;
        while (!merger->isFinished()) {
            QVariantMap taken;
            // A take hands over the whole record and not just what is new since the last take.
            // That is why the newest copy replaces the older one instead of being merged into it.
            if (records.takePendingUserOperRecord(taken))
                last = taken;
        }
        QVERIFY(merger->wait(5000));
        QVariantMap taken;
        // A merge can come after the last take in the loop and just before the thread ends.
        // Without this final take those groups would be missing; it returns false when the loop
        // already got everything.
        if (records.takePendingUserOperRecord(taken))
            last = taken;
        QCOMPARE(last.size(), groups);
        QCOMPARE(last.value(QStringLiteral("g%1").arg(groups - 1)).toMap().value(QStringLiteral("n")).toInt(),
                 groups - 1);
    }

    void firstStartWithoutStoredRecord()
    {
        settingtest::StoreFixture store;
        QObject owner;
        FakeRecordsHost host;
        // Has to be set before the init calls, because the writer created there gets this object
        // as its parent.
        host.writerOwner = &owner;
        C records(&host);
        QSignalSpy folder(&records, &C::updateFolderInfo);
        // The record is read before the colours, since the colours can come from it, as the next
        // test shows.
        records.initUserOperRecord();
        records.initColorInfo();
        QVERIFY(records.recordWriter());
        QCOMPARE(records.recordWriter()->parent(), &owner);
        // With nothing stored, the record holds just an empty "localpic" group. It names no
        // folder, so the default picture folder is taken and reported once.
        QCOMPARE(records.userOperRecord(), (QVariantMap{{QStringLiteral("localpic"), QVariantMap()}}));
        QCOMPARE(records.curDirectory(), UtilFunction::getDefaultPictureDir());
        QCOMPARE(folder.count(), 1);
        // No "showobjlayer" value is stored here. The next test stores it as "hide" and gets 48 at
        // the same place.
        QCOMPARE(store.store()->getWorkArea().value(QStringLiteral("left")).toInt(), 268);
        QCOMPARE(records.colorInfo().value(QStringLiteral("binarycolor0")).toMap(), colour(QStringLiteral("red"), 255));
        QCOMPARE(records.colorInfo().value(QStringLiteral("binarycolor1")).toMap(),
                 colour(QStringLiteral("transparent"), 255));
        QCOMPARE(records.colorInfo().size(), 17);
        // Stops the writer while its parent and the store fixture still exist.
        records.stopRecordWriter();
    }

    void storedRecordComesBackAtTheNextStart()
    {
        // One fixture spans both sessions, so the second controller finds what the first one
        // wrote.
        settingtest::StoreFixture store;
        {
            FakeRecordsHost host;
            C records(&host);
            records.initUserOperRecord();
            // Started after the record was loaded. The merge below is then pending for a running
            // writer.
            records.startRecordWriter();
            records.setUserOperRecord(
                {{QStringLiteral("localpic"), QVariantMap{{QStringLiteral("curdir"), QStringLiteral("/pics")}}},
                 {QStringLiteral("leftpanelparam"),
                  QVariantMap{{QStringLiteral("showobjlayer"), QStringLiteral("hide")}}},
                 {QStringLiteral("binarycolorparam"),
                  QVariantMap{{QStringLiteral("binarycolor0"), QStringLiteral("#111111")},
                              {QStringLiteral("binarycolor1"), QStringLiteral("#222222")}}}});
            // The last write happens when the controller goes, without an explicit stop.
        }
        // Reads the record with a separate reader first, so a failed write can be told apart from
        // a failed load in the second session.
        QCOMPARE(storedRecord().value(QStringLiteral("localpic")).toMap().value(QStringLiteral("curdir")).toString(),
                 QStringLiteral("/pics"));

        FakeRecordsHost host;
        C records(&host);
        // The writer is not started in this session. A running one could take the pending record
        // before the check at the end does.
        records.initUserOperRecord();
        records.initColorInfo();
        QCOMPARE(records.curDirectory(), QStringLiteral("/pics"));
        QCOMPARE(store.store()->getWorkArea().value(QStringLiteral("left")).toInt(), 48);
        // A stored colour replaces the whole default entry, so the "alpha" and "enable" keys of
        // the default are absent.
        QCOMPARE(records.colorInfo().value(QStringLiteral("binarycolor0")).toMap(),
                 (QVariantMap{{QStringLiteral("color"), QStringLiteral("#111111")}}));
        QCOMPARE(records.colorInfo().value(QStringLiteral("binarycolor1")).toMap(),
                 (QVariantMap{{QStringLiteral("color"), QStringLiteral("#222222")}}));
        // Loading a stored record counts as a merge: it is pending for the writer.
        QVariantMap taken;
        QVERIFY(records.takePendingUserOperRecord(taken));
        QCOMPARE(taken, records.userOperRecord());
    }
};

VMC_TEST_CLASS(TestWindowRecordsController)
#include "tst_windowrecordscontroller.moc"
