/*
 * Saves, reads and copies an object's descriptive data through a map from field names to values.
 * One list of fields drives all three: visitors walk it to write the map, to read it with type and
 * range checks, or to copy field by field. The motion path stands outside that list and travels as
 * a byte array with its own encoder and decoder. Reading and copying change the target only after
 * their checks pass, so a refusal leaves it as it was.
 */
#include "framework/KVRootObject.h"

#include "framework/BoundedStream.h"

#include <QDataStream>
#include <QSet>

#include <limits>
#include <type_traits>
#include <utility>

namespace {

// The path's key in the saved map. It is not in the field list, so savedKeys adds it by hand.
constexpr char kMotionPathKey[] = "motionPath";
// Point lists read from documents stay below this many points.
constexpr qint32 kMaxPathElements = 1000000;
// qint32 element type, double x, double y.
constexpr qint64 kPathElementSize = 20;

// Every saved field but the motion path, in one list for writing, reading and
// copying: each field of `a` beside the same field of `b`.
template<typename A, typename B, typename Visitor>
void visitSavedFieldPairs(A &a, B &b, Visitor &&v)
{
    // The strings are the keys of the saved map. Renaming one makes the reader pass over values
    // saved under the old name and report them as unknown. A new field needs one line here and a
    // type that both Writer and Reader handle.
    v("exifData", a.exifData, b.exifData);
    v("isoSpeed", a.isoSpeed, b.isoSpeed);
    v("focalLength", a.focalLength, b.focalLength);
    v("focalLengthNum", a.focalLengthNum, b.focalLengthNum);
    v("focalLengthDen", a.focalLengthDen, b.focalLengthDen);
    v("fNumber", a.fNumber, b.fNumber);
    v("fNumberNum", a.fNumberNum, b.fNumberNum);
    v("fNumberDen", a.fNumberDen, b.fNumberDen);
    v("exposureTime", a.exposureTime, b.exposureTime);
    v("exposureTimeNum", a.exposureTimeNum, b.exposureTimeNum);
    v("exposureTimeDen", a.exposureTimeDen, b.exposureTimeDen);
    v("title", a.title, b.title);
    v("subject", a.subject, b.subject);
    v("rating", a.rating, b.rating);
    v("keywords", a.keywords, b.keywords);
    v("comment", a.comment, b.comment);
    v("artist", a.artist, b.artist);
    v("copyright", a.copyright, b.copyright);
    v("software", a.software, b.software);
    v("createDate", a.createDate, b.createDate);
    v("dateAcquired", a.dateAcquired, b.dateAcquired);
    v("imageUniqueId", a.imageUniqueId, b.imageUniqueId);
    v("dpiX", a.dpiX, b.dpiX);
    v("dpiY", a.dpiY, b.dpiY);
    v("bitDepth", a.bitDepth, b.bitDepth);
    v("compression", a.compression, b.compression);
    v("resolutionUnit", a.resolutionUnit, b.resolutionUnit);
    v("colorSpace", a.colorSpace, b.colorSpace);
    v("compressedBits", a.compressedBits, b.compressedBits);
    v("make", a.make, b.make);
    v("model", a.model, b.model);
    v("owner", a.owner, b.owner);
    v("lensMake", a.lensMake, b.lensMake);
    v("lensModel", a.lensModel, b.lensModel);
    v("exposureCompensation", a.exposureCompensation, b.exposureCompensation);
    v("maxAperture", a.maxAperture, b.maxAperture);
    v("maxApertureNum", a.maxApertureNum, b.maxApertureNum);
    v("maxApertureDen", a.maxApertureDen, b.maxApertureDen);
    v("meteringMode", a.meteringMode, b.meteringMode);
    v("flash", a.flash, b.flash);
    v("xmpText", a.xmpText, b.xmpText);
    v("stretchMode", a.stretchMode, b.stretchMode);
    v("stretchModeName", a.stretchModeName, b.stretchModeName);
    v("transformTool", a.transformTool, b.transformTool);
    v("noWarp", a.noWarp, b.noWarp);
    v("warpRows", a.warpRows, b.warpRows);
    v("warpCols", a.warpCols, b.warpCols);
    v("warpGridChanged", a.warpGridChanged, b.warpGridChanged);
}

// Walks the list with the same object on both sides and drops the second field. Values may be
// const, as when writing, or not, as when reading.
template<typename Values, typename Visitor>
void visitSavedFields(Values &d, Visitor &&v)
{
    visitSavedFieldPairs(d, d, [&v](const char *key, auto &field, auto &) { v(key, field); });
}

// Holds the map by reference, because the visitor itself is a temporary and the entries must
// outlive it.
struct Writer
{
    QVariantMap &map;

    template<typename T>
    void operator()(const char *key, const T &field) { map.insert(QLatin1String(key), field); }
    // Small numbers go in as uint, a type isNumber accepts. Reading checks that the value fits
    // 0-255 again.
    void operator()(const char *key, quint8 field) { map.insert(QLatin1String(key), uint(field)); }
};

// QVariant would also convert the text "12" or a bool to a number. Checking the stored type keeps
// those out of number fields.
bool isNumber(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::SChar:
        return true;
    default:
        return false;
    }
}

// Reads the fields it finds; any of the wrong type makes `ok` false.
struct Reader
{
    const QVariantMap &map;
    // Once false it stays false, while the remaining fields are still read. The caller has to test
    // it before using the values.
    bool ok = true;

    template<typename T>
    void readInteger(const char *key, T &field)
    {
        const QVariant value = map.value(QLatin1String(key));
        // An absent key is no error: the field keeps the value it had.
        if (!value.isValid())
            return;
        bool converted = false;
        // The value is widened to 64 bits and compared with the limits of the field's type before
        // it is narrowed. 300 for a quint8 field exceeds 255, so it sets `ok` to false instead of
        // being cut to 44.
        const qlonglong number = value.toLongLong(&converted);
        if (!isNumber(value) || !converted || number < qlonglong(std::numeric_limits<T>::min())
            || number > qlonglong(std::numeric_limits<T>::max())) {
            ok = false;
            return;
        }
        field = T(number);
    }
    void operator()(const char *key, qint32 &field) { readInteger(key, field); }
    void operator()(const char *key, quint32 &field) { readInteger(key, field); }
    void operator()(const char *key, quint8 &field) { readInteger(key, field); }
    void operator()(const char *key, double &field)
    {
        const QVariant value = map.value(QLatin1String(key));
        if (!value.isValid())
            return;
        // Integer variants are accepted too, so a stored 72 reads as 72.0. Infinity and NaN are
        // refused.
        if (!isNumber(value) || !qIsFinite(value.toDouble())) {
            ok = false;
            return;
        }
        field = value.toDouble();
    }
    void operator()(const char *key, bool &field) { readTyped(key, field, QMetaType::Bool); }
    void operator()(const char *key, QString &field) { readTyped(key, field, QMetaType::QString); }
    void operator()(const char *key, QByteArray &field) { readTyped(key, field, QMetaType::QByteArray); }

    template<typename T>
    void readTyped(const char *key, T &field, int type)
    {
        const QVariant value = map.value(QLatin1String(key));
        if (!value.isValid())
            return;
        // The type must match exactly; QVariant's own conversions are not used, so a number does
        // not pass for a string.
        if (value.userType() != type) {
            ok = false;
            return;
        }
        field = value.value<T>();
    }
};

// Layout: the element count, 20 bytes per element, then the fill rule. Three elements take 4 + 60
// + 4 = 68 bytes. An empty path, which for Qt includes a lone moveTo, becomes an empty array, and
// decodePath turns that back into an empty path.
QByteArray encodePath(const QPainterPath &path)
{
    QByteArray bytes;
    if (path.isEmpty())
        return bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    out << qint32(path.elementCount());
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        out << qint32(element.type) << double(element.x) << double(element.y);
    }
    out << qint32(path.fillRule());
    return bytes;
}

// Rebuilds a path element by element, so a damaged list cannot make Qt grow
// a path from a count the data does not hold.
bool decodePath(const QByteArray &bytes, QPainterPath &path)
{
    path = QPainterPath();
    if (bytes.isEmpty())
        return true;
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    qint32 count = 0;
    in >> count;
    // The sign is tested before the cast to quint64, where -1 would become a huge count.
    if (in.status() != QDataStream::Ok || count < 0 || count > kMaxPathElements
        || !BoundedStream::checkCount(in, quint64(count), kPathElementSize))
        return false;
    // Built aside, so `path` stays empty if a later element is refused.
    QPainterPath result;
    for (qint32 i = 0; i < count; ++i) {
        qint32 type = 0;
        double x = 0, y = 0;
        in >> type >> x >> y;
        if (in.status() != QDataStream::Ok || !qIsFinite(x) || !qIsFinite(y))
            return false;
        switch (type) {
        case QPainterPath::MoveToElement:
            result.moveTo(x, y);
            break;
        case QPainterPath::LineToElement:
            result.lineTo(x, y);
            break;
        case QPainterPath::CurveToElement: {
            // A curve is its first control point and two data elements.
            double c2x = 0, c2y = 0, ex = 0, ey = 0;
            qint32 t2 = 0, t3 = 0;
            in >> t2 >> c2x >> c2y >> t3 >> ex >> ey;
            // The two data elements were read here, so the loop must skip them. A moveTo and one
            // curve make 4 elements: the curve starts at i = 1 and ends at i = 3, below 4. With a
            // count of 3 the same curve would run past the end and is refused.
            i += 2;
            if (in.status() != QDataStream::Ok || i >= count
                || t2 != QPainterPath::CurveToDataElement || t3 != QPainterPath::CurveToDataElement
                || !qIsFinite(c2x) || !qIsFinite(c2y) || !qIsFinite(ex) || !qIsFinite(ey))
                return false;
            result.cubicTo(x, y, c2x, c2y, ex, ey);
            break;
        }
        // A curve's data element with no curve before it ends up here, as do unknown type numbers.
        default:
            return false;
        }
    }
    qint32 fillRule = 0;
    in >> fillRule;
    // Checked against the two known rules before the cast to the enum below.
    if (in.status() != QDataStream::Ok
        || (fillRule != Qt::OddEvenFill && fillRule != Qt::WindingFill))
        return false;
    result.setFillRule(Qt::FillRule(fillRule));
    path = result;
    return true;
}

// Gathers the keys by walking the field list over a default object, so the set follows the list
// when a field is added.
QSet<QString> savedKeys()
{
    QSet<QString> keys{QLatin1String(kMotionPathKey)};
    CObjectDataValues probe;
    visitSavedFields(probe, [&keys](const char *key, auto &) { keys.insert(QLatin1String(key)); });
    return keys;
}

} // namespace

// Each object owns its focusBlur record, so a copy gets a record of its own; sharing the pointer
// would delete it twice.
CObjectData::CObjectData(const CObjectData &other)
    : CObjectDataValues(other)
    , focusBlur(other.focusBlur ? new FocusBlurHandleRecord(*other.focusBlur) : nullptr)
{
}

CObjectData &CObjectData::operator=(const CObjectData &other)
{
    if (this != &other) {
        // The copy is made before anything changes, so if allocating it throws, this object is
        // intact. After the swap the old record belongs to `copy` and is deleted with it.
        CObjectData copy(other);
        static_cast<CObjectDataValues &>(*this) = std::move(static_cast<CObjectDataValues &>(copy));
        std::swap(focusBlur, copy.focusBlur);
    }
    return *this;
}

CObjectData::~CObjectData()
{
    delete focusBlur;
}

// The path's key is written even when the path is empty, so reading the map clears an earlier
// path. focusBlur is not part of the map.
QVariantMap CObjectData::toSavedMap() const
{
    QVariantMap map;
    visitSavedFields(*this, Writer{map});
    map.insert(QLatin1String(kMotionPathKey), encodePath(motionPath));
    return map;
}

// Gives the same result as saving `other` and reading it back, but without a path it skips the map
// and assigns fields directly. focusBlur is left alone.
bool CObjectData::copySavedFields(const CObjectData &other)
{
    // A motion path travels through its saved form, whose reading checks it.
    if (!other.motionPath.isEmpty())
        return fromSavedMap(other.toSavedMap());
    bool finite = true;
    // Checks the whole source before the first assignment, so a refusal changes nothing. The test
    // is chosen at compile time because qIsFinite does not take strings or byte arrays.
    visitSavedFieldPairs(other, other, [&finite](const char *, const auto &field, const auto &) {
        using Field = std::decay_t<decltype(field)>;
        if constexpr (std::is_floating_point_v<Field>)
            finite = finite && qIsFinite(field);
    });
    if (!finite)
        return false; // as reading the saved form refuses them
    visitSavedFieldPairs(static_cast<CObjectDataValues &>(*this), other,
                         [](const char *, auto &to, const auto &from) { to = from; });
    motionPath = QPainterPath();
    // The size is not in the field list, so it is derived again from the copied bytes.
    exifDataSize = exifData.size();
    return true;
}

bool CObjectData::fromSavedMap(const QVariantMap &map, QVariantMap *unknown)
{
    // Starts from the current values, so fields whose keys are absent keep them. The result is
    // moved into place only after both the fields and the path have passed.
    CObjectDataValues read = *this;
    Reader reader{map};
    visitSavedFields(read, reader);
    if (!reader.ok)
        return false;
    const QVariant path = map.value(QLatin1String(kMotionPathKey));
    if (path.isValid()
        && (path.userType() != QMetaType::QByteArray || !decodePath(path.toByteArray(), read.motionPath)))
        return false;
    read.exifDataSize = read.exifData.size();
    static_cast<CObjectDataValues &>(*this) = std::move(read);
    // Filled only on success, with the entries whose keys are not in the saved set. On failure the
    // caller's map is not touched.
    if (unknown) {
        static const QSet<QString> known = savedKeys();
        unknown->clear();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (!known.contains(it.key()))
                unknown->insert(it.key(), it.value());
        }
    }
    return true;
}
