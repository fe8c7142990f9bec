#include "TestMain.h"

#include "app/KVSingleInstance.h"
#include "app/KVSingleInstanceProtocol.h"
#include "app/KVSingleInstanceReceiver.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>
#include <QtTest>

namespace {

QByteArray pathMessage(const QByteArray &path)
{
    QByteArray bytes(12, '\0');
    qToLittleEndian<quint32>(2, bytes.data());
    qToLittleEndian<qint32>(2000, bytes.data() + 4);
    qToLittleEndian<quint32>(quint32(path.size()), bytes.data() + 8);
    return bytes + path;
}

// Notes when the receiving end of a connection (a socket of a server) is deleted.
class SocketDeletions : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::DeferredDelete && qobject_cast<QLocalSocket *>(watched)
            && qobject_cast<QLocalServer *>(watched->parent()))
            ++count;
        return false;
    }
};

} // namespace

// A handed-over file is opened while the window shows a progress page, whose
// events run nested; the sender has hung up already, so its socket goes in
// those events. Using it afterwards shows under a memory checker (or with
// glibc's MALLOC_PERTURB_ and its thread cache off).
class TestSingleInstanceNested : public QObject
{
    Q_OBJECT

private slots:
    void handlerRunsEventsWhileTheSenderHangsUp()
    {
        CKVSingleInstance first;
        QVERIFY(first.tryToRun());
        CKVSingleInstanceReceiver receiver;
        QVERIFY(receiver.start());
        QLocalSocket sender;
        SocketDeletions deletions;
        qApp->installEventFilter(&deletions);

        QStringList received;
        bool nestedDone = false;
        connect(&receiver, &CKVSingleInstanceReceiver::filesReceived, this, [&](const QStringList &paths) {
            received += paths;
            // Events run until the receiving end of the connection is gone.
            const QDeadlineTimer deadline(30000);
            while (deletions.count == 0 && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            nestedDone = deletions.count > 0;
        });

        sender.connectToServer(CKVSingleInstanceProtocol::serverName());
        QVERIFY(sender.waitForConnected());
        sender.write(pathMessage("/x/opened.png"));
        QVERIFY(sender.waitForBytesWritten());
        // Written and gone at once, as a second start does.
        sender.disconnectFromServer();
        QTRY_VERIFY_WITH_TIMEOUT(nestedDone, 40000);
        QCOMPARE(received, QStringList{QStringLiteral("/x/opened.png")});
        // Still listening: the next start is heard.
        QLocalSocket next;
        next.connectToServer(CKVSingleInstanceProtocol::serverName());
        QVERIFY(next.waitForConnected());
        next.write(pathMessage("/x/next.png"));
        QVERIFY(next.waitForBytesWritten());
        QTRY_COMPARE(received.size(), 2);
        qApp->removeEventFilter(&deletions);
    }
};

VMC_TEST_CLASS(TestSingleInstanceNested)
#include "tst_singleinstance_nested.moc"
