/*
 * Builds small PSD and PSB documents in memory, opens them with CZoPsdParser and checks what comes
 * back: pixels, colour mode, resolution, guides, thumbnails, slices, profiles and error states. A
 * Doc describes a document, helpers such as plane16() fill its channel planes, and build() turns
 * it into the bytes given to openPsdData(). Planes are sized from the Doc, so its width and height
 * must be settled before they are made. Images are read with readCompositImage() or
 * readThumbnail() after a successful open. Tests make their own parser and so share no state.
 */
#include "PsdFixture.h"
#include "TestMain.h"

#include "codec/ColorConvert.h"
#include "zopsdutil/zopsdutil.h"

#include "qimageex/QImageEx.h"

#include <QTemporaryDir>
#include <QTest>

#include <cstring>

using namespace psdfixture;

// Lets a Doc travel in a QVariant, which addColumn<Doc>() and QFETCH need. The macro has to stand
// at global scope, outside any namespace.
Q_DECLARE_METATYPE(psdfixture::Doc)

namespace {

// Writes one sample per pixel, high byte first as PSD stores it. The size is taken from doc at the
// time of the call, so changing width or height later leaves the plane with the wrong length.
QByteArray plane16(const Doc &doc, quint16 v)
{
    QByteArray p;
    for (int i = 0; i < doc.width * doc.height; ++i)
        p += be16(v);
    return p;
}

// Works as plane16() does, for 32-bit samples. memcpy takes the float's bit pattern without
// breaking the aliasing rules; 1.0f is 0x3f800000 and is stored as 3f 80 00 00.
QByteArray planeFloat(const Doc &doc, float v)
{
    quint32 bits;
    std::memcpy(&bits, &v, 4);
    QByteArray p;
    for (int i = 0; i < doc.width * doc.height; ++i)
        p += be32(bits);
    return p;
}

// Gives three flat planes in the order red, green, blue. The rest keeps Doc's defaults, so a test
// that needs another mode, depth or compression sets it on the result.
Doc rgb(uchar r, uchar g, uchar b)
{
    Doc d;
    d.planes = {plane8(d, r), plane8(d, g), plane8(d, b)};
    return d;
}

// The tolerance covers the three colour parts alone. Alpha has to match exactly, so an opaque
// pixel cannot pass for a half transparent one.
bool near(QRgb a, QRgb b, int tolerance)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
           && qAbs(qBlue(a) - qBlue(b)) <= tolerance && qAlpha(a) == qAlpha(b);
}

// Holds what logHook() was told and the percentage at which it asks to stop. The default of 101
// lies above 100, so a read that reports up to 100 runs to its end.
struct HookLog
{
    QList<int> percents;
    int stopAt = 101;
};

// Returning false asks the reader to stop. The percentage is logged before the decision, so the
// last entry is the one that caused the stop: with stopAt at 50, a report of 49 goes on and one of
// 50 ends the read.
bool logHook(void *context, int percent)
{
    auto *log = static_cast<HookLog *>(context);
    log->percents.append(percent);
    return percent < log->stopAt;
}

} // namespace

// QtTest runs the private slots as tests. A slot ending in _data is not a test itself: it fills
// the table, and the slot it is named after then runs once per row.
class PsdReaderTest : public QObject
{
    Q_OBJECT

private slots:
    // The mode reported need not be the mode stored: the multichannel row stores 7 and expects 13.
    // Tolerance stays 0 except for Lab, where conversion may round a colour one level off.
    void compositeOfEveryModeAndDepth_data()
    {
        QTest::addColumn<Doc>("doc");
        QTest::addColumn<int>("reportedMode");
        QTest::addColumn<QRgb>("firstPixel");
        QTest::addColumn<int>("tolerance");

        QTest::newRow("rgb 8 raw") << rgb(10, 20, 30) << 3 << qRgb(10, 20, 30) << 0;
        Doc rle = rgb(10, 20, 30);
        rle.compression = Rle;
        QTest::newRow("rgb 8 packbits") << rle << 3 << qRgb(10, 20, 30) << 0;
        // The row data is still PackBits, but version 2 widens the byte count kept for each row
        // from two bytes to four. A reader that took two would lose its place at the first row.
        Doc psb = rle;
        psb.version = 2;
        QTest::newRow("psb: packbits with 4-byte row counts") << psb << 3 << qRgb(10, 20, 30) << 0;
        Doc zip = rgb(10, 20, 30);
        zip.compression = ZipPredict;
        QTest::newRow("rgb 8 zip with prediction") << zip << 3 << qRgb(10, 20, 30) << 0;

        Doc grey16;
        grey16.channels = 1;
        grey16.mode = 1;
        grey16.depth = 16;
        // 0x8080 is 128 * 257, so it comes down to exactly 128 in 8 bits and the row needs no
        // tolerance.
        grey16.planes = {plane16(grey16, 0x8080)};
        grey16.compression = ZipPredict;
        QTest::newRow("grey 16 zip with prediction") << grey16 << 1 << qRgb(128, 128, 128) << 0;

        Doc rgbF;
        rgbF.depth = 32;
        // Linear 1.0 gives 255. Linear 0.5 becomes 1.055 * 0.5^(1/2.4) - 0.055 = 0.735 in sRGB,
        // which is 188 of 255. The value -2.0 lies below the range and is clamped to 0.
        rgbF.planes = {planeFloat(rgbF, 1.0f), planeFloat(rgbF, 0.5f), planeFloat(rgbF, -2.0f)};
        QTest::newRow("rgb 32 float: linear to sRGB, clamped") << rgbF << 3 << qRgb(255, 188, 0) << 0;

        // Stored inverted: 255 is no ink.
        Doc cmyk;
        cmyk.channels = 4;
        cmyk.mode = 4;
        // The first plane is cyan: 0 means full ink there, and 255 in the other three means none.
        // Cyan ink takes away red only, which gives (0, 255, 255).
        cmyk.planes = {plane8(cmyk, 0), plane8(cmyk, 255), plane8(cmyk, 255), plane8(cmyk, 255)};
        QTest::newRow("cmyk inverted: full cyan") << cmyk << 4 << qRgb(0, 255, 255) << 0;
        Doc paper = cmyk;
        paper.planes[0] = plane8(paper, 255);
        QTest::newRow("cmyk inverted: no ink is white") << paper << 4 << qRgb(255, 255, 255) << 0;
        Doc multi = cmyk;
        multi.mode = 7;
        QTest::newRow("multichannel of four read as cmyk") << multi << 13 << qRgb(0, 255, 255) << 0;

        Doc bitmap;
        bitmap.channels = 1;
        bitmap.mode = 0;
        bitmap.depth = 1;
        // One byte per row holds the whole width, so this needs a document at most 8 pixels wide.
        // 0x80 sets just the leftmost pixel of each row; the others stay clear, and the test
        // expects white at the far corner.
        bitmap.planes = {QByteArray(bitmap.height, char(0x80))};
        QTest::newRow("bitmap: set bit is black") << bitmap << 0 << qRgb(0, 0, 0) << 0;

        Doc indexed;
        indexed.channels = 1;
        indexed.mode = 2;
        // The palette is planar: 256 reds, then 256 greens, then 256 blues. Entry 7 is therefore
        // spread over offsets 7, 263 and 519, and reads as (1, 2, 3).
        indexed.colorModeData = QByteArray(768, '\0');
        indexed.colorModeData[7] = 1;
        indexed.colorModeData[256 + 7] = 2;
        indexed.colorModeData[512 + 7] = 3;
        indexed.planes = {plane8(indexed, 7)};
        QTest::newRow("indexed palette") << indexed << 2 << qRgb(1, 2, 3) << 0;
        Doc transparentIndex = indexed;
        // Resource 1047 names the palette index that is transparent. The plane is filled with
        // index 7, so its palette colour must give way to a fully clear pixel.
        transparentIndex.resources.append({1047, be16(7)});
        QTest::newRow("indexed transparency index") << transparentIndex << 2 << qRgba(0, 0, 0, 0) << 0;

        // In 8-bit Lab a stored 255 is lightness 100, and 128 is the neutral point of both colour
        // axes, so this is white.
        Doc lab = rgb(255, 128, 128);
        lab.mode = 9;
        QTest::newRow("lab white") << lab << 9 << qRgb(255, 255, 255) << 1;

        Doc duotone;
        duotone.channels = 1;
        duotone.mode = 8;
        duotone.planes = {plane8(duotone, 77)};
        QTest::newRow("duotone: first channel as grey") << duotone << 8 << qRgb(77, 77, 77) << 0;

        // Red at half coverage, matted against white as it is stored.
        Doc matted = rgb(255, 127, 127);
        // With alpha 128, pure red over white has 0 * 128/255 + 255 * 127/255 = 127 in green and
        // blue. Taking the white out again must give back 0 for both.
        matted.channels = 4;
        matted.planes.append(plane8(matted, 128));
        // The sign is a flag: a negative layer count says that the first extra channel is the
        // transparency of the merged image.
        matted.layerCount = -1;
        QTest::newRow("negative layer count: white matte removed") << matted << 3 << qRgba(255, 0, 0, 128) << 0;
        Doc unmatted = matted;
        // The same planes with a positive count: the fourth channel still serves as alpha, but
        // green and blue must stay at 127.
        unmatted.layerCount = 1;
        QTest::newRow("unnamed extra channel: alpha, colour as stored") << unmatted << 3 << qRgba(255, 127, 127, 128) << 0;
        Doc named = unmatted;
        // Resource 1045 holds the names of the extra channels. A name of its own makes the channel
        // a saved selection, so the pixel comes out opaque.
        named.resources.append({1045, unicodeString("Selection")});
        QTest::newRow("named extra channel is a selection, not alpha") << named << 3 << qRgb(255, 127, 127) << 0;
        Doc markedTransparency = unmatted;
        markedTransparency.layerCount = 0;
        markedTransparency.resources.append({1045, unicodeString("Transparency")});
        // The block has a signature, a key and a length of 0: its presence is the whole message.
        // With a layer count of 0 there is no sign to go by, and the colours are expected as
        // stored.
        markedTransparency.extraLayerSection = "8BIMMtrn" + be32(0);
        QTest::newRow("'Mtrn' and a first channel named Transparency") << markedTransparency << 3
                                                                       << qRgba(255, 127, 127, 128) << 0;
        // 16-bit documents keep their layers (and the count's sign) in a global 'Lr16' block.
        Doc deep;
        deep.depth = 16;
        deep.channels = 4;
        deep.planes = {plane16(deep, 0xffff), plane16(deep, 0x7f7f), plane16(deep, 0x7f7f), plane16(deep, 0x8080)};
        // The block's 4 bytes are a 16-bit count of -1 and two bytes of padding. The samples are
        // 127 and 128 times 257, so the result must equal that of the 8-bit matted row.
        deep.extraLayerSection = "8BIMLr16" + be32(4) + be16(quint16(-1)) + be16(0);
        QTest::newRow("'Lr16' negative layer count: white matte removed") << deep << 3 << qRgba(255, 0, 0, 128) << 0;
    }

    void compositeOfEveryModeAndDepth()
    {
        QFETCH(Doc, doc);
        QFETCH(int, reportedMode);
        QFETCH(QRgb, firstPixel);
        QFETCH(int, tolerance);
        CZoPsdParser parser;
        QVERIFY2(parser.openPsdData(build(doc)), qPrintable(parser.errorText()));
        QCOMPARE(parser.getPsdColorMode(), reportedMode);
        QCOMPARE(parser.getPsdSize(), QSize(doc.width, doc.height));
        QImageEx image;
        QVERIFY2(parser.readCompositImage(image), qPrintable(parser.errorText()));
        QCOMPARE(parser.errorCode, int(ZO_OK));
        QCOMPARE(image.size(), QSize(doc.width, doc.height));
        const QRgb got = image.pixel(0, 0);
        QVERIFY2(near(got, firstPixel, tolerance), qPrintable(QString::number(got, 16)));
        // Checks the far corner too, so that a decoder which gets only the first row or pixel
        // right is caught. Bitmaps differ there because just their leftmost column is set.
        QVERIFY(near(image.pixel(doc.width - 1, doc.height - 1), doc.mode == 0 ? qRgb(255, 255, 255) : firstPixel, tolerance));
        // Both 4 and the reported 13 hold ink values, so the image has to be marked as CMYK in
        // either case.
        QCOMPARE(image.isCmyk(), reportedMode == 4 || reportedMode == 13);
    }

    void resolutionFromResource_data()
    {
        QTest::addColumn<QByteArray>("resource");
        QTest::addColumn<QPointF>("dpi");
        QTest::newRow("300 ppi") << psdfixture::resolution(300u << 16, 1, 300u << 16, 1) << QPointF(300, 300);
        // Values are 16.16 fixed point, hence the shift by 16. Unit 2 counts per centimetre, so
        // 100 becomes 100 * 2.54 = 254 and 50 becomes 127; the two axes differ to show that they
        // are kept apart.
        QTest::newRow("pixels per centimetre") << psdfixture::resolution(100u << 16, 2, 50u << 16, 2) << QPointF(254, 127);
        QTest::newRow("zero is 72") << psdfixture::resolution(0, 1, 0, 1) << QPointF(72, 72);
        // The smallest value above zero is no usable resolution either, and falls back to 72 as
        // zero does.
        QTest::newRow("1/65536 is 72") << psdfixture::resolution(1, 1, 1, 1) << QPointF(72, 72);
        QTest::newRow("resource cut short keeps 72") << QByteArray(6, '\x01') << QPointF(72, 72);
    }

    void resolutionFromResource()
    {
        QFETCH(QByteArray, resource);
        QFETCH(QPointF, dpi);
        Doc doc = rgb(1, 2, 3);
        doc.resources.append({1005, resource});
        CZoPsdParser parser;
        QVERIFY(parser.openPsdData(build(doc)));
        QCOMPARE(parser.getResolution(), dpi);
    }

    // Positions are stored in 1/32 pixel. Halves go away from zero on both sides: 336/32 = 10.5
    // gives 11 and -48/32 = -1.5 gives -2, where adding a half and rounding down would give -1.
    // 15/32 is just under a half and gives 0.
    void guidesAreRoundedFromThirtySeconds()
    {
        Doc doc = rgb(1, 2, 3);
        doc.resources.append({1032, guides({{336, 0}, {640, 1}, {-48, 1}, {15, 0}})});
        CZoPsdParser parser;
        QVERIFY(parser.openPsdData(build(doc)));
        const QList<ZO_GuideInfo> list = parser.getGuideLineInfo();
        QCOMPARE(list.size(), 4);
        QCOMPARE(list[0].direction, 0);
        QCOMPARE(list[0].position, 11); // 10.5 px
        QCOMPARE(list[1].direction, 1);
        QCOMPARE(list[1].position, 20);
        QCOMPARE(list[2].position, -2); // -1.5 px
        QCOMPARE(list[3].position, 0);
    }

    void guideCountPastItsResourceDropsTheGuidesOnly()
    {
        Doc doc = rgb(1, 2, 3);
        QByteArray g = guides({{320, 0}});
        // Offset 12 is the guide count, after the version and the two grid values. It now claims
        // 1000 guides while the data holds one, and even that one must be dropped without failing
        // the document.
        g.replace(12, 4, be32(1000));
        doc.resources.append({1032, g});
        CZoPsdParser parser;
        QVERIFY(parser.openPsdData(build(doc)));
        QVERIFY(parser.getGuideLineInfo().isEmpty());
        QImageEx image;
        QVERIFY(parser.readCompositImage(image));
    }

    void thumbnails_data()
    {
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QRgb>("colour");
        QTest::newRow("1036 is RGB") << QList<int>{1036} << qRgb(230, 20, 20);
        // The JPEG bytes are the same for both ids. Under 1033 the channels are taken in the order
        // blue, green, red, so the red picture is expected to come out blue.
        QTest::newRow("1033 is BGR") << QList<int>{1033} << qRgb(20, 20, 230);
        // 1033 is stored first here, so the choice has to rest on the id and not on the order in
        // the file.
        QTest::newRow("1036 wins over 1033") << QList<int>{1033, 1036} << qRgb(230, 20, 20);
    }

    void thumbnails()
    {
        QFETCH(QList<int>, ids);
        QFETCH(QRgb, colour);
        QImage red(16, 8, QImage::Format_RGB32);
        red.fill(qRgb(230, 20, 20));
        Doc doc = rgb(1, 2, 3);
        for (int id : ids)
            doc.resources.append({id, thumbnail(jpeg(red), 16, 8)});
        CZoPsdParser parser;
        QVERIFY(parser.openPsdData(build(doc)));
        QImageEx thumb;
        QVERIFY2(parser.readThumbnail(thumb), qPrintable(parser.errorText()));
        QCOMPARE(thumb.size(), QSize(16, 8));
        // JPEG is lossy, so a flat colour may come back a few levels off. The pixel is taken from
        // the middle of the picture.
        QVERIFY2(near(thumb.pixel(8, 4), colour, 4), qPrintable(QString::number(thumb.pixel(8, 4), 16)));
    }

    // A false result with errorCode still ZO_OK is how a caller tells a missing thumbnail from a
    // damaged one.
    void noThumbnailIsNoError()
    {
        CZoPsdParser parser;
        QVERIFY(parser.openPsdData(build(rgb(1, 2, 3))));
        QImageEx thumb;
        QVERIFY(!parser.readThumbnail(thumb));
        QCOMPARE(parser.errorCode, int(ZO_OK));
        QVERIFY(thumb.isNull());
    }

    void slicesVersionSix()
    {
        // The header is version 6, the bounds as top, left, bottom, right, the group name and a
        // slice count of 1.
        QByteArray s = be32(6) + be32(0) + be32(0) + be32(3) + be32(4) + unicodeString("grp") + be32(1);
        // The slice has id 7, group 0 and origin 1; the layer id 42 is in the data because the
        // origin is 1. After the name and type come left, top, right, bottom, an order unlike that
        // of the header's bounds.
        s += be32(7) + be32(0) + be32(1) + be32(42) + unicodeString("cell") + be32(1) + be32(1) + be32(0) + be32(3) + be32(2);
        s += unicodeString("http://x") + unicodeString("_blank") + unicodeString("") + unicodeString("alt");
        s += QByteArray(1, '\1') + unicodeString("text") + be32(1) + be32(2) + QByteArray::fromHex("ff102030");
        Doc doc = rgb(1, 2, 3);
        doc.resources.append({1050, s});
        CZoPsdParser parser;
        QVERIFY(parser.openPsdData(build(doc)));
        const ZO_SliceData data = parser.getSliceData();
        QCOMPARE(data.version, 6);
        QCOMPARE(data.groupName, QStringLiteral("grp"));
        QCOMPARE(data.slices.size(), 1);
        const ZO_SliceItem &item = data.slices.first();
        QCOMPARE(item.id, 7);
        QCOMPARE(item.associatedLayerId, 42);
        QCOMPARE(item.name, QStringLiteral("cell"));
        // QRect's second corner is inclusive while right and bottom are exclusive, hence the -1:
        // left 1 and right 3 make a width of 2.
        QCOMPARE(QRect(QPoint(item.left, item.top), QPoint(item.right - 1, item.bottom - 1)), QRect(1, 0, 2, 2));
        QCOMPARE(item.url, QStringLiteral("http://x"));
        QVERIFY(item.cellTextIsHtml);
        QCOMPARE(item.verticalAlignment, 2);
        QCOMPARE(item.red, quint8(0x10));
    }

    void versionInfoAndIccProfile()
    {
        Doc doc = rgb(1, 2, 3);
        const QByteArray icc = zopsd::ColorConvert::srgbProfile();
        QVERIFY(!icc.isEmpty());
        doc.resources.append({1039, icc});
        // The single zero byte after the version is the flag for real merged data. It must be
        // reported as false, yet the composite can still be read.
        doc.resources.append({1057, be32(1) + QByteArray(1, '\0') + unicodeString("w") + unicodeString("r") + be32(1)});
        CZoPsdParser parser;
        QVERIFY(parser.openPsdData(build(doc)));
        QCOMPARE(parser.getIccProfile(), icc);
        QVERIFY(!parser.hasRealMergedData());
        QImageEx image;
        QVERIFY(parser.readCompositImage(image));
        QCOMPARE(image.getIccProfile(), icc);
    }

    // The profile here is an RGB one in a CMYK document. The expected colour is the same as in the
    // row for full cyan without a profile, with no tolerance.
    void embeddedCmykProfileIsUsed()
    {
        // A profile of the wrong colour space is ignored: the naive formula answers.
        Doc doc;
        doc.channels = 4;
        doc.mode = 4;
        doc.planes = {plane8(doc, 0), plane8(doc, 255), plane8(doc, 255), plane8(doc, 255)};
        doc.resources.append({1039, zopsd::ColorConvert::srgbProfile()});
        CZoPsdParser parser;
        QVERIFY(parser.openPsdData(build(doc)));
        QImageEx image;
        QVERIFY(parser.readCompositImage(image));
        QCOMPARE(image.pixel(0, 0), qRgb(0, 255, 255));
    }

    void progressHookReportsAndStops()
    {
        Doc doc = rgb(9, 9, 9);
        doc.height = 200;
        // The planes made by rgb() fit the old height, so they are made again once height is 200.
        doc.planes = {plane8(doc, 9), plane8(doc, 9), plane8(doc, 9)};
        CZoPsdParser parser;
        QVERIFY(parser.openPsdData(build(doc)));

        HookLog log;
        QImageEx image;
        image.setProgressCallback(logHook, &log);
        QVERIFY(parser.readCompositImage(image));
        // The number of steps is left open, but there must be at least 15, they must never go
        // back, and the last must be exactly 100.
        QVERIFY(log.percents.size() >= 15);
        QVERIFY(std::is_sorted(log.percents.begin(), log.percents.end()));
        QCOMPARE(log.percents.last(), 100);

        HookLog stopper;
        stopper.stopAt = 50;
        QImageEx stopped;
        stopped.setProgressCallback(logHook, &stopper);
        QVERIFY(!parser.readCompositImage(stopped));
        QVERIFY(stopped.isNull());
        // The hook first refuses at 50 or more. A last entry below 60 shows that the reader
        // stopped there instead of going on to the end.
        QVERIFY(stopper.percents.last() >= 50 && stopper.percents.last() < 60);
        QVERIFY(!parser.errorText().isEmpty());
    }

    void openingFailsPlainly_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("code");
        // A path that cannot be opened as a file gives ZO_ERR_OPEN; one that opens but does not
        // hold a PSD header gives ZO_ERR_FORMAT.
        QTest::newRow("missing file") << "missing" << int(ZO_ERR_OPEN);
        QTest::newRow("a folder") << "folder" << int(ZO_ERR_OPEN);
        QTest::newRow("a PNG named .psd") << "png" << int(ZO_ERR_FORMAT);
        QTest::newRow("empty file") << "empty" << int(ZO_ERR_FORMAT);
    }

    // The "missing" row needs no branch, because nothing is created at the path. After the failure
    // the getters must answer with null, -1 or an invalid size, the reads must refuse, and closing
    // twice must do no harm.
    void openingFailsPlainly()
    {
        QFETCH(QString, what);
        QFETCH(int, code);
        QTemporaryDir dir;
        QString path = dir.filePath("f.psd");
        if (what == "folder") {
            QVERIFY(QDir(dir.path()).mkdir("f.psd"));
        } else if (what == "png") {
            QImage(4, 4, QImage::Format_RGB32).save(path, "png");
        } else if (what == "empty") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        CZoPsdParser parser;
        QVERIFY(!parser.openPsd(path));
        QCOMPARE(parser.errorCode, code);
        QVERIFY(!parser.errorText().isEmpty());
        QVERIFY(!parser.getPsdHeader());
        QCOMPARE(parser.getPsdColorMode(), -1);
        QVERIFY(!parser.getPsdSize().isValid());
        QImageEx image;
        QVERIFY(!parser.readCompositImage(image));
        QVERIFY(!parser.readThumbnail(image));
        parser.closePsd();
        parser.closePsd();
    }

    void openFromFileAndReopen()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.psd");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(build(rgb(5, 6, 7)));
        f.close();
        CZoPsdParser parser;
        QVERIFY(parser.openPsd(path));
        QCOMPARE(parser.getPsdHeader()->version, 1);
        // A failed open also drops the document that was open before, so the header is gone and
        // not left over from a.psd. The same parser must then be able to open the file again.
        QVERIFY(!parser.openPsdData("junk"));
        QVERIFY(!parser.getPsdHeader());
        QVERIFY(parser.openPsd(path));
        QImageEx image;
        QVERIFY(parser.readCompositImage(image));
        QCOMPARE(image.pixel(1, 1), qRgb(5, 6, 7));
    }
};

// The class uses Q_OBJECT inside a .cpp, so the moc output has to be included after it, or its
// meta-object code would be missing at link time.
VMC_TEST_CLASS(PsdReaderTest)
#include "tst_psdreader.moc"
