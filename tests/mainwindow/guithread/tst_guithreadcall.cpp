#include "TestMain.h"

#include "mainwindow/GuiThreadCall.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

#include <memory>
#include <vector>

class TestGuiThreadCall : public QObject
{
    Q_OBJECT

private slots:
    // Loader threads ask at the same time; every answer is made on the context's thread.
    void answersComeFromTheContextThread()
    {
        QObject context;
        QThread *const home = QThread::currentThread();
        int made = 0; // Touched only on the context's thread.
        constexpr int kThreads = 4;
        constexpr int kCalls = 25;
        QAtomicInt wrongThread = 0;
        QAtomicInt finished = 0;
        std::vector<std::unique_ptr<QThread>> workers;
        std::vector<int> sums(kThreads, 0);
        for (int t = 0; t < kThreads; ++t) {
            workers.emplace_back(QThread::create([&, t] {
                for (int i = 0; i < kCalls; ++i) {
                    sums[size_t(t)] += callOnObjectThread<int>(
                        &context,
                        [&] {
                            if (QThread::currentThread() != home)
                                wrongThread.ref();
                            ++made;
                            return 1;
                        },
                        20000, 0);
                }
                finished.ref();
            }));
            workers.back()->start();
        }
        QTRY_COMPARE_WITH_TIMEOUT(finished.loadAcquire(), kThreads, 60000);
        for (auto &worker : workers)
            worker->wait();
        QCOMPARE(made, kThreads * kCalls);
        QCOMPARE(wrongThread.loadAcquire(), 0);
        for (int sum : sums)
            QCOMPARE(sum, kCalls);
    }

    // The owner's teardown closes the gate while a caller waits and the owner's
    // thread serves no queue: the caller gets the fallback at once, and so
    // does every later call, from any thread.
    void closedGateReleasesAndRefuses()
    {
        QObject context;
        GuiThreadCallGate gate;
        QAtomicInt answer = 0;
        std::unique_ptr<QThread> worker(QThread::create([&] {
            answer.storeRelease(callOnObjectThread<int>(&context, [] { return 5; }, 600000, -1, &gate));
        }));
        worker->start();
        // This thread must not serve its queue here, or the call is answered.
        QElapsedTimer waited;
        waited.start();
        while (!gate.hasWaiting() && waited.elapsed() < 20000)
            QThread::yieldCurrentThread();
        QVERIFY(gate.hasWaiting());
        gate.close();
        QVERIFY(worker->wait(20000));
        QCOMPARE(answer.loadAcquire(), -1);
        QVERIFY(!gate.hasWaiting());
        QCOMPARE(callOnObjectThread<int>(&context, [] { return 7; }, 0, -1, &gate), -1);
        std::unique_ptr<QThread> later(QThread::create([&] {
            answer.storeRelease(callOnObjectThread<int>(&context, [] { return 5; }, 600000, -2, &gate));
        }));
        later->start();
        QVERIFY(later->wait(20000));
        QCOMPARE(answer.loadAcquire(), -2);
        // The posted call of the released caller still runs harmlessly.
        QCoreApplication::processEvents();
    }

    void onTheContextThreadItRunsAtOnce()
    {
        QObject context;
        QCOMPARE(callOnObjectThread<int>(&context, [] { return 7; }, 0, -1), 7);
        QCOMPARE(callOnObjectThread<int>(nullptr, [] { return 7; }, 0, -1), -1);
    }

    // A context that does not answer in time gives the fallback; its late answer is dropped.
    void unansweredCallGivesTheFallback()
    {
        QObject context;
        QAtomicInt answer = 0;
        bool ran = false; // Touched only on this (the context's) thread.
        std::unique_ptr<QThread> worker(QThread::create([&] {
            answer.storeRelease(callOnObjectThread<int>(
                &context,
                [&ran] {
                    ran = true;
                    return 5;
                },
                50, -1));
        }));
        worker->start();
        // This thread does not serve its queue meanwhile: the worker gives up.
        QVERIFY(worker->wait(20000));
        QCOMPARE(answer.loadAcquire(), -1);
        // The late call still runs once the queue is served; its answer goes nowhere.
        QTRY_VERIFY(ran);
        QCOMPARE(answer.loadAcquire(), -1);
    }
};

VMC_TEST_CLASS(TestGuiThreadCall)
#include "tst_guithreadcall.moc"
