/*
 * Moves picture metadata between raw EXIF/XMP bytes, the record held by a picture object, and the
 * name-value maps a dialog shows. On loading, applyExifBlock cuts the block out of the metadata,
 * parses it and passes the header to readExifToObjectData and the same bytes to readXmpPacket;
 * both write into the one record. buildExifInfoModel later only reads that record. rewriteSaveExif
 * builds a new block from the stored block and the stored XMP text, so it depends on what loading
 * left there. The helpers at the top turn a tag of an unexpected type or count into a neutral
 * value instead of failing.
 */
#include "formats/ExifRecord.h"

#include "util/KVTranslator.h"

#include <framework/KVRootObject.h>
#include <qexif/QExifImageHeader.h>

#include <QDomDocument>
#include <QImage>
#include <QLoggingCategory>

#include <cmath>

Q_LOGGING_CATEGORY(lcExifRecord, "vmc.formats.exif")

namespace {

using Header = QExifImageHeader;

// Accepts exactly one BYTE or SHORT. A tag with several values or of another type, LONG included,
// gives 0, so callers can't tell it from a stored 0.
quint32 integerOf(const QExifValue &value)
{
    if (value.count() != 1)
        return 0;
    if (value.type() == QExifValue::Byte)
        return value.toByte();
    if (value.type() == QExifValue::Short)
        return value.toShort();
    return 0;
}

// (numerator, denominator) and the value; (0, 0) and 0 unless one RATIONAL.
double rationalOf(const QExifValue &value, quint32 &num, quint32 &den)
{
    // Cleared first so that each early return leaves (0, 0) behind and no pair from an earlier
    // picture stays in the record.
    num = den = 0;
    if (value.type() != QExifValue::Rational || value.count() != 1)
        return 0;
    const auto r = value.toRational();
    num = r.first;
    den = r.second;
    // A zero denominator gives the value 0 but leaves the pair as it was read: 28/10 gives 2.8
    // with (28, 10), 5/0 gives 0 with (5, 0).
    return den == 0 ? 0.0 : double(num) / double(den);
}

QString asciiText(const QExifValue &value)
{
    // ASCII tags may carry a terminator and padding after it. Cutting at the first NUL keeps these
    // out of the text: "Abc\0\0" becomes "Abc".
    QByteArray bytes = value.toByteArray();
    const int end = bytes.indexOf('\0');
    if (end >= 0)
        bytes.truncate(end);
    return QString::fromUtf8(bytes);
}

QString imageText(const QExifValue &value)
{
    if (value.type() == QExifValue::Ascii)
        return asciiText(value);
    // BYTE texts are read as 16-bit characters, low byte first: 42 30 becomes U+3042. A zero
    // character ends the text, and the i + 1 bound drops an odd last byte instead of reading past
    // the end.
    if (value.type() == QExifValue::Byte) {
        const QByteArray bytes = value.toByteArray();
        QString text;
        for (int i = 0; i + 1 < bytes.size(); i += 2) {
            // The casts to quint8 matter where char is signed: a byte such as E9 would otherwise
            // be sign-extended and set the upper bits of the character.
            const QChar c(ushort(quint8(bytes.at(i)) | (quint8(bytes.at(i + 1)) << 8)));
            if (c.isNull())
                break;
            text.append(c);
        }
        return text;
    }
    return QString();
}

// Unlike imageText, a type other than ASCII goes to the library's own toString, so BYTE values are
// not paired into characters here.
QString exifText(const QExifValue &value)
{
    return value.type() == QExifValue::Ascii ? asciiText(value) : value.toString();
}

// An absent tag leaves the field as it was; a tag that is present but unreadable sets it to an
// empty text. The numeric readers below follow the same rule with 0.
void readText(const Header &header, Header::ImageTag tag, QString &field)
{
    if (header.contains(tag))
        field = imageText(header.value(tag));
}

void readText(const Header &header, Header::ExifExtendedTag tag, QString &field)
{
    if (header.contains(tag))
        field = exifText(header.value(tag));
}

template<typename Tag, typename Field>
void readInteger(const Header &header, Tag tag, Field &field)
{
    if (header.contains(tag))
        field = Field(integerOf(header.value(tag)));
}

template<typename Tag>
void readRational(const Header &header, Tag tag, double &value, quint32 &num, quint32 &den)
{
    if (header.contains(tag))
        value = rationalOf(header.value(tag), num, den);
}

// Sets one axis, in the record and in the image. Without the tag, both keep what they had.
void readResolution(const Header &header, Header::ImageTag tag, quint32 unit, qint32 &dpi, QImage *image, bool x)
{
    if (!header.contains(tag))
        return;
    const QExifValue value = header.value(tag);
    // 72 stands when the unit is neither 2 (inch) nor 3 (centimetre), or the value is no RATIONAL.
    int result = 72;
    if ((unit == 2 || unit == 3) && value.type() == QExifValue::Rational) {
        quint32 num = 0, den = 0;
        double v = rationalOf(value, num, den);
        // Dots per centimetre become dots per inch. The later conversion to int truncates: 118/1
        // gives 299.72, stored as 299.
        if (unit == 3)
            v *= 2.54;
        // Past a million dots per inch a value describes no device (and its
        // dots per metre would not fit an int): it says nothing, like zero.
        result = v >= 0 && v < 1e6 ? int(v) : 0;
    }
    // The record gets the result even when it is 0, while the image keeps its own resolution in
    // that case.
    dpi = result;
    if (result <= 0)
        return;   // a zero resolution says nothing about the picture
    // QImage counts dots per metre: 300 dpi gives 30000 / 2.54 = 11811. The limit of a million
    // above also keeps result * 100 within an int.
    const int dotsPerMetre = int(result * 100 / 2.54);
    if (x)
        image->setDotsPerMeterX(dotsPerMetre);
    else
        image->setDotsPerMeterY(dotsPerMetre);
}

// "YYYY-MM-DDTHH:MM:SS" after the keyword, as attribute (="…) or element (>…).
bool xmpDate(const QByteArray &packet, const QByteArray &keyword, QString &field)
{
    int from = 0;
    while (true) {
        const int p = packet.indexOf(keyword, from);
        if (p <= 0)
            return false;
        // Moving one byte past the hit before any test guarantees progress, so the continue
        // statements below can't loop for ever on the same occurrence.
        from = p + 1;
        const int after = p + keyword.size();
        int start = -1;
        if (after + 1 < packet.size() && packet.at(after) == '=' && (packet.at(after + 1) == '"' || packet.at(after + 1) == '\''))
            start = after + 2;
        else if (after < packet.size() && packet.at(after) == '>')
            start = after + 1;
        // All 19 characters must lie within the packet, otherwise the fixed positions tested below
        // could fall outside the piece cut out.
        if (start < 0 || start + 19 > packet.size())
            continue;
        QByteArray date = packet.mid(start, 19);
        // Only the separators are tested, not the digits. This also rejects a closing tag, where
        // the keyword is followed by '>' but then by other markup.
        if (date.at(4) != '-' || date.at(7) != '-' || date.at(10) != 'T')
            continue;
        // Rewrites the separators for display: "2024-05-01T10:20:30+02:00" becomes "2024/05/01
        // 10:20:30". Fractions and the time zone lie beyond the 19 characters and are dropped.
        date[4] = '/';
        date[7] = '/';
        date[10] = ' ';
        field = QString::fromUtf8(date);
        return true;
    }
}

QString translated(const char *key, const char *text)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QLatin1String(text));
}

} // namespace

QString exifSoftwareText()
{
    return translated("IDS_KESTROVA_NAME", "Kestrova") + QStringLiteral("(Linux)");
}

void readExifToObjectData(const QExifImageHeader &header, QImage *image, CObjectData *record)
{
    if (!image || !record)
        return;
    CObjectData &r = *record;
    // The unit has to be read first because readResolution interprets both axes by it. With no
    // unit tag, neither axis is looked at.
    if (header.contains(Header::ResolutionUnit)) {
        r.resolutionUnit = integerOf(header.value(Header::ResolutionUnit));
        readResolution(header, Header::XResolution, r.resolutionUnit, r.dpiX, image, true);
        readResolution(header, Header::YResolution, r.resolutionUnit, r.dpiY, image, false);
    }
    readRational(header, Header::FNumber, r.fNumber, r.fNumberNum, r.fNumberDen);
    if (header.contains(Header::FocalLength)) {
        double focal = rationalOf(header.value(Header::FocalLength), r.focalLengthNum, r.focalLengthDen);
        // The focal length is kept in whole units, 4.25 becoming 4. The bound keeps the conversion
        // within qint32, since a RATIONAL can reach 4294967295; the numerator and denominator keep
        // the exact value.
        r.focalLength = focal < 1e9 ? qint32(focal) : 0;
    }
    readRational(header, Header::ExposureTime, r.exposureTime, r.exposureTimeNum, r.exposureTimeDen);
    readInteger(header, Header::ISOSpeedRatings, r.isoSpeed);
    readText(header, Header::ImageDescription, r.title);
    readText(header, Header::XPSubject, r.subject);
    readInteger(header, Header::Rating, r.rating);
    readText(header, Header::XPKeywords, r.keywords);
    readText(header, Header::XPComment, r.comment);
    readText(header, Header::Artist, r.artist);
    readText(header, Header::Copyright, r.copyright);
    readText(header, Header::Software, r.software);
    readText(header, Header::ImageUniqueID, r.imageUniqueId);
    // Derived from the image's pixel format, not from a tag: 8 for the two formats named, 24 for
    // every other one, including formats with alpha and a null image.
    r.bitDepth = image->format() == QImage::Format_Alpha8 || image->format() == QImage::Format_Grayscale8 ? 8 : 24;
    readInteger(header, Header::Compression, r.compression);
    readInteger(header, Header::ColorSpace, r.colorSpace);
    readText(header, Header::Make, r.make);
    readText(header, Header::Model, r.model);
    readText(header, Header::LensMake, r.lensMake);
    readText(header, Header::LensModel, r.lensModel);
    readRational(header, Header::MaxApertureValue, r.maxAperture, r.maxApertureNum, r.maxApertureDen);
    readInteger(header, Header::MeteringMode, r.meteringMode);
    readInteger(header, Header::Flash, r.flash);
}

void readXmpPacket(const QByteArray &bytes, CObjectData *record)
{
    if (!record || bytes.isEmpty())
        return;
    const int s = bytes.indexOf("<x:xmpmeta");
    const int e = bytes.indexOf("x:xmpmeta>");
    // An opening tag at offset 0 counts as not found. In a block from applyExifBlock the TIFF
    // header comes first, so a packet can't start there.
    if (s <= 0 || s >= e)
        return;
    // The 10 is the length of "x:xmpmeta>", so the cut includes the end of the closing tag.
    const QByteArray packet = bytes.mid(s, e + 10 - s);
    // Without namespace processing the text keeps its declarations where they were.
    QDomDocument document;
    // Text that is no well-formed XML is still kept, as it came, but its dates are not read.
    if (!document.setContent(packet, false)) {
        record->xmpText = QString::fromUtf8(packet);
        return;
    }
    record->xmpText = document.toString(1);
    // The search runs on the packet's bytes, not on the re-indented text. The keywords have no
    // namespace prefix, so the date is found whichever prefix the packet uses.
    xmpDate(packet, "DateAcquired", record->dateAcquired);
    xmpDate(packet, "CreateDate", record->createDate);
}

void applyExifBlock(const QByteArray &metadata, QImage *image, CKVRootObject *object)
{
    CObjectData *record = object ? object->getObjectData() : nullptr;
    if (!record)
        return;
    // Emptied before the search so that a picture without a TIFF header doesn't keep the block of
    // an earlier one. The other fields of the record are not reset here.
    record->exifData.clear();
    record->exifDataSize = 0;
    int start = -1;
    // Offsets 0 to 63 are tried; the size bound makes sure four bytes are left at each. A block
    // that begins with the six bytes "Exif\0\0" is found at 6.
    for (int i = 0; i + 4 <= qMin(metadata.size(), 64 + 4); ++i) {
        const QByteArray mark = metadata.mid(i, 4);
        // The explicit length of 4 is needed because both marks contain a NUL, at which a plain C
        // string would end.
        if (i < 64 && (mark == QByteArray("II*\0", 4) || mark == QByteArray("MM\0*", 4))) {
            start = i;
            break;
        }
    }
    if (start < 0)
        return;
    // Stored before parsing, so a block that the parser refuses stays in the record, and
    // rewriteSaveExif meets it again.
    record->exifData = metadata.mid(start);
    record->exifDataSize = record->exifData.size();
    QExifImageHeader header;
    if (!header.read(record->exifData))
        return;
    // Takes the resolution when the caller has no image, because readExifToObjectData does nothing
    // without one.
    QImage scratch;
    readExifToObjectData(header, image ? image : &scratch, record);
    readXmpPacket(record->exifData, record);
}

bool rewriteSaveExif(CKVRootObject *object)
{
    CObjectData *record = object ? object->getObjectData() : nullptr;
    if (!record)
        return false;
    QExifImageHeader header;
    // An empty block is no error: the header then starts empty and gets just the Software tag.
    if (!record->exifData.isEmpty() && !header.read(record->exifData)) {
        qCWarning(lcExifRecord) << "EXIF block of the picture does not parse; saved without it";
        return false;
    }
    const QString software = exifSoftwareText();
    header.setValue(Header::Software, QExifValue::fromAscii(software));

    QByteArray before, middle, after;
    // The packet comes from the record's text, since the parsed header gives back only its tags.
    // That text is not changed here, so a later save starts from it again.
    const QByteArray xmp = record->xmpText.toUtf8();
    if (xmp.size() > 10) {
        const QByteArray open("<xmp:CreatorTool>"), close("</xmp:CreatorTool>"), attribute("xmp:CreatorTool=\"");
        const int h = xmp.indexOf(open);
        const int l = h > 0 ? xmp.indexOf(close, h) : -1;
        const int a = xmp.indexOf(attribute);
        const int aEnd = a > 0 ? xmp.indexOf('"', a + attribute.size()) : -1;
        const int m = xmp.indexOf("</rdf:Description>");
        if (h > 0 && l > h) {
            // The new packet is put together from three parts. Here everything up to and including
            // the opening tag is kept, the old name is skipped, and the rest resumes at the
            // closing tag.
            before = xmp.left(h + open.size());
            // Escaping keeps characters such as & or < in a translated name from breaking the XML;
            // in the attribute form it does the same for a double quote.
            middle = software.toHtmlEscaped().toUtf8();
            after = xmp.mid(l);
        } else if (a > 0 && aEnd > a) {
            // Written as an attribute of the description: its value is replaced,
            // a second CreatorTool would make the packet invalid.
            before = xmp.left(a + attribute.size());
            middle = software.toHtmlEscaped().toUtf8();
            after = xmp.mid(aEnd);
        } else if (m > 0) {
            // The element carries its namespace when the packet does not declare it.
            const QByteArray element = xmp.contains("xmlns:xmp=")
                                           ? open
                                           : QByteArray("<xmp:CreatorTool xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">");
            // With no creator tool in the packet, the element goes in just before the end of the
            // first description.
            before = xmp.left(m);
            middle = element + software.toHtmlEscaped().toUtf8() + close;
            after = xmp.mid(m);
        }
    }
    const QByteArray tiff = header.toByteArray();
    // If the header yields no bytes, or the block is too large, the old block stays and the result
    // is still true: false is kept for a missing record and a block that does not parse.
    if (!tiff.isEmpty()) {
        const QByteArray block = tiff + before + middle + after;
        if (block.size() > kExifRewriteLimit) {
            qCWarning(lcExifRecord) << "rewritten EXIF block of" << block.size()
                                    << "bytes is larger than a JPEG segment takes; the picture's own block is kept";
        } else {
            record->exifData = block;
            record->exifDataSize = block.size();
        }
    }
    return true;
}

bool buildExifInfoModel(const QString &group, CKVRootObject *object, QVariantMap &map)
{
    // Entries are added to the caller's map without clearing it, so entries of another group stay
    // unless the caller passes an empty map.
    CObjectData *record = object ? object->getObjectData() : nullptr;
    if (!record)
        return false;
    const CObjectData &r = *record;
    // Empty texts and numbers of 0 or less get no entry at all, so a missing key means that the
    // value is not known.
    const auto text = [&](const char *key, const QString &value) {
        if (!value.isEmpty())
            map.insert(QLatin1String(key), value);
    };
    const auto number = [&](const char *key, qint64 value, const QString &suffix = QString()) {
        if (value > 0)
            map.insert(QLatin1String(key), QString(QString::number(value) + suffix));
    };
    if (group == QLatin1String("basic")) {
        text("title", r.title);
        text("theme", r.subject);
        number("rating", r.rating);
        text("marker", r.keywords);
        text("remarks", r.comment);
        text("author", r.artist);
        text("date_created", r.createDate);
        text("software", r.software);
        text("date_acquired", r.dateAcquired);
        text("copyright", r.copyright);
        return true;
    }
    if (group == QLatin1String("image")) {
        // The size shown is that of the object's client rectangle, not of an EXIF tag: a width of
        // 4000 is shown as "4000" followed by the translated unit.
        const QRectF rect = object->getClientRect();
        const QString pixels = translated("IDS_LABEL_PIXEL", "Pixels");
        text("id", r.imageUniqueId);
        map.insert(QStringLiteral("width"), QString(QString::number(rect.width(), 'g', 6) + QLatin1Char(' ') + pixels));
        map.insert(QStringLiteral("height"), QString(QString::number(rect.height(), 'g', 6) + QLatin1Char(' ') + pixels));
        number("resolutionH", r.dpiX, QStringLiteral(" DPI"));
        number("resolutionV", r.dpiY, QStringLiteral(" DPI"));
        number("depth", r.bitDepth);
        // Inserted without a test, so the key is there even when the unit is 0.
        map.insert(QStringLiteral("res_unit"), QString::number(r.resolutionUnit));
        // Only the values 1 and 6 are named; with any other compression the key is left out.
        if (r.compression == 1)
            map.insert(QStringLiteral("compression"), QStringLiteral("NO"));
        else if (r.compression == 6)
            map.insert(QStringLiteral("compression"), QStringLiteral("JPEG"));
        if (r.colorSpace == 1)
            map.insert(QStringLiteral("color_space"), QStringLiteral("sRGB"));
        text("compressed_bit", r.compressedBits);
        return true;
    }
    if (group == QLatin1String("camera")) {
        text("camera_manufacturer", r.make);
        text("camera_model", r.model);
        text("owner", r.owner);
        text("lens_manufacturer", r.lensMake);
        text("lens_model", r.lensModel);
        number("focal_length", r.focalLength);
        if (r.fNumber > 0)
            map.insert(QStringLiteral("aperture"), QString::number(r.fNumber, 'f', 1));
        // From one second up the time is shown as a decimal, 5/2 as "2.5 s". Shorter times become
        // a fraction with a truncated denominator: 3/10 gives 1 / 0.3 = 3.33, shown as "1/3".
        if (r.exposureTime >= 1)
            map.insert(QStringLiteral("exposure_time"), QString(QString::number(r.exposureTime, 'g', 6) + QStringLiteral(" s")));
        else if (r.exposureTime > 0)
            map.insert(QStringLiteral("exposure_time"), QStringLiteral("1/%1").arg(qint64(1.0 / r.exposureTime)));
        number("iso_speed", r.isoSpeed);
        text("exposure_compensation", r.exposureCompensation);
        if (r.maxAperture > 0)
            map.insert(QStringLiteral("max_aperture"), QString::number(r.maxAperture, 'f', 1));
        // Indexed by the tag's value, so the order must stay: 2 is "CenterWeightedAverage". The
        // range test below has to match the table's length.
        static const char *const metering[] = {"Unknown", "Average", "CenterWeightedAverage", "Spot",
                                               "MultiSpot", "Pattern", "Partial"};
        if (r.meteringMode >= 0 && r.meteringMode <= 6)
            map.insert(QStringLiteral("metering_mode"), QLatin1String(metering[r.meteringMode]));
        // Flash (0x9209): bit 0 tells whether the flash fired.
        if (r.flash > 0)
            map.insert(QStringLiteral("flash_mode"), (r.flash & 1) ? QStringLiteral("Fired") : QStringLiteral("Did not fire"));
        return true;
    }
    if (group == QLatin1String("original")) {
        text("raw_text", r.xmpText);
        return true;
    }
    return false;
}
