#include "Document.h"
#include "LibraryHarness.h"
#include "TestMain.h"

#include <QDataStream>
#include <QPointer>
#include <QtTest>

namespace librarytest {

// The variable blocks keep their values in the engines' store and hand them
// to the document in batches: whatever reads the document's values or the
// displays meanwhile sees what the blocks left, exactly as if each set and
// change had gone to the document at once. The owner object has the variable
// "score" (12), shown by its display; the page has its own "score" (12).
class TestDataStore : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<OwnerPage> f;
    CBlockrunner *m_engine = nullptr;
    CKVRootObject *m_score = nullptr;
    CKVRootObject *m_pageScore = nullptr;
    QString m_program;

    CDocument *document() { return dynamic_cast<CDocument *>(f->page.doc); }
    QString ownerKey(CKVRootObject *owner) { return owner->getObjectGUID() + QStringLiteral(":VID"); }
    static QString shown(CKVRootObject *display) { return enginetest::getProperty<QString>(display, 5003); }

    CKVRootObject *addDisplay(const QString &name, bool isPage, const QString &owner)
    {
        CKVRootObject *obj = GetFramework()->createObject(OT_VP_VARIABLE, -1, true, nullptr);
        obj->setOtherParams(QStringLiteral("vp_name"), name);
        obj->setOtherParams(QStringLiteral("vp_scope_page"), isPage);
        obj->setOtherParams(QStringLiteral("vp_owner"), owner);
        f->page.page->addObject(obj, QPointF(0, 0), false, false);
        return obj;
    }

    // One run of block `id` without anyone watching the engine's commands.
    static void run(CBlockrunner *engine, const QString &id)
    {
        bool done = false, yield = false, hasValue = false;
        QVariant value;
        CVPBaseBlock *block = engine->getBlock(id);
        QVERIFY(block);
        block->run(done, yield, hasValue, value, QStringLiteral("track"));
        QVERIFY(done);
    }

    // A green flag, set score to 0, then a repeat of `times` around change score by 1.
    static QString countingScript(int times)
    {
        return programText(QStringLiteral(
                               "[{'id':'hat','opcode':'event_whenflagclicked','topLevel':true,'next':'set'},"
                               "{'id':'set','opcode':'data_setvariableto','parent':'hat','next':'loop',"
                               "'fields':{'VARIABLE':{'value':'score'}},'inputs':{'VALUE':{'value':'0'}}},"
                               "{'id':'loop','opcode':'control_repeat','parent':'set',"
                               "'inputs':{'TIMES':{'value':'%1'},'SUBSTACK':{'extern':'inc'}}},"
                               "{'id':'inc','opcode':'data_changevariableby','parent':'loop',"
                               "'fields':{'VARIABLE':{'value':'score'}},'inputs':{'VALUE':{'value':'1'}}}]")
                               .arg(times));
    }

    // `clone` placed as a clone of the owner; the owner's and the clone's
    // engines hold "set" (score to 5) and "inc" (change score by 1).
    CBlockrunner *settingAndCounting(CKVRootObject *clone)
    {
        f->page.page->addObject(clone, QPointF(200, 100), false, false);
        clone->setOtherParams("vpcloneparent", f->owner->getObjectGUID());
        clone->setOtherParams("vpjson", m_program);
        CBlockrunner *cloneEngine = f->page.objectEngine(clone);
        const QString blocks = "[{'id':'set','opcode':'data_setvariableto','fields':{'VARIABLE':{'value':'score'}},"
                               "'inputs':{'VALUE':{'value':'5'}}},"
                               "{'id':'inc','opcode':'data_changevariableby','fields':{'VARIABLE':{'value':'score'}},"
                               "'inputs':{'VALUE':{'value':'1'}}}]";
        m_engine->parseJsonString(programText(blocks));
        if (cloneEngine)
            cloneEngine->parseJsonString(programText(blocks));
        return cloneEngine;
    }

private slots:
    void init()
    {
        probe::install();
        f = std::make_unique<OwnerPage>();
        m_engine = f->engineFor("shape");
        m_program = "{\"blocks\":[],\"variables\":[{\"name\":\"score\",\"id\":\"VID\"}]}";
        f->owner->setOtherParams("vpjson", m_program);
        m_score = addDisplay("score", false, f->owner->getObjectGUID());
        QVERIFY(enginetest::putProperty(m_score, 5003, QString("12")));
        m_pageScore = addDisplay("score", true, f->page.page->getGuid());
        QVERIFY(enginetest::putProperty(m_pageScore, 5003, QString("12")));
    }
    void cleanup()
    {
        f.reset();
        probe::uninstall();
    }

    // Each row is a run of blocks on the owner's "score"; the same commands
    // handed to the document one by one change the page's "score" alike.
    void sameAsTheDocument_data()
    {
        QTest::addColumn<QStringList>("steps"); // "set:<json value>" or "change:<json value>"
        QTest::addColumn<QString>("expected");
        QTest::newRow("set literal text") << QStringList{"set:'5'"} << "5";
        QTest::newRow("set whole number") << QStringList{"set:1000001000000"} << "1000001000000";
        QTest::newRow("set fraction") << QStringList{"set:0.30000000000000004"} << "0.30000000000000004";
        QTest::newRow("set huge number") << QStringList{"set:1e300"} << "1e+300";
        QTest::newRow("set minus zero") << QStringList{"set:-0.0"} << "0";
        QTest::newRow("change from the display") << QStringList{"change:'1.5'"} << "13.5";
        QTest::newRow("change by a word") << QStringList{"change:'abc'"} << "12";
        QTest::newRow("change a word") << QStringList{"set:'abc'", "change:2"} << "2";
        QTest::newRow("change padded text") << QStringList{"set:' 7 '", "change:1"} << "8";
        QTest::newRow("change to a fraction") << QStringList{"set:0.1", "change:0.2"} << "0.3";
        QTest::newRow("change past whole digits") << QStringList{"set:999999999999999", "change:1"} << "1e+15";
        QTest::newRow("change nan") << QStringList{"set:'nan'", "change:1"} << "NaN";
        QTest::newRow("change to three digits") << QStringList{"set:99", "change:1"} << "100";
        QTest::newRow("change to minus ten") << QStringList{"set:-9", "change:-1"} << "-10";
        QTest::newRow("change to fifteen digits") << QStringList{"set:999999999999998", "change:1"}
                                                  << "999999999999999";
        QTest::newRow("change a whole number by a fraction") << QStringList{"set:2", "change:0.5"} << "2.5";
        QTest::newRow("change a whole number to zero") << QStringList{"set:-1", "change:1"} << "0";
        QTest::newRow("change a whole number past whole digits")
            << QStringList{"set:999999999999999", "change:2", "change:-1"} << "999999999999999";
        QTest::newRow("many changes") << QStringList{"set:0", "change:1", "change:2", "change:-4"} << "-1";
    }
    void sameAsTheDocument()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, expected);
        QStringList blocks;
        for (int i = 0; i < steps.size(); ++i) {
            const QString kind = steps.at(i).section(':', 0, 0);
            const QString literal = steps.at(i).section(':', 1);
            blocks << QStringLiteral("{'id':'b%1','opcode':'%2','fields':{'VARIABLE':{'value':'score'}},"
                                     "'inputs':{'VALUE':{'value':'0','extern':'r%1'}}},"
                                     "{'id':'r%1','opcode':'probe_value','fields':{'VALUE':{'value':%3}}}")
                          .arg(i)
                          .arg(kind == "set" ? "data_setvariableto" : "data_changevariableby", literal);
        }
        m_engine->parseJsonString(programText("[" + blocks.join(',') + "]"));
        for (int i = 0; i < steps.size(); ++i)
            run(m_engine, QStringLiteral("b%1").arg(i));
        // The engine reads its own value before anything hands it over.
        QCOMPARE(m_engine->getVariable("score"), QVariant(expected));

        for (const QString &step : qAsConst(steps)) {
            const QVariant value = json(step.section(':', 1)).toVariant();
            document()->variableCommand({{"command", step.startsWith("set") ? "data_setvariableto"
                                                                              : "data_changevariableby"},
                                         {"VALUE", "score"},
                                         {"NUM", value},
                                         {"BEPAGE", true},
                                         {"OBJGUID", f->page.page->getGuid()}});
        }
        QCOMPARE(shown(m_pageScore), expected);
        QCOMPARE(shown(m_score), expected);
        QCOMPARE(document()->programVariable(ownerKey(f->owner)), expected);
    }

    // An operator reading a variable the engine wrote a whole number to
    // answers as it does when the variable holds the same digits as text.
    void operatorsReadWholeNumbers_data()
    {
        QTest::addColumn<QString>("number");   // written as a sum's number, then as its text
        QTest::addColumn<QString>("opcode");
        QTest::addColumn<QString>("slot");     // the input that reads the variable
        QTest::addColumn<QString>("other");    // "NAME:literal" or empty
        QTest::addColumn<QString>("expected"); // the answer's text
        QTest::newRow("join past six digits") << "100000000000000" << "operator_join" << "STRING1"
                                              << "STRING2:!" << "100000000000000!";
        QTest::newRow("length of a million") << "1000000" << "operator_length" << "STRING" << "" << "7";
        QTest::newRow("letter of a negative") << "-45" << "operator_letter_of" << "STRING" << "LETTER:2" << "4";
        QTest::newRow("letter index past int") << "3000000000" << "operator_letter_of" << "LETTER"
                                               << "STRING:abc" << "";
        QTest::newRow("equals exponent text") << "1000000" << "operator_equals" << "OPERAND1" << "OPERAND2:1e6"
                                              << "true";
        QTest::newRow("mod of ten digits") << "10000000000" << "operator_mod" << "NUM1" << "NUM2:7" << "4";
        QTest::newRow("not of zero") << "0" << "operator_not" << "OPERAND" << "" << "true";
        QTest::newRow("add a word") << "12" << "operator_add" << "NUM1" << "NUM2:abc" << "12abc";
    }
    void operatorsReadWholeNumbers()
    {
        QFETCH(QString, number);
        QFETCH(QString, opcode);
        QFETCH(QString, slot);
        QFETCH(QString, other);
        QFETCH(QString, expected);
        QString inputs = QStringLiteral("'%1':{'value':'','extern':'v'}").arg(slot);
        if (!other.isEmpty())
            inputs += QStringLiteral(",'%1':{'value':'%2'}").arg(other.section(':', 0, 0), other.section(':', 1));
        m_engine->parseJsonString(programText(
            QStringLiteral("[{'id':'whole','opcode':'data_setvariableto','fields':{'VARIABLE':{'value':'score'}},"
                           "'inputs':{'VALUE':{'value':'0','extern':'n'}}},"
                           "{'id':'n','opcode':'operator_add','inputs':{'NUM1':{'value':'%1'},'NUM2':{'value':'0'}}},"
                           "{'id':'text','opcode':'data_setvariableto','fields':{'VARIABLE':{'value':'score'}},"
                           "'inputs':{'VALUE':{'value':'0','extern':'t'}}},"
                           "{'id':'t','opcode':'probe_value','fields':{'VALUE':{'value':'%1'}}},"
                           "{'id':'op','opcode':'%2','inputs':{%3}},"
                           "{'id':'v','opcode':'data_value','fields':{'VARIABLE':{'value':'score'}}}]")
                .arg(number, opcode, inputs)));
        auto answer = [this] {
            bool done = false, yield = false, hasValue = false;
            QVariant value;
            m_engine->getBlock("op")->run(done, yield, hasValue, value, QStringLiteral("track"));
            return hasValue ? value.toString() : QStringLiteral("(none)");
        };
        run(m_engine, "whole");
        const QString fromNumber = answer();
        run(m_engine, "text");
        QCOMPARE(m_engine->getVariable("score"), QVariant(number));
        QCOMPARE(answer(), expected);
        QCOMPARE(fromNumber, expected);
    }

    // A reporter that read the display's own value reads the value a set
    // gives the variable next, before anything is handed over.
    void readerFollowsTheFirstWrite()
    {
        m_engine->parseJsonString(programText(
            "[{'id':'five','opcode':'data_setvariableto','fields':{'VARIABLE':{'value':'score'}},"
            "'inputs':{'VALUE':{'value':'5'}}},"
            "{'id':'op','opcode':'operator_add','inputs':{'NUM1':{'value':'','extern':'v'},'NUM2':{'value':'1'}}},"
            "{'id':'v','opcode':'data_value','fields':{'VARIABLE':{'value':'score'}}}]"));
        auto answer = [this] {
            bool done = false, yield = false, hasValue = false;
            QVariant value;
            m_engine->getBlock("op")->run(done, yield, hasValue, value, QStringLiteral("track"));
            return value.toString();
        };
        QCOMPARE(answer(), QString("13"));
        run(m_engine, "five");
        QCOMPARE(answer(), QString("6"));
    }

    // A write made while the engine belongs to no page goes nowhere, also
    // after the same variable was written through the page before; back on
    // its page the engine writes there again.
    void writesFollowThePage()
    {
        m_engine->parseJsonString(programText(
            "[{'id':'five','opcode':'data_setvariableto','fields':{'VARIABLE':{'value':'score'}},"
            "'inputs':{'VALUE':{'value':'5'}}},"
            "{'id':'nine','opcode':'data_setvariableto','fields':{'VARIABLE':{'value':'score'}},"
            "'inputs':{'VALUE':{'value':'9'}}}]"));
        run(m_engine, "five"); // nothing reads it before the engine leaves
        m_engine->setBelongPage(nullptr);
        run(m_engine, "nine");
        m_engine->setBelongPage(f->page.page);
        QCOMPARE(document()->programVariable(ownerKey(f->owner)), QString("5"));
        QCOMPARE(shown(m_score), QString("5"));
        run(m_engine, "nine");
        QCOMPARE(m_engine->getVariable("score"), QVariant("9"));
        QCOMPARE(document()->programVariable(ownerKey(f->owner)), QString("9"));
    }

    // A display read between ticks shows the value of the last tick; the kept
    // value follows too, and handing over does not disturb the run.
    void readsBetweenTicks()
    {
        m_engine->parseJsonString(countingScript(4));
        m_engine->startTrigger();
        for (int tick = 1; tick <= 4; ++tick) {
            m_engine->process();
            QCOMPARE(m_engine->getVariable("score"), QVariant(QString::number(tick)));
            QCOMPARE(shown(m_score), QString::number(tick));
            QCOMPARE(document()->programVariable(ownerKey(f->owner)), QString::number(tick));
        }
        m_engine->process();
        QVERIFY(!m_engine->hasScriptUnderWay());
        QCOMPARE(shown(m_score), QString("4"));
    }

    // A loop whose body holds only sets and changes runs it without stepping
    // through it; each pass still takes one turn, also where one of its
    // commands has to run the usual way (its value comes from a reporter that
    // is not answered in place), and a body longer than a straight one or an
    // inactive command in it changes nothing either.
    void straightBodyTakesOneTurnAPass_data()
    {
        QTest::addColumn<QStringList>("body"); // "quick", "usual" or "off": each adds to score
        QTest::addColumn<int>("perPass");
        QTest::newRow("quick commands") << QStringList{"quick", "quick"} << 2;
        QTest::newRow("usual one in the middle") << QStringList{"quick", "usual", "quick"} << 3;
        QTest::newRow("usual one first") << QStringList{"usual", "quick"} << 2;
        QTest::newRow("usual one last") << QStringList{"quick", "usual"} << 2;
        QTest::newRow("longer than straight") << QStringList{"quick", "quick", "quick", "quick", "quick"} << 5;
        QTest::newRow("inactive one") << QStringList{"quick", "off", "quick"} << 2;
    }
    void straightBodyTakesOneTurnAPass()
    {
        QFETCH(QStringList, body);
        QFETCH(int, perPass);
        QStringList blocks{"{'id':'hat','opcode':'event_whenflagclicked','topLevel':true,'next':'set'}",
                           "{'id':'set','opcode':'data_setvariableto','parent':'hat','next':'loop',"
                           "'fields':{'VARIABLE':{'value':'score'}},'inputs':{'VALUE':{'value':'0'}}}",
                           "{'id':'loop','opcode':'control_repeat','parent':'set',"
                           "'inputs':{'TIMES':{'value':'3'},'SUBSTACK':{'extern':'c0'}}}"};
        for (int i = 0; i < body.size(); ++i) {
            const QString next = i + 1 < body.size() ? QStringLiteral("c%1").arg(i + 1) : QString();
            const QString kind = body.at(i);
            QString input = kind == "usual" ? QStringLiteral("{'value':'0','extern':'r%1'}").arg(i)
                                            : QStringLiteral("{'value':'1'}");
            blocks << QStringLiteral("{'id':'c%1','opcode':'data_changevariableby','next':'%2',%3"
                                     "'fields':{'VARIABLE':{'value':'score'}},'inputs':{'VALUE':%4}}")
                          .arg(i)
                          .arg(next, kind == "off" ? QStringLiteral("'disabled':true,") : QString(), input);
            if (kind == "usual")
                blocks << QStringLiteral("{'id':'r%1','opcode':'probe_value','fields':{'VALUE':{'value':1}}}").arg(i);
        }
        m_engine->parseJsonString(programText("[" + blocks.join(',') + "]"));
        m_engine->startTrigger();
        for (int pass = 1; pass <= 3; ++pass) {
            m_engine->process(); // the first tick also runs the hat and the set
            QCOMPARE(m_engine->getVariable("score"), QVariant(QString::number(pass * perPass)));
        }
        m_engine->process();
        QVERIFY(!m_engine->hasScriptUnderWay());
        QCOMPARE(m_engine->getVariable("score"), QVariant(QString::number(3 * perPass)));
    }

    // Ifs whose conditions are answered in place stand in a straight body as
    // the commands do: a pass per turn, whether their branch is empty or
    // runs, the else branch's end closing the pass as it does elsewhere.
    void conditionsInAStraightBody_data()
    {
        QTest::addColumn<QString>("opcode");
        QTest::addColumn<QString>("condition"); // score compared with 1
        QTest::addColumn<bool>("branch");       // whether the taken branch changes hits
        QTest::addColumn<QStringList>("ticks"); // "score/hits" after each tick
        QTest::newRow("false, empty") << "control_if" << "operator_lt" << false
                                      << QStringList{"1/0", "2/0", "3/0", "3/0"};
        QTest::newRow("true from the second pass") << "control_if" << "operator_gt" << true
                                                   << QStringList{"1/0", "2/1", "3/2", "3/2"};
        QTest::newRow("else, empty") << "control_if_else" << "operator_equals" << false
                                     << QStringList{"1/0", "2/0", "3/0", "3/0"};
        QTest::newRow("else taken on the first pass") << "control_if_else" << "operator_gt" << true
                                                      << QStringList{"1/1", "2/1", "3/1", "3/1"};
    }
    void conditionsInAStraightBody()
    {
        QFETCH(QString, opcode);
        QFETCH(QString, condition);
        QFETCH(bool, branch);
        QFETCH(QStringList, ticks);
        const QString mouth = opcode == "control_if" ? "SUBSTACK" : "SUBSTACK2";
        QStringList blocks{
            "{'id':'hat','opcode':'event_whenflagclicked','topLevel':true,'next':'s0'}",
            "{'id':'s0','opcode':'data_setvariableto','next':'s1','fields':{'VARIABLE':{'value':'score'}},"
            "'inputs':{'VALUE':{'value':'0'}}}",
            "{'id':'s1','opcode':'data_setvariableto','next':'loop','fields':{'VARIABLE':{'value':'hits'}},"
            "'inputs':{'VALUE':{'value':'0'}}}",
            "{'id':'loop','opcode':'control_repeat','inputs':{'TIMES':{'value':'3'},'SUBSTACK':{'extern':'inc'}}}",
            "{'id':'inc','opcode':'data_changevariableby','next':'if','fields':{'VARIABLE':{'value':'score'}},"
            "'inputs':{'VALUE':{'value':'1'}}}",
            QStringLiteral("{'id':'if','opcode':'%1','inputs':{'CONDITION':{'extern':'c'}%2}}")
                .arg(opcode, branch ? QStringLiteral(",'%1':{'extern':'hit'}").arg(mouth) : QString()),
            QStringLiteral("{'id':'c','opcode':'%1','inputs':{'OPERAND1':{'value':'','extern':'v'},"
                           "'OPERAND2':{'value':'1'}}}").arg(condition),
            "{'id':'v','opcode':'data_value','fields':{'VARIABLE':{'value':'score'}}}",
            "{'id':'hit','opcode':'data_changevariableby','fields':{'VARIABLE':{'value':'hits'}},"
            "'inputs':{'VALUE':{'value':'1'}}}"};
        addDisplay("hits", false, f->owner->getObjectGUID());
        m_engine->parseJsonString(programText("[" + blocks.join(',') + "]"));
        m_engine->startTrigger();
        for (const QString &expected : qAsConst(ticks)) {
            m_engine->process();
            QCOMPARE(m_engine->getVariable("score").toString() + "/" + m_engine->getVariable("hits").toString(),
                     expected);
        }
        m_engine->process();
        QVERIFY(!m_engine->hasScriptUnderWay());
    }

    // Once the event loop runs, the values are handed over without a read.
    void handedOverByTheEventLoop()
    {
        m_engine->parseJsonString(countingScript(2));
        m_engine->startTrigger();
        m_engine->process();
        m_engine->process();
        const QString key = ownerKey(f->owner);
        QString kept;
        QTRY_VERIFY_WITH_TIMEOUT(document()->keptProgramVariable(key, kept) && kept == QString("2"), 5000);
        QCOMPARE(shown(m_score), QString("2"));
    }

    // Renaming or removing the display mid-run: the display keeps what it
    // showed, the document keeps counting under the variable's key, and a
    // display named again shows the count from there on.
    void renameAndRemoveWhileRunning()
    {
        m_engine->parseJsonString(countingScript(6));
        m_engine->startTrigger();
        m_engine->process();
        m_engine->process();
        m_score->setOtherParams("vp_name", "points");
        QCOMPARE(shown(m_score), QString("2"));
        m_engine->process();
        QCOMPARE(shown(m_score), QString("2"));
        QVERIFY(!m_engine->getVariable("score").isValid());
        QCOMPARE(document()->programVariable(ownerKey(f->owner)), QString("3"));
        m_score->setOtherParams("vp_name", "score");
        m_engine->process();
        QCOMPARE(m_engine->getVariable("score"), QVariant(QString("4")));
        QCOMPARE(shown(m_score), QString("4"));

        QVERIFY(f->page.page->removeObject(m_score, false));
        m_engine->process();
        QVERIFY(!m_engine->getVariable("score").isValid());
        QCOMPARE(document()->programVariable(ownerKey(f->owner)), QString("5"));
        CKVRootObject *again = addDisplay("score", false, f->owner->getObjectGUID());
        m_engine->process();
        QCOMPARE(m_engine->getVariable("score"), QVariant(QString("6")));
        QCOMPARE(shown(again), QString("6"));
    }

    // A reporter that read a display lets it go once the display leaves the page.
    void removedDisplayIsLetGo()
    {
        m_engine->parseJsonString(programText("[{'id':'b','opcode':'data_value','fields':{'VARIABLE':{'value':'score'}}}]"));
        auto read = [this] {
            bool done = false, yield = false, hasValue = false;
            QVariant value;
            m_engine->getBlock("b")->run(done, yield, hasValue, value, QStringLiteral("track"));
            return value;
        };
        QCOMPARE(read(), QVariant(QString("12")));
        QPointer<QObject> gone(dynamic_cast<QObject *>(m_score));
        QVERIFY(gone);
        QVERIFY(f->page.page->removeObject(m_score, false));
        QTRY_VERIFY_WITH_TIMEOUT(gone.isNull(), 5000);
        QVERIFY(!read().isValid());
        CKVRootObject *again = addDisplay("score", false, f->owner->getObjectGUID());
        QVERIFY(enginetest::putProperty(again, 5003, QString("3")));
        QCOMPARE(read(), QVariant(QString("3")));
    }

    // Saving a display mid-run writes the value of the last tick.
    void saveDuringRun()
    {
        m_engine->parseJsonString(countingScript(5));
        m_engine->startTrigger();
        m_engine->process();
        m_engine->process();
        m_engine->process();
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            QVERIFY(m_score->save(out));
        }
        CKVRootObject *copy = GetFramework()->createObject(OT_VP_VARIABLE, -1, false, nullptr);
        QDataStream in(bytes);
        QVERIFY(copy->load(in));
        QCOMPARE(shown(copy), QString("3"));
        copy->Release();
    }

    // A value no program wrote yet is copied from the original's display, under
    // the clone's key: the id its program declares, else the name.
    void unwrittenValueIsCopiedFromTheDisplay_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("keyTail");
        QTest::newRow("declared by the program") << "score" << ":VID";
        QTest::newRow("declared nowhere") << "elsewhere" << ":name:elsewhere";
    }
    void unwrittenValueIsCopiedFromTheDisplay()
    {
        QFETCH(QString, name);
        QFETCH(QString, keyTail);
        CKVRootObject *display = name == QLatin1String("score")
                                     ? m_score
                                     : addDisplay(name, false, f->owner->getObjectGUID());
        QVERIFY(enginetest::putProperty(display, 5003, QString("31")));
        auto *clone = new fwtest::TestShapeObject;
        QVERIFY(settingAndCounting(clone));
        const QString key = clone->getObjectGUID() + keyTail;
        QVERIFY(document()->programVariable(key).isEmpty());
        document()->copyProgramValues(f->page.page, f->owner->getObjectGUID(), clone->getObjectGUID());
        QCOMPARE(document()->programVariable(key), QString("31"));
    }

    // A value no program wrote yet is copied from the original's display as
    // the page holds it when the clone is made: at any depth, not once it has
    // left the page; of two displays of it, the one further back.
    void unwrittenValueFollowsThePagesDisplays_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("copied");
        QTest::newRow("on the page") << "none" << "31";
        QTest::newRow("grouped") << "group" << "31";
        QTest::newRow("grouped, then taken out") << "group and ungroup" << "31";
        QTest::newRow("its group removed") << "group and remove" << QString();
        QTest::newRow("removed") << "remove" << QString();
        QTest::newRow("moved to another page") << "move" << QString();
        QTest::newRow("moved away and back") << "move and back" << "31";
        QTest::newRow("a second display above") << "second" << "31";
        QTest::newRow("a second display sent to the back") << "second to the back" << "44";
        QTest::newRow("another's display") << "another owner" << QString();
        QTest::newRow("the page's display") << "page scope" << QString();
        QTest::newRow("written by its owner") << "written" << "7";
        QTest::newRow("written, with a second display") << "written, second" << "7";
    }
    void unwrittenValueFollowsThePagesDisplays()
    {
        QFETCH(QString, change);
        QFETCH(QString, copied);
        CPage *page = f->page.page;
        const QString owner = f->owner->getObjectGUID();
        CKVRootObject *display = addDisplay("extra", change == "page scope",
                                            change == "another owner" ? m_score->getObjectGUID() : owner);
        QVERIFY(enginetest::putProperty(display, 5003, QString("31")));
        if (change.startsWith("group")) {
            CKVRootObject *group = page->createGroup(nullptr, nullptr, "group");
            QVERIFY(group);
            QVERIFY(page->moveObjectsInStack(group, nullptr, {display}, false, QString(), false));
            QCOMPARE(display->parentObject(), group);
            if (change.endsWith("ungroup")) {
                QVERIFY(page->moveObjectsInStack(nullptr, nullptr, {display}, false, QString(), false));
                QVERIFY(!display->parentObject());
            } else if (change.endsWith("remove")) {
                QVERIFY(page->removeObject(group, false));
            }
        } else if (change == "remove") {
            QVERIFY(page->removeObject(display, false));
        } else if (change.startsWith("move")) {
            IKvPage *other = f->page.doc->createPage();
            QVERIFY(f->page.doc->insertPage(1, other));
            page->detachObject(display);
            QVERIFY(other->addObject(display, QPointF(0, 0), false, false));
            if (change.endsWith("back")) {
                dynamic_cast<CPage *>(other)->detachObject(display);
                QVERIFY(page->addObject(display, QPointF(0, 0), false, false));
            }
        } else if (change.startsWith("written")) {
            document()->storeProgramVariable(owner + ":name:extra", nullptr, "7");
            if (change.endsWith("second"))
                QVERIFY(enginetest::putProperty(addDisplay("extra", false, owner), 5003, QString("44")));
        } else if (change.startsWith("second")) {
            CKVRootObject *second = addDisplay("extra", false, owner);
            QVERIFY(enginetest::putProperty(second, 5003, QString("44")));
            if (change.endsWith("back"))
                page->sendToBack(second->GetGraphicsItemPtr());
        }
        auto *clone = new fwtest::TestShapeObject;
        QVERIFY(page->addObject(clone, QPointF(200, 100), false, false));
        document()->copyProgramValues(page, owner, clone->getObjectGUID());
        QCOMPARE(document()->programVariable(clone->getObjectGUID() + ":name:extra"), copied);
    }

    // A clone keeps its own copy under its own key, never shown on its
    // original's display: the copy the page makes with the clone, or (a clone
    // made without one) what the original's display showed at its first use.
    void cloneKeepsItsOwnCopy_data()
    {
        QTest::addColumn<bool>("copied");
        QTest::addColumn<bool>("forgotten");
        QTest::addColumn<QString>("cloneEnds");
        QTest::newRow("copied as the page makes a clone") << true << false << "6";
        QTest::newRow("no copy made") << false << false << "7";
        QTest::newRow("copied, then the clone goes") << true << true << "6";
    }
    void cloneKeepsItsOwnCopy()
    {
        QFETCH(bool, copied);
        QFETCH(bool, forgotten);
        QFETCH(QString, cloneEnds);
        auto *clone = new fwtest::TestShapeObject;
        CBlockrunner *cloneEngine = settingAndCounting(clone);
        QVERIFY(cloneEngine);
        run(m_engine, "set");
        if (copied)
            document()->copyProgramValues(f->page.page, f->owner->getObjectGUID(), clone->getObjectGUID());
        run(m_engine, "inc");
        run(cloneEngine, "inc");
        QCOMPARE(m_engine->getVariable("score"), QVariant(QString("6")));
        QCOMPARE(cloneEngine->getVariable("score"), QVariant(cloneEnds));
        QCOMPARE(shown(m_score), QString("6"));
        QCOMPARE(document()->programVariable(ownerKey(f->owner)), QString("6"));
        QCOMPARE(document()->programVariable(ownerKey(clone)), cloneEnds);
        if (!forgotten)
            return;
        // The clone's values go with it; the original's next writes still
        // reach its display and the document.
        run(cloneEngine, "inc");
        document()->forgetProgramValues(clone->getObjectGUID());
        QVERIFY(document()->programVariable(ownerKey(clone)).isEmpty());
        run(m_engine, "inc");
        QCOMPARE(m_engine->getVariable("score"), QVariant(QString("7")));
        QCOMPARE(shown(m_score), QString("7"));
        QCOMPARE(document()->programVariable(ownerKey(f->owner)), QString("7"));
        QVERIFY(document()->programVariable(ownerKey(clone)).isEmpty());
    }

    // Copying or forgetting one object's values takes over the writes of that
    // object alone (none it made before is lost, none of a gone one comes
    // back); the others reach the document and their displays as ever.
    void oneObjectsValuesTakenOver_data()
    {
        QTest::addColumn<bool>("going");
        QTest::newRow("copied to a clone of it") << false;
        QTest::newRow("forgotten") << true;
    }
    void oneObjectsValuesTakenOver()
    {
        QFETCH(bool, going);
        auto *clone = new fwtest::TestShapeObject;
        auto *second = new fwtest::TestShapeObject;
        CBlockrunner *cloneEngine = settingAndCounting(clone);
        QVERIFY(cloneEngine);
        f->page.page->addObject(second, QPointF(300, 100), false, false);
        // Neither write handed over yet: the clone's never was.
        run(m_engine, "set");
        run(cloneEngine, "set");
        run(cloneEngine, "inc");
        if (going) {
            document()->forgetProgramValues(clone->getObjectGUID());
            QVERIFY(document()->programVariable(ownerKey(clone)).isEmpty());
        } else {
            document()->copyProgramValues(f->page.page, clone->getObjectGUID(), second->getObjectGUID());
            QCOMPARE(document()->programVariable(ownerKey(second)), QString("6"));
            QCOMPARE(document()->programVariable(ownerKey(clone)), QString("6"));
        }
        QCOMPARE(shown(m_score), QString("5"));
        QCOMPARE(document()->programVariable(ownerKey(f->owner)), QString("5"));
        run(m_engine, "inc");
        QCOMPARE(shown(m_score), QString("6"));
        QCOMPARE(document()->programVariable(ownerKey(clone)).isEmpty(), going);
    }

    // A clone's values are its own however they were kept: a clone of a
    // clone copies the clone's (not the original's), a value renamed on the
    // clone is copied and forgotten under its new name, and forgetting one
    // clone leaves the other's and the original's.
    void cloneValuesFollowTheirOwner()
    {
        auto *clone = new fwtest::TestShapeObject;
        auto *second = new fwtest::TestShapeObject;
        f->page.page->addObject(clone, QPointF(200, 100), false, false);
        f->page.page->addObject(second, QPointF(300, 100), false, false);
        const QString owner = f->owner->getObjectGUID();
        const QString first = clone->getObjectGUID();
        const QString next = second->getObjectGUID();
        document()->storeProgramVariable(ownerKey(f->owner), nullptr, "5");
        document()->copyProgramValues(f->page.page, owner, first);
        document()->storeProgramVariable(ownerKey(clone), nullptr, "8");
        document()->storeProgramVariable(first + ":name:extra", nullptr, "9");
        document()->variableChanged("extra", "more", 0, QString(), QString(), false, first);
        QVERIFY(document()->programVariable(first + ":name:extra").isEmpty());
        QCOMPARE(document()->programVariable(first + ":name:more"), QString("9"));

        document()->copyProgramValues(f->page.page, first, next);
        QCOMPARE(document()->programVariable(ownerKey(second)), QString("8"));
        QCOMPARE(document()->programVariable(next + ":name:more"), QString("9"));

        document()->forgetProgramValues(first);
        QVERIFY(document()->programVariable(ownerKey(clone)).isEmpty());
        QVERIFY(document()->programVariable(first + ":name:more").isEmpty());
        QCOMPARE(document()->programVariable(ownerKey(second)), QString("8"));
        QCOMPARE(document()->programVariable(next + ":name:more"), QString("9"));
        QCOMPARE(document()->programVariable(ownerKey(f->owner)), QString("5"));

        // Made again under the same identity, a clone starts from its original.
        document()->copyProgramValues(f->page.page, owner, first);
        QCOMPARE(document()->programVariable(ownerKey(clone)), QString("5"));
        QVERIFY(document()->programVariable(first + ":name:more").isEmpty());
        document()->forgetProgramValues(next);
        QVERIFY(document()->programVariable(next + ":name:more").isEmpty());
        QCOMPARE(document()->programVariable(ownerKey(clone)), QString("5"));
    }
};

VMC_TEST_CLASS(TestDataStore)
} // namespace librarytest

#include "tst_data_store.moc"
