/*
 * Checks the dialog that shows a block program as text and the export behind its button, driving
 * both through the fixture's f.vp. Tests that need a program add an object and select it before
 * loading blocks, because the blocks go to the current selection. The text tests read the
 * QTextEdit of a newly created dialog, while the export tests use a PromptWindow that supplies the
 * target path and collects message boxes. The last test plays the exported file in an external
 * player, runs the same program in the engine and compares how far the object moved.
 */
#include "ScratchPlayer.h"
#include "TestFixtures.h"
#include "TestMain.h"
#include "VPFixture.h"

#include <QDialog>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <cmath>

using vptest::records;

namespace {

// A green-flag script that moves 10 steps and turns 15 degrees; with
// `nested`, the steps come from a sum of 4 and 6 plugged into the slot.
void addMoveAndTurn(vptest::Fixture &f, bool nested = false)
{
    // The records form one chain, hat, move, turn, in which each next id must match the parent id
    // of the record that follows.
    QString text =
        "[{'id':'hat','opcode':'event_whenflagclicked','topLevel':true,'next':'move','parent':'','blockType':1,"
        "'buckBlock':true,'x':'20','y':'20','inputs':{},'fields':{}},"
        "{'id':'move','opcode':'motion_movesteps','topLevel':false,'next':'turn','parent':'hat','blockType':0,"
        "'buckBlock':true,'x':'20','y':'60','inputs':{'STEPS':{'value':'10','extern':'%1'}},'fields':{}},"
        "{'id':'turn','opcode':'motion_turnright','topLevel':false,'next':'','parent':'move','blockType':0,"
        "'buckBlock':true,'x':'20','y':'100','inputs':{'DEGREES':{'value':'15','extern':''}},'fields':{}}%2]";
    // One arg() call fills both markers. The plain form leaves the slot's extern blank and adds no
    // record; the nested form names 'sum' there and appends that block. As 4 + 6 = 10, both forms
    // must move the object equally far.
    text = text.arg(nested ? "sum" : "",
                    nested ? ",{'id':'sum','opcode':'operator_add','topLevel':false,'next':'','parent':'move',"
                             "'blockType':12,'buckBlock':false,'x':'60','y':'60',"
                             "'inputs':{'NUM1':{'value':'4','extern':''},'NUM2':{'value':'6','extern':''}},"
                             "'fields':{}}"
                           : "");
    f.vp.updateBlockData(records(text), {}, true);
}

} // namespace

// The program text view and the Scratch export behind its button.
class TestProgramView : public QObject
{
    Q_OBJECT

private slots:
    // The text is parsed but not executed, so this covers Python syntax and the presence of the
    // two numbers, not what the script does.
    void pythonTextParses()
    {
        if (vmctest::python3().isEmpty())
            QSKIP("python3 is not installed");
        vptest::Fixture f;
        CKVRootObject *cat = f.addShape("Cat");
        f.select(cat);
        addMoveAndTurn(f);
        // The test owns the dialog. Being declared after the fixture, it is destroyed before it.
        std::unique_ptr<QDialog> view(f.vp.createProgramView(nullptr));
        QVERIFY(view);
        const QString text = view->findChild<QTextEdit *>()->toPlainText();
        // The script itself, not the request read back.
        QVERIFY2(text.contains(QLatin1String("10")) && text.contains(QLatin1String("15")), qPrintable(text));
        // A syntax error makes ast.parse raise, so the run fails and the traceback in parse.err
        // becomes the failure message.
        const vmctest::PythonRun parse = vmctest::runPython("import ast,sys; ast.parse(sys.stdin.read())", text.toUtf8());
        QVERIFY2(parse.ok(), parse.err.constData());
    }

    // With an object selected the view shows that object's program alone;
    // with none, the page's and every object's.
    void selectedObjectShowsItsOwnText()
    {
        vptest::Fixture f;
        CKVRootObject *dog = f.addShape("Dog");
        f.select(dog);
        // Dog's 99 appears nowhere in Cat's program, so finding it in the text proves that Dog's
        // blocks were included.
        f.vp.updateBlockData(records(
            "[{'id':'dhat','opcode':'event_whenflagclicked','topLevel':true,'next':'dset','parent':'','blockType':1,"
            "'buckBlock':true,'x':'20','y':'20','inputs':{},'fields':{}},"
            "{'id':'dset','opcode':'motion_setx','topLevel':false,'next':'','parent':'dhat','blockType':0,"
            "'buckBlock':true,'x':'20','y':'60','inputs':{'X':{'value':'99','extern':''}},'fields':{}}]"),
                             {}, true);
        CKVRootObject *cat = f.addShape("Cat");
        f.select(cat);
        addMoveAndTurn(f);
        // Builds a new dialog per call, so the text reflects the selection at that moment. A
        // missing dialog yields a null string, which fails the contains checks.
        auto shown = [&] {
            std::unique_ptr<QDialog> view(f.vp.createProgramView(nullptr));
            return view ? view->findChild<QTextEdit *>()->toPlainText() : QString();
        };
        const QString own = shown();
        QVERIFY2(own.contains(QLatin1String("move_step(10)")) && !own.contains(QLatin1String("99")), qPrintable(own));
        f.select(nullptr);
        const QString all = shown();
        QVERIFY2(all.contains(QLatin1String("move_step(10)")) && all.contains(QLatin1String("99")), qPrintable(all));
    }

    // The button state is read from a dialog created in each state; an already open dialog
    // changing its button is not covered.
    void exportDisabledWhileRunning()
    {
        vptest::Fixture f;
        CKVRootObject *cat = f.addShape("Cat");
        f.select(cat);
        addMoveAndTurn(f);
        f.vp.startProgram();
        QVERIFY(f.vp.vpRunning());
        std::unique_ptr<QDialog> running(f.vp.createProgramView(nullptr));
        QVERIFY(!running->findChild<QPushButton *>("exportButton")->isEnabled());
        f.vp.stopProgram();
        std::unique_ptr<QDialog> stopped(f.vp.createProgramView(nullptr));
        QVERIFY(stopped->findChild<QPushButton *>("exportButton")->isEnabled());
    }

    void failedExportIsShown()
    {
        vptest::Fixture f;
        vptest::PromptWindow window;
        f.vp.setMainWindow(&window);
        QTemporaryDir dir;
        // A plain file sits where the export path needs a directory, so file/page.sb3 cannot be
        // created whatever rights the user has.
        QFile blocker(dir.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        window.file = dir.filePath("file/page.sb3");
        f.vp.exportSB3();
        QCOMPARE(window.boxes.size(), 1);
        // An empty path plays the part of a cancelled prompt. The count must stay at the one box
        // left by the failure above.
        window.file.clear(); // cancelled: nothing
        f.vp.exportSB3();
        QCOMPARE(window.boxes.size(), 1);
    }

    void exportedFilePlaysAlike_data()
    {
        QTest::addColumn<bool>("nested");
        QTest::newRow("typed steps") << false;
        QTest::newRow("steps from a plugged sum") << true;
    }
    void exportedFilePlaysAlike()
    {
        QFETCH(bool, nested);
        QString node;
        // The external player is optional: the text returned says what is missing, and the test is
        // then skipped instead of failed.
        if (const QString missing = scratchtest::missingPlayer(node); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        vptest::Fixture f;
        vptest::PromptWindow window;
        f.vp.setMainWindow(&window);
        CKVRootObject *cat = f.addShape("Cat", QPointF(200, 150));
        f.select(cat);
        window.selected = cat;
        addMoveAndTurn(f, nested);
        QTemporaryDir dir;
        window.file = dir.filePath("page"); // no suffix is added
        std::unique_ptr<QDialog> view(f.vp.createProgramView(nullptr));
        QTest::mouseClick(view->findChild<QPushButton *>("exportButton"), Qt::LeftButton);
        QVERIFY(window.boxes.isEmpty());
        QVERIFY(QFileInfo::exists(window.file));
        const scratchtest::Played played = scratchtest::play(node, window.file);
        VMC_VERIFY_PLAYED(played);
        const QJsonObject start = played.startOf("Cat");
        const QJsonObject theirs = played.endOf("Cat");
        // An absent object would otherwise read as zeros in the arithmetic below.
        QVERIFY(!theirs.isEmpty());
        // The player turned the object by 15 degrees and moved it 10 steps.
        const double turned = std::fmod(theirs.value("direction").toDouble() - start.value("direction").toDouble() + 360, 360);
        // Adding 360 before fmod handles a heading that wraps: from 170 to -175 the difference is
        // -345, and -345 + 360 gives 15.
        QCOMPARE(turned, 15.0);
        const QPointF moved(theirs.value("x").toDouble() - start.value("x").toDouble(),
                            theirs.value("y").toDouble() - start.value("y").toDouble());
        // The length of the movement is compared, so the check does not depend on which way the
        // object faced at the start.
        QCOMPARE(std::hypot(moved.x(), moved.y()), 10.0);

        // Our engine ends the same way (the scene's y axis points down).
        const QPointF before = cat->getPos();
        // The position must be taken before this call, since the engine moves the same object that
        // was exported.
        f.vp.startProgram();
        QVERIFY(scratchtest::runToEnd(dynamic_cast<CPage *>(f.page), 60000));
        const QPointF ours = cat->getPos() - before;
        QCOMPARE(ours.x(), moved.x());
        QCOMPARE(-ours.y(), moved.y());
        f.vp.stopProgram();
    }
};

VMC_TEST_CLASS(TestProgramView)
#include "tst_program_view.moc"
