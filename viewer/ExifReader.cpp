/*
 * Pulls camera metadata and a quality estimate out of a JPEG file and turns the metadata into
 * readable text. load() opens the file and walk() steps from marker to marker, handing application
 * segments to ExifRecord::parse() until one counts as Exif, and quantisation tables to
 * estimateJpegQuality() until one gives a number. parse() reads the TIFF directories through
 * SegmentReader, which checks each position against the segment length. The text methods and
 * applyOrientation() work on the record left by the last load(), so load() has to come first. The
 * pixel data itself is not read here.
 */
#include "viewer/ExifReader.h"

#include <QDateTime>
#include <QFile>
#include <QIODevice>
#include <QImage>
#include <QTransform>

#include <cstring>

namespace {

// The example tables of the JPEG standard (Annex K, K.1 and K.2) in natural order.
const int kLuminance[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                            14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                            18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                            49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
const int kChrominance[64] = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
                              24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                              99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                              99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
// Position in natural order of the k-th value in zigzag order.
const int kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                         12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                         35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                         58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Bounds-checked reads of a segment in one byte order; every position is absolute.
class SegmentReader
{
public:
    // Keeps only the pointer, so the segment must outlive the reader.
    SegmentReader(const uchar *data, quint64 length) : m_data(data), m_length(length) {}
    void setBigEndian(bool big) { m_big = big; }
    // The order of the two tests matters: once pos <= m_length holds, m_length - pos cannot wrap.
    // Adding pos and size instead could overflow and let a huge size through. With a length of
    // 100, pos 96 and size 4 fit, pos 97 and size 4 do not.
    bool fits(quint64 pos, quint64 size) const { return pos <= m_length && size <= m_length - pos; }
    // Like u16() and u32(), leaves *out untouched on failure, so a caller that ignores the result
    // keeps the value it initialised.
    bool u8(quint64 pos, quint32 *out) const
    {
        if (!fits(pos, 1))
            return false;
        *out = m_data[pos];
        return true;
    }
    bool u16(quint64 pos, quint32 *out) const
    {
        if (!fits(pos, 2))
            return false;
        const uchar *p = m_data + pos;
        *out = m_big ? (quint32(p[0]) << 8 | p[1]) : (quint32(p[1]) << 8 | p[0]);
        return true;
    }
    bool u32(quint64 pos, quint32 *out) const
    {
        if (!fits(pos, 4))
            return false;
        const uchar *p = m_data + pos;
        *out = m_big ? (quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3])
                     : (quint32(p[3]) << 24 | quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0]);
        return true;
    }
    // An unsigned (or signed) rational at pos; false when it is not inside.
    bool rational(quint64 pos, double *out, bool isSigned = false) const
    {
        quint32 num = 0;
        quint32 den = 0;
        if (!u32(pos, &num) || !u32(pos + 4, &den))
            return false;
        // The same 32 bits are reinterpreted for signed rationals: a numerator of 0xFFFFFFFF over
        // 3 is -1/3 when signed and about 1.4 billion when not. A zero denominator gives 0 and
        // still counts as a successful read.
        const double n = isSigned ? double(qint32(num)) : double(num);
        const double d = isSigned ? double(qint32(den)) : double(den);
        *out = (d < 1e-20 && d > -1e-20) ? 0 : n / d;
        return true;
    }
    // Returns a deep copy, so the text stays valid after the segment buffer is gone. A range that
    // does not fit gives an empty array, not a shortened one.
    QByteArray bytes(quint64 pos, quint64 size) const
    {
        if (!fits(pos, size))
            return QByteArray();
        return QByteArray(reinterpret_cast<const char *>(m_data + pos), int(size));
    }

private:
    const uchar *m_data;
    quint64 m_length;
    bool m_big = false;
};

// Position of the TIFF header in the segment: 2 length bytes, then the 6 bytes "Exif\0\0". Offsets
// stored in the directories count from here, so kTiff is added to each before reading.
const quint64 kTiff = 8;

// One 12-byte directory entry: tag (2 bytes), format (2), count (4) and a 4-byte field that holds
// either the data itself or the offset of the data. Both readings of that field are kept, since
// which one applies depends on format and count.
struct Entry
{
    quint32 tag = 0;
    quint32 format = 0;
    quint32 count = 0;
    quint64 valuePos = 0; // the value field
    quint32 value = 0;    // the value field as the format's integer (short or long)
    quint32 offset = 0;   // the value field as a 32-bit offset from the TIFF header
};

// Fails only when the 12 bytes are not all inside the segment.
bool readEntry(const SegmentReader &r, quint64 pos, Entry *e)
{
    if (!r.u16(pos, &e->tag) || !r.u16(pos + 2, &e->format) || !r.u32(pos + 4, &e->count)
        || !r.u32(pos + 8, &e->offset))
        return false;
    e->valuePos = pos + 8;
    e->value = e->offset;
    // Short and byte values sit at the start of the 4-byte field, so the 32-bit reading is wrong
    // for them in big-endian files. The bytes 00 06 00 00 read as 393216 in 32 bits, but as the
    // intended 6 when read again as a short.
    if (e->format == 3)
        r.u16(pos + 8, &e->value);
    else if (e->format == 1)
        r.u8(pos + 8, &e->value);
    return true;
}

// Text of up to 4 bytes is stored in the value field itself, longer text at the offset. The count
// includes the terminating NUL, which stays in the result until latin1Text() cuts it.
QByteArray asciiOf(const SegmentReader &r, const Entry &e)
{
    if (e.count <= 4)
        return r.bytes(e.valuePos, e.count);
    return r.bytes(kTiff + e.offset, e.count);
}

// A rational takes 8 bytes and so cannot sit in the 4-byte field; it is always reached through the
// offset. An offset outside the segment gives 0.
double rationalOf(const SegmentReader &r, const Entry &e, bool isSigned = false)
{
    double v = 0;
    r.rational(kTiff + e.offset, &v, isSigned);
    return v;
}

// The directory at TIFF offset `offset` with its count; false when the entries do not fit.
bool directoryAt(const SegmentReader &r, quint64 offset, quint32 *count, quint64 *first)
{
    // A directory is a 2-byte count followed by its entries. With offset 8 and 10 entries, the
    // count is at 16, the entries start at 18 and the segment must reach 138. The sums are 64-bit,
    // so a large offset from the file cannot wrap around to a small position.
    const quint64 at = kTiff + offset;
    if (!r.u16(at, count))
        return false;
    *first = at + 2;
    return r.fits(*first, quint64(*count) * 12);
}

} // namespace

// Assigning a fresh record puts each field back to its default, so values of the previous picture
// cannot show up in the next.
void ExifRecord::clear()
{
    *this = ExifRecord();
}

// Expects the segment from its two length bytes on, without the marker. Fields are filled as
// entries are read, so a Damaged result can still leave usable values in the record.
int ExifRecord::parse(const uchar *segment, unsigned length)
{
    if (!segment || length == 0)
        return NoExif;
    clear();
    SegmentReader r(segment, length);
    // The segment length is big-endian in JPEG whatever the TIFF part uses; the reader switches to
    // the TIFF byte order only after this has been read.
    r.setBigEndian(true);
    quint32 declared = 0;
    // 16 bytes is the least that holds the fixed part: length, "Exif\0\0", byte order, the number
    // 42 and the offset of the first directory, which ends at byte 16.
    if (!r.u16(0, &declared) || declared > length || declared < 16)
        return Damaged;
    if (std::memcmp(segment + 2, "Exif\0\0", 6) != 0)
        return NoExif;
    if (segment[8] == 'I' && segment[9] == 'I')
        r.setBigEndian(false);
    else if (segment[8] == 'M' && segment[9] == 'M')
        r.setBigEndian(true);
    else
        return UnknownByteOrder;
    quint32 magic = 0;
    if (!r.u16(10, &magic) || magic != 42)
        return Damaged;
    quint32 ifd0 = 0;
    quint32 count = 0;
    quint64 first = 0;
    // The directory and the offset of the next one after it.
    if (!r.u32(12, &ifd0) || !directoryAt(r, ifd0, &count, &first) || !r.fits(first + quint64(count) * 12, 4))
        return Damaged;

    bool hasExif = false;
    bool hasGps = false;
    quint32 exifOffset = 0;
    quint32 gpsOffset = 0;
    for (quint32 i = 0; i < count; ++i) {
        Entry e;
        if (!readEntry(r, first + quint64(i) * 12, &e))
            return Damaged;
        switch (e.tag) {
        // The conditional expression yields the chosen member itself, so the one assignment fills
        // make, model or software.
        case 271:
        case 272:
        case 305:
            if (e.format == 2)
                (e.tag == 271 ? cameraMake : e.tag == 272 ? cameraModel : software) = asciiOf(r, e);
            break;
        case 274:
            if (e.format == 3)
                orientation = int(e.value);
            break;
        // The Exif and GPS directories are only noted here and read after this loop, because count
        // and first are reused for them.
        case 34665:
            hasExif = true;
            exifOffset = e.value;
            break;
        case 34853:
            hasGps = true;
            gpsOffset = e.value;
            break;
        default:
            break;
        }
    }

    // An offset pointing outside the segment skips this directory and lets the GPS part go on. One
    // that points inside but whose entries do not fit is reported as Damaged.
    if (hasExif && r.fits(kTiff + exifOffset, 2)) {
        if (!directoryAt(r, exifOffset, &count, &first))
            return Damaged;
        for (quint32 i = 0; i < count; ++i) {
            Entry e;
            // The result can be ignored, as directoryAt() has already checked that all the entries
            // fit.
            readEntry(r, first + quint64(i) * 12, &e);
            // Exposure bias (37380) is the one tag here accepted as a signed rational, since it
            // can be negative. Tags stored in an unexpected format are left at their defaults.
            if (e.format == 5 || (e.format == 10 && e.tag == 37380)) {
                const double v = rationalOf(r, e, e.format == 10);
                switch (e.tag) {
                case 33434: exposureTime = v; break;
                case 33437: fNumber = v; break;
                case 37380: exposureBias = v; break;
                case 37382: subjectDistance = v; break;
                case 37386: focalLength = v; break;
                default: break;
                }
            } else if (e.format == 3) {
                const int v = int(e.value);
                switch (e.tag) {
                case 34850: exposureProgram = v; break;
                case 34855: isoSpeed = v; break;
                case 37383: meteringMode = v; break;
                case 37384: lightSource = v; break;
                case 37385: flash = v; break;
                case 41987: whiteBalance = v; break;
                default: break;
                }
            } else if (e.format == 2 && e.tag == 36867) {
                originalDateTime = asciiOf(r, e);
            }
        }
    }

    if (!hasGps || !r.fits(kTiff + gpsOffset, 2))
        return Ok;
    if (!directoryAt(r, gpsOffset, &count, &first))
        return Damaged;
    for (quint32 i = 0; i < count; ++i) {
        Entry e;
        readEntry(r, first + quint64(i) * 12, &e);
        // The reference letters and the altitude reference are taken from the first byte of the
        // value field: "N" with its NUL is 2 bytes and so is stored inline. A single byte has no
        // byte order to care about.
        quint32 byte = 0;
        r.u8(e.valuePos, &byte);
        switch (e.tag) {
        case 1: latitudeRef = char(byte); break;
        case 3: longitudeRef = char(byte); break;
        case 5: altitudeRef = int(byte); break;
        case 2:
        case 4:
            if (e.format == 5 && e.count == 3) {
                // Degrees, minutes and seconds are three rationals, 8 bytes apart. They go through
                // a local array so that the record gets all three or none; a position cut off by
                // the segment end does not leave a mixture.
                double *dms = e.tag == 2 ? latitude : longitude;
                double v[3];
                const quint64 at = kTiff + e.offset;
                if (r.rational(at, &v[0]) && r.rational(at + 8, &v[1]) && r.rational(at + 16, &v[2]))
                    std::memcpy(dms, v, sizeof v);
            }
            break;
        case 6:
            if (e.format == 5)
                altitude = rationalOf(r, e);
            break;
        default: break;
        }
    }
    // Reference 1 means below sea level. The sign is applied after the loop, so the result does
    // not depend on which of the two tags comes first.
    if (altitudeRef == 1)
        altitude = -altitude;
    return Ok;
}

// Estimates the quality setting by comparing the quantisation tables with the standard's example
// tables. The segment starts with its two length bytes and may hold several tables. Returns -1
// when no complete table with id 0 is found, which lets walk() try the next such segment.
int estimateJpegQuality(const uchar *segment, int length)
{
    if (!segment || length <= 2)
        return -1;
    int result = -1;
    double sum = 0;
    bool allOnes = true;
    const int *reference = nullptr;
    int pos = 2;
    while (pos < length) {
        const int info = segment[pos];
        const int id = info & 0x0f;
        // The high half of the info byte tells the precision: 0 for 8-bit entries, otherwise
        // 16-bit ones. One 8-bit table needs a segment of 2 + 1 + 64 = 67 bytes, one 16-bit table
        // 131.
        const int bytes = (info >> 4) == 0 ? 1 : 2;
        // A table is read only when it lies wholly inside the segment.
        if (qint64(pos) + 1 + 64 * bytes > length)
            break;
        ++pos;
        if (id == 0)
            reference = kLuminance;
        else if (id == 1)
            reference = kChrominance;
        for (int k = 0; k < 64; ++k) {
            const int value = bytes == 1 ? segment[pos] : (segment[pos] << 8 | segment[pos + 1]);
            pos += bytes;
            if (reference && value != 1) {
                allOnes = false;
                // Table values are stored in zigzag order, the references in natural order. The
                // value at k = 2 belongs to natural position 8, where the luminance reference is
                // 12; a stored 6 adds 50 percent.
                sum += value * 100.0 / reference[kZigzag[k]];
            }
        }
        if (reference) {
            sum /= 64;
            // Inverts the usual libjpeg scaling, where quality 50 means the example table
            // unchanged. For a lone table 0, an average of 50 percent gives (200 - 50) / 2 = 75
            // and an average of 200 percent gives 5000 / 200 = 25. A table of nothing but ones is
            // taken as 100.
            double quality = 0;
            if (allOnes)
                quality = 100;
            else if (sum <= 100)
                quality = (200 - sum) / 2;
            else
                quality = 5000 / sum;
            // The reported figure comes from the luminance table only, rounded to the nearest
            // integer.
            if (id == 0)
                result = int(quality + 0.5);
        }
    }
    return result;
}

// Compares a bare format name, without a dot: "JPG" matches, ".jpg" does not.
bool isJpegFormat(const QString &format)
{
    return format.compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0
        || format.compare(QLatin1String("jpeg"), Qt::CaseInsensitive) == 0;
}

// The record exists from the start and load() only clears and refills it, so the text methods need
// no null check.
ExifReader::ExifReader() : m_record(new ExifRecord) {}

ExifReader::~ExifReader() = default;

bool ExifReader::load(const QString &path)
{
    // Asking again for the same path answers from the earlier walk without touching the file. That
    // includes a path that could not be opened, as m_path is set before the open; a file rewritten
    // under the same name is not read again either.
    if (path == m_path)
        return m_state != 0;
    m_path = path;
    m_state = 0;
    m_quality = -1;
    m_record->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return walk(&file);
}

// Returns true on reaching the end marker or the start of the scan, and false if the structure
// breaks before that. What was found up to then stays in the record and m_quality.
bool ExifReader::walk(QIODevice *device)
{
    const qint64 size = device->size();
    char head[2];
    if (!device->seek(0) || device->read(head, 2) != 2 || uchar(head[0]) != 0xFF || uchar(head[1]) != 0xD8)
        return false;
    for (;;) {
        // The next marker: a byte other than 0xFF right after a 0xFF.
        int marker = -1;
        bool afterFF = false;
        // Several 0xFF bytes may precede a marker: FF FF E1 gives E1. The limit of 11 bytes stops
        // the search from running on through data that is not a marker.
        for (int i = 0; i < 11 && marker < 0; ++i) {
            char c;
            if (!device->getChar(&c))
                return false;
            if (afterFF && uchar(c) != 0xFF)
                marker = uchar(c);
            afterFF = uchar(c) == 0xFF;
        }
        if (marker < 0)
            return false;
        // The end marker has no length field, so it must be handled before the length is read.
        if (marker == 0xD9) {
            m_state |= WalkDone;
            return true;
        }
        uchar lengthBytes[2];
        if (device->read(reinterpret_cast<char *>(lengthBytes), 2) != 2)
            return false;
        const int length = lengthBytes[0] << 8 | lengthBytes[1];
        // The stored length counts its own two bytes, which are already read. With a length of 67
        // and the position now at 100, the segment ends at 165.
        const qint64 end = device->pos() + length - 2;
        // A length below 2 would put the end before the current position and send the walk
        // backwards.
        if (length < 2 || end > size)
            return false;
        // Compressed picture data follows the scan header and is not divided into segments with
        // lengths, so the walk ends here.
        if (marker == 0xDA) {
            m_state |= WalkDone;
            return true;
        }
        // Tables are tried until one gives a quality. 0xE1 segments are tried until one is
        // recognised as Exif, because other metadata such as XMP uses the same marker.
        const bool quant = marker == 0xDB && m_quality == -1;
        const bool exif = marker == 0xE1 && !(m_state & ExifRead);
        if (quant || exif) {
            // Both consumers expect the length bytes at the front, so they are put back before the
            // rest is read. The check above ensures the buffer has at least those two bytes.
            QByteArray buffer(length, Qt::Uninitialized);
            buffer[0] = char(lengthBytes[0]);
            buffer[1] = char(lengthBytes[1]);
            if (device->read(buffer.data() + 2, length - 2) != length - 2)
                return false;
            const auto *bytes = reinterpret_cast<const uchar *>(buffer.constData());
            if (quant) {
                m_quality = estimateJpegQuality(bytes, length);
            } else {
                const int result = m_record->parse(bytes, unsigned(length));
                // Damaged counts as read too: the segment was Exif and its partial values are
                // kept, whereas another parse() would clear them. After NoExif or UnknownByteOrder
                // the search goes on.
                if (result == ExifRecord::Ok || result == ExifRecord::Damaged)
                    m_state |= ExifRead;
            }
        }
        // Seeks to the computed end whether the segment was read or skipped, so the next search
        // starts right behind it.
        if (!device->seek(end))
            return false;
    }
}

// Changes the picture in place. Orientation 1 and values outside 1 to 8 return early without
// resampling. Quarter turns swap the sides: at orientation 6 a 4000 x 3000 picture becomes 3000 x
// 4000.
void ExifReader::applyOrientation(QImage &picture) const
{
    QTransform m;
    switch (m_record->orientation) {
    case 2: m.scale(-1, 1); break;
    case 3: m.rotate(180); break;
    case 4: m.scale(1, -1); break;
    case 5: m = QTransform().scale(-1, 1) * QTransform().rotate(90); break;
    case 6: m.rotate(90); break;
    case 7: m = QTransform().scale(1, -1) * QTransform().rotate(90); break;
    case 8: m.rotate(-90); break;
    default: return;
    }
    picture = picture.transformed(m, Qt::SmoothTransformation);
}

// Cuts at the first NUL, since Exif strings are NUL-terminated and may be padded with more;
// "ABC\0\0" gives "ABC". Without a NUL the whole array is used.
QString ExifReader::latin1Text(const QByteArray &bytes)
{
    const int nul = bytes.indexOf('\0');
    return QString::fromLatin1(nul < 0 ? bytes : bytes.left(nul));
}

QString ExifReader::orientationText() const
{
    // The entries are only marked for translation here and translated at each call, so the static
    // table does not freeze one language. Values start at 1, hence the index v - 1; other values
    // give an empty string.
    static const char *const texts[] = {QT_TR_NOOP("normal"),        QT_TR_NOOP("flip horizontal"),
                                        QT_TR_NOOP("rotate 180"),    QT_TR_NOOP("flip vertical"),
                                        QT_TR_NOOP("transpose"),     QT_TR_NOOP("rotate 90 CW"),
                                        QT_TR_NOOP("transverse"),    QT_TR_NOOP("rotate 270 CW")};
    const int v = m_record->orientation;
    return v >= 1 && v <= 8 ? tr(texts[v - 1]) : QString();
}

QString ExifReader::exposureProgramText() const
{
    static const char *const texts[] = {QT_TR_NOOP("manual"),
                                        QT_TR_NOOP("normal program"),
                                        QT_TR_NOOP("aperture priority"),
                                        QT_TR_NOOP("shutter priority"),
                                        QT_TR_NOOP("creative program (biased toward depth of field)"),
                                        QT_TR_NOOP("action program (biased toward fast shutter speed)"),
                                        QT_TR_NOOP("portrait mode"),
                                        QT_TR_NOOP("landscape mode")};
    const int v = m_record->exposureProgram;
    return v >= 1 && v <= 8 ? tr(texts[v - 1]) : QString();
}

QString ExifReader::meteringModeText() const
{
    static const char *const texts[] = {QT_TR_NOOP("average"), QT_TR_NOOP("center weighted average"),
                                        QT_TR_NOOP("spot"),    QT_TR_NOOP("multi-spot"),
                                        QT_TR_NOOP("pattern"), QT_TR_NOOP("partial")};
    const int v = m_record->meteringMode;
    // 255 lies far outside the table, so it is handled before the range check.
    if (v == 255)
        return tr("other");
    return v >= 1 && v <= 6 ? tr(texts[v - 1]) : QString();
}

QString ExifReader::whiteBalanceText() const
{
    switch (m_record->whiteBalance) {
    case 0: return tr("auto");
    case 1: return tr("manual");
    default: return QString();
    }
}

QString ExifReader::lightSourceText() const
{
    switch (m_record->lightSource) {
    case 1: return tr("daylight");
    case 2: return tr("fluorescent");
    case 3: return tr("tungsten (incandescent light) ");
    case 4: return tr("flash");
    case 9: return tr("fine weather");
    case 10: return tr("cloudy weather");
    case 11: return tr("shade");
    case 12: return tr("daylight fluorescent (D 5700 – 7100K)");
    case 13: return tr("day white fluorescent (N 4600 – 5400K)");
    case 14: return tr("cool white fluorescent (W 3900 – 4500K)");
    case 15: return tr("white fluorescent (WW 3200 – 3700K)");
    case 17: return tr("standard light A");
    case 18: return tr("standard light B");
    case 19: return tr("standard light C");
    case 20: return tr("D55");
    case 21: return tr("D65");
    case 22: return tr("D75");
    case 23: return tr("D50");
    case 24: return tr("ISO studio tungsten");
    case 255: return tr("other");
    default: return QString();
    }
}

QString ExifReader::flashText() const
{
    const int v = m_record->flash;
    // Bit 0 tells whether the flash fired; the other bits add the mode, the return light and
    // red-eye reduction. 79 is 64 + 8 + 4 + 2 + 1: red-eye reduction, compulsory, return light
    // detected, fired. Combinations without a case keep just the basic text.
    if (!(v & 1)) {
        QString text = tr("no flash");
        if (v == 16)
            text += tr(", compulsory");
        else if (v == 24)
            text += tr(", auto");
        return text;
    }
    QString text = tr("flash fired");
    switch (v) {
    case 5: text += tr(", strobe light not detected"); break;
    case 7: text += tr(", strobe light detected"); break;
    case 9: text += tr(", compulsory"); break;
    case 13: text += tr(", compulsory, return light not detected"); break;
    case 15: text += tr(", compulsory, return light detected"); break;
    case 25: text += tr(", auto"); break;
    case 29: text += tr(", auto, return light not detected"); break;
    case 31: text += tr(", auto, return light detected"); break;
    case 65: text += tr(", red-eye reduction mode"); break;
    case 69: text += tr(", red-eye reduction mode, return light not detected"); break;
    case 71: text += tr(", red-eye reduction mode, return light detected"); break;
    case 73: text += tr(", compulsory, red-eye reduction mode"); break;
    case 77: text += tr(", compulsory, red-eye reduction mode, return light not detected"); break;
    case 79: text += tr(", compulsory") + tr(", red-eye reduction mode, return light detected"); break;
    case 89: text += tr(", auto, red-eye reduction mode"); break;
    case 93: text += tr(", auto, red-eye reduction mode, return light not detected"); break;
    case 95: text += tr(", auto, red-eye reduction mode, return light detected"); break;
    default: break;
    }
    return text;
}

namespace {

QString dmsText(const QString &prefix, const double *dms)
{
    // An empty prefix means that the reference letter was missing or unknown. Without the
    // hemisphere the numbers would be ambiguous, so nothing is shown.
    if (prefix.isEmpty())
        return QString();
    // Seconds of zero are left out, which suits files that store decimal minutes: 48, 51.5 and 0
    // give "48d 51.5m" after the prefix.
    if (dms[2] != 0)
        return QStringLiteral("%1 %2d %3m %4s").arg(prefix).arg(dms[0], 0, 'g').arg(dms[1], 0, 'g').arg(dms[2], 0, 'g');
    return QStringLiteral("%1 %2d %3m").arg(prefix).arg(dms[0], 0, 'g').arg(dms[1], 0, 'g');
}

} // namespace

QString ExifReader::latitudeText() const
{
    const char ref = m_record->latitudeRef;
    return dmsText(ref == 'N' ? tr("North latitude") : ref == 'S' ? tr("South latitude") : QString(),
                   m_record->latitude);
}

QString ExifReader::longitudeText() const
{
    const char ref = m_record->longitudeRef;
    return dmsText(ref == 'E' ? tr("East longitude") : ref == 'W' ? tr("West longitude") : QString(),
                   m_record->longitude);
}

QString ExifReader::altitudeText() const
{
    // parse() has already negated the altitude for reference 1, so 12 metres below sea level shows
    // as "-12 m".
    if (m_record->altitudeRef != 0 && m_record->altitudeRef != 1)
        return QString();
    return QStringLiteral("%1 m").arg(m_record->altitude, 0, 'g');
}

QString ExifReader::originalDateTimeText() const
{
    const QString text = latin1Text(m_record->originalDateTime).trimmed();
    // Exif separates the date with colons: "2021:05:04 10:20:30" becomes "2021-05-04, 10:20:30"
    // with the untranslated pattern. Text that is not a valid date, such as all zeros, is returned
    // as it stands.
    const QDateTime when = QDateTime::fromString(text, QStringLiteral("yyyy:MM:dd hh:mm:ss"));
    return when.isValid() ? when.toString(tr("yyyy-MM-dd, hh:mm:ss")) : text;
}
