// The dictionary reader over the built-in dictionaries and over small indexes
// made here, checked against sdcv (an independent StarDict reader that finds
// words by binary search, so it relies on the sort order) and against a
// dictionary Debian ships; and the word steps the card calls.

#include "TestMain.h"
#include "TestFixtures.h"

#include "plugins/glossbox/StarDict.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>
#include <QtTest>

#include <algorithm>

namespace {

// Both fields are raw bytes because the index stores offsets and sizes in bytes; a QString length
// would be wrong for any non-ASCII definition.
struct Entry
{
    QByteArray headword;
    QByteArray definition;
};

// Writes an index and a definition file in the StarDict layout, entries sorted
// as the reader expects (ASCII case-insensitively, then by bytes).
void writeDictionary(const QString &stem, QVector<Entry> entries)
{
    // Ties in lower case fall back to the bytes, so "Jam" (0x4A) is written before "jam" (0x6A).
    // The test of two headwords that differ only in case depends on this.
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        const QByteArray la = a.headword.toLower(), lb = b.headword.toLower();
        return la != lb ? la < lb : a.headword < b.headword;
    });
    QByteArray index, definitions;
    for (const Entry &entry : qAsConst(entries)) {
        char tail[8];
        // The offset is the length of the definitions so far, so it has to be taken before this
        // entry's text is appended. With the letters alone, "a" gets offset 0 and size 13, and "b"
        // gets offset 13.
        qToBigEndian<quint32>(quint32(definitions.size()), tail);
        qToBigEndian<quint32>(quint32(entry.definition.size()), tail + 4);
        // The length 8 is passed because the numbers nearly always contain zero bytes, at which a
        // plain C string would end. A record is therefore the headword plus 9 bytes, the step the
        // index walks in these tests use.
        index += entry.headword + '\0' + QByteArray(tail, 8);
        definitions += entry.definition;
    }
    QFile idx(stem + QStringLiteral(".idx"));
    QFile dict(stem + QStringLiteral(".dict"));
    // QVERIFY leaves with a bare return when it fails, so this helper has to return void.
    QVERIFY(idx.open(QIODevice::WriteOnly) && dict.open(QIODevice::WriteOnly));
    // Both files are flushed and closed when the helper returns and the QFile objects go, so a
    // test can open them straight afterwards.
    idx.write(index);
    dict.write(definitions);
}

// The letters "a" to "z" but those given, each with a small definition.
QVector<Entry> letters(const QByteArray &without = QByteArray())
{
    QVector<Entry> entries;
    for (char c = 'a'; c <= 'z'; ++c) {
        // An empty argument leaves no letter out. A letter left out gives an index with no
        // headword of just that letter, even if longer words begin with it.
        if (!without.contains(c))
            entries.append({QByteArray(1, c), QByteArray("*[") + c + "]\nletter " + c});
    }
    return entries;
}

// "Jam" and "jam" make a tie in lower case, and together with "jelly" they keep words under j even
// when the headword "j" is left out. One headword holds a space and another a brace, which sorts
// after "z".
QVector<Entry> words()
{
    return {{"apple", "*[ap]\napple fruit"},   {"Jam", "*[jam]\njam upper"}, {"jam", "*[jam2]\njam lower"},
            {"jelly", "*[jel]\njelly"},        {"kite", "*[kait]\nkite"},     {"zebra", "*[zeb]\nzebra"},
            {"good morning", "*[gm]\ngreeting"}, {"brace{x", "*[b]\nbrace"}};
}

QString lookup(CStarDict &dict, const QString &word)
{
    QString definition;
    return dict.Lookup(word, definition) == 0 ? definition : QStringLiteral("<none>");
}

// Copies a built-in dictionary beside a StarDict information file of its own
// (the program ships none), for sdcv.
QString copyForSdcv(const QString &folder, int row, const QString &name)
{
    // A row is a pair with the index path first and the definitions path second. The copies and
    // the information file share one base name, since that is how a StarDict reader puts the three
    // together.
    const QPair<QString, QString> files = dictionaryRows().at(row);
    QFile::copy(files.first, folder + QLatin1Char('/') + name + QStringLiteral(".idx"));
    QFile::copy(files.second, folder + QLatin1Char('/') + name + QStringLiteral(".dict"));
    QFile idx(files.first);
    idx.open(QIODevice::ReadOnly);
    const QByteArray index = idx.readAll();
    int count = 0;
    // Each step finds the NUL after the headword and jumps over it and the 8 bytes behind it: for
    // "ab" the NUL is at 2 and the next record starts at 11. Counting NULs would not do, because
    // the offset and size contain zero bytes too. The walk expects whole records.
    for (int p = 0; p < index.size(); p = index.indexOf('\0', p) + 9)
        ++count;
    QFile ifo(folder + QLatin1Char('/') + name + QStringLiteral(".ifo"));
    ifo.open(QIODevice::WriteOnly);
    // The word count and index size are worked out from the copied index so that they agree with
    // it. The type sequence line tells the reader that definitions are bare text with no type byte
    // in front, which is how these files store them.
    ifo.write(QStringLiteral("StarDict's dict ifo file\nversion=2.4.2\nwordcount=%1\nidxfilesize=%2\nbookname=%3\n"
                             "sametypesequence=m\n")
                  .arg(count)
                  .arg(index.size())
                  .arg(name)
                  .toUtf8());
    return name;
}

// Every n-th headword of an index, as bytes.
QList<QByteArray> sampleHeadwords(const QByteArray &index, int every)
{
    QList<QByteArray> out;
    int n = 0;
    for (int p = 0; p < index.size();) {
        const int nul = index.indexOf('\0', p);
        if (nul < 0)
            break;
        if (n++ % every == 0)
            out.append(index.mid(p, nul - p));
        p = nul + 9;
    }
    return out;
}

} // namespace

class TestGlossboxDictionary : public QObject
{
    Q_OBJECT

private slots:
    void builtInRowsOpenAndFindTheClassroomWordInAnyCase_data()
    {
        QTest::addColumn<QString>("word");
        QTest::newRow("capital") << QStringLiteral("Photograph");
        QTest::newRow("upper") << QStringLiteral("PHOTOGRAPH");
        QTest::newRow("lower") << QStringLiteral("photograph");
    }

    void builtInRowsOpenAndFindTheClassroomWordInAnyCase()
    {
        QFETCH(QString, word);
        CStarDict dict;
        const auto row = dictionaryRows().at(0);
        QCOMPARE(dict.Open(row.first, row.second), 0);
        const QString definition = lookup(dict, word);
        QVERIFY2(definition.startsWith(QStringLiteral("*[")), qPrintable(definition));
        QVERIFY(definition.contains(QStringLiteral("照片")));
        // Bucket k belongs to the letter 'a' + k. Zero is what a missing one-letter headword
        // leaves in the test with no "j", so no bucket of this dictionary may be zero.
        for (int k = 0; k < 26; ++k)
            QVERIFY2(dict.bucket(k) > 0, qPrintable(QString(QChar('a' + k))));
    }

    void wordnetRowsHoldBaseAndInflectedForms()
    {
        CStarDict bases, forms;
        QCOMPARE(bases.Open(dictionaryRows().at(1).first, dictionaryRows().at(1).second), 0);
        QCOMPARE(forms.Open(dictionaryRows().at(2).first, dictionaryRows().at(2).second), 0);
        QVERIFY(lookup(bases, QStringLiteral("elephant")).contains(QStringLiteral("n. ")));
        const QString geese = lookup(forms, QStringLiteral("geese"));
        QVERIFY2(geese.contains(QStringLiteral("(goose)")), qPrintable(geese));
        // The base word is found in row 1 but must be missing here, which shows that the two rows
        // are separate word lists and have not been swapped.
        QCOMPARE(lookup(forms, QStringLiteral("elephant")), QStringLiteral("<none>"));
    }

    void missingOneLetterHeadwordTakesTheEntryCache()
    {
        vmctest::TempFolder folder;
        const QString stem = folder.file(QStringLiteral("noj"));
        // This leaves 25 one-letter headwords and 8 words, with "Jam", "jam" and "jelly" still
        // standing where "j" would have been.
        writeDictionary(stem, letters("j") + words());
        CStarDict dict;
        QCOMPARE(dict.Open(stem + QStringLiteral(".idx"), stem + QStringLiteral(".dict")), 0);
        // "j" is not there: its bucket is 0 and its scan ran to the end, so every
        // later letter came from the entry cache with the scan at the end.
        QCOMPARE(dict.bucket('j' - 'a'), 0);
        // "i" comes before the gap, so it was found while the scan was still inside the index; its
        // bucket is neither 0 nor the end.
        QVERIFY(dict.bucket('i' - 'a') > 0 && dict.bucket('i' - 'a') < dict.indexLength());
        // A scan started at the end of the index meets no entry. The lookups of "kite", "zebra"
        // and "k" below therefore check that words under these 16 letters are reached without
        // relying on the bucket alone.
        for (char c = 'k'; c <= 'z'; ++c)
            QCOMPARE(dict.bucket(c - 'a'), dict.indexLength());
        // Every headword is still found; of two that differ in case the first in index order wins.
        QCOMPARE(lookup(dict, QStringLiteral("apple")), QStringLiteral("*[ap]\napple fruit"));
        // The exact spelling is not preferred: "jam" is answered by "Jam", which sorts first, and
        // the text of the lower-case entry does not come back.
        QCOMPARE(lookup(dict, QStringLiteral("jam")), QStringLiteral("*[jam]\njam upper"));
        QCOMPARE(lookup(dict, QStringLiteral("JELLY")), QStringLiteral("*[jel]\njelly"));
        QCOMPARE(lookup(dict, QStringLiteral("kite")), QStringLiteral("*[kait]\nkite"));
        QCOMPARE(lookup(dict, QStringLiteral("zebra")), QStringLiteral("*[zeb]\nzebra"));
        QCOMPARE(lookup(dict, QStringLiteral("k")), QStringLiteral("*[k]\nletter k"));
        // The first letter's own headword too, though Open took it out of the entry cache.
        QCOMPARE(lookup(dict, QStringLiteral("A")), QStringLiteral("*[a]\nletter a"));
        QCOMPARE(lookup(dict, QStringLiteral("b")), QStringLiteral("*[b]\nletter b"));
        // "jam" and "jelly" begin with j, but a headword has to match in full.
        QCOMPARE(lookup(dict, QStringLiteral("j")), QStringLiteral("<none>"));
    }

    void aMissIsAnsweredWithoutAScanTheSecondTime()
    {
        vmctest::TempFolder folder;
        const QString stem = folder.file(QStringLiteral("miss"));
        writeDictionary(stem, letters() + words());
        CStarDict dict;
        QCOMPARE(dict.Open(stem + QStringLiteral(".idx"), stem + QStringLiteral(".dict")), 0);
        // Read after Open, so that entries scanned while opening are not counted as part of the
        // first miss.
        const qint64 before = dict.scannedEntries();
        QCOMPARE(lookup(dict, QStringLiteral("Quux")), QStringLiteral("<none>"));
        const qint64 first = dict.scannedEntries();
        // Without this the next count check would prove nothing, as a counter that never moved
        // would pass it too.
        QVERIFY(first > before);
        // Asked in another case than the first time, so the miss has to be remembered regardless
        // of case.
        QCOMPARE(lookup(dict, QStringLiteral("quux")), QStringLiteral("<none>"));
        QCOMPARE(dict.scannedEntries(), first);
        // Another miss over the stretch that scan walked reads no entry again,
        // and the words in that stretch are still found.
        QCOMPARE(lookup(dict, QStringLiteral("quuy")), QStringLiteral("<none>"));
        QCOMPARE(dict.scannedEntries(), first);
        QCOMPARE(lookup(dict, QStringLiteral("Zebra")), QStringLiteral("*[zeb]\nzebra"));
        QCOMPARE(lookup(dict, QStringLiteral("a")), QStringLiteral("*[a]\nletter a"));
    }

    void malformedEntriesAreNotFound_data()
    {
        QTest::addColumn<QByteArray>("tail");
        // Appended after the letters; the word "zz" is asked for.
        char beyond[8];
        // Read as a signed 32-bit number this offset is -16, so a bounds check done in int could
        // let it through. Offset plus size is 0xfffffff4 and does not wrap.
        qToBigEndian<quint32>(0xfffffff0u, beyond);
        qToBigEndian<quint32>(4, beyond + 4);
        char tooLong[8];
        qToBigEndian<quint32>(0, tooLong);
        // Here the offset 0 is valid and only the size is out of range. It is the largest int, so
        // adding any positive offset to it in int would overflow.
        qToBigEndian<quint32>(0x7fffffffu, tooLong + 4);
        QTest::newRow("no NUL within 256 bytes") << QByteArray(300, 'z');
        // The length 3 keeps the NUL in the array. "zz" sorts after "z", the last letter written,
        // so the appended record leaves the index in order.
        QTest::newRow("offset beyond the definitions") << QByteArray("zz\0", 3) + QByteArray(beyond, 8);
        QTest::newRow("size beyond the definitions") << QByteArray("zz\0", 3) + QByteArray(tooLong, 8);
        // Five bytes are the word, its NUL and only two of the eight bytes of offset and size.
        QTest::newRow("cut after the NUL") << QByteArray("zz\0\0\0", 5);
    }

    void malformedEntriesAreNotFound()
    {
        QFETCH(QByteArray, tail);
        vmctest::TempFolder folder;
        const QString stem = folder.file(QStringLiteral("bad"));
        writeDictionary(stem, letters());
        {
            // The inner block closes the file, so the appended bytes are on disk before Open reads
            // it.
            QFile idx(stem + QStringLiteral(".idx"));
            QVERIFY(idx.open(QIODevice::Append));
            idx.write(tail);
        }
        CStarDict dict;
        // A bad record at the end must not make Open fail; it only makes its own word unfindable,
        // and "y" before it still reads correctly.
        QCOMPARE(dict.Open(stem + QStringLiteral(".idx"), stem + QStringLiteral(".dict")), 0);
        QCOMPARE(lookup(dict, QStringLiteral("zz")), QStringLiteral("<none>"));
        // In the first row this word equals the unterminated tail byte for byte and must still not
        // match. In the other rows it is a plain miss with a very long word.
        QCOMPARE(lookup(dict, QString(QByteArray(300, 'z'))), QStringLiteral("<none>"));
        QCOMPARE(lookup(dict, QStringLiteral("y")), QStringLiteral("*[y]\nletter y"));
    }

    void missingFilesDoNotOpen()
    {
        CStarDict dict;
        // The definitions path is a real one, so the failure comes from the index alone.
        QCOMPARE(dict.Open(QStringLiteral(":/resource/dict/none.idx"), dictionaryRows().at(0).second), -1);
    }

    void sdcvReadsOurFilesInTheirOrder_data()
    {
        QTest::addColumn<int>("row");
        // One sdcv process is started per sampled headword, so the step grows with the size of the
        // dictionary to keep the run short.
        QTest::addColumn<int>("every");
        QTest::newRow("classroom") << 0 << 7;
        QTest::newRow("wordnet base forms") << 1 << 1500;
        QTest::newRow("wordnet inflected forms") << 2 << 60;
    }

    void sdcvReadsOurFilesInTheirOrder()
    {
        QFETCH(int, row);
        QFETCH(int, every);
        const QString sdcv = QStandardPaths::findExecutable(QStringLiteral("sdcv"));
        if (sdcv.isEmpty())
            QSKIP("sdcv is not installed (Debian package sdcv)");
        vmctest::TempFolder folder;
        const QString name = copyForSdcv(folder.path(), row, QStringLiteral("row%1").arg(row));
        QFile idx(dictionaryRows().at(row).first);
        QVERIFY(idx.open(QIODevice::ReadOnly));
        const QList<QByteArray> sample = sampleHeadwords(idx.readAll(), every);
        // Guards against a sample too small to mean anything. For the base forms, 21 samples at a
        // step of 1500 need at least 30001 headwords.
        QVERIFY(sample.size() > 20);
        CStarDict dict;
        QCOMPARE(dict.Open(dictionaryRows().at(row).first, dictionaryRows().at(row).second), 0);
        for (const QByteArray &headword : sample) {
            QProcess process;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // Both variables point into the temporary folder, so the user's own sdcv settings and
            // cache neither affect the answer nor get changed.
            env.insert(QStringLiteral("HOME"), folder.path());
            env.insert(QStringLiteral("XDG_CACHE_HOME"), folder.path());
            process.setProcessEnvironment(env);
            // Asks without prompting, for the exact word only, and only in the dictionary whose
            // book name was written to the information file.
            process.start(sdcv, {QStringLiteral("-n"), QStringLiteral("-e"), QStringLiteral("--utf8-output"),
                                 QStringLiteral("--data-dir"), folder.path(), QStringLiteral("-u"), name,
                                 QString::fromUtf8(headword)});
            QVERIFY(process.waitForFinished(30000));
            const QString answer = QString::fromUtf8(process.readAllStandardOutput());
            QString ours;
            QCOMPARE(dict.Lookup(QString::fromUtf8(headword), ours), 0);
            // sdcv prints the definition after the headword; ours is the same text.
            QVERIFY2(answer.contains(ours.trimmed()), qPrintable(QString::fromUtf8(headword) + QLatin1String(": ") + answer));
        }
    }

    void debiansCzechDictionaryReadsTheSame()
    {
        const QString dz = QStringLiteral("/usr/share/stardict/dic/czech-cizi.dict.dz");
        const QString idxPath = QStringLiteral("/usr/share/stardict/dic/czech-cizi.idx");
        if (!QFile::exists(dz) || !QFile::exists(idxPath))
            QSKIP("stardict-czech is not installed");
        vmctest::TempFolder folder;
        const QString dictPath = folder.file(QStringLiteral("czech.dict"));
        QProcess gunzip;
        // The output file has to be set before the process starts. A .dz file is gzip-compatible,
        // so gzip can unpack it.
        gunzip.setStandardOutputFile(dictPath);
        gunzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), dz});
        QVERIFY(gunzip.waitForFinished(60000));
        QFile idx(idxPath);
        QVERIFY(idx.open(QIODevice::ReadOnly));
        const QByteArray index = idx.readAll();
        QFile definitions(dictPath);
        QVERIFY(definitions.open(QIODevice::ReadOnly));
        const QByteArray all = definitions.readAll();
        CStarDict dict;
        QCOMPARE(dict.Open(idxPath, dictPath), 0);
        int checked = 0;
        // The test walks the index itself, so its offsets and sizes do not come from the reader it
        // checks. n counts skipped entries as well.
        for (int p = 0, n = 0; p < index.size(); ++n) {
            const int nul = index.indexOf('\0', p);
            const QByteArray headword = index.mid(p, nul - p);
            const quint32 offset = qFromBigEndian<quint32>(index.constData() + nul + 1);
            const quint32 size = qFromBigEndian<quint32>(index.constData() + nul + 5);
            // Moved on before the filter below, whose continue would otherwise stay on the same
            // record for ever.
            p = nul + 9;
            // ASCII headwords whose lower case no earlier entry shares.
            if (n % 97 != 0 || headword.toLower() != headword || std::any_of(headword.begin(), headword.end(), [](char c) {
                    return uchar(c) >= 0x80;
                }))
                continue;
            quint32 foundOffset = 0, foundSize = 0;
            // FindEntry takes no starting point as an argument, so the scan position is set first,
            // from the bucket of the headword.
            dict.setScanPosition(dict.BucketOffset(headword));
            QVERIFY2(dict.FindEntry(headword, foundOffset, foundSize), headword.constData());
            // Compares the texts and not the offsets, so an entry found elsewhere with the same
            // definition also passes.
            QCOMPARE(all.mid(int(foundOffset), int(foundSize)), all.mid(int(offset), int(size)));
            ++checked;
        }
        // Only every 97th entry is considered, so more than 20 checks need at least 1941 entries
        // in the index.
        QVERIFY(checked > 20);
    }

    void splitWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("tokens");
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("one letter") << QStringLiteral("a") << QStringList{QStringLiteral("a")};
        QTest::newRow("one comma") << QStringLiteral(",") << QStringList{QStringLiteral(",")};
        QTest::newRow("letters and a space") << QStringLiteral("a b") << QStringList{QStringLiteral("a b")};
        // A space that ends the text becomes a token of its own, while one inside ("a b") or in
        // front (" world") stays in its run.
        QTest::newRow("trailing space") << QStringLiteral("ab ") << QStringList{QStringLiteral("ab"), QStringLiteral(" ")};
        QTest::newRow("comma") << QStringLiteral("hello, world")
                               << QStringList{QStringLiteral("hello"), QStringLiteral(","), QStringLiteral(" world")};
        QTest::newRow("line feed") << QStringLiteral("one\ntwo")
                                   << QStringList{QStringLiteral("one"), QStringLiteral("\n"), QStringLiteral("two")};
        QTest::newRow("hyphen") << QStringLiteral("x-ray")
                                << QStringList{QStringLiteral("x"), QStringLiteral("-"), QStringLiteral("ray")};
        QTest::newRow("accent") << QStringLiteral("caf\u00e9") << QStringList{QStringLiteral("caf"), QStringLiteral("\u00e9")};
        // '{' and '~' come after 'z' in ASCII and stay in the run, unlike the comma, hyphen, digit
        // and accented letter of the other rows, which are split off.
        QTest::newRow("brace and tilde") << QStringLiteral("a{b~c") << QStringList{QStringLiteral("a{b~c")};
        QTest::newRow("digits") << QStringLiteral("a1") << QStringList{QStringLiteral("a"), QStringLiteral("1")};
    }

    void splitWords()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, tokens);
        const QVector<QString> got = SplitWords(text);
        QCOMPARE(QStringList(got.begin(), got.end()), tokens);
        // Joined without a separator, the tokens must give back the text exactly: splitting drops
        // and changes nothing.
        QCOMPARE(QStringList(got.begin(), got.end()).join(QString()), text);
    }

    void extractPhonetic_data()
    {
        QTest::addColumn<QString>("definition");
        QTest::addColumn<QString>("phonetic");
        QTest::addColumn<QString>("meaning");
        QTest::newRow("first line") << QStringLiteral("*[fo]\nn. photo") << QStringLiteral("[fo]") << QStringLiteral("n. photo");
        // A bracket at the very start is not taken as a phonetic, and the text then keeps its
        // first line although it contains a line feed.
        QTest::newRow("leading bracket") << QStringLiteral("[fo]\nn. photo") << QString() << QStringLiteral("[fo]\nn. photo");
        // With ideographs between the brackets, the phonetic comes back without them.
        QTest::newRow("ideograph") << QStringLiteral("*[\u7167\u7247]\nx") << QStringLiteral("\u7167\u7247") << QStringLiteral("x");
        QTest::newRow("no bracket") << QStringLiteral("n. photo") << QString() << QStringLiteral("n. photo");
        // The bracket is found on the second line, but what is cut from the definition is still
        // the first line, up to the line feed.
        QTest::newRow("bracket later on") << QStringLiteral("one\ntwo [x] three") << QStringLiteral("[x]")
                                          << QStringLiteral("two [x] three");
        // The closing bracket before the opening one is passed over, and the result ends in a "]"
        // that does not follow "c" in the text. With no line feed there is nothing to cut.
        QTest::newRow("unclosed before closed") << QStringLiteral("a]b[c") << QStringLiteral("[c]") << QStringLiteral("a]b[c");
    }

    void extractPhonetic()
    {
        QFETCH(QString, definition);
        QFETCH(QString, phonetic);
        QFETCH(QString, meaning);
        // The call also shortens definition in place to the meaning, so it has to come before the
        // comparison below.
        QCOMPARE(ExtractPhonetic(definition), phonetic);
        QCOMPARE(definition, meaning);
    }

    void isPhrase_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("phrase");
        QTest::newRow("nothing") << QString() << false;
        QTest::newRow("one run with a space") << QStringLiteral("good morning") << false;
        QTest::newRow("comma") << QStringLiteral("hello, world") << true;
        // A text ending in a space can split into several tokens, as "ab " does above, so counting
        // tokens would not be enough to tell a phrase.
        QTest::newRow("spaces around") << QStringLiteral("  word  ") << false;
        QTest::newRow("two lines") << QStringLiteral("a\nb") << true;
    }

    void isPhrase()
    {
        QFETCH(QString, text);
        QFETCH(bool, phrase);
        QCOMPARE(IsPhrase(SplitWords(text)), phrase);
    }

    void translateWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("phonetics");
        QTest::addColumn<bool>("hasMeaning");
        // The expected phonetic is the dictionary's own text, so a change to that entry has to be
        // made here too.
        QTest::newRow("classroom word") << QStringLiteral("Photograph") << QStringList{QStringLiteral("[fˈəʊtəɡɹˌaf]")} << true;
        QTest::newRow("punctuation stays") << QStringLiteral("x,") << QStringList{QStringLiteral("[ˈɛks]"), QStringLiteral(",")}
                                           << true;
        // A word with no entry comes back in lower case in place of a phonetic, and the meaning is
        // left empty.
        QTest::newRow("unknown word") << QStringLiteral("Qwzx") << QStringList{QStringLiteral("qwzx")} << false;
        QTest::newRow("brace looked up") << QStringLiteral("AB{c") << QStringList{QStringLiteral("ab{c")} << false;
    }

    void translateWords()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, phonetics);
        QFETCH(bool, hasMeaning);
        // Starts non-empty so that the rows without a meaning show that TranslateWords clears the
        // old text.
        QString meaning = QStringLiteral("before");
        const QVector<QString> got = TranslateWords(SplitWords(text), meaning);
        QCOMPARE(QStringList(got.begin(), got.end()), phonetics);
        QCOMPARE(!meaning.isEmpty(), hasMeaning);
    }
};

VMC_TEST_CLASS(TestGlossboxDictionary)
#include "tst_glossbox_dictionary.moc"
