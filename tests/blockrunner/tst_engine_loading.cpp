/*
 * Feeds program texts, good and bad, to fresh engines and checks what the engine answers
 * afterwards: block count, lookups, tracks, generated code, exported JSON. A program goes in
 * through parseJsonString(); scripts then move through startTrigger() and repeated process()
 * calls, while the walks start from a block or from walk(). init() installs the probe blocks
 * before each test, and tests that need the library's own block classes call uninstall() first,
 * before they load a program. Test data comes from the matching _data() slot, one run per row.
 * Engines are local to a test, so nothing but the installed probes is shared between tests.
 */
#include "ProbeBlocks.h"
#include "TestMain.h"

#include "blockrunner/blocks/BlockFactory.h"
#include "blockrunner/blocks/VPBaseBlock.h"
#include "blockrunner/core/Blockrunner.h"

#include "FakeCallbacks.h"
#include "framework/framework.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

using namespace probe;

namespace {

// JSON written with single quotes, for readability.
QString j(const char *text)
{
    // Every single quote is replaced, so a text with an apostrophe inside a value would come out
    // as broken JSON. The literal is read as Latin-1, one character per byte.
    return QString::fromLatin1(text).replace(QLatin1Char('\''), QLatin1Char('"'));
}

} // namespace

// Loading programs, identifiers and the factory, with the bad input a program
// file may carry.
class TestEngineLoading : public QObject
{
    Q_OBJECT

private:
    // The caller owns the engine; the tests put it straight into a unique_ptr.
    static CBlockrunner *objectEngine()
    {
        // The cast picks the constructor: one overload takes a CKVRootObject and another an
        // IKvPage, so a bare nullptr would not say which kind of engine is meant.
        return new CBlockrunner(static_cast<CKVRootObject *>(nullptr), nullptr);
    }

private slots:
    // Qt Test runs this before each test function, and before each row of a data-driven one, so no
    // row sees the probe runs or blocks of the row before.
    void init() { install(); }
    // Runs also after a comparison has failed and returned early. Tests that already called
    // uninstall() reach it a second time, so it has to bear being repeated.
    void cleanup() { uninstall(); }

    // The rows separate a bad value from an absent one: a volume that is not a whole number in int
    // range reads as 0, while a text without the key gives 100. A fraction is not cut: 35.5 gives
    // 0, not 35.
    void volume_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("volume");
        QTest::newRow("number") << j("{'volume':35}") << 35;
        QTest::newRow("text") << j("{'volume':'35'}") << 0;
        QTest::newRow("fraction") << j("{'volume':35.5}") << 0;
        QTest::newRow("huge") << j("{'volume':1e300}") << 0;
        QTest::newRow("missing") << j("{'blocks':[]}") << 100;
    }

    void volume()
    {
        QFETCH(QString, text);
        QFETCH(int, volume);
        std::unique_ptr<CBlockrunner> engine(objectEngine());
        engine->parseJsonString(text);
        QCOMPARE(engine->sound().volume, volume);
    }

    // An empty text and an unreadable one are different cases: the empty one leaves the loaded
    // program alone, the unreadable one clears blocks and tracks.
    void reloadRebuildsAndEmptyKeeps()
    {
        std::unique_ptr<CBlockrunner> engine(objectEngine());
        const QString text = program({block("t", "probe_done", "", true), block("u", "probe_done")});
        engine->parseJsonString(text);
        QCOMPARE(engine->blockCount(), 2);
        CVPBaseBlock *first = engine->getBlock("t");
        engine->parseJsonString(text);
        QVERIFY(engine->getBlock("t"));
        // Still one track after the second load, so loading replaces the tracks instead of adding
        // to them. Block u is not top-level and has none.
        QCOMPARE(engine->tracks().size(), 1);
        QCOMPARE(engine->tracks().first().currentGuid, QString("t"));
        // The pointer from before the reload is neither read nor compared: the old block need not
        // outlive the reload, and a new one could land at the same address.
        Q_UNUSED(first);
        // The count stays 2, the blocks of the last text that was read.
        engine->parseJsonString(QString());
        QCOMPARE(engine->blockCount(), 2);
        engine->parseJsonString("not json at all");
        QCOMPARE(engine->blockCount(), 0);
        QVERIFY(engine->tracks().isEmpty());
    }

    // A script that waits at its hat while its program is loaded again starts
    // the script the new text gives it, and again after a second start.
    void scriptWaitingAtItsHatStartsTheReloadedScript()
    {
        std::unique_ptr<CBlockrunner> engine(objectEngine());
        engine->parseJsonString(program({block("f", "event_whenflagclicked", "a", true),
                                         block("a", "probe_done")}));
        // No startTrigger() has come yet, so this turn runs no probe; it only brings the track to
        // its waiting state before the text changes.
        engine->process(); // waits at its hat
        // The hat keeps its id f while its next block changes from a to b. A track that held on to
        // the old link would look for a, which is gone.
        engine->parseJsonString(program({block("f", "event_whenflagclicked", "b", true),
                                         block("b", "probe_done")}));
        // The inner loop ends once this start has added its run: one entry for start 0, two for
        // start 1. The limit of 10 turns makes a script that never runs fail at the comparison
        // below instead of hanging.
        for (int start = 0; start < 2; ++start) {
            engine->startTrigger();
            for (int i = 0; i < 10 && probe::runs().size() <= start; ++i)
                engine->process();
        }
        QCOMPARE(probe::runs(), (QStringList{"b", "b"}));
    }

    // Both entries are top-level with the id t. The later one replaces the earlier, so one block
    // and one track remain and the opcode is that of the second entry.
    void duplicateIdsShareOneTrack()
    {
        std::unique_ptr<CBlockrunner> engine(objectEngine());
        engine->parseJsonString(program({block("t", "probe_done", "", true),
                                         block("t", "probe_yield", "", true)}));
        QCOMPARE(engine->blockCount(), 1);
        QCOMPARE(engine->tracks().size(), 1);
        QCOMPARE(engine->getBlock("t")->opcode(), QString("probe_yield"));
    }

    // A block within a script is made the first time it is found (a clone
    // builds only the blocks its scripts reach); the program answers as if
    // all were made: its count, its lookups, its hats' tracks, a later block
    // of the same id in the place of an earlier one.
    void scriptBlocksAreMadeWhenFound()
    {
        uninstall(); // the library's own blocks
        std::unique_ptr<CBlockrunner> engine(objectEngine());
        // Five entries count as three blocks: f, m and one t. The second t takes the place of the
        // first, and x is left out because the factory has no class for its opcode.
        engine->parseJsonString(program({block("f", "event_whenflagclicked", "m", true),
                                         block("m", "motion_movesteps", "t", false),
                                         block("t", "motion_turnright", "", false),
                                         block("t", "motion_turnleft", "", false),
                                         block("x", "no_such_block", "", false)}));
        QCOMPARE(engine->blockCount(), 3);
        QCOMPARE(engine->tracks().size(), 1);
        // The value of blockTable() serves as a stamp: it differs after a lookup that made a block
        // and stays equal after one that found a block already made.
        const quint64 loaded = engine->blockTable();
        CVPBaseBlock *move = engine->getBlock("m");
        QVERIFY(move);
        QCOMPARE(move->opcode(), QString("motion_movesteps"));
        QCOMPARE(move->nextGuid(), QString("t"));
        QVERIFY(engine->blockTable() != loaded); // made just now
        const quint64 made = engine->blockTable();
        // A second lookup returns the same object, so a pointer from getBlock() stays good while
        // the program stays loaded.
        QCOMPARE(engine->getBlock("m"), move);
        QCOMPARE(engine->blockTable(), made);
        QVERIFY(!engine->getBlock("x"));
        QCOMPARE(engine->getBlock("t")->opcode(), QString("motion_turnleft"));
        // Making m and t did not move the count, since blocks still to be made were counted at
        // load.
        QCOMPARE(engine->blockCount(), 3);
        // A new program has to drop the entries not yet made as well as the made blocks; otherwise
        // m could still be built from the old text.
        engine->parseJsonString(program({block("f", "event_whenflagclicked", "", true)}));
        QVERIFY(!engine->getBlock("m"));
        QCOMPARE(engine->blockCount(), 1);
    }

    // Engines handed the same text (a clone and its original) share the
    // program's index of blocks to be made, each making blocks of its own:
    // what one makes or drops leaves the other's count and blocks as they are.
    void enginesOfOneProgramMakeTheirOwnBlocks()
    {
        uninstall(); // the library's own blocks
        const QString text = program({block("f", "event_whenflagclicked", "m", true),
                                      block("m", "motion_movesteps", "t", false),
                                      block("t", "motion_turnright", "", false)});
        std::unique_ptr<CBlockrunner> original(objectEngine());
        std::unique_ptr<CBlockrunner> clone(objectEngine());
        original->parseJsonString(text);
        clone->parseJsonString(text);
        // The original makes m before the clone asks for anything. If making a block took its
        // entry out of the shared index, the clone would now count 2 or fail to find m.
        CVPBaseBlock *move = original->getBlock("m");
        QVERIFY(move);
        QCOMPARE(original->blockCount(), 3);
        QCOMPARE(clone->blockCount(), 3);
        CVPBaseBlock *cloneMove = clone->getBlock("m");
        QVERIFY(cloneMove && cloneMove != move);
        QCOMPARE(cloneMove->nextGuid(), QString("t"));
        QVERIFY(clone->getBlock("t") && clone->getBlock("t") != original->getBlock("t"));
        QCOMPARE(clone->blockCount(), 3);
        // The clone moves to another program while the original still uses the shared index, so a
        // reload may only let go of the clone's own hold on it.
        clone->parseJsonString(program({block("f", "event_whenflagclicked", "", true)}));
        QVERIFY(!clone->getBlock("m"));
        QCOMPARE(clone->blockCount(), 1);
        QCOMPARE(original->getBlock("m"), move);
        QCOMPARE(original->blockCount(), 3);
        // Back on the first text, the clone finds t again although it dropped its earlier blocks:
        // the index still lists everything the program has.
        clone->parseJsonString(text);
        QCOMPARE(clone->blockCount(), 3);
        QVERIFY(clone->getBlock("t"));
    }

    // An input entry reads the same whether a block is made from a program
    // engines share or reads its JSON itself.
    void inputEntriesReadAlike_data()
    {
        QTest::addColumn<QString>("entry"); // the JSON of STEPS and TIMES; empty: none
        QTest::addColumn<QString>("python"); // the move's text; empty: not compared
        // The value of an entry is text that is read as a number: '25' gives 25 and 'abc' gives 0.
        // An entry that is not an object counts as having no value and gives 0 too.
        QTest::newRow("number") << j("{'value':'25'}") << "Ferrow.move_step(25)";
        QTest::newRow("no number") << j("{'value':'abc'}") << "Ferrow.move_step(0)";
        QTest::newRow("no object") << j("'25'") << "Ferrow.move_step(0)";
        // No fixed text is expected when a reporter supplies the number; the test then looks for
        // the reporter's own code inside the move's code.
        QTest::newRow("reporter") << j("{'extern':'r','value':'5'}") << QString();
        // An extern that names no block falls back on the value beside it, hence 5.
        QTest::newRow("reporter gone") << j("{'extern':'gone','value':'5'}")
                                       << "Ferrow.move_step(5)";
        QTest::newRow("reporter only") << j("{'extern':'r'}") << QString();
        QTest::newRow("none") << QString() << "Ferrow.move_step(0)";
    }

    void inputEntriesReadAlike()
    {
        QFETCH(QString, entry);
        QFETCH(QString, python);
        uninstall(); // the library's own blocks
        // The entry is wrapped in an array and taken out again because it may be a bare string, as
        // in the row without an object, and a QJsonDocument holds an array or an object.
        const QJsonValue value =
            entry.isEmpty() ? QJsonValue()
                            : QJsonDocument::fromJson(("[" + entry + "]").toUtf8()).array().at(0);
        // With an empty entry the input is left out altogether, which is a different case from an
        // input that is present but unreadable.
        auto with = [&](const QString &name) {
            return entry.isEmpty() ? QJsonObject() : QJsonObject{{name, value}};
        };
        QJsonObject loopInputs = with("TIMES");
        loopInputs.insert("SUBSTACK", input("m"));
        // The order matters: the JSON for the comparison is picked from this array by position, 1
        // for loop and 2 for m.
        const QJsonArray blocks{block("f", "event_whenflagclicked", "loop", true),
                                block("loop", "control_repeat", "", false, loopInputs),
                                block("m", "motion_movesteps", "", false, with("STEPS")),
                                block("r", "motion_xposition", "", false)};
        const QString text = program(blocks);
        std::unique_ptr<CBlockrunner> first(objectEngine());
        std::unique_ptr<CBlockrunner> second(objectEngine());
        first->parseJsonString(text);
        second->parseJsonString(text);
        for (const char *id : {"m", "loop"}) {
            CVPBaseBlock *made = first->getBlock(id);
            QVERIFY(made);
            // The same block reading its JSON itself.
            std::unique_ptr<CVPBaseBlock> own(
                BlockFactory::createBlock(made->opcode(), first.get(), nullptr));
            // The block is created on the first engine, which holds m and r, the blocks its inputs
            // may name.
            QVERIFY(own);
            QJsonObject json = blocks.at(id == QLatin1String("m") ? 2 : 1).toObject();
            own->parseJsonObject(json);
            QCOMPARE(made->code("python"), own->code("python"));
            // The second engine loaded the same text, so this covers a block made from the program
            // both engines share.
            QCOMPARE(second->getBlock(id)->code("python"), own->code("python"));
            QCOMPARE(made->inputs(), own->inputs());
        }
        // A null QString from the data row is empty too, so the reporter rows take the second
        // branch.
        if (!python.isEmpty())
            QCOMPARE(first->getBlock("m")->code("python"), python);
        else
            QVERIFY(first->getBlock("m")->code("python").contains(first->getBlock("r")->code("python")));
    }

    // Tracks come in the order of the program's hats: the key hat first, with rearm set, then the
    // flag hat without it. The move is not top-level, so it adds to the block count but gets no
    // track.
    void rearmFollowsTheHat()
    {
        uninstall(); // the library's own hats
        std::unique_ptr<CBlockrunner> engine(objectEngine());
        engine->parseJsonString(program({block("k", "event_whenkeypressed", "", true),
                                         block("f", "event_whenflagclicked", "", true),
                                         block("n", "motion_movesteps", "", false)}));
        const QList<CRunningTrack> tracks = engine->tracks();
        QCOMPARE(tracks.size(), 2);
        QVERIFY(tracks.at(0).rearm);
        QVERIFY(!tracks.at(1).rearm);
        QCOMPARE(engine->blockCount(), 3);
    }

    void broadcastsKeepTheirGuids()
    {
        // The IKvPage overload makes a page engine, the kind that keeps the broadcast table.
        CBlockrunner engine(static_cast<IKvPage *>(nullptr), nullptr);
        QVERIFY(engine.isPageEngine());
        engine.parseJsonString(j("{'broadcasts':[{'name':'go'}]}"));
        const QString go = engine.getBroadcastGUID("go");
        // 32 hexadecimal digits and 4 hyphens make 36 characters, the form guidForm() checks.
        QCOMPARE(go.size(), 36);
        // A name that was already in the table keeps its GUID on reload, and a new name gets one.
        // A GUID made afresh on each load would break whoever holds the old one.
        engine.parseJsonString(j("{'broadcasts':[{'name':'go'},{'name':'stop'}]}"));
        QCOMPARE(engine.getBroadcastGUID("go"), go);
        QVERIFY(!engine.getBroadcastGUID("stop").isEmpty());
        QVERIFY(engine.getBroadcastGUID("unknown").isEmpty());
        // A program without the broadcasts key leaves the table as it was, and so does a text that
        // cannot be parsed. The empty array further down is what clears it.
        engine.parseJsonString(j("{'blocks':[]}"));
        QCOMPARE(engine.getBroadcast().size(), 2);
        engine.parseJsonString("{broken");
        QCOMPARE(engine.getBroadcast().size(), 2);
        // A name that is not text reads as an empty name. The entry still counts, and since the
        // list replaces the old one, go and stop are gone.
        engine.parseJsonString(j("{'broadcasts':[{'name':5}]}"));
        QCOMPARE(engine.getBroadcast().keys(), QStringList{QString()});
        engine.parseJsonString(j("{'broadcasts':[]}"));
        QVERIFY(engine.getBroadcast().isEmpty());
        // An object engine ignores the table.
        std::unique_ptr<CBlockrunner> object(objectEngine());
        object->parseJsonString(j("{'broadcasts':[{'name':'go'}]}"));
        QVERIFY(object->getBroadcast().isEmpty());
        QVERIFY(object->getBroadcastGUID("go").isEmpty());
    }

    void objectEngineAsksItsPage()
    {
        IFramework *fw = CreateFramework(0);
        IDocument *doc = fw->newDocument(0, QString());
        IKvPage *page = doc->getCurrentPage();
        // Setting this property is how the page's own engine gets its program; the test never
        // calls parseJsonString() on that engine.
        page->setNamedProperty("vpjson", j("{'broadcasts':[{'name':'go'}]}"));
        auto *pageEngine = qobject_cast<CBlockrunner *>(page->getEngine());
        QVERIFY(pageEngine);
        // The page engine knows its document (also for names and values).
        QCOMPARE(pageEngine->getBelongDocument(), doc);
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        // This engine has loaded no program of its own, so both the document and the broadcast
        // GUID it answers with come by way of the page.
        engine.setBelongPage(page);
        QCOMPARE(engine.getBelongDocument(), doc);
        QCOMPARE(engine.getBroadcastGUID("go"), pageEngine->getBroadcastGUID("go"));
        // Needed beside the comparison above, since two empty answers would be equal as well.
        QVERIFY(!engine.getBroadcastGUID("go").isEmpty());
        // The document is closed before the framework that made it is released; page and
        // pageEngine are not used past this point.
        fw->closeDocument(doc);
        ReleaseFramework();
    }

    // Blocks hand their commands straight to the engine unless something
    // besides it receives them; however receivers come and go, the engine
    // knows whether one does.
    void commandsAreWatchedWhileAnotherReceives()
    {
        std::unique_ptr<CBlockrunner> engine(objectEngine());
        // The engine's own handling of its commands does not count as watching, so a fresh engine
        // answers no.
        QVERIFY(!engine->commandsWatched());
        auto spy = std::make_unique<QSignalSpy>(engine.get(), &CBlockrunner::sendCommand);
        QVERIFY(engine->commandsWatched());
        QObject context;
        const QMetaObject::Connection byHandle =
            connect(engine.get(), &CBlockrunner::sendCommand, &context, [](const QVariantMap &) {});
        // The lambda stays connected after the spy is gone, so the answer must depend on how many
        // receivers are left and not on the last change.
        spy.reset();
        QVERIFY(engine->commandsWatched());
        QVERIFY(disconnect(byHandle));
        QVERIFY(!engine->commandsWatched());
        {
            // Destroying a receiver makes Qt drop its connection without any disconnect() call,
            // and the engine has to notice that as well.
            QObject gone;
            connect(engine.get(), &CBlockrunner::sendCommand, &gone, [](const QVariantMap &) {});
            QVERIFY(engine->commandsWatched());
        }
        QVERIFY(!engine->commandsWatched());
        // Every receiver at once; the engine's own handler is none of them, so
        // a receiver connected afterwards is one that watches.
        connect(engine.get(), &CBlockrunner::sendCommand, &context, [](const QVariantMap &) {});
        disconnect(engine.get(), &CBlockrunner::sendCommand, nullptr, nullptr);
        QVERIFY(!engine->commandsWatched());
        // A count that took one off for the engine's own handler would come to 1 - 1 = 0 here and
        // miss this receiver.
        connect(engine.get(), &CBlockrunner::sendCommand, &context, [](const QVariantMap &) {});
        QVERIFY(engine->commandsWatched());
        disconnect(engine.get(), &CBlockrunner::sendCommand, nullptr, nullptr);
        QVERIFY(!engine->commandsWatched());
        // By the signal's text, to a slot that is never reached here.
        connect(engine.get(), SIGNAL(sendCommand(QVariantMap)), &context, SLOT(deleteLater()));
        QVERIFY(engine->commandsWatched());
    }

    void guidForm()
    {
        std::unique_ptr<CBlockrunner> engine(objectEngine());
        const QString guid = engine->generateGUID();
        // The pattern is anchored at both ends and lists lower-case digits, so a GUID in braces or
        // in capitals would fail.
        QVERIFY(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$")
                    .match(guid)
                    .hasMatch());
        QVERIFY(engine->generateGUID() != guid);
    }

    void blockFields_data()
    {
        // The columns hold QJsonValue and not text or int, because whether a value came as a
        // string or as a number decides how it is read.
        QTest::addColumn<QJsonValue>("x");
        QTest::addColumn<QJsonValue>("noteW");
        QTest::addColumn<int>("expectedX");
        QTest::addColumn<int>("expectedNoteW");
        // x is expected as text and cut towards zero: '12.7' gives 12 and '-3.9' gives -3. note_w
        // is expected as a whole number: 120 stays, 120.5 gives 0. Each given in the other's type
        // reads as 0, and so does a value too large for int.
        QTest::newRow("text and whole") << QJsonValue("12.7") << QJsonValue(120) << 12 << 120;
        QTest::newRow("negative text") << QJsonValue("-3.9") << QJsonValue(120.5) << -3 << 0;
        QTest::newRow("number x") << QJsonValue(12) << QJsonValue("120") << 0 << 0;
        QTest::newRow("junk") << QJsonValue("abc") << QJsonValue(QJsonArray{1}) << 0 << 0;
        QTest::newRow("huge") << QJsonValue("1e40") << QJsonValue(1e40) << 0 << 0;
    }

    void blockFields()
    {
        QFETCH(QJsonValue, x);
        QFETCH(QJsonValue, noteW);
        QFETCH(int, expectedX);
        QFETCH(int, expectedNoteW);
        std::unique_ptr<CBlockrunner> engine(objectEngine());
        QJsonObject b = block("b", "control_forever", "", true);
        b.insert("x", x);
        b.insert("hasNote", true);
        b.insert("note_w", noteW);
        engine->parseJsonString(program({b}));
        QJsonObject blocks;
        // toScratch() writes the block into the object under its GUID, and the block's note is
        // found through the engine's comments.
        engine->getBlock("b")->toScratch(blocks);
        const QJsonObject out = blocks.value("b").toObject();
        QCOMPARE(out.value("x").toInt(), expectedX);
        // A block without a successor is written with a JSON null, not with an empty string.
        QVERIFY(out.value("next").isNull());
        const QString comment = out.value("comment").toString();
        // The exported block carries just the key of its comment; the width sits in the engine's
        // comment table under that key.
        QCOMPARE(engine->getComment().value(comment).toObject().value("width").toInt(),
                 expectedNoteW);
        // Another engine takes the program's kept parsed form, and a block read
        // from its JSON alone reads the same.
        std::unique_ptr<CBlockrunner> other(objectEngine());
        other->parseJsonString(program({b}));
        QJsonObject again;
        other->getBlock("b")->toScratch(again);
        std::unique_ptr<CVPBaseBlock> alone(BlockFactory::createBlock("control_forever", other.get(), nullptr));
        alone->parseJsonObject(b);
        QJsonObject read;
        alone->toScratch(read);
        for (const QJsonObject &seen : {again.value("b").toObject(), read.value("b").toObject()}) {
            QCOMPARE(seen.value("x"), out.value("x"));
            QCOMPARE(seen.value("y"), out.value("y"));
            QCOMPARE(seen.value("topLevel"), out.value("topLevel"));
            QCOMPARE(seen.value("opcode"), out.value("opcode"));
        }
        QCOMPARE(alone->guid(), QStringLiteral("b"));
        QCOMPARE(alone->isTopLevel(), true);
    }

    void everyOpcodeHasItsClass()
    {
        uninstall();
        const QStringList opcodes = BlockFactory::opcodes();
        // The list and the set built from it must both have 161 entries, which rules out an opcode
        // listed twice. Adding or removing an opcode means changing both numbers.
        QCOMPARE(opcodes.size(), 161);
        QCOMPARE(QSet<QString>(opcodes.begin(), opcodes.end()).size(), 161);
        std::unique_ptr<CBlockrunner> engine(objectEngine());
        for (const QString &opcode : opcodes) {
            std::unique_ptr<CVPBaseBlock> made(BlockFactory::createBlock(opcode, engine.get(), nullptr));
            QVERIFY2(made, qPrintable(opcode));
            QVERIFY(QString::fromLatin1(made->metaObject()->className()).startsWith("CVP"));
            std::unique_ptr<CVPBaseBlock> again(BlockFactory::createBlock(opcode, engine.get(), nullptr));
            // Both blocks are alive at this point, so different addresses prove that each call
            // made a new object.
            QVERIFY(again.get() != made.get());
        }
        std::unique_ptr<CVPBaseBlock> move(BlockFactory::createBlock("motion_movesteps", engine.get(), nullptr));
        QCOMPARE(move->metaObject()->className(), "CVPMotionMoveSteps");
        std::unique_ptr<CVPBaseBlock> flag(BlockFactory::createBlock("event_whenflagclicked", engine.get(), nullptr));
        QCOMPARE(flag->metaObject()->className(), "CVPEventWhenFlagClicked");
        std::unique_ptr<CVPBaseBlock> pen(BlockFactory::createBlock("pen_setPenSizeTo", engine.get(), nullptr));
        // The class name does not follow from the opcode here, so it cannot be composed from the
        // opcode's words.
        QCOMPARE(pen->metaObject()->className(), "CVPPenChangeSizeTo");
    }

    // Near misses of real opcodes: matching is exact, so a change of case, a trailing blank or a
    // second prefix finds nothing.
    void unknownOpcodes_data()
    {
        QTest::addColumn<QString>("opcode");
        QTest::newRow("capital") << "Motion_movesteps";
        QTest::newRow("case") << "pen_pendown";
        QTest::newRow("trailing blank") << "event_whenflagclicked ";
        QTest::newRow("two prefixes") << "looks_motion_movesteps";
        QTest::newRow("empty") << "";
        QTest::newRow("data other") << "data_listcontents";
        QTest::newRow("no prefix") << "whenflagclicked";
    }

    void unknownOpcodes()
    {
        uninstall();
        QFETCH(QString, opcode);
        // Asked again, the kept answer is the same.
        for (int time = 0; time < 2; ++time) {
            QVERIFY(!BlockFactory::creatorOf(opcode));
            // No engine is passed, so an unknown opcode has to be turned down before an engine is
            // needed.
            QVERIFY(!BlockFactory::createBlock(opcode, nullptr, nullptr));
        }
    }

    // A block the program marks unavailable completes at once without effect.
    void unavailableBlocksDoNothing()
    {
        uninstall();
        std::unique_ptr<CBlockrunner> engine(objectEngine());
        QJsonObject play = block("m", "sound_play", "n", true);
        play.insert("unavailable", true);
        engine->parseJsonString(program({play, block("n", "looks_show", "", false)}));
        CVPBaseBlock *m = engine->getBlock("m");
        QVERIFY(m->isUnavailable());
        // The spy is attached after loading, so it records just what run() sends.
        QSignalSpy commands(engine.get(), &CBlockrunner::sendCommand);
        // Each flag starts as the opposite of what is expected, so run() has to write all three
        // for the test to pass.
        bool done = false, yield = true, hasValue = true;
        QVariant value;
        m->run(done, yield, hasValue, value, "m");
        QVERIFY(done);
        QVERIFY(!yield);
        QVERIFY(!hasValue);
        QVERIFY(commands.isEmpty());
    }

    void badPrograms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("blocks");
        QTest::newRow("not json") << "]]" << 0;
        QTest::newRow("not an object") << "[1,2]" << 0;
        QTest::newRow("blocks not array") << j("{'blocks':{'id':'a'}}") << 0;
        QTest::newRow("elements not objects") << j("{'blocks':[1,'x',null,[]]}") << 0;
        QTest::newRow("no opcode") << j("{'blocks':[{'id':'a'}]}") << 0;
        // The opcode is the one field of the right type, and that is enough for the block to
        // count; id, next, inputs and fields that cannot be read do not stop it from loading.
        QTest::newRow("wrong types") << j("{'blocks':[{'id':5,'opcode':'control_forever','topLevel':'yes','next':7,'inputs':[1],'fields':'x'}],'volume':[1]}") << 1;
        // Links to ids that do not exist are kept from failing the load, so both blocks count.
        QTest::newRow("missing links") << program({block("h", "event_whenflagclicked", "gone", true),
                                                    block("f", "control_forever", "", false, {{"SUBSTACK", input("nowhere")}})})
                                       << 2;
    }

    void badPrograms()
    {
        uninstall();
        QFETCH(QString, text);
        QFETCH(int, blocks);
        std::unique_ptr<CBlockrunner> engine(objectEngine());
        engine->parseJsonString(text);
        QCOMPARE(engine->blockCount(), blocks);
        // No comparison follows: starting and running whatever was loaded, even nothing, must
        // simply return.
        engine->startTrigger();
        engine->process();
        engine->process();
    }

    void hugeProgramsAreBounded()
    {
        uninstall();
        QJsonArray many;
        // Each id is different, so the expected count comes from the limit and not from entries
        // replacing each other. The 500 past it are dropped and the rest stays.
        for (int i = 0; i < CBlockrunner::kMaxBlocks + 500; ++i)
            many.append(QJsonObject{{"id", QString::number(i)}, {"opcode", "looks_show"}});
        std::unique_ptr<CBlockrunner> engine(objectEngine());
        engine->parseJsonString(program(many));
        QCOMPARE(engine->blockCount(), CBlockrunner::kMaxBlocks);
        // A text past the size bound is not read at all.
        QString big = j("{'blocks':[],'pad':'");
        // The padding alone is kMaxProgramBytes characters long, so the text around it takes the
        // whole past the bound. The count then falls to 0, so the program loaded before does not
        // stay, as it would with an empty text.
        big += QString(CBlockrunner::kMaxProgramBytes, QLatin1Char('x'));
        big += j("'}");
        engine->parseJsonString(big);
        QCOMPARE(engine->blockCount(), 0);
    }

    // Programs whose scripts share blocks (a condition that is also the body, both
    // branches of an if-else the same script): 2^levels paths lead to the deepest
    // block, yet every walk enters each block once.
    void sharedBlocksAreWalkedOnce_data()
    {
        QTest::addColumn<QString>("opcode");
        QTest::addColumn<int>("levels");
        QTest::addColumn<bool>("textFits");
        QTest::addColumn<int>("copies"); // of the deepest block's text, in a fitting text
        // The repeat until writes its condition and its body, two copies per level: 2 * 2 * 2 = 8
        // at three levels. The if-else writes its condition and both branches: 3 * 3 * 3 = 27.
        QTest::newRow("repeat until, 3 levels") << "control_repeat_until" << 3 << true << 8;
        QTest::newRow("repeat until, 20 levels") << "control_repeat_until" << 20 << false << 0;
        QTest::newRow("if else, 3 levels") << "control_if_else" << 3 << true << 27;
        QTest::newRow("if else, 20 levels") << "control_if_else" << 20 << false << 0;
        QTest::newRow("repeat until, 60 levels") << "control_repeat_until" << 60 << false << 0;
    }

    void sharedBlocksAreWalkedOnce()
    {
        QFETCH(QString, opcode);
        QFETCH(int, levels);
        QFETCH(bool, textFits);
        QFETCH(int, copies);
        QJsonArray shared{block("h", "event_whenflagclicked", "u0", true)};
        for (int i = 0; i < levels; ++i) {
            const QString next = QString("u%1").arg(i + 1);
            shared.append(block(QString("u%1").arg(i), opcode, "", false,
                                {{"SUBSTACK", input(next)},
                                 {"SUBSTACK2", input(next)},
                                 {"CONDITION", input(next)}}));
        }
        shared.append(block(QString("u%1").arg(levels), "probe_yield", "", false, {},
                            {{"NAME", field("deep")}}));
        std::unique_ptr<CBlockrunner> engine(objectEngine());
        engine->parseJsonString(program(shared));
        // The hat, one block per level and the probe at the bottom: three levels give 5.
        const int blocks = levels + 2;
        QCOMPARE(engine->blockCount(), blocks);

        QVERIFY(!engine->walk().blockUsesTimer("h"));
        // visits() and cut() speak of the walk just made, so they are read before the next one
        // begins. The same bound holds after each of the three walks, so the count must start
        // again each time.
        QVERIFY(engine->walk().visits() <= blocks);
        QVERIFY(!engine->walk().cut());

        QJsonObject written;
        engine->walk().exportBlock("h", written);
        QCOMPARE(written.size(), blocks - 1); // the test-only probe block writes nothing
        QVERIFY(engine->walk().visits() <= blocks);
        QVERIFY(!engine->walk().cut());

        // The text repeats what is shared, once per path: past its bound it is
        // not made at all, and the walk says so.
        if (!textFits)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("longer than \\d+ characters"));
        // The expected warning has to be registered before this call. Qt Test also fails the test
        // if a message so announced does not come, so it is registered for the long texts alone.
        const QString text = engine->walk().blockCode("u0", "python");
        QVERIFY(engine->walk().visits() <= blocks);
        QCOMPARE(engine->walk().cut(), !textFits);
        if (textFits)
            QCOMPARE(text.count("Ferrow.probe('deep')"), copies);
        else
            QVERIFY(text.isEmpty());
    }

    // A long script is written out whole, without one stack frame per block.
    void longScriptExportsWhole()
    {
        QJsonArray chain{block("h", "event_whenflagclicked", "b0", true)};
#if defined(__SANITIZE_ADDRESS__)
        // The export's object grows by linear-time inserts, slow under the sanitizer;
        // the chain stays far past the nesting limit.
        const int n = 5000;
#else
        // The hat and the chain together must stay within kMaxBlocks, or the load would drop
        // blocks and the export would fall short of n + 1.
        const int n = 50000;
#endif
        for (int i = 0; i < n; ++i)
            chain.append(block(QString("b%1").arg(i), "looks_show",
                               i + 1 < n ? QString("b%1").arg(i + 1) : QString()));
        std::unique_ptr<CBlockrunner> engine(objectEngine());
        engine->parseJsonString(program(chain));
        QJsonObject written;
        engine->getBlock("h")->toScratch(written);
        QCOMPARE(written.size(), n + 1);
        // Following next links must not use up the nesting limit, or a chain this long would be
        // cut.
        QVERIFY(!engine->walk().cut());
    }

    // Programs whose links cycle or nest past the limit load and run without end
    // or crash, and their walks (timer use, text, export) stop.
    void cyclesAndDepth_data()
    {
        QTest::addColumn<QString>("text");
        QJsonArray deep{block("h", "event_whenflagclicked", "f0", true)};
        // Each loop holds the next in its body, f0 down to f199, with the probe f200 innermost, so
        // the depth comes from nesting and not from next links.
        for (int i = 0; i < 200; ++i)
            deep.append(block(QString("f%1").arg(i), "control_forever", "", false,
                              {{"SUBSTACK", input(QString("f%1").arg(i + 1))}}));
        deep.append(block("f200", "probe_yield"));
        QTest::newRow("deep nesting") << program(deep);
        QTest::newRow("loop inside itself")
            << program({block("h", "event_whenflagclicked", "f", true),
                        block("f", "control_forever", "", false, {{"SUBSTACK", input("f")}})});
        QTest::newRow("if inside itself")
            << program({block("h", "event_whenflagclicked", "i", true),
                        block("i", "control_if", "", false,
                              {{"SUBSTACK", input("i")}, {"CONDITION", input("c")}}),
                        block("c", "probe_value", "", false, {}, {{"VALUE", field("true")}})});
        QTest::newRow("condition is itself")
            << program({block("h", "event_whenflagclicked", "u", true),
                        block("u", "control_repeat_until", "", false,
                              {{"SUBSTACK", input("a")}, {"CONDITION", input("u")}}),
                        block("a", "probe_done")});
        // The body runs a, b, c and then b again, so it never reaches an end and the repeat never
        // gets to its second round.
        QTest::newRow("body cycle")
            << program({block("h", "event_whenflagclicked", "r", true),
                        block("r", "control_repeat", "", false,
                              {{"SUBSTACK", input("a")}, {"TIMES", input("", "5")}}),
                        block("a", "probe_done", "b"), block("b", "probe_done", "c"),
                        block("c", "probe_done", "b")});
        // Twenty levels whose condition and body are the same block: 2^20 paths,
        // far past the turn's budget, so only the budget ends the walks.
        QJsonArray shared{block("h", "event_whenflagclicked", "u0", true)};
        for (int i = 0; i < 20; ++i) {
            const QString next = QString("u%1").arg(i + 1);
            shared.append(block(QString("u%1").arg(i), "control_repeat_until", "", false,
                                {{"SUBSTACK", input(next)}, {"CONDITION", input(next)}}));
        }
        shared.append(block("u20", "probe_yield"));
        QTest::newRow("shared conditions and bodies") << program(shared);
        // The loop's next link leads back to itself, so after its single round it is entered
        // again.
        QTest::newRow("next cycle through loops")
            << program({block("h", "event_whenflagclicked", "r", true),
                        block("r", "control_repeat", "r", false,
                              {{"SUBSTACK", input("a")}, {"TIMES", input("", "1")}}),
                        block("a", "probe_done")});
    }

    void cyclesAndDepth()
    {
        QFETCH(QString, text);
        std::unique_ptr<CBlockrunner> engine(objectEngine());
        engine->parseJsonString(text);
        engine->startTrigger();
        // Each process() call has to return even if the script has no end; five turns let it go
        // round more than once.
        for (int i = 0; i < 5; ++i)
            engine->process();
        for (const CRunningTrack &track : engine->tracks()) {
            if (CVPBaseBlock *top = engine->getBlock(track.hatGuid)) {
                QJsonObject blocks;
                top->toScratch(blocks);
                top->code("python");
                top->usesTimer();
            }
        }
        // The walks also start at blocks inside the cycles, not just at the hats. Each row has
        // some of these ids, and the lookup gives null for the others.
        for (const char *guid : {"f", "i", "u", "r", "f0", "u0"}) {
            if (CVPBaseBlock *b = engine->getBlock(guid)) {
                b->code("python");
                b->usesTimer();
                QJsonObject blocks;
                b->toScratch(blocks);
            }
        }
        // Reaching this line is the check: a walk that never ended would hang here.
        engine->onStopScriptForVP();
    }
};

// The class has Q_OBJECT in a source file, so the moc output is included below it, where the class
// is already defined.
VMC_TEST_CLASS(TestEngineLoading)
#include "tst_engine_loading.moc"
