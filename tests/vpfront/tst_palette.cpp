/*
 * Checks the category buttons and palette rows of the block panel. The first two tests drive the
 * controller of a fixture and read its category model back as string lists, one list per key. The
 * next two call the palette functions directly, with an owner context filled in by hand instead of
 * a real page or object. The last goes through the controller again, to see that the rows follow
 * the stored program texts and the current selection.
 */
#include "TestMain.h"
#include "VPFixture.h"

#include "vpfront/VPPalette.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtTest>

namespace {

// Position n in the result is row n of the model, so an index found here can be compared with
// findIndex. Booleans come out as "true" and "false", and a row without the key gives an empty
// string.
QStringList column(CObjectListModel *model, const QString &key)
{
    QStringList values;
    for (int row = 0; row < model->length(); ++row)
        values << model->get(row).value(key).toString();
    return values;
}

// Keeps the order of the rows. A row without a "show" entry counts as hidden, because an invalid
// QVariant converts to false.
QStringList shownOpcodes(const QVariantList &rows, const QString &blockType)
{
    QStringList opcodes;
    for (const QVariant &value : rows) {
        const QVariantMap row = value.toMap();
        if (row.value("block_type") == blockType && row.value("show").toBool())
            opcodes << row.value("opcode").toString();
    }
    return opcodes;
}

} // namespace

// The category buttons and the palette rows the current owner sees.
class TestPalette : public QObject
{
    Q_OBJECT

private slots:
    void categoriesInBothModes()
    {
        vptest::Fixture f;
        // Declared after the fixture and so destroyed before it: the QML context goes while the
        // controller it was set up from still exists.
        QQmlEngine engine;
        f.vp.initBlockTypeModel(engine.rootContext());
        CObjectListModel *model = f.vp.blockTypeModel();
        // QML must see the very object the controller answers, not a second model, or later
        // changes would not reach the buttons.
        QCOMPARE(engine.rootContext()->contextProperty("blockTypeModel").value<QObject *>(), model);
        QCOMPARE(column(model, "block_type"),
                 (QStringList{"motion", "looks", "sound", "event", "control", "sensing", "operator", "video", "attr",
                              "data", "pen", "translate"}));
        // First and last "true" both at row 0 mean that exactly one category is checked, the
        // first.
        QCOMPARE(column(model, "checked").indexOf("true"), 0);
        QCOMPARE(column(model, "checked").lastIndexOf("true"), 0);
        QCOMPARE(column(model, "icon_source").first(), QStringLiteral("/vp/img_motion.svg"));
        QCOMPARE(column(model, "title").first(), QString()); // no translation loaded

        QSignalSpy mode(&f.vp, &CKVVPController::hardwareModeChanged);
        f.vp.setHardwareMode(true);
        f.vp.setHardwareMode(true);
        // Setting the same mode a second time must not signal again, so two calls give one signal.
        QCOMPARE(mode.count(), 1);
        // The mode change replaces the rows in the same model object: the pointer taken before the
        // switch is still used here. The check is back on the first row.
        QCOMPARE(column(model, "block_type"), (QStringList{"control", "operator", "data", "uno"}));
        QCOMPARE(column(model, "checked"), (QStringList{"true", "false", "false", "false"}));
        QCOMPARE(column(model, "title").last(), QStringLiteral("Arduino"));
    }

    void showAndCheck()
    {
        vptest::Fixture f;
        QQmlEngine engine;
        f.vp.initBlockTypeModel(engine.rootContext());
        CObjectListModel *model = f.vp.blockTypeModel();
        const QStringList before = column(model, "show");
        // "uno" is a category of the hardware mode only, so the call finds no row here and must
        // leave all the others as they were.
        f.vp.setBlockTypeShow("uno", false); // not in this mode
        QCOMPARE(column(model, "show"), before);
        f.vp.setBlockTypeShow("attr", false);
        QCOMPARE(model->get(model->findIndex("block_type", "attr")).value("show").toBool(), false);
        // Without the second argument the category is shown again.
        f.vp.setBlockTypeShow("attr");
        QCOMPARE(model->get(model->findIndex("block_type", "attr")).value("show").toBool(), true);

        f.vp.setCurrBlockType("pen");
        QCOMPARE(column(model, "checked").indexOf("true"), model->findIndex("block_type", "pen"));
        // Hiding the checked category leaves it checked; checking a hidden one checks none.
        f.vp.setBlockTypeShow("pen", false);
        QCOMPARE(column(model, "checked").indexOf("true"), model->findIndex("block_type", "pen"));
        // "pen" is still hidden at this point, so the same call that checked it above now clears
        // the check.
        f.vp.setCurrBlockType("pen");
        QVERIFY(!column(model, "checked").contains("true"));
        // An unknown name also clears the check instead of keeping the previous one.
        f.vp.setCurrBlockType("nothing");
        QVERIFY(!column(model, "checked").contains("true"));
    }

    void paletteRowsOfTheModes()
    {
        // Asked without an owner, so the "show" values are those the rows carry before any page or
        // object is considered.
        const QVariantList normal = vppalette::paletteRows(false);
        QStringList labels;
        for (const QVariant &row : normal) {
            const QString opcode = row.toMap().value("opcode").toString();
            // The hyphen matters: headings such as "role_var_label" end in "_label" and are not
            // collected, which leaves one label per category.
            if (opcode.endsWith("-label"))
                labels << opcode;
        }
        QCOMPARE(labels, (QStringList{"motion-label", "looks-label", "sound-label", "event-label", "control-label",
                                      "sensing-label", "operator-label", "video-label", "attr-label", "data-label",
                                      "pen-label", "music-label", "translate-label", "ai-label"}));
        // The music and ai labels are in the table, yet no row of either type is shown; neither
        // type has a category button in the first test.
        QVERIFY(shownOpcodes(normal, "music").isEmpty());
        QVERIFY(shownOpcodes(normal, "ai").isEmpty());
        QCOMPARE(shownOpcodes(normal, "attr"), QStringList{"attr-label"});
        QVERIFY(!shownOpcodes(normal, "sensing").contains("sensing_username"));
        const QVariantList hardware = vppalette::paletteRows(true);
        // Only the two ends of the hardware table are pinned, so rows may be added between them
        // without touching this test.
        QCOMPARE(hardware.first().toMap().value("opcode").toString(), QStringLiteral("control-label"));
        QCOMPARE(hardware.last().toMap().value("opcode").toString(), QStringLiteral("uno_systemusetime"));
    }

    void rowVisibility_data()
    {
        QTest::addColumn<QString>("opcode");
        QTest::addColumn<QString>("owner"); // page, object, pageobject (an animated image shown as a page)
        QTest::addColumn<int>("pageNumber");
        QTest::addColumn<QString>("names"); // gv, rv, gl, rl present
        QTest::addColumn<bool>("shown");
        // Pairs of rows share an opcode and change the owner, so that a difference in the result
        // comes from the owner. An empty list of names means that the owner sees no variables and
        // no lists.
        QTest::newRow("object block on a page") << "motion_movesteps" << "page" << 1 << "" << false;
        QTest::newRow("object block on an object") << "motion_movesteps" << "object" << 1 << "" << true;
        QTest::newRow("page note on a page") << "selected-canvas-info" << "page" << 1 << "" << true;
        QTest::newRow("page note on an object") << "selected-canvas-translate-info" << "object" << 1 << "" << false;
        // An animated image shown as a page is an object, but this block is withheld from it; the
        // distance block two rows below is an object block that it does get.
        QTest::newRow("not for a background") << "sensing_touchingobject" << "pageobject" << 1 << "" << false;
        QTest::newRow("not for a background, plain object") << "sensing_touchingobject" << "object" << 1 << "" << true;
        QTest::newRow("objects only, background") << "sensing_distanceto" << "pageobject" << 1 << "" << true;
        QTest::newRow("green flag on page 1") << "event_whenflagclicked" << "page" << 1 << "" << true;
        QTest::newRow("green flag on page 2") << "event_whenflagclicked" << "object" << 2 << "" << false;
        // Lists do not count as variables: with "gl" alone the variable block stays hidden. The
        // row "list block without lists" checks the opposite direction with "gv,rv".
        QTest::newRow("set variable without variables") << "data_setvariableto" << "page" << 1 << "gl" << false;
        QTest::newRow("set variable with a global one") << "data_setvariableto" << "page" << 1 << "gv" << true;
        QTest::newRow("list block with a role list") << "list_hidelist" << "object" << 1 << "rl" << true;
        QTest::newRow("list block without lists") << "list_addtolist" << "object" << 1 << "gv,rv" << false;
        // The label of the role's variables needs a role variable; a global one, which is enough
        // for the set block, does not bring it up.
        QTest::newRow("role variable label") << "role_var_label" << "object" << 1 << "gv" << false;
        QTest::newRow("global list label") << "global_lists_label" << "page" << 1 << "gl" << true;
        QTest::newRow("create button always") << "create-variable-button" << "page" << 2 << "" << true;
        // An object on page 1 is shown most blocks, so a hidden result here comes from the row
        // itself and not from its owner.
        QTest::newRow("never offered") << "music_getTempo" << "object" << 1 << "" << false;
    }
    void rowVisibility()
    {
        QFETCH(QString, opcode);
        QFETCH(QString, owner);
        QFETCH(int, pageNumber);
        QFETCH(QString, names);
        QFETCH(bool, shown);
        QVariantMap row;
        // The loop does not stop at a match, so if an opcode were listed twice the last row would
        // be the one tested.
        for (const QVariant &value : vppalette::paletteRows(false)) {
            if (value.toMap().value("opcode") == opcode)
                row = value.toMap();
        }
        // A misspelt opcode would leave the row empty, and a case that expects false could then
        // pass without testing anything.
        QVERIFY(!row.isEmpty());
        vppalette::OwnerContext context;
        // The two flags together describe the three owners: "page" gives false and false, "object"
        // true and false, "pageobject" true and true.
        context.ownerIsObject = owner != "page";
        context.subTypeIsPage = owner == "pageobject";
        context.pageNumber = pageNumber;
        // Splitting an empty string yields one empty entry, which matches none of the four codes,
        // so all flags become false. "gv,rv" sets the two variable flags.
        const QStringList present = names.split(',');
        context.hasGlobalVariables = present.contains("gv");
        context.hasRoleVariables = present.contains("rv");
        context.hasGlobalLists = present.contains("gl");
        context.hasRoleLists = present.contains("rl");
        QCOMPARE(vppalette::isRowShown(row, context), shown);
    }

    // The controller answers the rows for its current owner.
    void rowsForTheCurrentOwner()
    {
        vptest::Fixture f;
        // The variable goes into the document's own program and nothing is selected yet, so the
        // first answer is the one for the page.
        vpjson::setProgram(f.doc, vptest::j("{'variables':[{'name':'score'}]}"));
        QVariantList rows = f.vp.paletteRows();
        QVERIFY(shownOpcodes(rows, "motion").contains("selected-canvas-info"));
        QVERIFY(!shownOpcodes(rows, "motion").contains("motion_movesteps"));
        QVERIFY(shownOpcodes(rows, "data").contains("global_var_label"));
        QVERIFY(!shownOpcodes(rows, "data").contains("list_addtolist"));
        CKVRootObject *cat = f.addShape("cat");
        // The list is stored in the shape's own program text, which makes it a role list: the
        // page's answer above had no list blocks.
        cat->setOtherParams("vpjson", vptest::j("{'lists':[{'name':'bag'}]}"));
        f.select(cat);
        // The rows are a value, not a live view, so they have to be asked for again after the
        // selection changes.
        rows = f.vp.paletteRows();
        QVERIFY(shownOpcodes(rows, "motion").contains("motion_movesteps"));
        QVERIFY(shownOpcodes(rows, "data").contains("role_lists_label"));
        QVERIFY(shownOpcodes(rows, "data").contains("list_addtolist"));
    }
};

VMC_TEST_CLASS(TestPalette)
#include "tst_palette.moc"
