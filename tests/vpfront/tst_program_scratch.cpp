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

    // Variables made in the panel (no display, no id) as our engine counts
    // them and the player plays the export: one "For all objects" value that
    // the page, the sprite and its clones share, and a "For this object only"
    // value each clone copies from the sprite when it is made. A lone reporter
    // of the sprite and one of the page show the values the run left.
    void panelVariablesCountedAlike_data()
    {
        QTest::addColumn<QString>("variables");
        QTest::addColumn<QString>("blocks");
        QTest::addColumn<QVariantMap>("ends");
        QTest::addColumn<int>("clones"); // left at the end
        // A block record as the panel reports it; `inputs` and `fields` are
        // single-quoted JSON.
        const auto block = [](const QString &id, const QString &opcode, const QString &parent, const QString &next,
                              const QString &inputs = "{}", const QString &fields = "{}") {
            return QString("{'id':'%1','opcode':'%2','topLevel':%3,'next':'%4','parent':'%5','blockType':%6,"
                           "'buckBlock':true,'x':'20','y':'20','inputs':%7,'fields':%8},")
                .arg(id, opcode, parent.isEmpty() ? "true" : "false", next, parent,
                     parent.isEmpty() ? "1" : "0", inputs, fields);
        };
        const auto value = [](const QString &name, const QString &text, const QString &reporter = QString()) {
            return QString("{'%1':{'value':'%2','extern':'%3'}}").arg(name, text, reporter);
        };
        const auto variable = [](const QString &name) {
            return QString("{'VARIABLE':{'value':'%1'}}").arg(name);
        };
        const auto message = [](const QString &name) {
            return QString("{'BROADCAST_OPTION':{'value':'%1'}}").arg(name);
        };
        // when flag clicked: (sets, the first a2); repeat 3 { create clone of
        // myself; broadcast go and wait; move 50 steps } (then: after).
        const auto flag = [&](const QString &sets, const QString &last, const QString &after) -> QString {
            return block("a1", "event_whenflagclicked", "", "a2") + sets +
                   block("a3", "control_repeat", last, after.isEmpty() ? "" : "a7",
                         "{'TIMES':{'value':'3','extern':''},'SUBSTACK':{'value':'','extern':'a4'}}") +
                   block("a4", "control_create_clone_of", "a3", "a5", "{}", "{'CLONE_OPTION':{'value':'_myself_'}}") +
                   block("a5", "event_broadcastandwait", "a4", "a6", "{}", message("go")) +
                   block("a6", "motion_movesteps", "a5", "", value("STEPS", "50")) + after;
        };
        // Each clone, made while the sprite's message is sent, hears it too:
        // 3 clones of 10, and 1 + 2 + 3 hearers.
        QTest::newRow("for all objects: one value for the page, the sprite and its clones")
            << "[{'name':'count','isGlobal':true}]"
            << QString(flag(block("a2", "data_setvariableto", "a1", "a3", value("VALUE", "0"), variable("count")), "a2", "") +
                   block("b1", "event_whenbroadcastreceived", "", "b2", "{}", message("go")) +
                   block("b2", "data_changevariableby", "b1", "", value("VALUE", "1"), variable("count")) +
                   block("c1", "control_start_as_clone", "", "c2") +
                   block("c2", "data_changevariableby", "c1", "", value("VALUE", "10"), variable("count")))
            << QVariantMap{{"count", 39}} << 3;
        // The walk's program: each clone counts 10 and deletes itself before
        // the message sent just after it was made reaches it; 3 x (10 + 1).
        QTest::newRow("for all objects: clones that delete themselves at their start")
            << "[{'name':'count','isGlobal':true}]"
            << QString(flag(block("a2", "data_setvariableto", "a1", "a3", value("VALUE", "0"), variable("count")), "a2", "") +
                   block("b1", "event_whenbroadcastreceived", "", "b2", "{}", message("go")) +
                   block("b2", "data_changevariableby", "b1", "", value("VALUE", "1"), variable("count")) +
                   block("c1", "control_start_as_clone", "", "c2") +
                   block("c2", "data_changevariableby", "c1", "c3", value("VALUE", "10"), variable("count")) +
                   block("c3", "control_delete_this_clone", "c2", ""))
            << QVariantMap{{"count", 33}} << 0;
        // The clones copy own at 0, 1 and 2, add 10 and hear the rest of the
        // messages (3, 2, 1): 13 each; the sprite's own hears 3. All add
        // their own to count at the end: 3 + 3 * 13.
        QTest::newRow("for this object only: each clone counts into a copy of its own")
            << "[{'name':'count','isGlobal':true},{'name':'own','isGlobal':false}]"
            << QString(flag(block("a2", "data_setvariableto", "a1", "a0", value("VALUE", "0"), variable("count")) +
                        block("a0", "data_setvariableto", "a2", "a3", value("VALUE", "0"), variable("own")),
                    "a0", block("a7", "event_broadcastandwait", "a3", "", "{}", message("sum"))) +
                   block("b1", "event_whenbroadcastreceived", "", "b2", "{}", message("go")) +
                   block("b2", "data_changevariableby", "b1", "", value("VALUE", "1"), variable("own")) +
                   block("c1", "control_start_as_clone", "", "c2") +
                   block("c2", "data_changevariableby", "c1", "", value("VALUE", "10"), variable("own")) +
                   block("d1", "event_whenbroadcastreceived", "", "d2", "{}", message("sum")) +
                   block("d2", "data_changevariableby", "d1", "", value("VALUE", "0", "d3"), variable("count")) +
                   block("d3", "data_value", "d2", "", "{}", variable("own")))
            << QVariantMap{{"count", 42}, {"own", 3}} << 3;
        // Read before anything writes them, both start at their default
        // value; each clone copies own from the sprite: 5 + 7 + 3 * 7.
        QTest::newRow("read before any write: each starts at its default value")
            << "[{'name':'count','isGlobal':true,'defaultvalue':'5'},{'name':'own','isGlobal':false,'defaultvalue':'7'}]"
            << QString(flag(block("a2", "data_changevariableby", "a1", "a3", value("VALUE", "0", "r1"), variable("count")) +
                            block("r1", "data_value", "a2", "", "{}", variable("own")),
                        "a2", "") +
                   block("c1", "control_start_as_clone", "", "c2") +
                   block("c2", "data_changevariableby", "c1", "", value("VALUE", "0", "r2"), variable("count")) +
                   block("r2", "data_value", "c2", "", "{}", variable("own")))
            << QVariantMap{{"count", 33}, {"own", 7}} << 3;
    }
    void panelVariablesCountedAlike()
    {
        QFETCH(QString, variables);
        QFETCH(QString, blocks);
        QFETCH(QVariantMap, ends);
        QFETCH(int, clones);
        vptest::Fixture f;
        CKVRootObject *ball = f.addShape("Ball", QPointF(200, 150));
        f.select(ball);
        QHash<QString, bool> global;
        for (const QVariant &row : vptest::v(variables).toList()) {
            const QVariantMap record = row.toMap();
            const bool isGlobal = record.value("isGlobal").toBool();
            global.insert(record.value("name").toString(), isGlobal);
            QVERIFY(f.vp.addVariable({{"name", record.value("name")}, {"icon", 0},
                                      {"defaultvalue", record.value("defaultvalue", "0")},
                                      {"isGlobal", int(isGlobal)}},
                                     isGlobal));
        }
        QVERIFY(f.vp.addMsg("go", QString()));
        QVERIFY(f.vp.addMsg("sum", QString()));
        blocks.chop(1);
        f.vp.updateBlockData(records("[" + blocks + "]"), {}, true);
        // A lone reporter per variable on the sprite, and one of count on the page.
        QString reporters;
        for (auto it = ends.cbegin(); it != ends.cend(); ++it)
            reporters += QString("{'id':'show-%1','opcode':'data_value','topLevel':true,'next':'','parent':'',"
                                 "'x':'500','y':'20','inputs':{},'fields':{'VARIABLE':{'value':'%1'}}},")
                             .arg(it.key());
        reporters.chop(1);
        f.vp.updateBlockData(records("[" + reporters + "]"), {}, true);
        f.select(nullptr);
        f.vp.updateBlockData(records("[{'id':'page-count','opcode':'data_value','topLevel':true,'next':'',"
                                     "'parent':'','x':'20','y':'20','inputs':{},"
                                     "'fields':{'VARIABLE':{'value':'count'}}}]"),
                             {}, true);
        QTemporaryDir dir;
        const QString sb3 = dir.filePath("page.sb3");
        QVERIFY(exportedAndRun(f, sb3));
        f.select(ball);
        for (auto it = ends.cbegin(); it != ends.cend(); ++it) {
            const QVariant shown = shownBy(f, "show-" + it.key());
            QVERIFY2(shown.isValid(), qPrintable(it.key()));
            QCOMPARE(shown.toString(), it.value().toString());
        }
        f.select(nullptr);
        QCOMPARE(shownBy(f, "page-count").toString(), ends.value("count").toString());

        QString node;
        if (const QString missing = scratchtest::missingPlayer(node); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        const scratchtest::Played played = scratchtest::play(node, sb3);
        VMC_VERIFY_PLAYED(played);
        QCOMPARE(played.endOf("Ball").value("clones").toInt(), clones);
        for (auto it = ends.cbegin(); it != ends.cend(); ++it) {
            const QJsonObject held = played.endOf(global.value(it.key()) ? "Stage" : "Ball").value("variables").toObject();
            QCOMPARE(held.value(it.key()).toVariant().toString(), it.value().toString());
        }
        // The lone reporters are reporters of their own in the project, each
        // naming a variable the project holds.
        const QJsonObject stageVariables = played.startOf("Stage").value("variables").toObject();
        for (auto it = ends.cbegin(); it != ends.cend() && !QTest::currentTestFailed(); ++it)
            checkLoneReporter(played.startOf("Ball"), "show-" + it.key(), it.key(), stageVariables);
        if (!QTest::currentTestFailed())
            checkLoneReporter(played.startOf("Stage"), "page-count", "count", stageVariables);
    }

    // A list made in the panel "For all objects" is one list for the page, the
    // sprite and its clones, starting with its default items: each clone adds
    // the length it reads, and the project holds the list on the stage.
    void panelListSharedByClones()
    {
        vptest::Fixture f;
        CKVRootObject *ball = f.addShape("Ball", QPointF(200, 150));
        f.select(ball);
        QVERIFY(f.vp.addVariable(vptest::v("{'name':'log','bgcolor':'#027AFF','defaultvalue':['a'],'isGlobal':1,"
                                           "'iconIndex':0}").toMap(),
                                 true, false));
        f.vp.updateBlockData(records(
            "[{'id':'a1','opcode':'event_whenflagclicked','topLevel':true,'next':'a2','parent':'','blockType':1,"
            "'buckBlock':true,'x':'20','y':'20','inputs':{},'fields':{}},"
            "{'id':'a2','opcode':'list_addtolist','topLevel':false,'next':'a3','parent':'a1','blockType':0,"
            "'buckBlock':true,'x':'20','y':'60','inputs':{'ITEM':{'value':'s','extern':''}},"
            "'fields':{'LIST':{'value':'log'}}},"
            "{'id':'a3','opcode':'control_repeat','topLevel':false,'next':'','parent':'a2','blockType':3,"
            "'buckBlock':true,'x':'20','y':'100','inputs':{'TIMES':{'value':'3','extern':''},"
            "'SUBSTACK':{'value':'','extern':'a4'}},'fields':{}},"
            "{'id':'a4','opcode':'control_create_clone_of','topLevel':false,'next':'','parent':'a3','blockType':0,"
            "'buckBlock':true,'x':'40','y':'140','inputs':{},'fields':{'CLONE_OPTION':{'value':'_myself_'}}},"
            "{'id':'c1','opcode':'control_start_as_clone','topLevel':true,'next':'c2','parent':'','blockType':1,"
            "'buckBlock':true,'x':'300','y':'20','inputs':{},'fields':{}},"
            "{'id':'c2','opcode':'list_addtolist','topLevel':false,'next':'','parent':'c1','blockType':0,"
            "'buckBlock':true,'x':'300','y':'60','inputs':{'ITEM':{'value':'','extern':'c3'}},"
            "'fields':{'LIST':{'value':'log'}}},"
            "{'id':'c3','opcode':'list_lengthoflist','topLevel':false,'next':'','parent':'c2','blockType':0,"
            "'buckBlock':true,'x':'300','y':'60','inputs':{},'fields':{'LIST':{'value':'log'}}},"
            "{'id':'show-log','opcode':'list_value','topLevel':true,'next':'','parent':'',"
            "'x':'500','y':'20','inputs':{},'fields':{'LIST':{'value':'log'}}}]"),
                             {}, true);
        f.select(nullptr);
        f.vp.updateBlockData(records("[{'id':'page-log','opcode':'list_value','topLevel':true,'next':'','parent':'',"
                                     "'x':'20','y':'20','inputs':{},'fields':{'LIST':{'value':'log'}}}]"),
                             {}, true);
        QTemporaryDir dir;
        const QString sb3 = dir.filePath("page.sb3");
        QVERIFY(exportedAndRun(f, sb3));
        const QString items = "a s 2 3 4";
        QCOMPARE(shownBy(f, "page-log").toString(), items);
        f.select(ball);
        QCOMPARE(shownBy(f, "show-log").toString(), items);

        QString node;
        if (const QString missing = scratchtest::missingPlayer(node); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        const scratchtest::Played played = scratchtest::play(node, sb3);
        VMC_VERIFY_PLAYED(played);
        QCOMPARE(played.endOf("Ball").value("clones").toInt(), 3);
        QVERIFY(played.endOf("Ball").value("lists").toObject().isEmpty());
        QStringList theirs;
        for (const QJsonValue &item : played.endOf("Stage").value("lists").toObject().value("log").toArray())
            theirs << item.toVariant().toString();
        QCOMPARE(theirs.join(' '), items);
        // The lone list reporters are reporters of their own in the project.
        const QJsonObject stageLists = played.startOf("Stage").value("lists").toObject();
        checkLoneReporter(played.startOf("Ball"), "show-log", "log", stageLists, true);
        if (!QTest::currentTestFailed())
            checkLoneReporter(played.startOf("Stage"), "page-log", "log", stageLists, true);
    }

private:
    // Exports the page to `sb3`, then runs it in our engine, started through
    // the controller, to its end.
    static bool exportedAndRun(vptest::Fixture &f, const QString &sb3)
    {
        if (!scratchtest::exportSb3(dynamic_cast<CPage *>(f.page), sb3))
            return false;
        f.vp.startProgram();
        return scratchtest::runToEnd(dynamic_cast<CPage *>(f.page), 60000) &&
               QTest::qWaitFor([&f] { return !f.vp.vpTotalRunning(); }, 5000);
    }
    // What the lone reporter `id` of the selected owner shows.
    static QVariant shownBy(vptest::Fixture &f, const QString &id)
    {
        const QVariant shown = f.vp.startSingleProgram(id);
        f.vp.stopRunningSingleProgram();
        return shown;
    }
    // The lone reporter `id` of `target`: a top-level variable reporter of
    // `name`, whose id `target` or `stage` (the stage's variables) holds.
    static void checkLoneReporter(const QJsonObject &target, const QString &id, const QString &name,
                                  const QJsonObject &stage, bool list = false)
    {
        const QJsonObject reporter = target.value("blocks").toObject().value(id).toObject();
        QCOMPARE(reporter.value("opcode").toString(), QString(list ? "data_listcontents" : "data_variable"));
        QVERIFY(reporter.value("topLevel").toBool());
        QVERIFY(reporter.value("next").isNull());
        const QJsonArray field = reporter.value("fields").toObject().value(list ? "LIST" : "VARIABLE").toArray();
        QCOMPARE(field.at(0).toString(), name);
        const QString variable = field.at(1).toString();
        QVERIFY2(target.value(list ? "lists" : "variables").toObject().contains(variable) || stage.contains(variable),
                 qPrintable(variable));
    }
};

VMC_TEST_CLASS(TestProgramScratch)
#include "tst_program_scratch.moc"
