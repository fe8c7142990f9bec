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
};

VMC_TEST_CLASS(TestProgramScratch)
#include "tst_program_scratch.moc"
