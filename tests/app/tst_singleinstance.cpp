// Single-instance hand-off between two processes. The "second process" is this
// test executable started again as the helper class SingleInstanceChild, which
// runs the program's second-start code and exits with its exit code.

#include "TestFixtures.h"
#include "TestMain.h"

#include "util/KVLog.h"
#include "app/KVSingleInstance.h"
#include "app/KVSingleInstanceBlock.h"
#include "app/KVSingleInstanceProtocol.h"
#include "app/KVSingleInstanceReceiver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSharedMemory>
#include <QSignalSpy>
#include <QSystemSemaphore>
#include <QThread>
#include <QtEndian>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <linux/sockios.h>
#include <sys/ioctl.h>

namespace {

// These three carry the orders from Child to SingleInstanceChild::run(): which part to play, the
// program arguments as JSON, and the log file. The command line is not free for them, as the test
// framework reads it.
const char kChildModeVar[] = "VMC_SI_CHILD";
const char kChildArgsVar[] = "VMC_SI_ARGS";
const char kChildLogVar[] = "VMC_SI_LOG";
// The text of the message box; the line below it is what goes to the log. The tests look for them
// separately, since a second start with arguments writes the log line but shows no box.
const QString kRunningText = QStringLiteral("The program is already running. Please try again later");
const QString kRunningLine = QStringLiteral("mem.create failed,The program is already running!");

// Reads the hand-off block without the program's helpers.
struct BlockView
{
    // The block's layout as read here: the marker in bytes 0 to 3, the time stamp in bytes 4 to
    // 11, both little-endian, and the paths from byte 16.
    quint32 marker = 0;
    qint64 timeStamp = 0;
    // A copy of the whole block, 4096 bytes, or empty if there was no block to attach to.
    QByteArray bytes;

    // Entries from offset 16 up to the first empty one.
    QStringList entries() const
    {
        QStringList list;
        // Two NULs in a row leave an empty part, which ends the list: "/a", NUL, "/b", NUL, NUL
        // gives "/a" and "/b", and whatever lies behind is ignored.
        for (const QByteArray &part : bytes.mid(16).split('\0')) {
            if (part.isEmpty())
                break;
            list.append(QString::fromUtf8(part));
        }
        return list;
    }
    // Compares the number of NULs from the offset on with the number of bytes there. For a full
    // block and offset 12 that means 4084 of 4084.
    bool zeroFrom(int offset) const
    {
        return bytes.mid(offset).count('\0') == bytes.size() - offset;
    }
};

// Returns a view with empty bytes and zero fields when no block exists. It attaches read-only and
// so cannot change what the test is looking at.
BlockView readBlock()
{
    BlockView view;
    QSharedMemory memory(CKVSingleInstanceProtocol::memoryKey());
    if (!memory.attach(QSharedMemory::ReadOnly))
        return view;
    // The lock keeps the copy from mixing the bytes of two writers.
    memory.lock();
    // This constructor copies the bytes, so the view stays valid after the memory is detached.
    view.bytes = QByteArray(static_cast<const char *>(memory.constData()), 4096);
    memory.unlock();
    memory.detach();
    // Decoded by fixed offset and byte order rather than through a struct, since the time stamp at
    // offset 4 is not aligned to its size.
    view.marker = qFromLittleEndian<quint32>(view.bytes.constData());
    view.timeStamp = qFromLittleEndian<qint64>(view.bytes.constData() + 4);
    return view;
}

// Fills an existing block and does not create one, so a CKVSingleInstance must hold it already;
// otherwise the result is false.
bool writeBlock(const QByteArray &bytes)
{
    QSharedMemory memory(CKVSingleInstanceProtocol::memoryKey());
    if (!memory.attach())
        return false;
    memory.lock();
    // Clears the block first, or the end of a longer earlier path would remain behind a shorter
    // one and be read as an entry.
    std::memset(memory.data(), 0, 4096);
    // Longer input is cut at the size of the block, so the copy cannot run past its end.
    std::memcpy(memory.data(), bytes.constData(), size_t(qMin(bytes.size(), 4096)));
    memory.unlock();
    memory.detach();
    return true;
}

// Paths from offset 16, each with its NUL, as a second process writes them.
QByteArray pathBlock(const QStringList &paths, quint32 marker = 0)
{
    // The 16 header bytes start as zeros, which leaves the time stamp at 0. The path "/a" gives 19
    // bytes in all: 16, two for the path and one NUL.
    QByteArray bytes(16, '\0');
    qToLittleEndian<quint32>(marker, bytes.data());
    for (const QString &path : paths)
        bytes += path.toUtf8() + '\0';
    return bytes;
}

// Builds a message of the hand-off socket: three little-endian numbers of four bytes and then the
// data. In an announcement (kind 1) the third number is 2001 in these tests; in a path message
// (kind 2) it is the length of the data in bytes.
QByteArray message(quint32 kind, qint32 wParam, quint32 third, const QByteArray &data = QByteArray())
{
    QByteArray bytes(12, '\0');
    qToLittleEndian<quint32>(kind, bytes.data());
    qToLittleEndian<qint32>(wParam, bytes.data() + 4);
    qToLittleEndian<quint32>(third, bytes.data() + 8);
    return bytes + data;
}

// What this end wrote and the other end has not read yet: a local stream
// socket's written data counts against the writer until the reader takes it.
// -1 when it cannot be told.
int unreadByPeer(const QLocalSocket &socket)
{
    int unread = -1;
    if (::ioctl(int(socket.socketDescriptor()), SIOCOUTQ, &unread) != 0)
        return -1;
    return unread;
}

// A hand-off the receiver passes on; sent after a message that must have no
// effect, its arrival shows the earlier one was handled.
const QString kMarkerPath = QStringLiteral("/marker/after.png");

QByteArray markerMessage()
{
    // The length field counts UTF-8 bytes, so the path is converted before it is measured; this
    // one has 17.
    const QByteArray path = kMarkerPath.toUtf8();
    return message(2, 2000, quint32(path.size()), path);
}

// Uses a connection of its own, so the marker queues behind connections made earlier. A failed
// check leaves just this helper, and the caller's wait for the marker then runs out.
void sendMarker()
{
    QLocalSocket socket;
    socket.connectToServer(CKVSingleInstanceProtocol::serverName());
    QVERIFY(socket.waitForConnected());
    socket.write(markerMessage());
    QVERIFY(socket.waitForBytesWritten());
    socket.disconnectFromServer();
}

// One run of this test executable as another process. It starts in the constructor and is ended by
// the destructor at the latest, so a test that stops early leaves no process behind.
class Child
{
public:
    Child(const QString &mode, const QStringList &arguments, const QString &folder,
          const QString &logPath, bool automaticBoxes = true)
    {
        // Starts from this process's environment. The keys depend on XDG_RUNTIME_DIR, so parent
        // and child must share it to meet at the same block and socket.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildModeVar), mode);
        // JSON keeps empty arguments, spaces and non-ASCII names intact inside a single variable.
        env.insert(QString::fromLatin1(kChildArgsVar),
                   QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(arguments)).toJson()));
        env.insert(QString::fromLatin1(kChildLogVar), logPath);
        if (automaticBoxes)
            env.insert(QStringLiteral("VMC_SYSTEM_MESSAGEBOX"), QStringLiteral("auto"));
        // Environment, channel mode and folder have to be set before start(); a running process
        // would not take them over.
        process.setProcessEnvironment(env);
        // The test framework in the child reports qInfo() on stdout.
        process.setProcessChannelMode(QProcess::MergedChannels);
        // The child resolves relative arguments against its current folder, so this decides what
        // "a.png" turns into.
        process.setWorkingDirectory(folder);
        process.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("SingleInstanceChild"), QStringLiteral("run")});
    }
    ~Child()
    {
        // A child in the "first" role loops until it is killed. Waiting afterwards lets the
        // process end before the QProcess object goes away.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    // Keeps the event loop running meanwhile, so the receiver of this process
    // can take the child's announcement.
    bool finish()
    {
        // Gives false if the child still runs after 30 seconds.
        return QTest::qWaitFor([this] { return process.state() == QProcess::NotRunning; }, 30000);
    }
    // The test framework writes its own lines to stdout first.
    bool waitForLine(const QByteArray &line)
    {
        // Reads line by line until the wanted one appears, for 30 seconds at most. Lines read on
        // the way are used up and no longer part of output().
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 30000) {
            while (process.canReadLine()) {
                if (process.readLine().trimmed() == line)
                    return true;
            }
            // A second without output is no failure while the child runs; the search ends early
            // only when nothing came and the process is gone.
            if (!process.waitForReadyRead(1000) && process.state() == QProcess::NotRunning)
                return false;
        }
        return false;
    }
    // Takes what has not been read yet, so a second call returns only later output. That is why
    // the tests call it once.
    QString output() { return QString::fromUtf8(process.readAll()); }

    QProcess process;
};

} // namespace

// Started only as a child by SingleInstanceTest (registered without a CTest test
// of its own).
class SingleInstanceChild : public QObject
{
    Q_OBJECT

private slots:
    // Plays the role named in the environment. "second" tries to start and hands its arguments
    // over; "first" becomes the running instance and stays until it is killed.
    void run()
    {
        const QByteArray mode = qgetenv(kChildModeVar);
        if (mode.isEmpty())
            QSKIP("runs only as the child process of SingleInstanceTest");
        // The log is opened before any instance code runs, because the parent looks in it for the
        // lines of the start.
        initLogFile(QString::fromLocal8Bit(qgetenv(kChildLogVar)));

        int code = 0;
        if (mode == "second") {
            QStringList arguments;
            for (const QJsonValue &value : QJsonDocument::fromJson(qgetenv(kChildArgsVar)).array())
                arguments.append(value.toString());
            CKVSingleInstance instance;
            // 3 tells the parent that this process was taken for the first instance. Otherwise
            // handOff() supplies the code, which the tests expect to be 0.
            code = instance.tryToRun() ? 3 : CKVSingleInstance::handOff(arguments, QDir::currentPath());
        } else if (mode == "first") {
            CKVSingleInstance instance;
            if (!instance.tryToRun())
                std::_Exit(4);
            // The receiver starts before "ready" is printed, so a parent that sees the line finds
            // the block and the socket in place.
            CKVSingleInstanceReceiver receiver;
            receiver.start();
            std::printf("ready\n");
            // Output to a pipe is buffered, and the loop below does not end, so without the flush
            // the parent would wait in vain for the line.
            std::fflush(stdout);
            // Does not return. The parent's kill ends it, so no destructor of instance or receiver
            // runs and their traces stay behind.
            for (;;)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        // _Exit() neither flushes streams nor runs cleanup, so the log and the output are finished
        // by hand first.
        closeLogFile();
        std::fflush(nullptr);
        // The exit code is the program's, not the test framework's.
        std::_Exit(code);
    }
};

static const int singleInstanceChildRegistration = ::vmctest::registerTestClass(
    "SingleInstanceChild", []() -> QObject * { return new SingleInstanceChild; });

class SingleInstanceTest : public QObject
{
    Q_OBJECT

private slots:
    // Checks that the names carry a part which depends on the session: a changed XDG_RUNTIME_DIR
    // has to give another memory key with the same beginning.
    void namesArePerSession()
    {
        const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
        QVERIFY(CKVSingleInstanceProtocol::memoryKey().startsWith(QStringLiteral("VelmoraCode_One_")));
        QVERIFY(CKVSingleInstanceProtocol::semaphoreKey().startsWith(QStringLiteral("VelmoraCode_Key_")));
        QVERIFY(CKVSingleInstanceProtocol::serverName().startsWith(runtime + QStringLiteral("/VelmoraCode_UserInfo_")));
        const QString before = CKVSingleInstanceProtocol::memoryKey();

        vmctest::TempFolder otherSession;
        QDir().mkpath(otherSession.file(QStringLiteral("run")));
        // A runtime folder has to belong to its user alone, so access is limited to the owner.
        QFile::setPermissions(otherSession.file(QStringLiteral("run")), QFileDevice::ReadOwner
                                  | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", otherSession.file(QStringLiteral("run")).toLocal8Bit());
        const QString after = CKVSingleInstanceProtocol::memoryKey();
        // Put back before the checks, since a failing one would leave the test at once and the
        // tests after it would run with the wrong folder.
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
        QVERIFY(after != before);
        // The first three parts between underscores stay the same, so the difference lies behind
        // them.
        QCOMPARE(after.section(QLatin1Char('_'), 0, 2), before.section(QLatin1Char('_'), 0, 2));
    }

    // Both objects live in one process, which shows that the existing block decides and not the
    // process that asks.
    void onlyOneFirstInstance()
    {
        CKVSingleInstance first;
        QVERIFY(first.tryToRun());
        QVERIFY(first.isFirstInstance());
        CKVSingleInstance second;
        QVERIFY(!second.tryToRun());
        QVERIFY(!second.isFirstInstance());
        const BlockView view = readBlock();
        // The size is checked first because the empty view of a failed attach would also pass
        // zeroFrom(0).
        QCOMPARE(view.bytes.size(), 4096);
        QVERIFY(view.zeroFrom(0));
    }

    void blockFreedWithFirstInstance()
    {
        {
            CKVSingleInstance first;
            QVERIFY(first.tryToRun());
        }
        // The inner scope has destroyed the first instance, and its destructor must have given the
        // block back for this one to succeed.
        CKVSingleInstance next;
        QVERIFY(next.tryToRun());
    }

    void secondStartWithFileReachesRunningInstance()
    {
        vmctest::TempFolder folder;
        CKVSingleInstance first;
        QVERIFY(first.tryToRun());
        CKVSingleInstanceReceiver receiver;
        // The spy is in place before start(), which may already emit for files waiting in the
        // block.
        QSignalSpy spy(&receiver, &CKVSingleInstanceReceiver::filesReceived);
        QVERIFY(receiver.start());

        // Taken before the child starts, as the lower bound for the time stamp the receiver
        // writes. Both count whole seconds.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        // The picture does not exist; the hand-off works on the path alone. The relative form
        // shows that the child makes it absolute before passing it on.
        Child child(QStringLiteral("second"), {QStringLiteral("pictures/cat.png")}, folder.path(),
                    folder.file(QStringLiteral("child.log")));
        QVERIFY(child.finish());
        QCOMPARE(child.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.process.exitCode(), 0);
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toStringList(), QStringList{folder.file(QStringLiteral("pictures/cat.png"))});

        const BlockView view = readBlock();
        // 0x1234 marks a block that has been read. The receiver also sets the time and wipes the
        // rest, so the path is gone from byte 12 on.
        QCOMPARE(view.marker, 0x1234u);
        QVERIFY(view.timeStamp >= before);
        QVERIFY(view.timeStamp <= QDateTime::currentSecsSinceEpoch());
        QVERIFY(view.zeroFrom(12));
        QVERIFY(!child.output().contains(kRunningText));
    }

    void handOffWritesArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<bool>("announced");

        // "@" stands for the starting folder.
        QTest::newRow("supported then unsupported")
            << QStringList{QStringLiteral("a.png"), QStringLiteral("notes.txt")}
            << QStringList{QStringLiteral("@/a.png"), QStringLiteral("@/notes.txt")} << true;
        QTest::newRow("unsupported then supported")
            << QStringList{QStringLiteral("notes.txt"), QStringLiteral("sub/b.qwd")}
            << QStringList{QStringLiteral("@/notes.txt"), QStringLiteral("@/sub/b.qwd")} << true;
        // "@up" stands for the parent of the starting folder, where "../up.JPG" has to lead once
        // it is resolved.
        QTest::newRow("absolute and dot-dot")
            << QStringList{QStringLiteral("/data/x.psd"), QStringLiteral("../up.JPG")}
            << QStringList{QStringLiteral("/data/x.psd"), QStringLiteral("@up/up.JPG")} << true;
        QTest::newRow("empty argument skipped")
            << QStringList{QString(), QStringLiteral("c.png"), QStringLiteral("d.png")}
            << QStringList{QStringLiteral("@/c.png"), QStringLiteral("@/d.png")} << true;
        QTest::newRow("unicode") << QStringList{QStringLiteral("bild \u00FC\u6587.png")}
                                 << QStringList{QStringLiteral("@/bild \u00FC\u6587.png")} << true;
        // With no supported file among the arguments nothing is written and nobody is told,
        // although notes.txt is passed along when a supported file comes with it.
        QTest::newRow("unsupported only") << QStringList{QStringLiteral("notes.txt")} << QStringList() << false;
        QTest::newRow("splash switch only") << QStringList{QStringLiteral("disable_splash")} << QStringList()
                                            << false;
    }

    void handOffWritesArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, written);
        QFETCH(bool, announced);

        vmctest::TempFolder root;
        // Two levels deep, so that ".." from the starting folder still lies inside the test's own
        // folder.
        const QString folder = root.file(QStringLiteral("start/here"));
        QVERIFY(QDir().mkpath(folder));
        for (QString &path : written) {
            // "@up/" has to be replaced before the plain "@", which would match it too. With the
            // root /r, "@up/up.JPG" becomes "/r/start/up.JPG".
            path.replace(QStringLiteral("@up/"), root.file(QStringLiteral("start/")));
            path.replace(QStringLiteral("@"), folder);
        }

        CKVSingleInstance first;
        QVERIFY(first.tryToRun());
        // A block consumed earlier: the writer clears marker and time stamp.
        QVERIFY(writeBlock(pathBlock({QStringLiteral("/old/file.png")}, 0x1234)));
        // A plain server in place of the receiver records the announcement as sent.
        QLocalServer server;
        // This server does not read the block, so what the child wrote is still there to be
        // checked; a real receiver would have cleared it.
        QVERIFY(server.listen(CKVSingleInstanceProtocol::serverName()));
        QByteArray received;
        int connections = 0;
        connect(&server, &QLocalServer::newConnection, &server, [&]() {
            QLocalSocket *socket = server.nextPendingConnection();
            // Counts connections apart from their data, so one that sent nothing would be noticed
            // too.
            ++connections;
            connect(socket, &QLocalSocket::readyRead, socket, [&, socket]() { received += socket->readAll(); });
        });

        const QString logPath = root.file(QStringLiteral("child.log"));
        Child child(QStringLiteral("second"), arguments, folder, logPath);
        QVERIFY(child.finish());
        // The child ends with 0 whether or not it had something to announce.
        QCOMPARE(child.process.exitCode(), 0);

        const BlockView view = readBlock();
        // The block was set up with 0x1234. A zero marker makes it unread again, so a receiver
        // would take the new paths.
        QCOMPARE(view.marker, 0u);
        QCOMPARE(view.timeStamp, qint64(0));
        QCOMPARE(view.entries(), written);
        if (announced) {
            // The bytes of message(1, 2000, 2001): d0 07 is 2000 and d1 07 is 2001, low byte
            // first.
            QTRY_COMPARE(received, QByteArray::fromHex("01000000d0070000d1070000"));
        } else {
            // A connection of the child would have been accepted before this later one.
            QLocalSocket marker;
            marker.connectToServer(CKVSingleInstanceProtocol::serverName());
            QVERIFY(marker.waitForConnected());
            marker.write("marker");
            QVERIFY(marker.waitForBytesWritten());
            QTRY_VERIFY(received.endsWith("marker"));
            QCOMPARE(connections, 1);
            QCOMPARE(received, QByteArray("marker"));
            // Even with nothing to hand over, the child has removed the old path and the marker.
            QVERIFY(view.zeroFrom(0));
        }
        QVERIFY(vmctest::readText(logPath).contains(kRunningLine));
        // With arguments no box is shown, whatever they are.
        QVERIFY(!child.output().contains(kRunningText));
    }

    void secondStartWithoutArgumentsSaysRunning()
    {
        vmctest::TempFolder folder;
        CKVSingleInstance first;
        QVERIFY(first.tryToRun());
        CKVSingleInstanceReceiver receiver;
        QSignalSpy spy(&receiver, &CKVSingleInstanceReceiver::filesReceived);
        QVERIFY(receiver.start());
        // Written after start(), which would otherwise have taken the path itself. The child then
        // has to clear it without announcing anything.
        QVERIFY(writeBlock(pathBlock({QStringLiteral("/left/over.png")})));

        const QString logPath = folder.file(QStringLiteral("child.log"));
        Child child(QStringLiteral("second"), QStringList(), folder.path(), logPath);
        QVERIFY(child.finish());
        QCOMPARE(child.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.process.exitCode(), 0);

        const QString log = vmctest::readText(logPath);
        QVERIFY2(log.contains(kRunningLine), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("Information: ") + kRunningText), qPrintable(log));
        QVERIFY(child.output().contains(kRunningText));
        // The child's connection, had it made one, is taken before this later one.
        sendMarker();
        QTRY_COMPARE(spy.count(), 1);
        // The marker is the first and only thing to arrive, so neither an announcement nor the
        // left-over path came before it.
        QCOMPARE(spy.at(0).at(0).toStringList(), QStringList{kMarkerPath});
        QVERIFY(readBlock().zeroFrom(0));
    }

    void killedFirstInstanceDoesNotBlock()
    {
        vmctest::TempFolder folder;
        {
            Child owner(QStringLiteral("first"), QStringList(), folder.path(),
                        folder.file(QStringLiteral("owner.log")));
            // Killing the child earlier could hit it before it owns the block and the socket, and
            // there would be nothing left behind to test.
            QVERIFY(owner.waitForLine("ready"));
            owner.process.kill();
            QVERIFY(owner.process.waitForFinished());
            // A killed process counts as crashed, which confirms that it had no chance to clean
            // up.
            QCOMPARE(owner.process.exitStatus(), QProcess::CrashExit);
        }
        // What the killed instance left behind: its block and its socket file.
        QSharedMemory leftOver(CKVSingleInstanceProtocol::memoryKey());
        // The create is meant to fail: AlreadyExists proves that the block outlived its owner.
        // This object stays unattached and so does not keep the block alive itself.
        QVERIFY(!leftOver.create(4096));
        QCOMPARE(leftOver.error(), QSharedMemory::AlreadyExists);
        QVERIFY(QFileInfo::exists(CKVSingleInstanceProtocol::serverName()));

        CKVSingleInstance first;
        // The orphaned block must not count as a running instance.
        QVERIFY(first.tryToRun());
        CKVSingleInstanceReceiver receiver;
        QSignalSpy spy(&receiver, &CKVSingleInstanceReceiver::filesReceived);
        // The dead instance's socket file still occupies the name, so start() has to get past it
        // before it can listen.
        QVERIFY(receiver.start());

        Child second(QStringLiteral("second"), {QStringLiteral("after.png")}, folder.path(),
                     folder.file(QStringLiteral("second.log")));
        QVERIFY(second.finish());
        QCOMPARE(second.process.exitCode(), 0);
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toStringList(), QStringList{folder.file(QStringLiteral("after.png"))});

        // The killed owner created the semaphore and could not remove it; its key
        // file goes with this test's folders, so nobody else would.
        QSystemSemaphore leftSemaphore(CKVSingleInstanceProtocol::semaphoreKey(), 1, QSystemSemaphore::Create);
    }

    void blockLimit_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("written");

        // 16 + 4079 = 4095: the path fits with its NUL in the last byte.
        const QString fits = QLatin1Char('/') + QString(4074, QLatin1Char('a')) + QStringLiteral(".png");
        // One byte more makes 4080. That would fill the block up to its end and leave no room for
        // the closing NUL.
        const QString tooLong = QLatin1Char('/') + QString(4075, QLatin1Char('a')) + QStringLiteral(".png");
        // Two-byte characters: the limit counts UTF-8 bytes, not characters.
        const QString wideFits = QLatin1Char('/') + QString(2037, QChar(0x00E9)) + QStringLiteral(".png");
        // 1 + 2037 * 2 + 4 is 4079, and the added letter makes 4080 with only 2043 characters.
        const QString wideTooLong = wideFits + QLatin1Char('b');
        // These four check the test's own arithmetic, so that a wrong count is not mistaken for a
        // wrong limit.
        QCOMPARE(fits.toUtf8().size(), 4079);
        QCOMPARE(tooLong.toUtf8().size(), 4080);
        QCOMPARE(wideFits.toUtf8().size(), 4079);
        QCOMPARE(wideTooLong.toUtf8().size(), 4080);

        QTest::newRow("4079 bytes fit") << QStringList{fits} << QStringList{fits};
        QTest::newRow("4080 bytes do not") << QStringList{tooLong} << QStringList();
        QTest::newRow("4079 wide bytes fit") << QStringList{wideFits} << QStringList{wideFits};
        QTest::newRow("4080 wide bytes do not") << QStringList{wideTooLong} << QStringList();
        // A path that does not fit is left out whole and the search goes on; it is neither cut
        // short nor the end of the list.
        QTest::newRow("later path tried after a skipped one")
            << QStringList{tooLong, QStringLiteral("/b.png")} << QStringList{QStringLiteral("/b.png")};
        // The first path and its NUL take all 4080 bytes behind the header, so even a short path
        // finds no place.
        QTest::newRow("no room after a full block")
            << QStringList{fits, QStringLiteral("/b.png")} << QStringList{fits};
    }

    void blockLimit()
    {
        QFETCH(QStringList, paths);
        QFETCH(QStringList, written);

        BlockView view;
        // compose() builds the block as plain bytes, so the limit can be tested without shared
        // memory.
        view.bytes = CKVSingleInstanceBlock::compose(paths);
        QCOMPARE(view.bytes.size(), 4096);
        QVERIFY(view.bytes.left(16).count('\0') == 16);
        QCOMPARE(view.entries(), written);
        // The last byte stays NUL even beside the longest path that fits, so the last entry is
        // always ended.
        QCOMPARE(view.bytes.at(4095), '\0');
        // The program's own reader must find the same paths as the independent one above.
        QCOMPARE(CKVSingleInstanceBlock::readPaths(view.bytes.constData(), view.bytes.size()), written);
    }

    void announcementReadsBlock_data()
    {
        QTest::addColumn<int>("wParam");
        QTest::addColumn<bool>("handled");
        // 2000 and 2001 make the receiver read the block; 2002 is a well-formed message that has
        // no effect.
        QTest::newRow("2000") << 2000 << true;
        QTest::newRow("2001") << 2001 << true;
        QTest::newRow("2002") << 2002 << false;
    }

    void announcementReadsBlock()
    {
        QFETCH(int, wParam);
        QFETCH(bool, handled);

        CKVSingleInstance first;
        QVERIFY(first.tryToRun());
        CKVSingleInstanceReceiver receiver;
        QSignalSpy spy(&receiver, &CKVSingleInstanceReceiver::filesReceived);
        QVERIFY(receiver.start());
        const QStringList paths{QStringLiteral("/x/first.png"), QStringLiteral("/y/second.qwd")};
        // Written after start(), so that the message and not the start causes the block to be
        // read.
        QVERIFY(writeBlock(pathBlock(paths)));

        QLocalSocket socket;
        socket.connectToServer(CKVSingleInstanceProtocol::serverName());
        QVERIFY(socket.waitForConnected());
        socket.write(message(1, wParam, 2001));
        QVERIFY(socket.waitForBytesWritten());

        if (handled) {
            QTRY_COMPARE(spy.count(), 1);
            QCOMPARE(spy.at(0).at(0).toStringList(), paths);
            const BlockView view = readBlock();
            QCOMPARE(view.marker, 0x1234u);
            // Two seconds either way allow for the time between the receiver's write and this
            // check.
            QVERIFY(qAbs(view.timeStamp - QDateTime::currentSecsSinceEpoch()) <= 2);
            QVERIFY(view.zeroFrom(12));
        } else {
            // Messages of one sender are handled in order: the marker comes after.
            socket.write(markerMessage());
            QVERIFY(socket.waitForBytesWritten());
            QTRY_COMPARE(spy.count(), 1);
            QCOMPARE(spy.at(0).at(0).toStringList(), QStringList{kMarkerPath});
            // The paths are still there: neither the ignored message nor the marker, which brings
            // its own path, has used up the block.
            QCOMPARE(readBlock().entries(), paths);
        }
    }

    void onlyAbsolutePathsPassOn()
    {
        CKVSingleInstance first;
        QVERIFY(first.tryToRun());
        CKVSingleInstanceReceiver receiver;
        QSignalSpy spy(&receiver, &CKVSingleInstanceReceiver::filesReceived);
        // Mixes absolute paths with a bare word, a relative path, a resource path and a web
        // address. The receiver is not started here; the block is read by a direct call.
        QVERIFY(writeBlock(pathBlock({QStringLiteral("login"), QStringLiteral("/abs/one.png"),
                                      QStringLiteral("relative/two.png"), QStringLiteral(":/qml/KvMain.qml"),
                                      QStringLiteral("https://example.test/x.png"),
                                      QStringLiteral("/abs/three.png")})));
        QCOMPARE(receiver.readSharedMemoryFiles(),
                 (QStringList{QStringLiteral("/abs/one.png"), QStringLiteral("/abs/three.png")}));
        // The two paths came in one signal, not in one each.
        QCOMPARE(spy.count(), 1);

        QVERIFY(writeBlock(pathBlock({QStringLiteral("open_ai_painting")})));
        QVERIFY(receiver.readSharedMemoryFiles().isEmpty());
        QCOMPARE(spy.count(), 1);
        // A block without usable entries is marked as read all the same, so it is not looked at
        // again.
        QCOMPARE(readBlock().marker, 0x1234u);
    }

    void pathRunningToBlockEnd()
    {
        CKVSingleInstance first;
        QVERIFY(first.tryToRun());
        CKVSingleInstanceReceiver receiver;
        // 3 + 4077 is 4080 bytes, which with the header fills all 4096 and leaves no NUL behind
        // the path. The reader has to stop at the end of the block by itself.
        const QString last = QStringLiteral("/p/") + QString(4077, QLatin1Char('z'));
        const QByteArray bytes = QByteArray(16, '\0') + last.toUtf8();
        QCOMPARE(bytes.size(), 4096);
        QVERIFY(writeBlock(bytes));
        QCOMPARE(receiver.readSharedMemoryFiles(), QStringList{last});
    }

    void startTakesFilesHandedOverBefore()
    {
        CKVSingleInstance first;
        QVERIFY(first.tryToRun());
        QVERIFY(writeBlock(pathBlock({QStringLiteral("/early/bird.png")})));
        CKVSingleInstanceReceiver receiver;
        QSignalSpy spy(&receiver, &CKVSingleInstanceReceiver::filesReceived);
        QVERIFY(receiver.start());
        // Compared without waiting: start() itself has to read the block and emit before it
        // returns.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toStringList(), QStringList{QStringLiteral("/early/bird.png")});
    }

    void copyDataMessage_data()
    {
        QTest::addColumn<int>("wParam");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<bool>("passed");
        QTest::newRow("wParam 2000") << 2000 << QByteArray("/dir/f.png") << true;
        QTest::newRow("three bytes") << 2000 << QByteArray("/ab") << true;
        QTest::newRow("unicode") << 2000 << QStringLiteral("/\u6587\u4EF6.png").toUtf8() << true;
        QTest::newRow("wParam 1999") << 1999 << QByteArray("/dir/f.png") << false;
        QTest::newRow("relative") << 2000 << QByteArray("f.png") << false;
        QTest::newRow("action name") << 2000 << QByteArray("ai_generate") << false;
    }

    void copyDataMessage()
    {
        QFETCH(int, wParam);
        QFETCH(QByteArray, path);
        QFETCH(bool, passed);

        vmctest::TempFolder folder;
        // The log is opened before the receiver gets anything, since the last check looks for the
        // line it writes on arrival.
        initLogFile(folder.file(QStringLiteral("KVLog.txt")));
        CKVSingleInstance first;
        QVERIFY(first.tryToRun());
        CKVSingleInstanceReceiver receiver;
        QSignalSpy spy(&receiver, &CKVSingleInstanceReceiver::filesReceived);
        QVERIFY(receiver.start());

        QLocalSocket socket;
        socket.connectToServer(CKVSingleInstanceProtocol::serverName());
        QVERIFY(socket.waitForConnected());
        // Split in two writes: the receiver waits for the whole message.
        const QByteArray bytes = message(2, wParam, quint32(path.size()), path);
        // Seven bytes end inside the 12-byte header, so at this point the receiver does not even
        // know how long the data will be.
        socket.write(bytes.left(7));
        QVERIFY(socket.waitForBytesWritten());
        // The receiver shares this thread: it reads the first part, alone,
        // once the event loop turns.
        QVERIFY(unreadByPeer(socket) > 0);
        // Zero means the first part has been taken. Without this wait both writes could arrive as
        // one and the split would go untested.
        QTRY_COMPARE(unreadByPeer(socket), 0);
        socket.write(bytes.mid(7));
        QVERIFY(socket.waitForBytesWritten());

        if (passed) {
            QTRY_COMPARE(spy.count(), 1);
            QCOMPARE(spy.at(0).at(0).toStringList(), QStringList{QString::fromUtf8(path)});
        } else {
            // A refused message gives no sign of its own, so the marker is sent on the same
            // socket; once it arrives, the message before it has been handled.
            socket.write(markerMessage());
            QVERIFY(socket.waitForBytesWritten());
            QTRY_COMPARE(spy.count(), 1);
            QCOMPARE(spy.at(0).at(0).toStringList(), QStringList{kMarkerPath});
        }
        // Closing the log first makes sure that its lines are in the file when it is read.
        closeLogFile();
        const bool logged = vmctest::readText(folder.file(QStringLiteral("KVLog.txt")))
                                .contains(QStringLiteral("WM_COPYDATA Path: ") + QString::fromUtf8(path));
        // Logging depends on wParam alone: "f.png" with 2000 is logged although it is not passed
        // on, while 1999 leaves no line.
        QCOMPARE(logged, wParam == 2000);
    }

    void garbledMessageDropsSender_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("unknown kind") << message(7, 2000, 2001);
        // Announces 70000 bytes but sends none. The receiver has to refuse on the header alone,
        // since waiting for the data would keep the connection open.
        QTest::newRow("oversized copy") << message(2, 2000, 70000);
    }

    void garbledMessageDropsSender()
    {
        QFETCH(QByteArray, bytes);
        CKVSingleInstance first;
        QVERIFY(first.tryToRun());
        CKVSingleInstanceReceiver receiver;
        QSignalSpy spy(&receiver, &CKVSingleInstanceReceiver::filesReceived);
        QVERIFY(receiver.start());

        QLocalSocket socket;
        socket.connectToServer(CKVSingleInstanceProtocol::serverName());
        QVERIFY(socket.waitForConnected());
        socket.write(bytes);
        QVERIFY(socket.waitForBytesWritten());
        // This end does not close the socket, so reaching the unconnected state means that the
        // receiver dropped it.
        QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(spy.count(), 0);

        // The receiver keeps serving others.
        QVERIFY(writeBlock(pathBlock({QStringLiteral("/still/works.png")})));
        QLocalSocket next;
        next.connectToServer(CKVSingleInstanceProtocol::serverName());
        QVERIFY(next.waitForConnected());
        next.write(message(1, 2000, 2001));
        QVERIFY(next.waitForBytesWritten());
        // The one signal comes from the second sender, so losing the first did not stop the
        // receiver from listening or reading the block.
        QTRY_COMPARE(spy.count(), 1);
    }
};

VMC_TEST_CLASS(SingleInstanceTest)

#include "tst_singleinstance.moc"
