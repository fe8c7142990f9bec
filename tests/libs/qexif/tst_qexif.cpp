/*
 * Checks how QExifImageHeader reads, changes and rewrites EXIF data, using TIFF blocks assembled
 * in memory instead of image files. TiffBuilder lays out the directories and their values byte by
 * byte, and cameraBlock() supplies a valid block that tests read as it is or damage first. Tests
 * of writing pass the output to a second header, so a value counts as kept only if it survives the
 * trip through bytes. The damaged blocks test limits instead: a refusal is acceptable there, but a
 * wrong value or an oversized result is not.
 */
#include "TestMain.h"

#include <qexif/QExifImageHeader.h>

#include <QBuffer>
#include <QtEndian>
#include <QtTest>

namespace {

// A little-endian TIFF block built entry by entry: IFD0 at offset 8, the
// EXIF sub-directory (when it has entries) right after it, values after both.
struct TiffEntry
{
    quint16 tag;
    // The TIFF type code: 2 is ASCII, 3 a 16-bit and 4 a 32-bit number, 5 a rational, 7 undefined
    // bytes.
    quint16 type;
    // Counts values, not bytes, and is written as given without a check against data, so a damaged
    // block can claim more than it holds.
    quint32 count;
    QByteArray data;            // the value's bytes (inline when at most 4)
    qint64 forcedOffset = -1;   // an offset written as is, for damaged blocks
};

// Builds the bytes explicitly, so the blocks come out little-endian on any host.
QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// The numerator comes first. The 8 bytes exceed the inline limit, so a rational is stored outside
// its directory entry.
QByteArray rational(quint32 num, quint32 den)
{
    return le32(num) + le32(den);
}

// The closing zero belongs to the value and is part of the count: "Maker" has a count of 6.
QByteArray ascii(const QByteArray &text)
{
    return text + QByteArray(1, '\0');
}

// Collects entries and turns them into a block on demand. The two offset fields below stay at
// their defaults for a valid block and are set only to create loops.
class TiffBuilder
{
public:
    QList<TiffEntry> ifd0;
    QList<TiffEntry> exif;
    qint64 ifd0Next = 0;        // offset of the next IFD after IFD0
    qint64 exifPointer = -1;    // overrides the EXIF sub-directory's offset

    // Computes the size of both directories before writing anything, because the entries contain
    // absolute offsets into the value area behind them. build() changes no member, so it can be
    // called again.
    QByteArray build() const
    {
        // A directory takes 2 bytes for its count, 12 per entry and 4 for the next offset; IFD0
        // gets one more entry when it must point to the EXIF directory. For cameraBlock() that is
        // 2 + 12 * 6 + 4 = 78, so EXIF starts at 86, takes 42 bytes, and the values begin at 128.
        const int ifd0Size = 2 + 12 * (ifd0.size() + (exif.isEmpty() ? 0 : 1)) + 4;
        const int exifStart = 8 + ifd0Size;
        const int exifSize = exif.isEmpty() ? 0 : 2 + 12 * exif.size() + 4;
        int dataOffset = exifStart + exifSize;
        // Both directories append to this one buffer, so its current size gives the place of the
        // next value.
        QByteArray values;
        const auto writeIfd = [&](const QList<TiffEntry> &entries, const TiffEntry *extra, quint32 next) -> QByteArray {
            QByteArray out = le16(quint16(entries.size() + (extra ? 1 : 0)));
            QList<TiffEntry> all = entries;
            if (extra)
                all.append(*extra);
            // TIFF wants entries in ascending tag order. Sorting here lets tests append in any
            // order and puts the added pointer entry in its place.
            std::sort(all.begin(), all.end(), [](const TiffEntry &a, const TiffEntry &b) { return a.tag < b.tag; });
            for (const TiffEntry &e : all) {
                out += le16(e.tag) + le16(e.type) + le32(e.count);
                // A forced offset comes before the data, so the entry can point anywhere, even
                // outside the block.
                if (e.forcedOffset >= 0) {
                    out += le32(quint32(e.forcedOffset));
                } else if (e.data.size() <= 4) {
                    // Up to 4 bytes are stored in the offset field itself, left-aligned and filled
                    // with zeros. "old" with its closing zero just fits.
                    out += e.data + QByteArray(4 - e.data.size(), '\0');
                } else {
                    // The offset has to be taken before the data is appended. In cameraBlock()
                    // "Maker" lands at 128 and, being 6 bytes long, puts "Model 7" at 134.
                    out += le32(quint32(dataOffset + values.size()));
                    values += e.data;
                    // An odd length is padded, so each value starts at an even offset as TIFF
                    // asks.
                    if (values.size() % 2)
                        values += '\0';
                }
            }
            return out + le32(next);
        };
        TiffEntry pointer{0x8769, 4, 1, le32(quint32(exifPointer >= 0 ? exifPointer : exifStart))};
        // The length is given because the literal contains a zero byte, at which a plain C string
        // would end.
        QByteArray out("II*\0", 4);
        out += le32(8);
        // IFD0 has to be written before EXIF, since the offsets computed above assume that order.
        // A next offset of 0 ends the chain.
        out += writeIfd(ifd0, exif.isEmpty() ? nullptr : &pointer, quint32(ifd0Next));
        if (!exif.isEmpty())
            out += writeIfd(exif, nullptr, 0);
        return out + values;
    }
};

// Mixes inline values with ones stored by offset, and tags of both directories. It is returned by
// value, so each test can damage its own copy.
TiffBuilder cameraBlock()
{
    TiffBuilder b;
    b.ifd0 = {{0x010F, 2, 6, ascii("Maker")},
              {0x0110, 2, 8, ascii("Model 7")},
              {0x011A, 5, 1, rational(300, 1)},
              {0x0128, 3, 1, le16(2)},
              {0x0131, 2, 4, ascii("old")}};
    // 28/10 is deliberately not in lowest terms; a rewrite has to keep both numbers as they are.
    b.exif = {{0x829A, 5, 1, rational(1, 250)}, {0x829D, 5, 1, rational(28, 10)}, {0x8827, 3, 1, le16(200)}};
    return b;
}

} // namespace

class TestExifKit : public QObject
{
    Q_OBJECT

private slots:
    void readsTagsOfBothDirectories()
    {
        QExifImageHeader header;
        QVERIFY(header.read(cameraBlock().build()));
        QVERIFY(header.contains(QExifImageHeader::Make));
        QCOMPARE(header.value(QExifImageHeader::Make).type(), int(QExifValue::Ascii));
        QCOMPARE(header.value(QExifImageHeader::Make).toString(), QStringLiteral("Maker"));
        QCOMPARE(header.value(QExifImageHeader::ResolutionUnit).toShort(), quint16(2));
        QCOMPARE(header.value(QExifImageHeader::XResolution).toRational(), qMakePair(300u, 1u));
        QCOMPARE(header.value(QExifImageHeader::ExposureTime).toRational(), qMakePair(1u, 250u));
        QCOMPARE(header.value(QExifImageHeader::ISOSpeedRatings).toShort(), quint16(200));
        QCOMPARE(header.value(QExifImageHeader::ISOSpeedRatings).count(), 1);
        QVERIFY(!header.contains(QExifImageHeader::Artist));
        // Reading a missing tag gives a null value, so a caller need not ask contains() first.
        QVERIFY(header.value(QExifImageHeader::Artist).isNull());
        // IFD0 and the EXIF sub-directory are told apart.
        QVERIFY(!header.contains(QExifImageHeader::ExifExtendedTag(0x010F)));
    }

    void rewriteKeepsOtherTags()
    {
        QExifImageHeader header;
        // Bytes after the block must neither disturb reading nor turn up in the rewritten block.
        QVERIFY(header.read(cameraBlock().build() + "<x:xmpmeta trailing packet/>"));
        // The old text fitted inline, while the new one needs an offset, so the rewrite has to lay
        // out the values afresh.
        header.setValue(QExifImageHeader::Software, QExifValue::fromAscii(QStringLiteral("Kestrova(Linux)")));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        const qint64 written = header.write(&buffer);
        QVERIFY(written > 0);
        // The return value must equal the bytes that reached the device.
        QCOMPARE(written, qint64(bytes.size()));
        QVERIFY(!bytes.contains("xmpmeta"));

        QExifImageHeader again;
        QVERIFY(again.read(bytes));
        QCOMPARE(again.value(QExifImageHeader::Software).toString(), QStringLiteral("Kestrova(Linux)"));
        QCOMPARE(again.value(QExifImageHeader::Model).toString(), QStringLiteral("Model 7"));
        QCOMPARE(again.value(QExifImageHeader::FNumber).toRational(), qMakePair(28u, 10u));
        QCOMPARE(again.value(QExifImageHeader::ExposureTime).toRational(), qMakePair(1u, 250u));
    }

    void emptyHeaderWritesOneTag()
    {
        QExifImageHeader header;
        QVERIFY(header.isEmpty());
        // With no tags the result is an empty array, not a TIFF header without entries.
        QVERIFY(header.toByteArray().isEmpty());
        header.setValue(QExifImageHeader::Software, QExifValue::fromAscii(QStringLiteral("x")));
        const QByteArray bytes = header.toByteArray();
        // Either byte order is accepted, as the test does not fix the one used for writing.
        QVERIFY(bytes.startsWith(QByteArray("II*\0", 4)) || bytes.startsWith(QByteArray("MM\0*", 4)));
        QExifImageHeader again;
        QVERIFY(again.read(bytes));
        QCOMPARE(again.value(QExifImageHeader::Software).toString(), QStringLiteral("x"));
        QVERIFY(!again.contains(QExifImageHeader::Make));
    }

    void valueTypesRoundTrip_data()
    {
        QTest::addColumn<QExifValue>("value");
        QTest::newRow("utf-8 ascii") << QExifValue::fromAscii(QStringLiteral("Zoë 東京"));
        // The explicit length keeps the zero bytes inside and at the end, which must not be taken
        // for a terminator.
        QTest::newRow("bytes") << QExifValue::fromBytes(QExifValue::Byte, QByteArray("a\0b\0\0\0", 6));
        QTest::newRow("shorts") << QExifValue::fromShorts({1, 2, 65535});
        QTest::newRow("longs") << QExifValue::fromLongs({0xFFFFFFFFu});
        QTest::newRow("rationals") << QExifValue::fromRationals({{1, 3}, {0xFFFFFFFFu, 7}});
    }

    void valueTypesRoundTrip()
    {
        QFETCH(QExifValue, value);
        QExifImageHeader header;
        // Artist normally holds text. Storing each type under it shows that the type is read from
        // the entry and not assumed from the tag.
        header.setValue(QExifImageHeader::Artist, value);
        QExifImageHeader again;
        QVERIFY(again.read(header.toByteArray()));
        const QExifValue back = again.value(QExifImageHeader::Artist);
        QCOMPARE(back.type(), value.type());
        QCOMPARE(back.count(), value.count());
        QCOMPARE(back.toString(), value.toString());
    }

    void refusesWhatIsNoTiff_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("<x:xmpmeta>not tiff</x:xmpmeta>");
        QTest::newRow("header only") << QByteArray("II*\0", 4);
        // The directory offset is 65535 in a block of 8 bytes.
        QTest::newRow("ifd past the end") << QByteArray("II*\0\xff\xff\0\0", 8);
        // A big-endian header points to offset 8, where a count of 65535 is the last thing in the
        // block.
        QTest::newRow("entry count past the end") << QByteArray("MM\0*\0\0\0\x08\xff\xff", 10);
    }

    void refusesWhatIsNoTiff()
    {
        QFETCH(QByteArray, block);
        QExifImageHeader header;
        header.read(block);   // may or may not parse; must not crash or throw
        QVERIFY(!header.contains(QExifImageHeader::Make));
        // The cast picks the device overload; a null device must be refused with false.
        QVERIFY(!header.read(static_cast<QIODevice *>(nullptr)));
    }

    // Damaged directories: whatever parses is kept, nothing is read past the
    // block, and a loop is walked once.
    void damagedDirectories_data()
    {
        QTest::addColumn<QByteArray>("block");
        TiffBuilder loop = cameraBlock();
        loop.ifd0Next = 8;   // IFD0 names itself as the next directory
        QTest::newRow("ifd0 loops to itself") << loop.build();
        TiffBuilder exifLoop = cameraBlock();
        exifLoop.exifPointer = 8;   // the EXIF sub-directory is IFD0
        QTest::newRow("exif pointer loops to ifd0") << exifLoop.build();
        TiffBuilder pastEnd = cameraBlock();
        // Artist starts inside the block, at 40, but claims 0x7FFFFFF0 bytes. The sum exceeds the
        // largest signed 32-bit number, so a bounds check done in that type would overflow.
        pastEnd.ifd0.append({0x013B, 2, 0x7FFFFFF0u, QByteArray(), 40});
        QTest::newRow("count past the end") << pastEnd.build();
        TiffBuilder offsetPastEnd = cameraBlock();
        offsetPastEnd.ifd0.append({0x8298, 2, 64, QByteArray(), 0x7FFFFFF0});
        QTest::newRow("offset past the end") << offsetPastEnd.build();
    }

    void damagedDirectories()
    {
        QFETCH(QByteArray, block);
        QExifImageHeader header;
        // Refusing the block is fine too. Once it is accepted, though, the intact tags must be
        // right and no value may be larger than the block itself.
        if (header.read(block)) {
            QCOMPARE(header.value(QExifImageHeader::Make).toString(), QStringLiteral("Maker"));
            QVERIFY(header.value(QExifImageHeader::Artist).toByteArray().size() < block.size());
            QVERIFY(header.value(QExifImageHeader::Copyright).toByteArray().size() < block.size());
            header.setValue(QExifImageHeader::Software, QExifValue::fromAscii(QStringLiteral("s")));
            const QByteArray written = header.toByteArray();
            // A loop that was followed repeatedly would pile up entries, which this limit would
            // reveal.
            QVERIFY(written.size() < 65536);
        }
    }

    // A 64 KB maker note reads; the rewritten block is the caller's to measure.
    void largeMakerNote()
    {
        TiffBuilder b = cameraBlock();
        // 65536 is one more than a 16-bit length can express.
        b.exif.append({0x927C, 7, 65536, QByteArray(65536, '\x5a')});
        QExifImageHeader header;
        QVERIFY(header.read(b.build()));
        QCOMPARE(header.value(QExifImageHeader::Model).toString(), QStringLiteral("Model 7"));
        header.setValue(QExifImageHeader::Software, QExifValue::fromAscii(QStringLiteral("s")));
        const QByteArray written = header.toByteArray();
        QExifImageHeader again;
        // An empty result is allowed for a block this large, but whatever is written must be
        // readable again.
        if (!written.isEmpty()) {
            QVERIFY(again.read(written));
            QCOMPARE(again.value(QExifImageHeader::Software).toString(), QStringLiteral("s"));
        }
    }
};

VMC_TEST_CLASS(TestExifKit)

#include "tst_qexif.moc"
