/*
 * Feeds messages, keys, mouse events and page switches to a CBlockrunner through its event methods
 * and reads the resulting latches back through its query methods. Time comes from a source handed
 * to BlockClock, so a test moves the clock itself and then calls process(), the tick on which
 * outdated latches are dropped. Messages, keys and mouse events need startTrigger() first; page
 * switches and object clicks do not. The later tests turn to the static key tables and to the
 * named values that the engine writes to a real document.
 */
#include "ProbeBlocks.h"
#include "TestMain.h"

#include "blockrunner/core/BlockClock.h"
#include "blockrunner/core/Blockrunner.h"

#include "framework/framework.h"

#include <QtTest>

// Input latches on an injected clock: lifetimes, the running gate, the key
// table, and the pop-up values written to the document.
class TestEngineLatches : public QObject
{
    Q_OBJECT

private:

    // Freezes the clock at noon plus `ms`. The lambda holds its own copy of the time, so the clock
    // stands still until the next call, however long the test takes. Counting from noon keeps the
    // small offsets used here clear of midnight, which has tests of its own.
    void at(int ms)
    {
        const QTime t = QTime(12, 0, 0, 0).addMSecs(ms);
        BlockClock::setSource([t] { return t; });
    }

    static QString emptyProgram() { return probe::program({probe::block("a", "probe_done", "", true)}); }

private slots:
    // Qt Test runs this before each data row as well as before each plain test, so a row starts at
    // 12:00:00.000 whatever time the previous one ended on.
    void init()
    {
        probe::install();
        at(0);
    }
    void cleanup()
    {
        probe::uninstall();
        // The source is set through a static call and would outlive this object, leaving the clock
        // frozen for whatever runs next.
        BlockClock::setSource(nullptr);
    }

    // Lifetimes are in milliseconds and inclusive: a message sent at 0 must survive the tick at 10
    // and be gone after the tick at 11.
    void lifetimes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("lifetime");
        QTest::newRow("message") << "message" << 10;
        QTest::newRow("key") << "key" << 80;
        QTest::newRow("mouse") << "mouse" << 20;
        QTest::newRow("page switch") << "page" << 20;
    }

    void lifetimes()
    {
        QFETCH(QString, kind);
        QFETCH(int, lifetime);
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.parseJsonString(emptyProgram());
        engine.startTrigger();
        // Asks for the latch through the query that matches `kind`. It is called repeatedly on the
        // same latch, so these queries must not consume what they find.
        auto present = [&] {
            QTime t;
            quint64 seq = 0;
            if (kind == "message")
                return engine.receiveMessage("go", t, seq);
            if (kind == "key")
                return engine.keyValue().contains(Qt::Key_Space);
            if (kind == "mouse")
                return engine.mouseDown(t);
            // Queries count pages from 1 while the change event counts from 0, so
            // onCurrentPageChanged(1) is seen here as page 2.
            return engine.pageSwitched(2, t);
        };
        // The second event comes after the ticks found nothing standing.
        for (const int start : {0, 1000}) {
            at(start);
            engine.process();
            if (kind == "message")
                engine.onMessageForVP("go");
            else if (kind == "key")
                engine.onKeyEventForVP(false, Qt::Key_Space, false);
            else if (kind == "mouse")
                engine.onMouseEventForVP(0, Qt::LeftButton, QPointF(3, 4));
            else
                engine.onCurrentPageChanged(1);
            QVERIFY(present());
            at(start + lifetime);
            engine.process();
            QVERIFY2(present(), "expired at its lifetime");
            at(start + lifetime + 1);
            engine.process();
            QVERIFY2(!present(), "kept past its lifetime");
        }
    }

    // The age has to be worked out around the end of the day. From 23:59:59.990 to 00:00:00.020 is
    // 30 ms, within the key's 80; to 00:00:00.100 it is 110 ms, past it. Plain subtraction of the
    // times of day would give a large negative age, and the key would never expire.
    void latchesAcrossMidnight()
    {
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.startTrigger();
        BlockClock::setSource([] { return QTime(23, 59, 59, 990); });
        engine.onKeyEventForVP(false, Qt::Key_Up, false);
        BlockClock::setSource([] { return QTime(0, 0, 0, 20); });
        engine.process();
        QVERIFY(engine.keyValue().contains(Qt::Key_Up));
        BlockClock::setSource([] { return QTime(0, 0, 0, 100); });
        engine.process();
        QVERIFY(!engine.keyValue().contains(Qt::Key_Up));
    }

    // Sent 5 ms before midnight, the message is 10 ms old at 5 ms past and 11 ms old at 6 ms past,
    // which puts the two rows on either side of its lifetime.
    void messagesAcrossMidnight_data()
    {
        QTest::addColumn<int>("laterMs");
        QTest::addColumn<bool>("standing");
        QTest::newRow("at its lifetime") << 5 << true;
        QTest::newRow("past its lifetime") << 6 << false;
    }

    void messagesAcrossMidnight()
    {
        QFETCH(int, laterMs);
        QFETCH(bool, standing);
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.startTrigger();
        BlockClock::setSource([] { return QTime(23, 59, 59, 995); });
        engine.onMessageForVP("go");
        BlockClock::setSource([laterMs] { return QTime(0, 0, 0, laterMs); });
        engine.process();
        QTime t;
        quint64 seq = 0;
        QCOMPARE(engine.receiveMessage("go", t, seq), standing);
    }

    // Four messages 3 ms apart (numbered 1 to 4), the first expired where
    // `expireAt` is not -1: the oldest one numbered past `after`.
    void messagesAfterANumber_data()
    {
        QTest::addColumn<int>("expireAt");
        QTest::addColumn<quint64>("after");
        QTest::addColumn<quint64>("found"); // 0: none
        QTest::newRow("before all") << -1 << quint64(0) << quint64(1);
        QTest::newRow("after the first") << -1 << quint64(1) << quint64(2);
        QTest::newRow("after the second") << -1 << quint64(2) << quint64(3);
        QTest::newRow("after the one before the newest") << -1 << quint64(3) << quint64(4);
        QTest::newRow("after the newest") << -1 << quint64(4) << quint64(0);
        QTest::newRow("past every number") << -1 << quint64(99) << quint64(0);
        // The messages are sent at 0, 3, 6 and 9 ms, so at 12 their ages are 12, 9, 6 and 3 and
        // only the first exceeds 10. The survivors keep their numbers: the oldest left is still
        // number 2.
        QTest::newRow("expired first, before all") << 12 << quint64(0) << quint64(2);
        QTest::newRow("expired first, after it") << 12 << quint64(1) << quint64(2);
        QTest::newRow("expired first, after the newest") << 12 << quint64(4) << quint64(0);
        // At 30 ms even the newest message is 21 ms old, so a single tick clears the whole name.
        QTest::newRow("all expired") << 30 << quint64(0) << quint64(0);
    }

    void messagesAfterANumber()
    {
        QFETCH(int, expireAt);
        QFETCH(quint64, after);
        QFETCH(quint64, found);
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.startTrigger();
        for (int i = 0; i < 4; ++i) {
            at(3 * i);
            engine.onMessageForVP("go");
        }
        if (expireAt >= 0) {
            at(expireAt);
            engine.process();
        }
        QTime t;
        quint64 seq = 0;
        QCOMPARE(engine.receiveMessage("go", after, t, seq), found != 0);
        if (found != 0) {
            QCOMPARE(seq, found);
            // The time handed back belongs to the message found, not to the moment of asking:
            // number 3 was sent at 3 * (3 - 1) = 6 ms.
            QCOMPARE(t, QTime(12, 0, 0, 0).addMSecs(3 * int(found - 1)));
        }
    }

    // Senders and receivers name a message by strings of their own: each is
    // heard by its text, again and again, and a name of the same length but
    // another text is not.
    void messagesByTheirText()
    {
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.startTrigger();
        const QString sent = QString("g") + QString("o");
        engine.onMessageForVP(sent);
        // Builds "go" by another route, so that a match has to come from comparing characters
        // rather than from a shared string buffer.
        const QString asked = QString("go").toUpper().toLower();
        const QString other = QString("o").prepend("g");
        QTime t;
        quint64 seq = 0;
        for (int round = 0; round < 2; ++round) {
            QVERIFY(engine.receiveMessage(asked, t, seq));
            QVERIFY(engine.receiveMessage(other, t, seq));
            QVERIFY(engine.receiveMessage(sent, t, seq));
            QVERIFY(!engine.receiveMessage(QString("gp"), t, seq));
        }
        engine.onMessageForVP(asked);
        // Number 1 is still standing, so asking for what comes after it shows that the second send
        // joined the same name under number 2.
        QVERIFY(engine.receiveMessage(sent, 1, t, seq));
        QCOMPARE(seq, quint64(2));
    }

    // Past a handful of names the messages are looked up by name in order.
    void manyMessageNames()
    {
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.startTrigger();
        // Sending in descending order keeps arrival order apart from name order. Numbers run
        // across names, not per name: "m11" goes first and gets 1, "m0" goes last and gets 12,
        // hence 12 - i below.
        for (int i = 11; i >= 0; --i)
            engine.onMessageForVP(QString("m%1").arg(i));
        QTime t;
        quint64 seq = 0;
        for (int i = 0; i < 12; ++i) {
            QVERIFY(engine.receiveMessage(QString("m%1").arg(i), t, seq));
            QCOMPARE(seq, quint64(12 - i));
            QVERIFY(engine.receiveMessage(QString("m%1").arg(i), 0, t, seq));
            QCOMPARE(seq, quint64(12 - i));
        }
        QVERIFY(!engine.receiveMessage(QString("m12"), t, seq));
    }

    void inputIsIgnoredWhileNotRunning()
    {
        // startTrigger() is left out on purpose, which keeps the gate closed for keys, messages
        // and mouse events.
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.onKeyEventForVP(false, Qt::Key_A, false);
        engine.onMessageForVP("go");
        engine.onMouseEventForVP(0, Qt::LeftButton, QPointF());
        QTime t;
        quint64 seq = 0;
        QVERIFY(engine.keyValue().isEmpty());
        QVERIFY(!engine.receiveMessage("go", t, seq));
        QVERIFY(!engine.mouseDown(t));
        // Page switches and clicks are recorded all the same.
        engine.onCurrentPageChanged(0);
        QVERIFY(engine.pageSwitched(1, t));
        engine.setObjBeClicked(true);
        QVERIFY(engine.objBeClicked(t));
        // A click lasts until the next tick rather than for a span of time: the clock has not
        // moved here, and the tick clears it even though the engine was never started.
        engine.process();
        QVERIFY(!engine.objBeClicked(t));
    }

    // `first` marks a release and `third` an auto-repeat. Only a genuine release fails to latch;
    // Qt also reports releases while a key is held down and repeating, and those must count as the
    // key still being pressed.
    void keyFlags_data()
    {
        QTest::addColumn<bool>("first");
        QTest::addColumn<bool>("third");
        QTest::addColumn<bool>("latched");
        QTest::newRow("press") << false << false << true;
        QTest::newRow("press repeated") << false << true << true;
        QTest::newRow("release") << true << false << false;
        QTest::newRow("release repeated") << true << true << true;
    }

    void keyFlags()
    {
        QFETCH(bool, first);
        QFETCH(bool, third);
        QFETCH(bool, latched);
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.startTrigger();
        engine.onKeyEventForVP(first, Qt::Key_B, third);
        QCOMPARE(engine.keyValue().contains(Qt::Key_B), latched);
    }

    void messagesKeepOrder()
    {
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.startTrigger();
        engine.onMessageForVP("go");
        at(3);
        engine.onMessageForVP("go");
        QTime t;
        quint64 first = 0;
        // With two messages standing, the form without a number gives the oldest, along with its
        // own arrival time of 0 ms although the clock now reads 3.
        QVERIFY(engine.receiveMessage("go", t, first));
        QCOMPARE(t, QTime(12, 0, 0, 0));
        QCOMPARE(first, quint64(1));
    }

    // Both messages are 50 ms old and long past their lifetime, yet one tick removes just one
    // emptied name. "b" is still reported until a second tick, with no clock movement between
    // them. Code that relies on a message being gone has to allow for this delay.
    void twoEmptiedNamesLeaveInTwoTicks()
    {
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.startTrigger();
        engine.onMessageForVP("a");
        engine.onMessageForVP("b");
        at(50);
        engine.process();
        QTime t;
        quint64 seq = 0;
        QVERIFY(!engine.receiveMessage("a", t, seq));
        QVERIFY(engine.receiveMessage("b", t, seq));
        engine.process();
        QVERIFY(!engine.receiveMessage("b", t, seq));
    }

    void mouseRelease()
    {
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        engine.startTrigger();
        engine.onMouseEventForVP(2, Qt::NoButton, QPointF(1, 1));
        QTime t;
        QVERIFY(!engine.mouseDown(t));
        // `t` starts out as a null time, so this shows that the time is filled in even when the
        // answer is false.
        QCOMPARE(t, QTime(12, 0, 0, 0));
    }

    // The codes are Qt::Key values, so "a" maps to 0x41, the same as Qt::Key_A. Names are
    // case-sensitive, and -1 stands for a name without a key.
    void keyTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("key");
        QTest::newRow("a") << "a" << 0x41;
        QTest::newRow("z") << "z" << 0x5A;
        QTest::newRow("0") << "0" << 0x30;
        QTest::newRow("9") << "9" << 0x39;
        QTest::newRow("space") << "space" << 0x20;
        QTest::newRow("up") << "up" << 0x01000013;
        QTest::newRow("left") << "left" << 0x01000012;
        QTest::newRow("upper case") << "A" << -1;
        QTest::newRow("unknown") << "enter" << -1;
        QTest::newRow("empty") << "" << -1;
    }

    void keyTable()
    {
        QFETCH(QString, name);
        QFETCH(int, key);
        QCOMPARE(CBlockrunner::stringToKey(name), key);
        // Unknown names all share -1, so only real keys can be turned back into the name they came
        // from.
        if (key != -1)
            QCOMPARE(CBlockrunner::keyToString(key), name);
    }

    void keyNamesOutsideTheTable()
    {
        // QString comparison treats null and empty as equal, so this accepts either as the answer
        // for a key without a name.
        QCOMPARE(CBlockrunner::keyToString(13), QString());
        QCOMPARE(CBlockrunner::keyToString(Qt::Key_Return), QString());
        CBlockrunner engine(static_cast<CKVRootObject *>(nullptr), nullptr);
        QCOMPARE(engine.convertScratchKeyCode("left"), QString("left arrow"));
        QCOMPARE(engine.convertScratchKeyCode("a"), QString("a"));
    }

    void popUpEndsWriteTheDocument()
    {
        IFramework *fw = CreateFramework(0);
        IDocument *doc = fw->newDocument(0, QString());
        // The engine is given a page of a real document here, because it finds the document to
        // write to through that object.
        CBlockrunner engine(doc->getCurrentPage(), nullptr);
        QCOMPARE(engine.getBelongDocument(), doc);
        engine.onVPFinishChanged("ChatTextResponse", false);
        QCOMPARE(doc->getNamedValue("TextResponseFinish"), QVariant(false));
        // Reporting the text response as unfinished sets its flag but must not create the content
        // value; that appears only with the reset checked at the end.
        QVERIFY(!doc->getNamedValue("TextResponseContent").isValid());
        engine.onVPFinishChanged("ChatOptionResponse", true);
        QCOMPARE(doc->getNamedValue("OptionResponseFinish"), QVariant(true));
        QCOMPARE(doc->getNamedValue("OptionResponseCount"), QVariant(0));
        engine.onVPFinishChanged("ChatDialog", false);
        QCOMPARE(doc->getNamedValue("ChatDialogFinish"), QVariant(false));
        engine.onVPFinishChanged("Other", false);
        engine.resetVPParameter();
        // The reset has to overwrite the false written just above, so a dialog left unfinished
        // counts as finished afterwards.
        QCOMPARE(doc->getNamedValue("ChatDialogFinish"), QVariant(true));
        QCOMPARE(doc->getNamedValue("TextResponseContent"), QVariant(QString()));
        fw->closeDocument(doc);
        ReleaseFramework();
    }
};

VMC_TEST_CLASS(TestEngineLatches)
#include "tst_engine_latches.moc"
