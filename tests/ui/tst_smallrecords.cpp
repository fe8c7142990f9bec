#include "TestMain.h"

#include "ui/DBRoot.h"
#include "ui/KVFuncConfigModel.h"

#include <QThread>
#include <QtTest>

#include <atomic>

class TestSmallRecords : public QObject
{
    Q_OBJECT

private slots:
    // A second thread waits at lock() until the first unlocks.
    void lockHoldsOffAnotherThread()
    {
        CDBRoot db;
        std::atomic<int> stage{0};
        db.lock();
        QThread *other = QThread::create([&] {
            stage = 1;
            db.lock();
            stage = 2;
            db.unlock();
        });
        other->start();
        QTRY_COMPARE(stage.load(), 1);
        // The other thread cannot get past lock() while it is held here.
        QVERIFY(!other->wait(50));
        QCOMPARE(stage.load(), 1);
        db.unlock();
        QVERIFY(other->wait(30000));
        QCOMPARE(stage.load(), 2);
        delete other;
        db.lock();
        db.unlock();
    }

    void funcConfigStartsEmpty()
    {
        CKVFuncConfigModel model(QStringLiteral("aigc"));
        QCOMPARE(model.name, QStringLiteral("aigc"));
        QVERIFY(model.paramKey.isEmpty());
        QVERIFY(model.paramValue.isEmpty());
        QCOMPARE(model.enabled, 0);
        model.setParamKey(QStringLiteral("limit"));
        model.setParamValue(QStringLiteral("5"));
        model.setEnabled(1);
        QCOMPARE(model.paramKey, QStringLiteral("limit"));
        QCOMPARE(model.paramValue, QStringLiteral("5"));
        QCOMPARE(model.enabled, 1);
        QVERIFY(!model.parent());
    }
};

VMC_TEST_CLASS(TestSmallRecords)
#include "tst_smallrecords.moc"
