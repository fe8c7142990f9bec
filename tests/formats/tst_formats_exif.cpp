/*
 * Checks how EXIF and XMP metadata moves between a picture's metadata block, its CObjectData
 * record and the block written on save. Most tests build a TIFF structure or an XMP packet in
 * memory, pass it to the reading, rewriting or info-model functions and compare the record, the
 * block or the map that results. Two further tests let exiftool and exiv2 tag a real JPEG, cut the
 * block out of it and read it; the exiftool one also writes the rewritten block into a new JPEG
 * and has it read back. The block layout shared by helpers and tests is the TIFF structure first
 * and the XMP packet directly behind it.
 */
#include "TestMain.h"

#include "formats/ExifRecord.h"
#include "formats/SaveExif.h"

#include "TestFixtures.h"

#include <framework/KVRootObject.h>
#include <qexif/QExifImageHeader.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

using Header = QExifImageHeader;

// The explicit lengths matter: both identifiers end in NUL bytes, and a length taken from the C
// string would stop before them. The padding would then be left at the front of the extracted
// data.
const QByteArray kExifId("Exif\0\0", 6);
const QByteArray kXmpId("http://ns.adobe.com/xap/1.0/\0", 29);

// Builds a RATIONAL value with one element. A zero denominator is passed through as it is, which
// the resolution rows rely on.
QExifValue rational(quint32 num, quint32 den)
{
    return QExifValue::fromRationals({{num, den}});
}

// Encodes text the way the XP* tags hold it: a BYTE array of UTF-16 code units, low byte first,
// closed by a two-byte zero. "B" (U+0042) becomes 42 00, followed by 00 00.
QExifValue utf16(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text)
        bytes.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
    return QExifValue::fromBytes(QExifValue::Byte, bytes + QByteArray(2, '\0'));
}

// The EXIF block of a JPEG as the picture loader keeps it: the TIFF structure of
// the "Exif" APP1 segment followed by the XMP packet of the XMP APP1 segment.
QByteArray jpegMetadata(const QByteArray &jpeg)
{
    QByteArray exif, xmp;
    // Starts behind the two-byte start-of-image marker, which has no length field and would break
    // the segment arithmetic below.
    int pos = 2;
    // Needs four readable bytes, marker and length, before touching them. A byte other than 0xFF
    // means the position is not on a segment, so the walk ends with what was found so far.
    while (pos + 4 <= jpeg.size() && quint8(jpeg.at(pos)) == 0xFF) {
        const quint8 marker = quint8(jpeg.at(pos + 1));
        // Start of scan (0xDA) is followed by compressed image data that cannot be walked as
        // segments, and 0xD9 ends the image.
        if (marker == 0xDA || marker == 0xD9)
            break;
        // The big-endian length counts its own two bytes but not the marker. With 00 10 the length
        // is 16: 14 bytes of data follow at pos + 4, and the next segment is 18 bytes on.
        const int length = (quint8(jpeg.at(pos + 2)) << 8) | quint8(jpeg.at(pos + 3));
        const QByteArray data = jpeg.mid(pos + 4, length - 2);
        if (marker == 0xE1 && data.startsWith(kExifId))
            exif = data.mid(kExifId.size());
        else if (marker == 0xE1 && data.startsWith(kXmpId))
            xmp = data.mid(kXmpId.size());
        pos += 2 + length;
    }
    // If one of the two segments is missing its part is empty. Without an Exif segment the result
    // would therefore start with the XMP packet itself.
    return exif + xmp;
}

// A JPEG carrying the block as the document writer lays it out.
QByteArray jpegWithBlock(const QByteArray &block)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImage(8, 8, QImage::Format_RGB32).save(&buffer, "JPEG");
    // Splits the block where the packet starts. With no packet, or one at position 0, the entire
    // block goes into the Exif segment and no XMP segment is written.
    const int xmpStart = block.indexOf("<x:xmpmeta");
    const QByteArray tiff = xmpStart > 0 ? block.left(xmpStart) : block;
    const QByteArray xmp = xmpStart > 0 ? block.mid(xmpStart) : QByteArray();
    const auto segment = [](const QByteArray &id, const QByteArray &data) -> QByteArray {
        // The length field includes itself, hence the + 2: a 10-byte TIFF structure behind the
        // 6-byte identifier gives 18, written as 00 12. Only two bytes are written, so identifier
        // and data together must stay within 65533 bytes.
        const int length = id.size() + data.size() + 2;
        return QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xff) + id + data;
    };
    QByteArray segments = segment(kExifId, tiff);
    if (!xmp.isEmpty())
        segments += segment(kXmpId, xmp);
    // The new segments go right behind the two-byte start-of-image marker, ahead of the segments
    // the JPEG writer produced, so the inverse helper jpegMetadata meets them first.
    return jpeg.left(2) + segments + jpeg.mid(2);
}

// Runs a tool and waits up to 60 seconds. Failing to start, a timeout, a crash and a non-zero exit
// code all give false with the tool's error output logged; out is then left unchanged.
bool run(const QString &program, const QStringList &arguments, QByteArray *out = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning() << program << arguments << process.readAllStandardError();
        return false;
    }
    if (out)
        *out = process.readAllStandardOutput();
    return true;
}

// exiftool's -j prints a JSON array with one object per file, and -G1 prefixes each key with its
// specific group, as in "IFD0:Software". If the tool fails the object is empty, so the comparisons
// on its tags fail instead of the helper itself.
QJsonObject exiftoolTags(const QString &path)
{
    QByteArray out;
    if (!run(QStringLiteral("exiftool"), {QStringLiteral("-j"), QStringLiteral("-G1"), path}, &out))
        return QJsonObject();
    return QJsonDocument::fromJson(out).array().first().toObject();
}

// Writes a plain one-colour JPEG for the external tools to tag and returns its full path. The file
// lives in the caller's temporary folder, so that folder must outlive its use.
QString writeJpeg(const vmctest::TempFolder &folder, const QString &name)
{
    const QString path = folder.file(name);
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.save(path, "JPEG");
    return path;
}

// Lets unique_ptr give the object back through Release() instead of delete.
struct ObjectRelease
{
    void operator()(CKVRootObject *object) const
    {
        if (object)
            object->Release();
    }
};

// Owns one framework object for the length of a test. The pointer from record() is borrowed:
// nothing here frees it, and it should not be used once the PictureObject is gone.
struct PictureObject
{
    std::unique_ptr<CKVRootObject, ObjectRelease> object{createObject_group(0, 0, true)};
    CObjectData *record() const { return object->getObjectData(); }
};

// A packet with the creation date as an attribute and no CreatorTool. It declares the xmp prefix,
// so a save can insert an xmp:CreatorTool element without declaring the namespace again.
const char kXmpWithoutTool[] =
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
    "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmp:CreateDate=\"2019-05-04T10:20:30+08:00\">"
    "</rdf:Description></rdf:RDF></x:xmpmeta>";

} // namespace

// QtTest runs each private slot as a test. A slot ending in _data supplies the rows for the slot
// of the same name, which is then called once per row, so column names and types must match the
// QFETCH lines.
class TestExifRecord : public QObject
{
    Q_OBJECT

private slots:
    // The expected values separate three outcomes: a usable resolution sets record and image, an
    // unusable one sets dpi to 0 but leaves the image alone, and a missing unit changes neither.
    void resolution_data()
    {
        QTest::addColumn<int>("unit");   // 0: no ResolutionUnit tag
        QTest::addColumn<QExifValue>("xResolution");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("dotsPerMetre");
        QTest::newRow("inch 300") << 2 << rational(300, 1) << 300 << 11811;
        // 118 per centimetre is 118 * 2.54 = 299.72, cut to 299 dpi. The image value follows from
        // that whole number: 299 / 0.0254 = 11771.6, cut to 11771, not the 11800 a direct
        // conversion would give.
        QTest::newRow("centimetre 118") << 3 << rational(118, 1) << 299 << 11771;
        QTest::newRow("unit 1 gives 72") << 1 << rational(300, 1) << 72 << 2834;
        // The unit is valid here, but a SHORT is not accepted as a resolution, so the fallback of
        // 72 dpi applies: 72 / 0.0254 = 2834.6, cut to 2834.
        QTest::newRow("not a rational gives 72") << 2 << QExifValue::fromShorts({300}) << 72 << 2834;
        QTest::newRow("zero denominator") << 2 << rational(300, 0) << 0 << 1234;
        QTest::newRow("beyond any device") << 2 << rational(41943040, 1) << 0 << 1234;
        QTest::newRow("no unit: untouched") << 0 << rational(300, 1) << -5 << 1234;
    }

    // Presets dpiX to -5 and the image to 1234 dots per metre, values no conversion in the rows
    // yields, so a field that was left alone can be told from one that was written.
    void resolution()
    {
        QFETCH(int, unit);
        QFETCH(QExifValue, xResolution);
        QFETCH(int, dpi);
        QFETCH(int, dotsPerMetre);
        Header header;
        if (unit)
            header.setValue(Header::ResolutionUnit, QExifValue::fromShorts({quint16(unit)}));
        header.setValue(Header::XResolution, xResolution);
        QImage image(2, 2, QImage::Format_RGB32);
        image.setDotsPerMeterX(1234);
        CObjectData record;
        record.dpiX = -5;
        readExifToObjectData(header, &image, &record);
        QCOMPARE(record.dpiX, dpi);
        QCOMPARE(image.dotsPerMeterX(), dotsPerMetre);
        QCOMPARE(int(record.resolutionUnit), unit);
    }

    // Pins down how a tag's stored type decides its conversion. A tag that is present with an
    // unsuitable type resets its field, while an absent tag leaves the field as it was.
    void valueConversions()
    {
        Header header;
        header.setValue(Header::ISOSpeedRatings, QExifValue::fromLongs({400}));   // LONG: not an integer here
        header.setValue(Header::FocalLength, rational(501, 10));
        header.setValue(Header::FNumber, QExifValue::fromRationals({{28, 10}, {1, 1}}));   // two elements
        header.setValue(Header::XPKeywords, utf16(QStringLiteral("Berge; Seen")));
        header.setValue(Header::Artist, QExifValue::fromAscii(QStringLiteral("Zoë")));
        header.setValue(Header::Copyright, QExifValue::fromShorts({7}));   // no text type
        header.setValue(Header::LensModel, QExifValue::fromShorts({5, 6}));
        header.setValue(Header::MeteringMode, QExifValue::fromShorts({5}));
        CObjectData record;
        // Both fields start with a value: isoSpeed must drop from 99 to 0 because its tag is
        // present as a LONG, and make must survive because the header has no Make tag.
        record.isoSpeed = 99;
        record.make = QStringLiteral("kept");
        QImage image(1, 1, QImage::Format_Grayscale8);
        readExifToObjectData(header, &image, &record);
        QCOMPARE(record.isoSpeed, 0u);
        // 501/10 is 50.1 and the whole-number field keeps 50, so the exact value survives only in
        // the separately stored numerator.
        QCOMPARE(record.focalLength, 50);
        QCOMPARE(record.focalLengthNum, 501u);
        QCOMPARE(record.fNumber, 0.0);
        QCOMPARE(record.keywords, QStringLiteral("Berge; Seen"));
        QCOMPARE(record.artist, QStringLiteral("Zoë"));
        QCOMPARE(record.copyright, QString());
        QCOMPARE(record.lensModel, QStringLiteral("5 6"));
        QCOMPARE(record.meteringMode, 5);
        // The depth comes from the image, not from a tag: Format_Grayscale8 has 8 bits per pixel.
        QCOMPARE(record.bitDepth, 8);
        QCOMPARE(record.make, QStringLiteral("kept"));   // absent tag: untouched
        readExifToObjectData(header, nullptr, &record);  // no image: nothing
    }

    // Covers dates as attributes and as elements, and packets that must leave the dates alone.
    // Dates change from 2019-05-04T10:20:30 to 2019/05/04 10:20:30; a zone such as +08:00 is
    // dropped without shifting the time.
    void xmpPacket_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("keptAsIs");   // the text is the packet unchanged
        QTest::addColumn<QString>("createDate");
        QTest::addColumn<QString>("dateAcquired");
        // Eight bytes to stand ahead of the packet, so that it starts at a position above 0; the
        // row "at position 0" shows that a packet without anything before it is not read.
        const QByteArray tiff("II*\0....", 8);
        QTest::newRow("attribute") << tiff + kXmpWithoutTool << false << "2019/05/04 10:20:30" << "old";
        QTest::newRow("element")
            << tiff + "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                      "<rdf:Description xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmlns:ms=\"http://ns.microsoft.com/photo/1.0/\">"
                      "<xmp:CreateDate>2021-12-31T23:59:58</xmp:CreateDate><ms:DateAcquired>2022-01-02T03:04:05</ms:DateAcquired>"
                      "</rdf:Description></rdf:RDF></x:xmpmeta>"
            << false << "2021/12/31 23:59:58" << "2022/01/02 03:04:05";
        // The tags a and b do not match, so this is not well-formed XML. The raw text is still
        // stored, but the CreateDate in it is not taken over.
        QTest::newRow("not xml") << tiff + "<x:xmpmeta CreateDate=\"2019-05-04T10:20:30\"><a></b></x:xmpmeta>" << true
                                 << "old" << "old";
        QTest::newRow("no end") << tiff + "<x:xmpmeta xmp:CreateDate=\"2019-05-04T10:20:30\">" << false << "old" << "old";
        QTest::newRow("at position 0") << QByteArray(kXmpWithoutTool) << false << "old" << "old";
        // Contains the text CreateDate= with no date behind it, so a reader that searches for the
        // name must not take the characters that follow as a date.
        QTest::newRow("date cut short") << tiff + "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" a=\"CreateDate=\"/>" << false << "old"
                                        << "old";
    }

    void xmpPacket()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, keptAsIs);
        QFETCH(QString, createDate);
        QFETCH(QString, dateAcquired);
        CObjectData record;
        // Both dates start as "old", which is what the rows expect wherever the packet supplies no
        // usable date.
        record.createDate = record.dateAcquired = QStringLiteral("old");
        readXmpPacket(bytes, &record);
        QCOMPARE(record.createDate, createDate);
        QCOMPARE(record.dateAcquired, dateAcquired);
        const int start = bytes.indexOf("<x:xmpmeta");
        // Rows that neither keep the packet as it is nor change the creation date leave xmpText
        // unchecked; for them only the two dates count.
        if (keptAsIs)
            QCOMPARE(record.xmpText, QString::fromUtf8(bytes.mid(start)));
        else if (createDate != QLatin1String("old"))
            QVERIFY(record.xmpText.startsWith(QLatin1String("<x:xmpmeta")));
    }

    // Pairs a packet with the exact text expected after saving. The comparison is literal, so
    // whitespace, attribute order and the place of the inserted element are part of what is
    // tested.
    void saveRewritesSoftwareAndCreatorTool_data()
    {
        QTest::addColumn<QString>("xmpText");
        QTest::addColumn<QString>("xmpWritten");   // empty: no XMP in the block
        const QString tool = QStringLiteral("<xmp:CreatorTool>%1</xmp:CreatorTool>").arg(exifSoftwareText());
        QTest::newRow("inserted") << QString::fromLatin1(kXmpWithoutTool)
                                  << QString::fromLatin1(kXmpWithoutTool).replace("</rdf:Description>", tool + "</rdf:Description>");
        // The prefix xmp is bound to "x" here, so a rewrite that looked for the Adobe namespace
        // URI would miss this element and add a second one.
        QTest::newRow("replaced") << "<x:xmpmeta xmlns:xmp=\"x\"><rdf:Description><xmp:CreatorTool>Other</xmp:CreatorTool></rdf:Description></x:xmpmeta>"
                                  << "<x:xmpmeta xmlns:xmp=\"x\"><rdf:Description>" + tool + "</rdf:Description></x:xmpmeta>";
        // An existing attribute keeps its form: its value is replaced and no element is added next
        // to it.
        QTest::newRow("attribute replaced")
            << "<x:xmpmeta><rdf:Description xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmp:CreatorTool=\"Other\"/></x:xmpmeta>"
            << "<x:xmpmeta><rdf:Description xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmp:CreatorTool=\"" + exifSoftwareText()
                   + "\"/></x:xmpmeta>";
        // The packet does not declare xmp, so the inserted element has to bring the declaration
        // along; without it the prefix would be unbound.
        QTest::newRow("namespace added")
            << "<x:xmpmeta><rdf:Description></rdf:Description></x:xmpmeta>"
            << "<x:xmpmeta><rdf:Description><xmp:CreatorTool xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">" + exifSoftwareText()
                   + "</xmp:CreatorTool></rdf:Description></x:xmpmeta>";
        QTest::newRow("ten bytes") << "<x:xmpmet>" << "";
        // With no rdf:Description there is no place for the tool name, and the packet is left out
        // of the block altogether instead of being written unchanged.
        QTest::newRow("no description") << "<x:xmpmeta>nothing to hang it on</x:xmpmeta>" << "";
    }

    void saveRewritesSoftwareAndCreatorTool()
    {
        QFETCH(QString, xmpText);
        QFETCH(QString, xmpWritten);
        PictureObject picture;
        Header old;
        old.setValue(Header::Make, QExifValue::fromAscii(QStringLiteral("Maker")));
        old.setValue(Header::Software, QExifValue::fromAscii(QStringLiteral("Camera 1.0")));
        // Sets up the record as loading would leave it: the complete block, its size, and the
        // packet once more as text. The three have to agree, as the size is kept separately from
        // the array.
        picture.record()->exifData = old.toByteArray() + xmpText.toUtf8();
        picture.record()->exifDataSize = picture.record()->exifData.size();
        picture.record()->xmpText = xmpText;

        QByteArray exif;
        QVERIFY(buildSaveExif(exif, picture.object.get()));
        // A successful build also stores the new block and its size in the record, so the returned
        // bytes and the picture's own copy must be identical.
        QCOMPARE(exif, picture.record()->exifData);
        QCOMPARE(picture.record()->exifDataSize, exif.size());
        Header written;
        QVERIFY(written.read(exif));
        QCOMPARE(written.value(Header::Software).toString(), exifSoftwareText());
        QCOMPARE(written.value(Header::Make).toString(), QStringLiteral("Maker"));
        // Compares from the packet's start to the end of the block, so padding or any other bytes
        // behind the packet would fail the test.
        const int xmp = exif.indexOf("<x:xmpmeta");
        QCOMPARE(xmp < 0 ? QString() : QString::fromUtf8(exif.mid(xmp)), xmpWritten);
    }

    // A picture without EXIF bytes still gets a valid block naming the software, but no Make or
    // resolution tags are made up for it.
    void saveWithoutExifWritesSoftwareOnly()
    {
        PictureObject picture;
        QByteArray exif;
        QVERIFY(buildSaveExif(exif, picture.object.get()));
        Header written;
        QVERIFY(written.read(exif));
        QCOMPARE(written.value(Header::Software).toString(), exifSoftwareText());
        QVERIFY(!written.contains(Header::Make));
        QVERIFY(!written.contains(Header::XResolution));
    }

    void saveKeepsBlockThatDoesNotParse()
    {
        PictureObject picture;
        // A valid little-endian TIFF mark followed by the directory offset 0x7FFFFFFF, far past
        // the end of these eight bytes, so the header cannot be read.
        picture.record()->exifData = QByteArray("II*\0\xff\xff\xff\x7f", 8);
        picture.record()->exifDataSize = 8;
        // Starts with content to prove that a failed build empties the output, so a caller cannot
        // mistake earlier bytes for a result. The record's own block has to stay as it was.
        QByteArray exif("stale");
        QVERIFY(!buildSaveExif(exif, picture.object.get()));
        QVERIFY(exif.isEmpty());
        QCOMPARE(picture.record()->exifData, QByteArray("II*\0\xff\xff\xff\x7f", 8));
    }

    // A rewrite that no JPEG segment can hold leaves the picture's own block.
    void saveKeepsOldBlockWhenRewriteIsTooLarge()
    {
        PictureObject picture;
        Header old;
        old.setValue(Header::Make, QExifValue::fromAscii(QStringLiteral("Maker")));
        // 70000 characters exceed the 65535 that a segment's 16-bit length can express. The
        // rdf:Description is there so that size, not a missing insertion point, is what stops the
        // rewrite.
        const QString xmp = QStringLiteral("<x:xmpmeta><rdf:Description>%1</rdf:Description></x:xmpmeta>")
                                .arg(QString(70000, QLatin1Char('x')));
        const QByteArray oldBlock = old.toByteArray();
        picture.record()->exifData = oldBlock;
        picture.record()->exifDataSize = oldBlock.size();
        picture.record()->xmpText = xmp;
        // Has to come before the call that warns. It also makes the warning mandatory, since
        // QtTest fails a test whose announced message does not appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("larger than a JPEG segment"));
        // True is expected even though the new block is given up: keeping the old one counts as
        // success, unlike the unparsable block, for which buildSaveExif returns false.
        QVERIFY(rewriteSaveExif(picture.object.get()));
        QCOMPARE(picture.record()->exifData, oldBlock);
        QCOMPARE(picture.record()->exifDataSize, oldBlock.size());
    }

    // Each row names a group and the complete map for it. An extra key fails as much as a missing
    // one, so a new entry in the model needs a change here too.
    void infoModel_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QVariantMap>("expected");
        QTest::newRow("basic") << "basic"
                               << QVariantMap{{"title", "Lake"}, {"rating", "3"}, {"date_created", "2019/05/04 10:20:30"},
                                              {"software", "Cam"}};
        QTest::newRow("image") << "image"
                               << QVariantMap{{"width", "0 Pixels"}, {"height", "0 Pixels"}, {"resolutionH", "300 DPI"},
                                              {"depth", "24"}, {"res_unit", "2"}, {"color_space", "sRGB"}};
        // Shows the display forms: 1.0 / 250 becomes "1/250", metering mode 5 becomes "Pattern",
        // and flash 16, whose lowest bit (fired) is clear, becomes "Did not fire".
        QTest::newRow("camera") << "camera"
                                << QVariantMap{{"camera_manufacturer", "Maker"}, {"camera_model", "M7"},
                                               {"focal_length", "50"}, {"aperture", "2.8"}, {"exposure_time", "1/250"},
                                               {"iso_speed", "200"}, {"metering_mode", "Pattern"},
                                               {"flash_mode", "Did not fire"}};
        QTest::newRow("original") << "original" << QVariantMap{{"raw_text", "<x/>"}};
    }

    // Fills the record with fields from all the groups at once, so a row also shows that its group
    // does not pick up values belonging to another.
    void infoModel()
    {
        QFETCH(QString, group);
        QFETCH(QVariantMap, expected);
        PictureObject picture;
        CObjectData &r = *picture.record();
        r.title = "Lake";
        r.rating = 3;
        r.createDate = "2019/05/04 10:20:30";
        r.software = "Cam";
        r.dpiX = 300;
        // A resolution of 0 counts as unknown: the "image" row expects resolutionH but no entry
        // for the vertical direction.
        r.dpiY = 0;
        r.bitDepth = 24;
        r.resolutionUnit = 2;
        r.compression = 5;   // LZW: not shown
        r.colorSpace = 1;
        r.make = "Maker";
        r.model = "M7";
        r.focalLength = 50;
        r.fNumber = 2.8;
        r.exposureTime = 1.0 / 250;
        r.isoSpeed = 200;
        r.meteringMode = 5;
        r.flash = 16;
        r.xmpText = "<x/>";
        QVariantMap map;
        QVERIFY(buildExifInfoModel(group, picture.object.get(), map));
        QCOMPARE(map, expected);
    }

    // An unknown group and a null object both give false. The last part checks the other exposure
    // format: 2 seconds is shown as "2 s", not as a fraction.
    void infoModelRefuses()
    {
        PictureObject picture;
        QVariantMap map;
        QVERIFY(!buildExifInfoModel(QStringLiteral("gps"), picture.object.get(), map));
        QVERIFY(!buildExifInfoModel(QStringLiteral("basic"), nullptr, map));
        picture.record()->exposureTime = 2;
        QVERIFY(buildExifInfoModel(QStringLiteral("camera"), picture.object.get(), map));
        QCOMPARE(map.value("exposure_time").toString(), QStringLiteral("2 s"));
    }

    // Pictures tagged by the two independent tools read into the record, and our
    // rewritten block reads back in both with only Software changed.
    void taggedByExiftool()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty())
            QSKIP("exiftool is not installed");
        vmctest::TempFolder folder;
        const QString path = writeJpeg(folder, QStringLiteral("camera.jpg"));
        // -overwrite_original stops exiftool from leaving a backup copy beside the file, and the #
        // in -MeteringMode#=5 writes the raw number instead of looking up a printed name.
        QVERIFY(run(QStringLiteral("exiftool"),
                    {"-q", "-overwrite_original", "-Make=Maker", "-Model=Model 7", "-ExposureTime=1/250",
                     "-FNumber=2.8", "-FocalLength=50", "-ISO=200", "-XResolution=300", "-YResolution=300",
                     "-ResolutionUnit=inches", "-Software=Camera 1.0", "-XPKeywords=Berge; Seen", "-XPComment=Schön",
                     "-Artist=Zoë", "-IFD0:Rating=4", "-ImageUniqueID=abc123", "-MeteringMode#=5",
                     "-XMP-xmp:CreateDate=2019:05:04 10:20:30+08:00", "-XMP-xmp:CreatorTool=Camera 1.0", path}));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray block = jpegMetadata(file.readAll());
        Header header;
        QVERIFY(header.read(block));
        PictureObject picture;
        CObjectData &r = *picture.record();
        // The record needs the block itself as well as the values read from it, because the
        // rewrite further down starts from these bytes.
        r.exifData = block;
        r.exifDataSize = block.size();
        QImage image(16, 16, QImage::Format_RGB32);
        readExifToObjectData(header, &image, &r);
        readXmpPacket(block, &r);
        QCOMPARE(r.make, QStringLiteral("Maker"));
        QCOMPARE(r.model, QStringLiteral("Model 7"));
        QCOMPARE(r.exposureTimeNum, 1u);
        QCOMPARE(r.exposureTimeDen, 250u);
        QCOMPARE(r.fNumber, 2.8);
        QCOMPARE(r.focalLength, 50);
        QCOMPARE(r.isoSpeed, 200u);
        QCOMPARE(r.dpiX, 300);
        QCOMPARE(r.dpiY, 300);
        QCOMPARE(image.dotsPerMeterX(), 11811);
        QCOMPARE(r.keywords, QStringLiteral("Berge; Seen"));
        QCOMPARE(r.comment, QStringLiteral("Schön"));
        QCOMPARE(r.artist, QStringLiteral("Zoë"));
        QCOMPARE(r.rating, 4u);
        QCOMPARE(r.imageUniqueId, QStringLiteral("abc123"));
        QCOMPARE(r.meteringMode, 5);
        // The record drops the zone that was written as +08:00. The packet keeps it, which the
        // XMP-xmp:CreateDate check on the saved file confirms.
        QCOMPARE(r.createDate, QStringLiteral("2019/05/04 10:20:30"));

        QVERIFY(rewriteSaveExif(picture.object.get()));
        const QString saved = folder.file(QStringLiteral("saved.jpg"));
        QFile out(saved);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(jpegWithBlock(r.exifData));
        // Closing flushes the buffered bytes; exiftool opens the file as a separate process and
        // could otherwise see it incomplete.
        out.close();
        const QJsonObject tags = exiftoolTags(saved);
        QCOMPARE(tags.value("IFD0:Software").toString(), exifSoftwareText());
        QCOMPARE(tags.value("XMP-xmp:CreatorTool").toString(), exifSoftwareText());
        QCOMPARE(tags.value("IFD0:Make").toString(), QStringLiteral("Maker"));
        QCOMPARE(tags.value("IFD0:Model").toString(), QStringLiteral("Model 7"));
        QCOMPARE(tags.value("IFD0:Artist").toString(), QStringLiteral("Zoë"));
        QCOMPARE(tags.value("IFD0:XPKeywords").toString(), QStringLiteral("Berge; Seen"));
        QCOMPARE(tags.value("ExifIFD:ExposureTime").toString(), QStringLiteral("1/250"));
        QCOMPARE(tags.value("ExifIFD:FNumber").toDouble(), 2.8);
        QCOMPARE(tags.value("ExifIFD:ImageUniqueID").toString(), QStringLiteral("abc123"));
        QCOMPARE(tags.value("IFD0:XResolution").toInt(), 300);
        QCOMPARE(tags.value("XMP-xmp:CreateDate").toString(), QStringLiteral("2019:05:04 10:20:30+08:00"));

        // exiv2 is an optional second opinion. Returning keeps the exiftool checks above as a
        // pass, where QSKIP would report the test as skipped.
        if (QStandardPaths::findExecutable(QStringLiteral("exiv2")).isEmpty())
            return;
        QByteArray listing;
        QVERIFY(run(QStringLiteral("exiv2"), {"-pa", saved}, &listing));
        // Searches the whole listing rather than single lines, and passes it as the failure
        // message so that a mismatch shows what exiv2 printed.
        QVERIFY2(listing.contains("Exif.Image.Software") && listing.contains(exifSoftwareText().toUtf8()), listing.constData());
        QVERIFY2(listing.contains("Exif.Photo.ExposureTime") && listing.contains("1/250 s"), listing.constData());
        QVERIFY2(listing.contains("Xmp.xmp.CreatorTool"), listing.constData());
    }

    // Covers what the exiftool test does not: resolution per centimetre, the lens model, the
    // maximum aperture and the colour space. It only reads, so a bare CObjectData is enough.
    void taggedByExiv2()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("exiv2")).isEmpty())
            QSKIP("exiv2 is not installed");
        vmctest::TempFolder folder;
        const QString path = writeJpeg(folder, QStringLiteral("exiv2.jpg"));
        QVERIFY(run(QStringLiteral("exiv2"),
                    {"-M", "set Exif.Image.ResolutionUnit 3", "-M", "set Exif.Image.XResolution 118/1", "-M",
                     "set Exif.Image.YResolution 47/1", "-M", "set Exif.Photo.FNumber 28/10", "-M",
                     "set Exif.Photo.MaxApertureValue 30/10", "-M", "set Exif.Photo.ExposureTime 1/60", "-M",
                     "set Exif.Image.Make Maker", "-M", "set Exif.Photo.LensModel Zoom 24-70", "-M",
                     "set Exif.Photo.ColorSpace 1", "-M", "set Xmp.xmp.CreateDate 2019-05-04T10:20:30", "mo", path}));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray block = jpegMetadata(file.readAll());
        Header header;
        QVERIFY(header.read(block));
        CObjectData r;
        QImage image(16, 16, QImage::Format_RGB32);
        readExifToObjectData(header, &image, &r);
        readXmpPacket(block, &r);
        QCOMPARE(r.resolutionUnit, 3u);
        QCOMPARE(r.dpiX, 299);
        // 47 per centimetre is 47 * 2.54 = 119.38, cut to 119.
        QCOMPARE(r.dpiY, 119);
        QCOMPARE(r.fNumber, 2.8);
        // The numerator is stored as written, 30 from 30/10, not reduced to 3.
        QCOMPARE(r.maxApertureNum, 30u);
        QCOMPARE(r.exposureTimeDen, 60u);
        QCOMPARE(r.make, QStringLiteral("Maker"));
        QCOMPARE(r.lensModel, QStringLiteral("Zoom 24-70"));
        QCOMPARE(r.colorSpace, 1u);
        QCOMPARE(r.createDate, QStringLiteral("2019/05/04 10:20:30"));
    }

    void blockStart_data()
    {
        QTest::addColumn<int>("prefix");
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<int>("kept"); // bytes stored; -1 none
        // The smallest structure used here: byte-order mark, offset 8 to the first directory, and
        // an entry count of 0 at that offset, ten bytes in all. The next line is the same in
        // big-endian order.
        const QByteArray little("II*\0\x08\0\0\0\0\0", 10);
        const QByteArray big("MM\0*\0\0\0\x08\0\0", 10);
        QTest::newRow("at 0") << 0 << little << 10;
        QTest::newRow("after \"Exif\\0\\0\", at 6") << 6 << little << 10;
        QTest::newRow("big-endian at 6") << 6 << big << 10;
        // The limit applies to where the mark starts, not where it ends: at 63 its four bytes
        // reach to position 66 and it is still found.
        QTest::newRow("at 63: the last place looked at") << 63 << little << 10;
        QTest::newRow("at 64: not found") << 64 << little << -1;
        QTest::newRow("cut inside the mark") << 0 << QByteArray("II*", 3) << -1;
        // The count FF 7F is 32767 entries in little-endian order, with no bytes behind it.
        // Finding the start does not depend on a readable directory, so all ten bytes are kept.
        QTest::newRow("entry count past the end") << 0 << QByteArray("II*\0\x08\0\0\0\xff\x7f", 10) << 10;
    }

    // The TIFF structure is looked for in the first 64 bytes and kept from
    // where it starts; a truncated structure is kept but reads as no tags, and
    // a block without one leaves the record without EXIF bytes.
    void blockStart()
    {
        QFETCH(int, prefix);
        QFETCH(QByteArray, header);
        QFETCH(int, kept);
        PictureObject picture;
        // Begins with a block from before, so the rows expecting -1 prove that old bytes are
        // cleared and not merely left unset.
        picture.record()->exifData = QByteArray("old");
        picture.record()->exifDataSize = 3;
        QImage image(4, 4, QImage::Format_RGB32);
        // The filler 'x' cannot form a TIFF mark, so the first match is at exactly the prefix
        // length. The stored bytes must equal the header alone, with the filler cut off.
        applyExifBlock(QByteArray(prefix, 'x') + header, &image, picture.object.get());
        QCOMPARE(picture.record()->exifData.size(), kept < 0 ? 0 : kept);
        QCOMPARE(picture.record()->exifDataSize, kept < 0 ? 0 : kept);
        if (kept > 0)
            QCOMPARE(picture.record()->exifData, header);
    }
};

VMC_TEST_CLASS(TestExifRecord)

#include "tst_formats_exif.moc"
