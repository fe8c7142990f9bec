/*
 * Exercises file, path, URL, colour and download-folder helpers against real files in a temporary
 * folder. Every test starts with its own folder and an open log file inside it, and the teardown
 * closes that log before the folder goes. Failure tests place a plain file where a folder would be
 * needed, or pass empty data, and then search the log text for the reported function and path.
 * Functions ending in _data supply the rows that the test of the same name fetches.
 */
#include "TestMain.h"
#include "TestFixtures.h"

#include "util/KVLog.h"
#include "util/UtilFunction.h"

#include <QtConcurrent>
#include <QProcess>
#include <QtTest>

class TestUtilFiles : public QObject
{
    Q_OBJECT

private:
    // Owned by this class: created in init, deleted and set back to null in cleanup, so a pointer
    // from one test is not carried into the next.
    vmctest::TempFolder *m_temp = nullptr;
    QString m_logPath;

    // Reads the file anew on each call, so a check sees the messages that have reached the disk by
    // then.
    QString logText() const { return QString::fromUtf8(vmctest::readBytes(m_logPath)); }

private slots:
    // QtTest calls this before each test function and again before each data row, so no row sees
    // files or log messages left by another.
    void init()
    {
        m_temp = new vmctest::TempFolder;
        m_logPath = m_temp->file(QStringLiteral("KVLog.txt"));
        initLogFile(m_logPath);
    }

    void cleanup()
    {
        // The log lives inside the temporary folder, so it has to be closed before the folder is
        // deleted.
        closeLogFile();
        // downloadFolderFromUserRecord installs callbacks that refer to its local variables.
        // Replacing them with empty ones here keeps later tests from calling into variables that
        // no longer exist.
        UtilFunction::setUserRecordAccess({}, {});
        delete m_temp;
        m_temp = nullptr;
    }

    void makePathOfExistingFolderChangesNothing()
    {
        const QString path = m_temp->path();
        QCOMPARE(UtilFunction::makePath(path), path);
        // Only folders are listed, so the log file that init put here does not disturb the
        // comparison.
        QCOMPARE(QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    }

    void makePathCreatesMissingLevels()
    {
        const QString path = m_temp->file(QStringLiteral("a/b/c"));
        QCOMPARE(UtilFunction::makePath(path), path);
        QVERIFY(QFileInfo(path).isDir());

        // The returned text keeps its trailing slash, while the check on disk uses the same path
        // without it.
        const QString trailing = m_temp->file(QStringLiteral("d/e/"));
        QCOMPARE(UtilFunction::makePath(trailing), trailing);
        QVERIFY(QFileInfo(m_temp->file(QStringLiteral("d/e"))).isDir());
    }

    // A name without a slash is relative, so the result depends on the working directory of the
    // process. The test points that at the temporary folder and restores it before cleanup deletes
    // the folder.
    void makePathWithoutSlashEnds()
    {
        const QString before = QDir::currentPath();
        QDir::setCurrent(m_temp->path());
        QCOMPARE(UtilFunction::makePath(QStringLiteral("plain")), QStringLiteral("plain"));
        QVERIFY(QFileInfo(m_temp->file(QStringLiteral("plain"))).isDir());
        QDir::setCurrent(before);
        // QString comparison treats null and empty as equal, so either result passes.
        QCOMPARE(UtilFunction::makePath(QString()), QString());
    }

    // A plain file stands where the parent folder would have to be, so creation cannot succeed.
    // The path is still returned unchanged, which means callers cannot take the return value as
    // proof that the folder exists.
    void makePathUnderAFileNamesAMissingFolder()
    {
        const QString file = m_temp->write(QStringLiteral("blocker"), "x");
        const QString path = file + QStringLiteral("/sub");
        QCOMPARE(UtilFunction::makePath(path), path);
        QVERIFY(!QFileInfo(path).exists());
    }

    void removeDirectoryRemovesReadOnlyFiles()
    {
        const QString root = m_temp->file(QStringLiteral("tree"));
        // The file sits in a dot folder two levels down. A listing that skips hidden entries would
        // leave .hidden behind, and the root could then not be removed.
        const QString locked = m_temp->write(QStringLiteral("tree/sub/.hidden/locked.txt"), "data");
        m_temp->write(QStringLiteral("tree/top.txt"), "data");
        QFile::setPermissions(locked, QFile::ReadOwner);
        UtilFunction::removeDirectory(root);
        QVERIFY(!QFileInfo::exists(root));
    }

    // Covers links to a folder, to a file and to nothing. In each case the link itself has to go
    // while the data it points at stays.
    void removeDirectoryNeverFollowsLinks()
    {
        const QString outside = m_temp->write(QStringLiteral("outside/keep.txt"), "keep");
        const QString root = m_temp->file(QStringLiteral("data"));
        m_temp->write(QStringLiteral("data/own.txt"), "own");
        QVERIFY(QFile::link(QFileInfo(outside).absolutePath(), root + QStringLiteral("/linkdir")));
        QVERIFY(QFile::link(outside, root + QStringLiteral("/linkfile")));
        // An existence check follows the link and reports false for this one, although the link
        // still occupies an entry that would keep the folder from being removed.
        QVERIFY(QFile::link(m_temp->file(QStringLiteral("missing")), root + QStringLiteral("/dangling")));

        UtilFunction::removeDataFolder(root);
        QVERIFY(!QFileInfo::exists(root));
        QCOMPARE(vmctest::readBytes(outside), QByteArray("keep"));

        // A link given as the folder itself is removed as a link.
        const QString topLink = m_temp->file(QStringLiteral("toplink"));
        QVERIFY(QFile::link(QFileInfo(outside).absolutePath(), topLink));
        UtilFunction::removeDirectory(topLink);
        // Asks for the link itself, because an existence check would follow it to the outside
        // folder, which is meant to survive.
        QVERIFY(!QFileInfo(topLink).isSymLink());
        QCOMPARE(vmctest::readBytes(outside), QByteArray("keep"));
    }

    // Matching ignores case and uses the whole suffix after the last dot of the file name:
    // "a.b.qwt" counts as qwt, while "file.jp" must not pass as the beginning of jpg.
    void supportFileFormat_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("supported");
        QTest::newRow("upper-case JPG") << "/x/photo.JPG" << true;
        QTest::newRow("raw cr2") << "shot.cr2" << true;
        QTest::newRow("raw crw") << "shot.CRW" << true;
        QTest::newRow("native") << "lesson.qwd" << true;
        QTest::newRow("template") << "a.b.qwt" << true;
        QTest::newRow("svg") << "icon.svg" << true;
        QTest::newRow("text") << "notes.txt" << false;
        QTest::newRow("partial .p") << "file.p" << false;
        QTest::newRow("partial .jp") << "file.jp" << false;
        QTest::newRow("star") << "file.*" << false;
        QTest::newRow("no dot") << "README" << false;
        // The only dot belongs to the folder, so a search for the last dot in the full path would
        // wrongly find a suffix here.
        QTest::newRow("dot in folder only") << "/pics.png/file" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("trailing dot") << "file." << false;
    }

    void supportFileFormat()
    {
        QFETCH(QString, name);
        QFETCH(bool, supported);
        QCOMPARE(UtilFunction::supportFileFormat(name), supported);
    }

    void httpsUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        QTest::newRow("capital http") << "HTTP://example.org/a?b=1" << "https://example.org/a?b=1";
        QTest::newRow("already https") << "https://example.org/x" << "https://example.org/x";
        QTest::newRow("no scheme") << "example.org/x" << "https://example.org/x";
        QTest::newRow("empty") << "" << "https://";
    }

    void httpsUrl()
    {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        QCOMPARE(UtilFunction::toHttpsUrl(url), expected);
    }

    void colourTexts()
    {
        // The text form puts alpha first and uses lower-case digits, whereas the QColor
        // constructor takes alpha last: 0x80 moves from the fourth argument to the front of
        // "#8012ab0f".
        QCOMPARE(UtilFunction::colorToArgbName(QColor(0x12, 0xAB, 0x0F, 0x80)), QStringLiteral("#8012ab0f"));
        QCOMPARE(UtilFunction::colorFromName(QStringLiteral("#8012ab0f")), QColor(0x12, 0xAB, 0x0F, 0x80));
        QCOMPARE(UtilFunction::colorFromName(QStringLiteral("#f00")), QColor(255, 0, 0));
        QCOMPARE(UtilFunction::colorFromName(QStringLiteral("red")), QColor(Qt::red));
        QVERIFY(!UtilFunction::colorFromName(QStringLiteral("nocolour")).isValid());
    }

    void saveJsonCompressed()
    {
        const QString path = m_temp->file(QStringLiteral("events.json"));
        QJsonObject json{{QStringLiteral("name"), QStringLiteral("Grüße")}, {QStringLiteral("n"), 3}};
        UtilFunction::saveJsonFile(path, json, true);
        const QByteArray bytes = vmctest::readBytes(path);
        const QByteArray text = QJsonDocument(json).toJson(QJsonDocument::Indented);
        // Qt's compressed format starts with the uncompressed length as four big-endian bytes,
        // followed by the zlib stream. The length counts UTF-8 bytes, so "ü" and "ß" add two each.
        QCOMPARE(qFromBigEndian<quint32>(bytes.constData()), quint32(text.size()));
        QCOMPARE(qUncompress(bytes), text);

        UtilFunction::saveJsonFile(path, json, false);
        // The plain form is compared as a parsed object, which leaves its indentation open.
        QCOMPARE(QJsonDocument::fromJson(vmctest::readBytes(path)).object(), json);
    }

    // The record file as the record writer leaves it, read back by Python's zlib.
    void compressedJsonFileReadsElsewhere()
    {
        const QString path = m_temp->file(QStringLiteral("record.json"));
        // The target already exists, so the write has to replace old content instead of filling a
        // new file.
        m_temp->write(QStringLiteral("record.json"), "a much longer previous content that must go entirely");
        QJsonObject json{{QStringLiteral("group"), QJsonObject{{QStringLiteral("key"), QStringLiteral("Grüße")}}}};
        saveCompressedJsonFile(path, json);
        const QByteArray bytes = vmctest::readBytes(path);
        const QByteArray text = QJsonDocument(json).toJson(QJsonDocument::Indented);
        QCOMPARE(qFromBigEndian<quint32>(bytes.constData()), quint32(text.size()));
        QProcess python;
        // The script skips the four length bytes, decompresses the rest, checks the length and
        // writes to the binary output stream, so no text encoding or newline conversion alters the
        // bytes. The path is passed as a separate argument and needs no quoting.
        python.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import sys,zlib,struct;d=open(sys.argv[1],'rb').read();"
                                     "n=struct.unpack('>I',d[:4])[0];t=zlib.decompress(d[4:]);"
                                     "assert len(t)==n;sys.stdout.buffer.write(t)"),
                      path});
        // Also fails if python3 could not be started, so this test needs it on the search path.
        QVERIFY(python.waitForFinished(30000));
        QCOMPARE(python.exitCode(), 0);
        QCOMPARE(python.readAllStandardOutput(), text);

        const QString blocked = m_temp->write(QStringLiteral("plain"), "x") + QStringLiteral("/sub.json");
        saveCompressedJsonFile(blocked, json);
        QVERIFY(logText().contains(QStringLiteral("Function:saveCompressedJsonFile  Msg:") + blocked));
    }

    void failedWholeWriteKeepsOldFileAndLogs()
    {
        const QString path = m_temp->write(QStringLiteral("keep.bin"), "old content");
        // Empty data counts as a write error even when replacing, and the old file must survive
        // it. A plain truncating open would already have lost the content.
        UtilFunction::writeFile(path, QByteArray(), false);
        QCOMPARE(vmctest::readBytes(path), QByteArray("old content"));
        QVERIFY(logText().contains(QStringLiteral("Function:UtilFunction::writeFile  Msg:") + path
                                   + QStringLiteral("write error.")));

        const QString blocked = m_temp->write(QStringLiteral("file"), "x") + QStringLiteral("/sub.json");
        UtilFunction::saveJsonFile(blocked, QJsonObject(), false);
        QVERIFY(logText().contains(QStringLiteral("Function:UtilFunction::saveJsonFile  Msg:") + blocked
                                   + QStringLiteral("open error.")));
        // Accepts whatever folder prefix has no spaces and leaves the line number open, so edits
        // that move code within the source file do not break the check.
        QVERIFY(QRegularExpression(QStringLiteral("File:\\S*UtilFunction\\.cpp  Line:\\d+  Function:"))
                    .match(logText())
                    .hasMatch());
    }

    void writeFileReplacesAndAppends()
    {
        const QString path = m_temp->file(QStringLiteral("data.bin"));
        UtilFunction::writeFile(path, "first", false);
        UtilFunction::writeFile(path, "second", false);
        QCOMPARE(vmctest::readBytes(path), QByteArray("second"));
        UtilFunction::writeFile(path, "+more", true);
        QCOMPARE(vmctest::readBytes(path), QByteArray("second+more"));

        // Appending nothing is reported as a write error as well, just like replacing with
        // nothing.
        UtilFunction::writeFile(path, QByteArray(), true);
        QVERIFY(logText().contains(path + QStringLiteral("write error.")));
        const QString blocked = m_temp->write(QStringLiteral("plain"), "x") + QStringLiteral("/a.bin");
        UtilFunction::writeFile(blocked, "x", true);
        QVERIFY(logText().contains(blocked + QStringLiteral("open error.")));
    }

    // Eight workers append 100 records each to one file. The order of records is left open; what
    // counts is that none is lost or split by another.
    void concurrentAppendsStayWhole()
    {
        const QString path = m_temp->file(QStringLiteral("append.log"));
        const int threads = 8;
        const int records = 100;
        QList<int> workers;
        for (int i = 0; i < threads; ++i)
            workers << i;
        // Returns only after all workers have finished, so the file is complete when it is read
        // below.
        QtConcurrent::blockingMap(workers, [&](int worker) {
            for (int r = 0; r < records; ++r) {
                // Worker 3 writes "<3:", then 2000 times "d", then ">" and a newline. The long run
                // of one letter makes bytes from another worker show up.
                const QByteArray record = QByteArray("<") + QByteArray::number(worker) + ':'
                    + QByteArray(2000, char('a' + worker)) + ">\n";
                UtilFunction::writeFile(path, record, true);
            }
        });
        const QList<QByteArray> lines = vmctest::readBytes(path).split('\n');
        // The newline after the last record produces one empty final piece, hence 801 pieces for
        // 800 records.
        QCOMPARE(lines.size(), threads * records + 1);
        // One captured letter plus 1999 repeats of it make up the 2000 bytes of a record.
        QRegularExpression whole(QStringLiteral("^<(\\d):([a-h])\\2{1999}>$"));
        for (int i = 0; i < threads * records; ++i)
            QVERIFY2(whole.match(QString::fromLatin1(lines.at(i))).hasMatch(), lines.at(i).left(40).constData());
    }

    void diskFreeSpace()
    {
        QVERIFY(UtilFunction::getDiskFreeSpace(m_temp->path()) > 0);
        // A path that does not exist gives -1, which keeps failure distinct from a full disk with
        // 0 bytes free.
        QCOMPARE(UtilFunction::getDiskFreeSpace(QStringLiteral("/no/such/volume/here")), qint64(-1));
    }

    // Walks up the order of preference: the home folder if neither exists, then Picture, then
    // Pictures, which wins even when both are there.
    void pictureFolderFallsBackToHome()
    {
        const QString home = QDir::homePath();
        // rmdir removes empty folders only, so this test needs a home whose Pictures folder is
        // empty or absent.
        QDir(home).rmdir(QStringLiteral("Pictures"));
        QCOMPARE(UtilFunction::getDefaultPictureDir(), home);
        QVERIFY(QDir(home).mkdir(QStringLiteral("Picture")));
        QCOMPARE(UtilFunction::getDefaultPictureDir(), home + QStringLiteral("/Picture"));
        QVERIFY(QDir(home).mkdir(QStringLiteral("Pictures")));
        QCOMPARE(UtilFunction::getDefaultPictureDir(), home + QStringLiteral("/Pictures"));
        // These folders lie in the home folder, which cleanup does not tidy, so the test removes
        // them itself.
        QDir(home).rmdir(QStringLiteral("Pictures"));
        QDir(home).rmdir(QStringLiteral("Picture"));
    }

    void downloadFolderFromUserRecord()
    {
        QVariantMap record{{QStringLiteral("dirparams"), QVariantMap{{QStringLiteral("other"), 1}}},
                           {QStringLiteral("localpic"), QVariantMap{{QStringLiteral("curdir"), QStringLiteral("/p")}}}};
        int writes = 0;
        // Without a main window there is no record: the picture folder answers and nothing is stored.
        UtilFunction::setDownloadDir(QStringLiteral("/ignored"));
        QCOMPARE(UtilFunction::getDownloadDir(), UtilFunction::getDefaultPictureDir());

        // Both callbacks work on the locals by reference: record stands for the stored user data
        // and writes counts how often it is saved.
        UtilFunction::setUserRecordAccess([&] { return record; },
                                          [&](const QVariantMap &changed) {
                                              record = changed;
                                              ++writes;
                                          });
        QCOMPARE(UtilFunction::getDownloadDir(), UtilFunction::getDefaultPictureDir());
        UtilFunction::setDownloadDir(QStringLiteral("/data/Downloads"));
        QCOMPARE(writes, 1);
        QCOMPARE(UtilFunction::getDownloadDir(), QStringLiteral("/data/Downloads"));
        // Setting the folder must merge into the record: the neighbouring key in the same map and
        // the unrelated localpic map both stay.
        QCOMPARE(record.value(QStringLiteral("dirparams")).toMap().value(QStringLiteral("other")).toInt(), 1);
        QCOMPARE(record.value(QStringLiteral("localpic")).toMap().value(QStringLiteral("curdir")).toString(),
                 QStringLiteral("/p"));
        // Setting the value that is already stored must not save again, so the count stays at 1.
        UtilFunction::setDownloadDir(QStringLiteral("/data/Downloads"));
        QCOMPARE(writes, 1);
    }
};

VMC_TEST_CLASS(TestUtilFiles)
#include "tst_utilfiles.moc"
