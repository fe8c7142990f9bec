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

    void at(int ms)
    {
        const QTime t = QTime(12, 0, 0, 0).addMSecs(ms);
        BlockClock::setSource([t] { return t; });
    }

    static QString emptyProgram() { return probe::program({probe::block("a", "probe_done", "", true)}); }

private slots:
    void init()
    {
        probe::install();
        at(0);
    }
    void cleanup()
    {
        probe::uninstall();
        BlockClock::setSource(nullptr);
    }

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
        auto present = [&] {
            QTime t;
            quint64 seq = 0;
            if (kind == "message")
                return engine.receiveMessage("go", t, seq);
            if (kind == "key")
                return engine.keyValue().contains(Qt::Key_Space);
            if (kind == "mouse")
                return engine.mouseDown(t);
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

    void inputIsIgnoredWhileNotRunning()
    {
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
        engine.process();
        QVERIFY(!engine.objBeClicked(t));
    }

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
        QVERIFY(engine.receiveMessage("go", t, first));
        QCOMPARE(t, QTime(12, 0, 0, 0));
        QCOMPARE(first, quint64(1));
    }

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
        QCOMPARE(t, QTime(12, 0, 0, 0));
    }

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
        if (key != -1)
            QCOMPARE(CBlockrunner::keyToString(key), name);
    }

    void keyNamesOutsideTheTable()
    {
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
        CBlockrunner engine(doc->getCurrentPage(), nullptr);
        QCOMPARE(engine.getBelongDocument(), doc);
        engine.onVPFinishChanged("ChatTextResponse", false);
        QCOMPARE(doc->getNamedValue("TextResponseFinish"), QVariant(false));
        QVERIFY(!doc->getNamedValue("TextResponseContent").isValid());
        engine.onVPFinishChanged("ChatOptionResponse", true);
        QCOMPARE(doc->getNamedValue("OptionResponseFinish"), QVariant(true));
        QCOMPARE(doc->getNamedValue("OptionResponseCount"), QVariant(0));
        engine.onVPFinishChanged("ChatDialog", false);
        QCOMPARE(doc->getNamedValue("ChatDialogFinish"), QVariant(false));
        engine.onVPFinishChanged("Other", false);
        engine.resetVPParameter();
        QCOMPARE(doc->getNamedValue("ChatDialogFinish"), QVariant(true));
        QCOMPARE(doc->getNamedValue("TextResponseContent"), QVariant(QString()));
        fw->closeDocument(doc);
        ReleaseFramework();
    }
};

VMC_TEST_CLASS(TestEngineLatches)
#include "tst_engine_latches.moc"
