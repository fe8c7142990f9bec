// The folder scanners' index and crash-guard files: the folder key, the
// compressed index read back, and every damaged file read as empty.

#include "TestMain.h"
#include "TestFixtures.h"

#include "util/ListIndexFile.h"
#include "util/RawSuffixes.h"
#include "util/UtilFunction.h"

#include <QJsonDocument>
#include <QProcess>
#include <QtEndian>
#include <QtTest>

namespace {

// Builds the layout that qCompress uses, a four-byte big-endian length and then the zlib stream,
// but with a length of the caller's choice. That lets the rows pair a good stream with a false
// length.
QByteArray withLength(quint32 length, const QByteArray &stream)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(length, reinterpret_cast<uchar *>(bytes.data()));
    return bytes + stream;
}

// The zlib stream of qCompress, without its length.
QByteArray zlibOf(const QByteArray &text)
{
    return qCompress(text).mid(4);
}

} // namespace

// The static helpers under test work on bytes (uncompress, listOf, blackListOf) or on paths
// (readList, loadBlackList). Damage is tested on bytes, without a file; round trips and missing
// files go through a temporary folder.
class TestListIndexFile : public QObject
{
    Q_OBJECT

private slots:
    void folderKeyIsMd5OfUtf8_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("ascii") << QStringLiteral("/home/user/Pictures");
        QTest::newRow("latin-1") << QStringLiteral("/home/user/Bilder/Grüße");
        QTest::newRow("cyrillic") << QStringLiteral("/home/user/Фото");
        QTest::newRow("chinese") << QStringLiteral("/home/user/图片");
    }

    // md5sum of the path's UTF-8 bytes, so that no two folders share a key.
    void folderKeyIsMd5OfUtf8()
    {
        QFETCH(QString, folder);
        QProcess md5;
        // With no arguments md5sum hashes its standard input, which gives a reference independent
        // of the code under test.
        md5.start(QStringLiteral("md5sum"), QStringList());
        QVERIFY(md5.waitForStarted());
        md5.write(folder.toUtf8());
        // Closing the channel signals the end of input; without it md5sum would go on waiting and
        // never finish.
        md5.closeWriteChannel();
        QVERIFY(md5.waitForFinished());
        // The first 32 characters are the hex digest; the rest of the line is the input's name.
        QCOMPARE(ListIndexFile::folderKey(folder), QString::fromLatin1(md5.readAllStandardOutput().left(32)));
    }

    void foldersOutsideLatin1HaveTheirOwnKeys()
    {
        const QString photos = QStringLiteral("/home/user/Фото");
        const QString music = QStringLiteral("/home/user/Муза");
        QVERIFY(ListIndexFile::folderKey(photos) != ListIndexFile::folderKey(music));
        QVERIFY(ListIndexFile::folderKey(photos) != ListIndexFile::folderKey(QStringLiteral("/home/user/????")));
    }

    // What saveCompressedJsonFile writes comes back, and Python reads it too.
    void indexRoundTrip()
    {
        vmctest::TempFolder temp;
        const QString path = temp.file(QStringLiteral("k.list"));
        // The size is 3 * 1024 * 1024 * 1024 = 3221225472, beyond a signed 32-bit integer, so a
        // narrowing anywhere on the way would show.
        const QJsonArray rows{QJsonObject{{QStringLiteral("imgfile"), QStringLiteral("/p/Grüße.png")},
                                          {QStringLiteral("filesize"), 3.0 * 1024 * 1024 * 1024}}};
        const QJsonObject index{{QStringLiteral("version"), QStringLiteral("1.0")},
                                {QStringLiteral("filepath"), QStringLiteral("/p")},
                                {QStringLiteral("imagecount"), 1},
                                {QStringLiteral("list"), rows}};
        saveCompressedJsonFile(path, index);
        QCOMPARE(ListIndexFile::readList(path), rows);
        // The stored text is the indented form that toJson() gives by default, compared byte for
        // byte.
        QCOMPARE(ListIndexFile::uncompress(vmctest::readBytes(path)), QJsonDocument(index).toJson());
        // Python skips the four length bytes, inflates the rest and asserts that the big-endian
        // length equals the inflated size, so the format does not depend on Qt's own reader.
        const vmctest::PythonRun run = vmctest::runPython(
            QStringLiteral("import sys,zlib,struct,json;d=sys.stdin.buffer.read();"
                           "t=zlib.decompress(d[4:]);assert struct.unpack('>I',d[:4])[0]==len(t);"
                           "print(json.loads(t)['list'][0]['filesize'])"),
            vmctest::readBytes(path));
        QVERIFY2(run.ok(), run.err.constData());
        QCOMPARE(run.out.trimmed(), QByteArray("3221225472"));
        // A missing file reads as an empty list, just as a damaged one does.
        QCOMPARE(ListIndexFile::readList(temp.file(QStringLiteral("missing.list"))), QJsonArray());
    }

    void damagedIndexReadsEmpty_data()
    {
        // The text holds one row, so wrongly accepting a damaged form of it would give a non-empty
        // list.
        const QByteArray text = R"({"list": [{"imgfile": "/a.png"}]})";
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("length only") << withLength(quint32(text.size()), QByteArray());
        QTest::newRow("truncated") << withLength(quint32(text.size()), zlibOf(text).left(10));
        QTest::newRow("not zlib") << withLength(quint32(text.size()), text);
        // The text has 33 bytes. This row claims 32 and the next 34, and both are refused although
        // the stream itself is intact: the length must match exactly.
        QTest::newRow("length too short") << withLength(quint32(text.size() - 1), zlibOf(text));
        QTest::newRow("length too long") << withLength(quint32(text.size() + 1), zlibOf(text));
        // The claim is 4294967295 bytes, the largest the field can hold, for a stream that
        // inflates to 33.
        QTest::newRow("length of 4 GiB") << withLength(0xffffffffu, zlibOf(text));
        // Without a prefix the first four characters stand where the length belongs.
        QTest::newRow("plain JSON") << text;
        const QByteArray object = R"({"list": {"imgfile": "/a.png"}})";
        // From here on the length and the stream are right, and the JSON inside is at fault: first
        // the type of "list", then the type of the root, then text that breaks off.
        QTest::newRow("list is an object") << withLength(quint32(object.size()), zlibOf(object));
        const QByteArray array = R"([{"imgfile": "/a.png"}])";
        QTest::newRow("an array") << withLength(quint32(array.size()), zlibOf(array));
        const QByteArray broken = R"({"list": [{"imgfile": )";
        QTest::newRow("broken JSON") << withLength(quint32(broken.size()), zlibOf(broken));
    }

    void damagedIndexReadsEmpty()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(ListIndexFile::listOf(bytes), QJsonArray());
    }

    void blackListVersions_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("240306") << QByteArray(R"({"format_ver": 240306, "list": ["/a.png", "/b.psd"]})")
                                << QStringList{"/a.png", "/b.psd"};
        // One below 240306 is already too old, and the entries are dropped as a whole.
        QTest::newRow("240305") << QByteArray(R"({"format_ver": 240305, "list": ["/a.png"]})") << QStringList();
        QTest::newRow("no version") << QByteArray(R"({"list": ["/a.png"]})") << QStringList();
        // The version has to be a JSON number; the same digits as a string do not count.
        QTest::newRow("version as text") << QByteArray(R"({"format_ver": "240306", "list": ["/a"]})")
                                         << QStringList();
        QTest::newRow("not an object") << QByteArray(R"(["/a.png"])") << QStringList();
        QTest::newRow("not JSON") << QByteArray("\x89PNG") << QStringList();
        // A later version is still read, so 240306 is a lower bound and not an exact match.
        // Entries that are not strings are skipped, leaving "/c".
        QTest::newRow("list of numbers") << QByteArray(R"({"format_ver": 250000, "list": [1, "/c"]})")
                                         << QStringList{"/c"};
    }

    void blackListVersions()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, paths);
        QCOMPARE(ListIndexFile::blackListOf(bytes), paths);
    }

    // Saved and loaded again; an empty list leaves no file behind.
    void blackListFile()
    {
        vmctest::TempFolder temp;
        const QString path = temp.file(QStringLiteral("k.black"));
        ListIndexFile::saveBlackList(path, {QStringLiteral("/x/Фото.jpg")});
        QCOMPARE(ListIndexFile::loadBlackList(path), QStringList{QStringLiteral("/x/Фото.jpg")});
        QCOMPARE(QJsonDocument::fromJson(vmctest::readBytes(path)).object().value("format_ver").toInt(), 240306);
        // The file exists from the first save, so this checks that saving an empty list removes
        // it. Loading afterwards finds no file and gives an empty list.
        ListIndexFile::saveBlackList(path, {});
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(ListIndexFile::loadBlackList(path), QStringList());
    }

    // The two columns are separate tables that only overlap: "developed" is the answer of
    // getFileTypeBySuffix, "listed" is membership in rawListingSuffixes. mfw is only listed, bay
    // only developed, cr2 both.
    void rawSuffixes_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("developed");
        QTest::addColumn<bool>("listed");
        QTest::newRow("cr2") << "cr2" << true << true;
        // Matching is case-sensitive, so callers have to pass the suffix in lower case.
        QTest::newRow("CR2 (exact)") << "CR2" << false << false;
        QTest::newRow("mfw") << "mfw" << false << true;
        QTest::newRow("iiq") << "iiq" << false << true;
        QTest::newRow("bay") << "bay" << true << false;
        QTest::newRow("sti") << "sti" << true << false;
        QTest::newRow("dng") << "dng" << true << true;
        QTest::newRow("jpg") << "jpg" << false << false;
    }

    void rawSuffixes()
    {
        QFETCH(QString, suffix);
        QFETCH(bool, developed);
        QFETCH(bool, listed);
        QCOMPARE(getFileTypeBySuffix(suffix), developed);
        QCOMPARE(rawListingSuffixes().contains(suffix), listed);
    }

    void rawTablesHaveTheirSizes()
    {
        QCOMPARE(rawListingSuffixes().size(), 29);
        // Each true answer adds one. The loop tries 39 suffixes, so a total of 39 means that every
        // one of them is recognised.
        int developed = 0;
        for (const char *s : {"bay", "bmq", "cr2", "cr3", "crw", "cs1", "dc2", "dcr", "dng", "erf", "fff", "hdr", "k25",
                              "kdc", "mdc", "mos", "mrw", "nef", "orf", "pef", "pxn", "raf", "raw", "rdc", "sr2", "srf",
                              "x3f", "arw", "3fr", "cine", "ia", "kc2", "mef", "nrw", "qtk", "rw2", "sti", "rwl", "srw"})
            developed += getFileTypeBySuffix(QLatin1String(s));
        QCOMPARE(developed, 39);
    }
};

VMC_TEST_CLASS(TestListIndexFile)
#include "tst_listindexfile.moc"
