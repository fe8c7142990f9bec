#include "ScratchPlayer.h"
#include "TestMain.h"
#include "VPFixture.h"

#include <QTemporaryDir>
#include <QtTest>

using vptest::j;
using vptest::records;

// A program the panel writes through the controller is one the independent
// Scratch player reads and plays to the same end as our engine.
class TestProgramScratch : public QObject
{
    Q_OBJECT

private slots:
    void writtenProgramPlaysAlike()
    {
        QString node;
        if (const QString missing = scratchtest::missingPlayer(node); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        vptest::Fixture f;
        CKVRootObject *cat = f.addShape("Cat", QPointF(200, 150));
        f.select(cat);
        // Two reports, as the panel sends them: the stack first, then the loop's contents.
        f.vp.updateBlockData(records(
            "[{'id':'hat','opcode':'event_whenflagclicked','topLevel':true,'next':'loop','parent':'','blockType':1,"
            "'buckBlock':true,'x':'20','y':'20','inputs':{},'fields':{}},"
            "{'id':'loop','opcode':'control_repeat','topLevel':false,'next':'sety','parent':'hat','blockType':3,"
            "'buckBlock':true,'x':'20','y':'60','inputs':{'TIMES':{'value':'3','extern':''},'SUBSTACK':{'value':'','extern':''}},'fields':{}},"
            "{'id':'sety','opcode':'motion_sety','topLevel':false,'next':'','parent':'loop','blockType':0,"
            "'buckBlock':true,'x':'20','y':'140','inputs':{'Y':{'value':'50','extern':''}},'fields':{}}]"),
                             {}, true);
        f.vp.updateBlockData(records(
            "[{'id':'loop','opcode':'control_repeat','topLevel':false,'next':'sety','parent':'hat','blockType':3,"
            "'buckBlock':true,'x':'20','y':'60','inputs':{'TIMES':{'value':'3','extern':''},'SUBSTACK':{'value':'','extern':'step'}},'fields':{}},"
            "{'id':'step','opcode':'motion_changexby','topLevel':false,'next':'','parent':'loop','blockType':0,"
            "'buckBlock':true,'x':'40','y':'100','inputs':{'DX':{'value':'10','extern':''}},'fields':{}}]"),
                             {}, true);
        QCOMPARE(vpjson::blockRecordsOf(cat).size(), 4);

        QTemporaryDir dir;
        const QString sb3 = dir.filePath("page.sb3");
        QVERIFY(scratchtest::exportSb3(dynamic_cast<CPage *>(f.page), sb3));
        const scratchtest::Played played = scratchtest::play(node, sb3);
        VMC_VERIFY_PLAYED(played);
        const double startX = played.startOf("Cat").value("x").toDouble();
        const QJsonObject theirs = played.endOf("Cat");
        QCOMPARE(theirs.value("x").toDouble() - startX, 30.0);
        QCOMPARE(theirs.value("y").toDouble(), 50.0);

        // Our engine, started through the controller.
        const QPointF before = cat->getPos();
        f.vp.startProgram();
        QVERIFY(scratchtest::runToEnd(dynamic_cast<CPage *>(f.page), 60000));
        QCOMPARE(cat->getPos().x() - before.x(), 30.0);
        f.vp.stopProgram();
    }

    // A variable for all objects, counted by a receiver and by clones that
    // delete themselves: the project holds it on the stage with its start
    // value, so that the player's clones count into the one variable instead
    // of copies of their own.
    void globalVariableCountedByClones()
    {
        QString node;
        if (const QString missing = scratchtest::missingPlayer(node); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        vptest::Fixture f;
        CKVRootObject *ball = f.addShape("Ball", QPointF(200, 150));
        f.select(ball);
        QVERIFY(f.vp.addVariable(vptest::v("{'name':'count','icon':0,'defaultvalue':'0','isGlobal':1}").toMap(),
                                 true));
        QVERIFY(f.vp.addMsg("go", QString()));
        f.vp.updateBlockData(records(
            "[{'id':'a1','opcode':'event_whenflagclicked','topLevel':true,'next':'a2','parent':'','blockType':1,"
            "'buckBlock':true,'x':'20','y':'20','inputs':{},'fields':{}},"
            "{'id':'a2','opcode':'data_setvariableto','topLevel':false,'next':'a3','parent':'a1','blockType':0,"
            "'buckBlock':true,'x':'20','y':'60','inputs':{'VALUE':{'value':'0','extern':''}},"
            "'fields':{'VARIABLE':{'value':'count'}}},"
            "{'id':'a3','opcode':'control_repeat','topLevel':false,'next':'','parent':'a2','blockType':3,"
            "'buckBlock':true,'x':'20','y':'100','inputs':{'TIMES':{'value':'3','extern':''},"
            "'SUBSTACK':{'value':'','extern':'a4'}},'fields':{}},"
            "{'id':'a4','opcode':'control_create_clone_of','topLevel':false,'next':'a5','parent':'a3','blockType':0,"
            "'buckBlock':true,'x':'40','y':'140','inputs':{},'fields':{'CLONE_OPTION':{'value':'_myself_'}}},"
            "{'id':'a5','opcode':'event_broadcastandwait','topLevel':false,'next':'','parent':'a4','blockType':0,"
            "'buckBlock':true,'x':'40','y':'180','inputs':{},'fields':{'BROADCAST_OPTION':{'value':'go'}}},"
            "{'id':'b1','opcode':'event_whenbroadcastreceived','topLevel':true,'next':'b2','parent':'','blockType':1,"
            "'buckBlock':true,'x':'300','y':'20','inputs':{},'fields':{'BROADCAST_OPTION':{'value':'go'}}},"
            "{'id':'b2','opcode':'data_changevariableby','topLevel':false,'next':'','parent':'b1','blockType':0,"
            "'buckBlock':true,'x':'300','y':'60','inputs':{'VALUE':{'value':'1','extern':''}},"
            "'fields':{'VARIABLE':{'value':'count'}}},"
            "{'id':'c1','opcode':'control_start_as_clone','topLevel':true,'next':'c2','parent':'','blockType':1,"
            "'buckBlock':true,'x':'300','y':'200','inputs':{},'fields':{}},"
            "{'id':'c2','opcode':'data_changevariableby','topLevel':false,'next':'c3','parent':'c1','blockType':0,"
            "'buckBlock':true,'x':'300','y':'240','inputs':{'VALUE':{'value':'10','extern':''}},"
            "'fields':{'VARIABLE':{'value':'count'}}},"
            "{'id':'c3','opcode':'control_delete_this_clone','topLevel':false,'next':'','parent':'c2','blockType':2,"
            "'buckBlock':true,'x':'300','y':'280','inputs':{},'fields':{}}]"),
                             {}, true);

        QTemporaryDir dir;
        const QString sb3 = dir.filePath("page.sb3");
        QVERIFY(scratchtest::exportSb3(dynamic_cast<CPage *>(f.page), sb3));
        const scratchtest::Played played = scratchtest::play(node, sb3);
        VMC_VERIFY_PLAYED(played);
        QVERIFY(played.endOf("Ball").value("variables").toObject().isEmpty());
        QCOMPARE(played.endOf("Ball").value("clones").toInt(), 0);
        const QJsonObject stage = played.endOf("Stage").value("variables").toObject();
        QCOMPARE(stage.value("count").toDouble(), 33.0);
    }
};

VMC_TEST_CLASS(TestProgramScratch)
#include "tst_program_scratch.moc"
