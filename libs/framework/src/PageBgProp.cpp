/*
 * Keeps a fill (a colour, a gradient or a picture) as plain values and turns it into a QBrush on
 * request. The values come from a loosely typed map in setData, from a binary stream in load or
 * from JSON in fromJson; save and toJson write them back out. The fill type decides which fields
 * count, so colour, stops and picture can sit side by side and survive a change of type. Both
 * readers fill a fresh object first and assign it whole, so no half-read fill shows.
 */
#include "framework/PageBgProp.h"

#include "framework/BoundedStream.h"

#include <qimageex/RasterFormat.h>

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineF>
#include <QLoggingCategory>
#include <QPainter>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcFill, "vmc.framework.fill")

namespace {

constexpr quint16 kFormatVersion = 1;
// A streamed stop is a double and a QColor (spec byte and five 16-bit values).
constexpr qint64 kMinStopBytes = 8 + 11;
// parseStops cuts a longer list off at this count, while load refuses the whole stream.
constexpr int kMaxStops = 4096;

// Runs during static initialisation, so a QVariant holding a CPageBgProp can be streamed without
// any setup call.
const int s_metaTypeRegistration = [] {
    qRegisterMetaTypeStreamOperators<CPageBgProp>("CPageBgProp");
    return qRegisterMetaType<CPageBgProp>("CPageBgProp");
}();

// QString::number keeps six significant digits, so 0.12345678 becomes "0.123457" and a point read
// back by parsePoint may differ slightly from the one written.
QString pointText(const QPointF &p)
{
    return QString::number(p.x()) + QLatin1Char(',') + QString::number(p.y());
}

// "x,y" in fractions; anything unreadable keeps `fallback`.
QPointF parsePoint(const QVariant &value, const QPointF &fallback)
{
    if (value.userType() == QMetaType::QPointF)
        return value.toPointF();
    const QStringList parts = value.toString().split(QLatin1Char(','));
    if (parts.size() != 2)
        return fallback;
    bool okX = false;
    bool okY = false;
    const double x = parts.at(0).trimmed().toDouble(&okX);
    const double y = parts.at(1).trimmed().toDouble(&okY);
    return okX && okY && std::isfinite(x) && std::isfinite(y) ? QPointF(x, y) : fallback;
}

// 0-255 as an integer, or 0-1.0 as a double; -1 when absent or unreadable.
int parseAlpha(const QVariant &value)
{
    // The -1 tells setData to leave the alpha that the colour itself carries.
    if (!value.isValid())
        return -1;
    bool ok = false;
    const double a = value.toDouble(&ok);
    if (!ok || !std::isfinite(a))
        return -1;
    // The type or a decimal point tells the two scales apart: the integer 1 stays 1, the text
    // "1.0" becomes 255, the double 0.5 becomes 128, and the double 200.0 is above 1 and stays
    // 200.
    const bool fraction = (value.userType() == QMetaType::Double || value.userType() == QMetaType::Float
                           || value.toString().contains(QLatin1Char('.')))
                          && a <= 1.0;
    return qBound(0, int(std::lround(fraction ? a * 255.0 : a)), 255);
}

// Takes a list of maps or the same list as JSON text; text that does not parse gives no stops. An
// entry without a finite position or a valid colour is dropped, and positions are clamped to 0-1.
QGradientStops parseStops(const QVariant &value)
{
    QVariantList list;
    if (value.userType() == QMetaType::QString || value.userType() == QMetaType::QByteArray) {
        const QJsonDocument doc = QJsonDocument::fromJson(value.toString().toUtf8());
        list = doc.array().toVariantList();
    } else {
        list = value.toList();
    }
    QGradientStops stops;
    for (const QVariant &item : list) {
        const QVariantMap stop = item.toMap();
        bool ok = false;
        const double position = stop.value(QStringLiteral("position")).toDouble(&ok);
        const QColor color(stop.value(QStringLiteral("color")).toString());
        if (ok && std::isfinite(position) && color.isValid())
            stops.append({qBound(0.0, position, 1.0), color});
        // Counts accepted stops, so dropped entries do not use up the limit.
        if (stops.size() >= kMaxStops)
            break;
    }
    // QGradient wants its stops in ascending order. The stable sort keeps stops at the same
    // position in their given order, which operator== also compares.
    std::stable_sort(stops.begin(), stops.end(),
                     [](const QGradientStop &a, const QGradientStop &b) { return a.first < b.first; });
    return stops;
}

QJsonArray stopsToJson(const QGradientStops &stops)
{
    // HexArgb keeps each stop's alpha, at eight bits per channel, in a form the QColor constructor
    // in parseStops reads back.
    QJsonArray array;
    for (const QGradientStop &stop : stops)
        array.append(QJsonObject{{QStringLiteral("position"), stop.first},
                                 {QStringLiteral("color"), stop.second.name(QColor::HexArgb)}});
    return array;
}

QBrush checkerboard()
{
    // Two grey squares on the diagonal of a white 16 by 16 tile repeat seamlessly as a texture.
    // The tile is painted on first use and shared afterwards.
    static const QImage tile = [] {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.fillRect(0, 0, 8, 8, QColor(204, 204, 204));
        painter.fillRect(8, 8, 8, 8, QColor(204, 204, 204));
        return image;
    }();
    return QBrush(tile);
}

// A picture from `device`, decoded only when its header's size is admitted.
QImage boundedPicture(QIODevice *device, const QString &source)
{
    QImageReader reader(device);
    QString why;
    if (!RasterFormat::bind(reader)) {
        qCWarning(lcFill).noquote() << "fill picture" << source << "not used: not a raster picture";
        return QImage();
    }
    // The size comes from the reader before any pixels are decoded, so a refused picture costs no
    // pixel memory. The null image returned then makes createBrushByProp fall back to its
    // transparent brush.
    if (!BoundedStream::admitPicture(reader.size(), &why)) {
        qCWarning(lcFill).noquote() << "fill picture" << source << "not used:" << why;
        return QImage();
    }
    QImage image;
    if (!reader.read(&image))
        qCWarning(lcFill).noquote() << "fill picture" << source << "does not decode:" << reader.errorString();
    return image;
}

// The three types that use m_image. Saving, JSON and comparison ask this so that a picture left
// over from an earlier type is ignored.
bool isPictureFill(int type)
{
    return type == CPageBgProp::FillLocalPicture || type == CPageBgProp::FillOnlinePicture
        || type == CPageBgProp::FillPixmap;
}

// The picture stretched over the rectangle.
QBrush pictureBrush(const QImage &image, const QRectF &rect)
{
    if (image.isNull())
        return QBrush();
    QBrush brush(image);
    // Scales first, then moves: a 200 by 100 picture over a 400 by 300 rectangle at (10, 20) is
    // scaled by 2 and 3, so its pixel (100, 50) lands at (210, 170). Without a usable rectangle
    // the texture repeats at its own size.
    if (rect.isValid() && !rect.isEmpty()) {
        QTransform transform;
        transform.translate(rect.left(), rect.top());
        transform.scale(rect.width() / image.width(), rect.height() / image.height());
        brush.setTransform(transform);
    }
    return brush;
}

} // namespace

CPageBgProp::CPageBgProp(IKvPage *page) : m_page(page) {}

void CPageBgProp::CopyData(const CPageBgProp &src)
{
    // The assignment would bring the source's page along, so this object's own page is put back
    // afterwards.
    IKvPage *page = m_page;
    *this = src;
    m_page = page;
}

void CPageBgProp::setColor(const QColor &color)
{
    // Leaves the fill type alone, unlike setImage, so the colour shows only while the type is
    // FillColor.
    m_color = color;
}

QPixmap CPageBgProp::pixmap() const
{
    return QPixmap::fromImage(m_image);
}

void CPageBgProp::setPixmap(const QPixmap &pixmap)
{
    setImage(pixmap.toImage());
}

void CPageBgProp::setImage(const QImage &image)
{
    // Even a null image switches the type; the brush is then the transparent one.
    m_image = image;
    m_nFillType = FillPixmap;
}

void CPageBgProp::setData(int type, const QVariantMap &data)
{
    // An unknown type leaves the object as it was, including its action.
    if (type < FillNone || type > FillPixmap)
        return;
    m_nFillType = type;
    m_action = data.value(QStringLiteral("action")).toString();
    const int alpha = parseAlpha(data.value(QStringLiteral("alpha")));
    switch (type) {
    case FillColor: {
        // A missing or unreadable colour keeps the present one. The separate alpha replaces the
        // colour's own: "#80FF0000" with alpha 0.25 ends at 64.
        const QColor color(data.value(QStringLiteral("color")).toString());
        if (color.isValid())
            m_color = color;
        if (alpha >= 0)
            m_color.setAlpha(alpha);
        break;
    }
    case FillGradient:
        m_stops = parseStops(data.value(QStringLiteral("stops")));
        if (alpha >= 0) {
            // Here alpha scales what each stop has instead of replacing it: a stop at 128 with
            // alpha 128 becomes 128 * 128 / 255 = 64, so stops keep their relative transparency.
            for (QGradientStop &stop : m_stops)
                stop.second.setAlpha(stop.second.alpha() * alpha / 255);
        }
        // 1 is radial, 2 conical and 0 linear, as createBrushByProp reads them; a missing type
        // gives 0.
        m_gradientKind = qBound(0, data.value(QStringLiteral("type")).toInt(), 2);
        m_begin = parsePoint(data.value(QStringLiteral("beginPos")), QPointF(0, 0));
        m_end = parsePoint(data.value(QStringLiteral("endPos")), QPointF(1, 1));
        break;
    case FillLocalPicture:
    case FillOnlinePicture: {
        // "image" wins whenever the key is there, even when its text is empty; "path" counts only
        // without it.
        m_imagePath = data.contains(QStringLiteral("image")) ? data.value(QStringLiteral("image")).toString()
                                                              : data.value(QStringLiteral("path")).toString();
        // Read once, here, from the file the program names; the picture then
        // travels with the fill and the path is never opened again.
        m_image = QImage();
        // The picture was cleared just before, so a path that is no readable file leaves none
        // instead of the previous one.
        if (QFileInfo(m_imagePath).isFile()) {
            QFile file(m_imagePath);
            if (file.open(QIODevice::ReadOnly))
                m_image = boundedPicture(&file, m_imagePath);
        }
        break;
    }
    case FillPixmap: {
        const QVariant image = data.value(QStringLiteral("image"));
        if (image.userType() == QMetaType::QImage)
            m_image = image.value<QImage>();
        else if (image.userType() == QMetaType::QPixmap)
            m_image = image.value<QPixmap>().toImage();
        break;
    }
    default:
        break;
    }
}

QBrush CPageBgProp::createBrushByProp(bool forPage, const QRectF &rect) const
{
    // Stands in for every fill that cannot be drawn: the checkerboard for a page background,
    // otherwise an empty brush that paints nothing.
    const QBrush transparent = forPage && m_bPageBackground ? checkerboard() : QBrush();
    if (!m_fillEnabled)
        return transparent;
    switch (m_nFillType) {
    case FillColor:
        return QBrush(m_color);
    case FillGradient: {
        // QGradient without stops would paint its default black to white.
        if (m_stops.isEmpty())
            return transparent;
        const bool fitted = rect.isValid() && !rect.isEmpty();
        // Turns fractions into positions in the rectangle: (0.5, 0.5) in a 200 by 100 rectangle at
        // (100, 50) gives (200, 100).
        auto place = [&](const QPointF &p) {
            return fitted ? QPointF(rect.left() + p.x() * rect.width(), rect.top() + p.y() * rect.height()) : p;
        };
        const QPointF begin = place(m_begin);
        const QPointF end = place(m_end);
        QGradient gradient;
        if (m_gradientKind == 1) {
            // The begin point is the centre and the end point lies on the rim, so the distance
            // between them is the radius.
            gradient = QRadialGradient(begin, QLineF(begin, end).length());
        } else if (m_gradientKind == 2) {
            // Only the direction from begin to end counts. Both classes measure degrees
            // counter-clockwise, so an end point to the lower right at 45 degrees gives 315.
            gradient = QConicalGradient(begin, QLineF(begin, end).angle());
        } else {
            gradient = QLinearGradient(begin, end);
        }
        gradient.setStops(m_stops);
        // Without a rectangle the points are still fractions; ObjectMode makes Qt relate them to
        // the bounds of whatever is painted.
        if (!fitted)
            gradient.setCoordinateMode(QGradient::ObjectMode);
        return QBrush(gradient);
    }
    case FillLocalPicture:
    case FillOnlinePicture:
    case FillPixmap:
        return m_image.isNull() ? transparent : pictureBrush(m_image, rect);
    default:
        return transparent;
    }
}

bool CPageBgProp::save(QDataStream &stream) const
{
    // The order and widths here are the format that load reads back, so a change to either needs a
    // new kFormatVersion. The page pointer is not written.
    stream << kFormatVersion << m_bPageBackground << qint32(m_nSourceKind) << qint32(m_nFillType) << m_fillEnabled
           << m_useTransparentImage << m_color << qint32(m_gradientKind) << m_begin << m_end
           << quint32(m_stops.size());
    for (const QGradientStop &stop : m_stops)
        stream << double(stop.first) << stop.second;
    // Other fills write a null image, so the field keeps its place in the stream.
    stream << m_imagePath << (isPictureFill(m_nFillType) ? m_image : QImage()) << m_action;
    return stream.status() == QDataStream::Ok;
}

bool CPageBgProp::load(QDataStream &stream)
{
    quint16 version = 0;
    stream >> version;
    if (stream.status() != QDataStream::Ok || version != kFormatVersion) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    // All reading goes into this copy, so each early return leaves the object unchanged.
    CPageBgProp read(m_page);
    qint32 sourceKind = 0;
    qint32 fillType = 0;
    qint32 gradientKind = 0;
    quint32 stopCount = 0;
    stream >> read.m_bPageBackground >> sourceKind >> fillType >> read.m_fillEnabled >> read.m_useTransparentImage;
    if (!BoundedStream::readColor(stream, read.m_color))
        return false;
    stream >> gradientKind >> read.m_begin >> read.m_end >> stopCount;
    if (stream.status() != QDataStream::Ok)
        return false;
    const QIODevice *device = stream.device();
    // A sequential device cannot tell how much is still to come, so there only kMaxStops limits
    // the count. Otherwise the stops must fit in what is left: 100 stops need 1900 bytes, so 500
    // remaining bytes refuse them before the loop starts.
    const qint64 left = device && !device->isSequential() ? device->bytesAvailable() : qint64(kMaxStops) * kMinStopBytes;
    if (qint64(stopCount) * kMinStopBytes > left || stopCount > quint32(kMaxStops)) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    for (quint32 i = 0; i < stopCount; ++i) {
        double position = 0.0;
        QColor color;
        stream >> position;
        if (!BoundedStream::readColor(stream, color))
            return false;
        read.m_stops.append({position, color});
    }
    if (!BoundedStream::readString(stream, read.m_imagePath) || !BoundedStream::readImage(stream, read.m_image)
        || !BoundedStream::readString(stream, read.m_action))
        return false;
    if (!isPictureFill(fillType))
        read.m_image = QImage();
    else if (fillType != FillPixmap && read.m_image.isNull() && !read.m_imagePath.isEmpty())
        qCInfo(lcFill).noquote() << "a fill names a picture outside the document; it is not read:"
                                 << read.m_imagePath.left(200);
    read.m_nSourceKind = sourceKind;
    read.m_nFillType = fillType;
    read.m_gradientKind = gradientKind;
    *this = read;
    return true;
}

QJsonObject CPageBgProp::toJson() const
{
    QJsonObject json{{QStringLiteral("fillType"), m_nFillType},
                     {QStringLiteral("pageBackground"), m_bPageBackground},
                     {QStringLiteral("sourceKind"), m_nSourceKind},
                     {QStringLiteral("fillEnable"), m_fillEnabled},
                     {QStringLiteral("useTransparentImage"), m_useTransparentImage},
                     {QStringLiteral("color"), m_color.name(QColor::HexArgb)},
                     {QStringLiteral("gradientKind"), m_gradientKind},
                     {QStringLiteral("beginPos"), pointText(m_begin)},
                     {QStringLiteral("endPos"), pointText(m_end)},
                     {QStringLiteral("stops"), stopsToJson(m_stops)},
                     {QStringLiteral("imagePath"), m_imagePath},
                     {QStringLiteral("action"), m_action}};
    // The picture is embedded as base64 PNG, which is lossless; without one the key is left out.
    if (isPictureFill(m_nFillType) && !m_image.isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        m_image.save(&buffer, "PNG");
        json.insert(QStringLiteral("image"), QString::fromLatin1(png.toBase64()));
    }
    return json;
}

bool CPageBgProp::fromJson(const QJsonObject &json)
{
    CPageBgProp read(m_page);
    const int type = json.value(QStringLiteral("fillType")).toInt(-1);
    const QColor color(json.value(QStringLiteral("color")).toString());
    // Unlike load, a failure here resets the object to the defaults, keeping its page. A missing
    // fillType reads as -1 and fails, and a valid colour is required for every type.
    if (type < FillNone || type > FillPixmap || !color.isValid()) {
        *this = read;
        return false;
    }
    read.m_nFillType = type;
    read.m_color = color;
    read.m_bPageBackground = json.value(QStringLiteral("pageBackground")).toBool();
    read.m_nSourceKind = json.value(QStringLiteral("sourceKind")).toInt();
    // A missing flag means enabled, whereas the other flags default to false.
    read.m_fillEnabled = json.value(QStringLiteral("fillEnable")).toBool(true);
    read.m_useTransparentImage = json.value(QStringLiteral("useTransparentImage")).toBool();
    read.m_gradientKind = qBound(0, json.value(QStringLiteral("gradientKind")).toInt(), 2);
    read.m_begin = parsePoint(json.value(QStringLiteral("beginPos")).toVariant(), QPointF(0, 0));
    read.m_end = parsePoint(json.value(QStringLiteral("endPos")).toVariant(), QPointF(1, 1));
    read.m_stops = parseStops(json.value(QStringLiteral("stops")).toVariant());
    read.m_imagePath = json.value(QStringLiteral("imagePath")).toString();
    read.m_action = json.value(QStringLiteral("action")).toString();
    // Only the embedded picture is used; imagePath is kept as text and not opened.
    if (isPictureFill(type) && json.contains(QStringLiteral("image"))) {
        QByteArray png = QByteArray::fromBase64(json.value(QStringLiteral("image")).toString().toLatin1());
        QBuffer buffer(&png);
        buffer.open(QIODevice::ReadOnly);
        read.m_image = boundedPicture(&buffer, QStringLiteral("(JSON)"));
    }
    *this = read;
    return true;
}

bool CPageBgProp::operator==(const CPageBgProp &other) const
{
    // The page is not compared. Both types are already known to be equal when the picture is
    // reached, so testing this side's type is enough.
    return m_bPageBackground == other.m_bPageBackground && m_nFillType == other.m_nFillType
           && m_nSourceKind == other.m_nSourceKind && m_color == other.m_color && m_stops == other.m_stops
           && m_gradientKind == other.m_gradientKind && m_begin == other.m_begin && m_end == other.m_end
           && (!isPictureFill(m_nFillType) || m_image == other.m_image) && m_imagePath == other.m_imagePath && m_action == other.m_action
           && m_fillEnabled == other.m_fillEnabled && m_useTransparentImage == other.m_useTransparentImage;
}

QDataStream &operator<<(QDataStream &stream, const CPageBgProp &prop)
{
    // The result of save is dropped; the caller sees a failure in the stream's status.
    prop.save(stream);
    return stream;
}

QDataStream &operator>>(QDataStream &stream, CPageBgProp &prop)
{
    // After a failed load the value is unchanged, so the stream's status has to be checked to
    // notice it.
    prop.load(stream);
    return stream;
}
