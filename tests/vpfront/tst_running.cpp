/*
 * Drives the controller through whole runs, single scripts and deletions, and checks what reaches
 * the script engines and the window. A recording driver logs the engine calls under short names
 * such as "page" and "cat", and the fixture's window logs "started" and "stopped". Tests empty
 * these logs between steps, so a comparison sees just the calls made since the last one. The later
 * tests leave running aside and check the notices sent to the document and the screen ratio.
 */
#include "RecordingDriver.h"
#include "TestMain.h"
#include "VPFixture.h"

#include "Page.h"

#include "util/KVAppSetting.h"

#include <QtTest>

using vptest::j;

namespace {

// A page script (a green flag and a page reporter) and an object script.
const char *const kPageProgram = "{'blocks':[{'id':'phat','opcode':'event_whenflagclicked','topLevel':true},"
                                 "{'id':'sum','opcode':'operator_add','topLevel':true,"
                                 "'inputs':{'NUM1':{'value':'2','extern':''},'NUM2':{'value':'3','extern':''}}}]}";
// The long wait keeps the object script under way while a test stops it, switches away from it or
// deletes its owner. The variables stand as b, then a, which lets the deletion test see that the
// notices come in another order.
const char *const kObjectProgram = "{'blocks':[{'id':'ohat','opcode':'event_whenthisspriteclicked','topLevel':true,'next':'wait'},"
                                   "{'id':'wait','opcode':'control_wait','parent':'ohat','inputs':{'DURATION':{'value':'30','extern':''}}}],"
                                   "'variables':[{'name':'b'},{'name':'a'}],'lists':[{'name':'bag'}]}";

// The fixture with programs on the page and on the object "cat", the real
// engines behind a recording driver.
struct RunFixture : vptest::Fixture
{
    RunFixture()
    {
        // The object must be on the page before its engine can be asked for, and the engines must
        // be named before a test compares calls, since the expected strings contain "page" and
        // "cat".
        cat = addShape("cat");
        cat->setOtherParams("vpjson", j(kObjectProgram));
        vpjson::setProgram(page, j(kPageProgram));
        CPage *cpage = dynamic_cast<CPage *>(page);
        driver.reset(new vptest::RecordingDriver(GetBlockEngineDriver()));
        driver->names.insert(page->getEngine(), "page");
        driver->names.insert(cpage->objectEngine(cat), "cat");
    }
    // The body of a destructor runs before the members go, so the stop still finds the recording
    // driver in place. Left to the base class, it would come after the driver is gone.
    ~RunFixture() { vp.stopProgram(); }
    CKVRootObject *cat = nullptr;
    std::unique_ptr<vptest::RecordingDriver> driver;
};

// Counts the liveness questions of the whole run's watch and their answers.
struct LivenessDriver : vptest::RecordingDriver
{
    using vptest::RecordingDriver::RecordingDriver;
    // Passes the base driver's answer on unchanged, so counting does not alter how long the run
    // lasts.
    bool hasLiveScript(QObject *e) override
    {
        const bool live = vptest::RecordingDriver::hasLiveScript(e);
        ++(live ? liveAnswers : idleAnswers);
        return live;
    }
    int liveAnswers = 0;
    int idleAnswers = 0;
};

// Hands over the logged calls and leaves the log empty. Without the emptying, a later comparison
// with a one-entry list would also see the earlier calls.
QStringList take(QStringList &list)
{
    return std::exchange(list, QStringList());
}

} // namespace

// Starting and stopping programs through the document's run command.
class TestRunning : public QObject
{
    Q_OBJECT

private slots:
    void freshController()
    {
        CKVVPController vp;
        QVERIFY(!vp.vpRunning());
        QVERIFY(vp.supportRoleVarList());
        QVERIFY(!vp.supportAttributeList());
        QVERIFY(!vp.hardwareMode());
        QCOMPARE(vp.getCollOriection(), -1);
        QCOMPARE(vp.currentTrackGUID(), QString());
        QVERIFY(vp.getAttributeList().isEmpty());
        QSignalSpy gray(&vp, &CKVVPController::existedGrayBlockChanged);
        // The signal is sent on every call, even when the value stays the same: two calls with
        // false give a count of 2.
        vp.setExistedGrayBlock(false);
        vp.setExistedGrayBlock(false);
        QCOMPARE(gray.count(), 2);
        // A negative height is kept as given, not clamped to zero.
        vp.setDropAreaHeight(-4);
        QCOMPARE(vp.dropAreaHeight(), -4.0);
    }

    void wholeProgramWithoutDocument()
    {
        fwtest::FrameworkFixture framework;
        vptest::RecordingWindow window;
        CKVVPController vp;
        vp.setMainWindow(&window);
        QSignalSpy total(&vp, &CKVVPController::vpTotalRunningChanged);
        // Without a document the run state still turns on, but the window hears nothing until the
        // stop. The total signal counts 2, once for on and once for off.
        vp.startProgram();
        QVERIFY(vp.vpTotalRunning());
        QVERIFY(window.calls.isEmpty());
        vp.stopProgram();
        QVERIFY(!vp.vpRunning());
        QCOMPARE(total.count(), 2);
        QCOMPARE(window.calls, QStringList{"stopped"});
    }

    void wholeProgram()
    {
        RunFixture f;
        f.vp.startProgram();
        QVERIFY(f.vp.vpTotalRunning());
        QCOMPARE(take(f.window.calls), QStringList{"started"});
        // Checked with contains because the start may send other calls as well; the test fixes
        // neither their number nor their order.
        QVERIFY(take(f.driver->calls).contains("startTrigger(page)"));
        // A single script cannot start meanwhile.
        QVERIFY(!f.vp.startSingleProgram("ohat").isValid());
        QVERIFY(f.driver->calls.isEmpty());
        f.vp.stopProgram();
        QVERIFY(!f.vp.vpRunning());
        QCOMPARE(take(f.window.calls), QStringList{"stopped"});
        // The stop of a whole run must reach the object's engine as well as the page's, in
        // whichever order.
        const QStringList stops = take(f.driver->calls);
        QVERIFY(stops.contains("stopScripts(page)") && stops.contains("stopScripts(cat)"));
    }

    // A whole run ends by itself once no script is under way and none waits
    // for an event that may still come; what the scripts did stays (no stop).
    void wholeRunEndsWithItsScripts_data()
    {
        // Qt Test runs the test once for each row. The program column holds only the contents of
        // the blocks array, and %1 in the flag block is the id of the block after it:
        // flag.arg("'w'") yields 'next':'w'.
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("ends");
        const QString flag = "{'id':'flag','opcode':'event_whenflagclicked','topLevel':true,'next':%1},";
        QTest::newRow("short script") << flag.arg("'w'") + "{'id':'w','opcode':'control_wait','parent':'flag',"
                                             "'inputs':{'DURATION':{'value':'0.05','extern':''}}}" << true;
        // The flag script is over once it has sent "go", but the receiver then waits 0.1, so the
        // run has to outlast its first script. Afterwards nothing is left that could send "go"
        // again, so the idle receiver does not hold the run open.
        QTest::newRow("message heard, then done")
            << flag.arg("'send'") + "{'id':'send','opcode':'event_broadcast','parent':'flag',"
                                    "'fields':{'BROADCAST_OPTION':{'value':'go'}}},"
                                    "{'id':'hear','opcode':'event_whenbroadcastreceived','topLevel':true,'next':'w',"
                                    "'fields':{'BROADCAST_OPTION':{'value':'go'}}},"
                                    "{'id':'w','opcode':'control_wait','parent':'hear',"
                                    "'inputs':{'DURATION':{'value':'0.1','extern':''}}}" << true;
        // The loop reaches its body through the 'extern' id of SUBSTACK, not through 'next'. The
        // short wait inside lets the script yield on each round.
        QTest::newRow("forever") << flag.arg("'loop'") + "{'id':'loop','opcode':'control_forever','parent':'flag',"
                                                       "'inputs':{'SUBSTACK':{'value':'','extern':'w'}}},"
                                                       "{'id':'w','opcode':'control_wait','parent':'loop',"
                                                       "'inputs':{'DURATION':{'value':'0.01','extern':''}}}" << false;
        // The flag has no block after it, so no script is under way; the key block alone keeps the
        // run alive.
        QTest::newRow("key still to come") << flag.arg("''") + "{'id':'key','opcode':'event_whenkeypressed',"
                                                             "'topLevel':true,'fields':{'KEY_OPTION':{'value':'space'}}}"
                                           << false;
    }
    void wholeRunEndsWithItsScripts()
    {
        QFETCH(QString, program);
        QFETCH(bool, ends);
        vptest::Fixture f;
        vpjson::setProgram(f.page, j("{'blocks':[" + program + "]}"));
        LivenessDriver driver(GetBlockEngineDriver());
        driver.names.insert(f.page->getEngine(), "page");
        QSignalSpy total(&f.vp, &CKVVPController::vpTotalRunningChanged);
        f.vp.startProgram();
        QVERIFY(f.vp.vpTotalRunning());
        QCOMPARE(take(f.window.calls), QStringList{"started"});
        if (ends) {
            // The end comes from the controller's own watch, with no stop call from the test. The
            // window is told "stopped" just as after a stop, but the page's engine must not get
            // stopScripts.
            QTRY_VERIFY_WITH_TIMEOUT(!f.vp.vpTotalRunning(), 5000);
            QVERIFY(!f.vp.vpRunning());
            QCOMPARE(total.count(), 2);
            QCOMPARE(take(f.window.calls), QStringList{"stopped"});
            QVERIFY(!take(driver.calls).contains("stopScripts(page)"));
        } else {
            // The watch has looked ten times (a second of looking) and found a
            // live script each time; a single idle answer would have ended the run.
            QTRY_VERIFY_WITH_TIMEOUT(driver.liveAnswers >= 10 || driver.idleAnswers > 0, 20000);
            // The wait above also ends at the first idle answer, so a wrong answer fails here at
            // once and not after the 20 second limit.
            QCOMPARE(driver.idleAnswers, 0);
            QCOMPARE(total.count(), 1);
            QVERIFY(f.vp.vpTotalRunning());
            QVERIFY(f.window.calls.isEmpty());
            f.vp.stopProgram();
            QCOMPARE(take(f.window.calls), QStringList{"stopped"});
        }
    }

    // Which engine a single-script command reaches, with which track.
    void singleScripts_data()
    {
        // The key is the id of the script's top block, and the engine is the name RunFixture gave
        // to the engine expected to receive the call.
        QTest::addColumn<bool>("onObject");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("engine");
        QTest::newRow("page script, code 2") << false << "phat" << "page";
        QTest::newRow("object script, code 3") << true << "ohat" << "cat";
    }
    void singleScripts()
    {
        QFETCH(bool, onObject);
        QFETCH(QString, key);
        QFETCH(QString, engine);
        RunFixture f;
        // The selection decides the target: with no object selected the command goes to the page's
        // engine.
        f.select(onObject ? f.cat : nullptr);
        QSignalSpy running(&f.vp, &CKVVPController::vpRunningChanged);
        f.vp.startSingleProgram(key);
        QVERIFY(f.vp.vpRunning());
        QVERIFY(!f.vp.vpTotalRunning());
        QCOMPARE(f.vp.currentTrackGUID(), key);
        QVERIFY(f.vp.runningSingleProgram(key));
        // A script can also be asked for by a map with its "id"; a map without one matches
        // nothing, even while a script runs.
        QVERIFY(f.vp.runningSingleProgram(QVariantMap{{"id", key}}, true));
        QVERIFY(!f.vp.runningSingleProgram(QVariantMap(), true));
        QCOMPARE(take(f.driver->calls), QStringList{QStringLiteral("setRunningTrack(%1,%2)").arg(engine, key)});
        QCOMPARE(take(f.window.calls), QStringList{"started"});
        QCOMPARE(running.count(), 1);

        // The repeated double click only stops it; the next one starts it again.
        QVERIFY(!f.vp.startSingleProgram(key).isValid());
        // The invalid answer alone looks like a refusal; the reset in the driver's log shows that
        // the second call did stop the script.
        QVERIFY(!f.vp.vpRunning());
        QCOMPARE(take(f.driver->calls), QStringList{QStringLiteral("resetRunningBlock(%1,%2)").arg(engine, key)});
        QCOMPARE(take(f.window.calls), QStringList{"stopped"});
        f.vp.startSingleProgram(key);
        QCOMPARE(take(f.driver->calls), QStringList{QStringLiteral("setRunningTrack(%1,%2)").arg(engine, key)});

        // Another script stops this one first.
        running.clear();
        // No block has the id "other", yet the track is still set: the controller passes the key
        // on, and this test checks only the routing. The running signal counts 2, off for the old
        // script and on for the new one.
        f.vp.startSingleProgram("other");
        QCOMPARE(take(f.driver->calls), (QStringList{QStringLiteral("resetRunningBlock(%1,%2)").arg(engine, key),
                                                     QStringLiteral("setRunningTrack(%1,other)").arg(engine)}));
        QCOMPARE(running.count(), 2);

        // A selection change stops it; the whole program takes over from it.
        f.vp.objectSelectChanged();
        QVERIFY(!f.vp.vpRunning());
        QCOMPARE(take(f.driver->calls), QStringList{QStringLiteral("resetRunningBlock(%1,other)").arg(engine)});
        f.vp.startSingleProgram(key);
        take(f.driver->calls);
        f.vp.startProgram();
        // Only the first call is compared, because the whole run adds its own calls after it. What
        // matters is that the single script is reset before they begin.
        QCOMPARE(take(f.driver->calls).first(), QStringLiteral("resetRunningBlock(%1,%2)").arg(engine, key));
        QVERIFY(f.vp.vpTotalRunning());
        QVERIFY(f.vp.currentTrackGUID().isEmpty());
    }

    void refusedStarts()
    {
        RunFixture f;
        // Both refusals come before anything is sent, which is why the driver's log, the window's
        // log and the running state stay untouched.
        QVERIFY(!f.vp.startSingleProgram("phat", true).isValid());
        QVERIFY(!f.vp.startSingleProgram(QVariant()).isValid());
        QVERIFY(f.driver->calls.isEmpty());
        QVERIFY(!f.vp.vpRunning());
        f.vp.stopRunningSingleProgram(); // nothing runs: nothing sent
        QVERIFY(f.driver->calls.isEmpty());
        QVERIFY(f.window.calls.isEmpty());
    }

    void reporterAnswersItsValue()
    {
        RunFixture f;
        // The value comes back from the start call itself, with no event loop in between: 2 + 3
        // gives 5. The block is a top-level operator with no event block above it.
        const QVariant value = f.vp.startSingleProgram("sum");
        QVERIFY(value.isValid());
        QCOMPARE(value.toDouble(), 5.0);
        f.vp.stopRunningSingleProgram();
        QVERIFY(!f.vp.vpRunning());
    }

    // Closing the document stops what runs in it and unbinds the controller.
    void documentClosed()
    {
        RunFixture f;
        f.select(f.cat);
        f.vp.startSingleProgram("ohat");
        take(f.driver->calls);
        take(f.window.calls);
        // The reset must go out while the controller still knows the object's engine. Once
        // unbound, it answers a start with an invalid value and sends nothing.
        f.vp.deleteDocument(f.doc);
        QVERIFY(!f.vp.vpRunning());
        QCOMPARE(take(f.driver->calls), QStringList{"resetRunningBlock(cat,ohat)"});
        QCOMPARE(take(f.window.calls), QStringList{"stopped"});
        QVERIFY(!f.vp.startSingleProgram("ohat").isValid());
        QVERIFY(f.driver->calls.isEmpty());
        f.vp.stopVPProgram(false); // the window binds the current document again
        f.vp.startSingleProgram("ohat");
        QCOMPARE(take(f.driver->calls), QStringList{"setRunningTrack(cat,ohat)"});
        // A document switch stops the whole program of the document that was current.
        f.vp.startProgram();
        take(f.driver->calls);
        IDocument *other = GetFramework()->newDocument(0, QString());
        GetFramework()->setCurrentDocument(other);
        // The other document is already current here, so the stop has to reach the engines of the
        // document the controller was bound to; "cat" exists only in that one.
        f.vp.stopVPProgram(true);
        QVERIFY(!f.vp.vpRunning());
        QVERIFY(f.driver->calls.contains("stopScripts(cat)"));
        QVERIFY(vpjson::parse(vpjson::programOf(other)).contains("screen_height"));
    }

    // The script's object or page deleted while it runs: the controller keeps
    // no reference to them, and a later stop reaches nothing that is gone.
    void ownerDeletedWhileItRuns_data()
    {
        QTest::addColumn<bool>("deletePage");
        QTest::newRow("object") << false;
        QTest::newRow("page") << true;
    }
    void ownerDeletedWhileItRuns()
    {
        QFETCH(bool, deletePage);
        RunFixture f;
        f.select(f.cat);
        f.vp.startSingleProgram("ohat");
        take(f.driver->calls);
        if (deletePage) {
            // A second page goes in first, so the document still has one after the removal. The
            // controller is told before the page is removed, while the pointer is still valid.
            f.doc->insertPage(1, f.doc->createPage());
            f.vp.deletePage(f.page);
            QVERIFY(f.doc->removePage(0));
        } else {
            // The same order for an object: the controller lets go of it first, then it leaves the
            // page, and last the window's selection is cleared so that it no longer names the
            // removed object.
            f.vp.deleteBindings({f.cat});
            f.page->removeObjects({f.cat}, false);
            f.window.selected = nullptr;
        }
        f.vp.stopRunningSingleProgram();
        QVERIFY(!f.vp.vpRunning());
        // The log was emptied before the deletion, so this covers the deletion as well as the
        // later stop: neither sent a call to an engine.
        QVERIFY(f.driver->calls.isEmpty());
    }

    void deletionsTellTheDocument()
    {
        RunFixture f;
        vptest::NoticeLog log(f.doc);
        vpjson::setProgram(f.page, j("{'variables':[{'name':'pv'}],'lists':[{'name':'pl'}]}"));
        auto *sound = new fwtest::FakeObject(OT_SOUND);
        f.page->addObject(sound, QPointF(), false, false);
        CKVRootObject *dog = f.addShape("dog");
        // The sound's id stands in two places: in SOUND_MENU of block a and in VIDEO_MENU of block
        // b. Deleting the sound may clear only the first; the other sound name "keep" and the
        // video entry must survive.
        const QString menus = j(QStringLiteral("{'blocks':[{'id':'a','fields':{'SOUND_MENU':{'value':'%1'}}},"
                                               "{'id':'b','fields':{'SOUND_MENU':{'value':'keep'},'VIDEO_MENU':{'value':'%1'}}}]}")
                                    .arg(sound->getObjectGUID()));
        dog->setOtherParams("vpjson", menus);
        const int steps = CUndoRedo::GetInstance()->count();
        // A null entry in the list is skipped. The sound brings no notice of its own; its deletion
        // shows only in the menus of "dog".
        f.vp.deleteBindings({f.cat, nullptr, sound});
        const QString cat = f.cat->getObjectGUID();
        // Variables come before lists, and a before b although they are stored the other way
        // round. The middle field is false for an object's variables and true for a page's, and
        // the id of the owner ends the notice.
        QCOMPARE(log.notices(), (QStringList{"variableRemoved:a,false," + cat, "variableRemoved:b,false," + cat,
                                           "listRemoved:bag,false," + cat}));
        QCOMPARE(vpjson::programOf(dog),
                 vptest::program("{'blocks':[{'id':'a','fields':{'SOUND_MENU':{'value':''}}},"
                                 "{'id':'b','fields':{'SOUND_MENU':{'value':'keep'},'VIDEO_MENU':{'value':'" +
                                 sound->getObjectGUID() + "'}}}]}"));
        // Clearing the menu must not add an undo step of its own.
        QCOMPARE(CUndoRedo::GetInstance()->count(), steps);
        log.clear();
        f.vp.deletePage(f.page);
        // Only the page's own variable and list are reported, under the page's id; the objects on
        // it add no notices here.
        QCOMPARE(log.notices(), (QStringList{"variableRemoved:pv,true," + f.page->pageGUID(),
                                           "listRemoved:pl,true," + f.page->pageGUID()}));
    }

    void screenRatio_data()
    {
        // The ratio is the current size divided by the stored one, for a current screen of 1920 by
        // 1040: 1920 / 1280 gives 1.5. Each side falls back to 1.0 on its own, so a stored width
        // of 0 leaves the height at 1040 / 720. A number written as text counts as missing.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<double>("wratio");
        QTest::addColumn<double>("hratio");
        QTest::newRow("no program") << QString() << 1.0 << 1.0;
        QTest::newRow("empty object") << "{}" << 1.0 << 1.0;
        QTest::newRow("missing sizes") << "{'variables':[]}" << 1.0 << 1.0;
        QTest::newRow("another screen") << "{'screen_width':1280,'screen_height':720}" << 1.5 << 1040.0 / 720;
        QTest::newRow("zero") << "{'screen_width':0,'screen_height':720}" << 1.0 << 1040.0 / 720;
        QTest::newRow("negative") << "{'screen_width':-1280,'screen_height':-1}" << 1.0 << 1.0;
        QTest::newRow("text") << "{'screen_width':'1280','screen_height':null}" << 1.0 << 1.0;
        QTest::newRow("not json") << "[oops" << 1.0 << 1.0;
    }
    void screenRatio()
    {
        QFETCH(QString, stored);
        QFETCH(double, wratio);
        QFETCH(double, hratio);
        const QVariantMap ratio = CKVVPController::screenRatioFor(j(stored), 1920, 1040);
        QCOMPARE(ratio.value("wratio").toDouble(), wratio);
        QCOMPARE(ratio.value("hratio").toDouble(), hratio);
        // A division by a stored zero would give infinity, which would then spread into whatever
        // is scaled by it.
        QVERIFY(std::isfinite(ratio.value("wratio").toDouble()));
    }

    void screenSizeStored()
    {
        vptest::Fixture f;
        f.vp.storeScreenSize();
        CKVAppSetting *settings = CKVAppSetting::GetInstance();
        // The whole program text is compared, so storing the size in a new document must leave
        // these two keys and nothing else.
        QCOMPARE(vpjson::programOf(f.doc), j(QStringLiteral("{'screen_height':%1,'screen_width':%2}")
                                                 .arg(settings->getScreenHeight())
                                                 .arg(settings->getScreenWidth())));
        // The stored size is the current one, so both ratios come out as exactly 1.
        QCOMPARE(f.vp.screenRatio(), (QVariantMap{{"wratio", 1.0}, {"hratio", 1.0}}));
    }
};

// The moc include below has to follow the class, because a Q_OBJECT class defined in a source file
// needs its generated code in the same file.
VMC_TEST_CLASS(TestRunning)
#include "tst_running.moc"
