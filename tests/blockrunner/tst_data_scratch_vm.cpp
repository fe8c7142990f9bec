/*
 * Builds one block program as JSON, plays it in two independent places and compares the final
 * state. The builder collects blocks in an array, and its text, stored on a page object, drives
 * both sides. The page is exported before its own engine runs, so the player starts from the
 * initial values and not from results. The player's end state is then compared with what the
 * displays and the engine's list hold. Tables, displays and program have to agree on variable
 * names, since names are what link them.
 */
#include "EngineFixture.h"
#include "ScratchPlayer.h"
#include "TestMain.h"

#include "framework/ObjectTypes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace datavm {


// A program built block by block: commands chained under one green flag,
// reporters plugged into inputs by id.
class Sample
{
public:
    // The hat block becomes s0 and the first tail of the chain, so the first call to then() always
    // finds a block to link from.
    Sample() { m_last = add("event_whenflagclicked", {}, {}, true); }

    // Stores a block without linking it: "next" stays null and m_last is untouched. That suits
    // reporters, which are reached only through the id returned here. Commands go through then().
    QString add(const QString &opcode, const QJsonObject &inputs = {}, const QJsonObject &fields = {},
                bool top = false)
    {
        // The array size serves as the next number: s0, s1, s2. Ids stay unique because blocks are
        // appended or replaced in place, never removed.
        const QString id = QStringLiteral("s%1").arg(m_blocks.size());
        QJsonObject b{{"id", id}, {"opcode", opcode}, {"topLevel", top}, {"inputs", inputs},
                      {"fields", fields}, {"next", QJsonValue()}};
        if (top) {
            b.insert("x", "10");
            b.insert("y", "10");
        }
        m_blocks.append(b);
        return id;
    }
    // A command after the last one.
    void then(const QString &opcode, const QJsonObject &inputs = {}, const QJsonObject &fields = {})
    {
        // The new block is already in the array when the loop runs, so one pass can set both ends
        // of the link: "next" on the old tail and "parent" on the new block.
        const QString id = add(opcode, inputs, fields);
        for (int i = 0; i < m_blocks.size(); ++i) {
            // at() yields a copy, so a changed block has to be written back with replace() or the
            // link would be lost.
            QJsonObject b = m_blocks.at(i).toObject();
            if (b.value("id") == m_last) {
                b.insert("next", id);
                m_blocks.replace(i, b);
            }
            if (b.value("id") == id) {
                b.insert("parent", m_last);
                m_blocks.replace(i, b);
            }
        }
        // Moves only after the loop, which still needs the old tail's id. With s0 as tail and s1
        // added, s0 gets next s1, s1 gets parent s0, and s1 becomes the tail.
        m_last = id;
    }
    // Adds the blocks to a copy of the tables, so the caller's object stays unchanged. A "blocks"
    // key already in the tables would be replaced.
    QString text(const QJsonObject &tables) const
    {
        QJsonObject top = tables;
        top.insert("blocks", m_blocks);
        return QString::fromUtf8(QJsonDocument(top).toJson(QJsonDocument::Compact));
    }

private:
    QJsonArray m_blocks;
    QString m_last;
};

// The same shape serves for literal inputs and for fields such as a variable's name.
QJsonObject lit(const QString &text)
{
    return QJsonObject{{"value", text}};
}
// An input fed by another block: "extern" holds that block's id, and the text sits beside it under
// "value".
QJsonObject ext(const QString &reporter, const QString &text = QString())
{
    return QJsonObject{{"value", text}, {"extern", reporter}};
}

} // namespace datavm

using namespace datavm;

// A page whose program uses every operator, variable and list block is
// exported as a Scratch 3 project; the independent player and our engines both
// play it, and the variables and lists end the same. Left out on purpose,
// because the two sides differ there: case-sensitive text comparison, comparing
// a number with a text, rounding -2.5, and adding a text (joined here, counted
// as 0 there).
class TestDataScratchVm : public QObject
{
    Q_OBJECT

private:
    // Qt Test calls init() before and cleanup() after each test function, so a page with its
    // changed values never carries over.
    std::unique_ptr<enginetest::PageFixture> f;

    // Creates a display of the given type on the page, tied by name and owner GUID to the object
    // whose program uses it. The owner must therefore exist first.
    CKVRootObject *display(int type, const QString &name, const QString &owner)
    {
        CKVRootObject *obj = GetFramework()->createObject(type, -1, true, nullptr);
        obj->setOtherParams(QStringLiteral("vp_name"), name);
        obj->setOtherParams(QStringLiteral("vp_scope_page"), false);
        obj->setOtherParams(QStringLiteral("vp_owner"), owner);
        f->page->addObject(obj, QPointF(0, 0), false, false);
        return obj;
    }

private slots:
    void init() { f = std::make_unique<enginetest::PageFixture>(); }
    void cleanup() { f.reset(); }

    void variablesAndListsEndTheSame()
    {
        QString node;
        // Also fills node, which play() needs later. Without a player there is nothing to compare
        // with, so the test is skipped, not failed.
        if (const QString missing = scratchtest::missingPlayer(node); !missing.isEmpty())
            QSKIP(qPrintable(missing));

        Sample s;
        auto var = [](const QString &name) { return QJsonObject{{"VARIABLE", lit(name)}}; };
        auto bag = QJsonObject{{"LIST", lit("bag")}};
        // The value argument is evaluated before then() runs, so reporters get lower ids than the
        // command using them. This is harmless, as blocks refer to each other by id.
        auto set = [&](const QString &name, const QJsonObject &value) {
            s.then("data_setvariableto", {{"VALUE", value}}, var(name));
        };
        auto reporter = [&](const QString &opcode, const QJsonObject &inputs, const QJsonObject &fields = {}) {
            return s.add(opcode, inputs, fields);
        };
        // Adds a fresh data_value block on each call, so no two inputs share one block. The value
        // is read at run time: after 7 plus 5, both uses below see 12.
        auto x = [&] { return reporter("data_value", {}, var("x")); };

        set("x", lit("7"));
        s.then("data_changevariableby", {{"VALUE", lit("5")}}, var("x"));
        set("y", ext(reporter("operator_multiply", {{"NUM1", ext(x(), "1")}, {"NUM2", lit("3")}})));
        set("sum", ext(reporter("operator_add", {{"NUM1", lit("2")}, {"NUM2", lit(" 3")}})));
        set("diff", ext(reporter("operator_subtract", {{"NUM1", lit("2")}, {"NUM2", lit("9.5")}})));
        set("quot", ext(reporter("operator_divide", {{"NUM1", lit("7")}, {"NUM2", lit("2")}})));
        set("m1", ext(reporter("operator_mod", {{"NUM1", lit("-7")}, {"NUM2", lit("3")}})));
        set("m2", ext(reporter("operator_mod", {{"NUM1", lit("7")}, {"NUM2", lit("-3")}})));
        set("m3", ext(reporter("operator_mod", {{"NUM1", lit("7.5")}, {"NUM2", lit("2")}})));
        set("rounded", ext(reporter("operator_round", {{"NUM", lit("2.5")}})));
        set("rnd", ext(reporter("operator_random", {{"FROM", lit("4")}, {"TO", lit("4")}})));
        set("abs", ext(reporter("operator_mathop", {{"NUM", lit("-4")}}, {{"OPERATOR", lit("abs")}})));
        set("sqrt", ext(reporter("operator_mathop", {{"NUM", lit("16")}}, {{"OPERATOR", lit("sqrt")}})));
        set("floor", ext(reporter("operator_mathop", {{"NUM", lit("-2.5")}}, {{"OPERATOR", lit("floor")}})));
        set("sin", ext(reporter("operator_mathop", {{"NUM", lit("30")}}, {{"OPERATOR", lit("sin")}})));
        set("ten", ext(reporter("operator_mathop", {{"NUM", lit("2")}}, {{"OPERATOR", lit("10^")}})));
        // Compared as numbers, 10 > 9 is true; as text it would be false. With "not (1 = 2)" also
        // true, the "and" holds and logic ends as "is true".
        const QString gt = reporter("operator_gt", {{"OPERAND1", lit("10")}, {"OPERAND2", lit("9")}});
        const QString eq = reporter("operator_equals", {{"OPERAND1", lit("1")}, {"OPERAND2", lit("2")}});
        const QString no = reporter("operator_not", {{"OPERAND", ext(eq)}});
        const QString both = reporter("operator_and", {{"OPERAND1", ext(gt)}, {"OPERAND2", ext(no)}});
        set("logic", ext(reporter("operator_join", {{"STRING1", lit("is ")}, {"STRING2", ext(both)}})));
        set("lt", ext(reporter("operator_join", {{"STRING1", lit("")}, {"STRING2", ext(reporter("operator_lt", {{"OPERAND1", lit("apple")}, {"OPERAND2", lit("banana")}}))}})));
        set("len", ext(reporter("operator_length", {{"STRING", lit("hello")}})));
        set("letter", ext(reporter("operator_letter_of", {{"STRING", lit("hello")}, {"LETTER", lit("2")}})));
        set("has", ext(reporter("operator_join", {{"STRING1", lit("")}, {"STRING2", ext(reporter("operator_contains", {{"STRING1", lit("apple")}, {"STRING2", lit("pp")}}))}})));

        // Removes the initial "old"; were it to survive, every position below would shift.
        s.then("list_deletealloflist", {}, bag);
        s.then("list_addtolist", {{"ITEM", lit("a")}}, bag);
        s.then("list_addtolist", {{"ITEM", lit("b")}}, bag);
        s.then("list_addtolist", {{"ITEM", ext(x(), "")}}, bag);
        // Positions count from 1: a, b, 12 becomes z, a, b, 12. Replacing item 2 then gives z, y,
        // b, 12, and deleting item 3 leaves z, y, 12.
        s.then("list_insertatlist", {{"INDEX", lit("1")}, {"ITEM", lit("z")}}, bag);
        s.then("list_replaceitemoflist", {{"INDEX", lit("2")}, {"ITEM", lit("y")}}, bag);
        s.then("list_deleteoflist", {{"INDEX", lit("3")}}, bag);
        // The length is taken before the append, so 3 is added and the list becomes z, y, 12, 3.
        // Item 2 is then y, "12" is found at 3, and the count is 4.
        s.then("list_addtolist", {{"ITEM", ext(reporter("list_lengthoflist", {}, bag), "")}}, bag);
        set("item", ext(reporter("list_itemoflist", {{"INDEX", lit("2")}}, bag)));
        set("where", ext(reporter("list_itemnumoflist", {{"ITEM", lit("12")}}, bag)));
        set("count", ext(reporter("list_lengthoflist", {}, bag)));
        const QString contains = reporter("list_listcontainsitem", {{"ITEM", lit("y")}}, bag);
        // The join turns the boolean into text before it enters the list. The comparison below
        // reads non-number items with toString(), which would give an empty string for a JSON
        // boolean.
        const QString asText = reporter("operator_join", {{"STRING1", lit("")}, {"STRING2", ext(contains)}});
        s.then("list_addtolist", {{"ITEM", ext(asText)}}, bag);
        s.then("data_hidevariable", {}, var("x"));
        s.then("list_showlist", {}, bag);

        // Drives the variable table, the displays and the comparison. A variable set above but
        // absent here would get no display and never be checked.
        const QStringList names{"x", "y", "sum", "diff", "quot", "m1", "m2", "m3", "rounded",
                                "rnd", "abs", "sqrt", "floor", "sin", "ten", "logic", "lt", "len",
                                "letter", "has", "item", "where", "count"};
        QJsonArray variables;
        for (const QString &name : names)
            variables.append(QJsonObject{{"id", QString("v_" + name)}, {"name", name}, {"value", 0}});
        const QJsonObject tables{
            {"variables", variables},
            {"lists", QJsonArray{QJsonObject{{"id", "l_bag"}, {"name", "bag"}, {"value", QJsonArray{"old"}}}}}};

        auto *cat = new fwtest::TestShapeObject;
        cat->setOtherParams("object_name", "Cat");
        f->page->addObject(cat, QPointF(100, 100), false, false);
        QMap<QString, CKVRootObject *> displays;
        // Starts each display at the same 0 as the table, so both sides begin alike. The cat is
        // already on the page, since its GUID names the owner.
        for (const QString &name : names) {
            displays.insert(name, display(OT_VP_VARIABLE, name, cat->getObjectGUID()));
            QVERIFY(enginetest::putProperty(displays.value(name), 5003, QString("0")));
        }
        CKVRootObject *bagDisplay = display(OT_VP_LIST, "bag", cat->getObjectGUID());
        QVERIFY(enginetest::putProperty(bagDisplay, 5009, QVariant(QStringList{"old"})));
        cat->setOtherParams("vpjson", s.text(tables));
        // Asked for only after vpjson is set and the displays exist, so the program and its
        // variables are in place.
        QVERIFY(f->page->objectEngine(cat));

        // The directory is deleted when this goes out of scope, so it must outlive play(), which
        // reads the project from it.
        QTemporaryDir dir;
        const QString sb3 = dir.filePath("page.sb3");
        QVERIFY(scratchtest::exportSb3(f->page, sb3));
        const scratchtest::Played played = scratchtest::play(node, sb3);
        VMC_VERIFY_PLAYED(played);
        const QJsonObject theirs = played.endOf("Cat");

        QString text;
        bool flag = false;
        QVariant unused;
        // The first argument is 1 to start and 0 to stop. The stop comes after runToEnd(), so the
        // program is not cut short before its results are read.
        f->doc->runProgram(1, QString(), QString(), QString(), text, flag, unused);
        QVERIFY(scratchtest::runToEnd(f->page, 60000));
        f->doc->runProgram(0, QString(), QString(), QString(), text, flag, unused);

        const QJsonObject theirVariables = theirs.value("variables").toObject();
        for (const QString &name : names) {
            const QJsonValue v = theirVariables.value(name);
            // JSON keeps numbers, booleans and texts apart while the display gives text, so each
            // kind is converted. With 17 digits 3.5 stays "3.5", but 0.1 would print as
            // 0.10000000000000001 and fail to match a shorter form. A variable missing from the
            // player's result becomes an empty text.
            const QString their = v.isDouble() ? QString::number(v.toDouble(), 'g', 17)
                                  : v.isBool() ? QString(v.toBool() ? "true" : "false")
                                               : v.toString();
            const QString ours = enginetest::getProperty<QString>(displays.value(name), 5003);
            QVERIFY2(ours == their, qPrintable(QString("%1: ours %2, theirs %3").arg(name, ours, their)));
        }
        QStringList theirBag;
        for (const QJsonValue &item : theirs.value("lists").toObject().value("bag").toArray())
            theirBag << (item.isDouble() ? QString::number(item.toDouble(), 'g', 17) : item.toString());
        // Pins the player's list to the traced result, so two sides agreeing on a wrong list would
        // still fail.
        QCOMPARE(theirBag, QStringList({"z", "y", "12", "3", "true"}));
        auto *engine = qobject_cast<CBlockrunner *>(f->page->objectEngine(cat));
        QCOMPARE(engine->getList("bag", "list_lengthoflist", QString(), -1), QVariant(theirBag.size()));
        // The engine's list positions start at 1 while QStringList starts at 0, hence i + 1.
        for (int i = 0; i < theirBag.size(); ++i)
            QCOMPARE(engine->getList("bag", "list_itemoflist", QString(), i + 1).toString(), theirBag.at(i));
        // Checks the last two commands, list_showlist and data_hidevariable, whose effect shows in
        // the displays and not in any value.
        QVERIFY(bagDisplay->isShowContent());
        QVERIFY(!displays.value("x")->isShowContent());
    }
};

VMC_TEST_CLASS(TestDataScratchVm)
#include "tst_data_scratch_vm.moc"
