/*
 * Checks the decoding layers under the PSD parser one at a time on small byte strings: PackBits
 * rows, zlib channels inflated whole or in pieces, undoing of prediction, and the readers that
 * keep access inside a block or source. Data tables pair an input with the expected result, and
 * most of the failing inputs are a byte or so away from a valid one. Output buffers carry guard
 * bytes where a decoder could write too far. The piecewise zlib test reuses the table of the
 * whole-buffer test, so both ways must agree on every stream.
 */
#include "PsdFixture.h"
#include "TestMain.h"

#include "codec/PackBits.h"
#include "codec/ZipChannel.h"
#include "codec/ZipStream.h"
#include "io/BoundedReader.h"
#include "io/ByteSource.h"

#include <QRandomGenerator>
#include <QTest>

#include <cstring>

using namespace zopsd;
using psdfixture::zlibOf;

namespace {

// fromHex skips characters that are not hex digits, so a space may separate bytes in a literal.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

} // namespace

class PsdCodecTest : public QObject
{
    Q_OBJECT

private slots:
    // A header byte n from 0 to 127 copies the next n + 1 bytes, and a negative n repeats the next
    // byte 1 - n times. So 0xfe is -2 and gives 3 bytes, 0x81 is -127 and gives 128, and 00 78 fd
    // 79 gives one x and four y. The failing rows miss by little: fd 7a makes 4 bytes for a row of
    // 3, and 04 61 62 promises 5 bytes but holds 2.
    void packBitsDecodes_data()
    {
        QTest::addColumn<QByteArray>("packed");
        QTest::addColumn<int>("rowLength");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("row");
        QTest::newRow("literal") << hex("02616263") << 3 << true << QByteArray("abc");
        QTest::newRow("repeat") << hex("fe7a") << 3 << true << QByteArray("zzz");
        QTest::newRow("literal then repeat") << hex("0078fd79") << 5 << true << QByteArray("xyyyy");
        QTest::newRow("-128 is a no-op") << hex("80fe41") << 3 << true << QByteArray("AAA");
        QTest::newRow("repeat of 128") << hex("8142") << 128 << true << QByteArray(128, 'B');
        QTest::newRow("literal of 128") << QByteArray(1, char(127)) + QByteArray(128, 'L') << 128 << true
                                        << QByteArray(128, 'L');
        // The row is full after fe 7a, so the left-over 00 is not decoded and does not count as an
        // error.
        QTest::newRow("trailing padding tolerated") << hex("fe7a00") << 3 << true << QByteArray("zzz");
        QTest::newRow("repeat past the row") << hex("fd7a") << 3 << false << QByteArray();
        QTest::newRow("literal past the row") << hex("0361626364") << 3 << false << QByteArray();
        QTest::newRow("literal cut short") << hex("046162") << 5 << false << QByteArray();
        QTest::newRow("repeat without its byte") << hex("fe") << 3 << false << QByteArray();
        QTest::newRow("row not filled") << hex("0161 62") << 4 << false << QByteArray();
        QTest::newRow("empty input") << QByteArray() << 1 << false << QByteArray();
    }

    void packBitsDecodes()
    {
        QFETCH(QByteArray, packed);
        QFETCH(int, rowLength);
        QFETCH(bool, ok);
        QFETCH(QByteArray, row);
        // Guard bytes after the row catch any write past its end.
        QByteArray out(rowLength + 8, '\x5a');
        const bool decoded = PackBits::decode(reinterpret_cast<const uchar *>(packed.constData()), size_t(packed.size()),
                                              reinterpret_cast<uchar *>(out.data()), size_t(rowLength));
        QCOMPARE(decoded, ok);
        // The guard is checked for refused input too: a decoder may give up midway, but may not
        // write past the row first. What a refused row contains is left open.
        QCOMPARE(out.mid(rowLength), QByteArray(8, '\x5a'));
        if (ok)
            QCOMPARE(out.left(rowLength), row);
    }

    // One code covers at most 128 bytes, so the lengths sit around that: 129 equal bytes leave one
    // over after a full run, and 257 leave one after two.
    void packBitsRoundTrips_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::newRow("one byte") << QByteArray("q");
        QTest::newRow("two equal") << QByteArray("qq");
        QTest::newRow("127 equal") << QByteArray(127, 'r');
        QTest::newRow("128 equal") << QByteArray(128, 'r');
        QTest::newRow("129 equal") << QByteArray(129, 'r');
        QTest::newRow("257 equal") << QByteArray(257, 'r');
        // char(i) wraps after 255, but neighbours still differ, so the 300 bytes hold no run and
        // must be split into several literals.
        QByteArray ramp;
        for (int i = 0; i < 300; ++i)
            ramp.append(char(i));
        QTest::newRow("300 distinct") << ramp;
        QTest::newRow("128 distinct then run") << ramp.left(128) + QByteArray(5, 'x');
        QTest::newRow("pairs") << QByteArray("aabbccddeeff");
    }

    void packBitsRoundTrips()
    {
        QFETCH(QByteArray, row);
        const QByteArray packed = PackBits::encode(reinterpret_cast<const uchar *>(row.constData()), size_t(row.size()));
        // Callers can size a buffer with maxEncodedSize, so no encoded row may exceed it, not even
        // one without runs.
        QVERIFY(size_t(packed.size()) <= PackBits::maxEncodedSize(size_t(row.size())));
        QByteArray back(row.size(), '\0');
        QVERIFY(PackBits::decode(reinterpret_cast<const uchar *>(packed.constData()), size_t(packed.size()),
                                 reinterpret_cast<uchar *>(back.data()), size_t(back.size())));
        QCOMPARE(back, row);
    }

    void packBitsRoundTripsRandomRows()
    {
        // The fixed seed gives the same rows in each run, so a failure can be repeated. The upper
        // bound is exclusive: lengths go from 1 to 699 and symbols from 1 to 4.
        QRandomGenerator rng(18);
        for (int i = 0; i < 2000; ++i) {
            const int len = int(rng.bounded(1, 700));
            QByteArray row(len, '\0');
            // Few symbols make runs likely.
            const int symbols = int(rng.bounded(1, 5));
            for (int j = 0; j < len; ++j)
                row[j] = char(rng.bounded(symbols));
            const QByteArray packed = PackBits::encode(reinterpret_cast<const uchar *>(row.constData()), size_t(len));
            QByteArray back(len, '\0');
            QVERIFY(PackBits::decode(reinterpret_cast<const uchar *>(packed.constData()), size_t(packed.size()),
                                     reinterpret_cast<uchar *>(back.data()), size_t(len)));
            QCOMPARE(back, row);
        }
    }

    void zipInflatesExactly_data()
    {
        QTest::addColumn<QByteArray>("compressed");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("result");
        const QByteArray data(1000, 'k');
        const QByteArray z = zlibOf(data);
        QTest::newRow("exact") << z << 1000 << int(ZipChannel::Ok);
        // The end of the first stream, after 400 bytes, is not the end of the channel: inflating
        // must go on with the next stream for the other 600.
        QTest::newRow("two streams one after the other")
            << zlibOf(data.left(400)) + zlibOf(data.mid(400)) << 1000 << int(ZipChannel::Ok);
        // The stream is intact but holds 1000 bytes, one less than asked. It gives the same result
        // as a stream cut in half.
        QTest::newRow("stream ends early") << z << 1001 << int(ZipChannel::Short);
        QTest::newRow("stream cut") << z.left(z.size() / 2) << 1000 << int(ZipChannel::Short);
        QTest::newRow("bomb: expands past the buffer") << zlibOf(QByteArray(1 << 22, '\0')) << 1000
                                                       << int(ZipChannel::TooLong);
        // The low four bits of the first byte, 'n' or 0x6e, are 14, where a zlib header has 8 for
        // deflate.
        QTest::newRow("not zlib") << QByteArray("not zlib at all") << 10 << int(ZipChannel::Corrupt);
    }

    void zipInflatesExactly()
    {
        QFETCH(QByteArray, compressed);
        QFETCH(int, expected);
        QFETCH(int, result);
        QByteArray out(expected + 8, '\x5a');
        const ZipChannel::Result rc =
            ZipChannel::inflateExact(reinterpret_cast<const uchar *>(compressed.constData()), size_t(compressed.size()),
                                     reinterpret_cast<uchar *>(out.data()), size_t(expected));
        QCOMPARE(int(rc), result);
        // The bytes after expected must stay untouched in every case, above all for the stream
        // that expands to 4 MiB.
        QCOMPARE(out.mid(expected), QByteArray(8, '\x5a'));
    }

    // The same streams fed a few bytes at a time and asked for in pieces end
    // as inflating them whole does, with the same bytes.
    void zipInflatesInPieces_data()
    {
        zipInflatesExactly_data();
    }
    void zipInflatesInPieces()
    {
        // Chunk is how much stored data is fetched at a time, piece how much output is asked for.
        // Each pair gets a new stream and starts again at pos 0.
        QFETCH(QByteArray, compressed);
        QFETCH(int, expected);
        QFETCH(int, result);
        QByteArray whole(expected, '\0');
        ZipChannel::inflateExact(reinterpret_cast<const uchar *>(compressed.constData()), size_t(compressed.size()),
                                 reinterpret_cast<uchar *>(whole.data()), size_t(expected));
        for (const size_t chunk : {size_t(1), size_t(7), size_t(4096)}) {
            for (const int piece : {3, 100, expected}) {
                int pos = 0;
                ZipStream stream(quint64(compressed.size()), quint64(expected),
                                 [&](uchar *dst, size_t max, size_t *got) {
                                     // At the end of the input n is 0 and the callback still
                                     // returns true: no more data is not a failed read, and the
                                     // stream must work out Short for itself.
                                     const size_t n = qMin(max, size_t(compressed.size() - pos));
                                     std::memcpy(dst, compressed.constData() + pos, n);
                                     pos += int(n);
                                     *got = n;
                                     return true;
                                 },
                                 chunk);
                QByteArray out(expected, '\0');
                int rc = ZipStream::Ok;
                // The last piece is trimmed: with pieces of 3, the read at 999 asks for one byte.
                // No read follows once expected bytes are out, so that last one must already
                // report TooLong when the stream goes on.
                for (int at = 0; at < expected && rc == ZipStream::Ok; at += piece)
                    rc = stream.read(reinterpret_cast<uchar *>(out.data()) + at, size_t(qMin(piece, expected - at)));
                // Both sides are plain ints, so the ZipStream codes must keep the same numbers as
                // those of ZipChannel.
                QCOMPARE(rc, result);
                if (result == ZipChannel::Ok)
                    QCOMPARE(out, whole);
            }
        }
    }

    // A failed read of the stored bytes is told apart from damaged data.
    void zipStreamReportsAFailedRead()
    {
        ZipStream stream(100, 1000, [](uchar *, size_t, size_t *) { return false; });
        uchar out[10];
        QCOMPARE(int(stream.read(out, sizeof out)), int(ZipStream::ReadFailed));
        // The failure sticks: a second read reports it again.
        QCOMPARE(int(stream.read(out, sizeof out)), int(ZipStream::ReadFailed));
    }

    void predictionIsUndone_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("plain");
        // Each sample is stored as the difference from the one before, and sums wrap at the sample
        // size. 8-bit: 0a, +01 = 0b, +01 = 0c, +fe = 0a. 16-bit: 00ff + 0001 = 0100, which a
        // bytewise sum would miss, then + fff0 = 00f0.
        QTest::newRow("8-bit") << 8 << hex("0a0101fe") << hex("0a0b0c0a");
        QTest::newRow("16-bit words carry") << 16 << hex("00ff0001fff0") << hex("00ff010000f0");
        // Two 32-bit samples 0x11223344 and 0x55667788 as byte planes 11 55 22 66 33 77 44 88, delta-coded.
        QTest::newRow("32-bit byte planes") << 32 << hex("1144cd44cd44cd44") << hex("1122334455667788");
    }

    void predictionIsUndone()
    {
        QFETCH(int, depth);
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, plain);
        // Width counts samples, not bytes: 4, 3 and 2 for the three rows. The data is one row high
        // and is changed in place.
        const int width = stored.size() / (depth / 8);
        QVERIFY(ZipChannel::unpredict(reinterpret_cast<uchar *>(stored.data()), size_t(stored.size()), width, 1, depth));
        QCOMPARE(stored.toHex(), plain.toHex());
    }

    void predictionRefusesShortData()
    {
        QByteArray data(10, '\0');
        // Six 16-bit samples need 12 bytes and there are 10. In the second call the data is long
        // enough, so the depth of 12 alone is refused.
        QVERIFY(!ZipChannel::unpredict(reinterpret_cast<uchar *>(data.data()), size_t(data.size()), 6, 1, 16));
        QVERIFY(!ZipChannel::unpredict(reinterpret_cast<uchar *>(data.data()), size_t(data.size()), 1, 1, 12));
    }

    void boundedReaderStopsAtItsEnd_data()
    {
        QTest::addColumn<int>("blockLength");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("ok");
        QTest::newRow("u32 fits") << 4 << "u32" << true;
        QTest::newRow("u32 past the end") << 3 << "u32" << false;
        QTest::newRow("u64 past the end") << 7 << "u64" << false;
        QTest::newRow("skip fits") << 10 << "skip10" << true;
        QTest::newRow("skip past the end") << 9 << "skip10" << false;
        // From position 2, skipping 2^64 - 2 wraps to 0, so a check that adds first and compares
        // afterwards would let it through.
        QTest::newRow("huge skip") << 9 << "skipHuge" << false;
        QTest::newRow("sub past the end") << 9 << "sub10" << false;
        QTest::newRow("unicode count past the end") << 8 << "unicode" << false;
        QTest::newRow("pascal past the end") << 2 << "pascal" << false;
    }

    void boundedReaderStopsAtItsEnd()
    {
        QFETCH(int, blockLength);
        QFETCH(QString, operation);
        QFETCH(bool, ok);
        // The source holds more than the block: the bound is the block, not the data.
        QByteArray data(64, '\x7f');
        auto source = ByteSource::fromData(data);
        // The block begins at offset 2, so a mix-up of block offsets with source offsets shows.
        // The reader is given a plain pointer, and the source is declared first so that it
        // outlives it.
        BoundedReader r(source.get(), 2, 2 + quint64(blockLength));
        if (operation == "u32")
            r.u32();
        else if (operation == "u64")
            r.u64();
        else if (operation == "skip10")
            r.skip(10);
        else if (operation == "skipHuge")
            r.skip(~quint64(0) - 1);
        else if (operation == "sub10")
            r.sub(10);
        else if (operation == "unicode")
            r.unicodeString(); // count 0x7f7f7f7f units
        else if (operation == "pascal")
            r.pascalString(2); // length 0x7f
        QCOMPARE(r.ok(), ok);
        QVERIFY(r.pos() <= r.end());
        if (!ok) {
            QCOMPARE(r.status(), BoundedReader::Overrun);
            QCOMPARE(r.u32(), 0u); // stays failed
        }
        // A refused length must not have been read first, so the count stays within the block even
        // after a failure.
        QVERIFY(source->bytesRead() <= quint64(blockLength));
    }

    void byteSourceRefusesReadsPastItsSize()
    {
        auto source = ByteSource::fromData(QByteArray(16, 'a'));
        char buf[32];
        QVERIFY(source->readAt(8, buf, 8));
        QVERIFY(!source->readAt(9, buf, 8));
        // 2^64 - 3 plus 8 wraps to 5, which is below the size of 16. Only the first read, ending
        // exactly at 16, succeeds and is counted.
        QVERIFY(!source->readAt(~quint64(0) - 2, buf, 8));
        QCOMPARE(source->bytesRead(), 8ull);
    }
};

VMC_TEST_CLASS(PsdCodecTest)
#include "tst_psdcodecs.moc"
