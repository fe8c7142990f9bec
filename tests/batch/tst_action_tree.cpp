// The recorded actions' tree: the list rows and the records kept in step
// through create, select, expand, ticks, rename, delete and drag; the
// recorder's steps and their parameter rows; the action file.

#include "ActionFixture.h"

#include "batch/ActionFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

using namespace batchtest;

namespace {

// Group1 / Action1, Action2 (two steps) / Group2 / Action3.
void buildTree(ActionFixture &f)
{
    // Group1 stands in row 0 at the start, and the id of a group's row is also its key, so it can
    // serve as group_key. A failed QVERIFY here leaves only this helper: the calling test is
    // marked failed but runs on with a half-built tree.
    const int group1 = f.id(0);
    QVERIFY(f.command("create_action", {{"group_key", group1}, {"action_name", "Action2"}}));
    // Recording before Group2 exists leaves Action3 as the last thing created, which the selection
    // checks in the create test count on.
    f.recordInto("Action2", "BatchTransform", {{"destDir", "/out"}, {"fileFormat", "png"}, {"quality", 90}});
    f.recordInto("Action2", "BatchRotate", {{"destDir", "/out"}, {"angle", 90}});
    QVERIFY(f.command("create_group", {{"group_name", "Group2"}}));
    QVERIFY(f.command("create_action", {{"group_key", f.idOf("Group2")}, {"action_name", "Action3"}}));
}

// The blocks of the list match the records: same pre-order, same ids.
void checkInvariants(ActionFixture &f)
{
    // Both sides are written as "level id" lines, so one comparison covers order, depth and
    // identity. Names are left out because a renamed row differs from its record.
    QStringList fromRows;
    QList<int> ids;
    for (int i = 0; i < f.rows(); ++i) {
        // Steps and their parameter rows share level 2. Only the id tells them apart: a parameter
        // row has id 0 and no record with an id of its own, so it has no partner to be compared
        // with.
        const bool parameter = f.value(i, "obj_level").toInt() == 2 && f.id(i) == 0;
        if (parameter)
            continue;
        QVERIFY2(f.id(i) > 0, qPrintable(f.value(i, "obj_name").toString()));
        ids << f.id(i);
        fromRows << QStringLiteral("%1 %2").arg(f.value(i, "obj_level").toInt()).arg(f.id(i));
    }
    // The set drops repeats, so the sizes agree only if no id occurs twice across groups, actions
    // and steps together.
    QCOMPARE(QSet<int>(ids.begin(), ids.end()).size(), ids.size());
    QStringList fromRecords;
    // Walks group, its actions, then each action's steps, which is the order the flat list must
    // have. A row block moved without its record, or the reverse, shows up as a differing line.
    for (const CActionGroup &group : f.actions->groups()) {
        fromRecords << QStringLiteral("0 %1").arg(group.key);
        for (const CActionItem &action : group.actions) {
            fromRecords << QStringLiteral("1 %1").arg(action.id);
            for (const CActionStep &step : action.steps)
                fromRecords << QStringLiteral("2 %1").arg(step.id);
        }
    }
    QCOMPARE(fromRows, fromRecords);
}

} // namespace

// Tests that change the tree build their own ActionFixture, so none depends on what another left
// behind. A slot ending in _data fills the table for the slot of the same name, which then runs
// once for each row.
class TestActionTree : public QObject
{
    Q_OBJECT

private slots:
    void aFirstStartShowsGroup1WithAction1()
    {
        ActionFixture f;
        QCOMPARE(f.tree(), QStringList({"0 Group1", "1 Action1"}));
        // Everything starts ticked but nothing selected; the two flags are independent.
        QCOMPARE(f.flags("obj_checked"), QStringList({"Group1=1", "Action1=1"}));
        QCOMPARE(f.flags("obj_selected"), QStringList({"Group1=0", "Action1=0"}));
        QCOMPARE(f.records(), QStringList({"0 Group1", "1 Action1"}));
        QCOMPARE(f.actions->getAllActionGroupNames(), QStringList{"Group1"});
        QCOMPARE(f.actions->getTotalActionsOfGroup(f.id(0)), 1);
        // With a single group in the tree, any other key is unknown, and an unknown key counts as
        // zero actions.
        QCOMPARE(f.actions->getTotalActionsOfGroup(f.id(0) + 1), 0);
        checkInvariants(f);
    }

    void commandsWithMissingKeys_data()
    {
        QTest::addColumn<QVariantMap>("command");
        // The result column is what actionProcess returns, which is not whether something was
        // done. Incomplete or unknown commands mostly return true and are simply passed over;
        // false comes back for a missing cmd_type and for a group that does not exist.
        QTest::addColumn<bool>("result");
        QTest::newRow("no cmd_type") << QVariantMap{{"group_name", "G"}} << false;
        QTest::newRow("stop_execute") << QVariantMap{{"cmd_type", "stop_execute"}} << true;
        QTest::newRow("unknown word") << QVariantMap{{"cmd_type", "whatever"}} << true;
        QTest::newRow("create_action without group") << QVariantMap{{"cmd_type", "create_action"}, {"action_name", "A"}}
                                                      << true;
        // The key -5 names no group here either, yet the result is true, so the empty name is
        // decided before the group is looked up. The next row has the same key with a real name
        // and gives false.
        QTest::newRow("create_action, empty name")
            << QVariantMap{{"cmd_type", "create_action"}, {"group_key", -5}, {"action_name", ""}} << true;
        QTest::newRow("create_action, unknown group")
            << QVariantMap{{"cmd_type", "create_action"}, {"group_key", -5}, {"action_name", "A"}} << false;
        QTest::newRow("create_group, empty name") << QVariantMap{{"cmd_type", "create_group"}, {"group_name", ""}}
                                                  << true;
        QTest::newRow("delete without id") << QVariantMap{{"cmd_type", "delete"}} << true;
        QTest::newRow("start_record, empty action")
            << QVariantMap{{"cmd_type", "start_record"}, {"group_name", "G"}, {"group_key", 1},
                           {"action_name", ""},          {"action_key", 1}}
            << true;
    }

    void commandsWithMissingKeys()
    {
        QFETCH(QVariantMap, command);
        QFETCH(bool, result);
        ActionFixture f;
        // Taken before the command so that the whole list can be compared, whatever the command
        // tried to do.
        const QStringList before = f.tree();
        QCOMPARE(f.actions->actionProcess(command), result);
        QCOMPARE(f.tree(), before);
        QCOMPARE(f.records().size(), 2);
        // Matters for start_record with an empty action name: it returns true but must not switch
        // recording on.
        QVERIFY(!f.actions->isRecording());
        // A delete without an id must not even put its question to the user.
        QVERIFY(f.actionHost.boxes.isEmpty());
    }

    void createSelectsTheNewActionAtTheEndOfItsGroup()
    {
        ActionFixture f;
        // The spy has to exist before buildTree runs, since it counts only signals sent after it
        // was made.
        QSignalSpy created(f.actions, &CActionReplayManager::notifyActionCreated);
        buildTree(f);
        // Parameter rows follow the recorder's own order, not the sorted keys of the command map:
        // Format comes before Dest Dir. Batch Rotate also gets two rows for switches the command
        // did not mention, both shown as No.
        QCOMPARE(f.tree(), QStringList({"0 Group1", "1 Action1", "1 Action2", "2 Batch Transform",
                                        "2 Format  :  png", "2 Dest Dir  :  /out", "2 Quality  :  90",
                                        "2 Batch Rotate", "2 Angle  :  90", "2 Dest Dir  :  /out",
                                        "2 Over Write  :  No", "2 Save to source directory  :  No", "0 Group2",
                                        "1 Action3"}));
        // One signal for Action2 and one for Action3. Creating a group sends none, and the Action1
        // of the first start came before the spy.
        QCOMPARE(created.count(), 2);
        QCOMPARE(created.last().at(0).toInt(), f.idOf("Action3"));
        // The new action is the only selected row.
        for (int i = 0; i < f.rows(); ++i)
            QCOMPARE(f.value(i, "obj_selected").toBool(), i == f.rowNamed("Action3"));
        // A recorded step starts opened but not ticked, unlike groups and actions, which start
        // ticked.
        QCOMPARE(f.value(f.rowNamed("Batch Transform"), "obj_expand").toBool(), true);
        QCOMPARE(f.value(f.rowNamed("Batch Transform"), "obj_checked").toBool(), false);
        checkInvariants(f);
    }

    // Each id is drawn from a generator seeded once; many made within one
    // second stay distinct.
    void idsStayUniqueWithinOneSecond()
    {
        ActionFixture f;
        const int group = f.id(0);
        for (int i = 0; i < 300; ++i)
            QVERIFY(f.command("create_action", {{"group_key", group}, {"action_name", QStringLiteral("A%1").arg(i)}}));
        // Adds two steps with identical commands, so the list ends with 304 ids: one group,
        // Action1, the 300 actions made above and the two steps. checkInvariants then finds any
        // repeat among them.
        startRecordingAndRecordTwice(f);
        checkInvariants(f);
    }

    void selectAndMoreSelect()
    {
        ActionFixture f;
        buildTree(f);
        const int a1 = f.idOf("Action1");
        const int a3 = f.idOf("Action3");
        // A plain select replaces the selection; buildTree had left Action3 selected.
        QVERIFY(f.command("select", {{"obj_id", a1}, {"obj_select", true}}));
        // more_select adds to the selection instead of replacing it. Action1 stays selected, while
        // the current action moves to the one added last.
        QVERIFY(f.command("more_select", {{"obj_id", a3}, {"obj_select", true}}));
        QCOMPARE(f.actions->currentActionId(), a3);
        QVERIFY(f.value(f.rowNamed("Action1"), "obj_selected").toBool());
        QVERIFY(f.value(f.rowNamed("Action3"), "obj_selected").toBool());
        // Selecting a group also sets the current group and clears both actions selected above, so
        // exactly one row is left.
        QVERIFY(f.command("select", {{"obj_id", f.idOf("Group2")}, {"obj_select", true}}));
        QCOMPARE(f.actions->currentGroupKey(), f.idOf("Group2"));
        for (int i = 0; i < f.rows(); ++i)
            QCOMPARE(f.value(i, "obj_selected").toBool(), i == f.rowNamed("Group2"));
        // Ignored while recording.
        f.startRecording("Action1");
        // The command still returns true while an action records, so being ignored is not reported
        // as a failure. Only the row's flag shows that nothing happened.
        QVERIFY(f.command("select", {{"obj_id", a1}, {"obj_select", true}}));
        QVERIFY(!f.value(f.rowNamed("Action1"), "obj_selected").toBool());
    }

    void expandAndCollapse()
    {
        ActionFixture f;
        buildTree(f);
        // Looks the row up by name at each call. Use names that occur once: "Dest Dir  :  /out"
        // stands under both steps and would be ambiguous, while the Format and Angle rows are
        // unique.
        auto visible = [&f](const QString &name) { return f.value(f.rowNamed(name), "obj_visible").toBool(); };
        // Closing a step hides its own parameter rows and leaves those of the step beside it
        // alone.
        QVERIFY(f.command("do_expand", {{"obj_id", f.idOf("Batch Rotate")}, {"obj_expand", false}}));
        QVERIFY(!visible("Angle  :  90"));
        QVERIFY(visible("Format  :  png"));
        // Closing a group hides all levels below it, down to the parameter rows, but must stop at
        // the next group.
        QVERIFY(f.command("do_expand", {{"obj_id", f.idOf("Group1")}, {"obj_expand", false}}));
        for (const QString &name : QStringList{"Action1", "Action2", "Batch Transform", "Format  :  png"})
            QVERIFY2(!visible(name), qPrintable(name));
        QVERIFY(visible("Group2") && visible("Action3"));
        // Opening the group shows what was open below it, not the collapsed step's rows.
        QVERIFY(f.command("do_expand", {{"obj_id", f.idOf("Group1")}, {"obj_expand", true}}));
        for (const QString &name : QStringList{"Action1", "Action2", "Batch Transform", "Format  :  png", "Batch Rotate"})
            QVERIFY2(visible(name), qPrintable(name));
        QVERIFY(!visible("Angle  :  90"));
        // A collapsed action keeps its steps hidden when the group opens.
        QVERIFY(f.command("do_expand", {{"obj_id", f.idOf("Action2")}, {"obj_expand", false}}));
        // Closing and opening the group again shows that an action's own collapsed state survives
        // while the action itself is hidden.
        QVERIFY(f.command("do_expand", {{"obj_id", f.idOf("Group1")}, {"obj_expand", false}}));
        QVERIFY(f.command("do_expand", {{"obj_id", f.idOf("Group1")}, {"obj_expand", true}}));
        QVERIFY(visible("Action2"));
        // Batch Transform is itself still open, yet its Format row stays hidden, because a row
        // shows only if everything above it is open.
        QVERIFY(!visible("Batch Transform") && !visible("Format  :  png"));
    }

    void ticks()
    {
        ActionFixture f;
        buildTree(f);
        const int step = f.idOf("Batch Rotate");
        // Unticking a group reaches every row below it. Group1's block comes first in the list, so
        // the rows from Group2 onward are exactly those that must keep their tick.
        QVERIFY(f.command("checkbox_changed", {{"obj_id", f.idOf("Group1")}, {"checked", false}}));
        for (int i = 0; i < f.rows(); ++i)
            QCOMPARE(f.value(i, "obj_checked").toBool(), i >= f.rowNamed("Group2"));
        // A tick travels upwards: ticking one step ticks its group again.
        QVERIFY(f.command("checkbox_changed", {{"obj_id", step}, {"checked", true}}));
        QVERIFY(f.value(f.rowNamed("Group1"), "obj_checked").toBool());
        // Unticking does not travel upwards. The group keeps its tick even though the step that
        // brought it back has lost its own.
        QVERIFY(f.command("checkbox_changed", {{"obj_id", step}, {"checked", false}}));
        QVERIFY(f.value(f.rowNamed("Group1"), "obj_checked").toBool());
    }

    // The row takes the new name; the record keeps the one it was made with.
    void renameWritesTheRowOnly()
    {
        ActionFixture f;
        QVERIFY(f.command("rename", {{"obj_id", f.idOf("Action1")}, {"obj_name", "Mine"}}));
        QCOMPARE(f.tree(), QStringList({"0 Group1", "1 Mine"}));
        // The two names part here for good, so code that looks for a record by the name shown in
        // the list can miss it; the id is the link between them.
        QCOMPARE(f.records(), QStringList({"0 Group1", "1 Action1"}));
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<QString>("name");
        // The button the user presses: 0 confirms the deletion, 1 declines it.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("records");
        const QStringList all = {"0 Group1", "1 Action1", "1 Action2", "2 Batch Transform", "2 Batch Rotate",
                                 "0 Group2", "1 Action3"};
        // Declining must leave both sides as they were, so the full list serves as both
        // expectations.
        QTest::newRow("No keeps it") << "Action2" << 1 << all << all;
        QTest::newRow("a step") << "Batch Transform" << 0
                                << QStringList{"0 Group1", "1 Action1", "1 Action2", "2 Batch Rotate", "0 Group2",
                                               "1 Action3"}
                                << QStringList{"0 Group1", "1 Action1", "1 Action2", "2 Batch Rotate", "0 Group2",
                                               "1 Action3"};
        QTest::newRow("an action") << "Action2" << 0 << QStringList{"0 Group1", "1 Action1", "0 Group2", "1 Action3"}
                                   << QStringList{"0 Group1", "1 Action1", "0 Group2", "1 Action3"};
        // Deleting a group takes its actions and their steps along. Even the group from the first
        // start may go.
        QTest::newRow("a group") << "Group1" << 0 << QStringList{"0 Group2", "1 Action3"}
                                 << QStringList{"0 Group2", "1 Action3"};
    }

    void deleteAsksFirst()
    {
        QFETCH(QString, name);
        QFETCH(int, answer);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, records);
        ActionFixture f;
        buildTree(f);
        // The answer is queued before the command, because the box is answered while the command
        // runs.
        f.actionHost.answers << answer;
        // A declined deletion returns false, so the return value says whether the item went.
        QCOMPARE(f.command("delete", {{"obj_id", f.idOf(name)}}), answer == 0);
        QCOMPARE(f.actionHost.boxes, QStringList{"Are you sure you want to delete this item?"});
        QStringList shown;
        for (const QString &line : f.tree()) {
            // Parameter rows are recognised by the separator between name and value, which no
            // group, action or step name here contains. Without them the list can be compared with
            // the records.
            if (!line.contains(QLatin1String("  :  ")))
                shown << line;
        }
        QCOMPARE(shown, rows);
        QCOMPARE(f.records(), records);
        checkInvariants(f);
    }

    void drag_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target"); // empty: the top of the list
        // Whether the drag is accepted, which is not the same as whether the order changes.
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QStringList>("order");
        const QStringList start = {"0 Group1", "1 Action1", "1 Action2", "2 Batch Transform", "2 Batch Rotate",
                                   "0 Group2", "1 Action3"};
        // An action dropped on another goes right behind it. Action2 already stands there, so the
        // drag succeeds and the order stays the same.
        QTest::newRow("action after the first of its group")
            << "Action2" << "Action1" << true << start;
        // Dropped on a group, an action becomes the first of that group: Action1 lands before
        // Action3, not after it.
        QTest::newRow("action onto a group") << "Action1" << "Group2" << true
                                             << QStringList{"0 Group1", "1 Action2", "2 Batch Transform",
                                                            "2 Batch Rotate", "0 Group2", "1 Action1", "1 Action3"};
        // A step as target stands for the action that holds it, so Action3 goes behind Action2
        // into Group1. Group2 stays in the list although it is now empty.
        QTest::newRow("action after a step's action")
            << "Action3" << "Batch Rotate" << true
            << QStringList{"0 Group1", "1 Action1", "1 Action2", "2 Batch Transform", "2 Batch Rotate",
                           "1 Action3", "0 Group2"};
        // The top of the list is open to groups only, since a step or an action there would have
        // no parent; the refused rows below try both.
        QTest::newRow("group to the top") << "Group2" << "" << true
                                          << QStringList{"0 Group2", "1 Action3", "0 Group1", "1 Action1",
                                                         "1 Action2", "2 Batch Transform", "2 Batch Rotate"};
        QTest::newRow("group after a group") << "Group1" << "Group2" << true
                                             << QStringList{"0 Group2", "1 Action3", "0 Group1", "1 Action1",
                                                            "1 Action2", "2 Batch Transform", "2 Batch Rotate"};
        QTest::newRow("step after a step") << "Batch Transform" << "Batch Rotate" << true
                                           << QStringList{"0 Group1", "1 Action1", "1 Action2", "2 Batch Rotate",
                                                          "2 Batch Transform", "0 Group2", "1 Action3"};
        // Dropping a step on an action moves it into that action, here one that had no steps
        // before.
        QTest::newRow("step to another action") << "Batch Rotate" << "Action3" << true
                                                << QStringList{"0 Group1", "1 Action1", "1 Action2",
                                                               "2 Batch Transform", "0 Group2", "1 Action3",
                                                               "2 Batch Rotate"};
        // From here on the drags are refused and the order must stay untouched. A step needs an
        // action to hold it, so a group cannot take it.
        QTest::newRow("step onto a group") << "Batch Rotate" << "Group2" << false << start;
        QTest::newRow("step to the top") << "Batch Rotate" << "" << false << start;
        QTest::newRow("action to the top") << "Action3" << "" << false << start;
        // Action2 lies inside Group1, so the group would have to land within its own block. The
        // next row is the same case one level down.
        QTest::newRow("group into itself") << "Group1" << "Action2" << false << start;
        QTest::newRow("action onto its own step") << "Action2" << "Batch Rotate" << false << start;
        QTest::newRow("unknown target") << "Action2" << "nothing" << false << start;
        QTest::newRow("unknown source") << "nothing" << "Action1" << false << start;
    }

    // A drag moves the row block and the record together, or neither.
    void drag()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(bool, moved);
        QFETCH(QStringList, order);
        ActionFixture f;
        buildTree(f);
        QSignalSpy done(f.actions, &CActionReplayManager::notifyActionDragDone);
        const int src = source == QLatin1String("nothing") ? 9999999 : f.idOf(source);
        // An id of 0 means the top of the list, which is free for this use because no group,
        // action or step may have it. The large number stands for an id the tree does not hold.
        const int dest = target.isEmpty() ? 0 : target == QLatin1String("nothing") ? 9999999 : f.idOf(target);
        QCOMPARE(f.command("drag_item", {{"src_id", src}, {"dest_id", dest}}), moved);
        // The signal comes once for a refused drag too, with false as its argument, so a listener
        // can always end its drag state.
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.first().at(0).toBool(), moved);
        QStringList shown;
        for (const QString &line : f.tree()) {
            if (!line.contains(QLatin1String("  :  ")))
                shown << line;
        }
        QCOMPARE(shown, order);
        // The same expected list is used for rows and records, so a move made on one side only
        // cannot pass.
        QCOMPARE(f.records(), order);
        checkInvariants(f);
        // The parameter rows travel with their step.
        const int rotate = f.rowNamed("Batch Rotate");
        QCOMPARE(f.value(rotate + 1, "obj_name").toString(), QStringLiteral("Angle  :  90"));
    }

    void recording_data()
    {
        QTest::addColumn<QString>("cmdType");
        QTest::addColumn<QVariantMap>("map");
        QTest::addColumn<QStringList>("rows"); // empty: nothing recorded
        QTest::newRow("transform") << "BatchTransform"
                                   << QVariantMap{{"destDir", "/o"}, {"fileFormat", "png"}, {"quality", 90}}
                                   << QStringList{"Batch Transform", "Format  :  png", "Dest Dir  :  /o",
                                                  "Quality  :  90"};
        // The lowest quality accepted is -1, and it is shown as it stands. The next row goes one
        // lower and the whole step is refused.
        QTest::newRow("transform, quality -1") << "BatchTransform"
                                               << QVariantMap{{"destDir", "/o"}, {"fileFormat", "jpg"}, {"quality", -1}}
                                               << QStringList{"Batch Transform", "Format  :  jpg", "Dest Dir  :  /o",
                                                              "Quality  :  -1"};
        QTest::newRow("transform, quality -2")
            << "BatchTransform" << QVariantMap{{"destDir", "/o"}, {"fileFormat", "jpg"}, {"quality", -2}} << QStringList{};
        // A full turn backwards is still accepted, while 361 in the next row is past the limit and
        // records nothing.
        QTest::newRow("rotate -360") << "BatchRotate" << QVariantMap{{"destDir", "/o"}, {"angle", -360}}
                                     << QStringList{"Batch Rotate", "Angle  :  -360", "Dest Dir  :  /o",
                                                    "Over Write  :  No", "Save to source directory  :  No"};
        QTest::newRow("rotate 361") << "BatchRotate" << QVariantMap{{"destDir", "/o"}, {"angle", 361}} << QStringList{};
        // With isSourceDir set and no destDir, Dest Dir is filled from the folder of the source
        // picture: /pics/a.png gives /pics.
        QTest::newRow("scale beside the sources")
            << "BatchScale_0" << QVariantMap{{"isSourceDir", true}, {"width", 50}, {"height", 40}}
            << QStringList{"Batch Scale", "Dest Dir  :  /pics", "Width  :  50", "Height  :  40", "Over Write  :  No"};
        // BatchScale_1 shares its step name with BatchScale_0 but has two more rows, and shows
        // Over Write as Yes although the command does not name it.
        QTest::newRow("scale 1") << "BatchScale_1"
                                 << QVariantMap{{"destDir", "/o"}, {"width", 5}, {"height", 4}, {"keepRatio", true}}
                                 << QStringList{"Batch Scale",       "Dest Dir  :  /o",         "Width  :  5",
                                                "Height  :  4",      "Over Write  :  Yes",      "Keep AspectRatio  :  Yes",
                                                "Force Amplify  :  No"};
        // A missing width refuses the step as a whole; no row with a default is made.
        QTest::newRow("scale without a width") << "BatchScale_0" << QVariantMap{{"destDir", "/o"}, {"height", 4}}
                                               << QStringList{};
        // A watermark with neither text nor picture is still recorded, with absent values shown as
        // 0, No or nothing. Transparency is turned round on the way: 30 percent becomes 1 - 0.30 =
        // 0.7.
        QTest::newRow("watermark without text or picture")
            << "BatchWatermark" << QVariantMap{{"destDir", "/o"}, {"transparency", 30}, {"watermarkPosType", "sudoku"}}
            << QStringList{"BatWatermark",           "Explicit  :  Yes",     "Sudoku  :  Yes",
                           "Dest Dir  :  /o",        "fontSize  :  0",       "Angle  :  0",
                           "Water Picture Size  :  0", "transparency  :  0.7", "color  :  ",
                           "font family  :  ",       "bold  :  No",          "italics  :  No",
                           "underline  :  No",       "Density  :  0"};
        // With fixMode on, the four distance rows are left out. Height was not given and shows as
        // 0.
        QTest::newRow("crop, fixed size") << "BatchCrop"
                                          << QVariantMap{{"destDir", "/o"}, {"alignType", "center"}, {"fixMode", true},
                                                         {"width", 30}}
                                          << QStringList{"Bat Crop",       "Dest Dir  :  /o", "Center  :  Yes",
                                                         "X Pos  :  0",    "Y Pos  :  0",     "width  :  30",
                                                         "height  :  0",   "Fix seiz  :  Yes"};
        // No alignType gives a Customize row in place of the named position, and without fixMode
        // the four distances appear, 0 where the command has none.
        QTest::newRow("crop, margins") << "BatchCrop" << QVariantMap{{"destDir", "/o"}, {"leftMagin", 3}}
                                       << QStringList{"Bat Crop",           "Dest Dir  :  /o",      "Customize  :  Yes",
                                                      "X Pos  :  0",        "Y Pos  :  0",          "width  :  0",
                                                      "height  :  0",       "Fix seiz  :  No",      "Left distance  :  3",
                                                      "Right distance  :  0", "Top distance  :  0",
                                                      "Bottom distance  :  0"};
    }

    void recording()
    {
        QFETCH(QString, cmdType);
        QFETCH(QVariantMap, map);
        QFETCH(QStringList, rows);
        ActionFixture f;
        // Only the folder of this path matters here; the scale row that saves beside its sources
        // reads it.
        f.host.images << QStringLiteral("/pics/a.png");
        f.recordInto("Action1", cmdType, map);
        // The first two rows are Group1 and Action1. Action1 is the last action of the list, so
        // everything behind them was recorded just now.
        QStringList added = f.tree().mid(2);
        for (QString &line : added)
            line = line.mid(2);
        QCOMPARE(added, rows);
        const QVector<CActionStep> steps = f.actions->groups().first().actions.first().steps;
        QCOMPARE(steps.size(), rows.isEmpty() ? 0 : 1);
        // A refused command leaves no step, and first() on an empty vector is not allowed.
        if (!rows.isEmpty()) {
            QCOMPARE(steps.first().paraMap.value("cmdType").toString(), cmdType);
            // The first expected row is the step itself, the rest are its parameters, hence one
            // fewer.
            QCOMPARE(steps.first().params.size(), rows.size() - 1);
        }
        // A command refused for a bad value is dropped without a word. Only command types that
        // cannot be recorded at all open a box, as the next test shows.
        QVERIFY(f.actionHost.boxes.isEmpty());
        checkInvariants(f);
    }

    void commandsThatCannotBeRecordedAreNamed_data()
    {
        QTest::addColumn<QString>("cmdType");
        // The text is the command word with a space put after "Batch", followed by a fixed ending:
        // BatchGenPDF becomes "Batch GenPDF".
        QTest::addColumn<QString>("box");
        QTest::newRow("rename") << "BatchRename" << "Batch Rename is currently not supported.";
        QTest::newRow("pdf") << "BatchGenPDF" << "Batch GenPDF is currently not supported.";
        QTest::newRow("video") << "BatchPic2Video" << "Batch Pic2Video is currently not supported.";
        QTest::newRow("pdf pages") << "BatchPdf2Png" << "Batch Pdf2Png is currently not supported.";
    }

    void commandsThatCannotBeRecordedAreNamed()
    {
        QFETCH(QString, cmdType);
        QFETCH(QString, box);
        ActionFixture f;
        f.recordInto("Action1", cmdType, {{"destDir", "/o"}});
        QCOMPARE(f.actionHost.boxes, QStringList{box});
        QCOMPARE(f.rows(), 2);
        QVERIFY(f.actions->groups().first().actions.first().steps.isEmpty());
    }

    // The batch manager hands the commands it starts to the recorder, and
    // only while an action records.
    void theBatchManagerRecordsWhatItStarts()
    {
        // Declared before the fixture, so it is destroyed after it and the folder outlives the
        // manager's work in it.
        vmctest::TempFolder folder;
        ActionFixture f;
        f.host.images << writePicture(folder.file("src/a.png"), 20, 10);
        const QVariantMap rotate{{"cmdType", "BatchRotate"}, {"destDir", folder.file("out")}, {"angle", 90}};
        // The same command runs before, during and after recording. Only the middle run may leave
        // a step, which the single step at the end proves.
        QVERIFY(f.run(rotate));
        QCOMPARE(f.rows(), 2);
        f.startRecording("Action1");
        QVERIFY(f.run(rotate));
        // Refused commands start nothing and record nothing.
        QVERIFY(!f.batch->batchProcess({{"cmdType", "BatchTransform"}, {"destDir", folder.file("out")}}));
        f.command("stop_record");
        QVERIFY(f.run(rotate));
        QCOMPARE(f.tree().mid(2, 1), QStringList{"2 Batch Rotate"});
        QCOMPARE(f.actions->groups().first().actions.first().steps.size(), 1);
        // The step keeps the command map exactly as it was started, which is what a later replay
        // needs.
        QCOMPARE(f.actions->groups().first().actions.first().steps.first().paraMap, rotate);
    }

    // A selected step records into its action; an id the tree does not know
    // gets an action with a row.
    void recordingTargetsAShownAction()
    {
        ActionFixture f;
        buildTree(f);
        f.recordInto("Batch Rotate", "BatchRotate", {{"destDir", "/x"}, {"angle", 180}});
        // Action2 is at index 1 and had two steps from buildTree; the new one makes three.
        QCOMPARE(f.actions->groups().first().actions.at(1).steps.size(), 3);
        QVERIFY(f.tree().contains("2 Angle  :  180"));
        // The key 4242424 belongs to no action, so a new one named Fresh is made in Group2 under
        // an id of its own; the key passed in is not taken over.
        QVERIFY(f.command("start_record", {{"group_name", "Group2"}, {"group_key", f.idOf("Group2")},
                                           {"action_name", "Fresh"}, {"action_key", 4242424}}));
        QVERIFY(f.actions->isRecording());
        // Calls the recorder directly, without the batch manager, so no picture has to be
        // processed.
        f.actions->recordBatchStep("BatchRotate", {{"cmdType", "BatchRotate"}, {"destDir", "/x"}, {"angle", 270}});
        QVERIFY(f.tree().contains("1 Fresh"));
        QVERIFY(f.tree().contains("2 Angle  :  270"));
        QVERIFY(f.idOf("Fresh") != 4242424);
        // Checked while recording is still on, since rows and records must agree after each step
        // and not only at the end.
        checkInvariants(f);
        f.command("stop_record");
        // Stopping also clears the current action; -1 means there is none.
        QCOMPARE(f.actions->currentActionId(), -1);
    }

    void parameterTexts_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("yes") << QVariant(true) << "p  :  Yes";
        QTest::newRow("no") << QVariant(false) << "p  :  No";
        QTest::newRow("int") << QVariant(90) << "p  :  90";
        QTest::newRow("half") << QVariant(0.5) << "p  :  0.5";
        // Doubles use the short notation, which switches to an exponent for very small values.
        QTest::newRow("small") << QVariant(0.00002) << "p  :  2e-05";
        QTest::newRow("text") << QVariant(QStringLiteral("png")) << "p  :  png";
        // A value with no text form leaves the name and the separator, with nothing behind them.
        QTest::newRow("list") << QVariant(QVariantList{1}) << "p  :  ";
    }

    void parameterTexts()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        // paramRowName is static and works on the parameter alone, so no fixture is needed.
        QCOMPARE(CActionReplayManager::paramRowName({QStringLiteral("p"), value}), text);
    }

    // ---- the action file ----

    void exportThenImportRestoresTheTree()
    {
        vmctest::TempFolder folder;
        ActionFixture f;
        buildTree(f);
        // The new name and the collapsed step exist only in the rows, so they come back only if
        // the file stores the rows as well as the records.
        QVERIFY(f.command("rename", {{"obj_id", f.idOf("Action3")}, {"obj_name", "Renamed"}}));
        QVERIFY(f.command("do_expand", {{"obj_id", f.idOf("Batch Rotate")}, {"obj_expand", false}}));
        // Every value type in a step's command map.
        f.startRecording("Action1");
        f.actions->recordBatchStep("BatchCrop", {{"cmdType", "BatchCrop"}, {"destDir", "/o"}, {"fixMode", true},
                                                 {"ratio", 0.25}, {"list", QVariantList{1, 2}}});
        f.command("stop_record");
        // The state is noted before the export, and every comparison after the import is made
        // against these copies.
        const QStringList rows = f.tree();
        const QStringList visibleFlags = f.flags("obj_visible");
        const QStringList checkFlags = f.flags("obj_checked");
        const QStringList records = f.records();
        // Ids are written to the file and restored, so this one finds the same step again after
        // the import.
        const int cropId = f.idOf("Bat Crop");

        // The file chosen here answers both file dialogs, the one for export and the one for
        // import.
        f.actionHost.chosenFile = folder.file("x.as");
        QVERIFY(f.command("export"));
        QVERIFY(QFileInfo::exists(folder.file("x.as")));
        // Group1 is deleted so the import has something to bring back. Group2 is still there, and
        // since the rows must match exactly, an import has to replace the tree and not add to it.
        f.actionHost.answers << 0;
        QVERIFY(f.command("delete", {{"obj_id", f.idOf("Group1")}}));
        QSignalSpy loaded(f.actions, &CActionReplayManager::notifyActionPresetLoaded);
        QVERIFY(f.command("import"));
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(f.actionHost.fileKinds, QStringList({"action_export", "action_import"}));
        QCOMPARE(f.tree(), rows);
        QCOMPARE(f.flags("obj_visible"), visibleFlags);
        QCOMPARE(f.flags("obj_checked"), checkFlags);
        QCOMPARE(f.records(), records);
        QVERIFY(records.contains("1 Action3")); // the record keeps its first name
        checkInvariants(f);

        int g = -1;
        const CActionStep *crop = nullptr;
        for (const CActionGroup &group : f.actions->groups())
            for (const CActionItem &action : group.actions)
                for (const CActionStep &step : action.steps)
                    if (step.id == cropId)
                        crop = &step;
        Q_UNUSED(g);
        QVERIFY(crop);
        QCOMPARE(crop->paraMap.value("fixMode"), QVariant(true));
        QCOMPARE(crop->paraMap.value("ratio"), QVariant(0.25));
        QCOMPARE(crop->paraMap.value("destDir"), QVariant(QStringLiteral("/o")));
        QVERIFY(crop->paraMap.contains("list"));
        // A list is not a type the file can hold. Its key survives the round trip, but the value
        // comes back invalid.
        QVERIFY(!crop->paraMap.value("list").isValid());
        QCOMPARE(crop->params.at(2).value, QVariant(0)); // X Pos, an int

        // The typed values as the file holds them.
        const QJsonObject root = QJsonDocument::fromJson(vmctest::readBytes(folder.file("x.as"))).object();
        // The rows are stored one for one, parameter rows included.
        QCOMPARE(root.value("model_data").toArray().size(), rows.size());
        // The path leads through Group1 and its second action, Action2, to that action's first
        // step, Batch Transform. Its parameters are in row order: Format at 0, Dest Dir at 1,
        // Quality at 2.
        const QJsonObject transform =
            root.value("group_array").toArray().at(0).toObject().value("action_array").toArray().at(1).toObject()
                .value("step_array").toArray().at(0).toObject();
        const QJsonObject quality = transform.value("para_array").toArray().at(2).toObject();
        // Each value is stored with a number for its type: 2 goes with the whole number 90, 10
        // with the text png. Changing these numbers would make files saved earlier unreadable.
        QCOMPARE(quality.value("value_type").toInt(), 2);
        QCOMPARE(quality.value("value_value").toInt(), 90);
        const QJsonObject format = transform.value("para_array").toArray().at(0).toObject();
        QCOMPARE(format.value("value_type").toInt(), 10);
        QCOMPARE(format.value("value_value").toString(), QStringLiteral("png"));
    }

    void aFileThatCannotBeWrittenIsToldAndLeavesNothing()
    {
        vmctest::TempFolder folder;
        ActionFixture f;
        // A plain file used as if it were a folder: nothing can be created below it, so opening
        // the path fails.
        const QString blocker = folder.write("plain", "x");
        QVERIFY(!f.actions->saveToFile(blocker + QStringLiteral("/x.as")));
        QCOMPARE(f.actionHost.boxes.size(), 1);
        // Only the beginning is compared, since the rest of the message is free to vary.
        QVERIFY(f.actionHost.boxes.first().startsWith("Open file failed:"));
        QCOMPARE(vmctest::readBytes(blocker), QByteArray("x"));
    }

    void unsoundFilesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // This row and the group below it make a sound pair, so most cases can spoil one thing and
        // leave the rest right.
        const QByteArray row = R"({"obj_id": 5, "obj_level": 0, "obj_name": "G"})";
        const QByteArray group = R"({"obj_id": 5, "obj_name": "G", "action_array": []})";
        // The stated return type turns the sum into a real byte array, even where Qt's plus
        // operator yields a lazy builder that refers to temporaries.
        auto file = [](const QByteArray &rows, const QByteArray &groups) -> QByteArray {
            return "{\"model_data\": [" + rows + "], \"group_array\": [" + groups + "]}";
        };
        QTest::newRow("not json") << QByteArray("<xml/>");
        QTest::newRow("empty object") << QByteArray("{}");
        QTest::newRow("an array") << QByteArray("[1, 2]");
        // Rows and records have to come together; either one without the other is refused.
        QTest::newRow("rows only") << file(row, "");
        QTest::newRow("groups only") << file("", group);
        // An id of 0 is kept for parameter rows, so a group must not have it.
        QTest::newRow("id 0") << file(R"({"obj_id": 0, "obj_level": 0})", R"({"obj_id": 0})");
        // Repeated on both sides, so rows and records still match each other and only the
        // repetition is wrong.
        QTest::newRow("repeated id") << file(row + "," + row, group + "," + group);
        QTest::newRow("row naming no record") << file(row + R"(, {"obj_id": 6, "obj_level": 1})", group);
        // Id 5 is known, but as a group, which belongs on level 0. Matching the id alone is not
        // enough.
        QTest::newRow("row of another level") << file(R"({"obj_id": 5, "obj_level": 1})", group);
        QTest::newRow("level out of range") << file(row + R"(, {"obj_id": 0, "obj_level": 7})", group);
        // The number is valid JSON but far outside the range of an int id.
        QTest::newRow("id too large") << file(R"({"obj_id": 1e30, "obj_level": 0})", R"({"obj_id": 1e30})");
        QByteArray many;
        for (int i = 0; i < 1000000; ++i)
            many += "{},";
        // JSON allows no comma before the closing bracket. Left in, the file would be refused as
        // unreadable and the case would not be about its rows.
        many.chop(1);
        QTest::newRow("a million rows") << file(many, group);
        // Blanks after the closing brace are valid JSON and the content is sound, so the size
        // alone, just over 52,428,800 bytes, is the reason to refuse it.
        QTest::newRow("50 MB") << file(row, group) + QByteArray(50 * 1024 * 1024, ' ');
    }

    void unsoundFilesChangeNothing()
    {
        QFETCH(QByteArray, bytes);
        vmctest::TempFolder folder;
        ActionFixture f;
        const QStringList before = f.tree();
        QVERIFY(!f.actions->loadFromFile(folder.write("bad.as", bytes)));
        // A file that does not exist is treated like an unsound one: false, and the tree stays.
        QVERIFY(!f.actions->loadFromFile(folder.file("missing.as")));
        QCOMPARE(f.tree(), before);
        QCOMPARE(f.records(), QStringList({"0 Group1", "1 Action1"}));
    }

    // Missing keys and wrong types read as their defaults; a NUL ends the text.
    void aHalfEmptyFileLoadsItsDefaults()
    {
        vmctest::TempFolder folder;
        ActionFixture f;
        // Row 7 has a number for its name, a text for its visible flag and no level. Step 9 has no
        // row at all and still loads, whereas a row without a record is refused in the test above.
        static const char bytes[] = R"({"model_data": [{"obj_id": 7, "obj_name": 3, "obj_visible": "yes"},
            {"obj_id": 8, "obj_level": 1, "obj_name": "A"}],
            "group_array": [{"obj_id": 7, "action_array": [{"obj_id": 8, "obj_name": "A",
            "step_array": [{"obj_id": 9, "para_map": [{"key": "cmdType", "value_type": 10, "value_value": 4},
            {"key": "angle", "value_type": 2, "value_value": 90}, {"key": "angle", "value_type": 2, "value_value": 180},
            {"key": "odd", "value_type": 77, "value_value": 1}]}]}]}]})"
                                 "\0garbage";
        // The length is given because a constructor reading up to the first NUL would drop the
        // garbage this test needs. One is taken off for the NUL the compiler adds at the end.
        QVERIFY(f.actions->loadFromFile(folder.write("half.as", QByteArray(bytes, int(sizeof(bytes)) - 1))));
        // The number 3 is not taken over as text, so the group's name is empty; its missing level
        // reads as 0.
        QCOMPARE(f.tree(), QStringList({"0 ", "1 A"}));
        // Neither the text "yes" nor a missing key counts as true.
        QCOMPARE(f.flags("obj_visible"), QStringList({"=0", "A=0"}));
        const CActionStep step = f.actions->groups().first().actions.first().steps.first();
        // The type says text but the value is a number, which gives an empty text, still valid. An
        // unknown type, as with the key odd, gives an invalid value instead.
        QCOMPARE(step.paraMap.value("cmdType"), QVariant(QString()));
        // The key angle occurs twice, first with 90 and then with 180; the later one wins.
        QCOMPARE(step.paraMap.value("angle"), QVariant(180));
        QVERIFY(!step.paraMap.value("odd").isValid());
    }

    void aPresetFileIsReadAtStart()
    {
        vmctest::TempFolder folder;
        {
            // The inner block ends the fixture before the manager is asked for again, so the
            // manager below starts anew and finds the saved file.
            ActionFixture f;
            buildTree(f);
            QVERIFY(f.actions->saveToFile(ActionFixture::presetFile()));
        }
        // Not through the fixture: it removes the preset file.
        CActionReplayManager *actions = CActionReplayManager::GetInstance();
        // Two groups, three actions and two steps make 7 rows; the parameters, three for the
        // transform and four for the rotation, add another 7.
        QCOMPARE(actions->listModel()->length(), 14);
        QCOMPARE(actions->groups().size(), 2);
        CActionReplayManager::ReleaseInstance();
        // Removed so that a manager started later does not begin with this tree.
        QFile::remove(ActionFixture::presetFile());
    }

private:
    // Records the same command twice into A0, which the caller must have created right behind
    // Action1 in the first group, because the steps are read from index 1.
    static void startRecordingAndRecordTwice(ActionFixture &f)
    {
        f.startRecording("A0");
        for (int i = 0; i < 2; ++i)
            f.actions->recordBatchStep("BatchRotate", {{"cmdType", "BatchRotate"}, {"destDir", "/o"}, {"angle", 90}});
        f.command("stop_record");
        const QVector<CActionStep> steps = f.actions->groups().first().actions.at(1).steps;
        // Equal commands are not merged; each becomes a step of its own with its own id.
        QCOMPARE(steps.size(), 2);
        QVERIFY(steps.at(0).id != steps.at(1).id);
    }
};

// The class is declared in a source file and uses Q_OBJECT, so the moc output has to be included
// at the end, after the full declaration.
VMC_TEST_CLASS(TestActionTree)
#include "tst_action_tree.moc"
