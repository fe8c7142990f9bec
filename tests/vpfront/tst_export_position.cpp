/*
 * Exports a page as an sb3 file, plays it in a Scratch player and compares object positions with
 * those our own engine reaches for the same script. Each test builds a page, stores a script on
 * the selected cat, exports before running anything, and then runs the script locally. Positions
 * are compared as offsets of the object's centre from the page's centre, with the sign of y turned
 * because scene coordinates grow downwards. Both tests are skipped when the player is not
 * available.
 */
#include "ScratchPlayer.h"
#include "TestMain.h"
#include "VPFixture.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using vptest::records;

// An exported object starts where our engine has it: its own centre, counted
// from the page's centre with y upwards, whatever its selection handles or
// shadow add around it.
class TestExportPosition : public QObject
{
    Q_OBJECT

private slots:
    void objectStartsAtItsCentre_data()
    {
        QTest::addColumn<QPointF>("offset"); // of the object's centre from the page's, y down
        QTest::addColumn<bool>("selected");
        // The selected and unselected rows share one offset, so a difference between them can only
        // come from what selection adds around the object.
        QTest::newRow("centred, selected") << QPointF(0, 0) << true;
        QTest::newRow("centred, not selected") << QPointF(0, 0) << false;
        QTest::newRow("right and below, selected") << QPointF(60, 40) << true;
    }
    void objectStartsAtItsCentre()
    {
        QFETCH(QPointF, offset);
        QFETCH(bool, selected);
        QString node;
        // missingPlayer fills in node and returns the reason for skipping; an empty string means
        // that the player can be used.
        if (const QString missing = scratchtest::missingPlayer(node); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        vptest::Fixture f;
        const QPointF pageCentre = f.page->getRect().center();
        CKVRootObject *cat = f.addShape("Cat");
        const QSizeF size = cat->getSize();
        // setPos places the upper left corner, so half the size is taken off to bring the centre
        // to the wanted offset.
        cat->setPos(pageCentre + offset - QPointF(size.width() / 2, size.height() / 2), false);
        f.select(cat);
        // A two-block script: the start hat and a move of 10 steps, linked through next on the one
        // and parent on the other.
        f.vp.updateBlockData(records(
            "[{'id':'hat','opcode':'event_whenflagclicked','topLevel':true,'next':'move','parent':'','blockType':1,"
            "'buckBlock':true,'x':'20','y':'20','inputs':{},'fields':{}},"
            "{'id':'move','opcode':'motion_movesteps','topLevel':false,'next':'','parent':'hat','blockType':0,"
            "'buckBlock':true,'x':'20','y':'60','inputs':{'STEPS':{'value':'10','extern':''}},'fields':{}}]"),
                             {}, true);
        // The selection may be cleared only now, because updateBlockData above stored the script
        // on the selected object.
        if (!selected)
            f.select(nullptr);

        QTemporaryDir dir;
        const QString sb3 = dir.filePath("page.sb3");
        QVERIFY(scratchtest::exportSb3(dynamic_cast<CPage *>(f.page), sb3));
        // Unpacked, the entries are readable files.
        const QString unzip = QStandardPaths::findExecutable("unzip");
        // Only this check of the file permissions depends on unzip; without the tool the test goes
        // on to the player.
        if (!unzip.isEmpty()) {
            QProcess unpack;
            unpack.setWorkingDirectory(dir.path());
            unpack.start(unzip, {"-q", "-o", "-d", "unpacked", sb3});
            QVERIFY(unpack.waitForFinished(30000) && unpack.exitCode() == 0);
            const QFileInfo unpacked(dir.filePath("unpacked/project.json"));
            // An archive entry stored without permission bits could unpack into a file that its
            // own owner cannot open.
            QVERIFY(unpacked.permissions() & QFile::ReadOwner);
        }
        const scratchtest::Played played = scratchtest::play(node, sb3);
        VMC_VERIFY_PLAYED(played);
        const QJsonObject start = played.startOf("Cat");
        QCOMPARE(start.value("x").toDouble(), offset.x());
        // For the offset (60, 40), 40 px below the centre, the player must start the cat at x 60
        // and y -40.
        QCOMPARE(start.value("y").toDouble(), -offset.y());
        const QJsonObject theirs = played.endOf("Cat");

        // Our engine moves the same object the same ten steps to the right.
        f.vp.startProgram();
        // The position is read only after the script has ended; before that the ten steps might
        // not be complete.
        QVERIFY(scratchtest::runToEnd(dynamic_cast<CPage *>(f.page), 60000));
        f.vp.stopProgram();
        QGraphicsItem *item = cat->GetGraphicsItemPtr();
        // The centre of the client rectangle is mapped to the scene, so handles or a shadow around
        // the object do not shift the result.
        const QPointF ours = item->mapToScene(cat->getClientRect().center()) - pageCentre;
        QCOMPARE(theirs.value("x").toDouble(), ours.x());
        QCOMPARE(theirs.value("y").toDouble(), -ours.y());
        // Ties both results to a fixed value, since two engines that both failed to move would
        // also agree. The offset (60, 40) must end at (70, 40).
        QCOMPARE(ours, offset + QPointF(10, 0));
    }

    // The values the block panel's menus write (an object's id, the fixed
    // choices) play in the Scratch player as in our engine: the cat goes to
    // the dog, whatever else the script chooses on the way.
    void menuChoicesPlayAlike()
    {
        QString node;
        if (const QString missing = scratchtest::missingPlayer(node); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        vptest::Fixture f;
        const QPointF pageCentre = f.page->getRect().center();
        CKVRootObject *dog = f.addShape("Dog");
        // Half of the shape's 100 x 50 size is taken off, which puts the dog's centre 70 right of
        // and 30 below the page's centre.
        dog->setPos(pageCentre + QPointF(70, 30) - QPointF(50, 25), false);
        CKVRootObject *cat = f.addShape("Cat");
        cat->setPos(pageCentre - QPointF(50, 25), false);
        f.select(cat);
        const QString dogId = dog->getObjectGUID();
        // Builds one block record in the single-quoted notation. An empty parent makes the block
        // top level; the type is 1 for the start hat, 2 for control_stop and 0 for the rest. The
        // parameters take fields before inputs, while the text has inputs as %7 and fields as %8,
        // so the order in arg() must stay reversed.
        auto block = [](const char *id, const char *opcode, const char *next, const char *parent,
                        const QString &fields, const char *inputs = "{}") {
            return QStringLiteral("{'id':'%1','opcode':'%2','topLevel':%3,'next':'%4','parent':'%5','blockType':%6,"
                                  "'buckBlock':true,'x':'20','y':'20','inputs':%7,'fields':%8}")
                .arg(QLatin1String(id), QLatin1String(opcode), QLatin1String(*parent ? "false" : "true"),
                     QLatin1String(next), QLatin1String(parent),
                     QLatin1String(QByteArray(opcode) == "event_whenflagclicked" ? "1"
                                   : QByteArray(opcode) == "control_stop"        ? "2" : "0"),
                     QLatin1String(inputs), fields);
        };
        // Each block names its successor and its predecessor, so inserting or removing one means
        // changing both neighbours too. The dog's GUID is used twice, as the direction to face and
        // as the place to go.
        const QStringList script{
            block("hat", "event_whenflagclicked", "style", "", "{}"),
            block("style", "motion_setrotationstyle", "towards", "hat", "{'STYLE':{'value':'left-right'}}"),
            block("towards", "motion_pointtowards", "goto", "style", QStringLiteral("{'TOWARDS':{'value':'%1'}}").arg(dogId)),
            block("goto", "motion_goto", "front", "towards", QStringLiteral("{'TO':{'value':'%1'}}").arg(dogId)),
            block("front", "looks_gotofrontback", "pen", "goto", "{'FRONT_BACK':{'value':'front'}}"),
            block("pen", "pen_changePenColorParamBy", "stop", "front", "{'colorParam':{'value':'brightness'}}",
                  "{'COLOR_PARAM':{'value':'10','extern':''}}"),
            block("stop", "control_stop", "", "pen", "{'STOP_OPTION':{'value':'this'}}")};
        f.vp.updateBlockData(records(QLatin1Char('[') + script.join(QLatin1Char(',')) + QLatin1Char(']')), {}, true);
        // Makes sure that the whole script was stored before it is exported; otherwise a lost
        // block could go unnoticed as long as the cat still reached the dog.
        QCOMPARE(vpjson::blockRecordsOf(cat).size(), script.size());

        QTemporaryDir dir;
        const QString sb3 = dir.filePath("page.sb3");
        QVERIFY(scratchtest::exportSb3(dynamic_cast<CPage *>(f.page), sb3));
        const scratchtest::Played played = scratchtest::play(node, sb3);
        VMC_VERIFY_PLAYED(played);
        const QJsonObject theirs = played.endOf("Cat");
        QCOMPARE(theirs.value("x").toDouble(), 70.0);
        // The dog lies 30 px below the centre, which is -30 with y counted upwards; the scene
        // coordinates compared further down keep +30.
        QCOMPARE(theirs.value("y").toDouble(), -30.0);

        f.vp.startProgram();
        QVERIFY(scratchtest::runToEnd(dynamic_cast<CPage *>(f.page), 60000));
        f.vp.stopProgram();
        const QPointF ours = cat->GetGraphicsItemPtr()->mapToScene(cat->getClientRect().center()) - pageCentre;
        QCOMPARE(ours, QPointF(70, 30));
    }
};

VMC_TEST_CLASS(TestExportPosition)
#include "tst_export_position.moc"
