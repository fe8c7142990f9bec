#include "ProbeBlocks.h"
#include "TestMain.h"

#include "blockrunner/core/Blockrunner.h"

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
