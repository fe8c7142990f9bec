/*
 * Tests the codec of the main stream with round trips and with streams put together by hand. The
 * helpers build the format from the inside out: serialised values become chunk payloads, chunks
 * carry a tag and a length, and a header goes in front. That lets a test claim wrong lengths and
 * counts which the encoder would not write. A refused stream must give its particular error, a log
 * line and an empty result, while unknown chunks must survive.
 */
#include "ArchiveTestSupport.h"
#include "TestMain.h"

#include "archive/MainStreamCodec.h"

#include <QDataStream>
#include <QTest>

using namespace archivetest;

namespace {

QByteArray be32(quint32 v)
{
    // QDataStream writes big-endian by default, so 1 becomes the bytes 00 00 00 01.
    QByteArray b;
    QDataStream(&b, QIODevice::WriteOnly) << v;
    return b;
}

// The array reference of size 5 accepts only literals of four letters plus the closing zero, so a
// tag of the wrong length does not compile.
QByteArray chunk(const char (&tag)[5], const QByteArray &bytes, qint64 claimedLength = -1)
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    // A negative claimedLength means the true size. Other values are written as given, which is
    // how the overrun rows announce more bytes than follow.
    s << CMainStreamCodec::tag(tag) << quint64(claimedLength < 0 ? bytes.size() : claimedLength);
    return b + bytes;
}

QByteArray header(quint32 formatVersion = 1, quint32 streamVersion = QDataStream::Qt_5_15)
{
    // The header is 12 bytes long: four letters and two 32-bit numbers.
    return QByteArray("KVQM") + be32(formatVersion) + be32(streamVersion);
}

template <typename T>
QByteArray streamed(const T &value)
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    // The version is fixed to the one that header() announces. Otherwise the bytes would follow
    // the default of the Qt in use, and the two could disagree.
    s.setVersion(QDataStream::Qt_5_15);
    s << value;
    return b;
}

QByteArray docHeader() { return chunk("DOCH", streamed(QVariantMap{{QStringLiteral("dpi"), 72}})); }
QByteArray pageHeader() { return chunk("PGHD", streamed(QVariantMap{{QStringLiteral("guid"), QStringLiteral("p")}})); }

// A map {"k": <value of `type` whose stream form starts with `body`>}.
QByteArray mapWithRawValue(quint32 type, const QByteArray &body)
{
    // This follows QDataStream's layout for a variant map: number of entries, key, type id, a null
    // flag of one byte, then the value. Writing it by hand allows a value whose own count is
    // false.
    return be32(1) + streamed(QStringLiteral("k")) + be32(type) + QByteArray(1, '\0') + body;
}

} // namespace

class TestArchiveStream : public QObject
{
    Q_OBJECT

private slots:
    void roundTripIsByteIdentical()
    {
        const CArchiveDocumentData data = sampleContent().data;
        const QByteArray bytes = CMainStreamCodec::encode(data);
        QVERIFY(bytes.startsWith("KVQM"));

        CArchiveDocumentData read;
        QCOMPARE(CMainStreamCodec::decode(bytes, read), ArchiveError::None);
        QCOMPARE(read.header, data.header);
        QCOMPARE(read.pages.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(read.pages[i].header, data.pages[i].header);
            QCOMPARE(read.pages[i].objectRecords, data.pages[i].objectRecords);
            QCOMPARE(read.pages[i].sliceRecord, data.pages[i].sliceRecord);
            QCOMPARE(read.pages[i].penKey, data.pages[i].penKey);
            QCOMPARE(read.pages[i].channelRows, data.pages[i].channelRows);
            QCOMPARE(read.pages[i].channelRecords, data.pages[i].channelRecords);
            QCOMPARE(read.pages[i].unknownChunks, data.pages[i].unknownChunks);
        }
        QCOMPARE(read.unknownChunks, data.unknownChunks);
        // Encoding the decoded data again also covers whatever the field comparisons above do not
        // name.
        QCOMPARE(CMainStreamCodec::encode(read), bytes);
    }

    // A newer writer may put its chunks anywhere; they come back verbatim,
    // after the known ones, and a second round trip changes nothing.
    void unknownChunksAtBothLevelsAreKept()
    {
        // The length is given because the literal starts with a zero byte and would otherwise
        // count as empty. The 8 is made up of seven written bytes and the closing zero.
        const QByteArray pageFuture = chunk("PGFU", QByteArray("\x00\x01page\xff", 8));
        const QByteArray docFuture = chunk("DCFU", QByteArray(1000, 'x'));
        // A chunk without payload is valid and has to be kept like the others.
        const QByteArray emptyFuture = chunk("NULL", QByteArray());
        // The payload is a record count followed by the records, each with its own length in
        // front.
        const QByteArray objects = chunk("OBJS", be32(1) + streamed(QByteArray("record")));
        // Unknown chunks stand before the document header and before the page header here, so the
        // decoder must not expect a known chunk first.
        const QByteArray stream = header() + docFuture + docHeader()
            + chunk("PAGE", pageFuture + pageHeader() + objects) + emptyFuture + chunk("DEND", QByteArray());

        CArchiveDocumentData read;
        QCOMPARE(CMainStreamCodec::decode(stream, read), ArchiveError::None);
        QCOMPARE(read.unknownChunks.size(), 2);
        QCOMPARE(read.unknownChunks[0].tag, CMainStreamCodec::tag("DCFU"));
        QCOMPARE(read.unknownChunks[0].bytes, QByteArray(1000, 'x'));
        QCOMPARE(read.unknownChunks[1].tag, CMainStreamCodec::tag("NULL"));
        QCOMPARE(read.pages.size(), 1);
        QCOMPARE(read.pages[0].unknownChunks.size(), 1);
        QCOMPARE(read.pages[0].objectRecords, QList<QByteArray>{QByteArray("record")});

        const QByteArray written = CMainStreamCodec::encode(read);
        QVERIFY(written.contains(pageFuture));
        // The unknown chunks keep their order among themselves and end up right before the end
        // mark.
        QVERIFY(written.contains(docFuture + emptyFuture + chunk("DEND", QByteArray())));
        const QByteArray expected = header() + docHeader()
            + chunk("PAGE", pageHeader() + objects + pageFuture) + docFuture + emptyFuture
            + chunk("DEND", QByteArray());
        QCOMPARE(written, expected);

        CArchiveDocumentData again;
        QCOMPARE(CMainStreamCodec::decode(written, again), ArchiveError::None);
        QCOMPARE(CMainStreamCodec::encode(again), written);
    }

    void badStreams_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<ArchiveError>("error");

        const QByteArray end = chunk("DEND", QByteArray());
        // This is the smallest stream that decodes. The rows that cut it short differ from it only
        // in the missing tail.
        const QByteArray good = header() + docHeader() + chunk("PAGE", pageHeader()) + end;
        QTest::newRow("empty") << QByteArray() << ArchiveError::TruncatedStream;
        QTest::newRow("magic cut short") << QByteArray("KVQ") << ArchiveError::TruncatedStream;
        QTest::newRow("wrong magic") << QByteArray("PK\x03\x04 nothing of ours") << ArchiveError::BadStreamHeader;
        QTest::newRow("header only") << header() << ArchiveError::TruncatedStream;
        QTest::newRow("newer format") << header(2) + docHeader() + end << ArchiveError::NewerFormat;
        QTest::newRow("newer stream version") << header(1, 99) + docHeader() + end << ArchiveError::NewerFormat;
        // Zero is below the first version and counts as a broken header, while numbers above the
        // known ones report a newer format.
        QTest::newRow("format version 0") << header(0) + docHeader() + end << ArchiveError::BadStreamHeader;
        // The length field alone takes 8 bytes, so 7 bytes cannot hold a chunk header.
        QTest::newRow("chunk header cut") << header() + docHeader().left(7) << ArchiveError::TruncatedStream;
        // Three bytes are missing inside the page chunk, so its length reaches past the data. The
        // next row cuts exactly between two chunks, which gives the other error.
        QTest::newRow("chunk data cut") << good.left(good.size() - end.size() - 3) << ArchiveError::ChunkOverrun;
        QTest::newRow("no end mark") << good.left(good.size() - end.size()) << ArchiveError::TruncatedStream;
        QTest::newRow("length 2^40") << header() + chunk("DOCH", QByteArray(16, '\0'), qint64(1) << 40) + end
                                     << ArchiveError::ChunkOverrun;
        // The claim covers the 4 payload bytes, the whole end chunk and one byte more, which tests
        // the limit exactly.
        QTest::newRow("length past end by one")
            << header() + chunk("DOCH", streamed(QVariantMap()), streamed(QVariantMap()).size() + 1 + end.size())
                   + end
            << ArchiveError::ChunkOverrun;
        // The outer length is right and only the inner chunk claims 2^20 bytes for its 4. An inner
        // chunk has to be checked against its page.
        QTest::newRow("page inner overrun")
            << header() + docHeader() + chunk("PAGE", chunk("PGHD", QByteArray(4, '\0'), 1 << 20)) + end
            << ArchiveError::ChunkOverrun;
        // Read as a map, the first four bytes are an entry count of 0xfffffffe with almost nothing
        // behind it.
        QTest::newRow("header not a map") << header() + chunk("DOCH", QByteArray("\xff\xff\xff\xfe garbage")) + end
                                          << ArchiveError::BadChunk;
        // An empty map is complete after 4 bytes. The leftover "zz" makes the chunk bad, although
        // the map itself could be read.
        QTest::newRow("map with trailing bytes")
            << header() + chunk("DOCH", streamed(QVariantMap()) + "zz") + end << ArchiveError::BadChunk;
        // From here on, counts stand without the data they promise. The decoder has to compare
        // them with the bytes left before reserving memory.
        QTest::newRow("list claims 2^31 elements")
            << header() + chunk("DOCH", mapWithRawValue(QMetaType::QVariantList, be32(0x7fffffff))) + end
            << ArchiveError::BadChunk;
        QTest::newRow("string list claims 2^30 elements")
            << header() + chunk("DOCH", mapWithRawValue(QMetaType::QStringList, be32(0x40000000))) + end
            << ArchiveError::BadChunk;
        // A point is two doubles, 16 bytes, so 2^28 of them would need 4 GiB.
        QTest::newRow("polygon claims 2^28 points")
            << header() + chunk("DOCH", mapWithRawValue(QMetaType::QPolygonF, be32(0x10000000))) + end
            << ArchiveError::BadChunk;
        // The leading 1 is the marker QDataStream writes before a non-null image, and the PNG data
        // follows it.
        QTest::newRow("picture claims 10^10 pixels")
            << header() + chunk("DOCH", mapWithRawValue(QMetaType::QImage, be32(1) + hugePng(100000, 100000))) + end
            << ArchiveError::BadChunk;
        QTest::newRow("object count past the data")
            << header() + docHeader() + chunk("PAGE", pageHeader() + chunk("OBJS", be32(0xffffffff))) + end
            << ArchiveError::BadChunk;
        // The last three rows hold the rules on structure: exactly one document header, and a page
        // header in each page.
        QTest::newRow("no document header") << header() + chunk("PAGE", pageHeader()) + end << ArchiveError::BadChunk;
        QTest::newRow("two document headers") << header() + docHeader() + docHeader() + end << ArchiveError::BadChunk;
        QTest::newRow("page without header") << header() + docHeader() + chunk("PAGE", QByteArray()) + end
                                             << ArchiveError::BadChunk;
    }

    void badStreams()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(ArchiveError, error);
        LogRecorder log;
        CArchiveDocumentData read;
        // The entry is put in beforehand to show that a failed decode clears the caller's data and
        // leaves no mixture of old and new.
        read.header.insert(QStringLiteral("stale"), 1);
        QCOMPARE(CMainStreamCodec::decode(bytes, read, QStringLiteral("sample.qwd")), error);
        QVERIFY2(!log.isEmpty(), "a refused stream leaves a log line");
        // The name passed to decode has to appear in the log, so that a message can be traced to
        // its file.
        QVERIFY(log.lines().join(QLatin1Char('\n')).contains(QLatin1String("sample.qwd")));
        QVERIFY(read.header.isEmpty() && read.pages.isEmpty());
    }

    // A pen layer key that is not a resource key is a missing resource, never a name.
    void penKeyMustBeResourceKey()
    {
        const QByteArray stream = header() + docHeader()
            + chunk("PAGE", pageHeader() + chunk("PENL", streamed(QStringLiteral("../../etc/passwd"))))
            + chunk("DEND", QByteArray());
        LogRecorder log;
        CArchiveDocumentData read;
        // A bad key costs only the pen layer. The decode succeeds, the page stays, and the log
        // line tells of the loss.
        QCOMPARE(CMainStreamCodec::decode(stream, read), ArchiveError::None);
        QCOMPARE(read.pages.size(), 1);
        QVERIFY(read.pages[0].penKey.isEmpty());
        QVERIFY(!log.isEmpty());
    }
};

VMC_TEST_CLASS(TestArchiveStream)
#include "tst_archive_stream.moc"
