#include "Document.h"
#include "blockrunner/blocks/BlockValue.h"
#include "LibraryHarness.h"
#include "TestMain.h"

#include <QtTest>

namespace librarytest {

// The list blocks change their lists in the engines' list store, which hands
// them to the document and the displays in batches: the engine's own reads,
// the display and the document's kept list end exactly as if every change had
// gone to the document at once. The owner object has the list "bag" (a, b, c),
// shown by its display; the page has its own "bag" (a, b, c) that the same
// commands reach through the document's list command.
class TestListStore : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<OwnerPage> f;
    CBlockrunner *m_engine = nullptr;
    CKVRootObject *m_bag = nullptr;
    CKVRootObject *m_pageBag = nullptr;

    CDocument *document() { return dynamic_cast<CDocument *>(f->page.doc); }
    QString ownerKey() { return f->owner->getObjectGUID() + QStringLiteral(":LID"); }
    static QString shown(CKVRootObject *display) { return enginetest::getProperty<QString>(display, 5009); }
    static int shownLength(CKVRootObject *display) { return enginetest::getProperty<qint32>(display, 5012); }

    CKVRootObject *addDisplay(const QString &name, bool isPage, const QString &owner, int type = OT_VP_LIST)
    {
        CKVRootObject *obj = GetFramework()->createObject(type, -1, true, nullptr);
        obj->setOtherParams(QStringLiteral("vp_name"), name);
        obj->setOtherParams(QStringLiteral("vp_scope_page"), isPage);
        obj->setOtherParams(QStringLiteral("vp_owner"), owner);
        f->page.page->addObject(obj, QPointF(0, 0), false, false);
        return obj;
    }
    QVariant read(const QString &opcode, const QString &item = QString(), int index = -1)
    {
        return m_engine->getList(QStringLiteral("bag"), opcode, item, index);
    }
    // A block of the command on "bag" with its inputs ("ITEM:x", "INDEX:2").
    static QString commandBlock(const QString &id, const QString &command, const QStringList &inputs)
    {
        QStringList entries;
        for (const QString &input : inputs)
            entries << QStringLiteral("'%1':{'value':'%2'}").arg(input.section(':', 0, 0), input.section(':', 1));
        return QStringLiteral("{'id':'%1','opcode':'%2','fields':{'LIST':{'value':'bag'}},'inputs':{%3}}")
            .arg(id, command, entries.join(','));
    }
    static void run(CBlockrunner *engine, const QString &id)
    {
        bool done = false, yield = false, hasValue = false;
        QVariant value;
        CVPBaseBlock *block = engine->getBlock(id);
        QVERIFY(block);
        block->run(done, yield, hasValue, value, QStringLiteral("track"));
        QVERIFY(done);
    }

    // Runs a green-flag script, a repeat `times` around the blocks `body`
    // (the first `first`), until it ends or a million ticks went by.
    void runRepeat(const QString &times, const QString &first, const QString &body)
    {
        m_engine->parseJsonString(programText(
            "[{'id':'hat','opcode':'event_whenflagclicked','topLevel':true,'next':'loop'},"
            "{'id':'loop','opcode':'control_repeat','parent':'hat',"
            "'inputs':{'TIMES':{'value':'" + times + "'},'SUBSTACK':{'extern':'" + first + "'}}}," + body + "]"));
        CBlockrunner::setTurnMs(60000);
        m_engine->startTrigger();
        m_engine->process(); // leaves the hat
        for (int tick = 0; tick < 1000000 && m_engine->hasScriptUnderWay(); ++tick)
            m_engine->process();
        CBlockrunner::setTurnMs(CBlockrunner::kTurnMs);
    }

private slots:
    void init()
    {
        probe::install();
        f = std::make_unique<OwnerPage>();
        m_engine = f->engineFor("shape");
        f->owner->setOtherParams("vpjson", "{\"blocks\":[],\"lists\":[{\"name\":\"bag\",\"id\":\"LID\"}]}");
        m_bag = addDisplay("bag", false, f->owner->getObjectGUID());
        QVERIFY(enginetest::putProperty(m_bag, 5009, QVariant(QStringList{"a", "b", "c"})));
        m_pageBag = addDisplay("bag", true, f->page.page->getGuid());
        QVERIFY(enginetest::putProperty(m_pageBag, 5009, QVariant(QStringList{"a", "b", "c"})));
    }
    void cleanup()
    {
        f.reset();
        probe::uninstall();
    }

    // Each row: commands "name|INPUT:value|..." run by blocks on the owner's
    // list, and handed one by one to the document's list command on the page's.
    void sameAsTheDocument_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("expected"); // the items joined by blanks
        QTest::newRow("add") << QStringList{"list_addtolist|ITEM:d"} << "a b c d";
        QTest::newRow("delete 2, insert at 1") << QStringList{"list_deleteoflist|INDEX:2",
                                                              "list_insertatlist|INDEX:1|ITEM:x"}
                                               << "x a c";
        QTest::newRow("insert one past the end") << QStringList{"list_insertatlist|INDEX:4|ITEM:e"} << "a b c e";
        QTest::newRow("insert two past the end") << QStringList{"list_insertatlist|INDEX:5|ITEM:e"} << "a b c";
        QTest::newRow("replace past the end") << QStringList{"list_replaceitemoflist|INDEX:9|ITEM:q"} << "a b c";
        QTest::newRow("delete all, add") << QStringList{"list_deletealloflist", "list_addtolist|ITEM:n"} << "n";
        QTest::newRow("delete a word") << QStringList{"list_deleteoflist|INDEX:two"} << "a b c";
        QTest::newRow("add, then replace it") << QStringList{"list_addtolist|ITEM:d",
                                                             "list_replaceitemoflist|INDEX:4|ITEM:z"}
                                              << "a b c z";
        QTest::newRow("replace at 0") << QStringList{"list_replaceitemoflist|INDEX:0|ITEM:q"} << "a b c";
        QTest::newRow("delete at -1") << QStringList{"list_deleteoflist|INDEX:-1"} << "a b c";
        QTest::newRow("delete the last") << QStringList{"list_deleteoflist|INDEX:3"} << "a b";
        QTest::newRow("insert at 0") << QStringList{"list_insertatlist|INDEX:0|ITEM:e"} << "a b c";
        QTest::newRow("delete the first three") << QStringList{"list_deleteoflist|INDEX:1",
                                                               "list_deleteoflist|INDEX:1",
                                                               "list_deleteoflist|INDEX:1"}
                                                << "";
    }
    void sameAsTheDocument()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, expected);
        QStringList blocks;
        for (int i = 0; i < steps.size(); ++i) {
            QStringList parts = steps.at(i).split('|');
            const QString command = parts.takeFirst();
            blocks << commandBlock(QStringLiteral("b%1").arg(i), command, parts);
        }
        m_engine->parseJsonString(programText("[" + blocks.join(',') + "]"));
        for (int i = 0; i < steps.size(); ++i)
            run(m_engine, QStringLiteral("b%1").arg(i));
        // The engine reads its own changes before anything hands them over.
        QCOMPARE(read("list_value"), QVariant(expected));
        QCOMPARE(read("list_lengthoflist"), QVariant(expected.isEmpty() ? 0 : expected.count(' ') + 1));

        for (const QString &step : qAsConst(steps)) {
            QStringList parts = step.split('|');
            QVariantMap command{{"command", parts.takeFirst()},
                                {"LIST", "bag"},
                                {"BEPAGE", true},
                                {"OBJGUID", f->page.page->getGuid()}};
            for (const QString &input : qAsConst(parts))
                command.insert(input.section(':', 0, 0), input.section(':', 1));
            document()->listCommand(command);
        }
        QCOMPARE(shown(m_pageBag), expected);
        QCOMPARE(shown(m_bag), expected);
        QCOMPARE(document()->programList(ownerKey()).join(' '), expected);
    }

    // The reporters answer from the changed list as the display would: item
    // positions from 1 (0 and below ask for the first), absent items as
    // none, positions found from 1.
    void readsWhileChanged_data()
    {
        QTest::addColumn<QString>("opcode");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("index");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("item 4") << "list_itemoflist" << "" << 4 << QVariant("d");
        QTest::newRow("item 0") << "list_itemoflist" << "" << 0 << QVariant("a");
        QTest::newRow("item 9") << "list_itemoflist" << "" << 9 << QVariant("");
        QTest::newRow("number of d") << "list_itemnumoflist" << "d" << -1 << QVariant(4);
        QTest::newRow("number of q") << "list_itemnumoflist" << "q" << -1 << QVariant(0);
        QTest::newRow("contains d") << "list_listcontainsitem" << "d" << -1 << QVariant(true);
        QTest::newRow("contains D") << "list_listcontainsitem" << "D" << -1 << QVariant(false);
        QTest::newRow("length") << "list_lengthoflist" << "" << -1 << QVariant(4);
    }
    void readsWhileChanged()
    {
        QFETCH(QString, opcode);
        QFETCH(QString, item);
        QFETCH(int, index);
        QFETCH(QVariant, expected);
        m_engine->parseJsonString(programText("[" + commandBlock("b", "list_addtolist", {"ITEM:d"}) + "]"));
        run(m_engine, "b");
        QCOMPARE(read(opcode, item, index), expected);
        // The display hands over what it holds before it answers.
        QCOMPARE(shownLength(m_bag), 4);
        QCOMPARE(read(opcode, item, index), expected);
    }

    // A place given by a reporter: a variable's whole number (written by the
    // engine, shown by a display) or an operator's, as the typed number would.
    void placeByReporter_data()
    {
        QTest::addColumn<QString>("reporter");
        QTest::addColumn<QString>("write"); // how k is written: changed by a number, or set
        QTest::addColumn<QString>("k");
        QTest::addColumn<QString>("expected");
        QTest::newRow("variable 2") << "kv" << "data_changevariableby" << "2" << "b";
        QTest::newRow("variable 0") << "kv" << "data_changevariableby" << "0" << "a";
        QTest::newRow("variable 9") << "kv" << "data_changevariableby" << "9" << "";
        QTest::newRow("variable -2") << "kv" << "data_changevariableby" << "-2" << "a";
        QTest::newRow("variable set to 2") << "kv" << "data_setvariableto" << "2" << "b";
        QTest::newRow("variable as text") << "kv" << "data_setvariableto" << "two" << "a";
        QTest::newRow("1 + k") << "sum" << "data_changevariableby" << "2" << "c";
    }
    void placeByReporter()
    {
        QFETCH(QString, reporter);
        QFETCH(QString, write);
        QFETCH(QString, k);
        QFETCH(QString, expected);
        addDisplay("k", false, f->owner->getObjectGUID(), OT_VP_VARIABLE);
        m_engine->parseJsonString(programText(
            "[{'id':'set','opcode':'" + write + "','fields':{'VARIABLE':{'value':'k'}},"
            "'inputs':{'VALUE':{'value':'" + k + "'}}},"
            "{'id':'item','opcode':'list_itemoflist','fields':{'LIST':{'value':'bag'}},"
            "'inputs':{'INDEX':{'value':'3','extern':'" + reporter + "'}}},"
            "{'id':'kv','opcode':'data_value','fields':{'VARIABLE':{'value':'k'}}},"
            "{'id':'sum','opcode':'operator_add','inputs':{'NUM1':{'value':'1'},'NUM2':{'value':'0','extern':'kv'}}},"
            "{'id':'put','opcode':'list_replaceitemoflist','fields':{'LIST':{'value':'bag'}},"
            "'inputs':{'INDEX':{'value':'3','extern':'" + reporter + "'},'ITEM':{'value':'q'}}}]"));
        run(m_engine, "set");
        bool done = false, yield = false, hasValue = false;
        QVariant value;
        m_engine->getBlock("item")->run(done, yield, hasValue, value, QStringLiteral("track"));
        QVERIFY(done && hasValue);
        QCOMPARE(value.toString(), expected);
        run(m_engine, "put");
        QStringList items{"a", "b", "c"};
        const int at = items.indexOf(expected);
        if (at >= 0 && k.toInt() > 0)
            items[at] = "q";
        QCOMPARE(read("list_value"), QVariant(items.join(' ')));
    }

    // A change whose inputs are literals or answered in place goes straight,
    // with the change its run makes; one whose input has to run is left to
    // the run, changing nothing. k is changed by 2; the block goes straight,
    // then runs.
    void straightChanges_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("index"); // a literal, or "=kv", "=sum", "=join"
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("straight");
        QTest::addColumn<QString>("afterStraight");
        QTest::addColumn<QString>("afterRun");
        QTest::newRow("add a literal") << "list_addtolist" << "" << "x" << true << "a b c x" << "a b c x x";
        QTest::newRow("add a variable") << "list_addtolist" << "" << "=kv" << true << "a b c 2" << "a b c 2 2";
        QTest::newRow("add 1 + k") << "list_addtolist" << "" << "=sum" << true << "a b c 3" << "a b c 3 3";
        QTest::newRow("add a join") << "list_addtolist" << "" << "=join" << false << "a b c" << "a b c x2";
        QTest::newRow("replace at k by 1 + k")
            << "list_replaceitemoflist" << "=kv" << "=sum" << true << "a 3 c" << "a 3 c";
        QTest::newRow("replace at 1 + k by a join")
            << "list_replaceitemoflist" << "=sum" << "=join" << false << "a b c" << "a b x2";
        QTest::newRow("insert at 1") << "list_insertatlist" << "1" << "z" << true << "z a b c" << "z z a b c";
        QTest::newRow("delete at k") << "list_deleteoflist" << "=kv" << "" << true << "a c" << "a";
        QTest::newRow("delete at a join") << "list_deleteoflist" << "=join" << "" << false << "a b c" << "a b c";
        QTest::newRow("delete all") << "list_deletealloflist" << "" << "" << true << "" << "";
    }
    void straightChanges()
    {
        QFETCH(QString, command);
        QFETCH(QString, index);
        QFETCH(QString, item);
        QFETCH(bool, straight);
        QFETCH(QString, afterStraight);
        QFETCH(QString, afterRun);
        addDisplay("k", false, f->owner->getObjectGUID(), OT_VP_VARIABLE);
        auto input = [](const QString &name, const QString &given) {
            if (given.startsWith('='))
                return QStringLiteral("'%1':{'value':'1','extern':'%2'}").arg(name, given.mid(1));
            return QStringLiteral("'%1':{'value':'%2'}").arg(name, given);
        };
        QStringList inputs;
        if (command != "list_addtolist" && command != "list_deletealloflist")
            inputs << input("INDEX", index);
        if (command != "list_deleteoflist" && command != "list_deletealloflist")
            inputs << input("ITEM", item);
        m_engine->parseJsonString(programText(
            "[{'id':'set','opcode':'data_changevariableby','fields':{'VARIABLE':{'value':'k'}},"
            "'inputs':{'VALUE':{'value':'2'}}},"
            "{'id':'kv','opcode':'data_value','fields':{'VARIABLE':{'value':'k'}}},"
            "{'id':'sum','opcode':'operator_add','inputs':{'NUM1':{'value':'1'},'NUM2':{'value':'0','extern':'kv'}}},"
            "{'id':'join','opcode':'operator_join','inputs':{'STRING1':{'value':'x'},'STRING2':{'value':'','extern':'kv'}}},"
            "{'id':'put','opcode':'" + command + "','fields':{'LIST':{'value':'bag'}},'inputs':{" +
            inputs.join(',') + "}}]"));
        run(m_engine, "set");
        CVPBaseBlock *put = m_engine->getBlock("put");
        QVERIFY(put && put->straightCapable());
        QCOMPARE(put->runStraight(), straight);
        QCOMPARE(read("list_value"), QVariant(afterStraight));
        run(m_engine, "put");
        QCOMPARE(read("list_value"), QVariant(afterRun));
    }

    // A length, or an item written as a whole number's digits, is answered in
    // place as its run answers it; any other item is left to the run. Their
    // sum is the same either way.
    void answeredInPlace_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("inPlace");
        QTest::addColumn<QString>("sum"); // item 4 + the length (a word joins)
        QTest::newRow("whole") << "12" << true << "16";
        QTest::newRow("negative") << "-3" << true << "1";
        QTest::newRow("leading zero") << "012" << false << "16";
        QTest::newRow("minus zero") << "-0" << false << "4";
        QTest::newRow("fraction") << "1.5" << false << "5.5";
        QTest::newRow("word") << "d" << false << "d4";
        QTest::newRow("empty") << "" << false << "4";
    }
    void answeredInPlace()
    {
        QFETCH(QString, item);
        QFETCH(bool, inPlace);
        QFETCH(QString, sum);
        m_engine->parseJsonString(programText(
            "[" + commandBlock("b", "list_addtolist", {"ITEM:" + item}) + "," +
            commandBlock("item", "list_itemoflist", {"INDEX:4"}) + "," +
            commandBlock("len", "list_lengthoflist", {}) +
            ",{'id':'sum','opcode':'operator_add','inputs':{'NUM1':{'value':'0','extern':'item'},"
            "'NUM2':{'value':'0','extern':'len'}}}]"));
        run(m_engine, "b");
        bool done = false, yield = false, hasValue = false;
        QVariant added;
        m_engine->getBlock("sum")->run(done, yield, hasValue, added, QStringLiteral("track"));
        QVERIFY(done && hasValue);
        QCOMPARE(added.toString(), sum);
        for (const QString id : {"item", "len"}) {
            CVPBaseBlock *block = m_engine->getBlock(id);
            double number = 0;
            bool whole = false;
            int runs = 0;
            const bool answered = block->quickNumber(number, whole, 0, runs, QStringLiteral("track"));
            bool done = false, yield = false, hasValue = false;
            QVariant value;
            block->run(done, yield, hasValue, value, QStringLiteral("track"));
            QVERIFY(done && hasValue);
            QCOMPARE(answered, id == "len" || inPlace);
            if (answered) {
                QVERIFY(whole);
                QCOMPARE(runs, 1);
                QCOMPARE(value.toString(), QString::number(qint64(number)));
            }
        }
    }

    // Past the display's 10,000 items the reporters answer as the display
    // does, before and after the hand-over; the document keeps every item.
    void longerThanTheDisplayShows()
    {
        runRepeat("10005", "add", commandBlock("add", "list_addtolist", {"ITEM:x"}));
        QVERIFY(!m_engine->hasScriptUnderWay());
        const QVariant pending = read("list_lengthoflist");
        const QVariant last = read("list_itemoflist", QString(), 10003);
        QCOMPARE(pending, QVariant(10000));
        QCOMPARE(last, QVariant(""));
        QCOMPARE(shownLength(m_bag), 10000);
        QCOMPARE(read("list_lengthoflist"), pending);
        QCOMPARE(read("list_itemoflist", QString(), 10003), last);
        QCOMPARE(document()->programList(ownerKey()).size(), 10008);
    }

    // Whole numbers from a variable or an operator are kept as numbers beside
    // the texts, and what reads, shows and keeps the list gets exactly the
    // texts the items would have been given: the variable's digits, the
    // operator's own writing ("1e+06"), a text as it stands ("1.50"). k is
    // changed by `by` (or set to it as text, where `by` starts with '"'); the
    // blocks run in turn (straight where they can): kv and sum = 1 + k added, sum put at 2 and
    // inserted at 1, "x" inserted at 2, item 1 deleted, "y" put at 1, all
    // deleted; and by the list command, "y" put at "last", "last" deleted and
    // "z" added with the place 1.
    void numbersKeptBesideTexts_data()
    {
        QTest::addColumn<QString>("by");
        QTest::addColumn<QStringList>("blocks");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("index"); // read as a number in place and by the run
        QTest::newRow("whole, added") << "7" << QStringList{"addV", "addS"} << "a b c 7 8" << 5;
        QTest::newRow("whole, put") << "7" << QStringList{"addV", "putS"} << "a 8 c 7" << 2;
        QTest::newRow("negative") << "-5" << QStringList{"addV", "addS", "insS"} << "-4 a b c -5 -4" << 1;
        QTest::newRow("inserted, then a text before") << "12" << QStringList{"insS", "insT", "addV"}
                                                      << "13 x a b c 12" << 1;
        QTest::newRow("deleted before") << "12" << QStringList{"addS", "insS", "del", "del"} << "b c 13" << 3;
        QTest::newRow("a text over a number") << "12" << QStringList{"insS", "putT", "addV"} << "y a b c 12" << 5;
        QTest::newRow("all deleted, added") << "3" << QStringList{"addS", "delAll", "addV", "addS"} << "3 4" << 2;
        QTest::newRow("a million from the variable") << "1000000" << QStringList{"addV"} << "a b c 1000000" << 4;
        QTest::newRow("a million from the sum") << "999999" << QStringList{"addS"} << "a b c 1e+06" << 1;
        QTest::newRow("ten zeros") << "10000000000" << QStringList{"addV", "addS"}
                                   << "a b c 10000000000 10000000001" << 5;
        QTest::newRow("0") << "-1" << QStringList{"addS", "addV"} << "a b c 0 -1" << 5;
        QTest::newRow("1.50 as text") << "\"1.50" << QStringList{"addV", "putS"} << "a 2.5 c 1.50" << 4;
        QTest::newRow("put at \"last\"") << "7" << QStringList{"addV", "addS", "putLast"} << "a b c 7 y" << 4;
        QTest::newRow("deleted at \"last\", added") << "7" << QStringList{"addS", "delLast", "addV", "addS"}
                                                  << "a b c 7 8" << 5;
        QTest::newRow("added with a place given") << "7" << QStringList{"addS", "addAt1", "insS"} << "8 a b c 8 z"
                                                  << 5;
        QTest::newRow("0x10 as text") << "\"0x10" << QStringList{"addV", "addS"} << "a b c 0x10 10x10" << 4;
        QTest::newRow("-0 as text") << "\"-0" << QStringList{"addV", "addS"} << "a b c -0 1" << 4;
        QTest::newRow("012 as text") << "\"012" << QStringList{"addV", "insS"} << "13 a b c 012" << 5;
    }
    void numbersKeptBesideTexts()
    {
        QFETCH(QString, by);
        QFETCH(QStringList, blocks);
        QFETCH(QString, expected);
        QFETCH(int, index);
        addDisplay("k", false, f->owner->getObjectGUID(), OT_VP_VARIABLE);
        const bool asText = by.startsWith('"');
        const QString command = asText ? "data_setvariableto" : "data_changevariableby";
        auto block = [](const QString &id, const QString &opcode, const QString &inputs) {
            return QStringLiteral("{'id':'%1','opcode':'%2','fields':{'LIST':{'value':'bag'}},'inputs':{%3}}")
                .arg(id, opcode, inputs);
        };
        m_engine->parseJsonString(programText(
            "[{'id':'set','opcode':'" + command + "','fields':{'VARIABLE':{'value':'k'}},"
            "'inputs':{'VALUE':{'value':'" + (asText ? by.mid(1) : by) + "'}}},"
            "{'id':'kv','opcode':'data_value','fields':{'VARIABLE':{'value':'k'}}},"
            "{'id':'sum','opcode':'operator_add','inputs':{'NUM1':{'value':'1'},'NUM2':{'value':'0','extern':'kv'}}},"
            + block("addV", "list_addtolist", "'ITEM':{'value':'','extern':'kv'}") + "," +
            block("addS", "list_addtolist", "'ITEM':{'value':'','extern':'sum'}") + "," +
            block("putS", "list_replaceitemoflist", "'INDEX':{'value':'2'},'ITEM':{'value':'','extern':'sum'}") + "," +
            block("insS", "list_insertatlist", "'INDEX':{'value':'1'},'ITEM':{'value':'','extern':'sum'}") + "," +
            block("insT", "list_insertatlist", "'INDEX':{'value':'2'},'ITEM':{'value':'x'}") + "," +
            block("del", "list_deleteoflist", "'INDEX':{'value':'1'}") + "," +
            block("putT", "list_replaceitemoflist", "'INDEX':{'value':'1'},'ITEM':{'value':'y'}") + "," +
            block("delAll", "list_deletealloflist", "") + "," +
            block("item", "list_itemoflist", QStringLiteral("'INDEX':{'value':'%1'}").arg(index)) + "]"));
        run(m_engine, "set");
        for (const QString &id : qAsConst(blocks)) {
            if (id.endsWith("Last")) { // a place by name, as a command names it
                m_engine->lists().change(id.startsWith("put") ? "list_replaceitemoflist" : "list_deleteoflist",
                                         "bag", QVariant("y"), QVariant("last"));
                continue;
            }
            if (id == "addAt1") { // an add appends, whatever place it is given
                m_engine->lists().change("list_addtolist", "bag", QVariant("z"), QVariant(1));
                continue;
            }
            CVPBaseBlock *put = m_engine->getBlock(id);
            QVERIFY(put && put->straightCapable());
            if (!put->runStraight()) // a sum of a text is left to the run
                run(m_engine, id);
        }
        const QStringList items = expected.split(' ');
        const QString item = items.value(index - 1);
        // Read in place as a number where the item is a whole number's digits.
        CVPBaseBlock *reader = m_engine->getBlock("item");
        double number = 0;
        bool whole = false;
        int runs = 0;
        double digits = 0;
        QCOMPARE(reader->quickNumber(number, whole, 0, runs, QStringLiteral("track")),
                 BlockValue::readDigits(item, digits, true));
        if (whole)
            QCOMPARE(number, digits);
        bool done = false, yield = false, hasValue = false;
        QVariant value;
        reader->run(done, yield, hasValue, value, QStringLiteral("track"));
        QVERIFY(done && hasValue);
        QCOMPARE(value.toString(), item);
        QCOMPARE(read("list_itemnumoflist", item), QVariant(items.indexOf(item) + 1));
        QCOMPARE(read("list_value"), QVariant(expected));
        QCOMPARE(read("list_lengthoflist"), QVariant(items.size()));
        // Handed over: the display and the document's kept list hold the texts.
        QCOMPARE(shown(m_bag), expected);
        QCOMPARE(document()->programList(ownerKey()), items);
        QCOMPARE(read("list_value"), QVariant(expected));
    }

    // A clone's list (its own copy or the original's) shows on the original's
    // display: each engine's reads follow whichever list wrote that display
    // last, also after they were read before.
    void readsFollowTheDisplaysWriter_data()
    {
        QTest::addColumn<bool>("copied");
        QTest::addColumn<QString>("originalReads");
        QTest::addColumn<QString>("cloneReads");
        QTest::newRow("own copy") << true << "a b c d 2 e 2" << "a b c d 2 e 2";
        QTest::newRow("no copy") << false << "a b c d 2 e 3" << "a b c d 2 e 3";
    }
    void readsFollowTheDisplaysWriter()
    {
        QFETCH(bool, copied);
        QFETCH(QString, originalReads);
        QFETCH(QString, cloneReads);
        auto *clone = new fwtest::TestShapeObject;
        f->page.page->addObject(clone, QPointF(200, 100), false, false);
        clone->setOtherParams("vpcloneparent", f->owner->getObjectGUID());
        clone->setOtherParams("vpjson", f->owner->getOtherParams("vpjson"));
        CBlockrunner *cloneEngine = f->page.objectEngine(clone);
        addDisplay("k", false, f->owner->getObjectGUID(), OT_VP_VARIABLE);
        const QString blocks = "[" + commandBlock("d", "list_addtolist", {"ITEM:d"}) + "," +
                               commandBlock("e", "list_addtolist", {"ITEM:e"}) + "," +
                               "{'id':'inc','opcode':'data_changevariableby','fields':{'VARIABLE':{'value':'k'}},"
                               "'inputs':{'VALUE':{'value':'1'}}},"
                               "{'id':'kv','opcode':'data_value','fields':{'VARIABLE':{'value':'k'}}},"
                               "{'id':'sum','opcode':'operator_add','inputs':{'NUM1':{'value':'1'},"
                               "'NUM2':{'value':'0','extern':'kv'}}}," +
                               commandBlock("two", "list_addtolist", {}).replace(
                                   "'inputs':{}", "'inputs':{'ITEM':{'value':'','extern':'sum'}}") + "]";
        m_engine->parseJsonString(programText(blocks));
        cloneEngine->parseJsonString(programText(blocks));
        if (copied)
            document()->copyProgramValues(f->page.page, f->owner->getObjectGUID(), clone->getObjectGUID());
        run(m_engine, "inc");
        run(m_engine, "d");
        QVERIFY(m_engine->getBlock("two")->runStraight());
        QCOMPARE(read("list_lengthoflist"), QVariant(5));
        run(cloneEngine, "e");
        run(cloneEngine, "inc");
        QVERIFY(cloneEngine->getBlock("two")->runStraight());
        QCOMPARE(read("list_value"), QVariant(originalReads));
        QCOMPARE(read("list_lengthoflist"), QVariant(originalReads.count(' ') + 1));
        QCOMPARE(cloneEngine->getList("bag", "list_value", QString(), -1), QVariant(cloneReads));
        QCOMPARE(shown(m_bag), cloneReads);
    }

    // Numbers added past the document's bound of 100,000 items are dropped
    // as texts are; the kept numbers stay beside their items.
    void numbersUpToTheLimit()
    {
        addDisplay("k", false, f->owner->getObjectGUID(), OT_VP_VARIABLE);
        runRepeat("100005", "inc",
                  "{'id':'inc','opcode':'data_changevariableby','next':'add','fields':{'VARIABLE':{'value':'k'}},"
                  "'inputs':{'VALUE':{'value':'1'}}},"
                  "{'id':'kv','opcode':'data_value','fields':{'VARIABLE':{'value':'k'}}},"
                  + commandBlock("add", "list_addtolist", {}).replace("'inputs':{}",
                                                                    "'inputs':{'ITEM':{'value':'','extern':'kv'}}") +
                  "," + commandBlock("ins", "list_insertatlist", {"INDEX:2", "ITEM:x"}));
        QVERIFY(!m_engine->hasScriptUnderWay());
        QVERIFY(m_engine->getBlock("ins")->runStraight()); // dropped: the list is full
        const QStringList kept = document()->programList(ownerKey());
        QCOMPARE(kept.size(), 100000);
        QCOMPARE(kept.mid(0, 4), QStringList({"a", "b", "c", "1"}));
        QCOMPARE(kept.last(), QString("99997"));
        QCOMPARE(read("list_itemoflist", QString(), 10000), QVariant("9997"));
    }

    // Once the event loop runs, the changes are handed over without a read.
    void handedOverByTheEventLoop()
    {
        m_engine->parseJsonString(programText("[" + commandBlock("b", "list_addtolist", {"ITEM:d"}) + "]"));
        run(m_engine, "b");
        QStringList kept;
        QTRY_VERIFY_WITH_TIMEOUT(document()->keptProgramList(ownerKey(), kept) &&
                                     kept == QStringList({"a", "b", "c", "d"}),
                                 5000);
        QCOMPARE(shown(m_bag), QString("a b c d"));
    }
};

VMC_TEST_CLASS(TestListStore)

} // namespace librarytest

#include "tst_list_store.moc"
