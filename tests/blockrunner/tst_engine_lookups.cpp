#include "ProbeBlocks.h"
#include "TestMain.h"

#include "blockrunner/core/Blockrunner.h"
#include "blockrunner/core/ParsedPrograms.h"

#include <QtTest>

using namespace probe;

// Blocks and tracks are found by the very GUID strings that asked before, also
// after the program changed under them.
class TestEngineLookups : public QObject
{
    Q_OBJECT

private slots:
    void init() { install(); }
    void cleanup() { uninstall(); }

    // The blocks in GUID order (what a reset walks) follow every change of the
    // table, a block made when first found too; a list handed out before a
    // change stays as it was. The table never looks into its blocks here.
    void blocksInOrderFollowTheTable()
    {
        using Blocks = QList<CVPBaseBlock *>;
        auto fake = [](quintptr n) { return reinterpret_cast<CVPBaseBlock *>(n * 64); };
        CBlockTable table;
        QVERIFY(table.inOrder().isEmpty());
        table.insert("b", fake(2));
        table.insert("a", fake(1));
        QCOMPARE(table.inOrder(), (Blocks{fake(1), fake(2)}));
        const Blocks before = table.inOrder();
        table.insert("c", fake(3));
        QCOMPARE(table.inOrder(), (Blocks{fake(1), fake(2), fake(3)}));
        QCOMPARE(before, (Blocks{fake(1), fake(2)}));
        table.insert("a", fake(4));
        QCOMPARE(table.inOrder(), (Blocks{fake(4), fake(2), fake(3)}));

        static CVPBaseBlock *const made = fake(5);
        table.setMaker([](void *, const CParsedBlock &) { return made; }, nullptr);
        const CParsedBlock parsed;
        table.addUnmade("0", parsed, {});
        QCOMPARE(table.inOrder(), (Blocks{fake(4), fake(2), fake(3)}));
        QCOMPARE(table.find("0"), made);
        QCOMPARE(table.inOrder(), (Blocks{made, fake(4), fake(2), fake(3)}));

        QCOMPARE(table.takeAll().size(), 4);
        QVERIFY(table.inOrder().isEmpty());
    }

    void answersFollowTheProgram()
    {
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        const QString hat = QStringLiteral("hat");
        const QString body = QStringLiteral("body");
        engine.parseJsonString(program({block(hat, "event_whenflagclicked", body, true),
                                        block(body, "probe_done")}));
        QCOMPARE(engine.getBlock(body)->opcode(), QString("probe_done"));
        QCOMPARE(engine.getBlock(QString("bo") + "dy"), engine.getBlock(body));

        // The same strings ask again: another program answers.
        engine.parseJsonString(program({block("other", "event_whenflagclicked", QString(), true)}));
        QVERIFY(!engine.getBlock(body));
        QVERIFY(engine.checkTrackIfFinish(hat)); // no such track: finished
        QVERIFY(engine.getBlock("other"));

        engine.parseJsonString(program({block(hat, "event_whenflagclicked", body, true),
                                        block(body, "probe_yield")}));
        QCOMPARE(engine.getBlock(body)->opcode(), QString("probe_yield"));
        QCOMPARE(engine.tracks().size(), 1);
        QCOMPARE(engine.tracks().first().hatGuid, hat);
        engine.startTrigger();
        QVERIFY(!engine.checkTrackIfFinish(hat));
        engine.process();
        QCOMPARE(runs(), QStringList{"body"});
        engine.resetRunningBlock();
    }
};

VMC_TEST_CLASS(TestEngineLookups)
#include "tst_engine_lookups.moc"
