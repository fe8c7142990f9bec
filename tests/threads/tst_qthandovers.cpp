#include "TestMain.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// A wait that orders nothing: relaxed loads only, so that the thread which
// waits is not ordered after the one it waits for (the point of each case is
// the edge Qt's own hand-over gives).
void spinUntil(const std::atomic<bool> &flag)
{
    while (!flag.load(std::memory_order_relaxed))
        QThread::yieldCurrentThread();
}

class Sender : public QObject
{
    Q_OBJECT
signals:
    void queued();
    void direct();
};

} // namespace

class TestQtHandOvers : public QObject
{
    Q_OBJECT

private slots:
    // A thread's first queued call comes from another thread and is never
    // delivered: the thread ends its loop first, and its own post at the end
    // (a deferred delete) grows the list that the other thread's post made.
    void postToAThreadThatEndsFirst()
    {
        QThread receiverThread;
        QObject *receiver = new QObject;
        receiver->moveToThread(&receiverThread);
        Sender sender;
        int delivered = 0;
        connect(&sender, &Sender::queued, receiver, [&delivered] { ++delivered; }, Qt::QueuedConnection);
        std::atomic<bool> posted{false};
        std::atomic<bool> grown{false};
        connect(&receiverThread, &QThread::started, receiver, [&] {
            spinUntil(posted);
            // Grows the posted-event list the other thread's post made.
            QCoreApplication::postEvent(receiver, new QEvent(QEvent::User));
            receiver->deleteLater();
            grown.store(true, std::memory_order_relaxed);
            QThread::currentThread()->exit();
        }, Qt::DirectConnection);
        receiverThread.start();
        std::unique_ptr<QThread> emitter(QThread::create([&] {
            emit sender.queued();
            posted.store(true, std::memory_order_relaxed);
        }));
        emitter->start();
        QVERIFY(emitter->wait(30000));
        QVERIFY(receiverThread.wait(30000));
        QVERIFY(grown.load(std::memory_order_relaxed));
        QCOMPARE(delivered, 0);
    }

    // A connection broken on one thread while another thread emits a signal
    // of the same sender: Qt frees the connection's functor at the end of that
    // emission, on the emitting thread, after the breaking thread called it.
    void disconnectWhileAnotherThreadEmits()
    {
        Sender sender;
        QObject receiver;
        int calls = 0;
        connect(&sender, &Sender::direct, &receiver, [&calls] { ++calls; });
        std::atomic<bool> emitting{false};
        std::atomic<bool> broken{false};
        connect(&sender, &Sender::queued, &sender, [&] {
            emitting.store(true, std::memory_order_relaxed);
            spinUntil(broken);
        }, Qt::DirectConnection);
        std::unique_ptr<QThread> emitter(QThread::create([&] { emit sender.queued(); }));
        emitter->start();
        emit sender.direct();
        spinUntil(emitting);
        QVERIFY(disconnect(&sender, &Sender::direct, &receiver, nullptr));
        broken.store(true, std::memory_order_relaxed);
        QVERIFY(emitter->wait(30000));
        emit sender.direct();
        QCOMPARE(calls, 1);
    }

    // A receiver made, connected and destroyed on a thread of its own (a
    // local event loop's) while the sender's thread emits: the connection it
    // leaves is freed at the end of that emission.
    void receiverEndsWhileAnotherThreadEmits()
    {
        Sender sender;
        std::atomic<int> calls{0};
        std::atomic<bool> connected{false};
        std::atomic<bool> emitting{false};
        std::atomic<bool> ended{false};
        connect(&sender, &Sender::queued, &sender, [&] {
            emitting.store(true, std::memory_order_relaxed);
            spinUntil(ended);
        });
        std::unique_ptr<QThread> owner(QThread::create([&] {
            auto receiver = std::make_unique<QObject>();
            connect(&sender, &Sender::direct, receiver.get(), [&calls] { ++calls; }, Qt::DirectConnection);
            connected.store(true, std::memory_order_relaxed);
            spinUntil(emitting);
            receiver.reset();
            ended.store(true, std::memory_order_relaxed);
        }));
        owner->start();
        spinUntil(connected);
        emit sender.queued();
        QVERIFY(owner->wait(30000));
        // The connection went with its receiver.
        emit sender.direct();
        QCOMPARE(calls.load(), 0);
    }

    // A work that starts a second work, so that the pool makes its second
    // thread on its first one; the pool is waited for once both are idle
    // again (Qt's wait then waits for nothing, it wakes the idle threads).
    void waitForAPoolWhoseWorkStartedAWork()
    {
        QThreadPool pool;
        pool.setMaxThreadCount(2);
        std::atomic<bool> secondRan{false};
        std::atomic<bool> firstMayEnd{false};
        pool.start(QRunnable::create([&] {
            pool.start(QRunnable::create([&] {
                secondRan.store(true, std::memory_order_relaxed);
                firstMayEnd.store(true, std::memory_order_relaxed);
            }));
            spinUntil(firstMayEnd);
        }));
        QTRY_COMPARE_WITH_TIMEOUT(pool.activeThreadCount(), 0, 30000);
        QVERIFY(pool.waitForDone(30000));
        QVERIFY(secondRan.load(std::memory_order_relaxed));
    }
};

VMC_TEST_CLASS(TestQtHandOvers)
#include "tst_qthandovers.moc"
