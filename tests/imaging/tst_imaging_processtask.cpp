// The pool task of long image work: its work runs once, on a pool thread, and
// the pool frees the task and what its work holds.

#include "TestMain.h"

#include "imaging/effects/ImageProcessTask.h"

#include <QAtomicInt>
#include <QThread>
#include <QThreadPool>
#include <QtTest>

#include <memory>

class TestImageProcessTask : public QObject
{
    Q_OBJECT

private slots:
    void runsOnceOnThePoolAndIsFreed()
    {
        QThreadPool pool;
        auto held = std::make_shared<QAtomicInt>(0);
        std::weak_ptr<QAtomicInt> watch = held;
        QThread *ranOn = nullptr;
        int runs = 0;
        auto *task = new ImageProcessTask([held, &ranOn, &runs] {
            held->fetchAndAddOrdered(1);
            ranOn = QThread::currentThread();
            ++runs;
        });
        QVERIFY(task->autoDelete());
        held.reset();
        pool.start(task);
        QVERIFY(pool.waitForDone(30000));
        QCOMPARE(runs, 1);
        QVERIFY(ranOn && ranOn != QThread::currentThread());
        // The task is gone, and with it the only hold on what its work kept.
        QVERIFY(watch.expired());
    }

    void emptyWorkDoesNothing()
    {
        ImageProcessTask task{std::function<void()>()};
        task.setAutoDelete(false);
        task.run();
    }
};

VMC_TEST_CLASS(TestImageProcessTask)
#include "tst_imaging_processtask.moc"
