/*
 * Exercises the native archive writer and reader end to end. Sample content is written to disk,
 * read back and compared field by field, and Python's zipfile and the identify program inspect the
 * same file, so the writer is not judged by its own reader alone. Broken or unusual archives must
 * each give one specific ArchiveError, a log line and cleared content. The saving tests make a
 * write fail, get cancelled or meet awkward permissions, then check that the old document and its
 * folder are as before. The write-failure switch is static state shared by all tests, so it has to
 * be reset after each one.
 */
#include "ArchiveTestSupport.h"
#include "TestFixtures.h"
#include "TestMain.h"

#include "archive/ArchiveImage.h"
#include "archive/MainStreamCodec.h"
#include "archive/NativeArchiveReader.h"
#include "archive/NativeArchiveWriter.h"
#include "archive/ResourceKey.h"

#include "framework/JsonUtil.h"

#include <QDataStream>
#include <QJsonArray>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace archivetest;

namespace {

// testzip() returns None when every entry matches its CRC, otherwise the name of the first bad
// entry, so a sound archive prints "None" on the first line. Being statements joined by
// semicolons, the script can be extended at its end, by "; ..." or by a new line.
const char kListScript[] =
    "import zipfile,sys; z=zipfile.ZipFile(sys.argv[1]); print(z.testzip()); print(z.namelist())";

// Name, compression method, CRC and compressed size of every entry, one per line.
const char kDetailScript[] =
    "import zipfile,sys\n"
    "for i in zipfile.ZipFile(sys.argv[1]).infolist(): print(i.filename, i.compress_type, i.CRC, i.compress_size)\n";

// The order is part of the expectation: zipfile's namelist() follows the archive's central
// directory, and the test compares the whole list, so a writer that reorders its entries fails.
// Resource entries follow the order of keys().
QStringList sampleEntryNames(const CNativeArchiveContent &content)
{
    QStringList names{QStringLiteral("format.json"), QStringLiteral("kestrova.main"), QStringLiteral("preview_01.jpg"),
                      QStringLiteral("thumbs/page_1.jpg"), QStringLiteral("thumbs/page_2.jpg"),
                      QStringLiteral("original_thumbnail.png")};
    for (const QString &key : content.resources->keys())
        names.append(QStringLiteral("res/%1.png").arg(key));
    names.append(QStringLiteral("icc/profile.icc"));
    return names;
}

// Formats names the way Python prints a list of strings, so a and b become ['a', 'b']. Nothing is
// escaped, which holds as long as no name contains a quote or a backslash.
QString pythonList(const QStringList &names)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted.append(QLatin1Char('\'') + name + QLatin1Char('\''));
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Returns the format and size as one string, such as "JPEG 1024x768". If the program is missing or
// prints nothing, the result is empty, so the caller's comparison fails instead of being skipped.
QString identify(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %wx%h"), path});
    process.waitForFinished(60000);
    return QString::fromLatin1(process.readAllStandardOutput()).trimmed();
}

// What a test folder holds besides the files named.
QStringList strayFiles(const QString &folder, const QStringList &known)
{
    // A known name that is missing from the folder goes unnoticed here, so callers that need the
    // file to exist check that separately.
    QStringList files = filesBelow(folder);
    for (const QString &name : known)
        files.removeAll(name);
    return files;
}

} // namespace

// The archives built by badArchives_data are opened later by badArchives, so their folder is a
// member: a local one would be gone once the data function returned.
class TestArchiveFile : public QObject
{
    Q_OBJECT

    vmctest::TempFolder m_fixtures;

private slots:
    // Qt Test runs this after every test function and every data row, also when a failed check has
    // returned early. Without it, the limit set in interruptedSave would make the saves of later
    // tests fail.
    void cleanup() { CNativeArchiveWriter::setWriteFailureAfterBytes(-1); }

    void writtenArchiveReadsBack()
    {
        vmctest::TempFolder folder;
        const QString path = folder.file(QStringLiteral("doc.qwd"));
        const CNativeArchiveContent content = sampleContent();
        QList<int> steps;
        // The callback's return value decides whether the save goes on: true continues, false ends
        // it with Cancelled, as cancelledSaveKeepsTheOldFile shows.
        QCOMPARE(CNativeArchiveWriter::write(path, content, [&](int p) { steps.append(p); return true; }),
                 ArchiveError::None);
        QVERIFY(!QFile::exists(path + QStringLiteral(".part")));
        // The final report must be 100, and the sorted check after it allows repeated values but
        // no step backwards.
        QCOMPARE(steps.last(), 100);
        QVERIFY(std::is_sorted(steps.cbegin(), steps.cend()));

        CNativeArchiveContent read;
        // Starts at a value the reader does not give for a plain document, so the comparison with
        // 0 proves that the reader set it.
        int detail = -1;
        QCOMPARE(CNativeArchiveReader::read(path, read, detail), ArchiveError::None);
        QCOMPARE(detail, 0);
        QCOMPARE(read.info.guid, content.info.guid);
        QCOMPARE(read.info.guides, content.info.guides);
        QCOMPARE(read.info.dpi, 96);
        QCOMPARE(read.info.pages, 2);
        // Both sides are encoded again and compared as bytes, which covers everything the codec
        // writes in a single check.
        QCOMPARE(CMainStreamCodec::encode(read.data), CMainStreamCodec::encode(content.data));
        QCOMPARE(read.iccProfile, content.iccProfile);
        QCOMPARE(read.originalThumbnail.size(), content.originalThumbnail.size());
        QCOMPARE(read.resources->keys(), content.resources->keys());
        for (const QString &key : content.resources->keys()) {
            QCOMPARE(read.resources->png(key), content.resources->png(key));
            QImage image;
            QCOMPARE(read.resources->image(key, image), ArchiveError::None);
            // The key is computed from pixels, so recomputing it from the decoded picture must
            // give the name it is stored under. The conversion comes first because decoding may
            // yield another pixel format than the one the key is taken from.
            QCOMPARE(GetJsonUtil()->getImageKey(image.convertToFormat(QImage::Format_ARGB32)), key);
        }
        QVERIFY(read.passThrough.entries.isEmpty());
    }

    // Judges the file by programs that share no code with the writer. The kind is changed from the
    // sample's value so that its way into format.json is checked too.
    void independentReadersAcceptTheArchive()
    {
        vmctest::TempFolder folder;
        const QString path = folder.file(QStringLiteral("doc.qwt"));
        CNativeArchiveContent content = sampleContent();
        content.info.kind = QStringLiteral("template");
        QCOMPARE(CNativeArchiveWriter::write(path, content), ArchiveError::None);

        const QString out = folder.file(QStringLiteral("out"));
        QByteArray listing;
        // The listing is printed before the extraction runs, so the output still holds exactly two
        // lines: the testzip() result and the names.
        QVERIFY(runPython(QString::fromLatin1(kListScript) + QStringLiteral("; z.extractall(sys.argv[2])"), {path, out},
                          &listing));
        QCOMPARE(QString::fromUtf8(listing).trimmed(),
                 QStringLiteral("None\n") + pythonList(sampleEntryNames(content)));
        QCOMPARE(identify(out + QStringLiteral("/preview_01.jpg")), QStringLiteral("JPEG 1024x768"));
        QCOMPARE(identify(out + QStringLiteral("/thumbs/page_2.jpg")), QStringLiteral("JPEG 256x192"));
        QCOMPARE(identify(out + QStringLiteral("/original_thumbnail.png")), QStringLiteral("PNG 64x48"));

        // If the JSON does not parse, the object is empty and the first comparison below fails, so
        // no separate parse check is needed.
        const QJsonObject format = QJsonDocument::fromJson(readAll(out + QStringLiteral("/format.json"))).object();
        QCOMPARE(format.value(QStringLiteral("format")).toString(), QStringLiteral("kestrova-native"));
        QCOMPARE(format.value(QStringLiteral("version")).toInt(), 1);
        QCOMPARE(format.value(QStringLiteral("kind")).toString(), QStringLiteral("template"));
        QCOMPARE(format.value(QStringLiteral("guid")).toString(), content.info.guid);
        QCOMPARE(format.value(QStringLiteral("pages")).toInt(), 2);
        QCOMPARE(format.value(QStringLiteral("width")).toDouble(), 800.0);
        QCOMPARE(format.value(QStringLiteral("guides")).toArray().size(), 2);
        QCOMPARE(readAll(out + QStringLiteral("/kestrova.main")), CMainStreamCodec::encode(content.data));
    }

    // Entries of a newer writer survive load and save with their compressed
    // bytes, even when the file they came from is replaced in between.
    void foreignEntriesAreCarriedThrough()
    {
        vmctest::TempFolder folder;
        const QString path = folder.file(QStringLiteral("doc.qwd"));
        QCOMPARE(CNativeArchiveWriter::write(path, sampleContent()), ArchiveError::None);
        QByteArray before;
        // Adds one deflated entry of 300 bytes ("newer " 50 times) and one stored entry of 256
        // bytes, so both compression methods have to survive. The detail lines printed afterwards
        // are the reference for the final comparison.
        QVERIFY(runPython(QStringLiteral("import zipfile,sys\n"
                                         "with zipfile.ZipFile(sys.argv[1], 'a') as z:\n"
                                         "    z.writestr('future/notes.txt', 'newer ' * 50, zipfile.ZIP_DEFLATED)\n"
                                         "    z.writestr('future/raw.bin', bytes(range(256)), zipfile.ZIP_STORED)\n")
                              + QString::fromLatin1(kDetailScript),
                          {path}, &before));

        CNativeArchiveContent read;
        int detail = 0;
        QCOMPARE(CNativeArchiveReader::read(path, read, detail), ArchiveError::None);
        QCOMPARE(read.passThrough.entries,
                 (QStringList{QStringLiteral("future/notes.txt"), QStringLiteral("future/raw.bin")}));
        // With the source gone, the writer cannot fetch the carried entries by path; they must
        // come from what the load kept.
        QVERIFY(QFile::remove(path));

        // Saved twice: to a new file, then over that file from its own load.
        const QString copy = folder.file(QStringLiteral("copy.qwd"));
        QCOMPARE(CNativeArchiveWriter::write(copy, read), ArchiveError::None);
        CNativeArchiveContent reread;
        QCOMPARE(CNativeArchiveReader::read(copy, reread, detail), ArchiveError::None);
        // Here the file being replaced is the very one the carried entries were loaded from, so
        // their bytes must stay readable until the new file is complete.
        QCOMPARE(CNativeArchiveWriter::write(copy, reread), ArchiveError::None);

        QByteArray after;
        QVERIFY(runPython(QString::fromLatin1(kListScript) + QLatin1Char('\n') + QString::fromLatin1(kDetailScript),
                          {copy}, &after));
        QVERIFY(after.startsWith("None\n"));
        // Each line holds name, method, CRC and compressed size, so an entry that was unpacked and
        // compressed differently would show up even with the same content. Lines of other entries
        // are not compared.
        for (const QByteArray &line : before.split('\n')) {
            if (line.startsWith("future/"))
                QVERIFY2(after.split('\n').contains(line), line.constData());
        }
    }

    void badArchives_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<ArchiveError>("error");
        // The rows only collect what each archive should hold; the zips are made in one batch at
        // the end, so a row added after makeZips would point at a file that does not exist.
        QList<QPair<QString, Entries>> archives;
        auto row = [&](const char *name, const QString &fileName, const Entries &entries, ArchiveError error) {
            // Each archive gets a folder named after its index, so many rows can share a file
            // name: the first is 0/doc.qwd, the second 1/doc.qwd. The path has to be built before
            // the append, which changes the index.
            const QString path = m_fixtures.file(QString::number(archives.size()) + QLatin1Char('/') + fileName);
            QDir().mkpath(QFileInfo(path).path());
            archives.append({path, entries});
            QTest::newRow(name) << path << error;
        };

        const QByteArray main = CMainStreamCodec::encode(sampleContent().data);
        const QString format = QStringLiteral("format.json");
        const QString stream = QStringLiteral("kestrova.main");
        row("no format.json", QStringLiteral("doc.qwd"), Entries{{stream, main}}, ArchiveError::NoFormatEntry);
        row("unknown format", QStringLiteral("doc.qwd"),
            Entries{{format, formatJson("other-format")}, {stream, main}},
            ArchiveError::UnknownFormat);
        row("newer version", QStringLiteral("doc.qwd"),
            Entries{{format, formatJson("kestrova-native", 7)}, {stream, main}},
            ArchiveError::NewerFormat);
        row("format.json not json", QStringLiteral("doc.qwd"),
            Entries{{format, "{ nope"}, {stream, main}},
            ArchiveError::BadFormatEntry);
        // Two MiB of spaces is not valid JSON either, so EntryTooLarge instead of BadFormatEntry
        // shows that the size is judged before the text is parsed.
        row("format.json too big", QStringLiteral("doc.qwd"),
            Entries{{format, QByteArray(2 << 20, ' ')}, {stream, main}},
            ArchiveError::EntryTooLarge);
        row("no stream", QStringLiteral("doc.qwd"), Entries{{format, formatJson()}}, ArchiveError::NoMainStream);
        row("truncated stream", QStringLiteral("doc.qwd"),
            Entries{{format, formatJson()}, {stream, main.left(main.size() - 20)}},
            ArchiveError::TruncatedStream);
        row("stream without end", QStringLiteral("doc.qwd"),
            Entries{{format, formatJson()}, {stream, main.left(main.size() - 12)}},
            ArchiveError::TruncatedStream);
        QByteArray overrun = main;
        overrun[16] = '\x7f'; // the first chunk's length now claims far more than the stream
        row("chunk past the end", QStringLiteral("doc.qwd"),
            Entries{{format, formatJson()}, {stream, overrun}},
            ArchiveError::ChunkOverrun);
        // Everything but the extra entry is valid here and in the next row, so only the entry's
        // name can cause the refusal.
        row("entry escapes the folder", QStringLiteral("doc.qwd"),
            Entries{{format, formatJson()}, {stream, main}, {"../../../escape.txt", "outside"}},
            ArchiveError::UnsafeEntry);
        row("absolute entry", QStringLiteral("doc.qwd"),
            Entries{{format, formatJson()}, {stream, main}, {"/tmp/escape.txt", "outside"}},
            ArchiveError::UnsafeEntry);
        // Under an old file type a lone preview is taken as the document's picture, so it has to
        // pass the size limit: 100000 x 100000 pixels at 4 bytes each is 40 GB.
        row("old type, huge preview", QStringLiteral("old.qvd"),
            Entries{{"preview_01.jpg", hugePng(100000, 100000)}},
            ArchiveError::ImageTooLarge);
        row("old type, nothing usable", QStringLiteral("old.zqd"),
            Entries{{"readme.txt", "hello"}},
            ArchiveError::NotNative);
        // The same entries under doc.qwd give UnknownFormat above. The file name's type decides
        // which error is reported.
        row("old type, foreign format.json", QStringLiteral("old.qvg"),
            Entries{{format, formatJson("other-format")}, {stream, main}},
            ArchiveError::NotNative);
        QVERIFY(makeZips(archives));
    }

    void badArchives()
    {
        QFETCH(QString, path);
        QFETCH(ArchiveError, error);
        const QString fileName = QFileInfo(path).fileName();
        // Taken before the read and compared as a whole afterwards, so a file added or lost
        // anywhere below the temporary folder counts.
        const QStringList tempBefore = filesBelow(QDir::tempPath());

        LogRecorder log;
        CNativeArchiveContent content;
        // A leftover value that the reader has to clear: on failure the content must end up empty,
        // not merely untouched.
        content.info.guid = QStringLiteral("stale");
        int detail = -1;
        QCOMPARE(CNativeArchiveReader::read(path, content, detail), error);
        QVERIFY2(!log.isEmpty(), "a refused file leaves a log line");
        QVERIFY(log.lines().join(QLatin1Char('\n')).contains(fileName));
        QVERIFY(content.info.guid.isEmpty() && content.data.pages.isEmpty() && !content.resources);
        // Nothing stays behind, inside the temporary folder or beside it.
        QCOMPARE(filesBelow(QDir::tempPath()), tempBefore);
        // Checked by name because the listing does not cover these places in every setup: the
        // temporary folder follows TMPDIR and need not be /tmp, and its parent is never listed.
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/escape.txt")));
        QVERIFY(!QFile::exists(QDir::tempPath() + QStringLiteral("/../escape.txt")));
    }

    void unreadableFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<ArchiveError>("error");
        QTest::newRow("text") << QByteArray("just some text") << ArchiveError::NotZip;
        QTest::newRow("empty") << QByteArray() << ArchiveError::NotZip;
        // The length is given because the literal contains zero bytes, at the first of which a
        // plain C string would end. A local header's start without a central directory is no
        // archive that can be opened.
        QTest::newRow("zip header only") << QByteArray("PK\x03\x04\x14\0\0\0", 8) << ArchiveError::NotZip;
    }

    void unreadableFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(ArchiveError, error);
        vmctest::TempFolder folder;
        LogRecorder log;
        CNativeArchiveContent content;
        int detail = 0;
        // The same content object then goes through a second failing read, of a file that does not
        // exist, which must give its own error.
        QCOMPARE(CNativeArchiveReader::read(folder.write(QStringLiteral("doc.qwd"), bytes), content, detail), error);
        QCOMPARE(CNativeArchiveReader::read(folder.file(QStringLiteral("missing.qwd")), content, detail),
                 ArchiveError::FileNotFound);
        // One line for each of the two failed reads: a failure that is logged twice, or not at
        // all, breaks this.
        QCOMPARE(log.lines().size(), 2);
    }

    // The file name's type does not stop a file in the current format from loading. It only
    // decides whether an archive without format.json may fall back to its preview.
    void oldNativeTypes()
    {
        vmctest::TempFolder folder;
        // An old name holding this format loads normally.
        const QString old = folder.file(QStringLiteral("doc.qvt"));
        QCOMPARE(CNativeArchiveWriter::write(old, sampleContent()), ArchiveError::None);
        CNativeArchiveContent content;
        int detail = -1;
        QCOMPARE(CNativeArchiveReader::read(old, content, detail), ArchiveError::None);
        QCOMPARE(detail, 0);
        QCOMPARE(content.data.pages.size(), 2);
        QVERIFY(!content.data.isPictureOnly());

        // One with only a preview becomes a one-picture document.
        const QString pictureOnly = folder.file(QStringLiteral("old.zqt"));
        const QByteArray jpeg = CArchiveImage::jpeg(gradientImage(300, 200, Qt::red, Qt::green), 90);
        QVERIFY(makeZip(pictureOnly, {{QStringLiteral("preview_01.jpg"), jpeg}, {QStringLiteral("legacy.dat"), "x"}}));
        // The content still holds the two pages of the first load, so the empty page list below
        // proves that a read replaces everything. The unknown legacy.dat entry must not get in the
        // way.
        QCOMPARE(CNativeArchiveReader::read(pictureOnly, content, detail), ArchiveError::None);
        QCOMPARE(detail, int(CNativeArchiveReader::DetailPictureOnly));
        QVERIFY(content.data.isPictureOnly());
        QCOMPARE(content.data.importedPicture.size(), QSize(300, 200));
        QVERIFY(content.data.pages.isEmpty());

        // The same file under the current name is refused.
        const QString renamed = folder.file(QStringLiteral("old.qwd"));
        // A byte-for-byte copy, so the different answer can only come from the new name.
        QVERIFY(QFile::copy(pictureOnly, renamed));
        QCOMPARE(CNativeArchiveReader::read(renamed, content, detail), ArchiveError::NoFormatEntry);
    }

    void unpackedFolder()
    {
        vmctest::TempFolder folder;
        const QString path = folder.file(QStringLiteral("doc.qwd"));
        const CNativeArchiveContent content = sampleContent();
        QCOMPARE(CNativeArchiveWriter::write(path, content), ArchiveError::None);
        const QString unpacked = folder.file(QStringLiteral("doc"));
        QVERIFY(runPython(QStringLiteral("import zipfile,sys; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])"),
                          {path, unpacked}));
        // An unpacked document can be opened by its folder or by the main stream inside it. In the
        // second case the reader has to find the neighbouring entries itself, which the resource
        // checks prove.
        for (const QString &open : QStringList{unpacked, unpacked + QStringLiteral("/kestrova.main")}) {
            CNativeArchiveContent read;
            int detail = -1;
            QCOMPARE(CNativeArchiveReader::read(open, read, detail), ArchiveError::None);
            QCOMPARE(CMainStreamCodec::encode(read.data), CMainStreamCodec::encode(content.data));
            QCOMPARE(read.resources->keys(), content.resources->keys());
            const QString key = content.resources->keys().first();
            QCOMPARE(read.resources->png(key), content.resources->png(key));
        }
    }

    void interruptedSave_data()
    {
        // The number of bytes that may be written before the write fails, chosen so that the
        // failure hits ever later parts of the archive. The last row holds only a marker, since
        // the size of the finished file is not known yet.
        QTest::addColumn<qint64>("failAfter");
        QTest::newRow("first byte") << qint64(0);
        QTest::newRow("inside format.json") << qint64(100);
        QTest::newRow("inside the pictures") << qint64(20000);
        QTest::newRow("inside the directory") << qint64(-2); // computed: a few bytes before the end
    }

    void interruptedSave()
    {
        QFETCH(qint64, failAfter);
        vmctest::TempFolder folder;
        const QString path = folder.file(QStringLiteral("doc.qwd"));
        CNativeArchiveContent previous = sampleContent();
        // Makes the old document differ from the next one, so the byte comparison after the failed
        // save would notice a replaced file.
        previous.info.writer = QStringLiteral("previous");
        QCOMPARE(CNativeArchiveWriter::write(path, previous), ArchiveError::None);
        const QByteArray before = readAll(path);

        const CNativeArchiveContent next = sampleContent();
        // Writes the same content once to learn its size: a file of 30000 bytes would then fail
        // after 29990. This has to happen before the failure is switched on, and the probe is
        // removed so that the folder listing below stays exact.
        if (failAfter == -2) {
            const QString probe = folder.file(QStringLiteral("probe.qwd"));
            QCOMPARE(CNativeArchiveWriter::write(probe, next), ArchiveError::None);
            failAfter = QFileInfo(probe).size() - 10;
            QVERIFY(QFile::remove(probe));
        }
        // Stays in force for both saves below, over an existing file and to a fresh name, until
        // cleanup() resets it.
        CNativeArchiveWriter::setWriteFailureAfterBytes(failAfter);
        LogRecorder log;
        QCOMPARE(CNativeArchiveWriter::write(path, next), ArchiveError::WriteFailed);
        QVERIFY(!log.isEmpty());
        QCOMPARE(readAll(path), before);
        QCOMPARE(filesBelow(folder.path()), QStringList{QStringLiteral("doc.qwd")});

        // A first save that fails leaves nothing at all.
        const QString fresh = folder.file(QStringLiteral("fresh.qwd"));
        QCOMPARE(CNativeArchiveWriter::write(fresh, next), ArchiveError::WriteFailed);
        QVERIFY(!QFile::exists(fresh));
        QCOMPARE(strayFiles(folder.path(), {QStringLiteral("doc.qwd")}), QStringList());
    }

    // A save keeps the document's own permissions (a private one stays
    // private), writes through no planted link, and leaves no part file.
    void saveKeepsModeAndFollowsNoLink()
    {
        vmctest::TempFolder folder;
        const QString path = folder.file(QStringLiteral("doc.qwd"));
        QCOMPARE(CNativeArchiveWriter::write(path, sampleContent()), ArchiveError::None);
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0600) == 0);
        const QString victim = folder.write(QStringLiteral("victim"), "someone else's file");
        // Where a part file of a fixed name would be.
        QVERIFY(QFile::link(victim, path + QStringLiteral(".part")));
        QCOMPARE(CNativeArchiveWriter::write(path, sampleContent()), ArchiveError::None);
        struct stat info = {};
        QVERIFY(::stat(QFile::encodeName(path).constData(), &info) == 0);
        QCOMPARE(int(info.st_mode & 0777), 0600);
        QCOMPARE(readAll(victim), QByteArray("someone else's file"));
        // The planted link is listed as known, because it was there before the save and is not
        // something the writer left.
        QCOMPARE(strayFiles(folder.path(), {QStringLiteral("doc.qwd"), QStringLiteral("victim"),
                                            QStringLiteral("doc.qwd.part")}),
                 QStringList());
        // A wider mode is kept as well: the process's umask does not narrow it.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0664) == 0);
        // Under this mask a file created with 0664 would end up as 0600, so the mode must be set
        // explicitly. The old mask is restored before any check, since a failing check returns at
        // once and would leave the mask to later tests.
        const mode_t mask = ::umask(0077);
        const ArchiveError again = CNativeArchiveWriter::write(path, sampleContent());
        ::umask(mask);
        QCOMPARE(again, ArchiveError::None);
        QVERIFY(::stat(QFile::encodeName(path).constData(), &info) == 0);
        QCOMPARE(int(info.st_mode & 0777), 0664);
    }

    // While a save writes, its part file has no name in the folder, so a save
    // killed at any of those moments leaves nothing behind; the folder shows
    // the document as it was until the finished file replaces it.
    void partFileHasNoNameWhileWritten()
    {
        vmctest::TempFolder folder;
        const QByteArray place = QFile::encodeName(folder.path());
        // Tries whether this file system supports O_TMPFILE. Without such unnamed files the writer
        // cannot keep its part file invisible, so the test is skipped and not failed.
        const int probe = ::open(place.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (probe < 0)
            QSKIP("the file system of the temporary folder has no unnamed files");
        ::close(probe);
        const QString path = folder.file(QStringLiteral("doc.qwd"));
        QCOMPARE(CNativeArchiveWriter::write(path, sampleContent()), ArchiveError::None);
        const QByteArray before = readAll(path);
        QStringList seen;
        // Runs in the middle of the save and looks at the folder at every report. Findings are
        // collected and compared after the save, because a check macro would only leave the lambda
        // and not the test.
        const auto progress = [&](int percent) {
            seen << strayFiles(folder.path(), {QStringLiteral("doc.qwd")});
            // 100 is told once the finished file is in place.
            if (percent < 100 && readAll(path) != before)
                seen << QStringLiteral("document changed at %1 %").arg(percent);
            return true;
        };
        QCOMPARE(CNativeArchiveWriter::write(path, sampleContent(), progress), ArchiveError::None);
        QCOMPARE(seen, QStringList());
        QVERIFY(readAll(path) != before); // each sample has a new id
        QCOMPARE(strayFiles(folder.path(), {QStringLiteral("doc.qwd")}), QStringList());
    }

    void unwritablePlace()
    {
        vmctest::TempFolder folder;
        // A path that leads through an ordinary file cannot be created by anyone, root included,
        // whereas a folder without write permission would not stop root.
        const QString blocker = folder.write(QStringLiteral("file"), "a file, not a folder");
        LogRecorder log;
        QCOMPARE(CNativeArchiveWriter::write(blocker + QStringLiteral("/doc.qwd"), sampleContent()),
                 ArchiveError::WriteFailed);
        QVERIFY(!log.isEmpty());
        QCOMPARE(filesBelow(folder.path()), QStringList{QStringLiteral("file")});
    }

    void cancelledSaveKeepsTheOldFile()
    {
        vmctest::TempFolder folder;
        const QString path = folder.write(QStringLiteral("doc.qwd"), "old bytes");
        // The first report of 40 or more cancels the save. The file in place is not even an
        // archive, which shows that the writer leaves it alone whatever it holds.
        QCOMPARE(CNativeArchiveWriter::write(path, sampleContent(), [](int percent) { return percent < 40; }),
                 ArchiveError::Cancelled);
        QCOMPARE(readAll(path), QByteArray("old bytes"));
        QCOMPARE(filesBelow(folder.path()), QStringList{QStringLiteral("doc.qwd")});
    }

    void resourceStore()
    {
        CArchiveResourceStore store;
        const QImage image = gradientImage(10, 10, Qt::red, Qt::blue);
        const QString key = store.addImage(image);
        QVERIFY(isResourceKey(key));
        // copy() has its own pixel memory, so getting the same key shows that pictures are matched
        // by content. The key list then still has a single entry.
        QCOMPARE(store.addImage(image.copy()), key);
        QCOMPARE(store.keys(), QStringList{key});
        // New pictures are encoded when first needed, or all at once before a save.
        const QImage other = gradientImage(12, 8, Qt::green, Qt::white);
        const QString otherKey = store.addImage(other);
        QVERIFY(store.contains(otherKey));
        // This picture is asked for before encodePending and so is encoded on demand, while the
        // other one goes through the batch. Both ways must give the same bytes as encoding the
        // picture directly.
        QCOMPARE(store.png(key), CArchiveImage::png(image));
        store.encodePending();
        QCOMPARE(store.png(otherKey), CArchiveImage::png(other));
        QImage decoded;
        QCOMPARE(store.image(otherKey, decoded), ArchiveError::None);
        QCOMPARE(decoded.convertToFormat(other.format()), other);
        QCOMPARE(store.keys().size(), 2);
        // Three refusals: a key that is a path, a valid key in upper case, and a well-formed key
        // whose bytes are not a PNG.
        QVERIFY(!store.addPng(QStringLiteral("../evil"), CArchiveImage::png(image)));
        QVERIFY(!store.addPng(key.toUpper(), CArchiveImage::png(image)));
        QVERIFY(!store.addPng(someKey('1'), QByteArray("not a png")));
        {
            LogRecorder log;
            // A key that looks like a path yields no bytes and a log line. The recorder lives only
            // in this block, so the line can only stem from this call.
            QVERIFY(store.png(QStringLiteral("../../etc/passwd")).isEmpty());
            QVERIFY(!log.isEmpty());
        }
        // A resource whose header claims more than 2^31 bytes of pixels is never decoded.
        QVERIFY(store.addPng(someKey('2'), hugePng(70000, 70000)));
        QImage out;
        // Adding the picture succeeds and decoding it is refused: 70000 x 70000 pixels at 4 bytes
        // is 19.6 GB, far above 2^31 bytes.
        QCOMPARE(store.image(someKey('2'), out), ArchiveError::ImageTooLarge);
        QVERIFY(out.isNull());

        QByteArray bytes;
        QImage copy = image;
        {
            QDataStream stream(&bytes, QIODevice::WriteOnly);
            // The last argument picks the direction: true writes the picture to the stream, false
            // reads it back into the same parameter.
            QVERIFY(store.exchangeImage(stream, copy, true));
        }
        QDataStream stream(bytes);
        QImage back;
        QVERIFY(store.exchangeImage(stream, back, false));
        QCOMPARE(back.convertToFormat(image.format()), image);

        QJsonObject json;
        // The null picture must keep its place, so that the positions in the list still match
        // after loading: two entries go out, and two come back with the second one null.
        QList<QImage> images{image, QImage()};
        QVERIFY(store.exchangeImages(json, images, QStringLiteral("stamps"), true));
        QCOMPARE(json.value(QStringLiteral("stamps")).toArray().size(), 2);
        QList<QImage> loaded;
        QVERIFY(store.exchangeImages(json, loaded, QStringLiteral("stamps"), false));
        QCOMPARE(loaded.size(), 2);
        QVERIFY(loaded.at(1).isNull());
        // A well-formed key that the store does not hold must make the read fail instead of giving
        // a null picture.
        json.insert(QStringLiteral("stamps"), QJsonArray{someKey('9')});
        QVERIFY(!store.exchangeImages(json, loaded, QStringLiteral("stamps"), false));
    }
};

VMC_TEST_CLASS(TestArchiveFile)
#include "tst_archive_file.moc"
