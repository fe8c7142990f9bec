/*
 * Tests listing and extracting zip archives, above all that no entry can write outside the
 * destination folder. Two archives are made once by python3 scripts and then only read: one mixes
 * two ordinary entries with names and a link that must be refused, the other holds 20 binary files
 * with predictable content. The tests extract into fresh temporary folders and compare sorted
 * listings of everything below them, so an unexpected file shows up as well as a missing one. The
 * last test extracts the same archive from several threads at once.
 */
#include "TestFixtures.h"
#include "TestMain.h"

#include "framework/ZipUtil.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// Archives are made with python3's zipfile, an independent writer that lets a
// test put hostile names and link entries into them.
bool runPython(const QString &script, const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess python;
    python.start(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), script} + arguments);
    // A timeout after 60 seconds, a python3 that cannot be started, a crash and a non-zero exit
    // code all count as failure. The script's error text goes to the log, since the caller sees
    // just false.
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        qWarning() << python.readAllStandardError();
        return false;
    }
    // Filled only on success; after a failure the caller's array is left as it was.
    if (output)
        *output = python.readAllStandardOutput();
    return true;
}

// The hostile archive: two safe entries among names that must never be written.
const char kHostileScript[] = R"(
import stat, sys, zipfile
path, absolute = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('dir/sub/ok.txt', 'nested')
    z.writestr('../x', 'parent')
    z.writestr('dir/../../y', 'parent again')
    z.writestr(absolute, 'absolute')
    z.writestr('dir\\evil.txt', 'backslash')
    z.writestr('C:/drive.txt', 'drive')
    z.writestr('nulXname.txt', 'nul')
    link = zipfile.ZipInfo('link')
    link.external_attr = (stat.S_IFLNK | 0o777) << 16
    z.writestr(link, '/etc')
    z.writestr('top.txt', 'top')
data = open(path, 'rb').read().replace(b'nulXname', b'nul\x00name')
open(path, 'wb').write(data)
)";

// Byte j of file i is (7 * i + j) % 251, so the files have different content that a test can
// compute without storing it. The base has two blocks more than size / 251: for 50000 bytes that
// is 201 * 251 = 50451, enough for the largest start, 250, plus the size. The names are printed as
// JSON for the listing test.
const char kPlainScript[] = R"(
import json, sys, zipfile
path, count, size = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('folder/', '')
    base = bytes(range(251)) * (size // 251 + 2)
    for i in range(count):
        start = (i * 7) % 251
        z.writestr('folder/f%03d.bin' % i, base[start:start + size])
    z.writestr('readme.txt', 'hello')
    print(json.dumps(z.namelist()))
)";

// A file that cannot be opened reads as an empty string, so callers compare with text that is not
// empty.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every path below `root` (files, folders and links), relative to it.
QStringList snapshot(const QString &root)
{
    QStringList paths;
    // Hidden and System make dot files and broken links visible too. Links are listed but not
    // entered, because FollowSymlinks is not given.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(QDir(root).relativeFilePath(it.next()));
    // The iterator promises no order, and callers compare whole lists.
    paths.sort();
    return paths;
}

} // namespace

class ZipUtilTest : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests in the class and kept until the test object goes, so the archives are
    // made just once.
    vmctest::TempFolder m_folder;
    QString m_hostile;
    QString m_plain;
    QStringList m_plainNames;
    // The absolute path stored as an entry name in the hostile archive. No test creates this file,
    // so its existence would mean that an extraction followed the name.
    QString m_absoluteVictim;

private slots:
    // Runs once before the other tests. If a script fails here, Qt Test skips them.
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        m_hostile = m_folder.file(QStringLiteral("archives/hostile.zip"));
        m_plain = m_folder.file(QStringLiteral("archives/plain.zip"));
        // Python's zipfile creates the archive but not its parent folder.
        QVERIFY(QDir().mkpath(m_folder.file(QStringLiteral("archives"))));
        m_absoluteVictim = m_folder.file(QStringLiteral("absolute-victim.txt"));
        QVERIFY(runPython(QString::fromLatin1(kHostileScript), {m_hostile, m_absoluteVictim}));
        QByteArray names;
        QVERIFY(runPython(QString::fromLatin1(kPlainScript), {m_plain, QStringLiteral("20"), QStringLiteral("50000")}, &names));
        for (const QJsonValue &name : QJsonDocument::fromJson(names).array())
            m_plainNames.append(name.toString());
        // One folder entry, 20 binary files and the readme.
        QCOMPARE(m_plainNames.size(), 22);
    }

    void listsEntriesInDirectoryOrder()
    {
        // The old content shows that the list is replaced and not appended to.
        QStringList entries{QStringLiteral("stale")};
        QVERIFY(zipGetFileList(entries, m_plain));
        QCOMPARE(entries, m_plainNames);
        QStringList again;
        // The overload with the arguments the other way round has to give the same list.
        QVERIFY(zipGetFileList(m_plain, again));
        QCOMPARE(again, m_plainNames);
    }

    void listingANonZipFails_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text") << QByteArray("just some text, not an archive");
        QTest::newRow("empty") << QByteArray();
        // The length is given because the last byte is NUL, and a plain C string would end before
        // it. The data starts like a zip entry and then stops.
        QTest::newRow("truncated zip") << QByteArray("PK\x03\x04\x14\x00", 6);
    }

    void listingANonZipFails()
    {
        QFETCH(QByteArray, content);
        const QString path = m_folder.write(QStringLiteral("not-a-zip/%1").arg(QTest::currentDataTag()), content);
        QStringList entries{QStringLiteral("stale")};
        QVERIFY(!zipGetFileList(entries, path));
        // A failed listing must also clear the list, or the caller could take stale names for real
        // ones.
        QVERIFY(entries.isEmpty());
        QVERIFY(!zipGetFileList(entries, m_folder.file(QStringLiteral("missing.zip"))));
        vmctest::TempFolder dest;
        QVERIFY(!zipExtractFile(dest.file(QStringLiteral("out")), path, {}));
    }

    // An empty map asks for every entry. The result is false because some were refused, yet a
    // refusal does not stop the run: top.txt is the last entry and is still written.
    void hostileArchiveWritesOnlySafeEntries()
    {
        vmctest::TempFolder root;
        const QString dest = root.file(QStringLiteral("dest/"));
        root.write(QStringLiteral("neighbour.txt"), "untouched");
        // Taken before the extraction, so that whatever appears beside the destination can be
        // noticed.
        const QStringList before = snapshot(root.path());

        QStringList extracted;
        QVERIFY(!zipExtractFile(dest, m_hostile, QMap<QString, bool>(), &extracted));
        extracted.sort();
        QCOMPARE(extracted, QStringList({QStringLiteral("dir/sub/ok.txt"), QStringLiteral("top.txt")}));
        QCOMPARE(readText(root.file(QStringLiteral("dest/dir/sub/ok.txt"))), QStringLiteral("nested"));
        QCOMPARE(readText(root.file(QStringLiteral("dest/top.txt"))), QStringLiteral("top"));
        QCOMPARE(snapshot(dest),
                 QStringList({QStringLiteral("dir"), QStringLiteral("dir/sub"), QStringLiteral("dir/sub/ok.txt"),
                              QStringLiteral("top.txt")}));

        // Nothing beside the destination changed, and the absolute entry was not written.
        QStringList after = snapshot(root.path());
        // Drops the destination and its content, leaving just the surroundings to compare.
        after.erase(std::remove_if(after.begin(), after.end(),
                                   [](const QString &path) { return path.startsWith(QLatin1String("dest")); }),
                    after.end());
        QCOMPARE(after, before);
        QVERIFY(!QFileInfo::exists(m_absoluteVictim));
        // The archive lies in a subfolder of m_folder, so "../x" resolved from the archive's own
        // folder would end up here.
        QVERIFY(!QFileInfo::exists(m_folder.file(QStringLiteral("x"))));
    }

    void listingShowsHostileNamesUncut()
    {
        QStringList entries;
        QVERIFY(zipGetFileList(entries, m_hostile));
        QCOMPARE(entries.size(), 9);
        QVERIFY(entries.contains(QStringLiteral("../x")));
        // The script swaps an X for a NUL byte after writing, which keeps the length and so all
        // offsets in the archive. The name must be listed in full and not cut at the NUL.
        QVERIFY(entries.contains(QStringLiteral("nul") + QChar(0) + QStringLiteral("name.txt")));
    }

    // The column written holds the files expected afterwards, and result is false as soon as one
    // wanted name was refused or not found.
    void namedEntries_data()
    {
        QTest::addColumn<QStringList>("wanted");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("written");
        // Named extraction drops the folders, whereas extracting everything keeps them.
        QTest::newRow("nested entry lands under its base name")
            << QStringList{QStringLiteral("dir/sub/ok.txt")} << true << QStringList{QStringLiteral("ok.txt")};
        // The missing name makes the call fail, but the entry that exists is written all the same.
        QTest::newRow("missing entry") << QStringList{QStringLiteral("top.txt"), QStringLiteral("absent.txt")} << false
                                       << QStringList{QStringLiteral("top.txt")};
        QTest::newRow("parent escape") << QStringList{QStringLiteral("../x")} << false << QStringList();
        QTest::newRow("escape through a folder") << QStringList{QStringLiteral("dir/../../y")} << false << QStringList();
        QTest::newRow("backslash") << QStringList{QStringLiteral("dir\\evil.txt")} << false << QStringList();
        QTest::newRow("drive letter") << QStringList{QStringLiteral("C:/drive.txt")} << false << QStringList();
        QTest::newRow("link") << QStringList{QStringLiteral("link")} << false << QStringList();
        // Asking for the part before the NUL must not match the longer entry, which it would if
        // names were compared as C strings.
        QTest::newRow("cut name") << QStringList{QStringLiteral("nul")} << false << QStringList();
        QTest::newRow("name with NUL") << QStringList{QStringLiteral("nul") + QChar(0) + QStringLiteral("name.txt")}
                                       << false << QStringList();
    }

    void namedEntries()
    {
        QFETCH(QStringList, wanted);
        QFETCH(bool, result);
        QFETCH(QStringList, written);
        vmctest::TempFolder root;
        const QString dest = root.file(QStringLiteral("named")); // no trailing slash: one is added
        QMap<QString, bool> map;
        for (const QString &name : wanted)
            map.insert(name, true);
        // A false flag means not wanted. The archive has no such entry, so treating the name as
        // wanted would turn the first row's success into a failure.
        map.insert(QStringLiteral("readme-not-wanted"), false);
        QStringList extracted;
        QCOMPARE(zipExtractFile(dest, m_hostile, map, &extracted), result);
        QCOMPARE(extracted, written);
        QCOMPARE(snapshot(dest), written);
        // The pattern keeps paths that do not start with "named", so the list holds whatever was
        // written beside the destination.
        QCOMPARE(snapshot(root.path()).filter(QRegularExpression(QStringLiteral("^(?!named)"))), QStringList());
    }

    void namedEntryReplacesFilesButNeverFollowsLinks()
    {
        vmctest::TempFolder root;
        const QString dest = root.file(QStringLiteral("dest/"));
        root.write(QStringLiteral("dest/top.txt"), "old");
        const QString victim = root.write(QStringLiteral("victim.txt"), "precious");
        // The destination already holds a link under the name to be written. Writing through it
        // would overwrite the victim, so the link itself has to be replaced by a regular file.
        QVERIFY(QFile::link(victim, root.file(QStringLiteral("dest/ok.txt"))));

        QVERIFY(zipExtractFile(dest, m_hostile, {{QStringLiteral("top.txt"), true}, {QStringLiteral("dir/sub/ok.txt"), true}}));
        QCOMPARE(readText(root.file(QStringLiteral("dest/top.txt"))), QStringLiteral("top"));
        QCOMPARE(readText(root.file(QStringLiteral("dest/ok.txt"))), QStringLiteral("nested"));
        QVERIFY(!QFileInfo(root.file(QStringLiteral("dest/ok.txt"))).isSymLink());
        QCOMPARE(readText(victim), QStringLiteral("precious"));
        // No temporary files are left behind.
        QCOMPARE(snapshot(dest), QStringList({QStringLiteral("ok.txt"), QStringLiteral("top.txt")}));
    }

    void linkedFolderInsideTheDestinationIsNotFollowed()
    {
        vmctest::TempFolder root;
        QVERIFY(QDir().mkpath(root.file(QStringLiteral("outside"))));
        QVERIFY(QDir().mkpath(root.file(QStringLiteral("dest"))));
        // The entry dir/sub/ok.txt would pass through this link and land in outside. The call
        // returns false for this archive in any case, so the empty folder is what decides.
        QVERIFY(QFile::link(root.file(QStringLiteral("outside")), root.file(QStringLiteral("dest/dir"))));
        QVERIFY(!zipExtractFile(root.file(QStringLiteral("dest")), m_hostile, {}));
        QVERIFY(snapshot(root.file(QStringLiteral("outside"))).isEmpty());
    }

    void templateFormTakesNonZeroFlags()
    {
        vmctest::TempFolder root;
        // Flags may be ints: 2 counts as wanted like any non-zero value, while 0 leaves out an
        // entry that does exist.
        QMap<QString, int> wanted{{QStringLiteral("top.txt"), 2}, {QStringLiteral("dir/sub/ok.txt"), 0}};
        QStringList extracted;
        QVERIFY(zipExtractFile(root.file(QStringLiteral("t")), m_hostile, wanted, &extracted));
        QCOMPARE(extracted, QStringList{QStringLiteral("top.txt")});
    }

    void unwritableDestinationFails()
    {
        vmctest::TempFolder root;
        // A regular file stands where a folder is needed, so no folder can be created below it.
        // Unlike a permission bit, this also stops a root user.
        const QString blocker = root.write(QStringLiteral("file"), "x");
        QVERIFY(!zipExtractFile(blocker + QStringLiteral("/sub/"), m_plain, {}));
        QVERIFY(!zipExtractFile(QString(), m_plain, {}));
    }

    void concurrentExtractionIntoSeparateFolders()
    {
        vmctest::TempFolder root;
        constexpr int kThreads = 8;
        std::vector<std::thread> threads;
        // The threads count failures here and the main thread checks the sum, because a QCOMPARE
        // inside the lambda would return from the lambda alone.
        std::atomic<int> failures{0};
        for (int t = 0; t < kThreads; ++t) {
            const QString dest = root.file(QStringLiteral("worker%1/").arg(t));
            threads.emplace_back([this, dest, &failures] {
                // The second and third rounds write over the files of the round before, so
                // replacing is tested under load as well.
                for (int round = 0; round < 3; ++round) {
                    QStringList extracted;
                    // 21 is the 20 binary files plus the readme; the folder entry is not reported
                    // as extracted.
                    if (!zipExtractFile(dest, m_plain, {}, &extracted) || extracted.size() != 21)
                        ++failures;
                }
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        QCOMPARE(failures.load(), 0);

        // Every copy is complete and equal to what python wrote.
        for (int t = 0; t < kThreads; ++t) {
            const QString folder = root.file(QStringLiteral("worker%1").arg(t));
            QCOMPARE(snapshot(folder).size(), 22); // folder + 20 files + readme
            QFile file(folder + QStringLiteral("/folder/f007.bin"));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            QCOMPARE(bytes.size(), 50000);
            // Looks at every 997th byte, 51 in all. At j = 997 the expected value is (49 + 997) %
            // 251 = 42.
            for (int j = 0; j < bytes.size(); j += 997)
                QCOMPARE(uchar(bytes.at(j)), uchar((7 * 7 + j) % 251));
        }
    }
};

VMC_TEST_CLASS(ZipUtilTest)

#include "tst_values_zip.moc"
