/*
 * Converts QVariant values to tagged JSON objects and back, and derives a text key from an image's
 * pixels. Each value becomes an object whose "t" names the type and whose "v" holds the payload;
 * lists and maps nest such objects, so toJson and fromJson call themselves with a growing depth. A
 * value that cannot be written becomes an empty object, and as that has no "t" it reads back as an
 * invalid QVariant. No state is kept between calls, so one shared instance serves all callers.
 */
#include "framework/JsonUtil.h"

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>
#include <QImage>
#include <QJsonArray>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QtEndian>

#include <cmath>

namespace {

// Values come from documents and clipboards: nesting is bounded so a hostile
// text cannot exhaust the stack.
constexpr int kMaxDepth = 64;

QJsonArray numbers(std::initializer_list<double> values)
{
    QJsonArray array;
    for (double v : values)
        array.append(v);
    return array;
}

// Reads exactly `count` finite numbers from an array, or fails.
bool readNumbers(const QJsonValue &value, int count, double *out)
{
    const QJsonArray array = value.toArray();
    if (!value.isArray() || array.size() != count)
        return false;
    for (int i = 0; i < count; ++i) {
        if (!array.at(i).isDouble() || !std::isfinite(array.at(i).toDouble()))
            return false;
        // When a later element is bad, the earlier ones are already in out, so callers may use it
        // only after a true result.
        out[i] = array.at(i).toDouble();
    }
    return true;
}

bool fitsInt(double v)
{
    return std::floor(v) == v && v >= -2147483648.0 && v <= 2147483647.0;
}

QJsonObject typed(const char *type, const QJsonValue &value)
{
    return QJsonObject{{QStringLiteral("t"), QLatin1String(type)}, {QStringLiteral("v"), value}};
}

class JsonUtil final : public IJsonUtil
{
public:
    QJsonObject variantToJson(const QVariant &value) const override { return toJson(value, 0); }
    QVariant jsonToVariant(const QJsonObject &json) const override { return fromJson(json, 0); }
    QString getImageKey(const QImage &image) const override;

private:
    static QJsonObject toJson(const QVariant &value, int depth);
    static QVariant fromJson(const QJsonObject &json, int depth);
};

QJsonObject JsonUtil::toJson(const QVariant &value, int depth)
{
    // The outermost value has depth 0, so levels 0 to 64 are converted and a value at depth 65
    // becomes an empty object inside its container.
    if (depth > kMaxDepth)
        return QJsonObject();
    switch (int(value.userType())) {
    case QMetaType::QPoint: {
        const QPoint p = value.toPoint();
        return typed("point", numbers({double(p.x()), double(p.y())}));
    }
    case QMetaType::QPointF: {
        const QPointF p = value.toPointF();
        return typed("pointf", numbers({p.x(), p.y()}));
    }
    case QMetaType::QSize: {
        const QSize s = value.toSize();
        return typed("size", numbers({double(s.width()), double(s.height())}));
    }
    case QMetaType::QSizeF: {
        const QSizeF s = value.toSizeF();
        return typed("sizef", numbers({s.width(), s.height()}));
    }
    case QMetaType::QRect: {
        const QRect r = value.toRect();
        return typed("rect", numbers({double(r.x()), double(r.y()), double(r.width()), double(r.height())}));
    }
    case QMetaType::QRectF: {
        const QRectF r = value.toRectF();
        return typed("rectf", numbers({r.x(), r.y(), r.width(), r.height()}));
    }
    case QMetaType::QColor: {
        const QColor c = value.value<QColor>();
        // HexArgb keeps the alpha, as in "#80ff0000". An invalid colour is stored as an empty
        // text, which fromJson turns back into an invalid QColor.
        return typed("color", c.isValid() ? c.name(QColor::HexArgb) : QString());
    }
    // Characters and URLs share the text tag, so they come back as QString.
    case QMetaType::QString:
    case QMetaType::QChar:
    case QMetaType::QUrl:
        return typed("string", value.toString());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        // Width and signedness are dropped and the number travels as a double, which is exact for
        // whole numbers up to 2^53. fromJson picks a new integer type by magnitude.
        return typed("int", value.toDouble());
    case QMetaType::Double:
    case QMetaType::Float:
        return typed("double", value.toDouble());
    case QMetaType::Bool:
        return typed("bool", value.toBool());
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        QJsonArray array;
        // A QStringList goes through toList() as well, so it comes back as a QVariantList of
        // strings.
        for (const QVariant &item : value.toList())
            array.append(toJson(item, depth + 1));
        return typed("list", array);
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        QJsonObject object;
        // A hash is turned into a map first, and both come back as QVariantMap.
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object.insert(it.key(), toJson(it.value(), depth + 1));
        return typed("map", object);
    }
    case QMetaType::QByteArray:
        return typed("bytes", QString::fromLatin1(value.toByteArray().toBase64()));
    case QMetaType::QImage: {
        const QImage image = value.value<QImage>();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // A null image skips the encoder and leaves the payload empty, which stays distinct from
        // an encoding failure: that yields the untagged empty object.
        if (!image.isNull() && !image.save(&buffer, "PNG"))
            return QJsonObject();
        return typed("image", QString::fromLatin1(png.toBase64()));
    }
    default:
        return QJsonObject();
    }
}

QVariant JsonUtil::fromJson(const QJsonObject &json, int depth)
{
    if (depth > kMaxDepth)
        return QVariant();
    // A missing or non-string tag gives an empty text, which matches no branch below and ends in
    // the invalid QVariant.
    const QString type = json.value(QStringLiteral("t")).toString();
    const QJsonValue v = json.value(QStringLiteral("v"));
    // Four slots suit the largest payload, a rectangle. They are uninitialised, so each branch
    // reads them only behind a successful readNumbers.
    double n[4];

    if (type == QLatin1String("point"))
        return readNumbers(v, 2, n) && fitsInt(n[0]) && fitsInt(n[1]) ? QVariant(QPoint(int(n[0]), int(n[1]))) : QVariant();
    if (type == QLatin1String("pointf"))
        return readNumbers(v, 2, n) ? QVariant(QPointF(n[0], n[1])) : QVariant();
    if (type == QLatin1String("size"))
        return readNumbers(v, 2, n) && fitsInt(n[0]) && fitsInt(n[1]) ? QVariant(QSize(int(n[0]), int(n[1]))) : QVariant();
    if (type == QLatin1String("sizef"))
        return readNumbers(v, 2, n) ? QVariant(QSizeF(n[0], n[1])) : QVariant();
    if (type == QLatin1String("rect")) {
        if (!readNumbers(v, 4, n) || !fitsInt(n[0]) || !fitsInt(n[1]) || !fitsInt(n[2]) || !fitsInt(n[3]))
            return QVariant();
        return QRect(int(n[0]), int(n[1]), int(n[2]), int(n[3]));
    }
    if (type == QLatin1String("rectf"))
        return readNumbers(v, 4, n) ? QVariant(QRectF(n[0], n[1], n[2], n[3])) : QVariant();
    if (type == QLatin1String("color")) {
        if (!v.isString())
            return QVariant();
        const QString text = v.toString();
        // This result is a valid QVariant holding an invalid colour, whereas unreadable text gives
        // an invalid QVariant.
        if (text.isEmpty())
            return QColor();
        const QColor color(text);
        return color.isValid() ? QVariant(color) : QVariant();
    }
    if (type == QLatin1String("string"))
        return v.isString() ? QVariant(v.toString()) : QVariant();
    if (type == QLatin1String("int")) {
        if (!v.isDouble() || std::floor(v.toDouble()) != v.toDouble())
            return QVariant();
        const double d = v.toDouble();
        // The type follows the size of the number: 5 becomes an int, 3000000000 a qlonglong, and
        // 1e19 is refused.
        if (fitsInt(d))
            return int(d);
        // The bound sits just under 2^63 (about 9.223e18), so the cast stays in range for both
        // signs.
        if (std::fabs(d) < 9.2e18)
            return qlonglong(d);
        return QVariant();
    }
    if (type == QLatin1String("double"))
        return v.isDouble() ? QVariant(v.toDouble()) : QVariant();
    if (type == QLatin1String("bool"))
        return v.isBool() ? QVariant(v.toBool()) : QVariant();
    if (type == QLatin1String("list")) {
        if (!v.isArray())
            return QVariant();
        QVariantList list;
        // An element that is not an object is read as an empty one and becomes an invalid
        // QVariant, so the list keeps its length and positions.
        for (const QJsonValue &item : v.toArray())
            list.append(fromJson(item.toObject(), depth + 1));
        return list;
    }
    if (type == QLatin1String("map")) {
        if (!v.isObject())
            return QVariant();
        QVariantMap map;
        const QJsonObject object = v.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            map.insert(it.key(), fromJson(it.value().toObject(), depth + 1));
        return map;
    }
    if (type == QLatin1String("bytes"))
        return v.isString() ? QVariant(QByteArray::fromBase64(v.toString().toLatin1())) : QVariant();
    if (type == QLatin1String("image")) {
        if (!v.isString())
            return QVariant();
        const QByteArray png = QByteArray::fromBase64(v.toString().toLatin1());
        // Mirrors the writer: an empty payload stands for a null image, not for a decoding error.
        if (png.isEmpty())
            return QImage();
        QImage image;
        return image.loadFromData(png, "PNG") ? QVariant(image) : QVariant();
    }
    return QVariant();
}

// Hashes size, format and pixel rows, so the same picture in two formats gets two keys. A null
// image has an empty key.
QString JsonUtil::getImageKey(const QImage &image) const
{
    if (image.isNull())
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // The dimensions keep images apart whose bytes match but whose shape differs, such as 8x2 and
    // 2x8 pixels at 8 bits. Big-endian order makes the header bytes independent of the host.
    const qint32 header[3] = {qToBigEndian<qint32>(image.width()), qToBigEndian<qint32>(image.height()),
                              qToBigEndian<qint32>(qint32(image.format()))};
    hash.addData(reinterpret_cast<const char *>(header), int(sizeof(header)));
    // Only the visible bytes of a line: padding at its end differs between equal images.
    const int visible = int((qint64(image.width()) * image.depth() + 7) / 8);
    // Rounding up keeps a partly used last byte. Ten pixels at 24 bits give (240 + 7) / 8 = 30
    // bytes, while QImage pads the line to 32; three pixels at 1 bit give 1 byte.
    for (int y = 0; y < image.height(); ++y)
        hash.addData(reinterpret_cast<const char *>(image.constScanLine(y)), visible);
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

IJsonUtil *GetJsonUtil()
{
    // Built on the first call and destroyed at program exit; callers must not delete the returned
    // pointer.
    static JsonUtil instance;
    return &instance;
}
