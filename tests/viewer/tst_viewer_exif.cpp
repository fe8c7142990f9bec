// The JPEG walk, the quality estimate and the EXIF parser: segments built
// here in both byte orders, damaged ones whose offsets would wrap, and files
// made by cjpeg and tagged by exiftool, read back against identify and exiftool.

#include "ExifBuilder.h"
#include "TestMain.h"
#include "ViewerFixture.h"

#include "viewer/Config.h"
#include "viewer/ExifReader.h"
#include "viewer/ImageWrapper.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace viewertest;

namespace {

// The example luminance table of the JPEG standard in zigzag order.
const int kLuminanceZigzag[64] = {16, 11, 12, 14, 12, 10,  16, 14,  13,  14,  18,  17,  16,  19,  24, 40,
                                  26, 24, 22, 22, 24, 49,  35, 37,  29,  40,  58,  51,  61,  60,  57, 51,
                                  56, 55, 64, 72, 92, 78,  64, 68,  87,  69,  55,  56,  80,  109, 81, 87,
                                  95, 98, 103, 104, 103, 62, 77, 113, 121, 112, 100, 120, 92, 101, 103, 99};

// Builds the body of a quantization segment, from its length bytes on and without the marker. The
// length 67 is 2 length bytes, 1 table byte and 64 values. The table byte holds the precision in
// its high half and the table number in its low half, so an id of 0 or 1 means 8-bit values.
QByteArray dqt(int id, int scale100)
{
    QByteArray s;
    s += char(0);
    s += char(67);
    s += char(id);
    // Scaled in integers and clamped to 1..255: at 200 the first value 16 becomes 32, while at 1
    // even the largest, 121, comes out as 1, which makes a table of ones.
    for (int v : kLuminanceZigzag)
        s += char(std::clamp(v * scale100 / 100, 1, 255));
    return s;
}

// Tags for IFD0. The texts hold &, < and > so that markup characters pass through the parser
// unchanged, and orientation 6 is the value that reads as "rotate 90 CW".
QList<Tag> cameraTags(const ExifBuilder &b)
{
    return {b.ascii(271, "Maker & Co"), b.ascii(272, "Model <X1>"), b.shortTag(274, 6), b.ascii(305, "Paint 1.0")};
}

QList<Tag> exifTags(const ExifBuilder &b)
{
    return {b.rationalTag(33434, 1, 250),     b.rationalTag(33437, 28, 10), b.shortTag(34850, 2),
            b.shortTag(34855, 400),           b.ascii(36867, "2024:05:06 07:08:09"),
            Tag{37380, 10, 1, b.u32(quint32(-2)) + b.u32(3)}, b.shortTag(37383, 5),
            b.shortTag(37384, 3),             b.shortTag(37385, 16),        b.rationalTag(37386, 50, 1),
            b.shortTag(41987, 1)};
}

// Latitude and longitude are three rationals each: degrees, minutes, seconds. The longitude has
// 15/2 minutes, which must come out as 7.5, and the caller picks the latitude's seconds because
// the text leaves out a zero. Altitude reference 1 means below sea level, so 12 reads as "-12 m".
QList<Tag> gpsTags(const ExifBuilder &b, quint32 seconds)
{
    return {b.byteTag(1, 'N'), Tag{2, 5, 3, b.rational(48, 1) + b.rational(30, 1) + b.rational(seconds, 1)},
            b.byteTag(3, 'W'), Tag{4, 5, 3, b.rational(2, 1) + b.rational(15, 2) + b.rational(0, 1)},
            b.byteTag(5, 1),   b.rationalTag(6, 12, 1)};
}

// Collects the texts in a fixed order. The expected list in bothByteOrdersReadAlike follows this
// order, so a change here has to be made there too.
QStringList texts(const ExifReader &r)
{
    return {r.orientationText(), r.exposureProgramText(), r.flashText(),   r.meteringModeText(),
            r.lightSourceText(), r.whiteBalanceText(),    r.latitudeText(), r.longitudeText(),
            r.altitudeText(),    r.originalDateTimeText()};
}

// Walks a file's bytes.
bool walkBytes(ExifReader &reader, const QByteArray &bytes)
{
    // QBuffer takes a pointer to a non-const array and does not own it, so the copy is declared
    // first and outlives the buffer.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return reader.walk(&buffer);
}

// Reads the tags back through exiftool as a reference for the reader. -j prints an array with one
// object per file, hence at(0), and -n gives plain numbers in place of worded values. If the
// output is no JSON, the result is an empty object whose values convert to 0, so the comparison in
// the test fails rather than the helper.
QJsonObject exiftoolRead(const QString &path)
{
    const QByteArray out = runTool(QStringLiteral("exiftool"), {QStringLiteral("-j"), QStringLiteral("-n"), path});
    return QJsonDocument::fromJson(out).array().at(0).toObject();
}

} // namespace

// Each slot is a test of its own. A slot with a partner ending in _data runs once per row of it,
// and QFETCH must name the columns exactly as the partner adds them.
class TestViewerExif : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, so the configuration instance is requested
    // ahead of the readers and image records.
    void initTestCase() { Config::instance(); }

    // Writes the same tags big-endian, then little-endian, and expects the same values and texts
    // both times. The segment is read in two ways: inside a JPEG through the walk, and directly
    // through parse.
    void bothByteOrdersReadAlike()
    {
        QStringList previous;
        for (bool big : {true, false}) {
            const ExifBuilder b(big);
            const QByteArray seg = b.segment(cameraTags(b), exifTags(b), gpsTags(b, 0));
            const std::vector<uchar> bytes = exact(seg);
            ExifReader reader;
            QVERIFY(walkBytes(reader, jpegWith({seg})));
            // Compared as a whole, not bit by bit, so an additional state flag would fail the test
            // as well.
            QCOMPARE(reader.state(), int(ExifReader::WalkDone | ExifReader::ExifRead));
            const ExifRecord &r = reader.record();
            QCOMPARE(ExifReader::latin1Text(r.cameraMake), QStringLiteral("Maker & Co"));
            QCOMPARE(r.orientation, 6);
            QCOMPARE(r.isoSpeed, 400);
            QCOMPARE(r.fNumber, 2.8);
            QCOMPARE(r.exposureTime, 1.0 / 250);
            QCOMPARE(r.exposureBias, -2.0 / 3);
            QCOMPARE(r.focalLength, 50.0);
            const QStringList now = texts(reader);
            // The trailing space after "(incandescent light)" is part of the text. The latitude
            // was built with 0 seconds, so it ends at the minutes.
            QCOMPARE(now, (QStringList{"rotate 90 CW", "normal program", "no flash, compulsory", "pattern",
                                       "tungsten (incandescent light) ", "manual", "North latitude 48d 30m",
                                       "West longitude 2d 7.5m", "-12 m", "2024-05-06, 07:08:09"}));
            // The first pass has nothing to compare with; the second compares the little-endian
            // texts with the big-endian ones.
            if (!previous.isEmpty())
                QCOMPARE(now, previous);
            previous = now;
            ExifRecord again;
            QCOMPARE(again.parse(bytes.data(), unsigned(bytes.size())), 0);
        }
    }

    // The results of parse: 0 for a segment that was read, 1983 when it is not an EXIF segment,
    // 1984 for an unknown byte order mark, 1985 for a damaged one. The patches rely on the
    // segment's layout: length at 0, "Exif" and two zeros at 2, byte order at 8, the number 42 at
    // 10, the IFD0 offset at 12 and, with IFD0 right behind the header, its entry count at 16.
    void foreignAndDamagedSegments_data()
    {
        QTest::addColumn<QByteArray>("segment");
        QTest::addColumn<int>("result");
        const ExifBuilder b(true);
        const QByteArray good = b.segment(cameraTags(b), exifTags(b), gpsTags(b, 15));
        QTest::newRow("good") << good << 0;
        QTest::newRow("IM") << b.segment(cameraTags(b), {}, {}, "IM") << 1984;
        QTest::newRow("XMP") << xmpSegment() << 1983;
        // Changes the high byte of the length, which then claims at least 0x7F00 = 32512 bytes,
        // far more than are there.
        QByteArray longer = good;
        longer[0] = char(0x7f);
        QTest::newRow("length beyond the bytes") << longer << 1985;
        // The builder is big-endian, so byte 11 is the low byte of the 42.
        QByteArray magic = good;
        magic[11] = 43;
        QTest::newRow("not 42") << magic << 1985;
        // Offsets that wrap around 32 bits, or lead beyond the end.
        QByteArray wrap = good;
        // Offsets count from the byte order mark at position 8. 0xFFFFFFF8 + 8 is 0 in 32 bits, so
        // a bounds check made after the addition would take the offset for a valid one.
        wrap.replace(12, 4, b.u32(0xFFFFFFF8u));
        QTest::newRow("IFD0 offset wrapping to 0") << wrap << 1985;
        QByteArray count = good;
        // 65535 entries of 12 bytes each would need 786420 bytes.
        count.replace(16, 2, b.u16(0xFFFF));
        QTest::newRow("IFD0 count beyond the end") << count << 1985;
        // The length bytes survive the cut and still promise the whole segment.
        QTest::newRow("truncated") << good.left(40) << 1985;
        // EXIF and GPS directories whose pointers wrap: not read.
        QTest::newRow("EXIF pointer wrapping")
            << b.segment({b.ascii(271, "M"), Tag{34665, 4, 1, b.u32(0xFFFFFFFAu)}}, {}, {}) << 0;
        // 0xFFFFFFF9 + 8 wraps to 1, a position inside the segment. IFD0 itself is intact, so the
        // result stays 0 and just the directory behind the pointer is skipped.
        QTest::newRow("GPS pointer wrapping")
            << b.segment({b.ascii(271, "M"), Tag{34853, 4, 1, b.u32(0xFFFFFFF9u)}}, {}, {}) << 0;
        // Bad values inside readable directories. The model's offset 0x10 plus its count
        // 0xFFFFFFF0 wraps to 0, so the end of a text has to be checked without overflow. Such a
        // value is left at its default and the remaining tags are still read, which gives result
        // 0.
        QTest::newRow("texts and rationals beyond the end")
            << b.segment({b.ascii(271, "Long camera name"), Tag{272, 2, 0xFFFFFFF0u, b.u32(0x10)}},
                         {Tag{33437, 5, 1, b.u32(0xFFFFFFFCu)}, Tag{36867, 2, 20, b.u32(0xFFFFFFF0u)}},
                         {Tag{2, 5, 3, b.u32(0xFFFFFFF0u)}, Tag{6, 5, 1, b.u32(0xFFFFFFF8u)}})
            << 0;
    }

    // Parses each row from a vector holding the segment's bytes, then checks what a rejected or
    // partly read segment leaves in the record.
    void foreignAndDamagedSegments()
    {
        QFETCH(QByteArray, segment);
        QFETCH(int, result);
        const std::vector<uchar> bytes = exact(segment);
        ExifRecord record;
        QCOMPARE(record.parse(bytes.data(), unsigned(bytes.size())), result);
        // An unknown byte order is rejected before a tag is read, so the make stays empty although
        // the segment contains one.
        if (result == 1984)
            QVERIFY(record.cameraMake.isEmpty());
        if (QTest::currentDataTag() == QLatin1String("texts and rationals beyond the end")) {
            // 17 bytes are the 16 characters and the closing zero: the record keeps the raw bytes
            // of the tag, and latin1Text is what gives a text without the zero.
            QCOMPARE(record.cameraMake, QByteArray("Long camera name", 17));
            QVERIFY(record.cameraModel.isEmpty());
            QCOMPARE(record.fNumber, 0.0);
            QVERIFY(record.originalDateTime.isEmpty());
            QCOMPARE(record.latitude[0], 0.0);
        }
        // A null pointer with a length, and a pointer with no length, both count as no EXIF
        // segment.
        QCOMPARE(ExifRecord().parse(nullptr, 10), 1983);
        QCOMPARE(ExifRecord().parse(bytes.data(), 0), 1983);
    }

    // The flash value is a set of bits: 1 is fired, 2 and 4 together are return light detected, 8
    // and 16 form the mode, 64 is red-eye reduction. So 79 = 64 + 8 + 4 + 2 + 1 has mode 8,
    // compulsory with the flash on, and 95 = 79 + 16 has mode 24, auto.
    void flashTexts_data()
    {
        QTest::addColumn<int>("flash");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "no flash";
        QTest::newRow("1") << 1 << "flash fired";
        QTest::newRow("16") << 16 << "no flash, compulsory";
        QTest::newRow("24") << 24 << "no flash, auto";
        QTest::newRow("79") << 79 << "flash fired, compulsory, red-eye reduction mode, return light detected";
        QTest::newRow("95") << 95 << "flash fired, auto, red-eye reduction mode, return light detected";
    }

    void flashTexts()
    {
        QFETCH(int, flash);
        QFETCH(QString, text);
        const ExifBuilder b(false);
        ExifReader reader;
        // The value is sent through a complete JPEG, since the text is made from the record that
        // the walk filled.
        QVERIFY(walkBytes(reader, jpegWith({b.segment({b.ascii(271, "M")}, {b.shortTag(37385, quint32(flash))}, {})})));
        QCOMPARE(reader.flashText(), text);
    }

    // Covers the two cases that bothByteOrdersReadAlike leaves out: seconds other than zero, and a
    // picture without a GPS directory.
    void gpsTexts()
    {
        const ExifBuilder b(true);
        ExifReader with;
        QVERIFY(walkBytes(with, jpegWith({b.segment(cameraTags(b), {}, gpsTags(b, 15))})));
        QCOMPARE(with.latitudeText(), QStringLiteral("North latitude 48d 30m 15s"));
        ExifReader without;
        QVERIFY(walkBytes(without, jpegWith({b.segment(cameraTags(b), exifTags(b), {})})));
        QVERIFY(without.latitudeText().isEmpty());
        QVERIFY(without.altitudeText().isEmpty());
        // The tag itself uses 0 and 1, for above and below sea level, so 2 stands for an altitude
        // reference that was not found.
        QCOMPARE(without.record().altitudeRef, 2);
    }

    // XMP travels in the same kind of segment as EXIF. The walk must look at the content and go on
    // when it is foreign, or pictures with XMP in front would lose their camera data.
    void theExifSegmentAfterAnXmpOne()
    {
        const ExifBuilder b(true);
        ExifReader reader;
        QVERIFY(walkBytes(reader, jpegWith({xmpSegment(), b.segment(cameraTags(b), {}, {})})));
        QCOMPARE(ExifReader::latin1Text(reader.record().cameraModel), QStringLiteral("Model <X1>"));
        // A damaged EXIF segment ends the search: the next one is not read.
        QByteArray damaged = b.segment(cameraTags(b), {}, {});
        // An IFD0 offset far beyond the end: the segment is recognised as EXIF but cannot be read.
        damaged.replace(12, 4, b.u32(0xFFFFFF00u));
        ExifReader second;
        QVERIFY(walkBytes(second, jpegWith({damaged, b.segment(cameraTags(b), {}, {})})));
        // The flag tells that an EXIF segment was met, not that it was good. The empty model shows
        // that the intact segment behind it was left alone.
        QVERIFY(second.state() & ExifReader::ExifRead);
        QVERIFY(second.record().cameraModel.isEmpty());
    }

    // Each row is a file that the walk has to refuse, most of them made from a plain JPEG without
    // added segments.
    void brokenFilesFailTheWalk_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray jpeg = jpegWith({});
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("no start marker") << QByteArray("\x89PNG\r\n\x1a\n");
        QTest::newRow("cut in a segment") << jpeg.left(30);
        // A start marker followed by 20 bytes without an 0xFF, so the search for the next marker
        // runs out.
        QTest::newRow("no marker in 11 bytes") << QByteArray("\xFF\xD8") + QByteArray(20, 0x11);
        QByteArray length = jpeg;
        // Bytes 0 to 3 are the start marker and the first segment's marker, so byte 4 is the high
        // byte of its length, which becomes at least 0xFF00 = 65280.
        length[4] = char(0xFF);
        QTest::newRow("segment beyond the file") << length;
    }

    // The failure must show in both places, the return value and the missing flag, because a
    // caller may look at either.
    void brokenFilesFailTheWalk()
    {
        QFETCH(QByteArray, bytes);
        ExifReader reader;
        QVERIFY(!walkBytes(reader, bytes));
        QVERIFY(!(reader.state() & ExifReader::WalkDone));
    }

    // The estimate compares a table with the example table. In libjpeg's scale, quality 50 is that
    // table at 100 %, quality 25 is 5000 / 25 = 200 %, and quality 100 makes each value 1. The
    // result -1 means that no estimate could be made.
    void qualityOfTables_data()
    {
        QTest::addColumn<QByteArray>("segment");
        QTest::addColumn<int>("quality");
        QTest::newRow("all ones") << dqt(0, 1) << 100;
        QTest::newRow("the example table") << dqt(0, 100) << 50;
        QTest::newRow("doubled") << dqt(0, 200) << 25;
        // Table 1 is the one for colour; without table 0 there is nothing to judge by.
        QTest::newRow("only table 1") << dqt(1, 100) << -1;
        QByteArray two = dqt(0, 100);
        // Joins two tables in one segment: 2 length bytes and twice 65 bytes make 132. The second
        // table loses its own length bytes through mid(2).
        two[1] = char(132);
        two += dqt(1, 100).mid(2);
        QTest::newRow("two tables") << two << 50;
        // A table cut short is not read past the segment's end.
        QTest::newRow("cut table") << dqt(0, 100).left(40) << -1;
        QByteArray wide = dqt(0, 100);
        // Sets the precision half to 1, so the 64 values would take 128 bytes, but the segment has
        // 64 of them.
        wide[2] = char(0x10);
        QTest::newRow("16-bit table cut short") << wide << -1;
    }

    // The segment is handed over from its length bytes on, the form in which dqt builds it.
    void qualityOfTables()
    {
        QFETCH(QByteArray, segment);
        QFETCH(int, quality);
        const std::vector<uchar> bytes = exact(segment);
        QCOMPARE(estimateJpegQuality(bytes.data(), int(bytes.size())), quality);
    }

    void qualityOfCjpegFiles_data()
    {
        QTest::addColumn<int>("quality");
        QTest::newRow("25") << 25;
        QTest::newRow("50") << 50;
        QTest::newRow("100") << 100;
    }

    // Encodes a picture with a known quality and expects the reader to find that number again, and
    // identify to agree with it.
    void qualityOfCjpegFiles()
    {
        QFETCH(int, quality);
        // The tools are optional, so a machine without them skips the test and does not fail it.
        if (!hasTool(QStringLiteral("cjpeg")) || !hasTool(QStringLiteral("identify")))
            QSKIP("cjpeg (libjpeg-turbo-progs) or identify (imagemagick) is not installed");
        vmctest::TempFolder folder;
        const QString ppm = folder.file(QStringLiteral("in.ppm"));
        QVERIFY(cornerPicture(64, 48).save(ppm, "PPM"));
        const QString jpg = folder.file(QStringLiteral("out.jpg"));
        // A null result means that the tool failed. An empty one is fine here, as cjpeg writes to
        // the file and prints nothing.
        QVERIFY(!runTool(QStringLiteral("cjpeg"),
                         {QStringLiteral("-quality"), QString::number(quality), QStringLiteral("-outfile"), jpg, ppm})
                     .isNull());
        const int identified =
            runTool(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%Q"), jpg}).toInt();
        ExifReader reader;
        QVERIFY(reader.load(jpg));
        QCOMPARE(reader.quality(), quality);
        QCOMPARE(reader.quality(), identified);
    }

    // Sixteen rows: the eight orientations, each in big-endian (MM) and little-endian (II) files.
    void orientationsTaggedByExiftool_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QString>("order");
        for (int o = 1; o <= 8; ++o) {
            QTest::addRow("%d MM", o) << o << "MM";
            QTest::addRow("%d II", o) << o << "II";
        }
    }

    void orientationsTaggedByExiftool()
    {
        QFETCH(int, orientation);
        QFETCH(QString, order);
        if (!hasTool(QStringLiteral("exiftool")) || !hasTool(QStringLiteral("convert")))
            QSKIP("exiftool or ImageMagick is not installed");
        vmctest::TempFolder folder;
        const QString jpg = folder.file(QStringLiteral("o.jpg"));
        // The sides differ, 40 x 20, so that a quarter turn can be seen in the size.
        QVERIFY(cornerPicture(4, 2).scaled(40, 20).save(jpg, "JPEG", 95));
        QVERIFY(!runTool(QStringLiteral("exiftool"),
                         {QStringLiteral("-overwrite_original"), QStringLiteral("-n"),
                          QStringLiteral("-ExifByteOrder=") + order,
                          QStringLiteral("-Orientation=%1").arg(orientation), jpg})
                     .isNull());
        ExifReader reader;
        QVERIFY(reader.load(jpg));
        // Compared with what exiftool reads back from the file, not with the number it was asked
        // to write.
        QCOMPARE(reader.record().orientation, exiftoolRead(jpg).value(QStringLiteral("Orientation")).toInt());
        // Turned once, as ImageMagick turns it.
        QImage turned(jpg);
        reader.applyOrientation(turned);
        const QString straight = folder.file(QStringLiteral("straight.png"));
        QVERIFY(!runTool(QStringLiteral("convert"), {jpg, QStringLiteral("-auto-orient"), straight}).isNull());
        // Sizes are what is compared: orientations 5 to 8 swap the sides to 20 x 40, and 1 to 4
        // keep 40 x 20.
        QCOMPARE(turned.size(), QImage(straight).size());
    }

    // Orientation 6 through the whole path of an image record. A picture turned twice would be 40
    // x 20 again, so the size tells one turn from none and from two.
    void autoRotateTurnsARecordOnce()
    {
        if (!hasTool(QStringLiteral("exiftool")))
            QSKIP("exiftool is not installed");
        vmctest::TempFolder folder;
        const QString jpg = folder.file(QStringLiteral("six.jpg"));
        QVERIFY(cornerPicture(4, 2).scaled(40, 20).save(jpg, "JPEG", 95));
        QVERIFY(!runTool(QStringLiteral("exiftool"),
                         {QStringLiteral("-overwrite_original"), QStringLiteral("-n"), QStringLiteral("-Orientation=6"),
                          jpg})
                     .isNull());
        // The rest of the test depends on this setting being on, so it is checked first.
        QVERIFY(Config::instance()->autoRotate());
        ImageWrapper record;
        record.setKey(1);
        record.load(jpg);
        record.markReady();
        QCOMPARE(record.currentImage().size(), QSize(20, 40));
    }

    // Tags a picture with exiftool and looks for the lines of the property text. That text is
    // markup with <br> between its lines, so names from the file and its tags have to appear
    // escaped.
    void propertyTextAgainstExiftool()
    {
        if (!hasTool(QStringLiteral("exiftool")))
            QSKIP("exiftool is not installed");
        vmctest::TempFolder folder;
        // The name contains &, < and >, which must turn into &amp;, &lt; and &gt; in the first
        // line checked below.
        const QString jpg = folder.file(QStringLiteral("a&b <photo>.jpg"));
        QVERIFY(cornerPicture(640, 480).save(jpg, "JPEG", 90));
        // A # after a tag name makes exiftool take the raw number, here for the flash and for the
        // altitude reference.
        QVERIFY(!runTool(QStringLiteral("exiftool"),
                         {QStringLiteral("-overwrite_original"), QStringLiteral("-Make=Cam & Co"),
                          QStringLiteral("-Model=<b>X</b>"), QStringLiteral("-FNumber=4"),
                          QStringLiteral("-ExposureTime=1/125"), QStringLiteral("-ISO=200"), QStringLiteral("-EXIF:Flash#=1"),
                          QStringLiteral("-FocalLength=35"), QStringLiteral("-GPSLatitude=48.5"),
                          QStringLiteral("-GPSLatitudeRef=S"), QStringLiteral("-GPSAltitude=12"),
                          QStringLiteral("-GPSAltitudeRef#=1"), QStringLiteral("-DateTimeOriginal=2023:01:02 03:04:05"),
                          jpg})
                     .isNull());
        // Read before the file is removed at the end of the test; the expected numbers below come
        // from here.
        const QJsonObject tool = exiftoolRead(jpg);
        ImageWrapper record;
        record.setKey(1);
        record.load(jpg);
        record.markReady();
        const QString text = record.attribute();
        const QStringList lines = text.split(QStringLiteral("<br>"));
        QVERIFY2(lines.contains(QStringLiteral("File name: a&amp;b &lt;photo&gt;.jpg")), qPrintable(text));
        QVERIFY(lines.contains(QStringLiteral("Image size: 640 x 480 (4:3)")));
        if (hasTool(QStringLiteral("identify")))
            QVERIFY(lines.contains(QStringLiteral("JPEG Quality: %1").arg(QString::fromLatin1(runTool(
                QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%Q"), jpg})))));
        QVERIFY(lines.contains(QStringLiteral("Camera make: Cam &amp; Co")));
        QVERIFY(lines.contains(QStringLiteral("Camera model: &lt;b&gt;X&lt;/b&gt;")));
        QVERIFY(lines.contains(QStringLiteral("F-stop: f/%1").arg(tool.value("FNumber").toDouble(), 0, 'f', 1)));
        QVERIFY(lines.contains(
            QStringLiteral("Exposure time: 1/%1 s").arg(qint64(1 / tool.value("ExposureTime").toDouble()))));
        QVERIFY(lines.contains(QStringLiteral("ISO speed: ISO-%1").arg(tool.value("ISO").toInt())));
        QVERIFY(lines.contains(QStringLiteral("Lens focal length: %1 mm").arg(tool.value("FocalLength").toDouble())));
        QVERIFY(lines.contains(QStringLiteral("Flash mode: flash fired")));
        QVERIFY(lines.contains(QStringLiteral("Original date/time: 2023-01-02, 03:04:05")));
        // 48.5 degrees are shown as 48 degrees and 30 minutes, with the S reference as the word in
        // front.
        QVERIFY(lines.contains(QStringLiteral("GPS Latitude: South latitude 48d 30m")));
        QVERIFY(lines.contains(QStringLiteral("GPS Altitude: -12 m")));
        // The text is kept: the file is not read again.
        QFile::remove(jpg);
        QCOMPARE(record.attribute(), text);
    }

    // The fuzz harness's seeds and every input that once failed it, read the three ways it reads them.
    void fuzzSeedsAndRegressions_data()
    {
        // A file added to one of the two folders becomes a row by itself. The row name starts with
        // the last part of the folder, so equal file names in both stay distinct.
        QTest::addColumn<QString>("path");
        const QString root = QStringLiteral(VMC_TEST_DATA_DIR "/../../fuzz");
        for (const QString &folder : {QStringLiteral("/viewer/corpus/exif"), QStringLiteral("/regressions/fuzz_viewer_exif")}) {
            const QDir dir(root + folder);
            for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
                QTest::newRow(qPrintable(folder.section(QLatin1Char('/'), -1) + QLatin1Char('/') + name))
                    << dir.filePath(name);
        }
    }

    void fuzzSeedsAndRegressions()
    {
        QFETCH(QString, path);
        const QByteArray input = vmctest::readBytes(path);
        const std::vector<uchar> bytes = exact(input);
        ExifRecord record;
        // The data pointer of an empty vector need not be null, so null is passed explicitly to
        // get the same call each time.
        const int result = record.parse(bytes.empty() ? nullptr : bytes.data(), unsigned(bytes.size()));
        // Whatever the bytes are, the outcome must be one of the four documented results, and the
        // quality below must stay within its range.
        QVERIFY(result == 0 || (result >= 1983 && result <= 1985));
        const int quality = estimateJpegQuality(bytes.empty() ? nullptr : bytes.data(), int(bytes.size()));
        QVERIFY(quality >= -1 && quality <= 5000);
        ExifReader reader;
        // The result is ignored because an input may be broken on purpose; the walk merely has to
        // come to an end.
        walkBytes(reader, input);
        // These two seeds are bare segments in the two byte orders, so parse reads them directly
        // and must find the same values.
        if (path.endsWith(QLatin1String("/exif-mm")) || path.endsWith(QLatin1String("/exif-ii"))) {
            QCOMPARE(result, 0);
            QCOMPARE(record.flash, 95);
            QCOMPARE(record.altitudeRef, 1);
        }
        // This seed is a whole JPEG, so its make is taken from the walk's record and not from the
        // one parsed above.
        if (path.endsWith(QLatin1String("/jpeg-xmp-first")))
            QCOMPARE(ExifReader::latin1Text(reader.record().cameraMake), QStringLiteral("Camera"));
    }

    // The ratio is the size divided by its greatest common divisor: 640 x 480 by 160 gives 4:3,
    // 1920 x 1080 by 120 gives 16:9, and 7 x 5 has nothing to divide.
    void aspectRatios_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("ratio");
        QTest::newRow("640 x 480") << QSize(640, 480) << "4:3";
        QTest::newRow("1920 x 1080") << QSize(1920, 1080) << "16:9";
        QTest::newRow("7 x 5") << QSize(7, 5) << "7:5";
    }

    // Uses PNG files, which also shows that the property text has its size and format lines for a
    // picture that is no JPEG.
    void aspectRatios()
    {
        QFETCH(QSize, size);
        QFETCH(QString, ratio);
        vmctest::TempFolder folder;
        const QString png = folder.file(QStringLiteral("p.png"));
        QVERIFY(cornerPicture(size.width(), size.height()).save(png));
        ImageWrapper record;
        record.setKey(1);
        record.load(png);
        record.markReady();
        QVERIFY(record.attribute().contains(
            QStringLiteral("Image size: %1 x %2 (%3)").arg(size.width()).arg(size.height()).arg(ratio)));
        QVERIFY(record.attribute().contains(QStringLiteral("Image format: png")));
    }
};

VMC_TEST_CLASS(TestViewerExif)
#include "tst_viewer_exif.moc"
