#include "ScratchPlayer.h"
#include "TestMain.h"
#include "VPFixture.h"

#include <QTemporaryDir>
#include <QtTest>

using vptest::records;

namespace {

// The project the parser read, and the object's target in it and in the
// player's final state.
QJsonObject targetNamed(const QJsonArray &targets, const QString &name)
{
    for (const QJsonValue &t : targets)
        if (t.toObject().value("name") == name)
            return t.toObject();
    return QJsonObject();
}

} // namespace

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
        QTest::newRow("centred, selected") << QPointF(0, 0) << true;
        QTest::newRow("centred, not selected") << QPointF(0, 0) << false;
        QTest::newRow("right and below, selected") << QPointF(60, 40) << true;
    }
    void objectStartsAtItsCentre()
    {
        QFETCH(QPointF, offset);
        QFETCH(bool, selected);
        QString node;
        if (const QString missing = scratchtest::missingPlayer(node); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        vptest::Fixture f;
        const QPointF pageCentre = f.page->getRect().center();
        CKVRootObject *cat = f.addShape("Cat");
        const QSizeF size = cat->getSize();
        cat->setPos(pageCentre + offset - QPointF(size.width() / 2, size.height() / 2), false);
        f.select(cat);
        f.vp.updateBlockData(records(
            "[{'id':'hat','opcode':'event_whenflagclicked','topLevel':true,'next':'move','parent':'','blockType':1,"
            "'buckBlock':true,'x':'20','y':'20','inputs':{},'fields':{}},"
            "{'id':'move','opcode':'motion_movesteps','topLevel':false,'next':'','parent':'hat','blockType':0,"
            "'buckBlock':true,'x':'20','y':'60','inputs':{'STEPS':{'value':'10','extern':''}},'fields':{}}]"),
                             {}, true);
        if (!selected)
            f.select(nullptr);

        QTemporaryDir dir;
        const QString sb3 = dir.filePath("page.sb3");
        QVERIFY(scratchtest::exportSb3(dynamic_cast<CPage *>(f.page), sb3));
        const QString projectFile = dir.filePath("project.json");
        const scratchtest::Played played = scratchtest::play(node, sb3, {"--project-out", projectFile});
        VMC_VERIFY_PLAYED(played);
        QFile project(projectFile);
        QVERIFY(project.open(QIODevice::ReadOnly));
        const QJsonObject start =
            targetNamed(QJsonDocument::fromJson(project.readAll()).object().value("targets").toArray(), "Cat");
        QCOMPARE(start.value("x").toDouble(), offset.x());
        QCOMPARE(start.value("y").toDouble(), -offset.y());
        const QJsonObject theirs = targetNamed(played.state.value("targets").toArray(), "Cat");

        // Our engine moves the same object the same ten steps to the right.
        f.vp.startProgram();
        QVERIFY(scratchtest::runToEnd(dynamic_cast<CPage *>(f.page), 60000));
        f.vp.stopProgram();
        QGraphicsItem *item = cat->GetGraphicsItemPtr();
        const QPointF ours = item->mapToScene(cat->getClientRect().center()) - pageCentre;
        QCOMPARE(theirs.value("x").toDouble(), ours.x());
        QCOMPARE(theirs.value("y").toDouble(), -ours.y());
        QCOMPARE(ours, offset + QPointF(10, 0));
    }
};

VMC_TEST_CLASS(TestExportPosition)
#include "tst_export_position.moc"
