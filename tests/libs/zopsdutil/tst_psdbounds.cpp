/*
 * Feeds the PSD parser files with damaged or oversized fields and checks how it refuses them: the
 * error code, how many bytes it read and the largest buffer it took. A fixture Doc is built into
 * bytes, a header field or the image data is replaced, and each table row names the stage that
 * must fail: opening, the thumbnail or the composite. Two further tests cover a limit set by the
 * caller and a file that shrinks after it was opened.
 */
#include "PsdFixture.h"
#include "TestMain.h"

#include "zopsdutil/zopsdutil.h"

#include "qimageex/QImageEx.h"

#include <QTemporaryDir>
#include <QTest>

using namespace psdfixture;

namespace {

// Bytes that make a file large, so that reading all of it would show.
const QByteArray kTail(1 << 20, '\x11');
// Row counts kept for three 64-row planes: all a damaged packed composite may cost.
const qint64 kCountTable = 3 * 64 * 4;

Doc rgbDoc(int width, int height)
{
    // Width and height are set before the planes because plane8 is given the document. No
    // resources are added, which keeps the section length fields at the fixed offsets patched
    // below.
    Doc d;
    d.width = width;
    d.height = height;
    d.planes = {plane8(d, 1), plane8(d, 2), plane8(d, 3)};
    return d;
}

// Overwrites exactly as many bytes as value holds, so nothing after the field moves and the rest
// of the file stays as built. The file is taken by value, so one sound file serves many rows.
// Offsets used: 0 signature, 4 version, 12 channels, 14 height, 18 width, 22 depth.
QByteArray withHeaderField(QByteArray file, int offset, const QByteArray &value)
{
    file.replace(offset, value.size(), value);
    return file;
}

} // namespace

class PsdBoundsTest : public QObject
{
    Q_OBJECT

private slots:
    // Each hostile file gives its error code after a bounded number of bytes read
    // and without a buffer past the row's bound.
    void hostileFilesAreRefused_data()
    {
        // QTest requires each value to have its column's exact type, hence the int() around the
        // error codes and the ll on the byte bounds.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("stage");
        QTest::addColumn<int>("code");
        QTest::addColumn<qint64>("maxRead");
        QTest::addColumn<qint64>("maxBuffer");

        const QByteArray sound = build(rgbDoc(8, 8)) + kTail;
        QTest::newRow("wrong signature") << withHeaderField(sound, 0, "8BPX") << "open" << int(ZO_ERR_FORMAT) << 8192ll << 0ll;
        QTest::newRow("version 3") << withHeaderField(sound, 4, be16(3)) << "open" << int(ZO_ERR_FORMAT) << 8192ll << 0ll;
        QTest::newRow("0 channels") << withHeaderField(sound, 12, be16(0)) << "open" << int(ZO_ERR_UNSUPPORTED) << 8192ll << 0ll;
        QTest::newRow("57 channels") << withHeaderField(sound, 12, be16(57)) << "open" << int(ZO_ERR_UNSUPPORTED) << 8192ll << 0ll;
        QTest::newRow("depth 12") << withHeaderField(sound, 22, be16(12)) << "open" << int(ZO_ERR_UNSUPPORTED) << 8192ll << 0ll;
        QTest::newRow("psd width 30 001") << withHeaderField(sound, 18, be32(30001)) << "open" << int(ZO_ERR_DAMAGED) << 8192ll << 0ll;
        // The side limit depends on the version: 30 001 is already refused in version 1, while
        // version 2 must accept 300 000, which the last row relies on, and refuse 300 001.
        QByteArray psb = withHeaderField(sound, 4, be16(2));
        QTest::newRow("psb width 300 001") << withHeaderField(psb, 18, be32(300001)) << "open" << int(ZO_ERR_DAMAGED) << 8192ll << 0ll;
        QTest::newRow("height 0") << withHeaderField(sound, 14, be32(0)) << "open" << int(ZO_ERR_DAMAGED) << 8192ll << 0ll;

        Doc resources = rgbDoc(8, 8);
        resources.resources.append({1005, resolution(72u << 16, 1, 72u << 16, 1)});
        QByteArray longResource = build(resources) + kTail;
        // The resource's length field sits after section length (4), "8BIM", id and the empty name.
        const int lengthAt = 26 + 4 + 4 + 4 + 2 + 2;
        // lengthAt comes to 42: 26 bytes of file header, 4 for the length of the empty colour mode
        // section, then the fields listed above.
        QTest::newRow("resource length past the section")
            << withHeaderField(longResource, lengthAt, be32(0x7ffffff0)) << "open" << int(ZO_ERR_DAMAGED) << 8192ll << 0ll;
        // Offset 30 is the header's 26 bytes plus the 4-byte length of the empty colour mode
        // section. Taken as a signed number, 0xfffffff0 would be -16 and could pass a plain "not
        // too large" test.
        QTest::newRow("resource section past the file")
            << withHeaderField(sound, 30, be32(0xfffffff0)) << "open" << int(ZO_ERR_DAMAGED) << 8192ll << 0ll;

        Doc layers = rgbDoc(8, 8);
        layers.noLayerSection = true;
        QByteArray layerFile = build(layers) + kTail;
        // With colour mode data and resources both empty, the layer section's length is at 34,
        // after the header and two 4-byte lengths.
        QTest::newRow("layer section past the file")
            << withHeaderField(layerFile, 26 + 4 + 4, be32(0xfffffff0)) << "open" << int(ZO_ERR_DAMAGED) << 8192ll << 0ll;

        QImage big(16, 16, QImage::Format_RGB32);
        big.fill(Qt::green);
        Doc thumbLong = rgbDoc(8, 8);
        thumbLong.resources.append({1036, thumbnail(jpeg(big), 16, 16, 0x7fff0000)});
        QTest::newRow("thumbnail larger than its block")
            << build(thumbLong) + kTail << "thumb" << int(ZO_ERR_DAMAGED) << 8192ll << 0ll;
        // Here the block's own header gives the size away, so no buffer is allowed. In the next
        // case the header claims 16 x 16 and only the JPEG itself shows 5000, so its bytes may be
        // loaded, but not a decoded picture over 65536 bytes.
        Doc thumbWide = rgbDoc(8, 8);
        thumbWide.resources.append({1036, thumbnail(jpeg(big), 5000, 16)});
        QTest::newRow("thumbnail header over 4096 a side")
            << build(thumbWide) + kTail << "thumb" << int(ZO_ERR_LIMIT) << 8192ll << 0ll;
        Doc thumbLies = rgbDoc(8, 8);
        QImage wide(5000, 2, QImage::Format_RGB32);
        wide.fill(Qt::blue);
        thumbLies.resources.append({1036, thumbnail(jpeg(wide), 16, 16)});
        QTest::newRow("thumbnail JPEG over 4096 a side behind a small header")
            << build(thumbLies) + kTail << "thumb" << int(ZO_ERR_LIMIT) << 65536ll << 65536ll;
        Doc notJpeg = rgbDoc(8, 8);
        notJpeg.resources.append({1036, thumbnail(QByteArray(300, 'j'), 16, 16)});
        QTest::newRow("thumbnail not a JPEG") << build(notJpeg) + kTail << "thumb" << int(ZO_ERR_DAMAGED) << 8192ll << 4096ll;

        // The planes need 64 * 64 * 3 = 12288 bytes and 100 are stored. kTail is left off here,
        // since its bytes would count as the missing picture data.
        Doc rawShort = rgbDoc(64, 64);
        rawShort.overrideImageData = true;
        rawShort.imageDataOverride = QByteArray(100, '\0');
        QTest::newRow("raw channels past the file") << build(rawShort) << "composite" << int(ZO_ERR_DAMAGED) << 8192ll
                                                    << 0ll; // refused before the picture is allocated

        Doc rle = rgbDoc(64, 64);
        rle.compression = Rle;
        QByteArray rleData = encodeImageData(rle);
        rleData.replace(0, 2, be16(120)); // first row claims 120 bytes: more than any packed row
        rle.overrideImageData = true;
        rle.imageDataOverride = rleData;
        QTest::newRow("row count larger than a packed row") << build(rle) << "composite" << int(ZO_ERR_DAMAGED)
                                                             << 8192ll << kCountTable;
        Doc rlePast = rgbDoc(64, 64);
        rlePast.compression = Rle;
        QByteArray counts;
        for (int i = 0; i < 3 * 64; ++i)
            counts += be16(129); // legal per row, but the channel's data is missing
        rlePast.overrideImageData = true;
        rlePast.imageDataOverride = counts + QByteArray(200, '\0');
        QTest::newRow("row counts past the channel") << build(rlePast) << "composite" << int(ZO_ERR_DAMAGED)
                                                      << 8192ll << kCountTable;
        // Version 2 stores each row count in 4 bytes instead of 2. The 64 counts of one channel
        // add up to about 128 GiB, so a 32-bit sum would wrap and could look small enough.
        Doc psbCounts = rlePast;
        psbCounts.version = 2;
        QByteArray wideCounts;
        for (int i = 0; i < 3 * 64; ++i)
            wideCounts += be32(0x7fffffff);
        psbCounts.imageDataOverride = wideCounts + QByteArray(200, '\0');
        QTest::newRow("psb row counts of 2 GiB") << build(psbCounts) << "composite" << int(ZO_ERR_DAMAGED) << 8192ll
                                                  << kCountTable;

        // 64 MiB of zeros pack into a short stream. Reading all of the stored bytes is fine, so
        // maxRead follows their size, but the output buffer may not exceed 512 * 512 * 3 = 786432
        // bytes.
        Doc bomb = rgbDoc(512, 512);
        bomb.compression = Zip;
        bomb.overrideImageData = true;
        bomb.imageDataOverride = zlibOf(QByteArray(64 << 20, '\0'));
        const qint64 bombBound = 512 * 512 * 3; // the expected size, never the stream's
        QTest::newRow("zlib bomb") << build(bomb) << "composite" << int(ZO_ERR_DAMAGED) << qint64(bomb.imageDataOverride.size() + 16384)
                                   << bombBound;
        Doc cut = rgbDoc(512, 512);
        cut.compression = Zip;
        cut.overrideImageData = true;
        cut.imageDataOverride = zlibOf(QByteArray(1000, '\0'));
        QTest::newRow("zlib stream shorter than the picture") << build(cut) << "composite" << int(ZO_ERR_DAMAGED)
                                                              << 8192ll << bombBound;

        // The sides are patched after building, so opening succeeds and the composite is refused.
        // Both the image limit and the stored data fall short of 300 000 x 300 000, and the
        // limit's code is the one expected.
        Doc huge = rgbDoc(8, 8);
        huge.version = 2;
        QByteArray hugeFile = build(huge) + kTail;
        hugeFile = withHeaderField(hugeFile, 14, be32(300000));
        hugeFile = withHeaderField(hugeFile, 18, be32(300000));
        QTest::newRow("300 000 a side: over the image limit") << hugeFile << "composite" << int(ZO_ERR_LIMIT) << 8192ll << 0ll;
    }

    void hostileFilesAreRefused()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, stage);
        QFETCH(int, code);
        QFETCH(qint64, maxRead);
        QFETCH(qint64, maxBuffer);
        CZoPsdParser parser;
        const bool opened = parser.openPsdData(file);
        // A failure at the thumbnail or composite stage needs a successful open first; otherwise
        // the row would pass for the wrong reason.
        if (stage == "open") {
            QVERIFY(!opened);
            QCOMPARE(parser.errorCode, code);
        } else {
            QVERIFY2(opened, qPrintable(parser.errorText()));
            QImageEx image;
            if (stage == "thumb")
                QVERIFY(!parser.readThumbnail(image));
            else
                QVERIFY(!parser.readCompositImage(image));
            QCOMPARE(parser.errorCode, code);
            // A refused read must not leave a partly filled picture with the caller.
            QVERIFY(image.isNull());
        }
        QVERIFY(!parser.errorText().isEmpty());
        // The stats are taken after the failure and include what opening read.
        const ZO_ReadStats stats = parser.readStats();
        QVERIFY2(qint64(stats.bytesRead) <= maxRead, qPrintable(QString::number(stats.bytesRead)));
        QVERIFY2(qint64(stats.largestBuffer) <= maxBuffer, qPrintable(QString::number(stats.largestBuffer)));
    }

    // The limit is set before opening and is checked against four bytes a pixel, although the file
    // has three planes. A zero largestBuffer shows the refusal comes before the picture is
    // allocated.
    void lowerLimitsRefuseTheComposite()
    {
        CZoPsdParser parser;
        ZO_ReadLimits limits;
        limits.maxImageBytes = 1000; // 16 x 16 x 4 = 1024
        parser.setReadLimits(limits);
        QVERIFY(parser.openPsdData(build(rgbDoc(16, 16))));
        QImageEx image;
        QVERIFY(!parser.readCompositImage(image));
        QCOMPARE(parser.errorCode, int(ZO_ERR_LIMIT));
        QCOMPARE(parser.readStats().largestBuffer, 0ull);
        // Limits survive closing and reopening.
        QVERIFY(parser.openPsdData(build(rgbDoc(15, 16))));
        // 15 x 16 x 4 = 960 fits under the 1000 set for the first file.
        QVERIFY(parser.readCompositImage(image));
    }

    void fileCutWhileReadGivesIoError()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("cut.psd");
        Doc doc = rgbDoc(256, 256);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(build(doc));
        f.close();
        CZoPsdParser parser;
        QVERIFY(parser.openPsd(path));
        // The parser has already opened the file at full length, so its 196608 bytes of planes
        // seemed to be there. Running out now is a failed read, not damaged content, which is why
        // the code is ZO_ERR_IO and not ZO_ERR_DAMAGED.
        QVERIFY(QFile::resize(path, 2000));
        QImageEx image;
        QVERIFY(!parser.readCompositImage(image));
        QCOMPARE(parser.errorCode, int(ZO_ERR_IO));
        QVERIFY(image.isNull());
    }
};

VMC_TEST_CLASS(PsdBoundsTest)
#include "tst_psdbounds.moc"
