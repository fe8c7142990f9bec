/*
 * Runs whole programs on a page of objects and checks how often a broadcast starts its receiver.
 * Each test builds scripts from JSON, gives them to shapes on the page, starts the program through
 * the document, then calls process() on the page's engines by hand and compares the probe log with
 * the expected order. init() puts the probe creator and the clock in place before the page fixture
 * is made, and cleanup() drops the page before it restores the clock and the turn length.
 */
#include "EngineFixture.h"
#include "ProbeBlocks.h"
#include "TestMain.h"

#include "blockrunner/blocks/BlockFactory.h"
#include "blockrunner/core/BlockClock.h"

#include <QtTest>

using namespace probe;

// Messages of one name sent again before the first one's stamp has expired:
// every one of them starts its receivers, in order, however close they come.
class TestBroadcastRepeats : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<enginetest::PageFixture> f;

    static QJsonObject broadcastField(const QString &name)
    {
        return QJsonObject{{"BROADCAST_OPTION", field(name)}};
    }
    CKVRootObject *programmed(const QJsonArray &blocks)
    {
        auto *shape = new fwtest::TestShapeObject;
        shape->setOtherParams("vpjson", program(blocks));
        f->page->addObject(shape, QPointF(0, 0), false, false);
        return shape;
    }
    // Ticks every engine of the page until the probe `last` has run (or a bound
    // far past what the program needs).
    void tickUntil(const QString &last, int bound)
    {
        // The log is checked between engines' full rounds, so the round in which `last` runs is
        // finished for every engine. Reaching the bound is not reported here; the caller's
        // comparison of runs() shows it.
        for (int i = 0; i < bound && !runs().contains(last); ++i) {
            for (QObject *engine : f->page->engines())
                qobject_cast<CBlockrunner *>(engine)->process();
        }
    }

private slots:
    void init()
    {
        log().clear();
        BlockFactory::setTestCreator(
            [](const QString &opcode, CBlockrunner *engine, QObject *parent) -> CVPBaseBlock * {
                return opcode.startsWith(QLatin1String("probe_")) ? new ProbeBlock(engine, parent)
                                                                    : nullptr;
            });
        // The clock stands still: no stamp expires, every message shares one time.
        BlockClock::setSource([] { return QTime(12, 0); });
        // A minute per turn keeps a slow machine from ending a turn early and changing the order
        // of the runs.
        CBlockrunner::setTurnMs(60000);
        f = std::make_unique<enginetest::PageFixture>();
    }
    void cleanup()
    {
        f.reset();
        CBlockrunner::setTurnMs(CBlockrunner::kTurnMs);
        BlockClock::setSource(nullptr);
        uninstall();
    }

    void repeatedBroadcastAndWait_data()
    {
        QTest::addColumn<bool>("sameObject");
        QTest::newRow("receiver in another object") << false;
        QTest::newRow("receiver in the sender") << true;
    }

    void repeatedBroadcastAndWait()
    {
        QFETCH(bool, sameObject);
        const QJsonArray sender{
            block("hat", "event_whenflagclicked", "loop", true),
            block("loop", "control_repeat", "end", false,
                  {{"TIMES", input(QString(), "3")}, {"SUBSTACK", input("bw")}}),
            block("bw", "event_broadcastandwait", QString(), false, {}, broadcastField("go")),
            block("end", "probe_done")};
        const QJsonArray receiver{
            block("rh", "event_whenbroadcastreceived", "r", true, {}, broadcastField("go")),
            block("r", "probe_done")};
        // With one object both scripts share a single program, so their block ids must differ.
        // With two, the message has to pass from one engine to another.
        if (sameObject) {
            QJsonArray both = sender;
            for (const QJsonValue &b : receiver)
                both.append(b);
            programmed(both);
        } else {
            programmed(sender);
            programmed(receiver);
        }
        QString text;
        bool flag = false;
        QVariant value;
        f->doc->runProgram(1, QString(), QString(), QString(), text, flag, value);
        tickUntil("end", 100);
        // Three passes give three "r". "end" comes last because each wait holds the loop until the
        // receiver has run.
        QCOMPARE(runs(), (QStringList{"r", "r", "r", "end"}));
        f->doc->runProgram(0, QString(), QString(), QString(), text, flag, value);
    }

    void twoBroadcastsInOneTurnStartTheReceiverTwice()
    {
        programmed({block("hat", "event_whenflagclicked", "b1", true),
                    block("b1", "event_broadcast", "b2", false, {}, broadcastField("go")),
                    block("b2", "event_broadcast", QString(), false, {}, broadcastField("go"))});
        programmed({block("rh", "event_whenbroadcastreceived", "r", true, {}, broadcastField("go")),
                    block("r", "probe_done")});
        QString text;
        bool flag = false;
        QVariant value;
        f->doc->runProgram(1, QString(), QString(), QString(), text, flag, value);
        // The sender has no closing probe to wait for, so a fixed ten rounds are run, which also
        // leaves room for a surplus third start to show.
        for (int i = 0; i < 10; ++i) {
            for (QObject *engine : f->page->engines())
                qobject_cast<CBlockrunner *>(engine)->process();
        }
        QCOMPARE(runs(), (QStringList{"r", "r"}));
        f->doc->runProgram(0, QString(), QString(), QString(), text, flag, value);
    }
};

VMC_TEST_CLASS(TestBroadcastRepeats)
#include "tst_broadcast_repeats.moc"
