/*
 * Finds the EXIF block in the head of a JPEG or PNG file, and turns such a block into tag values
 * and back through Exiv2. The bytes that metadataBlock cuts out begin at the TIFF header, which is
 * the form read expects. read fills the tag set and byte order held in Private; the value calls
 * look tags up there and convert between Exiv2's values and QExifValue. toByteArray and write
 * encode that same state again, so a changed tag reaches a file only after one of them is called.
 */
#include "qexif/QExifImageHeader.h"

#include <memory>
#include <QBuffer>
#include <QLoggingCategory>
#include <QtEndian>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

#include <exception>
#include <mutex>

Q_LOGGING_CATEGORY(lcExifKit, "vmc.exif")

namespace {

// The library's own warnings about damaged blocks go to our log, not to stderr.
void exivLog(int level, const char *text)
{
    // Exiv2's levels rise with severity, so its warnings land in the debug output and only its
    // errors are logged as warnings here.
    if (level >= Exiv2::LogMsg::error)
        qCWarning(lcExifKit) << "exiv2:" << QString::fromUtf8(text).trimmed();
    else
        qCDebug(lcExifKit) << "exiv2:" << QString::fromUtf8(text).trimmed();
}

void installLogHandler()
{
    // Exiv2 keeps one handler for the whole process. Threads that build their first headers at the
    // same time still install it once.
    static std::once_flag once;
    std::call_once(once, [] { Exiv2::LogMsg::setHandler(exivLog); });
}

Exiv2::ExifKey imageKey(int tag)
{
    // "Image" is Exiv2's group for the main directory. The same number in another group is another
    // tag, so the group must match the tag's enum.
    return Exiv2::ExifKey(quint16(tag), "Image");
}

Exiv2::ExifKey photoKey(int tag)
{
    // "Photo" is the EXIF sub-directory, where the exposure and capture tags live.
    return Exiv2::ExifKey(quint16(tag), "Photo");
}

// The byte order matters only for the byte-like types, which are copied raw. Exiv2 has already
// decoded the numbers, and a type not listed gives a null value.
QExifValue fromExiv(const Exiv2::Value &value, Exiv2::ByteOrder order)
{
    const long count = value.count();
    switch (value.typeId()) {
    case Exiv2::unsignedByte:
    case Exiv2::asciiString:
    case Exiv2::undefined:
    case Exiv2::signedByte: {
        // The buffer needs its full size before the copy, because copy is told no limit and writes
        // all of the value's bytes.
        const long size = value.size();
        QByteArray bytes(int(qMax(0L, size)), '\0');
        if (size > 0)
            value.copy(reinterpret_cast<Exiv2::byte *>(bytes.data()), order);
        // The cast relies on QExifValue::Type using the same numbers as Exiv2's type ids; setValue
        // casts the other way.
        return QExifValue::fromBytes(QExifValue::Type(value.typeId()), bytes);
    }
    case Exiv2::unsignedShort: {
        QVector<quint16> numbers;
        for (long i = 0; i < count; ++i)
            numbers.append(quint16(value.toLong(i)));
        return QExifValue::fromShorts(numbers);
    }
    case Exiv2::unsignedLong:
    // A directory offset is handed out as a plain Long, so setting it again stores it with the
    // Long type.
    case Exiv2::tiffIfd: {
        QVector<quint32> numbers;
        for (long i = 0; i < count; ++i)
            numbers.append(quint32(value.toLong(i)));
        return QExifValue::fromLongs(numbers);
    }
    case Exiv2::unsignedRational: {
        QVector<QPair<quint32, quint32>> numbers;
        // The pairs are taken from the concrete class because toRational returns signed numbers:
        // 4000000000/1 would not fit. A value of another class leaves the list empty.
        if (const auto *rationals = dynamic_cast<const Exiv2::URationalValue *>(&value)) {
            for (const Exiv2::URational &r : rationals->value_)
                numbers.append(qMakePair(quint32(r.first), quint32(r.second)));
        }
        return QExifValue::fromRationals(numbers);
    }
    case Exiv2::signedRational: {
        QVector<QPair<qint32, qint32>> numbers;
        for (long i = 0; i < count; ++i) {
            const Exiv2::Rational r = value.toRational(i);
            numbers.append(qMakePair(qint32(r.first), qint32(r.second)));
        }
        return QExifValue::fromSignedRationals(numbers);
    }
    case Exiv2::signedShort:
    case Exiv2::signedLong: {
        QVector<qint32> numbers;
        for (long i = 0; i < count; ++i)
            numbers.append(qint32(value.toLong(i)));
        QExifValue result;
        result.setSignedNumbers(QExifValue::Type(value.typeId()), numbers, {});
        return result;
    }
    case Exiv2::tiffFloat:
    case Exiv2::tiffDouble: {
        QVector<double> numbers;
        for (long i = 0; i < count; ++i)
            numbers.append(double(value.toFloat(i)));
        QExifValue result;
        result.setDoubles(QExifValue::Type(value.typeId()), numbers);
        return result;
    }
    default:
        return QExifValue();
    }
}

// The value's elements as little-endian TIFF bytes, for the library to read.
QByteArray littleEndianBytes(const QExifValue &value)
{
    // The order here is fixed and has nothing to do with the block's own order; it must match the
    // order setValue passes to the library's read.
    QByteArray bytes;
    // The low byte goes first: 0x1234 becomes 34 12, and 0x12345678 becomes 78 56 34 12 through
    // two put16 calls.
    const auto put16 = [&](quint16 v) { bytes.append(char(v & 0xff)).append(char(v >> 8)); };
    const auto put32 = [&](quint32 v) { put16(quint16(v & 0xffff)); put16(quint16(v >> 16)); };
    switch (value.type()) {
    case QExifValue::Byte:
    case QExifValue::Ascii:
    case QExifValue::Undefined:
    case QExifValue::SignedByte:
        // Single bytes have no order, so they pass unchanged, including the closing zero of a
        // text.
        return value.toByteArray();
    case QExifValue::Short:
        for (const quint16 v : value.toShortVector())
            put16(v);
        break;
    case QExifValue::Long:
        for (const quint32 v : value.toLongVector())
            put32(v);
        break;
    case QExifValue::Rational:
        for (const auto &v : value.toRationalVector()) {
            put32(v.first);
            put32(v.second);
        }
        break;
    case QExifValue::SignedRational:
        for (const auto &v : value.toSignedRationalVector()) {
            // Numerator, then denominator. The cast keeps the bit pattern, so -1 is written as FF
            // FF FF FF.
            put32(quint32(v.first));
            put32(quint32(v.second));
        }
        break;
    case QExifValue::SignedShort:
        for (const qint32 v : value.toSignedVector())
            put16(quint16(qint16(v)));
        break;
    case QExifValue::SignedLong:
        for (const qint32 v : value.toSignedVector())
            put32(quint32(v));
        break;
    default:
        break;
    }
    return bytes;
}

} // namespace

QByteArray QExifImageHeader::metadataBlock(const QByteArray &fileHead)
{
    // The lengths are spelled out because the identifiers contain zero bytes, where a plain C
    // string would end.
    static const QByteArray exifId("Exif\0\0", 6);
    static const QByteArray xmpId("http://ns.adobe.com/xap/1.0/\0", 29);
    static const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
    const auto byteAt = [&](qint64 at) { return quint8(fileHead.at(int(at))); };
    const auto bigEndian = [&](qint64 at, int size) {
        quint32 value = 0;
        for (int i = 0; i < size; ++i)
            value = (value << 8) | byteAt(at + i);
        return value;
    };
    QByteArray exif, xmp;
    if (fileHead.startsWith("\xff\xd8")) {
        qint64 pos = 2;
        // Four bytes are needed at each step: the marker pair and the two-byte length.
        while (pos + 4 <= fileHead.size() && byteAt(pos) == 0xFF) {
            const quint8 marker = byteAt(pos + 1);
            // A marker may be preceded by extra 0xFF bytes; moving on by one keeps the last of
            // them as the marker's start.
            if (marker == 0xFF) {
                ++pos;
                continue;
            }
            // After the start of scan comes compressed data that cannot be walked by lengths, and
            // after the end marker nothing belongs to the picture.
            if (marker == 0xD9 || marker == 0xDA)
                break;
            // These markers stand alone without a length field, so reading one would misplace
            // every later step.
            if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
                pos += 2;
                continue;
            }
            const qint64 length = bigEndian(pos + 2, 2);
            // The length counts its own two bytes, so less than 2 is damage. A segment cut off by
            // the end of the head ends the walk, but blocks found earlier are kept.
            if (length < 2 || pos + 2 + length > fileHead.size())
                break;
            if (marker == 0xE1) {
                // With pos 2 and length 16, the payload is the 14 bytes from 6 to 19 and the next
                // marker is expected at 20.
                const QByteArray data = fileHead.mid(int(pos + 4), int(length - 2));
                // The first block of each kind wins; later ones are passed over.
                if (exif.isEmpty() && data.startsWith(exifId))
                    exif = data.mid(exifId.size());
                else if (xmp.isEmpty() && data.startsWith(xmpId))
                    xmp = data.mid(xmpId.size());
            }
            pos += 2 + length;
        }
    } else if (fileHead.startsWith(pngSignature)) {
        qint64 pos = pngSignature.size();
        // A PNG chunk is a length, a type, the data and a checksum, so it takes 12 bytes beside
        // its data.
        while (pos + 12 <= fileHead.size()) {
            const qint64 length = bigEndian(pos, 4);
            if (length > fileHead.size() - pos - 12)
                break;
            const QByteArray type = fileHead.mid(int(pos + 4), 4);
            // The chunk holds the TIFF structure directly, with no identifier to strip. The walk
            // stops at the pixel data, so only a chunk ahead of it is found.
            if (type == "eXIf" && exif.isEmpty())
                exif = fileHead.mid(int(pos + 8), int(length));
            else if (type == "IDAT" || type == "IEND")
                break;
            pos += 12 + length;
        }
    }
    // An XMP packet without EXIF is dropped, since read needs the TIFF header at the very start.
    return exif.isEmpty() ? QByteArray() : exif + xmp;
}

struct QExifImageHeader::Private
{
    Exiv2::ExifData data;
    // Set by read from the block, and used again when encoding so that a rewritten block keeps its
    // order.
    Exiv2::ByteOrder order = Exiv2::littleEndian;

    QExifValue value(const Exiv2::ExifKey &key) const
    {
        try {
            const auto it = data.findKey(key);
            if (it == data.end())
                return QExifValue();
            return fromExiv(it->value(), order);
        } catch (const std::exception &error) {
            qCWarning(lcExifKit) << "tag not readable:" << error.what();
        } catch (...) {
            qCWarning(lcExifKit) << "tag not readable";
        }
        return QExifValue();
    }

    bool contains(const Exiv2::ExifKey &key) const
    {
        try {
            return data.findKey(key) != data.end();
        } catch (...) {
            return false;
        }
    }

    void setValue(const Exiv2::ExifKey &key, const QExifValue &value)
    {
        try {
            const auto it = data.findKey(key);
            // A null value means removal, which remove relies on; for a tag that is absent nothing
            // happens.
            if (value.isNull()) {
                if (it != data.end())
                    data.erase(it);
                return;
            }
            // Held as a unique_ptr: the library hands out the deprecated auto_ptr.
            const std::unique_ptr<Exiv2::Value> converted(Exiv2::Value::create(Exiv2::TypeId(value.type())).release());
            const QByteArray bytes = littleEndianBytes(value);
            // The stored tag is touched only after this conversion succeeds, so a refused value
            // leaves the old one in place.
            if (converted->read(reinterpret_cast<const Exiv2::byte *>(bytes.constData()), long(bytes.size()),
                                Exiv2::littleEndian) != 0) {
                qCWarning(lcExifKit) << "value not taken for tag" << Qt::hex << key.tag();
                return;
            }
            // An existing entry is changed in place because add does not look for duplicates and
            // would leave two entries for one tag. Both calls clone the value, so converted still
            // frees its own.
            if (it != data.end())
                it->setValue(converted.get());
            else
                data.add(key, converted.get());
        } catch (const std::exception &error) {
            qCWarning(lcExifKit) << "value not set:" << error.what();
        } catch (...) {
            qCWarning(lcExifKit) << "value not set";
        }
    }
};

QExifImageHeader::QExifImageHeader() : d(new Private)
{
    installLogHandler();
}

QExifImageHeader::~QExifImageHeader() = default;

// The tags are copied, so the two headers change independently. The log handler needs no call
// here, as the first header was built by the default constructor.
QExifImageHeader::QExifImageHeader(const QExifImageHeader &other) : d(new Private(*other.d)) {}

QExifImageHeader &QExifImageHeader::operator=(const QExifImageHeader &other)
{
    if (this != &other)
        *d = *other.d;
    return *this;
}

bool QExifImageHeader::read(QIODevice *device)
{
    // An unusable device also empties the header, so tags of an earlier read cannot be mistaken
    // for this one's.
    if (!device || !device->isReadable()) {
        clear();
        return false;
    }
    return read(device->readAll());
}

bool QExifImageHeader::read(const QByteArray &block)
{
    // Clearing first means that each false answer leaves an empty header.
    clear();
    // Eight bytes are a whole TIFF header: order mark, the number 42 and the first directory's
    // offset. A block that still has its JPEG identifier in front is refused.
    if (block.size() < 8 || !(block.startsWith(QByteArray("II*\0", 4)) || block.startsWith(QByteArray("MM\0*", 4))))
        return false;
    try {
        // Decoding goes into a local set, so an exception halfway leaves no partial tags in the
        // header.
        Exiv2::ExifData data;
        const Exiv2::ByteOrder order = Exiv2::ExifParser::decode(
            data, reinterpret_cast<const Exiv2::byte *>(block.constData()), uint32_t(block.size()));
        if (order == Exiv2::invalidByteOrder)
            return false;
        d->data = data;
        d->order = order;
        return true;
    } catch (const std::exception &error) {
        qCWarning(lcExifKit) << "EXIF block not readable:" << error.what();
    } catch (...) {
        qCWarning(lcExifKit) << "EXIF block not readable";
    }
    clear();
    return false;
}

QByteArray QExifImageHeader::toByteArray() const
{
    try {
        // Always a fresh layout: the block read may carry an XMP packet after the
        // directories, which must not come back inside the TIFF structure.
        Exiv2::Blob blob;
        Exiv2::ExifParser::encode(blob, d->order, d->data);
        // A header without tags encodes to nothing; write then reports 0.
        if (blob.empty())
            return QByteArray();
        return QByteArray(reinterpret_cast<const char *>(blob.data()), int(blob.size()));
    } catch (const std::exception &error) {
        qCWarning(lcExifKit) << "EXIF block not written:" << error.what();
    } catch (...) {
        qCWarning(lcExifKit) << "EXIF block not written";
    }
    return QByteArray();
}

// Returns the bytes the device took. 0 covers an unusable device, nothing to write and a write
// error alike, and a smaller count than the block's size is passed on as it is.
qint64 QExifImageHeader::write(QIODevice *device) const
{
    if (!device || !device->isWritable())
        return 0;
    const QByteArray bytes = toByteArray();
    if (bytes.isEmpty())
        return 0;
    const qint64 written = device->write(bytes);
    return written < 0 ? 0 : written;
}

void QExifImageHeader::clear()
{
    d->data.clear();
    // The order is reset with the tags, or new tags would be encoded in the order of the block
    // read before.
    d->order = Exiv2::littleEndian;
}

bool QExifImageHeader::isEmpty() const
{
    return d->data.empty();
}

bool QExifImageHeader::contains(ImageTag tag) const
{
    // The enum type of the argument selects the overload and with it the tag group; the value
    // calls below work the same way.
    return d->contains(imageKey(tag));
}

bool QExifImageHeader::contains(ExifExtendedTag tag) const
{
    return d->contains(photoKey(tag));
}

QExifValue QExifImageHeader::value(ImageTag tag) const
{
    return d->value(imageKey(tag));
}

QExifValue QExifImageHeader::value(ExifExtendedTag tag) const
{
    return d->value(photoKey(tag));
}

void QExifImageHeader::setValue(ImageTag tag, const QExifValue &value)
{
    d->setValue(imageKey(tag), value);
}

void QExifImageHeader::setValue(ExifExtendedTag tag, const QExifValue &value)
{
    d->setValue(photoKey(tag), value);
}

void QExifImageHeader::remove(ImageTag tag)
{
    d->setValue(imageKey(tag), QExifValue());
}
