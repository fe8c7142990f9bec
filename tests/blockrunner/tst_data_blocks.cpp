/*
 * Runs JSON block programs on an engine and checks each result from several sides: commands sent,
 * flags, answered value, stored variable and list, Python text and Scratch JSON. Data functions
 * supply most cases as rows, and init() builds a fresh page with known contents before every row,
 * so rows don't depend on each other. Programs are usually parsed and run once through the
 * harness. The arithmetic and text tests instead fetch single blocks and call run() or the quick
 * methods on them, comparing the two ways of getting an answer.
 */
#include "LibraryHarness.h"
#include "TestFixtures.h"
#include "TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace librarytest {

// Keeps the settings texts an attribute block hands its object.
class AttrRecorder : public fwtest::FakeObject
{
public:
    AttrRecorder() : FakeObject(OT_MATH_TOOL) {}
    QStringList texts;
    bool SetSettingJson(const QString &json, bool record, bool undo) override
    {
        // The text is kept before the flags matter, so a call with record or undo set still shows
        // up in texts; it merely gets false as its answer.
        texts.append(json);
        return !record && !undo;
    }
};

// The variable, list and attribute blocks on a real page: the commands they
// send, what the document's variables, lists and displays hold afterwards, and
// their program text and Scratch blocks. The owner object has the variable
// "score" (12) and the list "bag" (a, b, c); the page has its own "score".
class TestDataBlocks : public QObject
{
    Q_OBJECT

private:
    // Owns the fixture that the raw pointers below depend on. They are assigned again in init()
    // for each row and mustn't be used after cleanup() has reset this.
    std::unique_ptr<OwnerPage> f;
    CBlockrunner *m_engine = nullptr;
    CKVRootObject *m_score = nullptr;
    CKVRootObject *m_pageScore = nullptr;
    CKVRootObject *m_bag = nullptr;

    // Creates a variable or list display and puts it on the page. Name, scope and owner are set
    // before addObject(), so the page receives an object that already carries them. For object
    // scope the owner is the object's GUID, for page scope the page's GUID.
    CKVRootObject *addDisplay(int type, const QString &name, bool isPage, const QString &owner)
    {
        CKVRootObject *obj = GetFramework()->createObject(type, -1, true, nullptr);
        obj->setOtherParams(QStringLiteral("vp_name"), name);
        obj->setOtherParams(QStringLiteral("vp_scope_page"), isPage);
        obj->setOtherParams(QStringLiteral("vp_owner"), owner);
        f->page.page->addObject(obj, QPointF(0, 0), false, false);
        return obj;
    }
    // Reads the whole list through the engine as one text, its items joined by spaces. An empty
    // item therefore shows only as an extra space: a, b, c and an empty one read as "a b c " with
    // a trailing space.
    QString listText() { return m_engine->getList("bag", "list_value", QString(), -1).toString(); }
    // Reads the owner's variable from the display itself, through the same property 5003 that
    // init() fills, so the checks see what was really stored and not what the engine reports.
    QString scoreText() { return enginetest::getProperty<QString>(m_score, 5003); }

private slots:
    // Qt Test calls this before each test function and again before each data row, so a row that
    // empties the list or changes the score can't affect the next one.
    void init()
    {
        probe::install();
        probe::log().clear();
        f = std::make_unique<OwnerPage>();
        m_engine = f->engineFor("shape");
        const QString owner = f->owner->getObjectGUID();
        // The ids declared here are the ones the expected Scratch fields carry, such as
        // ['score','VID'] and ['bag','LID']. A name that isn't declared gets an id made from the
        // name instead, as in ['none','list:none'].
        f->owner->setOtherParams("vpjson", "{\"blocks\":[],\"variables\":[{\"name\":\"score\",\"id\":\"VID\"}],"
                                           "\"lists\":[{\"name\":\"bag\",\"id\":\"LID\"}]}");
        m_score = addDisplay(OT_VP_VARIABLE, "score", false, owner);
        QVERIFY(enginetest::putProperty(m_score, 5003, QString("12")));
        // Same name as the owner's variable but another value. With 7 here and 12 there, a lookup
        // in the wrong scope changes the wrong number and the checks notice it.
        m_pageScore = addDisplay(OT_VP_VARIABLE, "score", true, f->page.page->getGuid());
        QVERIFY(enginetest::putProperty(m_pageScore, 5003, QString("7")));
        m_bag = addDisplay(OT_VP_LIST, "bag", false, owner);
        QVERIFY(enginetest::putProperty(m_bag, 5009, QVariant(QStringList{"a", "b", "c"})));
    }
    void cleanup()
    {
        // The reverse of init(): the fixture is destroyed while the probe blocks are still
        // installed, and only then are they removed.
        f.reset();
        probe::uninstall();
    }

    // Each row gives a program and all its expected effects. Texts are written with single quotes
    // in place of JSON's double quotes, so an apostrophe inside a text has to be written as a JSON
    // escape. Rows whose block only reads expect "[]" as commands and unchanged score and bag.
    void blocks_data()
    {
        QTest::addColumn<QString>("program"); // the block under test is "b"
        QTest::addColumn<QString>("commands");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("score"); // the owner's variable afterwards
        QTest::addColumn<QString>("bag");   // the owner's list afterwards
        QTest::addColumn<QString>("python");
        QTest::addColumn<QString>("scratch");
        // Appended after the tested block as a second one with id 'r'. %1 is raw JSON, so 5 makes
        // the reporter answer a number and 'x' a text. NAME is what appears in the expected Python
        // as Ferrow.probe('r').
        const QString value = ",{'id':'r','opcode':'probe_value','fields':{'VALUE':{'value':%1},'NAME':{'value':'r'}}}";
        const QString var = "'fields':{'VARIABLE':{'value':'score'}}";
        const QString list = "'fields':{'LIST':{'value':'bag'}}";
        auto row = [](const char *name, const QString &program, const QString &commands,
                      const QString &answer, const QVariant &v, const QString &score,
                      const QString &bag, const QString &python, const QString &scratch) {
            QTest::newRow(name) << program << commands << answer << v << score << bag << python << scratch;
        };
        const QString done = "done";
        const QString withValue = "done,value";
        // Variables.
        row("set literal", single("data_setvariableto", var + ",'inputs':{'VALUE':{'value':'5'}}"),
            "[{'command':'data_setvariableto','VALUE':'score','NUM':'5'}]", done, QVariant(), "5",
            "a b c", "score = 5",
            plain("data_setvariableto", "{'VALUE':[1,[10,'5']]}", "{'VARIABLE':['score','VID']}"));
        // The reporter named by 'extern' wins over the literal 1, so 5 is stored. The Scratch
        // input still keeps the covered literal: 'r' comes first and [10,'1'] stays behind it.
        row("set reporter number",
            "[{'id':'b','opcode':'data_setvariableto'," + var + ",'inputs':{'VALUE':{'value':'1','extern':'r'}}}" + value.arg("5") + "]",
            "[{'command':'data_setvariableto','VALUE':'score','NUM':5}]", done, QVariant(), "5", "a b c",
            "score = Ferrow.probe('r')",
            plain("data_setvariableto", "{'VALUE':[3,'r',[10,'1']]}", "{'VARIABLE':['score','VID']}"));
        // The stored text must keep all digits. Formatted with Qt's default of six significant
        // digits, 1000001000000 would become 1e+12 and lose its second 1.
        row("set reporter whole number",
            "[{'id':'b','opcode':'data_setvariableto'," + var + ",'inputs':{'VALUE':{'value':'1','extern':'r'}}}" + value.arg("1000001000000") + "]",
            "[{'command':'data_setvariableto','VALUE':'score','NUM':1000001000000}]", done, QVariant(),
            "1000001000000", "a b c", "score = Ferrow.probe('r')",
            plain("data_setvariableto", "{'VALUE':[3,'r',[10,'1']]}", "{'VARIABLE':['score','VID']}"));
        // The variable holds the text "12" and the input is the text '1.5', yet they are added as
        // numbers: 12 + 1.5 = 13.5. The command carries the amount and not the sum.
        row("change by", single("data_changevariableby", var + ",'inputs':{'VALUE':{'value':'1.5'}}"),
            "[{'command':'data_changevariableby','VALUE':'score','NUM':'1.5'}]", done, QVariant(),
            "13.5", "a b c", "score = score + 1.5",
            plain("data_changevariableby", "{'VALUE':[1,[4,'1.5']]}", "{'VARIABLE':['score','VID']}"));
        // The amount is the variable itself: it is read as the text '12' before the change, and 12
        // + 12 gives 24. In Scratch the reporter becomes an inline entry with name and id inside
        // the input, not a block of its own.
        row("change by variable",
            "[{'id':'b','opcode':'data_changevariableby'," + var + ",'inputs':{'VALUE':{'value':'1','extern':'v'}}},"
            "{'id':'v','opcode':'data_value'," + var + "}]",
            "[{'command':'data_changevariableby','VALUE':'score','NUM':'12'}]", done, QVariant(),
            "24", "a b c", "score = score + (score)",
            plain("data_changevariableby", "{'VALUE':[3,[12,'score','VID'],[4,'1']]}", "{'VARIABLE':['score','VID']}"));
        // Hiding leaves the value alone. Whether the display really disappears is checked in
        // showAndHide().
        row("hide", single("data_hidevariable", var), "[{'command':'data_hidevariable','VALUE':'score'}]",
            done, QVariant(), "12", "a b c", "Ferrow.hide_variable(score)",
            plain("data_hidevariable", "{}", "{'VARIABLE':['score','VID']}"));
        // Without a variable name the block is done but sends no command. The list block in "hide
        // empty name" behaves differently: it sends its command with an empty LIST.
        row("show without name", single("data_showvariable"), "[]", done, QVariant(), "12", "a b c",
            "Ferrow.show_variable()", plain("data_showvariable", "{}", "{'VARIABLE':['','variable:']}"));
        // A variable reporter standing alone writes no block of its own.
        row("value", single("data_value", var), "[]", withValue, QVariant(QString("12")), "12", "a b c",
            "(score)", "{'b':{'inputs':{}}}");
        // Standing in a script, the reporter has a Scratch text after all, the one scratchWait()
        // gives, where the row above expects an entry with empty inputs.
        row("value standing in a script",
            "[{'id':'b','opcode':'data_value'," + var + ",'next':'n'},{'id':'n','opcode':'looks_show','parent':'b'}]",
            "[]", withValue, QVariant(QString("12")), "12", "a b c", "(score)", scratchWait());
        // A field can name its variable through a reporter too: the probe answers 'score', which
        // replaces the literal 'x', so the value read is 12.
        row("value named by reporter",
            "[{'id':'b','opcode':'data_value','fields':{'VARIABLE':{'value':'x','extern':'r'}}}" + value.arg("'score'") + "]",
            "[]", withValue, QVariant(QString("12")), "12", "a b c", "(Ferrow.probe('r'))",
            "{'b':{'inputs':{}}}");
        // A missing variable still counts as answered, so the flags are "done,value", but the
        // value is an invalid QVariant and not an empty text.
        row("value missing", single("data_value", "'fields':{'VARIABLE':{'value':'lives'}}"), "[]",
            withValue, QVariant(), "12", "a b c", "(lives)", "{'b':{'inputs':{}}}");
        // Lists.
        row("add", single("list_addtolist", list + ",'inputs':{'ITEM':{'value':'it\\u0027s'}}"),
            "[{'command':'list_addtolist','LIST':'bag','ITEM':'it\\u0027s'}]", done, QVariant(), "12",
            "a b c it's", "bag.append('it\\'s')",
            plain("data_addtolist", "{'ITEM':[1,[10,'it\\u0027s']]}", "{'LIST':['bag','LID']}"));
        // The reporter 'r' exists and would answer 'x', but ITEM has no 'value' key, and then
        // 'extern' isn't followed. An empty item is appended, which listText() shows as the
        // trailing space.
        row("add extern without value",
            "[{'id':'b','opcode':'list_addtolist'," + list + ",'inputs':{'ITEM':{'extern':'r'}}}" + value.arg("'x'") + "]",
            "[{'command':'list_addtolist','LIST':'bag','ITEM':''}]", done, QVariant(), "12", "a b c ",
            "bag.append('')",
            plain("data_addtolist", "{'ITEM':[1,[10,'']]}", "{'LIST':['bag','LID']}"));
        // A text that is no number goes out as INDEX 0. The command is sent all the same, and the
        // list keeps its three items.
        row("delete last", single("list_deleteoflist", list + ",'inputs':{'INDEX':{'value':'last'}}"),
            "[{'command':'list_deleteoflist','LIST':'bag','INDEX':0}]", done, QVariant(), "12", "a b c",
            "del bag[]", plain("data_deleteoflist", "{'INDEX':[1,[7,'']]}", "{'LIST':['bag','LID']}"));
        // Positions count from 1, so 2 removes b. The index is a JSON number here and a text in
        // the other rows; both are sent as a number.
        row("delete 2", single("list_deleteoflist", list + ",'inputs':{'INDEX':{'value':2}}"),
            "[{'command':'list_deleteoflist','LIST':'bag','INDEX':2}]", done, QVariant(), "12", "a c",
            "del bag[2]", plain("data_deleteoflist", "{'INDEX':[1,[7,'2']]}", "{'LIST':['bag','LID']}"));
        // The index is sent as given, without being limited to the list's length: 9 goes out for a
        // list of three, and nothing is removed.
        row("delete past the end", single("list_deleteoflist", list + ",'inputs':{'INDEX':{'value':'9'}}"),
            "[{'command':'list_deleteoflist','LIST':'bag','INDEX':9}]", done, QVariant(), "12", "a b c",
            "del bag[9]", plain("data_deleteoflist", "{'INDEX':[1,[7,'9']]}", "{'LIST':['bag','LID']}"));
        row("delete all", single("list_deletealloflist", list),
            "[{'command':'list_deletealloflist','LIST':'bag'}]", done, QVariant(), "12", "",
            "bag.clear()", plain("data_deletealloflist", "{}", "{'LIST':['bag','LID']}"));
        // The new item takes the given position and pushes the rest back: x at 2 lands before b
        // and gives a, x, b, c.
        row("insert", single("list_insertatlist", list + ",'inputs':{'INDEX':{'value':'2'},'ITEM':{'value':'x'}}"),
            "[{'command':'list_insertatlist','LIST':'bag','INDEX':2,'ITEM':'x'}]", done, QVariant(), "12",
            "a x b c", "bag.insert(2, 'x')",
            plain("data_insertatlist", "{'ITEM':[1,[10,'x']],'INDEX':[1,[7,'2']]}", "{'LIST':['bag','LID']}"));
        // Item texts are sent as text even when a reporter answers a number: 7 becomes '7'. This
        // differs from data_setvariableto, where the number keeps its type in the command.
        row("replace by reporter",
            "[{'id':'b','opcode':'list_replaceitemoflist'," + list + ",'inputs':{'INDEX':{'value':'3'},'ITEM':{'value':'q','extern':'r'}}}" + value.arg("7") + "]",
            "[{'command':'list_replaceitemoflist','LIST':'bag','INDEX':3,'ITEM':'7'}]", done, QVariant(), "12",
            "a b 7", "bag.replace(bag[3], 'Ferrow.probe(\\'r\\')')",
            plain("data_replaceitemoflist", "{'ITEM':[3,'r',[10,'q']],'INDEX':[1,[7,'3']]}", "{'LIST':['bag','LID']}"));
        row("hide empty name", single("list_hidelist"), "[{'command':'list_hidelist','LIST':''}]", done,
            QVariant(), "12", "a b c", "Ferrow.hide_list()", plain("data_hidelist", "{}", "{'LIST':['','list:']}"));
        row("item 2", single("list_itemoflist", list + ",'inputs':{'INDEX':{'value':'2'}}"), "[]", withValue,
            QVariant(QString("b")), "12", "a b c", "(bag[2])",
            plain("data_itemoflist", "{'INDEX':[1,[7,'2']]}", "{'LIST':['bag','LID']}"));
        // Reading at 0 answers the first item, whereas an index past the end answers an empty text
        // (see "item past the end").
        row("item 0", single("list_itemoflist", list + ",'inputs':{'INDEX':{'value':'0'}}"), "[]", withValue,
            QVariant(QString("a")), "12", "a b c", "(bag[0])",
            plain("data_itemoflist", "{'INDEX':[1,[7,'0']]}", "{'LIST':['bag','LID']}"));
        // Answers a as well, which in a list of three is both the first item and the third from
        // the end.
        row("item -3", single("list_itemoflist", list + ",'inputs':{'INDEX':{'value':'-3'}}"), "[]", withValue,
            QVariant(QString("a")), "12", "a b c", "(bag[-3])",
            plain("data_itemoflist", "{'INDEX':[1,[7,'-3']]}", "{'LIST':['bag','LID']}"));
        // The list exists but has no fourth item, so the answer is an empty QString. A missing
        // list gives an invalid value instead, and blocks() tells the two apart by their types.
        row("item past the end", single("list_itemoflist", list + ",'inputs':{'INDEX':{'value':'4'}}"), "[]",
            withValue, QVariant(QString()), "12", "a b c", "(bag[4])",
            plain("data_itemoflist", "{'INDEX':[1,[7,'4']]}", "{'LIST':['bag','LID']}"));
        // A fractional index is rounded: 1.6 becomes 2 and answers b. Cutting off the fraction
        // would give 1 and answer a.
        row("item by reporter 1.6",
            "[{'id':'b','opcode':'list_itemoflist'," + list + ",'inputs':{'INDEX':{'value':'1','extern':'r'}}}" + value.arg("1.6") + "]",
            "[]", withValue, QVariant(QString("b")), "12", "a b c", "(bag[Ferrow.probe('r')])",
            plain("data_itemoflist", "{'INDEX':[3,'r',[7,'1']]}", "{'LIST':['bag','LID']}"));
        // The position counts from 1 like the indexes, so c is 3. It is expected as an int, and
        // blocks() compares the type as well.
        row("item number", single("list_itemnumoflist", list + ",'inputs':{'ITEM':{'value':'c'}}"), "[]",
            withValue, QVariant(3), "12", "a b c", "(bag.index('c'))",
            plain("data_itemnumoflist", "{'ITEM':[1,[10,'c']]}", "{'LIST':['bag','LID']}"));
        row("length", single("list_lengthoflist", list), "[]", withValue, QVariant(3), "12", "a b c",
            "(len(bag))", plain("data_lengthoflist", "{}", "{'LIST':['bag','LID']}"));
        // The answer is a real bool, and the Python text is the head of an if statement instead of
        // an expression in parentheses.
        row("contains", single("list_listcontainsitem", list + ",'inputs':{'ITEM':{'value':'b'}}"), "[]",
            withValue, QVariant(true), "12", "a b c", "if 'b' in bag :",
            plain("data_listcontainsitem", "{'ITEM':[1,[10,'b']]}", "{'LIST':['bag','LID']}"));
        row("list value", single("list_value", list), "[]", withValue, QVariant(QString("a b c")), "12",
            "a b c", "(bag)", "{'b':{'inputs':{}}}");
        // The length of a missing list is an invalid value, not 0, so a missing list can be told
        // from an empty one.
        row("list missing", single("list_lengthoflist", "'fields':{'LIST':{'value':'none'}}"), "[]",
            withValue, QVariant(), "12", "a b c", "(len(none))", plain("data_lengthoflist", "{}", "{'LIST':['none','list:none']}"));
    }
    void blocks()
    {
        QFETCH(QString, program);
        QFETCH(QString, commands);
        QFETCH(QString, answer);
        QFETCH(QVariant, value);
        QFETCH(QString, score);
        QFETCH(QString, bag);
        QFETCH(QString, python);
        QFETCH(QString, scratch);
        m_engine->parseJsonString(programText(program));
        const Outcome outcome = runOnce(m_engine);
        // Both sides go through the same compact form, so spacing in the expected text doesn't
        // matter.
        QCOMPARE(compact(outcome.commands), compact(json(commands)));
        QCOMPARE(flags(outcome), answer);
        // The type is compared on its own because QVariant may call values of different types
        // equal, for example int 3 and double 3.0.
        QCOMPARE(outcome.value.userType(), value.userType());
        QCOMPARE(outcome.value, value);
        QCOMPARE(scoreText(), score);
        QCOMPARE(listText(), bag);
        // Checked after every row, since no block run by the object's engine may reach the page's
        // variable of the same name.
        QCOMPARE(enginetest::getProperty<QString>(m_pageScore, 5003), QString("7"));
        QCOMPARE(librarytest::python(m_engine), python);
        QCOMPARE(compact(librarytest::scratch(m_engine, idsOf(program))), compact(json(scratch)));
    }

    // Show and hide reach the display in the engine's scope.
    void showAndHide()
    {
        // Each parse gives the same engine a new program, while the displays keep their state on
        // the page. The show step therefore starts from the display hidden just before, and its
        // check can't pass merely because displays start out visible.
        m_engine->parseJsonString(programText(single("data_hidevariable", "'fields':{'VARIABLE':{'value':'score'}}")));
        runOnce(m_engine);
        QVERIFY(!m_score->isShowContent());
        QVERIFY(m_pageScore->isShowContent());
        m_engine->parseJsonString(programText(single("data_showvariable", "'fields':{'VARIABLE':{'value':'score'}}")));
        runOnce(m_engine);
        QVERIFY(m_score->isShowContent());
        m_engine->parseJsonString(programText(single("list_hidelist", "'fields':{'LIST':{'value':'bag'}}")));
        runOnce(m_engine);
        QVERIFY(!m_bag->isShowContent());
    }

    // The page's program changes the page's variable, not the object's.
    void pageScope()
    {
        // Uses the page's own engine with the same name "score": 7 + 3 gives 10 on the page, and
        // the owner's 12 stays.
        CBlockrunner *page = f->page.pageEngine();
        page->parseJsonString(programText(single("data_changevariableby", "'fields':{'VARIABLE':{'value':'score'}},'inputs':{'VALUE':{'value':'3'}}")));
        runOnce(page);
        QCOMPARE(enginetest::getProperty<QString>(m_pageScore, 5003), QString("10"));
        QCOMPARE(scoreText(), QString("12"));
    }

    // Set with an arithmetic reporter tree, run twice without a command
    // listener: the first run reads the display's "12", the second the whole
    // number the first one wrote. Each run gives what the blocks' own runs give.
    void arithmeticTree_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // Every program starts with this set block, whose input comes from block 't'. The rows
        // supply 't' and what hangs below it, and the shared reporter 's' reads the variable that
        // is being set.
        const QString set = "{'id':'b','opcode':'data_setvariableto','fields':{'VARIABLE':{'value':'score'}},"
                            "'inputs':{'VALUE':{'value':'0','extern':'t'}}},";
        const QString score = ",{'id':'s','opcode':'data_value','fields':{'VARIABLE':{'value':'score'}}}";
        auto row = [&](const char *name, const QString &tree, const char *first, const char *second) {
            QTest::newRow(name) << "[" + set + tree + "]" << QString(first) << QString(second);
        };
        // First run: 12 + 3 x 2 = 18. The second starts from 18 and gives 24.
        row("score + 3 x 2",
            "{'id':'t','opcode':'operator_add','inputs':{'NUM1':{'value':'0','extern':'s'},'NUM2':{'value':'0','extern':'m'}}},"
            "{'id':'m','opcode':'operator_multiply','inputs':{'NUM1':{'value':'3'},'NUM2':{'value':'2'}}}" + score,
            "18", "24");
        // 12 / 8 - 0.5 = 1 in the first run, then 1 / 8 - 0.5 = -0.375. The first result is stored
        // without decimals, as "1".
        row("score / 8 - 0.5",
            "{'id':'t','opcode':'operator_subtract','inputs':{'NUM1':{'value':'0','extern':'d'},'NUM2':{'value':'0.5'}}},"
            "{'id':'d','opcode':'operator_divide','inputs':{'NUM1':{'value':'0','extern':'s'},'NUM2':{'value':'8'}}}" + score,
            "1", "-0.375");
        // Dividing by zero isn't an error: the variable gets the text "inf", and the second run,
        // dividing that by zero again, stays at "inf".
        row("score / 0", "{'id':'t','opcode':'operator_divide','inputs':{'NUM1':{'value':'0','extern':'s'},'NUM2':{'value':'0'}}}" + score,
            "inf", "inf");
        // As x is no number, add joins its operands as texts: x and 12 give x12, and the second
        // run puts another x in front.
        row("text + score", "{'id':'t','opcode':'operator_add','inputs':{'NUM1':{'value':'x'},'NUM2':{'value':'0','extern':'s'}}}" + score,
            "x12", "xx12");
        // A disabled reporter isn't evaluated and the literal beside it counts: 5 + 12 = 17, then
        // 5 + 17 = 22. Had the multiply run, the first result would be 6 + 12 = 18.
        row("disabled multiply",
            "{'id':'t','opcode':'operator_add','inputs':{'NUM1':{'value':'5','extern':'m'},'NUM2':{'value':'0','extern':'s'}}},"
            "{'id':'m','opcode':'operator_multiply','disabled':true,'inputs':{'NUM1':{'value':'3'},'NUM2':{'value':'2'}}}" + score,
            "17", "22");
        // No block has the id 'gone', so the literal 2 is used: 2 x 12 = 24, then 2 x 24 = 48.
        row("missing reporter", "{'id':'t','opcode':'operator_multiply','inputs':{'NUM1':{'value':'2','extern':'gone'},'NUM2':{'value':'0','extern':'s'}}}" + score,
            "24", "48");
        // 't' needs 'm', which needs 't' again. The circle ends at the input that leads back,
        // where the literal 5 is used: 5 x 2 + 12 = 22, then 10 + 22 = 32.
        row("cycle", "{'id':'t','opcode':'operator_add','inputs':{'NUM1':{'value':'1','extern':'m'},'NUM2':{'value':'0','extern':'s'}}},"
                     "{'id':'m','opcode':'operator_multiply','inputs':{'NUM1':{'value':'5','extern':'t'},'NUM2':{'value':'2'}}}" + score,
            "22", "32");
    }
    void arithmeticTree()
    {
        QFETCH(QString, program);
        QFETCH(QString, first);
        QFETCH(QString, second);
        m_engine->parseJsonString(programText(program));
        CVPBaseBlock *set = m_engine->getBlock("b");
        QVERIFY(set);
        bool done = false, yield = false, hasValue = false;
        QVariant value;
        // The block is run directly, without the harness that collects commands. The program isn't
        // parsed again before the second run, so that run works on the same blocks and on the
        // value just stored.
        set->run(done, yield, hasValue, value, "track");
        QVERIFY(done);
        QCOMPARE(scoreText(), first);
        set->run(done, yield, hasValue, value, "track");
        QCOMPARE(scoreText(), second);
    }

    // The text operators over the variable answer in place what their runs
    // answer over a reporter that gives the variable's text, for every kind
    // of value the variable may hold; a set to the operator writes that text.
    void textAnsweredInPlace_data()
    {
        QTest::addColumn<QString>("setTo");  // the JSON value the variable is set to
        QTest::addColumn<QString>("shown");  // the text the variable then reads as
        QTest::addColumn<QString>("block");  // the operator, %1 its reporter, %2 its id
        QTest::addColumn<QString>("answer"); // text, number or truth
        // Each operator is a template because the test builds it twice: once over the variable and
        // once over a probe giving the same text. The two copies need different ids and different
        // operands.
        const QString join = "{'id':'%2','opcode':'operator_join','inputs':{'STRING1':{'value':'','extern':'%1'},'STRING2':{'value':'!'}}}";
        const QString letter = "{'id':'%2','opcode':'operator_letter_of','inputs':{'STRING':{'value':'','extern':'%1'},'LETTER':{'value':'2'}}}";
        // Letter 9 lies past the end of every value below except 1e15, whose text has 16 digits.
        const QString past = "{'id':'%2','opcode':'operator_letter_of','inputs':{'STRING':{'value':'','extern':'%1'},'LETTER':{'value':'9'}}}";
        const QString length = "{'id':'%2','opcode':'operator_length','inputs':{'STRING':{'value':'','extern':'%1'}}}";
        const QString contains = "{'id':'%2','opcode':'operator_contains','inputs':{'STRING1':{'value':'','extern':'%1'},'STRING2':{'value':'a'}}}";
        const QString equals = "{'id':'%2','opcode':'operator_equals','inputs':{'OPERAND1':{'value':'','extern':'%1'},'OPERAND2':{'value':'ABC'}}}";
        // Of interest for the values that look like zero in different ways: the number -0.0, the
        // text '-0' and the empty text.
        const QString equalsZero = "{'id':'%2','opcode':'operator_equals','inputs':{'OPERAND1':{'value':'','extern':'%1'},'OPERAND2':{'value':'0'}}}";
        const QString less = "{'id':'%2','opcode':'operator_lt','inputs':{'OPERAND1':{'value':'','extern':'%1'},'OPERAND2':{'value':'b'}}}";
        // Compared as numbers, 1000000 is greater than 999999; compared as texts it would be less,
        // since 1 sorts before 9.
        const QString greater = "{'id':'%2','opcode':'operator_gt','inputs':{'OPERAND1':{'value':'','extern':'%1'},'OPERAND2':{'value':'999999'}}}";
        // Two visible characters but three UTF-16 units, as the second is a surrogate pair. Length
        // and letter 2 depend on which of these is counted, so both ways of answering have to
        // count alike.
        const QString unicode = QString::fromUtf8("'\\u00e9\\ud83d\\ude00'");
        const QString unicodeText = QString::fromUtf8("\u00e9\U0001F600");
        struct Value { const char *name; QString json; QString shown; };
        // Each value is paired with the text it must read back as. Numbers come back in plain
        // digits, so 1e15 reads as 1000000000000000, and the number -0.0 loses its sign while the
        // text '-0' keeps it.
        const Value values[] = {
            {"text", "'abc'", "abc"},
            {"empty", "''", ""},
            {"whole number", "42", "42"},
            {"negative zero", "-0.0", "0"},
            {"minus zero text", "'-0'", "-0"},
            {"1e+06", "1000000", "1000000"},
            {"1e15", "1e15", "1000000000000000"},
            {"fraction", "0.5", "0.5"},
            {"unicode", unicode, unicodeText},
        };
        // The answer kind decides which quick method the test calls on the operator: quickText(),
        // quickNumber() or quickTruth().
        const struct { const char *name; QString block; const char *answer; } ops[] = {
            {"join", join, "text"}, {"letter of", letter, "text"}, {"letter past", past, "text"},
            {"length", length, "number"}, {"contains", contains, "truth"},
            {"equals", equals, "truth"}, {"equals 0", equalsZero, "truth"},
            {"less", less, "truth"}, {"greater", greater, "truth"},
        };
        // Every operator meets every value, 9 x 9 = 81 rows, named like "join, text".
        for (const auto &op : ops) {
            for (const Value &value : values)
                QTest::newRow(qPrintable(QString("%1, %2").arg(op.name, value.name)))
                    << value.json << value.shown << op.block << QString(op.answer);
        }
    }
    void textAnsweredInPlace()
    {
        QFETCH(QString, setTo);
        QFETCH(QString, shown);
        QFETCH(QString, block);
        QFETCH(QString, answer);
        // Turns the text into a JSON string with correct escapes. QJsonDocument takes only an
        // array or object at its top, so the text goes into an array, and the brackets are cut off
        // again: ["abc"] becomes "abc".
        const QString shownJson =
            QString::fromUtf8(QJsonDocument(QJsonArray{shown}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
        // 'set' stores the value given by 'p', and 's' reads it back. 'b' is the operator over
        // 's', 'g' the same operator over 'q', which gives the expected text directly. 'w' stores
        // the answer of 'b' into the variable.
        m_engine->parseJsonString(programText(
            "[{'id':'set','opcode':'data_setvariableto','fields':{'VARIABLE':{'value':'score'}},"
            "'inputs':{'VALUE':{'value':'0','extern':'p'}}},"
            "{'id':'p','opcode':'probe_value','fields':{'VALUE':{'value':" + setTo + "}}},"
            "{'id':'s','opcode':'data_value','fields':{'VARIABLE':{'value':'score'}}},"
            "{'id':'q','opcode':'probe_value','fields':{'VALUE':{'value':" + shownJson + "}}}," +
            block.arg("s", "b") + "," + block.arg("q", "g") + ","
            "{'id':'w','opcode':'data_setvariableto','fields':{'VARIABLE':{'value':'score'}},"
            "'inputs':{'VALUE':{'value':'0','extern':'b'}}}]"));
        auto run = [&](const char *id) {
            bool done = false, yield = false, hasValue = false;
            QVariant value;
            m_engine->getBlock(id)->run(done, yield, hasValue, value, "track");
            return value;
        };
        run("set");
        const QVariant read = run("s");
        // Whatever was stored, number or text, the variable reads as a QString.
        QCOMPARE(read.userType(), int(QMetaType::QString));
        QCOMPARE(read.toString(), shown);
        QString readInPlace;
        int runs = 0;
        QVERIFY(m_engine->getBlock("s")->quickText(readInPlace, 0, runs, "track"));
        QCOMPARE(readInPlace, shown);
        // The reporter alone counts as one run. The operator over it must count two, which the
        // last check of this test looks at.
        QCOMPARE(runs, 1);

        // 'g' gives the reference answer and 'b' is compared with it. Both, and the quick call on
        // 'b', have to come before 'w', because 'w' overwrites the variable that 'b' reads.
        const QVariant generic = run("g"); // its operand answered by a run
        const QVariant ran = run("b");
        QCOMPARE(ran.userType(), generic.userType());
        QCOMPARE(ran, generic);
        CVPBaseBlock *b = m_engine->getBlock("b");
        runs = 0;
        if (answer == "text") {
            QString text;
            QVERIFY(b->quickText(text, 0, runs, "track"));
            QCOMPARE(generic.userType(), int(QMetaType::QString));
            QCOMPARE(text, generic.toString());
            // A set to it writes that text.
            run("w");
            QCOMPARE(scoreText(), generic.toString());
        } else if (answer == "number") {
            double number = 0;
            bool whole = false;
            QVERIFY(b->quickNumber(number, whole, 0, runs, "track"));
            QVERIFY(whole);
            // The quick answer is a double and the reference a QVariant, so both are compared as
            // text. Only the length operator comes here, and its answer is a whole number.
            QCOMPARE(CProgramValueStore::wholeNumberText(qint64(number)), generic.toString());
        } else {
            bool truth = false;
            QVERIFY(b->quickTruth(truth, 0, runs, "track"));
            QCOMPARE(truth, generic.toBool());
        }
        QCOMPARE(runs, 2);
    }

    // A variable the scope does not have: the join over it tries it in place,
    // then runs it, and the engine's debug line comes once, from the run.
    void missingVariableReportedOnce()
    {
        m_engine->parseJsonString(programText(
            "[{'id':'s','opcode':'data_value','fields':{'VARIABLE':{'value':'nowhere'}}},"
            "{'id':'b','opcode':'operator_join','inputs':{'STRING1':{'value':'','extern':'s'},'STRING2':{'value':'!'}}}]"));
        // A Qt message handler is a plain function pointer, so the lambda can't capture anything
        // and the counter has to be static. It is set to 0 separately because a static is
        // initialized only once.
        static int lines = 0;
        lines = 0;
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &, const QString &message) {
                if (type == QtDebugMsg && message.contains(QLatin1String("not found!!!!!!!!")))
                    ++lines;
            });
        bool done = false, yield = false, hasValue = false;
        QVariant value;
        m_engine->getBlock("b")->run(done, yield, hasValue, value, "track");
        // Restored before the checks: a failing QVERIFY or QCOMPARE leaves the function at once,
        // and the counting handler would stay installed for the following tests.
        qInstallMessageHandler(previous);
        QVERIFY(done);
        // The missing variable adds an empty text, so only the second operand is left.
        QCOMPARE(value.toString(), QStringLiteral("!"));
        QCOMPARE(lines, 1);
    }

    // Blocks of a tree replaced between runs: the set block reads the new ones.
    void arithmeticTreeEdited()
    {
        m_engine->parseJsonString(programText(
            "[{'id':'b','opcode':'data_setvariableto','fields':{'VARIABLE':{'value':'score'}},"
            "'inputs':{'VALUE':{'value':'0','extern':'t'}}},"
            "{'id':'t','opcode':'operator_multiply','inputs':{'NUM1':{'value':'0','extern':'s'},'NUM2':{'value':'2'}}},"
            "{'id':'s','opcode':'data_value','fields':{'VARIABLE':{'value':'score'}}}]"));
        CVPBaseBlock *set = m_engine->getBlock("b");
        QVERIFY(set);
        bool done = false, yield = false, hasValue = false;
        QVariant value;
        // Swaps one block of the loaded program for another with the same id; setRunningBlock() is
        // handed the block as JSON text. The swap by itself must not give a value, which is why
        // 'gave' has to stay false.
        auto replace = [&](const QString &block) {
            bool gave = false;
            QVariant answer;
            m_engine->setRunningBlock(QString::fromUtf8(QJsonDocument(json(block).toObject()).toJson()), gave, answer);
            QVERIFY(!gave);
        };
        // Two runs before the first swap: 12 x 2 = 24, then 24 x 2 = 48. The set block has thus
        // already worked with the old tree when its parts are replaced.
        set->run(done, yield, hasValue, value, "track");
        set->run(done, yield, hasValue, value, "track");
        QCOMPARE(scoreText(), QString("48"));
        replace("{'id':'t','opcode':'operator_add','inputs':{'NUM1':{'value':'0','extern':'s'},'NUM2':{'value':'1'}}}");
        // Replacing 't' leaves the set block's object in place, so the pointer fetched at the
        // start may still be used. The new tree gives 48 + 1 = 49.
        QCOMPARE(m_engine->getBlock("b"), set);
        set->run(done, yield, hasValue, value, "track");
        QCOMPARE(scoreText(), QString("49"));
        // A block the tree has no step for: the blocks run.
        replace("{'id':'t','opcode':'operator_mod','inputs':{'NUM1':{'value':'0','extern':'s'},'NUM2':{'value':'5'}}}");
        // 49 mod 5 = 4, worked out from the value the add tree stored just before.
        set->run(done, yield, hasValue, value, "track");
        QCOMPARE(scoreText(), QString("4"));
        // The variable reporter replaced by one of another variable: none, so 0.
        replace("{'id':'t','opcode':'operator_subtract','inputs':{'NUM1':{'value':'0','extern':'s'},'NUM2':{'value':'1'}}}");
        replace("{'id':'s','opcode':'data_value','fields':{'VARIABLE':{'value':'nothing'}}}");
        set->run(done, yield, hasValue, value, "track");
        QCOMPARE(scoreText(), QString("-1"));
    }

    // A held reporter sends nothing and evaluates nothing after it; once done,
    // the command goes out.
    void heldReporter()
    {
        // INDEX gets its value from 'w', which holds, and ITEM from 'v', which would answer at
        // once. The check on the probe runs below shows that 'v' isn't started while 'w' is
        // waiting.
        m_engine->parseJsonString(programText(
            "[{'id':'b','opcode':'list_insertatlist','fields':{'LIST':{'value':'bag'}},"
            "'inputs':{'INDEX':{'value':'1','extern':'w'},'ITEM':{'value':'x','extern':'v'}}},"
            "{'id':'w','opcode':'probe_wait'},{'id':'v','opcode':'probe_value','fields':{'VALUE':{'value':'y'}}}]"));
        Outcome outcome = runOnce(m_engine);
        QCOMPARE(flags(outcome), QString("yield"));
        QCOMPARE(outcome.commands.size(), 0);
        QCOMPARE(probe::runs(), QStringList{"w"});
        QCOMPARE(listText(), QString("a b c"));
    }

    // Every line these families write (operators included) is Python that
    // parses, also with quotes, backslashes and line breaks in the texts.
    void pythonParses()
    {
        if (vmctest::python3().isEmpty())
            QSKIP("python3 is not installed");
        // Once decoded, the text holds an apostrophe, a backslash, a %1 and a line break. The %1
        // is there as text: a line put together with QString::arg() could wrongly fill it in as a
        // place marker.
        const QString odd = "'it\\u0027s \\\\ %1\\n'";
        // Some operators stand here without inputs, since their lines have to parse even when
        // nothing is plugged in.
        const QStringList blocks{
            single("data_setvariableto", "'fields':{'VARIABLE':{'value':'score'}},'inputs':{'VALUE':{'value':'5'}}"),
            single("data_changevariableby", "'fields':{'VARIABLE':{'value':'score'}},'inputs':{'VALUE':{'value':'1'}}"),
            single("data_showvariable", "'fields':{'VARIABLE':{'value':'score'}}"),
            single("data_hidevariable", "'fields':{'VARIABLE':{'value':'score'}}"),
            single("data_value", "'fields':{'VARIABLE':{'value':'score'}}"),
            single("list_addtolist", "'fields':{'LIST':{'value':'bag'}},'inputs':{'ITEM':{'value':" + odd + "}}"),
            single("list_deleteoflist", "'fields':{'LIST':{'value':'bag'}},'inputs':{'INDEX':{'value':'2'}}"),
            single("list_deletealloflist", "'fields':{'LIST':{'value':'bag'}}"),
            single("list_insertatlist", "'fields':{'LIST':{'value':'bag'}},'inputs':{'INDEX':{'value':'1'},'ITEM':{'value':" + odd + "}}"),
            single("list_replaceitemoflist", "'fields':{'LIST':{'value':'bag'}},'inputs':{'INDEX':{'value':'1'},'ITEM':{'value':'x'}}"),
            single("list_itemoflist", "'fields':{'LIST':{'value':'bag'}},'inputs':{'INDEX':{'value':'1'}}"),
            single("list_itemnumoflist", "'fields':{'LIST':{'value':'bag'}},'inputs':{'ITEM':{'value':" + odd + "}}"),
            single("list_lengthoflist", "'fields':{'LIST':{'value':'bag'}}"),
            single("list_listcontainsitem", "'fields':{'LIST':{'value':'bag'}},'inputs':{'ITEM':{'value':" + odd + "}}"),
            single("list_value", "'fields':{'LIST':{'value':'bag'}}"),
            single("list_showlist", "'fields':{'LIST':{'value':'bag'}}"),
            single("list_hidelist", "'fields':{'LIST':{'value':'bag'}}"),
            single("attr_setto", "'inputs':{'VALUE':{'value':" + odd + "},'ATTRID':{'value':'a'},'TITLE':{'value':" + odd + "}}"),
            single("attr_setcolor", "'inputs':{'COLOR':{'value':'#ff0000'},'ATTRID':{'value':'a'},'TITLE':{'value':'C'}}"),
            single("attr_setcombo", "'inputs':{'COMBOVALUE':{'value':" + odd + "},'ATTRID':{'value':'a'},'TITLE':{'value':'C'}}"),
            single("operator_add", "'inputs':{'NUM1':{'value':" + odd + "},'NUM2':{'value':'2'}}"),
            single("operator_subtract", "'inputs':{'NUM1':{'value':'5'},'NUM2':{'value':'2'}}"),
            single("operator_multiply", "'inputs':{'NUM1':{'value':'5'},'NUM2':{'value':'2'}}"),
            single("operator_divide", "'inputs':{'NUM1':{'value':'5'},'NUM2':{'value':'2'}}"),
            single("operator_mod", "'inputs':{'NUM1':{'value':'5'},'NUM2':{'value':'2'}}"),
            single("operator_random", "'inputs':{'FROM':{'value':'5'},'TO':{'value':'2'}}"),
            single("operator_round", "'inputs':{'NUM':{'value':'2.5'}}"),
            single("operator_mathop", "'inputs':{'NUM':{'value':'2'}},'fields':{'OPERATOR':{'value':'sqrt'}}"),
            single("operator_gt", "'inputs':{'OPERAND1':{'value':" + odd + "},'OPERAND2':{'value':'b'}}"),
            single("operator_lt", "'inputs':{'OPERAND1':{'value':'1'},'OPERAND2':{'value':'2'}}"),
            single("operator_equals", "'inputs':{'OPERAND1':{'value':'a'},'OPERAND2':{'value':'b'}}"),
            single("operator_and"), single("operator_or"), single("operator_not"),
            single("operator_join", "'inputs':{'STRING1':{'value':" + odd + "},'STRING2':{'value':'b'}}"),
            single("operator_contains", "'inputs':{'STRING1':{'value':'a'},'STRING2':{'value':'b'}}"),
            single("operator_length", "'inputs':{'STRING':{'value':" + odd + "}}"),
            single("operator_letter_of", "'inputs':{'STRING':{'value':" + odd + "},'LETTER':{'value':2}}"),
        };
        QStringList lines;
        for (const QString &program : blocks) {
            m_engine->parseJsonString(programText(program));
            lines << librarytest::python(m_engine);
        }
        // All lines go to one Python process as a JSON array, so a line break inside a text can't
        // split a line in two. The script's output is expected to be an empty array.
        const vmctest::PythonRun run = vmctest::runPython(vmctest::kRefusedPythonLines,
                                                          QJsonDocument(QJsonArray::fromStringList(lines)).toJson());
        QVERIFY2(run.ok(), run.err.constData());
        QCOMPARE(QString::fromUtf8(run.out).trimmed(), QString("[]"));
        QCOMPARE(lines.size(), blocks.size());
        // An empty line is valid Python and would pass the check above, so a block that writes
        // nothing has to be caught here.
        QVERIFY(!lines.contains(QString()));
    }

    // Attributes: one settings entry with the id and the value as text.
    void attributes_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("python");
        const QString value = ",{'id':'r','opcode':'probe_value','fields':{'VALUE':{'value':%1},'NAME':{'value':'r'}}}";
        // This probe has no NAME, so its Python code is Ferrow.probe(''). It answers the number 5,
        // which has to arrive in the setting as the text "5".
        const QString empty = ",{'id':'r','opcode':'probe_value','fields':{'VALUE':{'value':'5'}}}";
        QTest::newRow("set to 12")
            << single("attr_setto", "'inputs':{'VALUE':{'value':'12'},'ATTRID':{'value':'size'},'TITLE':{'value':'Size'}}")
            << "12" << "Ferrow.attr_set_value('Size', '12')";
        // The value decodes to a"b\c and must reach the object just like that. In the Python line,
        // quoted with apostrophes, the backslash is doubled and the title's apostrophe escaped,
        // while the double quote needs nothing.
        QTest::newRow("quote and backslash")
            << single("attr_setcombo", "'inputs':{'COMBOVALUE':{'value':'a\\\"b\\\\c'},'ATTRID':{'value':'size'},'TITLE':{'value':'it\\u0027s'}}")
            << "a\"b\\c" << "Ferrow.attr_set_combo('it\\'s', 'a\"b\\\\c')";
        QTest::newRow("colour by reporter")
            << "[{'id':'b','opcode':'attr_setcolor','inputs':{'COLOR':{'value':'#000000','extern':'r'},'ATTRID':{'value':'size'},'TITLE':{'value':'C'}}}" + value.arg("'#ff0000'") + "]"
            << "#ff0000" << "Ferrow.attr_set_color('C', 'Ferrow.probe(\\'r\\')')";
        QTest::newRow("colour with empty reporter code")
            << "[{'id':'b','opcode':'attr_setcolor','inputs':{'COLOR':{'value':'#000000','extern':'r'},'ATTRID':{'value':'size'},'TITLE':{'value':'C'}}}" + empty + "]"
            << "5" << "Ferrow.attr_set_color('C', 'Ferrow.probe(\\'\\')')";
    }
    void attributes()
    {
        QFETCH(QString, program);
        QFETCH(QString, setting);
        QFETCH(QString, python);
        // Each row gets its own recorder on the page, and the program runs in that object's engine
        // instead of m_engine, so the setting arrives at the recorder.
        auto *recorder = new AttrRecorder;
        f->page.page->addObject(recorder, QPointF(0, 0), false, false);
        CBlockrunner *engine = f->page.objectEngine(recorder);
        engine->parseJsonString(programText(program));
        const Outcome outcome = runOnce(engine);
        QCOMPARE(flags(outcome), QString("done"));
        // Attribute blocks send no command; their effect is the single SetSettingJson() call
        // counted next.
        QCOMPARE(outcome.commands.size(), 0);
        QCOMPARE(recorder->texts.size(), 1);
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(recorder->texts.first().toUtf8(), &error);
        // The quotes and backslashes of the second row must be escaped in the settings text, or it
        // wouldn't parse here.
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonArray settings = doc.object().value("settings").toArray();
        QCOMPARE(settings.size(), 1);
        QCOMPARE(settings.at(0).toObject().value("id").toString(), QString("size"));
        // toString() gives an empty text for a JSON number, so this also checks that the value was
        // written as a JSON string.
        QCOMPARE(settings.at(0).toObject().value("value").toString(), setting);
        QCOMPARE(librarytest::python(engine), python);
        QCOMPARE(compact(librarytest::scratch(engine, idsOf(program))), compact(json(scratchWait())));
    }
};

VMC_TEST_CLASS(TestDataBlocks)
} // namespace librarytest

#include "tst_data_blocks.moc"
