/*
 * Runs programs with custom blocks through the Python view, the Scratch export and the copy code.
 * The helper functions store flat lists of block records through updateBlockData; the records
 * refer to each other by id, and each helper's movement in x can be worked out by hand. One test
 * parses the generated text with python3, another plays the exported project in an outside player
 * and compares the distance with our own engine, and the last two follow the links of copied
 * calls. Tests that need python3 or the player are skipped where it isn't installed.
 */
#include "ScratchPlayer.h"
#include "TestFixtures.h"
#include "TestMain.h"
#include "VPFixture.h"
#include "vpfront/VPCopyPaste.h"

#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

using vptest::records;

namespace {

// The records the panel stores for a green-flag script "change x by 10,
// jump 5, change x by 10" and the definition of "jump (height)", run without
// screen refresh, whose body changes x by its argument.
void addScriptWithCustomBlock(vptest::Fixture &f)
{
    // The object moves by 10 + 5 + 10 = 25. The call finds its definition through proccode, which
    // holds the id 'def', and its value 5 is tied to the parameter by the shared argumentid 'arg'.
    // Inside the body, DX has no value of its own and names the reporter 'rep' in extern. The
    // parent of 'rep' is the definition and not the block it is plugged into, unlike an ordinary
    // plugged block; copiedArgumentReporterKeepsItsDefinition depends on the same rule.
    f.vp.updateBlockData(records(
        "[{'id':'hat','opcode':'event_whenflagclicked','topLevel':true,'next':'dx1','parent':'','blockType':1,"
        "'buckBlock':true,'x':'20','y':'20','inputs':{},'fields':{}},"
        "{'id':'dx1','opcode':'motion_changexby','topLevel':false,'next':'call','parent':'hat','blockType':0,"
        "'buckBlock':true,'x':'20','y':'60','inputs':{'DX':{'value':'10','extern':''}},'fields':{}},"
        "{'id':'call','opcode':'procedures_call','topLevel':false,'next':'dx2','parent':'dx1','blockType':0,"
        "'buckBlock':true,'extra_type':true,'x':'20','y':'100','proccode':'def','fields':{},"
        "'arguments':[{'type':'label','name':'jump'},{'type':'number','name':'height','default':'','argumentid':'arg'}],"
        "'inputs':{'arguments':[{'argumentid':'arg','blockid':'','value':'5'}]}},"
        "{'id':'dx2','opcode':'motion_changexby','topLevel':false,'next':'','parent':'call','blockType':0,"
        "'buckBlock':true,'x':'20','y':'140','inputs':{'DX':{'value':'10','extern':''}},'fields':{}},"
        "{'id':'def','opcode':'procedures_definition','topLevel':true,'next':'body','parent':'','blockType':1,"
        "'buckBlock':true,'extra_type':true,'norefresh':true,'x':'300','y':'20','inputs':{},'fields':{},"
        "'arguments':[{'type':'label','name':'jump'},{'type':'number','name':'height','default':'','argumentid':'arg'}]},"
        "{'id':'body','opcode':'motion_changexby','topLevel':false,'next':'','parent':'def','blockType':0,"
        "'buckBlock':true,'x':'300','y':'60','inputs':{'DX':{'value':'','extern':'rep'}},'fields':{}},"
        "{'id':'rep','opcode':'argument_reporter_string_number','topLevel':false,'next':'','parent':'def',"
        "'blockType':12,'buckBlock':false,'extra_type':true,'argumentid':'arg','x':'340','y':'60','inputs':{},"
        "'fields':{'VALUE':{'value':'height'}}}]"),
                         {}, true);
}

// A green-flag script "count 3 <1 < 2>" and the definition of "count (n)
// <go>", with screen refresh, whose body is "if <(n > 0) and go> then change
// x by n, count (n - 1) <go>": the object moves by 3 + 2 + 1.
void addRecursiveScript(vptest::Fixture &f)
{
    // One signature text serves the definition and both calls, so that the argument ids 'an' and
    // 'ag' are the same in all three places. A label entry has no argumentid because it takes no
    // value.
    const char *items = "'arguments':[{'type':'label','name':'count'},"
                        "{'type':'number','name':'n','default':'','argumentid':'an'},"
                        "{'type':'bool','name':'go','default':'false','argumentid':'ag'}]";
    // arg replaces every occurrence of %1, so a single call fills the signature into the outer
    // call, the definition and the recursive call. Another percent marker in the pattern would be
    // left unfilled.
    auto text = [&](const char *pattern) { return QString::fromLatin1(pattern).arg(QLatin1String(items)); };
    // The outer call passes n = 3 and the result of 1 < 2, which is true. The body then runs with
    // n = 3, 2 and 1, moving by each, and the call with n = 0 fails n > 0 and ends the recursion:
    // 6 in all. Each use of a parameter has its own reporter block (rn1 to rn3 for n, rg1 and rg2
    // for go), all with the definition as parent. Calls name a plugged block in blockid within
    // their arguments list, while other blocks use extern.
    f.vp.updateBlockData(records(text(
        "[{'id':'hat','opcode':'event_whenflagclicked','topLevel':true,'next':'c0','parent':'','blockType':1,"
        "'buckBlock':true,'x':'20','y':'20','inputs':{},'fields':{}},"
        "{'id':'c0','opcode':'procedures_call','topLevel':false,'next':'','parent':'hat','blockType':0,"
        "'buckBlock':true,'extra_type':true,'x':'20','y':'60','proccode':'def','fields':{},%1,"
        "'inputs':{'arguments':[{'argumentid':'an','blockid':'','value':'3'},"
        "{'argumentid':'ag','blockid':'lt','value':''}]}},"
        "{'id':'lt','opcode':'operator_lt','topLevel':false,'next':'','parent':'c0','blockType':11,"
        "'buckBlock':false,'x':'60','y':'60','inputs':{'OPERAND1':{'value':'1','extern':''},"
        "'OPERAND2':{'value':'2','extern':''}},'fields':{}},"
        "{'id':'def','opcode':'procedures_definition','topLevel':true,'next':'if','parent':'','blockType':1,"
        "'buckBlock':true,'extra_type':true,'norefresh':false,'x':'300','y':'20','inputs':{},'fields':{},%1},"
        "{'id':'if','opcode':'control_if','topLevel':false,'next':'','parent':'def','blockType':3,"
        "'buckBlock':true,'x':'300','y':'60','inputs':{'CONDITION':{'value':'','extern':'and'},"
        "'SUBSTACK':{'value':'','extern':'dx'}},'fields':{}},"
        "{'id':'and','opcode':'operator_and','topLevel':false,'next':'','parent':'if','blockType':11,"
        "'buckBlock':false,'x':'340','y':'60','inputs':{'OPERAND1':{'value':'','extern':'gt'},"
        "'OPERAND2':{'value':'','extern':'rg1'}},'fields':{}},"
        "{'id':'gt','opcode':'operator_gt','topLevel':false,'next':'','parent':'and','blockType':11,"
        "'buckBlock':false,'x':'340','y':'60','inputs':{'OPERAND1':{'value':'','extern':'rn1'},"
        "'OPERAND2':{'value':'0','extern':''}},'fields':{}},"
        "{'id':'rn1','opcode':'argument_reporter_string_number','topLevel':false,'next':'','parent':'def',"
        "'blockType':12,'buckBlock':false,'extra_type':true,'argumentid':'an','x':'340','y':'60','inputs':{},"
        "'fields':{'VALUE':{'value':'n'}}},"
        "{'id':'rg1','opcode':'argument_reporter_boolean','topLevel':false,'next':'','parent':'def',"
        "'blockType':11,'buckBlock':false,'extra_type':true,'argumentid':'ag','x':'340','y':'60','inputs':{},"
        "'fields':{'VALUE':{'value':'go'}}},"
        "{'id':'dx','opcode':'motion_changexby','topLevel':false,'next':'again','parent':'if','blockType':0,"
        "'buckBlock':true,'x':'320','y':'100','inputs':{'DX':{'value':'','extern':'rn2'}},'fields':{}},"
        "{'id':'rn2','opcode':'argument_reporter_string_number','topLevel':false,'next':'','parent':'def',"
        "'blockType':12,'buckBlock':false,'extra_type':true,'argumentid':'an','x':'340','y':'100','inputs':{},"
        "'fields':{'VALUE':{'value':'n'}}},"
        "{'id':'again','opcode':'procedures_call','topLevel':false,'next':'','parent':'dx','blockType':0,"
        "'buckBlock':true,'extra_type':true,'x':'320','y':'140','proccode':'def','fields':{},%1,"
        "'inputs':{'arguments':[{'argumentid':'an','blockid':'minus','value':''},"
        "{'argumentid':'ag','blockid':'rg2','value':''}]}},"
        "{'id':'minus','opcode':'operator_subtract','topLevel':false,'next':'','parent':'again','blockType':12,"
        "'buckBlock':false,'x':'360','y':'140','inputs':{'NUM1':{'value':'','extern':'rn3'},"
        "'NUM2':{'value':'1','extern':''}},'fields':{}},"
        "{'id':'rn3','opcode':'argument_reporter_string_number','topLevel':false,'next':'','parent':'def',"
        "'blockType':12,'buckBlock':false,'extra_type':true,'argumentid':'an','x':'360','y':'140','inputs':{},"
        "'fields':{'VALUE':{'value':'n'}}},"
        "{'id':'rg2','opcode':'argument_reporter_boolean','topLevel':false,'next':'','parent':'def',"
        "'blockType':11,'buckBlock':false,'extra_type':true,'argumentid':'ag','x':'400','y':'140','inputs':{},"
        "'fields':{'VALUE':{'value':'go'}}}]")),
                         {}, true);
}

// A green-flag script "hop, hop" and the definition of "hop", whose body
// changes x by 10 and then stops this script: each call returns there, so the
// object moves by 20.
void addStopInBodyScript(vptest::Fixture &f)
{
    // The two calls give 10 + 10 = 20. If the stop block ended the calling script and not just the
    // body, the second call would never run and the object would move by only 10, so the distance
    // tells the two meanings apart. Because 'hop' has a label and no parameters, the arguments
    // list in each call's inputs is empty.
    f.vp.updateBlockData(records(
        "[{'id':'hat','opcode':'event_whenflagclicked','topLevel':true,'next':'c1','parent':'','blockType':1,"
        "'buckBlock':true,'x':'20','y':'20','inputs':{},'fields':{}},"
        "{'id':'c1','opcode':'procedures_call','topLevel':false,'next':'c2','parent':'hat','blockType':0,"
        "'buckBlock':true,'extra_type':true,'x':'20','y':'60','proccode':'def','fields':{},"
        "'arguments':[{'type':'label','name':'hop'}],'inputs':{'arguments':[]}},"
        "{'id':'c2','opcode':'procedures_call','topLevel':false,'next':'','parent':'c1','blockType':0,"
        "'buckBlock':true,'extra_type':true,'x':'20','y':'100','proccode':'def','fields':{},"
        "'arguments':[{'type':'label','name':'hop'}],'inputs':{'arguments':[]}},"
        "{'id':'def','opcode':'procedures_definition','topLevel':true,'next':'dx','parent':'','blockType':1,"
        "'buckBlock':true,'extra_type':true,'norefresh':false,'x':'300','y':'20','inputs':{},'fields':{},"
        "'arguments':[{'type':'label','name':'hop'}]},"
        "{'id':'dx','opcode':'motion_changexby','topLevel':false,'next':'stop','parent':'def','blockType':0,"
        "'buckBlock':true,'x':'300','y':'60','inputs':{'DX':{'value':'10','extern':''}},'fields':{}},"
        "{'id':'stop','opcode':'control_stop','topLevel':false,'next':'','parent':'dx','blockType':0,"
        "'buckBlock':true,'x':'300','y':'100','inputs':{},'fields':{'STOP_OPTION':{'value':'this'}}}]"),
                         {}, true);
}

} // namespace

// A program holding a custom block, as the panel stores it: its Python text
// and its Scratch export against the engine.
class TestCustomBlockProgram : public QObject
{
    Q_OBJECT

private slots:
    // The text parses, and a comparison reads its plugged reporters as the
    // values they stand for, never as strings.
    void pythonTextParses_data()
    {
        // program selects the helper that stores the blocks: 0 is the script without screen
        // refresh and 1 the recursive one. contains is text that must appear in the generated
        // Python.
        QTest::addColumn<int>("program");
        QTest::addColumn<QString>("contains");
        QTest::newRow("input, without screen refresh") << 0 << "10";
        QTest::newRow("comparison of an argument") << 1 << "(n > 0)";
    }
    void pythonTextParses()
    {
        QFETCH(int, program);
        QFETCH(QString, contains);
        if (vmctest::python3().isEmpty())
            QSKIP("python3 is not installed");
        vptest::Fixture f;
        f.select(f.addShape("Cat"));
        if (program == 0)
            addScriptWithCustomBlock(f);
        else
            addRecursiveScript(f);
        // The dialog is created without a parent, so the unique_ptr is its only owner and deletes
        // it when the test ends or returns early.
        std::unique_ptr<QDialog> view(f.vp.createProgramView(nullptr));
        QVERIFY(view);
        const QString text = view->findChild<QTextEdit *>()->toPlainText();
        QVERIFY2(text.contains(contains), qPrintable(text));
        // A syntax error makes ast.parse raise, which ends python3 with a failure status. After
        // that the walk looks at every operand of every comparison, including chained ones, and
        // fails on a string constant: (n > 0) passes, while ('n' > 0) or (n > '0') would be valid
        // Python with the wrong meaning. sys.exit with a text writes it to the error stream and
        // returns status 1, so both kinds of failure reach the message below.
        const vmctest::PythonRun parse = vmctest::runPython(
            "import ast,sys\n"
            "t = ast.parse(sys.stdin.read())\n"
            "for n in ast.walk(t):\n"
            "    if isinstance(n, ast.Compare):\n"
            "        for o in [n.left] + n.comparators:\n"
            "            if isinstance(o, ast.Constant) and isinstance(o.value, str):\n"
            "                sys.exit('a string in a comparison: ' + ast.dump(n))\n",
            text.toUtf8());
        QVERIFY2(parse.ok(), parse.err.constData());
    }

    // The reader accepts the export and the player ends it where our engine does.
    void exportPlaysAlike_data()
    {
        // moved is the distance in x worked out by hand: 10 + 5 + 10, then 3 + 2 + 1, then 10 for
        // each of two calls.
        QTest::addColumn<int>("program");
        QTest::addColumn<double>("moved");
        QTest::newRow("input, without screen refresh") << 0 << 25.0;
        QTest::newRow("recursion with a boolean argument") << 1 << 6.0;
        QTest::newRow("stop this script in the body") << 2 << 20.0;
    }
    void exportPlaysAlike()
    {
        QFETCH(int, program);
        QFETCH(double, moved);
        QString node;
        // An empty answer means that the player can be used; otherwise the text is the reason
        // shown for skipping. node is handed in empty and is needed later by play.
        if (const QString missing = scratchtest::missingPlayer(node); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        vptest::Fixture f;
        CKVRootObject *cat = f.addShape("Cat", QPointF(200, 150));
        f.select(cat);
        if (program == 0)
            addScriptWithCustomBlock(f);
        else if (program == 1)
            addRecursiveScript(f);
        else
            addStopInBodyScript(f);

        // The directory is deleted together with this object, so it has to stay alive until the
        // player has read the exported file.
        QTemporaryDir dir;
        const QString sb3 = dir.filePath("page.sb3");
        // The export is written before our engine runs, so the file holds the object at its
        // starting place.
        QVERIFY(scratchtest::exportSb3(dynamic_cast<CPage *>(f.page), sb3));
        const scratchtest::Played played = scratchtest::play(node, sb3);
        VMC_VERIFY_PLAYED(played);
        // Only the distance is compared, not the position, so the player and our page don't need
        // to share an origin.
        const double theirs = played.endOf("Cat").value("x").toDouble() - played.startOf("Cat").value("x").toDouble();

        // Taken before the program starts, because the engine moves this same object.
        const QPointF before = cat->getPos();
        f.vp.startProgram();
        QVERIFY(scratchtest::runToEnd(dynamic_cast<CPage *>(f.page), 2000));
        // Read before stopProgram, so nothing that stopping does to the object can enter the
        // result.
        const double ours = cat->getPos().x() - before.x();
        f.vp.stopProgram();
        // Logged ahead of the comparisons, because a failed QCOMPARE returns at once and would
        // hide the other figure.
        qInfo("x moved by %g in our engine and by %g in the player", ours, theirs);
        QCOMPARE(ours, theirs);
        // The first comparison would also pass if both engines were wrong in the same way, for
        // example if neither moved; this one ties them to the figure worked out by hand.
        QCOMPARE(ours, moved);
    }

    // A copy of a call copies the block in its argument slot and names the copy.
    void copyOfACallCopiesItsArgumentBlock()
    {
        vptest::Fixture f;
        f.select(f.addShape("Cat"));
        // The argument slot holds both a plugged block, 'sum', and the literal 5, so the test can
        // tell a renamed link from an untouched value. No definition with the id 'def' is stored:
        // copying a call doesn't need one. The plain ids are enough here because the records never
        // go through a paste, which accepts GUIDs only.
        f.vp.updateBlockData(records(
            "[{'id':'call','opcode':'procedures_call','topLevel':true,'next':'','parent':'','blockType':0,"
            "'buckBlock':true,'extra_type':true,'x':'20','y':'100','proccode':'def','fields':{},"
            "'arguments':[{'type':'label','name':'jump'},{'type':'number','name':'height','default':'','argumentid':'arg'}],"
            "'inputs':{'arguments':[{'argumentid':'arg','blockid':'sum','value':'5'}]}},"
            "{'id':'sum','opcode':'operator_add','topLevel':false,'next':'','parent':'call','blockType':12,"
            "'buckBlock':false,'x':'60','y':'100','inputs':{'NUM1':{'value':'1','extern':''},"
            "'NUM2':{'value':'2','extern':''}},'fields':{}}]"),
                             {}, true);
        QSignalSpy copies(&f.vp, &CKVVPController::notifyCopyMoveBlocks);
        f.vp.copyMoveBlocks(QStringLiteral("call"));
        QCOMPARE(copies.count(), 1);
        const QVariantList records = copies.at(0).at(0).toList();
        QCOMPARE(records.size(), 2);
        // The copied call comes first and the block from its slot second; the checks below rely on
        // that order.
        const QVariantMap call = records.at(0).toMap();
        const QVariantMap sum = records.at(1).toMap();
        QCOMPARE(sum.value("opcode").toString(), QStringLiteral("operator_add"));
        QVERIFY(sum.value("id").toString() != QLatin1String("sum"));
        const QVariantMap argument = call.value("inputs").toMap().value("arguments").toList().at(0).toMap();
        // If the slot kept the old id, the copied call would point at the original block and two
        // calls would share one argument.
        QCOMPARE(argument.value("blockid").toString(), sum.value("id").toString());
        QCOMPARE(argument.value("value").toString(), QStringLiteral("5"));
        // The link has to hold in both directions: the slot names the copied block, and that block
        // names the copied call as its parent.
        QCOMPARE(sum.value("parent").toString(), call.value("id").toString());
    }

    // An argument reporter in a call's slot keeps naming its definition as
    // its parent when the call is copied and when the copy is pasted.
    void copiedArgumentReporterKeepsItsDefinition()
    {
        vptest::Fixture f;
        f.select(f.addShape("Cat"));
        // The ids have GUID form because the copies are pasted further down, and a paste refuses a
        // list that holds any other kind of id.
        const QString def = QStringLiteral("0c0c0c0c-0000-4000-8000-0000000000d1");
        const QString call = QStringLiteral("0c0c0c0c-0000-4000-8000-0000000000c1");
        const QString arg = QStringLiteral("0c0c0c0c-0000-4000-8000-0000000000e1");
        // The reporter %3 sits in the call's slot but names %2, the definition, as its parent. No
        // record with the id %2 is in the list, so the parent points outside the set being copied.
        // A copy that cleared or redirected every such link would lose the reporter's tie to its
        // definition. The call's proccode holds the same id.
        f.vp.updateBlockData(records(QStringLiteral(
            "[{'id':'%1','opcode':'procedures_call','topLevel':true,'next':'','parent':'','blockType':0,"
            "'buckBlock':true,'extra_type':true,'x':'20','y':'100','proccode':'%2','fields':{},"
            "'arguments':[{'type':'label','name':'jump'},{'type':'number','name':'n','default':'','argumentid':'a'}],"
            "'inputs':{'arguments':[{'argumentid':'a','blockid':'%3','value':''}]}},"
            "{'id':'%3','opcode':'argument_reporter_string_number','topLevel':false,'next':'','parent':'%2',"
            "'blockType':12,'buckBlock':false,'extra_type':true,'argumentid':'a','x':'60','y':'100',"
            "'inputs':{},'fields':{}}]").arg(call, def, arg)),
                             {}, true);
        QSignalSpy copies(&f.vp, &CKVVPController::notifyCopyMoveBlocks);
        f.vp.copyMoveBlocks(call);
        QCOMPARE(copies.count(), 1);
        const QVariantList copied = copies.at(0).at(0).toList();
        QCOMPARE(copied.size(), 2);
        // This is the opposite of the check on 'sum' in the previous test, where the parent
        // becomes the copied call. What differs is the kind of block: here it is an argument
        // reporter.
        QCOMPARE(copied.at(1).toMap().value("parent").toString(), def);

        QVariantList clip;
        for (const QVariant &record : copied) {
            QVariantMap block = record.toMap();
            // The paste accepts lower-case ids only, so the copied ids are brought into that form
            // before they are packed.
            block.insert("id", block.value("id").toString().toLower());
            clip << block;
        }
        const QByteArray bytes = QJsonDocument(QJsonObject{{"block_data", QJsonArray::fromVariantList(clip)}}).toJson();
        // pasteRecords is called directly on the bytes, so this step needs neither the system
        // clipboard nor a selected owner.
        const QVariantList pasted = vpcopy::pasteRecords(bytes, QString());
        QCOMPARE(pasted.size(), 2);
        QCOMPARE(pasted.at(1).toMap().value("opcode").toString(), QStringLiteral("argument_reporter_string_number"));
        // The definition isn't among the pasted records either, yet the link must come through the
        // second renaming unchanged.
        QCOMPARE(pasted.at(1).toMap().value("parent").toString(), def);
    }
};

VMC_TEST_CLASS(TestCustomBlockProgram)
#include "tst_custom_block_program.moc"
