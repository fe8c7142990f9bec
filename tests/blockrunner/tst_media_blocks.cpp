/*
 * Runs small programs of sound and video blocks and checks what comes out: the commands sent, the
 * flags and value of the run, the Python line and the Scratch form. In the table tests a row flows
 * through checkRow, which loads the program, runs it once and compares the results. The other
 * tests keep one engine over several runs and look at the recording objects, so volume and pending
 * waits carry over from run to run. init must come before load, because the placeholder guids are
 * read from the objects it creates.
 */
#include "LibraryHarness.h"
#include "MediaTestKinds.h"
#include "TestMain.h"

#include <QtTest>

namespace librarytest {

// The sound and video blocks on a real page and engine, with a recording sound
// object "Drum" and video object "Clip" on the page. In the tables "@S" and
// "@V" stand for their guids.
class TestMediaBlocks : public QObject
{
    Q_OBJECT

private:
    // Made anew by init and dropped by cleanup for each row, so a volume set in one row cannot
    // show up in the next.
    std::unique_ptr<OwnerPage> f;
    // Both objects are handed to the page in init and not deleted here. The pointers are for use
    // between init and cleanup; after that the page is gone.
    SoundObject *m_sound = nullptr;
    VideoObject *m_video = nullptr;

    // The guids are known only once init has made the objects, so the tables carry placeholders
    // that are filled just before use. The text is taken by value because replace edits the string
    // in place.
    QString fill(QString text) const
    {
        return text.replace(QLatin1String("@S"), m_sound->getObjectGUID())
            .replace(QLatin1String("@V"), m_video->getObjectGUID());
    }
    // Puts the filled program into the engine that owner names, "page" or "shape". The tests that
    // load twice use a different owner the second time, so they get a new engine rather than one
    // with a run behind it.
    CBlockrunner *load(const QString &owner, const QString &program)
    {
        CBlockrunner *engine = f->engineFor(owner);
        engine->parseJsonString(programText(fill(program)));
        return engine;
    }
    // A failing QCOMPARE returns from this helper and not from the slot that called it, so a
    // calling slot must do nothing after the call that relies on success.
    void checkRow()
    {
        QFETCH(QString, owner);
        QFETCH(QString, program);
        QFETCH(QString, commands);
        QFETCH(QString, answer);
        QFETCH(QVariant, value);
        QFETCH(QString, python);
        QFETCH(QString, scratch);
        CBlockrunner *engine = load(owner, program);
        const Outcome outcome = runOnce(engine);
        // The expected commands are filled as well, since they carry the guids of this run. Both
        // sides go through compact, so the layout of the table text does not matter.
        QCOMPARE(compact(outcome.commands), compact(json(fill(commands))));
        QCOMPARE(flags(outcome), answer);
        // A row with a plain QVariant() expects no value and relies on the flags, which would read
        // "done,value" if one came. The type is compared first because QVariant treats equal
        // numbers of different types as equal: an int 0 and a double 0.0 would pass the second
        // check alone.
        if (value.isValid()) {
            QCOMPARE(outcome.value.userType(), value.userType());
            QCOMPARE(outcome.value, value);
        }
        QCOMPARE(librarytest::python(engine), python);
        // The ids are taken from the unfilled program. That is enough, because the placeholders
        // stand in field values and never in an id.
        QCOMPARE(compact(librarytest::scratch(engine, idsOf(program))), compact(json(fill(scratch))));
    }

private slots:
    void init()
    {
        // The probe blocks have to be there before a program that uses probe_value is loaded.
        probe::install();
        f = std::make_unique<OwnerPage>();
        m_sound = new SoundObject;
        // The name is what the Python line and the Scratch menu print, while the commands carry
        // the guid. The rows tell the two apart by "Drum" against "@S".
        m_sound->setOtherParams(QStringLiteral("object_name"), QStringLiteral("Drum"));
        f->page.page->addObject(m_sound, QPointF(10, 10), false, false);
        m_video = new VideoObject;
        m_video->setOtherParams(QStringLiteral("object_name"), QStringLiteral("Clip"));
        f->page.page->addObject(m_video, QPointF(10, 200), false, false);
    }
    void cleanup()
    {
        // Reverse order of init: the page and its engines go first, while the probe blocks they
        // may hold are still installed.
        f.reset();
        probe::uninstall();
    }

    void soundBlocks_data()
    {
        blockColumns();
        // A reporter with the id "r" that gives a fixed value. %1 takes the value as JSON text, so
        // a string must bring its own quotes, as in value.arg("'@S'"); the placeholder inside is
        // filled later by load.
        const QString value = "{'id':'r','opcode':'probe_value','fields':{'VALUE':{'value':%1},'NAME':{'value':'r'}}}";
        // In Scratch's project format an input [1, id] holds just a shadow block, here the sound
        // menu, whose parent is the block itself.
        QTest::newRow("play")
            << "page" << "[{'id':'b','opcode':'sound_play','fields':{'SOUND_MENU':{'value':'@S'}}}]"
            << "[{'command':'sound_play','value':'@S'}]" << "done" << QVariant()
            << "Ferrow.sound_play('Drum')"
            << "{'b':{'opcode':'sound_play','inputs':{'SOUND_MENU':[1,'menu']},'fields':{}},"
               "'menu':{'opcode':'sound_sounds_menu','parent':'b','fields':{'SOUND_MENU':['Drum',null]}}}";
        // An unknown guid does not stop the block: the command carries it on as it is. The Python
        // line finds no name for it and prints an empty one, while the Scratch menu keeps the raw
        // text.
        QTest::newRow("play, guid of no object")
            << "page" << "[{'id':'b','opcode':'sound_play','fields':{'SOUND_MENU':{'value':'nothing'}}}]"
            << "[{'command':'sound_play','value':'nothing'}]" << "done" << QVariant()
            << "Ferrow.sound_play('')"
            << "{'b':{'opcode':'sound_play','inputs':{'SOUND_MENU':[1,'menu']},'fields':{}},"
               "'menu':{'opcode':'sound_sounds_menu','parent':'b','fields':{'SOUND_MENU':['nothing',null]}}}";
        // A missing field acts as an empty guid and the command is still sent. The block that
        // waits for the end behaves differently, see soundPlayUntilDone.
        QTest::newRow("play, empty guid")
            << "page" << "[{'id':'b','opcode':'sound_play'}]"
            << "[{'command':'sound_play','value':''}]" << "done" << QVariant()
            << "Ferrow.sound_play('')"
            << "{'b':{'opcode':'sound_play','inputs':{'SOUND_MENU':[1,'menu']},'fields':{}},"
               "'menu':{'opcode':'sound_sounds_menu','parent':'b','fields':{'SOUND_MENU':['',null]}}}";
        // The reporter's guid wins over the literal 'x' in the command, which is the same
        // sound_play that the plain block sends; the waiting shows just in "yield". In Scratch the
        // 3 means a block lying over a shadow, and the covered menu then stands on its own: null
        // parent, with a position of 0, 0.
        QTest::newRow("play until done, by reporter")
            << "page"
            << "[{'id':'b','opcode':'sound_playuntildone','fields':{'SOUND_MENU':{'value':'x','extern':'r'}}}," +
                   value.arg("'@S'") + "]"
            << "[{'command':'sound_play','value':'@S'}]" << "yield" << QVariant()
            << "Ferrow.sound_play_until_done('')"
            << "{'b':{'opcode':'sound_playuntildone','inputs':{'SOUND_MENU':[3,'r','menu']},'fields':{}},"
               "'menu':{'opcode':'sound_sounds_menu','parent':null,'x':0,'y':0,'fields':{'SOUND_MENU':['x',null]}}}";
        // Scratch has a single block for stopping sounds, so this row and the next two export the
        // same opcode, and the choice of one sound is lost there. The commands and the Python
        // lines keep the three apart.
        QTest::newRow("stop one")
            << "page" << "[{'id':'b','opcode':'sound_stop_one','fields':{'SOUND_MENU':{'value':'@S'}}}]"
            << "[{'command':'sound_stop_one','value':'@S'}]" << "done" << QVariant()
            << "Ferrow.sound_stop('Drum')" << plain("sound_stopallsounds");
        QTest::newRow("stop page")
            << "page" << "[{'id':'b','opcode':'sound_stop_page'}]" << "[{'command':'sound_stop_page'}]"
            << "done" << QVariant() << "Ferrow.sound_stop_instage()" << plain("sound_stopallsounds");
        QTest::newRow("stop all")
            << "shape" << "[{'id':'b','opcode':'sound_stop'}]" << "[{'command':'sound_stop'}]"
            << "done" << QVariant() << "Ferrow.sound_stop_all()" << plain("sound_stopallsounds");
        // The step is cut to a whole number before it is added: -2.9 becomes -2, and 100 - 2 is
        // 98. Adding first would give 97.1 and so 97. The program texts keep the fraction.
        QTest::newRow("change volume, -2.9")
            << "page" << "[{'id':'b','opcode':'sound_changevolumeby','inputs':{'DVOLUME':{'value':'-2.9'}}}]"
            << "[{'command':'sound_setvolumeto','value':98}]" << "done" << QVariant()
            << "Ferrow.sound_change_volume_by(-2.9)"
            << plain("sound_changevolumeby", "{'VOLUME':[1,[4,'-2.9']]}");
        // The literal is a JSON number here and a string in the other change rows; both are
        // accepted and print as '10'. The sum 110 is held at 100.
        QTest::newRow("change volume, 10 from 100")
            << "page" << "[{'id':'b','opcode':'sound_changevolumeby','inputs':{'DVOLUME':{'value':10}}}]"
            << "[{'command':'sound_setvolumeto','value':100}]" << "done" << QVariant()
            << "Ferrow.sound_change_volume_by(10)"
            << plain("sound_changevolumeby", "{'VOLUME':[1,[4,'10']]}");
        // The step lies far outside the range of a 32-bit int. The volume must end at the lower
        // limit and not at some wrapped value.
        QTest::newRow("change volume, huge")
            << "page" << "[{'id':'b','opcode':'sound_changevolumeby','inputs':{'DVOLUME':{'value':'-1e12'}}}]"
            << "[{'command':'sound_setvolumeto','value':0}]" << "done" << QVariant()
            << "Ferrow.sound_change_volume_by(-1e12)"
            << plain("sound_changevolumeby", "{'VOLUME':[1,[4,'-1e12']]}");
        // 'loud' is no number, so the literal under the reporter is used: 100 - 30 is 70. The
        // Python line still shows the reporter's call, and Scratch keeps the literal as the
        // covered value.
        QTest::newRow("change volume, reporter no number")
            << "page"
            << "[{'id':'b','opcode':'sound_changevolumeby','inputs':{'DVOLUME':{'value':'-30','extern':'r'}}}," +
                   value.arg("'loud'") + "]"
            << "[{'command':'sound_setvolumeto','value':70}]" << "done" << QVariant()
            << "Ferrow.sound_change_volume_by(Ferrow.probe('r'))"
            << plain("sound_changevolumeby", "{'VOLUME':[3,'r',[4,'-30']]}");
        // Limits apply to the command alone. Both program texts keep the 150 that was typed, as
        // they keep the -5 of the next row.
        QTest::newRow("set volume 150")
            << "page" << "[{'id':'b','opcode':'sound_setvolumeto','inputs':{'VOLUME':{'value':150}}}]"
            << "[{'command':'sound_setvolumeto','value':100}]" << "done" << QVariant()
            << "Ferrow.sound_set_volume(150)" << plain("sound_setvolumeto", "{'VOLUME':[1,[4,'150']]}");
        QTest::newRow("set volume -5")
            << "page" << "[{'id':'b','opcode':'sound_setvolumeto','inputs':{'VOLUME':{'value':'-5'}}}]"
            << "[{'command':'sound_setvolumeto','value':0}]" << "done" << QVariant()
            << "Ferrow.sound_set_volume(-5)" << plain("sound_setvolumeto", "{'VOLUME':[1,[4,'-5']]}");
        // Cut, not rounded: 37.8 gives 37 where rounding would give 38.
        QTest::newRow("set volume 37.8")
            << "page" << "[{'id':'b','opcode':'sound_setvolumeto','inputs':{'VOLUME':{'value':'37.8'}}}]"
            << "[{'command':'sound_setvolumeto','value':37}]" << "done" << QVariant()
            << "Ferrow.sound_set_volume(37.8)" << plain("sound_setvolumeto", "{'VOLUME':[1,[4,'37.8']]}");
        // A literal that is no number is sent as 0, and both program texts leave the value empty
        // instead of repeating the word.
        QTest::newRow("set volume, no number")
            << "page" << "[{'id':'b','opcode':'sound_setvolumeto','inputs':{'VOLUME':{'value':'abc'}}}]"
            << "[{'command':'sound_setvolumeto','value':0}]" << "done" << QVariant()
            << "Ferrow.sound_set_volume()" << plain("sound_setvolumeto", "{'VOLUME':[1,[4,'']]}");
        // A new page starts at volume 100. The value has to be an int, since checkRow compares
        // types, and reading it sends no command.
        QTest::newRow("volume")
            << "page" << "[{'id':'b','opcode':'sound_volume'}]" << "[]" << "done,value" << QVariant(100)
            << "Ferrow.sound_volume()" << plain("sound_volume");
    }
    void soundBlocks() { checkRow(); }

    void videoBlocks_data()
    {
        blockColumns();
        const QString value = "{'id':'r','opcode':'probe_value','fields':{'VALUE':{'value':%1},'NAME':{'value':'r'}}}";
        const QString wait = scratchWait();
        QTest::newRow("play")
            << "shape" << "[{'id':'b','opcode':'video_play','fields':{'VIDEO_MENU':{'value':'@V'}}}]"
            << "[{'command':'video_play','value':'@V'}]" << "done" << QVariant()
            << "Ferrow.video_play('Clip')" << wait;
        QTest::newRow("stop")
            << "page" << "[{'id':'b','opcode':'video_stop_one','fields':{'VIDEO_MENU':{'value':'@V'}}}]"
            << "[{'command':'video_stop_one','value':'@V'}]" << "done" << QVariant()
            << "Ferrow.video_stop('Clip')" << wait;
        // The fraction and the sign survive in this command, unlike the volumes further down,
        // which are cut to whole numbers.
        QTest::newRow("forward -2.5")
            << "page"
            << "[{'id':'b','opcode':'video_forwardbackward','fields':{'VIDEO_MENU':{'value':'@V'}},'inputs':{'DPROGRESS':{'value':'-2.5'}}}]"
            << "[{'command':'video_forwardbackward','value':'@V','DPROGRESS':-2.5}]" << "done" << QVariant()
            << "Ferrow.video_forward('Clip', -2.5)" << wait;
        // The command passes the time on as the text that was typed. It is turned into seconds
        // later on its way to the object; videoStreams checks that part.
        QTest::newRow("start at")
            << "page"
            << "[{'id':'b','opcode':'video_startatprogress','fields':{'VIDEO_MENU':{'value':'@V'}},'inputs':{'PROGRESS':{'value':'1:02:03'}}}]"
            << "[{'command':'video_startatprogress','value':'@V','PROGRESS':'1:02:03'}]" << "done" << QVariant()
            << "Ferrow.video_set_start_pos('Clip', '1:02:03')" << wait;
        // The command takes the reporter's 2:30 and ignores the literal 9.
        QTest::newRow("stop at by reporter")
            << "page"
            << "[{'id':'b','opcode':'video_stopatprogress','fields':{'VIDEO_MENU':{'value':'@V'}},'inputs':{'PROGRESS':{'value':'9','extern':'r'}}}," +
                   value.arg("'2:30'") + "]"
            << "[{'command':'video_stopatprogress','value':'@V','PROGRESS':'2:30'}]" << "done" << QVariant()
            << "Ferrow.video_set_stop_pos('Clip', 'Ferrow.probe(\\'r\\')')" << wait;
        QTest::newRow("rate")
            << "page"
            << "[{'id':'b','opcode':'video_playback_rate','fields':{'VIDEO_MENU':{'value':'@V'},'VIDEO_RATE':{'value':'2X'}}}]"
            << "[{'command':'video_playback_rate','value':'@V','VIDEO_RATE':'2X'}]" << "done" << QVariant()
            << "Ferrow.video_set_rate('Clip', '2X')" << wait;
        QTest::newRow("rate with a quote")
            << "page"
            << "[{'id':'b','opcode':'video_playback_rate','fields':{'VIDEO_MENU':{'value':'@V'},'VIDEO_RATE':{'value':'2\\u0027)\\nx'}}}]"
            << "[{'command':'video_playback_rate','value':'@V','VIDEO_RATE':'2\\u0027)\\nx'}]" << "done" << QVariant()
            << "Ferrow.video_set_rate('Clip', '2\\')\\nx')" << wait;
        // The same rules as for the page volume: 150 is held at 100, 37.8 is cut to 37 and a word
        // counts as 0. The number travels under VOLUME because value already holds the guid.
        QTest::newRow("volume 150")
            << "page"
            << "[{'id':'b','opcode':'video_setvolumeto','fields':{'VIDEO_MENU':{'value':'@V'}},'inputs':{'VOLUME':{'value':'150'}}}]"
            << "[{'command':'video_setvolumeto','value':'@V','VOLUME':100}]" << "done" << QVariant()
            << "Ferrow.video_set_volume('Clip', 150)" << wait;
        QTest::newRow("volume 37.8")
            << "page"
            << "[{'id':'b','opcode':'video_setvolumeto','fields':{'VIDEO_MENU':{'value':'@V'}},'inputs':{'VOLUME':{'value':'37.8'}}}]"
            << "[{'command':'video_setvolumeto','value':'@V','VOLUME':37}]" << "done" << QVariant()
            << "Ferrow.video_set_volume('Clip', 37.8)" << wait;
        QTest::newRow("volume no number")
            << "page"
            << "[{'id':'b','opcode':'video_setvolumeto','fields':{'VIDEO_MENU':{'value':'@V'}},'inputs':{'VOLUME':{'value':'x'}}}]"
            << "[{'command':'video_setvolumeto','value':'@V','VOLUME':0}]" << "done" << QVariant()
            << "Ferrow.video_set_volume('Clip', )" << wait;
        // With no video behind the guid the reporter still finishes and gives an int 0, so a block
        // that reads it is not held up.
        QTest::newRow("volume reporter, no video")
            << "page" << "[{'id':'b','opcode':'video_volume','fields':{'VIDEO_MENU':{'value':'nothing'}}}]"
            << "[]" << "done,value" << QVariant(0) << "Ferrow.video_volume('')" << wait;
        // The guid is that of the sound, so there is no position and the text is empty; the Python
        // line names the object whatever its kind. QVariant(QString()) counts as valid, so
        // checkRow does compare it.
        QTest::newRow("position reporter, no video")
            << "page" << "[{'id':'b','opcode':'video_progress','fields':{'VIDEO_MENU':{'value':'@S'}}}]"
            << "[]" << "done,value" << QVariant(QString()) << "Ferrow.video_progress('Drum')" << wait;
    }
    void videoBlocks() { checkRow(); }

    // What reaches the sound object: the start at the page volume, and the
    // volume of every sound started, held to 0..100.
    void soundStreams()
    {
        // The four blocks are not linked to each other. runOnce picks one by its id, and the
        // engine keeps the volume between the picks.
        CBlockrunner *engine = load(
            "page", "[{'id':'b','opcode':'sound_play','fields':{'SOUND_MENU':{'value':'@S'}}},"
                    "{'id':'v','opcode':'sound_setvolumeto','inputs':{'VOLUME':{'value':'250'}}},"
                    "{'id':'c','opcode':'sound_changevolumeby','inputs':{'DVOLUME':{'value':'-37.9'}}},"
                    "{'id':'s','opcode':'sound_stop_one','fields':{'SOUND_MENU':{'value':'@S'}}}]");
        runOnce(engine, "b");
        // ids() gathers what was sent to the object so far, in order, and last reads the newest
        // content sent under that id.
        QCOMPARE(m_sound->ids(), QList<int>{5001});
        QCOMPARE(m_sound->last<qint32>(5001), 100);
        runOnce(engine, "v");
        runOnce(engine, "c");
        // 250 is held at 100. The step -37.9 is then cut to -37, which gives 63; with the fraction
        // kept it would be 62.1 and so 62.
        QCOMPARE(m_sound->settings,
                 (QStringList{"{\"settings\":[{\"id\":\"idVolume\",\"value\":\"100\"}]}",
                              "{\"settings\":[{\"id\":\"idVolume\",\"value\":\"63\"}]}"}));
        QCOMPARE(engine->getSoundVolume(), 63);
        runOnce(engine, "b");
        // A later start takes over the volume as it is now, not the 100 a page begins with.
        QCOMPARE(m_sound->last<qint32>(5001), 63);
        runOnce(engine, "s");
        // The two volume changes are missing from this list because they arrive as settings.
        // Stopping adds the last entry.
        QCOMPARE(m_sound->ids(), (QList<int>{5001, 5001, 5004}));
    }

    // An object's sound blocks act on the page's volume and sounds.
    void objectSoundsGoToThePage()
    {
        // Kept apart from the shape's engine on purpose: the blocks run on one engine and the
        // volume is read from the other.
        CBlockrunner *page = f->page.pageEngine();
        CBlockrunner *engine = load(
            "shape", "[{'id':'b','opcode':'sound_setvolumeto','inputs':{'VOLUME':{'value':'40'}}},"
                     "{'id':'p','opcode':'sound_play','fields':{'SOUND_MENU':{'value':'@S'}}},"
                     "{'id':'r','opcode':'sound_volume'}]");
        runOnce(engine, "b");
        QCOMPARE(page->getSoundVolume(), 40);
        QCOMPARE(runOnce(engine, "r").value, QVariant(40));
        runOnce(engine, "p");
        QCOMPARE(m_sound->last<qint32>(5001), 40);
        // Asked of the shape's engine, although the sound belongs to the page. A waiting block on
        // a shape needs this answer to know when to go on.
        QVERIFY(engine->isSoundPlaying(m_sound->getObjectGUID()));
    }

    void soundPlayUntilDone()
    {
        // The block is run again and again, as ticks would do. The first run sends the start,
        // later ones just ask whether the sound still plays.
        CBlockrunner *engine = load(
            "page", "[{'id':'b','opcode':'sound_playuntildone','fields':{'SOUND_MENU':{'value':'@S'}}}]");
        const QString guid = m_sound->getObjectGUID();
        Outcome first = runOnce(engine);
        QCOMPARE(flags(first), QStringLiteral("yield"));
        QCOMPARE(first.commands.size(), 1);
        Outcome playing = runOnce(engine);
        QCOMPARE(flags(playing), QStringLiteral("yield"));
        QVERIFY(playing.commands.isEmpty());
        // The end of the sound is reported by hand. The waiting block sees it on its next run, not
        // at the moment of the call.
        engine->onPlayingChanged(guid, false);
        Outcome over = runOnce(engine);
        QCOMPARE(flags(over), QStringLiteral("done"));
        QVERIFY(over.commands.isEmpty());
        // Stopped halfway and started again: the sound starts again.
        QCOMPARE(runOnce(engine).commands.size(), 1);
        // reset makes the block forget that it has started a sound. Without it this run would
        // count as another wait and send nothing.
        engine->getBlock("b")->reset();
        QCOMPARE(runOnce(engine).commands.size(), 1);
        // Without a sound: done at once, nothing sent.
        CBlockrunner *empty = load("shape", "[{'id':'b','opcode':'sound_playuntildone'}]");
        const Outcome none = runOnce(empty);
        QCOMPARE(flags(none), QStringLiteral("done"));
        QVERIFY(none.commands.isEmpty());
    }

    // What reaches the video object, and what its reporters read back.
    void videoStreams()
    {
        // The blocks are separate and picked by id. The shape's engine is used, so the page's
        // video is driven from another object's program.
        CBlockrunner *engine = load(
            "shape",
            "[{'id':'p','opcode':'video_play','fields':{'VIDEO_MENU':{'value':'@V'}}},"
            "{'id':'f','opcode':'video_forwardbackward','fields':{'VIDEO_MENU':{'value':'@V'}},'inputs':{'DPROGRESS':{'value':'-2.5'}}},"
            "{'id':'a','opcode':'video_startatprogress','fields':{'VIDEO_MENU':{'value':'@V'}},'inputs':{'PROGRESS':{'value':'1:02:03'}}},"
            "{'id':'z','opcode':'video_stopatprogress','fields':{'VIDEO_MENU':{'value':'@V'}},'inputs':{'PROGRESS':{'value':'2:30'}}},"
            "{'id':'t','opcode':'video_playback_rate','fields':{'VIDEO_MENU':{'value':'@V'},'VIDEO_RATE':{'value':'1.5X'}}},"
            "{'id':'v','opcode':'video_setvolumeto','fields':{'VIDEO_MENU':{'value':'@V'}},'inputs':{'VOLUME':{'value':'-5'}}},"
            "{'id':'s','opcode':'video_stop_one','fields':{'VIDEO_MENU':{'value':'@V'}}},"
            "{'id':'rv','opcode':'video_volume','fields':{'VIDEO_MENU':{'value':'@V'}}},"
            "{'id':'rp','opcode':'video_progress','fields':{'VIDEO_MENU':{'value':'@V'}}}]");
        // The order here is the order expected in ids() below. The stop block is left for later,
        // so that the volume can be read first.
        for (const char *id : {"p", "f", "a", "z", "t", "v"})
            runOnce(engine, id);
        QCOMPARE(m_video->ids(), (QList<int>{5003, 5006, 5007, 5008, 5009, 5004}));
        QCOMPARE(m_video->last<bool>(5003), true);
        QCOMPARE(m_video->last<double>(5006), -2.5);
        // 1:02:03 is 3600 + 120 + 3 = 3723 seconds, and 2:30 is 150. Both times arrive as 64-bit
        // whole numbers.
        QCOMPARE(m_video->last<qint64>(5007), qint64(3723));
        QCOMPARE(m_video->last<qint64>(5008), qint64(150));
        QCOMPARE(m_video->last<QString>(5009), QStringLiteral("1.5X"));
        QCOMPARE(m_video->last<qint32>(5004), 0);
        // The -5 was held at 0, and the reporter reads that back from the object.
        QCOMPARE(runOnce(engine, "rv").value, QVariant(0));
        runOnce(engine, "s");
        QCOMPARE(m_video->playing, false);
        // Changed on the object itself, with no block involved. The reporter must ask the object
        // and not repeat the volume last sent.
        m_video->volume = 55;
        QCOMPARE(runOnce(engine, "rv").value, QVariant(55));
        // Minutes and seconds have two digits, and the hours appear once there is a full one: 75
        // is 1 minute 15, 3725 is 1 hour, 2 minutes and 5 seconds.
        const QList<QPair<qint64, QString>> positions{
            {75, "01:15"}, {3600, "01:00:00"}, {3725, "01:02:05"}};
        for (const auto &position : positions) {
            m_video->position = position.first;
            QCOMPARE(runOnce(engine, "rp").value, QVariant(position.second));
        }
    }

    void videoPlayUntilDone()
    {
        // Unlike the sound block, this one looks at the object's playing state on each run and
        // needs no notice from the engine.
        CBlockrunner *engine = load(
            "page", "[{'id':'b','opcode':'video_playuntildone','fields':{'VIDEO_MENU':{'value':'@V'}}}]");
        Outcome first = runOnce(engine);
        QCOMPARE(flags(first), QStringLiteral("yield"));
        QCOMPARE(compact(first.commands),
                 compact(json(fill("[{'command':'video_play','value':'@V'}]"))));
        // The command has reached the object within the same run. Otherwise the next run would
        // find the video stopped and finish too early.
        QVERIFY(m_video->playing);
        Outcome playing = runOnce(engine);
        QCOMPARE(flags(playing), QStringLiteral("yield"));
        QVERIFY(playing.commands.isEmpty());
        // Ends the video by its state alone; the next run notices it.
        m_video->playing = false;
        QCOMPARE(flags(runOnce(engine)), QStringLiteral("done"));
        // A guid of no video reads as stopped: done on the second run.
        CBlockrunner *none = load(
            "shape", "[{'id':'b','opcode':'video_playuntildone','fields':{'VIDEO_MENU':{'value':'@S'}}}]");
        QCOMPARE(flags(runOnce(none)), QStringLiteral("yield"));
        QCOMPARE(flags(runOnce(none)), QStringLiteral("done"));
    }

    // Names of objects go between the quotes of the program text escaped.
    void objectNamesAreEscaped()
    {
        // The name is it's followed by one backslash. Left as it is, the quote would end the
        // Python string and the backslash would escape the closing quote; in the expected text
        // both have a backslash before them.
        m_sound->setOtherParams(QStringLiteral("object_name"), QStringLiteral("it's\\"));
        CBlockrunner *engine =
            load("page", "[{'id':'b','opcode':'sound_play','fields':{'SOUND_MENU':{'value':'@S'}}}]");
        QCOMPARE(librarytest::python(engine), QStringLiteral("Ferrow.sound_play('it\\'s\\\\')"));
    }
};

VMC_TEST_CLASS(TestMediaBlocks)
} // namespace librarytest

#include "tst_media_blocks.moc"
