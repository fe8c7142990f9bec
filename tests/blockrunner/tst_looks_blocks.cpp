#include "LibraryHarness.h"
#include "TestMain.h"

#include "blockrunner/core/BlockClock.h"

#include <QtTest>

namespace librarytest {

// The costume, fade, size, visibility and layer blocks on a real page and engine.
class TestLooksBlocks : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<OwnerPage> f;
    qint64 m_clock = 0;

    CostumeObject *costumes() { return dynamic_cast<CostumeObject *>(f->owner); }

private slots:
    void init()
    {
        probe::install();
        f = std::make_unique<OwnerPage>();
        m_clock = 0;
        BlockClock::setMonotonicSource([this] { return m_clock; });
    }
    void cleanup()
    {
        BlockClock::setMonotonicSource(nullptr);
        f.reset();
        probe::uninstall();
    }

    void blocks_data()
    {
        blockColumns();
        const QString value = "{'id':'r','opcode':'probe_value','fields':{'VALUE':{'value':%1},'NAME':{'value':'r'}}}";
        // Costumes.
        QTest::newRow("next costume")
            << "costume" << "[{'id':'b','opcode':'looks_nextcostume'}]"
            << "[{'command':'looks_nextcostume'}]" << "done,yield" << QVariant()
            << "Ferrow.switch_next_costume()" << plain("looks_nextcostume");
        QTest::newRow("previous costume")
            << "costume" << "[{'id':'b','opcode':'looks_prevcostume'}]"
            << "[{'command':'looks_prevcostume'}]" << "done,yield" << QVariant()
            << "Ferrow.switch_prev_costume()" << scratchWait();
        QTest::newRow("costume by name")
            << "costume" << "[{'id':'b','opcode':'looks_switchcostumeto','fields':{'COSTUME':{'value':'dog'}}}]"
            << "[{'command':'looks_switchcostumeto','VALUE':'dog'}]" << "done,yield" << QVariant()
            << "Ferrow.switch_costume('dog')"
            << "{'b':{'opcode':'looks_switchcostumeto','inputs':{'COSTUME':[1,'menu']},'fields':{}},"
               "'menu':{'opcode':'looks_costume','parent':'b','fields':{'COSTUME':['dog',null]}}}";
        QTest::newRow("costume by reporter")
            << "costume"
            << "[{'id':'b','opcode':'looks_switchcostumeto','fields':{'COSTUME':{'value':'dog','extern':'r'}}}," +
                   value.arg("'owl'") + "]"
            << "[{'command':'looks_switchcostumeto','VALUE':'owl'}]" << "done,yield" << QVariant()
            << "Ferrow.switch_costume(Ferrow.probe('r'))"
            << "{'b':{'opcode':'looks_switchcostumeto','inputs':{'COSTUME':[3,'r','menu']},'fields':{}},"
               "'menu':{'opcode':'looks_costume','parent':null,'x':0,'y':0,'fields':{'COSTUME':['dog',null]}}}";
        QTest::newRow("name with quote and break")
            << "costume" << "[{'id':'b','opcode':'looks_switchcostumeto','fields':{'COSTUME':{'value':'it\\u0027s\\n%1'}}}]"
            << "[{'command':'looks_switchcostumeto','VALUE':'it\\u0027s\\n%1'}]" << "done,yield" << QVariant()
            << "Ferrow.switch_costume('it\\'s\\n%1')"
            << "{'b':{'opcode':'looks_switchcostumeto','inputs':{'COSTUME':[1,'menu']},'fields':{}},"
               "'menu':{'opcode':'looks_costume','parent':'b','fields':{'COSTUME':['it\\u0027s\\n%1',null]}}}";
        QTest::newRow("costume by index")
            << "costume" << "[{'id':'b','opcode':'looks_switchcostumetoindex','inputs':{'COSTUMEIDX':{'value':'3'}}}]"
            << "[{'command':'looks_switchcostumetoindex','VALUE':3}]" << "done,yield" << QVariant()
            << "Ferrow.switch_costume_by_index(3)"
            << "{'b':{'opcode':'looks_switchcostumeto','inputs':{'COSTUME':[1,'menu']},'fields':{}},"
               "'menu':{'opcode':'looks_costume','parent':'b','fields':{'COSTUME':['owl',null]}}}";
        QTest::newRow("index not whole")
            << "costume" << "[{'id':'b','opcode':'looks_switchcostumetoindex','inputs':{'COSTUMEIDX':{'value':'2.5'}}}]"
            << "[{'command':'looks_switchcostumetoindex','VALUE':0}]" << "done,yield" << QVariant()
            << "Ferrow.switch_costume_by_index(0)"
            << "{'b':{'opcode':'looks_switchcostumeto','inputs':{'COSTUME':[1,'menu']},'fields':{}},"
               "'menu':{'opcode':'looks_costume','parent':'b','fields':{'COSTUME':['',null]}}}";
        QTest::newRow("index past int")
            << "costume" << "[{'id':'b','opcode':'looks_switchcostumetoindex','inputs':{'COSTUMEIDX':{'value':'99999999999'}}}]"
            << "[{'command':'looks_switchcostumetoindex','VALUE':0}]" << "done,yield" << QVariant()
            << "Ferrow.switch_costume_by_index(0)"
            << "{'b':{'opcode':'looks_switchcostumeto','inputs':{'COSTUME':[1,'menu']},'fields':{}},"
               "'menu':{'opcode':'looks_costume','parent':'b','fields':{'COSTUME':['',null]}}}";
        QTest::newRow("index from reporter")
            << "costume"
            << "[{'id':'b','opcode':'looks_switchcostumetoindex','inputs':{'COSTUMEIDX':{'value':'1','extern':'r'}}}," +
                   value.arg("'2'") + "]"
            << "[{'command':'looks_switchcostumetoindex','VALUE':2}]" << "done,yield" << QVariant()
            << "Ferrow.switch_costume_by_index(Ferrow.probe('r'))"
            << "{'b':{'opcode':'looks_switchcostumeto','inputs':{'COSTUME':[3,'r','menu']},'fields':{}},"
               "'menu':{'opcode':'looks_costume','parent':null,'x':0,'y':0,'fields':{'COSTUME':['cat',null]}}}";
        QTest::newRow("index reporter not whole")
            << "costume"
            << "[{'id':'b','opcode':'looks_switchcostumetoindex','inputs':{'COSTUMEIDX':{'value':'3','extern':'r'}}}," +
                   value.arg("'x'") + "]"
            << "[{'command':'looks_switchcostumetoindex','VALUE':3}]" << "done,yield" << QVariant()
            << "Ferrow.switch_costume_by_index(Ferrow.probe('r'))"
            << "{'b':{'opcode':'looks_switchcostumeto','inputs':{'COSTUME':[3,'r','menu']},'fields':{}},"
               "'menu':{'opcode':'looks_costume','parent':null,'x':0,'y':0,'fields':{'COSTUME':['owl',null]}}}";
        QTest::newRow("costume number")
            << "costume" << "[{'id':'b','opcode':'looks_costumenumbername','fields':{'NUMBER_NAME':{'value':'number'}}}]"
            << "[]" << "done,value" << QVariant("1") << "Ferrow.value_costume('number')"
            << plain("looks_costumenumbername", "{}", "{'NUMBER_NAME':['number',null]}");
        QTest::newRow("costume name")
            << "costume" << "[{'id':'b','opcode':'looks_costumenumbername','fields':{'NUMBER_NAME':{'value':'name'}}}]"
            << "[]" << "done,value" << QVariant("cat") << "Ferrow.value_costume('name')"
            << plain("looks_costumenumbername", "{}", "{'NUMBER_NAME':['name',null]}");
        QTest::newRow("own name")
            << "costume" << "[{'id':'b','opcode':'looks_costumenumbername','fields':{'NUMBER_NAME':{'value':'rolename'}}}]"
            << "[]" << "done,value" << QVariant("") << "Ferrow.value_costume('rolename')"
            << plain("looks_costumenumbername", "{}", "{'NUMBER_NAME':['name',null]}");
        QTest::newRow("text never named reports its text")
            << "text" << "[{'id':'b','opcode':'looks_costumenumbername','fields':{'NUMBER_NAME':{'value':'rolename'}}}]"
            << "[]" << "done,value" << QVariant("Hello") << "Ferrow.value_costume('rolename')"
            << plain("looks_costumenumbername", "{}", "{'NUMBER_NAME':['name',null]}");
        QTest::newRow("costume number on another kind")
            << "shape" << "[{'id':'b','opcode':'looks_costumenumbername','fields':{'NUMBER_NAME':{'value':'number'}}}]"
            << "[]" << "done,value" << QVariant("") << "Ferrow.value_costume('number')"
            << plain("looks_costumenumbername", "{}", "{'NUMBER_NAME':['number',null]}");
        QTest::newRow("costume number on the page")
            << "page" << "[{'id':'b','opcode':'looks_costumenumbername','fields':{'NUMBER_NAME':{'value':'number'}}}]"
            << "[]" << "done,value" << QVariant("") << "Ferrow.value_costume('number')"
            << plain("looks_costumenumbername", "{}", "{'NUMBER_NAME':['number',null]}");
        // Fades: the first step only (the timing has its own test).
        QTest::newRow("fade in")
            << "shape" << "[{'id':'b','opcode':'looks_fadeinsec','inputs':{'SECS':{'value':'1'}}}]"
            << "[{'command':'looks_fadeinsec','VALUE':0}]" << "yield" << QVariant()
            << "Ferrow.fade_in_in_sec(1)" << scratchWait();
        QTest::newRow("fade out, no number")
            << "shape" << "[{'id':'b','opcode':'looks_fadeoutsec','inputs':{'SECS':{'value':'abc'}}}]"
            << "[{'command':'looks_fadeoutsec','VALUE':1}]" << "yield" << QVariant()
            << "Ferrow.fade_out_in_sec()" << scratchWait();
        // Sizes.
        QTest::newRow("change width")
            << "shape" << "[{'id':'b','opcode':'looks_changewidthby','inputs':{'DWIDTH':{'value':'10'}}}]"
            << "[{'command':'looks_changewidthby','DWIDTH':10}]" << "done" << QVariant()
            << "Ferrow.change_width_by(10)" << plain("looks_changesizeby", "{'CHANGE':[1,[4,'10']]}");
        QTest::newRow("change height by reporter")
            << "shape"
            << "[{'id':'b','opcode':'looks_changeheightby','inputs':{'DHEIGHT':{'value':'5','extern':'r'}}}," +
                   value.arg("-7.5") + "]"
            << "[{'command':'looks_changeheightby','DHEIGHT':-7.5}]" << "done" << QVariant()
            << "Ferrow.change_height_by(Ferrow.probe('r'))"
            << plain("looks_changesizeby", "{'CHANGE':[3,'r',[4,'5']]}");
        QTest::newRow("set width, reporter no number")
            << "shape"
            << "[{'id':'b','opcode':'looks_setwidthto','inputs':{'WIDTH':{'value':'30','extern':'r'}}}," +
                   value.arg("'wide'") + "]"
            << "[{'command':'looks_setwidthto','WIDTH':30}]" << "done" << QVariant()
            << "Ferrow.set_width(Ferrow.probe('r'))" << plain("looks_setsizeto", "{'SIZE':[3,'r',[4,'30']]}");
        QTest::newRow("set height, no number")
            << "shape" << "[{'id':'b','opcode':'looks_setheightto','inputs':{'HEIGHT':{'value':'abc'}}}]"
            << "[{'command':'looks_setheightto','HEIGHT':0}]" << "done" << QVariant()
            << "Ferrow.set_height()" << plain("looks_setsizeto", "{'SIZE':[1,[4,'']]}");
        QTest::newRow("set height, nan")
            << "shape" << "[{'id':'b','opcode':'looks_setheightto','inputs':{'HEIGHT':{'value':'nan','extern':'r'}}}," +
                   value.arg("'1e400'") + "]"
            << "[{'command':'looks_setheightto','HEIGHT':0}]" << "done" << QVariant()
            << "Ferrow.set_height(Ferrow.probe('r'))" << plain("looks_setsizeto", "{'SIZE':[3,'r',[4,'']]}");
        QTest::newRow("width") << "shape" << "[{'id':'b','opcode':'looks_width'}]" << "[]" << "done,value"
                               << QVariant(100.0) << "Ferrow.value_width()" << plain("looks_size");
        QTest::newRow("height") << "shape" << "[{'id':'b','opcode':'looks_height'}]" << "[]" << "done,value"
                                << QVariant(50.0) << "Ferrow.value_height()" << plain("looks_size");
        QTest::newRow("lock") << "shape" << "[{'id':'b','opcode':'looks_resizemode','fields':{'RESIZE_MODE':{'value':'lock'}}}]"
                              << "[{'command':'looks_resizemode','VALUE':true}]" << "done" << QVariant()
                              << "Ferrow.lock_aspect_ratio()" << scratchWait();
        QTest::newRow("unlock") << "shape" << "[{'id':'b','opcode':'looks_resizemode','fields':{'RESIZE_MODE':{'value':'unlock'}}}]"
                                << "[{'command':'looks_resizemode','VALUE':false}]" << "done" << QVariant()
                                << "Ferrow.unlock_aspect_ratio()" << scratchWait();
        QTest::newRow("no mode") << "shape" << "[{'id':'b','opcode':'looks_resizemode','fields':{'RESIZE_MODE':{'value':''}}}]"
                                 << "[]" << "done" << QVariant() << "" << scratchWait();
        QTest::newRow("mode from reporter")
            << "shape"
            << "[{'id':'b','opcode':'looks_resizemode','fields':{'RESIZE_MODE':{'value':'unlock','extern':'r'}}}," +
                   value.arg("'lock'") + "]"
            << "[{'command':'looks_resizemode','VALUE':true}]" << "done" << QVariant() << "" << scratchWait();
        QTest::newRow("anchor") << "shape" << "[{'id':'b','opcode':'looks_resizealign','fields':{'RESIZE_ALIGN':{'value':'left'}}}]"
                                << "[{'command':'looks_resizealign','value':'left'}]" << "done" << QVariant()
                                << "Ferrow.lock_resize_align('left')" << scratchWait();
        // Visibility and layers.
        QTest::newRow("show") << "shape" << "[{'id':'b','opcode':'looks_show'}]"
                              << "[{'command':'looks_show','VALUE':true}]" << "done" << QVariant()
                              << "Ferrow.show()" << plain("looks_show");
        QTest::newRow("hide") << "shape" << "[{'id':'b','opcode':'looks_hide'}]"
                              << "[{'command':'looks_show','VALUE':false}]" << "done" << QVariant()
                              << "Ferrow.hide()" << plain("looks_hide");
        QTest::newRow("front") << "shape" << "[{'id':'b','opcode':'looks_gotofrontback','fields':{'FRONT_BACK':{'value':'front'}}}]"
                               << "[{'command':'looks_gotofrontback','VALUE':true}]" << "done" << QVariant()
                               << "Ferrow.goto_front()"
                               << plain("looks_gotofrontback", "{}", "{'FRONT_BACK':['front',null]}");
        QTest::newRow("other side") << "shape" << "[{'id':'b','opcode':'looks_gotofrontback','fields':{'FRONT_BACK':{'value':'top'}}}]"
                                    << "[]" << "done" << QVariant() << ""
                                    << plain("looks_gotofrontback", "{}", "{'FRONT_BACK':['top',null]}");
        QTest::newRow("layers without count")
            << "shape" << "[{'id':'b','opcode':'looks_goforwardbackwardlayers','fields':{'FORWARD_BACKWARD':{'value':'forward'}}}]"
            << "[{'command':'looks_goforwardbackwardlayers','VALUE':true,'NUM':1}]" << "done" << QVariant()
            << "Ferrow.forward_layers()"
            << plain("looks_goforwardbackwardlayers", "{'NUM':[1,[4,'']]}", "{'FORWARD_BACKWARD':['forward',null]}");
        QTest::newRow("layers 07")
            << "shape" << "[{'id':'b','opcode':'looks_goforwardbackwardlayers','fields':{'FORWARD_BACKWARD':{'value':'backward'}},'inputs':{'NUM':{'value':'07'}}}]"
            << "[{'command':'looks_goforwardbackwardlayers','VALUE':false,'NUM':7}]" << "done" << QVariant()
            << "Ferrow.backward_layers(7)"
            << plain("looks_goforwardbackwardlayers", "{'NUM':[1,[4,'7']]}", "{'FORWARD_BACKWARD':['backward',null]}");
        QTest::newRow("layers 2.5")
            << "shape" << "[{'id':'b','opcode':'looks_goforwardbackwardlayers','fields':{'FORWARD_BACKWARD':{'value':'forward'}},'inputs':{'NUM':{'value':'2.5'}}}]"
            << "[{'command':'looks_goforwardbackwardlayers','VALUE':true,'NUM':0}]" << "done" << QVariant()
            << "Ferrow.forward_layers()"
            << plain("looks_goforwardbackwardlayers", "{'NUM':[1,[4,'']]}", "{'FORWARD_BACKWARD':['forward',null]}");
        QTest::newRow("layers from reporter 2.6")
            << "shape"
            << "[{'id':'b','opcode':'looks_goforwardbackwardlayers','fields':{'FORWARD_BACKWARD':{'value':'forward'}},'inputs':{'NUM':{'value':'1','extern':'r'}}}," +
                   value.arg("2.6") + "]"
            << "[{'command':'looks_goforwardbackwardlayers','VALUE':true,'NUM':3}]" << "done" << QVariant()
            << "Ferrow.forward_layers(Ferrow.probe('r'))"
            << plain("looks_goforwardbackwardlayers", "{'NUM':[3,'r',[4,'1']]}", "{'FORWARD_BACKWARD':['forward',null]}");
        QTest::newRow("layers from reporter past int")
            << "shape"
            << "[{'id':'b','opcode':'looks_goforwardbackwardlayers','fields':{'FORWARD_BACKWARD':{'value':'forward'}},'inputs':{'NUM':{'value':'1','extern':'r'}}}," +
                   value.arg("1e300") + "]"
            << "[{'command':'looks_goforwardbackwardlayers','VALUE':true,'NUM':-2147483648}]" << "done" << QVariant()
            << "Ferrow.forward_layers(Ferrow.probe('r'))"
            << plain("looks_goforwardbackwardlayers", "{'NUM':[3,'r',[4,'1']]}", "{'FORWARD_BACKWARD':['forward',null]}");
        // Inactive blocks and waiting reporters.
        QTest::newRow("disabled runs no reporter")
            << "shape"
            << "[{'id':'b','opcode':'looks_changewidthby','disabled':true,'inputs':{'DWIDTH':{'value':'1','extern':'r'}}}," +
                   value.arg("'2'") + "]"
            << "[]" << "done" << QVariant() << "Ferrow.change_width_by(Ferrow.probe('r'))"
            << plain("looks_changesizeby", "{'CHANGE':[3,'r',[4,'1']]}");
        QTest::newRow("unavailable runs no reporter")
            << "shape"
            << "[{'id':'b','opcode':'looks_switchcostumeto','unavailable':true,'fields':{'COSTUME':{'value':'a','extern':'r'}}}," +
                   value.arg("'2'") + "]"
            << "[]" << "done" << QVariant() << "Ferrow.switch_costume(Ferrow.probe('r'))"
            << "{'b':{'opcode':'looks_switchcostumeto','inputs':{'COSTUME':[3,'r','menu']},'fields':{}},"
               "'menu':{'opcode':'looks_costume','parent':null,'x':0,'y':0,'fields':{'COSTUME':['a',null]}}}";
        QTest::newRow("reporter not done")
            << "shape"
            << "[{'id':'b','opcode':'looks_setwidthto','inputs':{'WIDTH':{'value':'1','extern':'r'}}},"
               "{'id':'r','opcode':'probe_wait','fields':{'NAME':{'value':'r'}}}]"
            << "[]" << "yield" << QVariant() << "Ferrow.set_width(Ferrow.probe('r'))"
            << plain("looks_setsizeto", "{'SIZE':[3,'r',[4,'1']]}");
    }

    void blocks()
    {
        checkBlockRow(*f);
        const QString tag = QTest::currentDataTag();
        if (tag.startsWith("disabled") || tag.startsWith("unavailable"))
            QVERIFY(probe::runs().isEmpty());
    }

    // The costume commands reach the animated image as its costume streams.
    void costumesReachTheObject()
    {
        CBlockrunner *engine = f->engineFor("costume");
        engine->parseJsonString(programText(
            "[{'id':'a','opcode':'looks_switchcostumetoindex','inputs':{'COSTUMEIDX':{'value':'3'}}},"
            "{'id':'b','opcode':'looks_prevcostume'},{'id':'c','opcode':'looks_nextcostume'},"
            "{'id':'d','opcode':'looks_switchcostumeto','fields':{'COSTUME':{'value':'cat'}}},"
            "{'id':'n','opcode':'looks_costumenumbername','fields':{'NUMBER_NAME':{'value':'number'}}}]"));
        runOnce(engine, "a");
        QCOMPARE(costumes()->current, 2);
        QCOMPARE(runOnce(engine, "n").value, QVariant("3"));
        runOnce(engine, "b");
        QCOMPARE(costumes()->current, 1);
        runOnce(engine, "c");
        runOnce(engine, "c");
        QCOMPARE(costumes()->current, 0);
        runOnce(engine, "a");
        runOnce(engine, "d");
        QCOMPARE(costumes()->current, 0);
        QCOMPARE(costumes()->setIds(), (QList<int>{5003, 5002, 5001, 5001, 5003, 5004}));
        // An object that answers nothing reads as the first costume, without name.
        costumes()->answersCurrent = false;
        QCOMPARE(runOnce(engine, "n").value, QVariant("1"));
    }

    void namedTextReportsItsName()
    {
        CBlockrunner *engine = f->engineFor("text");
        f->owner->setOtherParams(QStringLiteral("object_name"), QStringLiteral("Label"));
        f->owner->setOtherParams(QStringLiteral("TEXT_LAYERNAME_MANUALCHANGED_KEY"), true);
        engine->parseJsonString(programText(
            "[{'id':'b','opcode':'looks_costumenumbername','fields':{'NUMBER_NAME':{'value':'rolename'}}}]"));
        QCOMPARE(runOnce(engine).value, QVariant("Label"));
    }

    // A fade on the stepped clock: the start value, a value per tick, the end
    // value on the first tick strictly after its duration; reset starts over.
    void fadeSteps_data()
    {
        QTest::addColumn<QString>("opcode");
        QTest::addColumn<QString>("seconds");
        QTest::addColumn<QList<qint64>>("ticks"); // clock at each run after the first
        QTest::addColumn<QList<double>>("sent");  // every VALUE, the first run's included
        QTest::addColumn<int>("doneAt");          // the run that answers done (0 = none)
        QTest::newRow("in, 1 s") << "looks_fadeinsec" << "1" << QList<qint64>{250, 1000, 1001}
                                 << QList<double>{0, 0.25, 1, 1} << 4;
        QTest::newRow("out, 1 s") << "looks_fadeoutsec" << "1" << QList<qint64>{500, 1000, 1010}
                                  << QList<double>{1, 0.5, 0, 0} << 4;
        QTest::newRow("negative") << "looks_fadeinsec" << "-2" << QList<qint64>{0}
                                  << QList<double>{0, 1} << 2;
        QTest::newRow("zero, clock still") << "looks_fadeoutsec" << "0" << QList<qint64>{0}
                                           << QList<double>{1, 0} << 2;
    }

    void fadeSteps()
    {
        QFETCH(QString, opcode);
        QFETCH(QString, seconds);
        QFETCH(QList<qint64>, ticks);
        QFETCH(QList<double>, sent);
        QFETCH(int, doneAt);
        CBlockrunner *engine = f->engineFor("shape");
        engine->parseJsonString(programText(
            QString("[{'id':'b','opcode':'%1','inputs':{'SECS':{'value':'%2'}}}]").arg(opcode, seconds)));
        QList<double> values;
        int done = 0;
        for (int run = 0; run <= ticks.size(); ++run) {
            if (run > 0)
                m_clock = ticks.at(run - 1);
            const Outcome outcome = runOnce(engine);
            QVERIFY(outcome.yield);
            for (const QJsonValue &command : outcome.commands)
                values << command.toObject().value("VALUE").toDouble();
            if (outcome.done && !done)
                done = run + 1;
        }
        QCOMPARE(values, sent);
        QCOMPARE(done, doneAt);
    }

    void fadeSetsOpacityAndStartsOverAfterReset()
    {
        CBlockrunner *engine = f->engineFor("shape");
        f->owner->setShowContent(false, false, false, true);
        engine->parseJsonString(programText(
            "[{'id':'b','opcode':'looks_fadeinsec','inputs':{'SECS':{'value':'2'}}}]"));
        runOnce(engine);
        QVERIFY(f->owner->isShowContent());
        m_clock = 1000;
        runOnce(engine);
        QCOMPARE(f->owner->getOpacityEx(), 50);
        engine->getBlock("b")->reset();
        m_clock = 1500;
        const Outcome again = runOnce(engine);
        QCOMPARE(again.commands.at(0).toObject().value("VALUE").toDouble(), 0.0);
        m_clock = 2500;
        QCOMPARE(runOnce(engine).commands.at(0).toObject().value("VALUE").toDouble(), 0.5);
    }

    // The duration is read when the fade starts; a reporter not done delays it.
    void fadeReporterIsAskedOnlyAtTheStart()
    {
        CBlockrunner *engine = f->engineFor("shape");
        engine->parseJsonString(programText(
            "[{'id':'b','opcode':'looks_fadeinsec','inputs':{'SECS':{'value':'9','extern':'w'}}},"
            "{'id':'w','opcode':'probe_wait'}]"));
        QVERIFY(runOnce(engine).commands.isEmpty());
        probe::log().clear();
        engine->parseJsonString(programText(
            "[{'id':'b','opcode':'looks_fadeinsec','inputs':{'SECS':{'value':'9','extern':'r'}}},"
            "{'id':'r','opcode':'probe_value','fields':{'VALUE':{'value':'x'}}}]"));
        runOnce(engine);
        QCOMPARE(probe::runs(), QStringList{"r"});
        m_clock = 1;
        const Outcome end = runOnce(engine); // a reporter without a number: no length
        QVERIFY(end.done);
        QCOMPARE(probe::runs(), QStringList{"r"});
    }

    void pageEngineMeasuresThePage()
    {
        CBlockrunner *engine = f->engineFor("page");
        engine->parseJsonString(programText("[{'id':'b','opcode':'looks_width'}]"));
        QCOMPARE(runOnce(engine).value, QVariant(f->page.page->getRect().width()));
    }
};

VMC_TEST_CLASS(TestLooksBlocks)
} // namespace librarytest

#include "tst_looks_blocks.moc"
