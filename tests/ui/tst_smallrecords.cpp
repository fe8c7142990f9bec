/*
 * Tests two small classes: the lock of CDBRoot, with two threads raising one counter, and
 * CKVFuncConfigModel, whose setters must show up in its fields.
 */
#include "TestMain.h"

#include "ui/DBRoot.h"
#include "ui/KVFuncConfigModel.h"

#include <QThread>
#include <QtTest>

#include <memory>

class TestSmallRecords : public QObject
{
    Q_OBJECT

private slots:
    // The lock keeps two threads' read-modify-write steps apart: with a yield
    // between the read and the write, an update would be lost without it.
    void lockKeepsThreadsApart()
    {
        CDBRoot db;
        int shared = 0; // guarded by db
        constexpr int kSteps = 2000;
        // Captures by reference, so both threads have to end before db and shared go out of scope.
        // Unlocked, both could read 5 and both write 6, losing one step.
        auto work = [&] {
            for (int i = 0; i < kSteps; ++i) {
                db.lock();
                const int seen = shared;
                QThread::yieldCurrentThread();
                shared = seen + 1;
                db.unlock();
            }
        };
        std::unique_ptr<QThread> first(QThread::create(work));
        std::unique_ptr<QThread> second(QThread::create(work));
        first->start();
        second->start();
        // The time limit turns a deadlock into a failure instead of a hang.
        QVERIFY(first->wait(30000));
        QVERIFY(second->wait(30000));
        QCOMPARE(shared, 2 * kSteps);
        // Hangs if a worker left the lock held.
        db.lock();
        db.unlock();
    }

    void funcConfigStartsEmpty()
    {
        // The constructor sets only the name; key and value start empty, and enabled is an int
        // starting at 0.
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
