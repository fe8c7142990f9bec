/*
 * Exercises the log functions against a file in a temporary folder that is made anew for each
 * test. init() only chooses the path, so a test opens the log itself with initLogFile(), calls
 * writeLog() and then compares the file's lines with the echo gathered in g_echo. The log is
 * reached through free functions and the echo list is a global, so cleanup() has to close the one
 * and init() has to empty the other. Further tests cover the choice of log folder, the size texts
 * and the file key.
 */
#include "TestMain.h"
#include "TestFixtures.h"

#include "util/KVLog.h"

#include <QtConcurrent>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Filled by the message handler while a test runs. Appending takes no lock, so the test with
// worker threads puts the previous handler back first.
QStringList g_echo;
void collectEcho(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_echo << message;
}

// Captures the time stamp, a number that may have a fraction or exponent, the process id and the
// text. "24-03-05 14:02:11>>1,pid=1>>forged" gives "24-03-05 14:02:11", "1", "1" and "forged".
const QRegularExpression kLine(QStringLiteral(
    "^(\\d\\d-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d)>>([0-9.e+]+),pid=(\\d+)>>(.*)$"));

} // namespace

class TestLog : public QObject
{
    Q_OBJECT

private:
    vmctest::TempFolder *m_temp = nullptr;
    QString m_path;
    QtMessageHandler m_previous = nullptr;

    // The line break that ends the last line leaves one empty piece after the split, which is
    // dropped: "a\nb\n" splits into three and returns two. Just one is dropped, so a stray blank
    // line would still raise the count.
    QStringList lines() const
    {
        QStringList result = QString::fromUtf8(vmctest::readBytes(m_path)).split(QLatin1Char('\n'));
        if (!result.isEmpty() && result.last().isEmpty())
            result.removeLast();
        return result;
    }

private slots:
    void init()
    {
        m_temp = new vmctest::TempFolder;
        m_path = m_temp->file(QStringLiteral("KVLog.txt"));
        g_echo.clear();
        m_previous = qInstallMessageHandler(collectEcho);
    }

    void cleanup()
    {
        // Must come before the next test: while a log is open another initLogFile() is ignored, so
        // the next test would go on writing to this test's file.
        closeLogFile();
        qInstallMessageHandler(m_previous);
        delete m_temp;
    }

    void lineFormat()
    {
        initLogFile(m_path);
        writeLog(QStringLiteral("CApplication start,argc =1"));
        const QStringList written = lines();
        QCOMPARE(written.size(), 1);
        const QRegularExpressionMatch match = kLine.match(written.first());
        QVERIFY2(match.hasMatch(), qPrintable(written.first()));
        QCOMPARE(match.captured(3), QString::number(QCoreApplication::applicationPid()));
        QCOMPARE(match.captured(4), QStringLiteral("CApplication start,argc =1"));
        // Qt reads a two-digit year as 19xx, so "24" becomes 1924. The hundred years added below
        // bring it to 2024 before it is compared with the clock.
        const QDateTime stamp = QDateTime::fromString(match.captured(1), QStringLiteral("yy-MM-dd hh:mm:ss"));
        QVERIFY(qAbs(stamp.addYears(100).secsTo(QDateTime::currentDateTime())) < 60);
        QVERIFY(!vmctest::readBytes(m_path).contains('\r'));
        // The echo is the complete line with stamp and pid, not just the text passed to
        // writeLog(), and it lacks the line break.
        QCOMPARE(g_echo, written);
    }

    void linesWithinAMillisecondShowZero()
    {
        initLogFile(m_path);
        writeLog(QStringLiteral("first"));
        // Back-to-back writes: most pairs land in the same millisecond.
        bool sawZero = false;
        for (int i = 0; i < 200 && !sawZero; ++i) {
            writeLog(QStringLiteral("a"));
            writeLog(QStringLiteral("b"));
            // The last line is the "b", whose number counts from the "a" just before it. One exact
            // "0" is enough; up to 200 pairs are tried because a pair may straddle a millisecond
            // boundary.
            sawZero = kLine.match(lines().last()).captured(2) == QLatin1String("0");
        }
        QVERIFY(sawZero);
    }

    void sizeLimit_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("kept");
        // The limit is inclusive: 100000 bytes are appended to, and one byte more starts the file
        // again.
        QTest::newRow("100000 kept") << 100000 << true;
        QTest::newRow("100001 restarted") << 100001 << false;
    }

    void sizeLimit()
    {
        QFETCH(int, size);
        QFETCH(bool, kept);
        m_temp->write(QStringLiteral("KVLog.txt"), QByteArray(size, 'x'));
        initLogFile(m_path);
        writeLog(QStringLiteral("after"));
        const QByteArray content = vmctest::readBytes(m_path);
        // The planted x's have no line break, so in the kept case the new line follows them
        // directly. That is why the start and the end of the bytes are checked here and not
        // lines().
        QCOMPARE(content.startsWith(QByteArray(100, 'x')), kept);
        QVERIFY(content.endsWith(">>after\n"));
    }

    void closedLogWritesAndEchoesNothing()
    {
        writeLog(QStringLiteral("before open"));
        initLogFile(m_path);
        writeLog(QStringLiteral("open"));
        closeLogFile();
        writeLog(QStringLiteral("after close"));
        QCOMPARE(lines().size(), 1);
        QCOMPARE(g_echo.size(), 1);
        QVERIFY(g_echo.first().endsWith(QStringLiteral(">>open")));
    }

    void secondInitKeepsTheFirstFile()
    {
        initLogFile(m_path);
        const QString other = m_temp->file(QStringLiteral("other.txt"));
        initLogFile(other);
        writeLog(QStringLiteral("x"));
        QCOMPARE(lines().size(), 1);
        // The second call must not even create its file, let alone move the log to it.
        QVERIFY(!QFileInfo::exists(other));
    }

    void unopenableFileLeavesLoggingOff()
    {
        // The path runs through a regular file as if it were a folder, so it cannot be opened
        // whatever the permissions are.
        const QString blocked = m_temp->write(QStringLiteral("file"), "x") + QStringLiteral("/KVLog.txt");
        initLogFile(blocked);
        writeLog(QStringLiteral("lost"));
        QVERIFY(g_echo.isEmpty());
        // Logging stays off only until a log opens.
        initLogFile(m_path);
        writeLog(QStringLiteral("kept"));
        QCOMPARE(lines().size(), 1);
    }

    // Someone who can write the folder points the log at a file of the user's.
    void logFollowsNoLink()
    {
        const QString victim = m_temp->write(QStringLiteral("victim/settings.ini"), "[KVSetting]\n");
        QVERIFY(QFile::link(victim, m_path));
        initLogFile(m_path);
        writeLog(QStringLiteral("planted"));
        // The target must keep its bytes, and the missing echo shows that the log counts as not
        // open, not merely that the write was lost.
        QCOMPARE(vmctest::readBytes(victim), QByteArray("[KVSetting]\n"));
        QVERIFY(g_echo.isEmpty());
    }

    void logOnAFifoReturnsAndStaysOff()
    {
        QCOMPARE(::mkfifo(QFile::encodeName(m_path).constData(), 0600), 0);
        initLogFile(m_path); // returning at all is the check: no reader ever comes
        writeLog(QStringLiteral("lost"));
        QVERIFY(g_echo.isEmpty());
    }

    void logFileIsOwnerOnly()
    {
        m_temp->write(QStringLiteral("KVLog.txt"), "old\n");
        // The old file starts out readable by group and others. Opening it must narrow the mode to
        // 0600 and still keep its content, hence the two lines at the end.
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                                          | QFileDevice::ReadGroup);
        initLogFile(m_path);
        writeLog(QStringLiteral("x"));
        struct stat info;
        QCOMPARE(::stat(QFile::encodeName(m_path).constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 0777), 0600);
        QCOMPARE(lines().size(), 2);
    }

    void lineBreaksAreEscaped()
    {
        initLogFile(m_path);
        // The text holds what would pass as a complete log line of its own after the line break.
        // Both break characters must end up as a backslash and a letter, leaving one line.
        writeLog(QStringLiteral("open file /tmp/a\n24-03-05 14:02:11>>1,pid=1>>forged\r.qwd"));
        const QStringList written = lines();
        QCOMPARE(written.size(), 1);
        QVERIFY(written.first().endsWith(QStringLiteral(">>open file /tmp/a\\n24-03-05 14:02:11>>1,pid=1>>forged\\r.qwd")));
    }

    void logFolderIsPrivate_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing: made under the state folder") << QString() << "state";
        QTest::newRow("open folder of the user: made private") << "folder" << "state";
        QTest::newRow("link to elsewhere: runtime folder instead") << "link" << "runtime";
        QTest::newRow("a file in the way: runtime folder instead") << "file" << "runtime";
    }

    void logFolderIsPrivate()
    {
        QFETCH(QString, planted);
        QFETCH(QString, expected);
        const QString state = m_temp->file(QStringLiteral("state"));
        const QString runtime = m_temp->file(QStringLiteral("runtime"));
        QVERIFY(QDir().mkpath(state) && QDir().mkpath(runtime));
        const QString inState = state + QStringLiteral("/velmoracode");
        if (planted == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(inState));
            // Qt's permission flags use one hex digit each for owner, user, group and others, so
            // 0x7755 gives mode 0755. The folder must come out as 0700.
            QFile::setPermissions(inState, QFileDevice::Permissions(0x7755));
        } else if (planted == QLatin1String("link")) {
            QVERIFY(QDir().mkpath(m_temp->file(QStringLiteral("elsewhere"))));
            QVERIFY(QFile::link(m_temp->file(QStringLiteral("elsewhere")), inState));
        } else if (planted == QLatin1String("file")) {
            m_temp->write(QStringLiteral("state/velmoracode"), "x");
        }
        const QByteArray oldState = qgetenv("XDG_STATE_HOME");
        const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_STATE_HOME", QFile::encodeName(state));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        const QString folder = logFolder();
        const QString file = logFilePath();
        // Put back before the first check, because a failing QCOMPARE leaves the function at once
        // and would carry the test folders into later tests.
        qputenv("XDG_STATE_HOME", oldState);
        qputenv("XDG_RUNTIME_DIR", oldRuntime);

        const QString wanted = (expected == QLatin1String("state") ? state : runtime) + QStringLiteral("/velmoracode");
        QCOMPARE(folder, wanted);
        QCOMPARE(file, wanted + QStringLiteral("/KVLog.txt"));
        struct stat info;
        // lstat does not follow a link, so a link to a folder would fail the S_ISDIR check instead
        // of passing as one.
        QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &info), 0);
        QVERIFY(S_ISDIR(info.st_mode));
        QCOMPARE(int(info.st_mode & 0777), 0700);
        // Nothing may be made through the link. In the other rows this folder does not exist and
        // counts as empty too.
        QVERIFY(QDir(m_temp->file(QStringLiteral("elsewhere"))).isEmpty());
    }

    void writtenInUtf8()
    {
        initLogFile(m_path);
        const QString text = QStringLiteral("Grüße, 你好, Ωμέγα");
        writeLog(text);
        const QByteArray bytes = vmctest::readBytes(m_path);
        QVERIFY(bytes.contains(text.toUtf8()));
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    }

    // Worker threads log concurrently: every line stays whole and each thread's
    // lines keep their order.
    void concurrentWritersKeepLinesWhole()
    {
        initLogFile(m_path);
        qInstallMessageHandler(m_previous); // the echo is not under test here
        const int threads = 8;
        const int perThread = 300;
        QList<int> workers;
        for (int i = 0; i < threads; ++i)
            workers << i;
        const QString payload(120, QLatin1Char('z'));
        // Each number is handed out once, so one call writes all the lines of its worker, in
        // order. Fewer than eight threads may really run; the checks hold either way.
        QtConcurrent::blockingMap(workers, [&](int worker) {
            for (int n = 0; n < perThread; ++n)
                writeLog(QStringLiteral("worker %1 line %2 %3").arg(worker).arg(n).arg(payload));
        });
        closeLogFile();

        const QStringList written = lines();
        QCOMPARE(written.size(), threads * perThread);
        QVector<int> next(threads, 0);
        const QRegularExpression text(QStringLiteral("^worker (\\d+) line (\\d+) z{120}$"));
        for (const QString &line : written) {
            const QRegularExpressionMatch outer = kLine.match(line);
            QVERIFY2(outer.hasMatch(), qPrintable(line.left(80)));
            QVERIFY(outer.captured(2).toDouble() >= 0);
            const QRegularExpressionMatch inner = text.match(outer.captured(4));
            QVERIFY2(inner.hasMatch(), qPrintable(line.left(80)));
            const int worker = inner.captured(1).toInt();
            // Each worker must show 0, 1, 2 and so on. Together with the total of 8 * 300 = 2400
            // lines this proves that none is lost, doubled or out of order.
            QCOMPARE(inner.captured(2).toInt(), next[worker]++);
        }
    }

    void fileSizeTexts_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0 B";
        // A unit has to be exceeded before the next one is used: 1024 stays in bytes, 1025 / 1024
        // rounds to 1.00 KB, and 1048576 bytes are still 1024.00 KB.
        QTest::newRow("1024") << qint64(1024) << "1024 B";
        QTest::newRow("1025") << qint64(1025) << "1.00 KB";
        QTest::newRow("1 MB") << qint64(1048576) << "1024.00 KB";
        QTest::newRow("1.5 MB") << qint64(1572864) << "1.50 MB";
        // The cast comes first so that the product is worked out in 64 bits; 3221225472 does not
        // fit an int.
        QTest::newRow("3 GB") << qint64(3) * 1073741824 << "3.00 GB";
    }

    void fileSizeTexts()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(formatFileSize(bytes), text);
    }

    void fileKey()
    {
        // Zero stands for a file that is not there, so a real file needs a key other than zero,
        // and the same one when asked again.
        QCOMPARE(getFileKey(m_temp->file(QStringLiteral("missing"))), quint32(0));
        const QString path = m_temp->write(QStringLiteral("a.png"), "12345");
        const quint32 key = getFileKey(path);
        QVERIFY(key != 0);
        QCOMPARE(getFileKey(path), key);
    }
};

VMC_TEST_CLASS(TestLog)
#include "tst_log.moc"
