/*
 * Checks how block reports, given as lists of records, are merged into the JSON program text of a
 * page. The first tests call the vpblocks functions directly, where an empty result means that
 * there is nothing to store. The later ones send the same kind of reports through the controller
 * and look at what reaches the page program, the undo stack, the window and the notices. The undo
 * stack is a single shared instance, so its index is compared with the value read at the start of
 * the test.
 */
#include "TestMain.h"
#include "VPFixture.h"

#include "util/KVAppSetting.h"
#include "vpfront/VPBlockData.h"

#include <framework/UndoRedo.h>

#include <QtTest>

using vptest::j;
using vptest::program;
using vptest::records;

// Merging the panel's block reports into a program text, and the controller's
// updates of the current owner built on it.
class TestBlockData : public QObject
{
    Q_OBJECT

private slots:
    void mergeBlockRecords_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("modify");
        QTest::addColumn<QStringList>("deleted");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("definitions");
        // The starting text of most rows: two blocks in the order a, b, and a volume that has to
        // survive each merge.
        const QString ab = j("{'blocks':[{'id':'a','x':'1'},{'id':'b'}],'volume':100}");
        // An empty expected text does not stand for an empty program: it tells the caller that
        // nothing changed.
        QTest::newRow("nothing to do") << ab << "[]" << QStringList() << QString() << QStringList();
        // The old record is taken out and the new one appended, so a, b becomes b, a.
        QTest::newRow("modified block moves to the end")
            << ab << "[{'id':'a','x':'5'}]" << QStringList()
            << program("{'blocks':[{'id':'b'},{'id':'a','x':'5'}],'volume':100}") << QStringList();
        QTest::newRow("last duplicate wins")
            << ab << "[{'id':'b','x':'1'},{'id':'b','x':'2'}]" << QStringList()
            << program("{'blocks':[{'id':'a','x':'1'},{'id':'b','x':'2'}],'volume':100}") << QStringList();
        // Block a is in both lists. It is dropped, and its new record is not added again.
        QTest::newRow("delete beats modify")
            << ab << "[{'id':'a','x':'9'}]" << QStringList{"a"}
            << program("{'blocks':[{'id':'b'}],'volume':100}") << QStringList();
        QTest::newRow("deleting an absent block stores nothing") << ab << "[]" << QStringList{"zz"} << QString()
                                                                << QStringList();
        // The id of a deleted block is also handed back in the definitions list when its opcode is
        // procedures_definition, so the caller can deal with the calls that refer to it.
        QTest::newRow("definition deleted")
            << j("{'blocks':[{'id':'d','opcode':'procedures_definition'},{'id':'b'}]}") << "[]" << QStringList{"d"}
            << program("{'blocks':[{'id':'b'}]}") << QStringList{"d"};
        // Without stored blocks the report is taken as it stands: both records of a are kept and
        // the delete list is not applied, unlike in the rows above.
        QTest::newRow("empty text starts a program") << QString() << "[{'id':'a'},{'id':'a','x':'1'}]"
                                                     << QStringList{"a"}
                                                     << program("{'blocks':[{'id':'a'},{'id':'a','x':'1'}]}")
                                                     << QStringList();
        QTest::newRow("empty text, nothing modified") << QString() << "[]" << QStringList{"a"} << QString()
                                                      << QStringList();
        // A program without a blocks list follows the same rule as an empty text, but its other
        // keys are kept.
        QTest::newRow("no blocks yet") << j("{'volume':100}") << "[{'id':'a'}]" << QStringList{"a"}
                                       << program("{'blocks':[{'id':'a'}],'volume':100}") << QStringList();
        // A text that cannot be parsed is handled as an empty one, and the report becomes the
        // whole program.
        QTest::newRow("unparsable text") << QStringLiteral("{oops") << "[{'id':'a'}]" << QStringList()
                                         << program("{'blocks':[{'id':'a'}]}") << QStringList();
    }
    void mergeBlockRecords()
    {
        QFETCH(QString, old);
        QFETCH(QString, modify);
        QFETCH(QStringList, deleted);
        QFETCH(QString, expected);
        QFETCH(QStringList, definitions);
        QStringList found;
        // The result is compared as text, so the order of the blocks counts as well as their
        // content.
        QCOMPARE(vpblocks::mergeBlockRecords(old, records(modify), deleted, nullptr, &found), expected);
        QCOMPARE(found, definitions);
    }

    void syncProcedureCalls_data()
    {
        // In the first row the call goes and the block below it moves up: "after" gets "if" as its
        // parent, and SUBSTACK2 points to "after". The reporter "rep", a child of the definition,
        // goes too, so the input of "use" that pointed to it is emptied. The remaining blocks come
        // out in id order.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The call is the first block of an if-else's second mouth, with a block below it.
        QTest::newRow("second mouth relinked")
            << j("{'blocks':[{'id':'if','blockType':4,'inputs':{'SUBSTACK':{'extern':'s1'},'SUBSTACK2':{'extern':'call'}}},"
                 "{'id':'s1','parent':'if'},"
                 "{'id':'call','opcode':'procedures_call','proccode':'def','parent':'if','next':'after',"
                 "'inputs':{'arguments':[{'argumentid':'n','blockid':'arg','value':''}]}},"
                 "{'id':'after','parent':'call'},"
                 "{'id':'arg','opcode':'operator_add','inputs':{'NUM1':{'extern':'deep'}}},{'id':'deep','opcode':'x'},"
                 "{'id':'rep','opcode':'argument_reporter_string_number','parent':'def'},"
                 "{'id':'use','inputs':{'V':{'extern':'rep'}}}]}")
            << program("{'blocks':[{'id':'after','parent':'if'},{'id':'arg','opcode':'operator_add','inputs':{'NUM1':{'extern':''}}},"
                       "{'id':'if','blockType':4,'inputs':{'SUBSTACK':{'extern':'s1'},'SUBSTACK2':{'extern':'after'}}},"
                       "{'id':'s1','parent':'if'},{'id':'use','inputs':{'V':{'extern':''}}}]}");
        // The removed call had no parent, so the block after it loses its own parent and is marked
        // as top level.
        QTest::newRow("top call leaves its next on top")
            << j("{'blocks':[{'id':'call','opcode':'procedures_call','proccode':'def','next':'n'},{'id':'n','parent':'call'}]}")
            << program("{'blocks':[{'id':'n','parent':'','topLevel':true}]}");
        // Nothing follows the call here, so the next link of its parent is emptied and not left
        // pointing to a removed block.
        QTest::newRow("stack parent")
            << j("{'blocks':[{'id':'p','next':'call'},{'id':'call','opcode':'procedures_call','proccode':'def','parent':'p'}]}")
            << program("{'blocks':[{'id':'p','next':''}]}");
        // The call names a definition that is not in the list. The function returns false and must
        // leave the text exactly as it was.
        QTest::newRow("other definitions untouched")
            << j("{'blocks':[{'id':'call','opcode':'procedures_call','proccode':'other'}]}") << QString();
    }
    void syncProcedureCalls()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // A copy, because the function rewrites its argument in place and the original is needed
        // for the comparison.
        QString result = text;
        QCOMPARE(vpblocks::syncProcedureCalls(result, {"def"}), !expected.isEmpty());
        QCOMPARE(result, expected.isEmpty() ? text : expected);
    }

    void coordinatesAndGeometry()
    {
        // Block b is there twice on purpose: the coordinate update keeps both records in place,
        // while the geometry merge brings them down to one.
        const QString text = j("{'blocks':[{'id':'b','x':'1','y':'1','w':'3','h':'4'},{'id':'a','x':'0','y':'0'},"
                               "{'id':'b','x':'7'}]}");
        // The numeric 10 is stored as text, and the y missing from the report for a becomes an
        // empty string. The unknown id zz is ignored and adds no block.
        QCOMPARE(vpblocks::applyBlockCoordinates(text, records("[{'blockGUID':'a','x':10},{'blockGUID':'zz','y':'1'}]")),
                 program("{'blocks':[{'id':'b','x':'1','y':'1','w':'3','h':'4'},{'id':'a','x':'10','y':''},"
                         "{'id':'b','x':'7'}]}"));
        QCOMPARE(vpblocks::applyBlockCoordinates(text, {}), text);
        // Geometry: the first record of an id wins, blocks come out in id order,
        // a key missing from the report becomes null.
        QCOMPARE(vpblocks::mergeBlockGeometry(text, records("[{'id':'b','x':'9','y':'8','w':'7','h':'6'},{'id':'a','x':'5'}]")),
                 program("{'blocks':[{'id':'a','x':'5','y':null,'w':null,'h':null},{'id':'b','x':'9','y':'8','w':'7','h':'6'}]}"));
        // Without a blocks list there is no geometry to fill in, so the result is empty although
        // the report is not.
        QCOMPARE(vpblocks::mergeBlockGeometry(j("{'volume':1}"), records("[{'id':'a'}]")), QString());
    }

    // One edit is one undo step; a report during a drag only refreshes the index.
    void controllerUpdates()
    {
        vptest::Fixture f;
        CUndoRedo *undo = CUndoRedo::GetInstance();
        // The undo stack outlives a single test, so only the difference from this value means
        // anything.
        const int before = undo->index();
        f.vp.updateBlockData(records("[{'id':'a','x':'1','buckBlock':true},{'id':'b'}]"), {}, true);
        const QString stored = f.pageProgram();
        QCOMPARE(stored, program("{'blocks':[{'id':'a','x':'1','buckBlock':true},{'id':'b'}]}"));
        QCOMPARE(undo->index(), before + 1);
        // index() points behind the last command done, so the command just pushed is at index() -
        // 1.
        QCOMPARE(undo->command(undo->index() - 1)->text(), QStringLiteral("IDS_VP_CODE_EDITING"));
        QCOMPARE(f.window.calls, QStringList{"modified"});

        // While the check runs, the moved position shows up only in the controller's block index.
        // The stored program and the undo stack stay as they were until a report arrives outside
        // it.
        f.vp.startCheckBlockPos();
        f.vp.updateBlockData(records("[{'id':'a','x':'50'}]"), {}, false);
        QCOMPARE(f.pageProgram(), stored);
        QCOMPARE(undo->index(), before + 1);
        QCOMPARE(f.vp.blockIndex().value("a").value("x").toString(), QStringLiteral("50"));
        f.vp.stopCheckBlockPos();

        // Outside a check a non-refreshing report is stored, but marks nothing.
        f.vp.updateBlockData(records("[{'id':'b','x':'2'}]"), {}, false, true);
        // The report was stored as a second undo step, and its last argument gave it the paste
        // text. The window's calls still hold the single "modified" of the first update.
        QCOMPARE(undo->index(), before + 2);
        QCOMPARE(undo->command(undo->index() - 1)->text(), QStringLiteral("IDS_VP_PASTE_TIPS"));
        QCOMPARE(f.window.calls, QStringList{"modified"});

        // Coordinates are written directly.
        f.vp.updateBlocksCoordinate(records("[{'blockGUID':'a','x':'3','y':'4'}]"));
        QCOMPARE(undo->index(), before + 2);
        QVERIFY(f.pageProgram().contains(j("'id':'a'")));
        // Reads the position back from the stored program and not from the controller's index,
        // which proves that it was written without an undo step.
        QCOMPARE(vpblocks::blockIndex(f.pageProgram()).value("a").value("y").toString(), QStringLiteral("4"));
    }

    void timerBlocksAndDefinitions()
    {
        vptest::Fixture f;
        vptest::NoticeLog log(f.doc);
        // Two timer blocks in one report give one notice, not two.
        f.vp.updateBlockData(records("[{'id':'t1','opcode':'sensing_timer'},{'id':'t2','opcode':'sensing_timeroper'}]"),
                             {}, true);
        QCOMPARE(log.notices(), QStringList{"timerBlockAdded:"});
        // Reporting a timer block that is already there gives a notice again, which makes two.
        // Turning it into another kind of block afterwards adds none.
        f.vp.updateBlockData(records("[{'id':'t1','opcode':'sensing_timer'}]"), {}, true);
        QCOMPARE(log.notices().size(), 2);
        f.vp.updateBlockData(records("[{'id':'t1','opcode':'motion_movesteps'}]"), {}, true);
        QCOMPARE(log.notices().size(), 2);
        f.vp.updateBlockData({}, {"t1", "t2"}, true);
        f.vp.updateBlockData(records("[{'id':'d','opcode':'procedures_definition'},"
                                     "{'id':'c','opcode':'procedures_call','proccode':'d'}]"), {}, true);
        // Set up only now, so the count holds just what the deletion of the definition causes.
        QSignalSpy rebuilt(&f.vp, &CKVVPController::switchRoleObject);
        f.vp.updateBlockData({}, {"d"}, true);
        // Only d was named in the delete list. The call c is gone as well, because it refers to d.
        QCOMPARE(f.pageProgram(), program("{'blocks':[]}"));
        QCOMPARE(rebuilt.count(), 1);
    }

    void initBlockDataOncePerDocument_data()
    {
        // The number is a divisor of the current screen width and not a width itself; 0 leaves the
        // document without a stored width.
        QTest::addColumn<int>("storedWidth");
        QTest::addColumn<double>("ratio");
        QTest::newRow("same screen") << 0 << 1.0;
        QTest::newRow("half the width") << 2 << 2.0;
    }
    void initBlockDataOncePerDocument()
    {
        QFETCH(int, storedWidth);
        QFETCH(double, ratio);
        vptest::Fixture f;
        if (storedWidth > 0) {
            const int current = CKVAppSetting::GetInstance()->getScreenWidth();
            // Has to be stored before the ratio is asked for. With a current width of 1920 the row
            // stores 960, and 1920 / 960 gives 2.
            vpjson::setProgram(f.doc, vptest::j(QStringLiteral("{'screen_width':%1}").arg(current / storedWidth)));
        }
        const double wratio = f.vp.screenRatio().value("wratio").toDouble();
        // The tolerance covers the whole-number division above: a width of 1921 would be stored as
        // 960 and give slightly more than 2.
        QVERIFY(qAbs(wratio - ratio) < 0.01);
        vpjson::setProgram(f.page, j("{'blocks':[{'id':'a','x':'10','y':'10'},{'id':'r','opcode':'operator_add'}]}"));
        // The panel scales the top-level position and reports the geometry it drew.
        const QString x = QString::number(10 * wratio);
        // At a ratio of 2 the stored x of 10 is reported as 20. Block r is sent without a width
        // and a height.
        f.vp.initBlockData(records(QStringLiteral("[{'id':'a','x':'%1','y':'10','w':'80','h':'30'},{'id':'r','x':'1','y':'2'}]").arg(x)));
        const QMap<QString, QVariantMap> index = vpblocks::blockIndex(f.pageProgram());
        QCOMPARE(index.value("a").value("x").toString(), x);
        QCOMPARE(index.value("a").value("w").toString(), QStringLiteral("80"));
        // Both checks are needed: value() also gives a null for a key that is absent, so only
        // contains() proves that the key was written.
        QVERIFY(index.value("r").contains("w"));
        QVERIFY(index.value("r").value("w").isNull());
        const QString once = f.pageProgram();
        // A second report for the same document must be ignored, or positions that are already
        // scaled would be overwritten.
        f.vp.initBlockData(records("[{'id':'a','x':'99','y':'99','w':'1','h':'1'}]"));
        QCOMPARE(f.pageProgram(), once);
    }
};

VMC_TEST_CLASS(TestBlockData)
#include "tst_block_data.moc"
