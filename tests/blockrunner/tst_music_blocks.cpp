/*
 * Runs the music blocks on engines taken from one page fixture and compares the commands, flags,
 * values and exported text that come back. Single-block cases are table rows that share one
 * checker, while the longer cases load several blocks and address them by id. Two of those depend
 * on state an engine keeps between runs, the tempo and the full or bare turn, so the order of
 * their runs is part of the check. The last one only exports a script and follows its links.
 */
#include "LibraryHarness.h"
#include "TestMain.h"

#include <QtTest>

namespace librarytest {

// The music blocks: their command maps, the alternating for-beats runs, the
// engine's tempo and their place in the Scratch export.
class TestMusicBlocks : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<OwnerPage> f;

private slots:
    void init()
    {
        // QtTest calls init before each test function and each data row, so no row sees a tempo or
        // a turn left by another.
        probe::install();
        f = std::make_unique<OwnerPage>();
    }
    void cleanup()
    {
        // The page goes while the probes are still installed, the reverse of init. The test object
        // outlives the single test, so the page has to be dropped by hand.
        f.reset();
        probe::uninstall();
    }

    void blocks_data()
    {
        // The rows below stream in this order: engine, program, commands, flags, value, Python
        // text, Scratch block.
        blockColumns();
        // The placeholder takes a raw JSON literal, so "'62'" with its quotes makes the reporter
        // answer a text.
        const QString value = "{'id':'r','opcode':'probe_value','fields':{'VALUE':{'value':%1},'NAME':{'value':'r'}}}";
        const QString wait = scratchWait();
        QTest::newRow("drum")
            << "shape"
            << "[{'id':'b','opcode':'music_playDrumForBeats','fields':{'DRUM':{'value':'3','name':'(3) Snare'}},'inputs':{'BEATS':{'value':'0.25'}}}]"
            << "[{'command':'music_playDrumForBeats','DRUM':3}]" << "done" << QVariant()
            << "Ferrow.music_play_drum_for_beats('(3) Snare', 0.25)" << wait;
        // A drum answered as 'abc' becomes 0 and does not fall back to the literal 3. With no
        // BEATS input the second argument is left empty.
        QTest::newRow("drum by reporter, no number")
            << "shape"
            << "[{'id':'b','opcode':'music_playDrumForBeats','fields':{'DRUM':{'value':'3','name':'Snare','extern':'r'}}}," +
                   value.arg("'abc'") + "]"
            << "[{'command':'music_playDrumForBeats','DRUM':0}]" << "done" << QVariant()
            << "Ferrow.music_play_drum_for_beats('Snare', )" << wait;
        // The answered text '62' is read as a number and replaces the literal 60. The command
        // carries the note under the key DRUM, and the Python text keeps the literal's name.
        QTest::newRow("note by reporter")
            << "page"
            << "[{'id':'b','opcode':'music_playNoteForBeats','inputs':{'NOTE':{'value':'60','name':'C (60)','extern':'r'},'BEATS':{'value':'1','extern':'r'}}}," +
                   value.arg("'62'") + "]"
            << "[{'command':'music_playNoteForBeats','DRUM':62}]" << "done" << QVariant()
            << "Ferrow.music_play_note_for_beats('C (60)', Ferrow.probe('r'))" << wait;
        // A note of 60.5 is not rounded to a neighbour but sent as 0.
        QTest::newRow("note not whole")
            << "page"
            << "[{'id':'b','opcode':'music_playNoteForBeats','inputs':{'NOTE':{'value':'60.5','name':'x'}}}]"
            << "[{'command':'music_playNoteForBeats','DRUM':0}]" << "done" << QVariant()
            << "Ferrow.music_play_note_for_beats('x', )" << wait;
        QTest::newRow("rest")
            << "shape" << "[{'id':'b','opcode':'music_restForBeats','inputs':{'BEATS':{'value':'0.5'}}}]"
            << "[{'command':'music_restForBeats'}]" << "done" << QVariant()
            << "Ferrow.music_rest_for_beats(0.5)" << wait;
        // The programs use single quotes as delimiters, so an apostrophe inside a name is spelled
        // as a JSON escape; the Python text must escape it again.
        QTest::newRow("instrument")
            << "shape"
            << "[{'id':'b','opcode':'music_setInstrument','fields':{'INSTRUMENT':{'value':'4','name':'Guitar\\u0027s'}}}]"
            << "[{'command':'music_setInstrument','INSTRUMENT':4}]" << "done" << QVariant()
            << "Ferrow.music_set_instrument('Guitar\\'s')" << wait;
        QTest::newRow("set tempo")
            << "shape" << "[{'id':'b','opcode':'music_setTempo','inputs':{'TEMPO':{'value':'90'}}}]"
            << "[{'command':'music_setTempo','DRUM':90}]" << "done" << QVariant()
            << "Ferrow.music_set_tempo(90)" << wait;
        // Unlike the drum, a tempo reporter without a number leaves the literal in force, so -10
        // is sent and not 0.
        QTest::newRow("change tempo, reporter no number")
            << "shape"
            << "[{'id':'b','opcode':'music_changeTempo','inputs':{'TEMPO':{'value':'-10','extern':'r'}}}," +
                   value.arg("'abc'") + "]"
            << "[{'command':'music_changeTempo','DRUM':-10}]" << "done" << QVariant()
            << "Ferrow.music_change_tempo(Ferrow.probe('r'))" << wait;
        QTest::newRow("tempo")
            << "shape" << "[{'id':'b','opcode':'music_getTempo'}]" << "[]" << "done,value"
            << QVariant(60.0) << "Ferrow.get_tempo()" << wait;
    }
    void blocks() { checkBlockRow(*f); }

    // Runs alternate between the full and the bare command; reset starts over.
    void fullAndBare()
    {
        CBlockrunner *engine = f->engineFor("shape");
        engine->parseJsonString(programText(
            "[{'id':'b','opcode':'music_playDrumForBeats','fields':{'DRUM':{'value':'2'}}},"
            "{'id':'n','opcode':'music_restForBeats','inputs':{'BEATS':{'value':'1','extern':'w'}}},"
            "{'id':'w','opcode':'probe_wait'}]"));
        const QString full = "[{'command':'music_playDrumForBeats','DRUM':2}]";
        const QString bare = "[{'command':'music_playDrumForBeats'}]";
        QCOMPARE(compact(runOnce(engine).commands), compact(json(full)));
        QCOMPARE(compact(runOnce(engine).commands), compact(json(bare)));
        QCOMPARE(compact(runOnce(engine).commands), compact(json(full)));
        // After full, bare, full the next run would be bare, so a full command here can only come
        // from the reset.
        engine->getBlock("b")->reset();
        QCOMPARE(compact(runOnce(engine).commands), compact(json(full)));
        // A beats reporter that is not done holds the block, sending nothing.
        const Outcome held = runOnce(engine, "n");
        QCOMPARE(flags(held), QStringLiteral("yield"));
        QVERIFY(held.commands.isEmpty());
    }

    // The tempo is the engine's: 60 at first, held to 20..500.
    void tempo()
    {
        CBlockrunner *engine = f->engineFor("shape");
        engine->parseJsonString(programText(
            "[{'id':'s','opcode':'music_setTempo','inputs':{'TEMPO':{'value':'600'}}},"
            "{'id':'c','opcode':'music_changeTempo','inputs':{'TEMPO':{'value':'-1000'}}},"
            "{'id':'u','opcode':'music_changeTempo','inputs':{'TEMPO':{'value':'12.5'}}},"
            "{'id':'t','opcode':'music_getTempo'}]"));
        QCOMPARE(runOnce(engine, "t").value, QVariant(60.0));
        runOnce(engine, "s");
        // 600 is cut to 500 when it is set.
        QCOMPARE(runOnce(engine, "t").value, QVariant(500.0));
        runOnce(engine, "c");
        QCOMPARE(runOnce(engine, "t").value, QVariant(20.0));
        runOnce(engine, "u");
        // 20 + 12.5 gives 32.5, which shows that the floor of 20 was stored, not the -500 from 500
        // - 1000, and that fractions survive.
        QCOMPARE(runOnce(engine, "t").value, QVariant(32.5));
        // Another engine keeps its own.
        CBlockrunner *page = f->engineFor("page");
        page->parseJsonString(programText("[{'id':'t','opcode':'music_getTempo'}]"));
        QCOMPARE(runOnce(page, "t").value, QVariant(60.0));
    }

    // A music block in a script leaves a zero wait and the script goes on.
    void scratchGoesOn()
    {
        CBlockrunner *engine = f->engineFor("shape");
        engine->parseJsonString(programText(
            "[{'id':'h','opcode':'event_whenflagclicked','next':'b','topLevel':true},"
            "{'id':'b','opcode':'music_setTempo','parent':'h','next':'v','inputs':{'TEMPO':{'value':'90'}}},"
            "{'id':'v','opcode':'sound_stop','parent':'b'}]"));
        // Export needs no run first. The replaced block keeps its id and its next link, so the
        // chain h, b, v stays whole.
        const QJsonObject blocks = engine->generateScratchCode();
        QCOMPARE(blocks.value("h").toObject().value("next").toString(), QStringLiteral("b"));
        const QJsonObject wait = blocks.value("b").toObject();
        QCOMPARE(wait.value("opcode").toString(), QStringLiteral("control_wait"));
        QCOMPARE(wait.value("next").toString(), QStringLiteral("v"));
        QCOMPARE(blocks.value("v").toObject().value("opcode").toString(),
                 QStringLiteral("sound_stopallsounds"));
    }
};

VMC_TEST_CLASS(TestMusicBlocks)
} // namespace librarytest

#include "tst_music_blocks.moc"
