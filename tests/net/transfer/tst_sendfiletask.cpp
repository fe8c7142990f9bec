// The task list: replacing a task in place and rebuilding from the history.

#include "TestMain.h"

#include "net/transfer/SendFileTask.h"

#include <QtTest>

class TestSendFileTask : public QObject
{
    Q_OBJECT

private slots:
    void addReplacesInPlace()
    {
        CSendFileTask list;
        CSendFileItem item;
        for (const char *guid : {"a", "b", "c"}) {
            auto *t = new CTaskItem;
            t->guid = QLatin1String(guid);
            list.addTask(t, true, item);
        }
        // list.at(1) is the task with guid b. A QPointer turns null when its object is destroyed,
        // so the isNull check below shows that the replaced task was deleted and not merely
        // dropped from the list.
        QPointer<CTaskItem> old = list.at(1);
        auto *again = new CTaskItem;
        again->guid = QStringLiteral("b");
        again->filename = QStringLiteral("new.png");
        list.addTask(again, false, item);
        // Still three, with the new task at index 1: adding a known guid takes over the old slot
        // instead of appending a fourth entry.
        QCOMPARE(list.count(), 3);
        QCOMPARE(list.at(1), again);
        QVERIFY(old.isNull());
        QCOMPARE(item.fileName, QStringLiteral("new.png"));
        QVERIFY(item.created > 0);
        // Unknown ids: false, the item as it was.
        CSendFileItem untouched;
        // A marker value: a failed lookup that cleared or refilled the item would lose it.
        untouched.guid = QStringLiteral("kept");
        QVERIFY(!list.setStatus(QStringLiteral("nobody"), 3, 200, untouched));
        QCOMPARE(untouched.guid, QStringLiteral("kept"));
    }

    void historyDirection_data()
    {
        // The own account is walker, the first argument of setHistories. In the last two rows both
        // names are walker, so only fromplatform can tell the direction: 1 gives sent, 2 gives
        // received.
        QTest::addColumn<QString>("userfrom");
        QTest::addColumn<QString>("userto");
        QTest::addColumn<int>("fromplatform");
        QTest::addColumn<bool>("asreceiver");
        QTest::addColumn<QString>("peer");
        QTest::newRow("sent to another account") << "walker" << "phone" << 1 << false << "phone";
        QTest::newRow("received from another account") << "phone" << "walker" << 2 << true << "phone";
        QTest::newRow("sent to an own phone") << "walker" << "walker" << 1 << false << "walker";
        QTest::newRow("received from an own phone") << "walker" << "walker" << 2 << true << "walker";
    }

    void historyDirection()
    {
        QFETCH(QString, userfrom);
        QFETCH(QString, userto);
        QFETCH(int, fromplatform);
        QFETCH(bool, asreceiver);
        QFETCH(QString, peer);
        HistoryRecord r;
        r.guid = QStringLiteral("g");
        r.userfrom = userfrom;
        r.userto = userto;
        r.fromplatform = fromplatform;
        r.file = QStringLiteral("a.png");
        r.status = 3;
        r.result = 200;
        CSendFileTask list;
        QList<CSendFileItem> items;
        list.setHistories(QStringLiteral("walker"), {r}, items);
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first().asReceiver, asreceiver);
        QCOMPARE(items.first().peerName, peer);
        QCOMPARE(items.first().result, 200);
    }

    void freeNames_data()
    {
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QString>("plain");
        QTest::newRow("plain") << "a.png" << "a.png";
        QTest::newRow("parent") << "../../etc/passwd" << "passwd";
        // Backslashes have to count as separators too, whatever system the test runs on.
        QTest::newRow("windows") << "C:\\x\\y.png" << "y.png";
        // With only dots, or nothing after the last slash, no usable name is left and the fixed
        // name "file" stands in for it.
        QTest::newRow("dot") << "." << "file";
        QTest::newRow("dots") << ".." << "file";
        QTest::newRow("trailing slash") << "a/" << "file";
        // The length 3 is needed: without it the literal would end at its NUL and the row would
        // offer a plain "a".
        QTest::newRow("nul") << QString::fromUtf8("a\0b", 3) << "ab";
    }

    void freeNames()
    {
        QFETCH(QString, offered);
        QFETCH(QString, plain);
        QCOMPARE(CSendFileTask::plainName(offered), plain);
    }
};

VMC_TEST_CLASS(TestSendFileTask)
#include "tst_sendfiletask.moc"
