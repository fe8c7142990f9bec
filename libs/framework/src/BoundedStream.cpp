// Readers for untrusted Qt streams. Qt's own readers of lists, vectors, pens
// and brushes reserve memory for whatever count the data claims, so every
// count is checked here against the bytes that are really left first.

#include "framework/BoundedStream.h"

#include <QBuffer>
#include <QColor>
#include <QDataStream>
#include <QDate>
#include <QFont>
#include <QImage>
#include <QImageReader>
#include <QIODevice>
#include <QMetaType>
#include <QPen>
#include <QStringList>
#include <QTimeZone>
#include <QVariantHash>
#include <QtEndian>

#include <limits>

namespace BoundedStream {

namespace {

constexpr quint32 kNullLength = 0xFFFFFFFFu;
// A variant's header: quint32 type id and qint8 null flag.
constexpr qint64 kVariantHeaderSize = 5;
// A QColor in stream form: a qint8 colour model, then alpha, red, green, blue and padding as quint16.
constexpr qint64 kColorSize = 11;
// A QTransform: nine doubles.
constexpr qint64 kTransformSize = 72;
// Julian days accepted in dates: far beyond any real date, and far from where
// a date-time's milliseconds would overflow.
constexpr qint64 kUnixEpochDay = 2440588;
constexpr qint64 kMaxDaysFromEpoch = 100000000;
// Font sizes (points or pixels) accepted; -1 means "not set".
constexpr double kMaxFontSize = 10000;

thread_local PictureBudget *t_budget = nullptr;

bool fail(QDataStream &in, QDataStream::Status status = QDataStream::ReadCorruptData)
{
    in.setStatus(status);
    return false;
}

bool skip(QDataStream &in, qint64 size)
{
    if (size < 0 || size > bytesLeft(in) || size > std::numeric_limits<int>::max())
        return fail(in, QDataStream::ReadPastEnd);
    return in.skipRawData(int(size)) == size || fail(in, QDataStream::ReadPastEnd);
}

// The length prefix of a string or byte array, without consuming it.
bool peekLength(QDataStream &in, quint32 &length)
{
    QIODevice *device = in.device();
    if (!device)
        return fail(in, QDataStream::ReadPastEnd);
    const QByteArray prefix = device->peek(4);
    if (prefix.size() != 4)
        return fail(in, QDataStream::ReadPastEnd);
    length = in.byteOrder() == QDataStream::BigEndian
        ? qFromBigEndian<quint32>(prefix.constData())
        : qFromLittleEndian<quint32>(prefix.constData());
    return true;
}

bool checkLength(QDataStream &in, bool utf16)
{
    quint32 length = 0;
    if (!peekLength(in, length))
        return false;
    if (length == kNullLength)
        return true;
    if (utf16 && (length & 1u))
        return fail(in);
    return qint64(length) <= bytesLeft(in) - 4 || fail(in, QDataStream::ReadPastEnd);
}

bool readScalar(QDataStream &in, qint32 &value)
{
    in >> value;
    return in.status() == QDataStream::Ok;
}

bool readRaw(QDataStream &in, char *data, int size)
{
    return in.readRawData(data, size) == size || fail(in, QDataStream::ReadPastEnd);
}

// A colour's model byte must name one of QColor's colour models: Qt takes any
// byte as the model, and a colour holding another one is undefined to use.
bool validColorModel(char model)
{
    return qint8(model) >= qint8(QColor::Invalid) && qint8(model) <= qint8(QColor::ExtendedRgb);
}

// Walks a colour in stream form and checks its colour model.
bool scanColor(QDataStream &in)
{
    if (in.version() < QDataStream::Qt_4_0)
        return skip(in, 4); // a bare RGB value
    char raw[kColorSize];
    return readRaw(in, raw, int(kColorSize)) && (validColorModel(raw[0]) || fail(in));
}

// Reads the PNG that follows in the stream, chunk by chunk with checked
// lengths, up to and including its end chunk; its header's size must pass
// admitPicture. `png` receives exactly its bytes.
bool takePng(QDataStream &in, QByteArray &png)
{
    static const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);
    png = QByteArray(8, Qt::Uninitialized);
    if (!readRaw(in, png.data(), 8))
        return false;
    if (png != kSignature)
        return fail(in);
    for (bool first = true;; first = false) {
        char header[8];
        if (!readRaw(in, header, 8))
            return false;
        const quint32 length = qFromBigEndian<quint32>(header);
        const QByteArray type(header + 4, 4);
        // Data and CRC must still be there before anything is reserved for them.
        if (length > quint32(std::numeric_limits<int>::max() - 4) || qint64(length) + 4 > bytesLeft(in))
            return fail(in, QDataStream::ReadPastEnd);
        if (first != (type == "IHDR") || (first && length != 13))
            return fail(in);
        const int at = png.size();
        png.append(header, 8);
        png.resize(at + 8 + int(length) + 4);
        if (!readRaw(in, png.data() + at + 8, int(length) + 4))
            return false;
        if (first) {
            const quint32 width = qFromBigEndian<quint32>(png.constData() + at + 8);
            const quint32 height = qFromBigEndian<quint32>(png.constData() + at + 12);
            if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu
                || !admitPicture(QSize(int(width), int(height))))
                return fail(in);
        }
        if (type == "IEND")
            return true;
    }
}

// Qt's picture form: qint32 0 for a null picture, else 1 and a PNG.
bool imageMarker(QDataStream &in, bool &present)
{
    qint32 marker = 0;
    in >> marker;
    if (in.status() != QDataStream::Ok)
        return false;
    present = marker != 0;
    return true;
}

bool scanImage(QDataStream &in)
{
    bool present = false;
    QByteArray png;
    return imageMarker(in, present) && (!present || takePng(in, png));
}

// Walks a brush in Qt 5.12+ stream form, checking the gradient stop count.
bool scanBrush(QDataStream &in)
{
    quint8 style = 0;
    in >> style;
    if (in.status() != QDataStream::Ok || !scanColor(in))
        return false;
    if (style == Qt::TexturePattern) {
        // Streams before Qt 5.5 hold a pixmap here, in the same form.
        if (!scanImage(in))
            return false;
    } else if (style == Qt::LinearGradientPattern || style == Qt::RadialGradientPattern
               || style == Qt::ConicalGradientPattern) {
        qint32 type = 0, spread = 0, coordinateMode = 0, interpolation = 0;
        if (!readScalar(in, type) || !readScalar(in, spread) || !readScalar(in, coordinateMode)
            || !readScalar(in, interpolation))
            return false;
        quint32 stops = 0;
        in >> stops;
        // A stop is a double and a colour.
        if (in.status() != QDataStream::Ok || !checkCount(in, stops, 8 + kColorSize))
            return false;
        for (quint32 i = 0; i < stops; ++i) {
            if (!skip(in, 8) || !scanColor(in))
                return false;
        }
        switch (type) {
        case 0: // linear: start and final stop
            if (!skip(in, 32))
                return false;
            break;
        case 1: // radial: centre, focal point, radius
            if (!skip(in, 40))
                return false;
            break;
        case 2: // conical: centre, angle
            if (!skip(in, 24))
                return false;
            break;
        default:
            return fail(in);
        }
    }
    return skip(in, kTransformSize);
}

bool scanPen(QDataStream &in)
{
    // style bits (quint16), cosmetic (bool), width (double)
    if (!skip(in, 2 + 1 + 8) || !scanBrush(in) || !skip(in, 8))
        return false;
    quint32 dashes = 0;
    in >> dashes;
    if (in.status() != QDataStream::Ok || !checkCount(in, dashes, 8) || !skip(in, qint64(dashes) * 8))
        return false;
    // dash offset (double), default width (bool)
    return skip(in, 8 + 1);
}

bool scanString(QDataStream &in, QString *text = nullptr)
{
    QString value;
    if (!readString(in, value))
        return false;
    if (text)
        *text = value;
    return true;
}

bool scanFontSize(QDataStream &in, bool integral)
{
    double size = 0;
    if (integral) {
        qint32 value = 0;
        in >> value;
        size = value;
    } else {
        in >> size;
    }
    if (in.status() != QDataStream::Ok)
        return false;
    return size == -1 || (size > 0 && size <= kMaxFontSize) || fail(in);
}

// A font: Qt reads the family list with whatever count it claims, and sizes
// unchecked; both are checked here.
bool scanFont(QDataStream &in)
{
    const int version = in.version();
    if (!scanString(in) || (version >= QDataStream::Qt_5_4 && !scanString(in)))
        return false;
    if (!scanFontSize(in, false) || !scanFontSize(in, true))
        return false;
    // style hint, style strategy (16 bits from 5.4), charset, weight, bits,
    // stretch, extended bits, letter and word spacing
    qint64 fixed = 1 + (version >= QDataStream::Qt_5_4 ? 2 : 1) + 3 + 2 + 1 + 8;
    if (version >= QDataStream::Qt_5_4)
        fixed += 1; // hinting preference
    if (version >= QDataStream::Qt_5_6)
        fixed += 1; // capitalisation
    if (!skip(in, fixed))
        return false;
    if (version >= QDataStream::Qt_5_13) {
        QStringList families;
        quint32 count = 0;
        in >> count;
        if (in.status() != QDataStream::Ok || !checkCount(in, count, 4))
            return false;
        for (quint32 i = 0; i < count; ++i) {
            if (!scanString(in))
                return false;
        }
    }
    return true;
}

bool scanDate(QDataStream &in)
{
    qint64 day = 0;
    in >> day;
    if (in.status() != QDataStream::Ok)
        return false;
    // Qt writes the invalid date as the lowest day there is.
    // Compared as a range: the difference of a day near the lowest would overflow.
    return day == std::numeric_limits<qint64>::min()
        || (day >= kUnixEpochDay - kMaxDaysFromEpoch && day <= kUnixEpochDay + kMaxDaysFromEpoch) || fail(in);
}

// A time zone is only ever one the system lists: Qt would otherwise open
// whatever path the name spells below its zone folder.
bool scanTimeZone(QDataStream &in)
{
    QString id;
    if (!scanString(in, &id))
        return false;
    if (id == QLatin1String("OffsetFromUtc")) {
        if (!scanString(in, &id) || !skip(in, 4) || !scanString(in) || !scanString(in) || !skip(in, 4)
            || !scanString(in))
            return false;
    }
    return QTimeZone::isTimeZoneIdAvailable(id.toUtf8()) || fail(in);
}

bool scanDateTime(QDataStream &in)
{
    if (!scanDate(in) || !skip(in, 4))
        return false;
    qint8 spec = 0;
    in >> spec;
    if (in.status() != QDataStream::Ok)
        return false;
    if (in.version() < QDataStream::Qt_5_2)
        return spec == Qt::LocalTime || spec == Qt::UTC || fail(in);
    switch (spec) {
    case Qt::LocalTime:
    case Qt::UTC:
        return true;
    case Qt::OffsetFromUTC: {
        qint32 offset = 0;
        in >> offset;
        return (in.status() == QDataStream::Ok && qAbs(offset) <= 24 * 3600) || fail(in);
    }
    case Qt::TimeZone:
        return scanTimeZone(in);
    default:
        return fail(in);
    }
}

bool scanPolygon(QDataStream &in, qint64 pointSize)
{
    quint32 count = 0;
    in >> count;
    return in.status() == QDataStream::Ok && checkCount(in, count, pointSize)
        && skip(in, qint64(count) * pointSize);
}

// Types whose Qt reader allocates nothing from a count it did not check and
// restores nothing but data (an easing curve, for one, reads a function
// pointer, so it is not here).
bool isPlainType(int type)
{
    switch (type) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QChar:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::QTime:
    case QMetaType::QUrl:
    case QMetaType::QUuid:
    case QMetaType::QLocale:
    case QMetaType::QRect:
    case QMetaType::QRectF:
    case QMetaType::QSize:
    case QMetaType::QSizeF:
    case QMetaType::QLine:
    case QMetaType::QLineF:
    case QMetaType::QPoint:
    case QMetaType::QPointF:
    case QMetaType::QJsonValue:
    case QMetaType::QJsonObject:
    case QMetaType::QJsonArray:
    case QMetaType::QJsonDocument:
    case QMetaType::QTransform:
    case QMetaType::QMatrix4x4:
    case QMetaType::QVector2D:
    case QMetaType::QVector3D:
    case QMetaType::QVector4D:
    case QMetaType::QQuaternion:
    case QMetaType::QSizePolicy:
    case QMetaType::QTextLength:
        return true;
    default:
        return false;
    }
}

bool isCheckedUserType(const char *name)
{
    return qstrcmp(name, "CPageBgProp") == 0;
}

// Types this reader walks first (checking counts), then hands to Qt.
bool scanChecked(QDataStream &in, int type)
{
    switch (type) {
    case QMetaType::QPen:
        return scanPen(in);
    case QMetaType::QBrush:
        return scanBrush(in);
    case QMetaType::QPolygon:
        return scanPolygon(in, 8);
    case QMetaType::QPolygonF:
        return scanPolygon(in, 16);
    case QMetaType::QFont:
        return scanFont(in);
    case QMetaType::QDate:
        return scanDate(in);
    case QMetaType::QDateTime:
        return scanDateTime(in);
    default:
        return fail(in);
    }
}

bool readMapBody(QDataStream &in, QVariantMap &out, int depth);
bool readVariantAt(QDataStream &in, QVariant &out, int depth);

bool readStringListBody(QDataStream &in, QStringList &out)
{
    quint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok || !checkCount(in, count, 4))
        return false;
    for (quint32 i = 0; i < count; ++i) {
        QString text;
        if (!readString(in, text))
            return false;
        out.append(text);
    }
    return true;
}

bool readListBody(QDataStream &in, QVariantList &out, int depth)
{
    quint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok || !checkCount(in, count, kVariantHeaderSize))
        return false;
    for (quint32 i = 0; i < count; ++i) {
        QVariant value;
        if (!readVariantAt(in, value, depth + 1))
            return false;
        out.append(value);
    }
    return true;
}

template<typename Map>
bool readAssociativeBody(QDataStream &in, Map &out, int depth)
{
    quint32 count = 0;
    in >> count;
    // A key is at least its length, a value at least its header.
    if (in.status() != QDataStream::Ok || !checkCount(in, count, 4 + kVariantHeaderSize))
        return false;
    for (quint32 i = 0; i < count; ++i) {
        QString key;
        QVariant value;
        if (!readString(in, key) || !readVariantAt(in, value, depth + 1))
            return false;
        out.insert(key, value);
    }
    return true;
}

bool readMapBody(QDataStream &in, QVariantMap &out, int depth)
{
    return readAssociativeBody(in, out, depth);
}

// A value of a type Qt reads itself, into a variant of that type.
bool loadByQt(QDataStream &in, int type, bool isNull, QVariant &out)
{
    QVariant value = isNull ? QVariant(QVariant::Type(type)) : QVariant(type, nullptr);
    if (!value.isValid() || !QMetaType::load(in, type, value.data()))
        return fail(in);
    if (in.status() != QDataStream::Ok)
        return false;
    out = value;
    return true;
}

bool readVariantAt(QDataStream &in, QVariant &out, int depth)
{
    if (depth > kMaxNesting)
        return fail(in);
    quint32 type = 0;
    qint8 isNull = 0;
    in >> type >> isNull;
    if (in.status() != QDataStream::Ok)
        return false;
    switch (type) {
    case QMetaType::UnknownType:
        out = QVariant();
        return true;
    case QMetaType::QVariantMap: {
        QVariantMap map;
        if (!readMapBody(in, map, depth))
            return false;
        out = map;
        return true;
    }
    case QMetaType::QVariantHash: {
        QVariantHash hash;
        if (!readAssociativeBody(in, hash, depth))
            return false;
        out = hash;
        return true;
    }
    case QMetaType::QVariantList: {
        QVariantList list;
        if (!readListBody(in, list, depth))
            return false;
        out = list;
        return true;
    }
    case QMetaType::QStringList: {
        QStringList list;
        if (!readStringListBody(in, list))
            return false;
        out = list;
        return true;
    }
    case QMetaType::QString: {
        QString text;
        if (!readString(in, text))
            return false;
        out = text;
        return true;
    }
    case QMetaType::QByteArray: {
        QByteArray bytes;
        if (!readBytes(in, bytes))
            return false;
        out = bytes;
        return true;
    }
    case QMetaType::QImage: {
        QImage image;
        if (!readImage(in, image))
            return false;
        out = image;
        return true;
    }
    case QMetaType::QColor: {
        QColor colour;
        if (!readColor(in, colour))
            return false;
        out = colour;
        return true;
    }
    case QMetaType::User: {
        // A registered value type, named in the stream; only those whose own
        // reader checks its counts are taken.
        QByteArray name;
        if (!readBytes(in, name))
            return false;
        const int userType = QMetaType::type(name.constData());
        if (!isCheckedUserType(name.constData()) || userType == QMetaType::UnknownType)
            return fail(in);
        return loadByQt(in, userType, isNull != 0, out);
    }
    default:
        break;
    }
    if (isPlainType(int(type)))
        return loadByQt(in, int(type), isNull != 0, out);
    // Walk the value once with checked counts, then let Qt read it for real.
    QIODevice *device = in.device();
    if (!device || device->isSequential())
        return fail(in);
    const qint64 start = device->pos();
    if (!scanChecked(in, int(type)))
        return false;
    if (!device->seek(start))
        return fail(in);
    return loadByQt(in, int(type), isNull != 0, out);
}

} // namespace

bool readColor(QDataStream &in, QColor &out)
{
    if (in.version() < QDataStream::Qt_4_0) {
        in >> out;
        return in.status() == QDataStream::Ok;
    }
    char raw[kColorSize];
    if (!readRaw(in, raw, int(kColorSize)))
        return false;
    if (!validColorModel(raw[0]))
        return fail(in);
    QDataStream part(QByteArray::fromRawData(raw, int(kColorSize)));
    part.setVersion(in.version());
    part.setByteOrder(in.byteOrder());
    part >> out;
    return part.status() == QDataStream::Ok || fail(in);
}

qint64 documentPictureBudget(qint64 fileBytes, qint64 pagePixels)
{
    constexpr qint64 kFileExpansion = 1024;
    constexpr qint64 kPageLayers = 16;
    const qint64 fromFile = fileBytes > kMaxDocumentPictureBytes / kFileExpansion ? kMaxDocumentPictureBytes
                                                                                   : qMax<qint64>(0, fileBytes) * kFileExpansion;
    const qint64 fromPages = pagePixels > kMaxDocumentPictureBytes / (4 * kPageLayers)
        ? kMaxDocumentPictureBytes
        : qMax<qint64>(0, pagePixels) * 4 * kPageLayers;
    return qBound(kMinDocumentPictureBytes, qMax(fromFile, fromPages), kMaxDocumentPictureBytes);
}

PictureBudget::PictureBudget(qint64 bytes) : m_limit(bytes), m_outer(t_budget)
{
    t_budget = this;
}

PictureBudget::~PictureBudget()
{
    t_budget = m_outer;
}

qint64 pictureBytes(const QSize &size)
{
    if (!size.isValid())
        return 0;
    // Both sides fit in 31 bits, their product in 62; four bytes a pixel may not.
    const qint64 pixels = qint64(size.width()) * size.height();
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    return pixels > most / 4 ? most : pixels * 4;
}

bool admitPicture(const QSize &size, QString *why)
{
    if (!size.isValid() || size.isEmpty()) {
        if (why)
            *why = QStringLiteral("the picture gives no size");
        return false;
    }
    const qint64 bytes = pictureBytes(size);
    if (bytes > kMaxPictureBytes) {
        if (why)
            *why = QStringLiteral("a picture of %1 x %2 pixels exceeds 2^31 bytes").arg(size.width()).arg(size.height());
        return false;
    }
    for (PictureBudget *budget = t_budget; budget; budget = budget->m_outer) {
        if (budget->m_exceeded || budget->m_used + bytes > budget->m_limit) {
            budget->m_exceeded = true;
            if (why)
                *why = QStringLiteral("the pictures together exceed %1 bytes").arg(budget->m_limit);
            return false;
        }
    }
    for (PictureBudget *budget = t_budget; budget; budget = budget->m_outer)
        budget->m_used += bytes;
    return true;
}

qint64 bytesLeft(const QDataStream &in)
{
    const QIODevice *device = in.device();
    return device ? qMax<qint64>(0, device->bytesAvailable()) : 0;
}

bool checkCount(QDataStream &in, quint64 count, qint64 minElementSize)
{
    const qint64 left = bytesLeft(in);
    if (minElementSize <= 0 || count > quint64(left / minElementSize))
        return fail(in);
    return true;
}

bool readBytes(QDataStream &in, QByteArray &out)
{
    if (!checkLength(in, false))
        return false;
    in >> out;
    return in.status() == QDataStream::Ok;
}

bool readString(QDataStream &in, QString &out)
{
    if (!checkLength(in, true))
        return false;
    in >> out;
    return in.status() == QDataStream::Ok;
}

bool readImage(QDataStream &in, QImage &out)
{
    if (in.status() != QDataStream::Ok)
        return false;
    bool present = false;
    if (!imageMarker(in, present))
        return false;
    if (!present) {
        out = QImage();
        return true;
    }
    QByteArray png;
    if (!takePng(in, png))
        return false;
    QBuffer buffer(&png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return fail(in);
    out = image;
    return true;
}

bool readPainterPath(QDataStream &in, QPainterPath &out)
{
    if (in.status() != QDataStream::Ok)
        return false;
    QIODevice *device = in.device();
    if (!device || device->isSequential())
        return fail(in);
    const qint64 start = device->pos();
    qint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok)
        return false;
    if (count < 0)
        return fail(in);
    if (count > 0) {
        // An element is a type and two doubles; the subpath start and fill rule follow.
        if (!checkCount(in, quint64(count), 4 + 8 + 8))
            return false;
        int controlPointsDue = 0;
        for (qint32 i = 0; i < count; ++i) {
            qint32 type = 0;
            double x = 0, y = 0;
            in >> type >> x >> y;
            if (in.status() != QDataStream::Ok)
                return false;
            if (!qIsFinite(x) || !qIsFinite(y))
                return fail(in);
            const bool controlPoint = type == QPainterPath::CurveToDataElement;
            if (controlPoint != (controlPointsDue > 0) || (i == 0 && type != QPainterPath::MoveToElement))
                return fail(in);
            switch (type) {
            case QPainterPath::MoveToElement:
            case QPainterPath::LineToElement:
                break;
            case QPainterPath::CurveToElement:
                controlPointsDue = 2;
                break;
            case QPainterPath::CurveToDataElement:
                --controlPointsDue;
                break;
            default:
                return fail(in);
            }
        }
        qint32 subpathStart = 0, fillRule = 0;
        in >> subpathStart >> fillRule;
        if (in.status() != QDataStream::Ok)
            return false;
        if (controlPointsDue || subpathStart < 0 || subpathStart >= count
            || (fillRule != Qt::OddEvenFill && fillRule != Qt::WindingFill))
            return fail(in);
    }
    // Checked: now Qt reads it for real.
    if (!device->seek(start))
        return fail(in);
    QPainterPath path;
    in >> path;
    if (in.status() != QDataStream::Ok)
        return false;
    out = path;
    return true;
}

namespace {

// Walks a value with `scan` and, when it passes, lets Qt read it from the same start.
template <typename T>
bool readChecked(QDataStream &in, T &out, bool (*scan)(QDataStream &))
{
    QIODevice *device = in.device();
    if (!device || in.status() != QDataStream::Ok)
        return false;
    const qint64 start = device->pos();
    if (!scan(in))
        return false;
    if (!device->seek(start))
        return fail(in);
    T value;
    in >> value;
    if (in.status() != QDataStream::Ok)
        return false;
    out = value;
    return true;
}

} // namespace

bool readPen(QDataStream &in, QPen &out)
{
    return readChecked(in, out, &scanPen);
}

bool readFont(QDataStream &in, QFont &out)
{
    return readChecked(in, out, &scanFont);
}

bool readVariant(QDataStream &in, QVariant &out)
{
    QVariant value;
    if (in.status() != QDataStream::Ok || !readVariantAt(in, value, 0))
        return false;
    out = value;
    return true;
}

bool readVariantMap(QDataStream &in, QVariantMap &out)
{
    QVariantMap map;
    if (in.status() != QDataStream::Ok || !readMapBody(in, map, 0))
        return false;
    out = map;
    return true;
}

} // namespace BoundedStream
