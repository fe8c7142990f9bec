// CKVSvgObj: numbered attributes, element maps, the attribute map, the element
// clipboard and the export.

#include "kvobjects/SvgObjects.h"
#include "kvobjects/TextObject.h"

#include "SvgNodeEditor.h"
#include "SvgPenTool.h"
#include "SvgNumberText.h"
#include "SvgShapeBuilder.h"
#include <svgobj/SvgSnapshotCmd.h>

#include <framework/BoundedStream.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/IFrameworkNotify.h>
#include <framework/ObjectTypes.h>
#include <framework/PageBgProp.h>
#include <framework/UndoRedo.h>

#include <qimageex/RasterFormat.h>

#include <svgobj/SVGBase.h>
#include <svgobj/SvgDocument.h>
#include <svgobj/SvgNode.h>
#include <svgobj/SvgPathData.h>

#include <QDataStream>
#include <QJsonDocument>
#include <QJsonObject>
#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>
#include <QUrl>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace {

// Step texts handed as they stand to CSvgSnapshotCmd::pushIfChanged, one for each kind of change
// recorded below.
constexpr char kPropertyText[] = "IDS_ITEM_SET_ATTRIBUTE";
constexpr char kPasteText[] = "IDS_ITEM_PASTE";
constexpr char kDeleteText[] = "IDS_ITEM_DELETE";
constexpr char kConvertText[] = "IDS_ITEM_CONVERT_TO_PATH";

// The element clipboard: an SVG fragment, process-wide, GUI thread only.
QByteArray &elementClipboard()
{
    // Built on the first call and handed out by reference, so copyElements assigns through the
    // call itself. The bytes are text, not nodes, so they outlive the element and the object they
    // were copied from.
    static QByteArray clipboard;
    return clipboard;
}


// "#AARRGGBB" or "#RRGGBB".
QColor colourOf(const QVariant &value)
{
    // A variant that already holds a QColor passes through unchanged. Text that QColor can't
    // parse, an empty string included, gives an invalid colour, so callers test isValid() before
    // they use the result.
    if (value.userType() == QMetaType::QColor)
        return value.value<QColor>();
    return QColor(value.toString());
}

// Indexed by stroke_style, where entry 0 means a solid line. The numbers are multiples of the
// stroke width, not final lengths: applyElementMap multiplies them out, so style 2 at width 4
// becomes "4,12". A new entry also needs the upper bound of 4 raised there.
const char *const kDashNames[] = {"", "4,3", "1,3", "4,3,1,3", "4,3,1,3,1,3"};

// The keys of a map that are not element properties go to kv:extra.
const QStringList &knownKeys()
{
    // A key that applyElementMap or elementMap starts to handle belongs in this list too, or its
    // value is also saved in kv:extra. Passing keys such as "action", "undo" and "bSelected" are
    // listed so that they don't stick to the element.
    static const QStringList keys = {
        "stroke_color", "bHasStrokes", "stroke_width", "stroke_style", "stroke_node", "stroke_corner",
        "stroke_align", "stroke_startPoint", "stroke_endPoint", "fillParams", "posX", "posY", "width", "height",
        "angle", "shapeType", "sides", "angulars", "leftTop", "rightTop", "rightBottom", "leftBottom", "startAngle",
        "radian", "arrow", "sideLengthA", "intersectionAngle", "text", "action", "record_type", "bSelected",
        "elementType", "signType", "undo"};
    return keys;
}

// --- element box and turn ---------------------------------------------------------------------------
//
// An element turned through the element map carries its angle in kv:angle and the
// pivot, in the coordinates its own transform maps from, in kv:pivot; its transform
// is then "base · turn about the pivot". Moving the element later composes with the
// transform and the pivot follows, so the untouched base is always recoverable.

constexpr double kBoxLimit = 1e9;

// A missing or unreadable kv:angle converts to 0, which the callers take as "not turned". The
// finite test keeps texts such as "nan" or "inf", which do convert, out of the matrices.
double turnOf(const QZoSvgNode *node)
{
    const double angle = node->attribute(QStringLiteral("kv:angle")).toDouble();
    return std::isfinite(angle) ? angle : 0;
}

// The point is in the element's own coordinates, before its transform. Callers therefore map it
// through the element's own transform before they turn about it. Without two comma-separated parts
// the origin is returned.
QPointF pivotOf(const QZoSvgNode *node)
{
    const QStringList parts = node->attribute(QStringLiteral("kv:pivot")).split(QLatin1Char(','));
    if (parts.size() != 2)
        return QPointF();
    return QPointF(parts.at(0).toDouble(), parts.at(1).toDouble());
}

// QTransform puts each new step in front of the earlier ones, so a point meets the last line
// first: pivot to the origin, turn, pivot back. With pivot (10,0) and 90 degrees, (20,0) goes to
// (10,0), then (0,10), then (10,10).
QTransform turnAbout(const QPointF &pivot, double angle)
{
    QTransform t;
    t.translate(pivot.x(), pivot.y());
    t.rotate(angle);
    t.translate(-pivot.x(), -pivot.y());
    return t;
}

// A turn about a point of the element's parent, made in document coordinates, so a
// stretched parent does not skew it; as a transform in the parent's coordinates.
QTransform turnInDocument(const QZoSvgNode *node, const QPointF &pivot, double angle)
{
    const QZoSvgNode *parent = node->parentNode();
    const QTransform toDocument = parent ? parent->documentTransform() : QTransform();
    bool invertible = false;
    const QTransform back = toDocument.inverted(&invertible);
    // A parent flattened to zero width or height has no way back from document coordinates, so the
    // turn is then made directly in the parent's coordinates.
    if (!invertible)
        return turnAbout(pivot, angle);
    // Products of QTransform read from left to right: into the document, turn there, back to the
    // parent. The result is itself in the parent's coordinates, so callers multiply it on the
    // right of the element's own transform.
    return toDocument * turnAbout(toDocument.map(pivot), angle) * back;
}

// Whether a turn in document coordinates is the same turn in the parent's.
bool conformalParent(const QZoSvgNode *node)
{
    // Moves and equal positive scales keep angles, so a parent scaled (2,2) passes and one scaled
    // (2,1) does not. A rotated parent answers false as well; applyElementBox then writes the turn
    // as a matrix instead of a rotate().
    const QZoSvgNode *parent = node->parentNode();
    const QTransform t = parent ? parent->documentTransform() : QTransform();
    return t.type() <= QTransform::TxTranslate || (t.type() == QTransform::TxScale && t.m11() == t.m22() && t.m11() > 0);
}

QString matrixText(const QTransform &t)
{
    // Identity gives empty text, which applyElementBox takes as the sign to remove the transform
    // attribute altogether.
    if (t.isIdentity())
        return QString();
    if (t.type() == QTransform::TxTranslate)
        return QStringLiteral("translate(") + svgNumberText(t.dx()) + QLatin1Char(',') + svgNumberText(t.dy())
               + QLatin1Char(')');
    QStringList parts;
    // This is the order a, b, c, d, e, f of SVG's matrix(), which matches Qt's row-vector layout
    // without any transposing.
    for (double v : {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()})
        parts << svgNumberText(v);
    return QStringLiteral("matrix(") + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}

// The element's own transform attribute as a matrix, and what its local transform adds
// around it (a use element's x/y, a nested viewport).
struct ElementTransform
{
    // Meaningful only once valid is true; until then it is just the identity, which must not be
    // taken for "the element has no transform".
    QTransform own;
    bool valid = false;
};

// The part that is not the attribute is measured rather than computed: localTransform() is read
// once as it stands and once with the attribute blanked, and the second is divided out of the
// first. For a use element with x=10 and scale(2), the blanked reading is a shift by 10, and what
// remains is scale(2).
ElementTransform ownTransform(QZoSvgNode *node)
{
    ElementTransform out;
    const QTransform local = node->localTransform();
    QTransform prefix = local;
    if (node->hasAttribute(QStringLiteral("transform"))) {
        const QString saved = node->attribute(QStringLiteral("transform"));
        // The node is changed for the length of one call. Anything added between here and the
        // restoring line must not return early, or the element loses its transform.
        node->setAttribute(QStringLiteral("transform"), QString());
        prefix = node->localTransform();
        node->setAttribute(QStringLiteral("transform"), saved);
    }
    bool invertible = false;
    // If the surrounding part can't be inverted, valid stays false. unturnedBox then falls back to
    // the turned bounds, and applyElementBox gives up writing a transform.
    const QTransform back = prefix.inverted(&invertible);
    if (!invertible)
        return out;
    out.own = back * local;
    out.valid = true;
    return out;
}

// The element's box on the page with its turn taken off.
QRectF unturnedBox(QZoSvgNode *node, const QTransform &toScene)
{
    // toScene must map document coordinates to the page, since it is applied to node->bounds(). An
    // unturned element needs no more than that; a turned one is measured with its transform
    // swapped for the base, because the bounds of a tilted outline are larger than the box that
    // was tilted.
    const double angle = turnOf(node);
    if (angle == 0)
        return toScene.mapRect(node->bounds());
    const ElementTransform own = ownTransform(node);
    if (!own.valid)
        return toScene.mapRect(node->bounds());
    // The pivot is the one point a turn leaves in place, so mapping it through the full transform,
    // turn included, gives the same spot as mapping it through the base. Turning by the negative
    // angle about that spot gives the base back.
    const QTransform base = own.own * turnInDocument(node, own.own.map(pivotOf(node)), -angle);
    const QString saved = node->attribute(QStringLiteral("transform"));
    // Written for the measurement and put back two lines later, so a node passed in here is
    // briefly modified even when the caller only wants to read it.
    node->setAttribute(QStringLiteral("transform"), matrixText(base));
    const QRectF box = toScene.mapRect(node->bounds());
    node->setAttribute(QStringLiteral("transform"), saved);
    return box;
}

// A missing key is no error: out takes the fallback and the result is true. False means that the
// key is there but holds no number, a non-finite one, or one beyond kBoxLimit in either direction;
// out then still holds the fallback.
bool boxNumber(const QVariantMap &map, const char *key, double fallback, double &out)
{
    out = fallback;
    if (!map.contains(QLatin1String(key)))
        return true;
    bool ok = false;
    const double v = map.value(QLatin1String(key)).toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::abs(v) > kBoxLimit)
        return false;
    out = v;
    return true;
}

// --- picture fills -----------------------------------------------------------------------------------

constexpr qint64 kMaxPictureBytes = 16 * 1024 * 1024;
// Tested on the size the file's header announces, before any pixels are decoded, and again on the
// decoded image. A side of 8192 passes, 8193 is refused.
constexpr int kMaxPictureSide = 8192;

// The picture named by a fill map as a data: URL: the file is read once, its bytes
// embedded as they are when the format is one every reader draws (PNG, JPEG, GIF),
// otherwise decoded within the limits and written as PNG. Empty when refused.
QString pictureDataUrl(const QVariant &image)
{
    // A variant that holds a QImage skips the file branch and comes out as PNG. Anything else is
    // read as text naming a local file, so a web address is not fetched: it fails the isFile()
    // test.
    QByteArray bytes;
    QImage decoded;
    if (image.userType() == QMetaType::QImage) {
        decoded = image.value<QImage>();
    } else {
        QString path = image.toString();
        if (path.startsWith(QLatin1String("file:")))
            path = QUrl(path).toLocalFile();
        const QFileInfo info(path);
        if (path.isEmpty() || !info.isFile() || info.size() > kMaxPictureBytes)
            return QString();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        // By the file's own size (read(n) reserves all n bytes first); one
        // byte more tells a file that grew since.
        bytes = file.read(std::min(file.size(), kMaxPictureBytes) + 1);
        if (bytes.size() > kMaxPictureBytes)
            return QString();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        if (!RasterFormat::bind(reader))
            return QString();
        const QByteArray format = reader.format();
        const QSize size = reader.size();
        // A reader that can't tell the size before decoding is refused as well, since the limit
        // could not be applied in time.
        if (!size.isValid() || size.isEmpty() || size.width() > kMaxPictureSide || size.height() > kMaxPictureSide)
            return QString();
        // These return before reader.read() is reached, so a JPEG isn't encoded a second time and
        // no pixels are decoded here. The type written into the URL comes from the reader's
        // detected format, not from the file's extension.
        if (format == "png" || format == "jpeg" || format == "gif") {
            const char *type = format == "png" ? "image/png" : format == "jpeg" ? "image/jpeg" : "image/gif";
            return QStringLiteral("data:") + QLatin1String(type) + QStringLiteral(";base64,") + QString::fromLatin1(bytes.toBase64());
        }
        if (!reader.read(&decoded))
            return QString();
    }
    // For a picture passed in as a QImage this is the first size test; for a decoded file it
    // checks the real result against the announced one.
    if (decoded.isNull() || decoded.width() > kMaxPictureSide || decoded.height() > kMaxPictureSide)
        return QString();
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    // The limit counts the PNG bytes. The base64 text that goes into the document is about a third
    // longer, so 16 MiB of PNG make roughly 21 MiB of text.
    if (!decoded.save(&out, "PNG") || png.size() > kMaxPictureBytes)
        return QString();
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// The picture pattern an element's fill points at, if it is one of ours.
QZoSvgNode *picturePatternOf(const QZoSvgNode *node)
{
    // The text between "url(#" and ")" is the id: "url(#abc)" has 9 characters, so mid(5, 3) gives
    // "abc". Patterns without kv:picture count as foreign and give null, which keeps
    // setPictureFill from ever removing them.
    const QString fill = node->attribute(QStringLiteral("fill")).trimmed();
    if (!fill.startsWith(QLatin1String("url(#")) || !fill.endsWith(QLatin1Char(')')))
        return nullptr;
    QZoSvgNode *pattern = node->document()->namedNode(fill.mid(5, fill.size() - 6));
    return pattern && pattern->tagName() == QLatin1String("pattern") && pattern->hasAttribute(QStringLiteral("kv:picture"))
               ? pattern : nullptr;
}

} // namespace

// --- element maps ------------------------------------------------------------------------------------

QVariantMap CKVSvgObj::elementMap(QZoSvgNode *node) const
{
    // Counterpart of applyElementMap, using the same keys and number codes, so a change to one
    // side needs the other. A null node gives an empty map. Although the method is const,
    // unturnedBox swaps the node's transform for a moment while it measures a turned element.
    QVariantMap map;
    if (!node)
        return map;
    const QColor stroke = node->strokeColor();
    map.insert(QStringLiteral("stroke_color"), stroke.name(QColor::HexArgb));
    // Whether there is a stroke is read from the colour's alpha, not stored by itself, so a fully
    // transparent stroke reports false.
    map.insert(QStringLiteral("bHasStrokes"), stroke.alpha() > 0);
    map.insert(QStringLiteral("stroke_width"), node->strokeWidth());
    map.insert(QStringLiteral("stroke_style"), node->attribute(QStringLiteral("kv:stroke-style")).toInt());
    const QString cap = node->attribute(QStringLiteral("stroke-linecap"));
    // The numbers are positions in the caps table of applyElementMap, and stroke_corner does the
    // same with joins. An absent attribute reports 0, which is also SVG's default, butt and miter.
    map.insert(QStringLiteral("stroke_node"), cap == QLatin1String("square") ? 1 : cap == QLatin1String("round") ? 2 : 0);
    const QString join = node->attribute(QStringLiteral("stroke-linejoin"));
    map.insert(QStringLiteral("stroke_corner"), join == QLatin1String("bevel") ? 1 : join == QLatin1String("round") ? 2 : 0);
    // A missing attribute means 1 here, while a plain toInt() would give 0, a value that can be
    // stored on purpose. Hence the hasAttribute test.
    map.insert(QStringLiteral("stroke_align"),
               node->hasAttribute(QStringLiteral("kv:stroke-align")) ? node->attribute(QStringLiteral("kv:stroke-align")).toInt() : 1);
    map.insert(QStringLiteral("stroke_startPoint"), node->attribute(QStringLiteral("kv:marker-start")).toInt());
    map.insert(QStringLiteral("stroke_endPoint"), node->attribute(QStringLiteral("kv:marker-end")).toInt());
    // A picture fill is known by its pattern: its picture is not decoded for a notice.
    const QBrush fill = picturePatternOf(node) ? QBrush(Qt::NoBrush) : node->fill();
    // mFillIndex is 0 for no fill, 1 for a colour, 2 for a gradient and 3 or 4 for a picture. The
    // last two are told apart by the number that setPictureFill stored on the pattern; anything
    // there but 4 counts as 3.
    QVariantMap fillParams;
    if (const QZoSvgNode *picture = picturePatternOf(node))
        fillParams.insert(QStringLiteral("mFillIndex"), picture->attribute(QStringLiteral("kv:picture")).toInt() == 4 ? 4 : 3);
    else
        fillParams.insert(QStringLiteral("mFillIndex"), fill.style() == Qt::NoBrush ? 0 : fill.gradient() ? 2 : 1);
    fillParams.insert(QStringLiteral("fill_color"), fill.color().name(QColor::HexArgb));
    map.insert(QStringLiteral("fillParams"), fillParams);
    // The element's box on the page.
    const QRectF box = unturnedBox(node, docToItemTransform() * sceneTransform());
    map.insert(QStringLiteral("posX"), box.x());
    map.insert(QStringLiteral("posY"), box.y());
    map.insert(QStringLiteral("width"), box.width());
    map.insert(QStringLiteral("height"), box.height());
    map.insert(QStringLiteral("angle"), turnOf(node));
    const bool shape = node->hasAttribute(QStringLiteral("kv:shape"));
    // -1 marks an element that is no shape, so a stored type of 0 can be told from a missing one.
    const int type = shape ? node->attribute(QStringLiteral("kv:shape")).toInt() : -1;
    map.insert(QStringLiteral("shapeType"), type);
    map.insert(QStringLiteral("signType"), shape ? SvgShapeBuilder::shapeName(type) : QString());
    for (const char *key : {"sides", "angulars", "leftTop", "rightTop", "rightBottom", "leftBottom", "startAngle",
                            "radian", "sideLengthA", "intersectionAngle"}) {
        const QString name = QStringLiteral("kv:") + QLatin1String(key);
        // Parameters the shape doesn't have are left out of the map instead of sent as 0, so
        // echoing the map back doesn't give the shape new ones.
        if (node->hasAttribute(name))
            map.insert(QLatin1String(key), node->attribute(name).toDouble());
    }
    if (node->kind() == QZoSvgNode::Text)
        map.insert(QStringLiteral("text"), node->attribute(QStringLiteral("value")));
    map.insert(QStringLiteral("elementType"), node->tagName());
    map.insert(QStringLiteral("bSelected"), true);
    const QVariantMap extra =
        QJsonDocument::fromJson(node->attribute(QStringLiteral("kv:extra")).toUtf8()).object().toVariantMap();
    // Done last, and only for keys still free, so a saved extra can't hide a live value. Text in
    // kv:extra that isn't valid JSON parses to an empty object and adds nothing.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) {
        if (!map.contains(it.key()))
            map.insert(it.key(), it.value());
    }
    return map;
}

// The map may be partial: a missing key leaves its property alone, and a bad value is skipped
// without stopping the rest. The order counts. The width is settled before the dashes that scale
// with it, and shapes are regenerated before their box is measured. The result tells whether
// something was taken.
bool CKVSvgObj::applyElementMap(QZoSvgNode *node, const QVariantMap &map)
{
    if (!node || !node->isValid())
        return false;
    bool changed = false;
    if (map.contains(QStringLiteral("stroke_color"))) {
        const QColor colour = colourOf(map.value(QStringLiteral("stroke_color")));
        if (colour.isValid()) {
            node->setStrokeColor(colour);
            changed = true;
        }
    }
    // Comes after stroke_color, so when a map carries both a colour and false, the stroke ends up
    // off. A value of true does nothing by itself; a removed stroke comes back through
    // stroke_color.
    if (map.contains(QStringLiteral("bHasStrokes")) && !map.value(QStringLiteral("bHasStrokes")).toBool()) {
        node->setStrokeColor(QColor(Qt::transparent));
        node->setAttribute(QStringLiteral("stroke"), QStringLiteral("none"));
        changed = true;
    }
    // Starts as the present width and is replaced if the map brings a new one, so the dash lengths
    // below fit the width the element ends up with.
    double width = node->strokeWidth();
    if (map.contains(QStringLiteral("stroke_width"))) {
        const double w = map.value(QStringLiteral("stroke_width")).toDouble();
        if (std::isfinite(w) && w >= 0 && w <= 1000) {
            node->setNumAttribute(QStringLiteral("stroke-width"), w);
            width = w;
            changed = true;
        }
    }
    if (map.contains(QStringLiteral("stroke_style"))) {
        const int style = map.value(QStringLiteral("stroke_style")).toInt();
        // 0 and everything outside 1 to 4 mean a solid line. This test also keeps the index into
        // kDashNames within its five entries.
        if (style <= 0 || style > 4) {
            node->removeAttribute(QStringLiteral("stroke-dasharray"));
            node->removeAttribute(QStringLiteral("kv:stroke-style"));
        } else {
            QStringList dashes;
            // The unit is the stroke width, but at least 1, so hairlines keep visible dashes.
            // Style 1 ("4,3") gives "8,6" at width 2, and at width 0.5 it stays "4,3".
            for (const QString &part : QString::fromLatin1(kDashNames[style]).split(QLatin1Char(',')))
                dashes << svgNumberText(part.toDouble() * std::max(1.0, width));
            node->setAttribute(QStringLiteral("stroke-dasharray"), dashes.join(QLatin1Char(',')));
            node->setAttribute(QStringLiteral("kv:stroke-style"), QString::number(style));
        }
        changed = true;
    }
    if (map.contains(QStringLiteral("stroke_node"))) {
        // Out-of-range numbers are clamped to the nearest entry, so 7 becomes "round" and -1
        // becomes "butt". The order must match the codes that elementMap reports.
        static const char *const caps[] = {"butt", "square", "round"};
        node->setAttribute(QStringLiteral("stroke-linecap"),
                           QLatin1String(caps[qBound(0, map.value(QStringLiteral("stroke_node")).toInt(), 2)]));
        changed = true;
    }
    if (map.contains(QStringLiteral("stroke_corner"))) {
        static const char *const joins[] = {"miter", "bevel", "round"};
        node->setAttribute(QStringLiteral("stroke-linejoin"),
                           QLatin1String(joins[qBound(0, map.value(QStringLiteral("stroke_corner")).toInt(), 2)]));
        changed = true;
    }
    for (const auto &pair : {qMakePair(QStringLiteral("stroke_align"), QStringLiteral("kv:stroke-align")),
                             qMakePair(QStringLiteral("stroke_startPoint"), QStringLiteral("kv:marker-start")),
                             qMakePair(QStringLiteral("stroke_endPoint"), QStringLiteral("kv:marker-end"))}) {
        if (map.contains(pair.first)) {
            // Kept as a number from 0 to 5 in the element's kv: attributes, which is where
            // elementMap reads it back. Text that is no number counts as 0.
            node->setAttribute(pair.second, QString::number(qBound(0, map.value(pair.first).toInt(), 5)));
            changed = true;
        }
    }
    if (map.contains(QStringLiteral("fillParams"))) {
        const QVariantMap fill = map.value(QStringLiteral("fillParams")).toMap();
        // Without an index the fill counts as a plain colour, so a map that carries just
        // fill_color works.
        const int index = fill.value(QStringLiteral("mFillIndex"), 1).toInt();
        if (index == 0) {
            node->setFill(QBrush(Qt::NoBrush));
            changed = true;
        } else if (index == 1) {
            const QColor colour = colourOf(fill.value(QStringLiteral("fill_color")));
            if (colour.isValid()) {
                node->setFill(QBrush(colour));
                changed = true;
            }
        } else if (index == 2) {
            CPageBgProp prop;
            // CPageBgProp turns the fill map into a brush laid out for the bounding box of the
            // element's path as it is at this moment.
            prop.setData(CPageBgProp::FillGradient, fill);
            node->setFill(prop.createBrushByProp(false, node->path().boundingRect()));
            changed = true;
        } else if (index == 3 || index == 4) {
            // The picture is looked up under "image" first and under "path" if that is missing.
            // The call stands on the left of the || so that it runs even when an earlier key has
            // already set changed.
            changed = setPictureFill(node, index, fill.value(QStringLiteral("image"), fill.value(QStringLiteral("path"))))
                      || changed;
        }
    }
    // Shape parameters regenerate the shape.
    bool reshape = false;
    // Each accepted value is just stored here; the shape is rebuilt once after the loop, however
    // many parameters the map brings. A value that isn't finite or exceeds a million in size
    // leaves the old one in place.
    for (const char *key : {"sides", "angulars", "leftTop", "rightTop", "rightBottom", "leftBottom", "startAngle",
                            "radian", "sideLengthA", "intersectionAngle"}) {
        const QString name = QLatin1String(key);
        if (!map.contains(name) || !node->hasAttribute(QStringLiteral("kv:shape")))
            continue;
        const double value = map.value(name).toDouble();
        if (std::isfinite(value) && std::abs(value) <= 1e6) {
            node->setAttribute(QStringLiteral("kv:") + name, svgNumberText(value));
            reshape = true;
        }
    }
    if (map.contains(QStringLiteral("arrow")) && node->hasAttribute(QStringLiteral("kv:shape"))) {
        const QVariantMap arrow = map.value(QStringLiteral("arrow")).toMap();
        for (const char *key : {"interPx", "interPy"}) {
            if (arrow.contains(QLatin1String(key)))
                node->setAttribute(QStringLiteral("kv:") + QLatin1String(key), svgNumberText(arrow.value(QLatin1String(key)).toDouble()));
        }
        reshape = true;
    }
    if (map.contains(QStringLiteral("text")) && node->kind() == QZoSvgNode::Text) {
        // Longer text is cut to its first 65536 characters, not refused.
        node->setAttribute(QStringLiteral("value"), map.value(QStringLiteral("text")).toString().left(65536));
        changed = true;
    }
    // Has to run before applyElementBox: that method measures the element to fill in missing box
    // values, and must see the outline with its new parameters.
    if (reshape) {
        regenerateShape(node);
        reshape = false;
        changed = true;
    }
    changed = applyElementBox(node, map) || changed;
    // What is not an element property is kept and echoed back.
    QVariantMap extra =
        QJsonDocument::fromJson(node->attribute(QStringLiteral("kv:extra")).toUtf8()).object().toVariantMap();
    bool extraChanged = false;
    // A key counts as changed only if its value differs from the saved one, so sending the same
    // map again doesn't rewrite the attribute. Keys absent from the map stay in kv:extra; nothing
    // here removes them.
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (!knownKeys().contains(it.key()) && extra.value(it.key()) != it.value()) {
            extra.insert(it.key(), it.value());
            extraChanged = true;
        }
    }
    if (extraChanged) {
        const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(extra)).toJson(QJsonDocument::Compact);
        if (json.size() <= 65536)
            node->setAttribute(QStringLiteral("kv:extra"), QString::fromUtf8(json));
        changed = true;
    }
    return changed;
}

// "posX", "posY", "width", "height" and "angle": the element's box on the page with
// its turn taken off, and the turn about the box's centre. A pure move of an unturned
// element shifts its geometry; everything else is written as a transform.
bool CKVSvgObj::applyElementBox(QZoSvgNode *node, const QVariantMap &map)
{
    // A map without any of these keys ends at once, before the element is measured. Colour and
    // stroke edits pass this way.
    static const char *const keys[] = {"posX", "posY", "width", "height", "angle"};
    if (std::none_of(std::begin(keys), std::end(keys), [&](const char *k) { return map.contains(QLatin1String(k)); }))
        return false;
    const QTransform toScene = docToItemTransform() * sceneTransform();
    const double angle0 = turnOf(node);
    // Missing keys take their values from this box. They are then the very same doubles, which is
    // why the exact comparisons below can tell "not given" or "unchanged" from a real change.
    QRectF box0 = unturnedBox(node, toScene);
    double x = 0, y = 0, w = 0, h = 0, angle = 0;
    // One bad number or a negative size refuses the whole box change. Nothing has been written up
    // to here, so the element stays as it was.
    if (!boxNumber(map, "posX", box0.x(), x) || !boxNumber(map, "posY", box0.y(), y)
        || !boxNumber(map, "width", box0.width(), w) || !boxNumber(map, "height", box0.height(), h)
        || !boxNumber(map, "angle", angle0, angle) || w < 0 || h < 0)
        return false;
    bool changed = false;
    const bool shape = node->hasAttribute(QStringLiteral("kv:shape"));
    const bool resized = w != box0.width() || h != box0.height();
    // A shape takes a new size in its own box, so its parameters keep their meaning.
    if (shape && resized && w > 0 && h > 0 && box0.width() > 0 && box0.height() > 0) {
        const QStringList kvBox = node->attribute(QStringLiteral("kv:box")).split(QLatin1Char(','));
        if (kvBox.size() == 4) {
            // The third and fourth numbers of kv:box grow by the ratio of the page sizes. With 50
            // stored, 100 shown on the page and 150 asked for, 75 is stored. This works at any
            // zoom, as the scale between the two cancels out.
            const double bw = kvBox.at(2).toDouble() * w / box0.width();
            const double bh = kvBox.at(3).toDouble() * h / box0.height();
            node->setAttribute(QStringLiteral("kv:box"), kvBox.at(0) + QLatin1Char(',') + kvBox.at(1) + QLatin1Char(',')
                                                             + svgNumberText(bw) + QLatin1Char(',') + svgNumberText(bh));
            regenerateShape(node);
            // The rebuilt outline may sit elsewhere, so the box is measured again; the move below
            // is then worked out from where the shape really is now.
            box0 = unturnedBox(node, toScene);
            changed = true;
        }
    }
    // A shape's size has gone into kv:box above, so it must not be stretched a second time by a
    // transform.
    const bool scale = !shape && resized;
    const bool moved = x != box0.x() || y != box0.y();
    if (!scale && angle == angle0 && angle0 == 0) {
        if (!moved)
            return changed;
        // Unturned and same size: the geometry itself moves, its numbers stay plain.
        bool invertible = false;
        const QTransform back = toScene.inverted(&invertible);
        if (!invertible)
            return changed;
        const QZoSvgNode *parent = node->parentNode();
        bool ok = false;
        const QTransform toParent = (parent ? parent->documentTransform() : QTransform()).inverted(&ok);
        // The old and the new corner are both taken from the page back to the document and then
        // into the parent's coordinates. The difference between the two mapped points is free of
        // any offset in those matrices. On a page that shows the document at double size, a move
        // of 20 becomes a shift of 10.
        const QPointF a = back.map(box0.topLeft()), b = back.map(QPointF(x, y));
        node->translate(ok ? toParent.map(b) - toParent.map(a) : b - a);
        return true;
    }
    // The requested box is the present one: return before the transform is rewritten, so an echoed
    // map leaves the attribute's text as it is.
    if (!scale && !moved && angle == angle0)
        return changed;
    const ElementTransform own = ownTransform(node);
    const QZoSvgNode *parent = node->parentNode();
    const QTransform parentToPage = (parent ? parent->documentTransform() : QTransform()) * toScene;
    bool invertible = false;
    const QTransform pageToParent = parentToPage.inverted(&invertible);
    // Returns changed, not false, as a shape may already have taken its new size above.
    if (!own.valid || !invertible)
        return changed;
    // The angle in the map is absolute. The old turn is taken out here and the new one added at
    // the end, so going from 30 to 45 degrees turns the untouched base by 45 and doesn't add up.
    QTransform base = own.own;
    if (angle0 != 0)
        base = base * turnInDocument(node, own.own.map(pivotOf(node)), -angle0);
    // The box change on the page, carried into the parent's coordinates.
    const double sx = scale && box0.width() > 0 ? w / box0.width() : 1;
    // A horizontal line has a box of height 0, which no factor can stretch; it keeps the factor 1
    // and the division by zero is avoided. The same holds for width.
    const double sy = scale && box0.height() > 0 ? h / box0.height() : 1;
    // Old corner to the origin, scale, then to the new corner. For a box at x=10, 100 wide, that
    // becomes x=30, 200 wide, the right edge goes from 110 to 100, to 200, to 230, which is 30 +
    // 200.
    const QTransform onPage = QTransform::fromTranslate(-box0.x(), -box0.y()) * QTransform::fromScale(sx, sy)
                              * QTransform::fromTranslate(x, y);
    // Read from left to right: element to parent, parent to page, the change on the page, and back
    // to the parent. The result is again a transform in the parent's coordinates, as the attribute
    // needs.
    base = base * parentToPage * onPage * pageToParent;
    // Uses the factors really applied instead of w and h, so a side that could not be stretched
    // stays 0 and the centre, which becomes the pivot, is right.
    const QRectF box(x, y, box0.width() * sx, box0.height() * sy);
    QString text = matrixText(base);
    if (angle != 0) {
        bool baseInvertible = false;
        // With a width or height of 0 the base may have no inverse, and then no pivot can be
        // stored in the element's own coordinates. The method leaves before it writes the
        // transform, kv:angle or kv:pivot.
        const QTransform baseBack = base.inverted(&baseInvertible);
        if (!baseInvertible)
            return changed;
        const QPointF pivot = pageToParent.map(box.center());
        if (conformalParent(node)) {
            // The turn written as such, its angle exact.
            const QString turn = QStringLiteral("rotate(") + svgNumberText(angle) + QLatin1Char(',')
                                 + svgNumberText(pivot.x()) + QLatin1Char(',') + svgNumberText(pivot.y()) + QLatin1Char(')');
            // In an SVG transform list the rightmost entry acts on the points first, so the turn
            // is written in front of the base to be applied after it.
            text = text.isEmpty() ? turn : turn + QLatin1Char(' ') + text;
        } else {
            text = matrixText(base * turnInDocument(node, pivot, angle));
        }
        // Stored in coordinates from before the transform, as pivotOf expects. The base without
        // the turn is enough for this, because the turn leaves its pivot in place.
        const QPointF local = baseBack.map(pivot);
        node->setAttribute(QStringLiteral("kv:angle"), svgNumberText(angle));
        node->setAttribute(QStringLiteral("kv:pivot"), svgNumberText(local.x()) + QLatin1Char(',') + svgNumberText(local.y()));
    } else {
        // Both go together, so that turnOf reports 0 and a later pure move can shift the geometry
        // again.
        node->removeAttribute(QStringLiteral("kv:angle"));
        node->removeAttribute(QStringLiteral("kv:pivot"));
    }
    if (text.isEmpty())
        node->removeAttribute(QStringLiteral("transform"));
    else
        node->setAttribute(QStringLiteral("transform"), text);
    return true;
}

// A picture fill: the picture stretched over the element's box, embedded in a pattern
// of the document's defs. A picture pattern the element held before and no other
// element shares goes.
bool CKVSvgObj::setPictureFill(QZoSvgNode *node, int index, const QVariant &image)
{
    QZoSvgTinyDocument *doc = svgDocument();
    // The picture is read and encoded before the document is touched. If it is refused, the
    // element keeps its present fill and no empty pattern is left in the defs.
    const QString url = pictureDataUrl(image);
    if (!doc || url.isEmpty())
        return false;
    // Has to be looked up now: it is found through the fill attribute, which is overwritten
    // further down.
    QZoSvgNode *old = picturePatternOf(node);
    QZoSvgNode *defs = nullptr;
    // The first defs directly under the root is reused; otherwise one is created as the root's
    // first child. A defs nested deeper is not looked for.
    for (QZoSvgNode *child : doc->root()->children()) {
        if (child->tagName() == QLatin1String("defs")) {
            defs = child;
            break;
        }
    }
    if (!defs) {
        defs = doc->createNode(QStringLiteral("defs"));
        if (!doc->insertNode(doc->root(), defs, 0))
            return false;
    }
    QZoSvgNode *pattern = doc->createNode(QStringLiteral("pattern"));
    const QString id = doc->uniqueId(QStringLiteral("kvpicture"));
    pattern->setAttribute(QStringLiteral("id"), id);
    // Measured in the element's bounding box, a width and height of 1 make one tile cover the
    // whole box. patternContentUnits needs to be set as well: SVG's default is user space, where
    // the picture would be one unit wide. With "none" below, the picture is distorted to fit
    // instead of keeping its proportions.
    pattern->setAttribute(QStringLiteral("patternUnits"), QStringLiteral("objectBoundingBox"));
    pattern->setAttribute(QStringLiteral("patternContentUnits"), QStringLiteral("objectBoundingBox"));
    pattern->setAttribute(QStringLiteral("width"), QStringLiteral("1"));
    pattern->setAttribute(QStringLiteral("height"), QStringLiteral("1"));
    pattern->setAttribute(QStringLiteral("kv:picture"), QString::number(index));
    QZoSvgNode *picture = doc->createNode(QStringLiteral("image"));
    picture->setAttribute(QStringLiteral("width"), QStringLiteral("1"));
    picture->setAttribute(QStringLiteral("height"), QStringLiteral("1"));
    picture->setAttribute(QStringLiteral("preserveAspectRatio"), QStringLiteral("none"));
    picture->setAttribute(QStringLiteral("xlink:href"), url);
    // Nodes attach under attached parents only: the pattern first, then its picture.
    if (!doc->insertNode(defs, pattern))
        return false;
    // If the picture can't be attached, the pattern is taken out again. The fill has not been
    // changed yet, so the element looks as before.
    if (!doc->insertNode(pattern, picture)) {
        doc->removeNode(pattern);
        return false;
    }
    // The colour setter clears a fill set in the style attribute; the pattern replaces it.
    node->setFill(QBrush(Qt::black));
    // Must follow setFill, which writes a plain colour; the other way round the reference to the
    // pattern would be lost.
    node->setAttribute(QStringLiteral("fill"), QStringLiteral("url(#") + id + QLatin1Char(')'));
    if (old) {
        const QString oldFill = QStringLiteral("url(#") + old->id() + QLatin1Char(')');
        // The search runs after the element has received its new fill, so a hit here is another
        // element that still uses the old pattern, for instance a pasted copy. Only without hits
        // is the old pattern removed.
        const QList<QZoSvgNode *> users = doc->find([&oldFill](const QZoSvgNode *n) {
            return n->attribute(QStringLiteral("fill")).trimmed() == oldFill;
        });
        if (users.isEmpty())
            doc->removeNode(old);
    }
    return true;
}

bool CKVSvgObj::editElements(const QVariantMap &map, int recordType)
{
    // With an element selected the edit is for that one; without a selection it goes to all
    // drawable elements. The return value true says that there was something to edit, not that a
    // value changed.
    QList<QZoSvgNode *> targets;
    if (QZoSvgNode *node = selectedElement())
        targets << node;
    else
        targets = drawableElements();
    if (targets.isEmpty())
        return false;
    // The fill map may come wrapped under fillParams or be sent bare; both end up as a map with
    // that one key. Other keys that came along are dropped.
    QVariantMap edit = map;
    if (recordType == ATTR_ELEMENT_FILL) {
        // The fill panel changes the fill only.
        edit = {{QStringLiteral("fillParams"), map.value(QStringLiteral("fillParams"), map)}};
    }
    // Read from the map as it was sent, because edit no longer holds "action" after a fill-only
    // request.
    const QString action = map.value(QStringLiteral("action")).toString();
    const bool preview = action == QLatin1String("startview") || action == QLatin1String("preview");
    const bool undoRunning = CUndoRedo::GetInstance()->isUndoRedoRunning();
    // The step of a preview run starts at its first preview and ends at "confirm".
    if (m_previewBefore.isEmpty())
        m_previewBefore = CSvgSnapshotCmd::recordOf(this);
    bool changed = false;
    for (QZoSvgNode *node : qAsConst(targets))
        changed = applyElementMap(node, edit) || changed;
    // Previews change the elements but leave m_previewBefore standing, so startview, preview,
    // preview, confirm make a single step back to the state before the first. An edit without
    // previews records and uses the snapshot within one call. While undo or redo runs no step is
    // pushed, but the snapshot is still cleared, or the next edit would start from a stale one.
    if (!preview) {
        if (!undoRunning)
            CSvgSnapshotCmd::pushIfChanged(this, m_previewBefore, QString::fromLatin1(kPropertyText));
        m_previewBefore.clear();
    }
    update();
    return true;
}

// Without a selection the notice holds just bSelected = false. The undo key is added only when it
// applies, so a receiver has to treat its absence as false.
void CKVSvgObj::noticeElement(bool undo)
{
    QZoSvgNode *node = selectedElement();
    QVariantMap map = node ? elementMap(node) : QVariantMap{{QStringLiteral("bSelected"), false}};
    if (undo)
        map.insert(QStringLiteral("undo"), true);
    elementNotice(0, map);
}

// --- attribute map -------------------------------------------------------------------------------------

bool CKVSvgObj::getAllAttributes(QVariantMap &attributes)
{
    // The base class fills the map first, so the entries added below replace its entries of the
    // same name.
    CBaseObject::getAllAttributes(attributes);
    QZoSvgNode *node = selectedElement();
    if (!node) {
        // With nothing selected the first drawable element speaks for the whole object, although
        // setAllAttributes then writes to all of them. An object without drawable elements reports
        // the base class's values alone and still returns true.
        const QList<QZoSvgNode *> all = drawableElements();
        node = all.isEmpty() ? nullptr : all.first();
    }
    if (!node)
        return true;
    attributes.insert(QStringLiteral("pen_color"), node->strokeColor());
    attributes.insert(QStringLiteral("pen_width"), node->strokeWidth());
    attributes.insert(QStringLiteral("pen_style"), node->attribute(QStringLiteral("kv:stroke-style")).toInt());
    const QBrush fill = node->fill();
    const bool filled = fill.style() != Qt::NoBrush;
    attributes.insert(QStringLiteral("fill_type"), filled ? (fill.gradient() ? 2 : 1) : 0);
    attributes.insert(QStringLiteral("fill_color"), fill.color());
    attributes.insert(QStringLiteral("is_fill_enable"), filled);
    CPageBgProp prop;
    prop.m_nFillType = filled ? CPageBgProp::FillColor : CPageBgProp::FillNone;
    prop.setColor(fill.color());
    prop.setFillEnable(filled);
    QByteArray bytes;
    {
        // The inner block ends the stream before the bytes are put into the map. The format is
        // CPageBgProp's own save, which setAllAttributes reads back with load.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        prop.save(out);
    }
    attributes.insert(QStringLiteral("fill_data"), bytes);
    if (node->kind() == QZoSvgNode::Text)
        attributes.insert(QStringLiteral("text"), node->attribute(QStringLiteral("value")));
    attributes.insert(QStringLiteral("shape"),
                      node->hasAttribute(QStringLiteral("kv:shape")) ? node->attribute(QStringLiteral("kv:shape")).toInt() : -1);
    return true;
}

bool CKVSvgObj::setAllAttributes(const QVariantMap &attributes, bool final)
{
    QList<QZoSvgNode *> targets;
    if (QZoSvgNode *node = selectedElement())
        targets << node;
    else
        targets = drawableElements();
    bool applied = false;
    for (QZoSvgNode *node : qAsConst(targets)) {
        // The pen colour is set directly; width, style and text are renamed to the element map's
        // keys and go through applyElementMap, so its range checks and dash scaling hold here too.
        if (attributes.contains(QStringLiteral("pen_color"))) {
            const QColor colour = colourOf(attributes.value(QStringLiteral("pen_color")));
            if (colour.isValid()) {
                node->setStrokeColor(colour);
                applied = true;
            }
        }
        QVariantMap map;
        if (attributes.contains(QStringLiteral("pen_width")))
            map.insert(QStringLiteral("stroke_width"), attributes.value(QStringLiteral("pen_width")));
        if (attributes.contains(QStringLiteral("pen_style")))
            map.insert(QStringLiteral("stroke_style"), attributes.value(QStringLiteral("pen_style")));
        if (attributes.contains(QStringLiteral("text")))
            map.insert(QStringLiteral("text"), attributes.value(QStringLiteral("text")));
        if (!map.isEmpty())
            applied = applyElementMap(node, map) || applied;
        // fill_data describes the whole fill and takes precedence: if it is present, fill_color
        // and is_fill_enable are not looked at, even when its bytes can't be loaded.
        if (attributes.contains(QStringLiteral("fill_data"))) {
            CPageBgProp prop;
            QDataStream in(attributes.value(QStringLiteral("fill_data")).toByteArray());
            if (prop.load(in)) {
                prop.m_bPageBackground = false;
                const int type = prop.fillType();
                const bool picture = type == CPageBgProp::FillLocalPicture || type == CPageBgProp::FillOnlinePicture
                                     || type == CPageBgProp::FillPixmap;
                if (type == CPageBgProp::FillNone || !prop.isFillEnable())
                    node->setFill(QBrush(Qt::NoBrush));
                else if (picture)
                    // Pictures fill the element's box, as they do everywhere else.
                    setPictureFill(node, type == CPageBgProp::FillOnlinePicture ? 4 : 3, prop.image());
                else
                    node->setFill(prop.createBrushByProp(false, node->path().boundingRect()));
                applied = true;
            }
        } else if (attributes.contains(QStringLiteral("fill_color")) || attributes.contains(QStringLiteral("is_fill_enable"))) {
            // Either key may be missing. Without is_fill_enable the fill counts as on, and without
            // fill_color the element's present fill colour is used. An invalid colour turns the
            // fill off.
            const bool on = attributes.value(QStringLiteral("is_fill_enable"), true).toBool();
            const QColor colour = colourOf(attributes.value(QStringLiteral("fill_color"), node->fill().color()));
            node->setFill(on && colour.isValid() ? QBrush(colour) : QBrush(Qt::NoBrush));
            applied = true;
        }
    }
    if (applied)
        update();
    // The base class call stands first so that it runs even when an element has already taken
    // something.
    return CBaseObject::setAllAttributes(attributes, final) || applied;
}

// --- numbered attributes ---------------------------------------------------------------------------

bool CKVSvgObj::GetAttribute(int id, QDataStream &stream)
{
    // A case that answers writes its values in a fixed order, which the reader has to follow. What
    // isn't handled here, including ATTR_GEOMETRY_MAP without a selected element, goes on to
    // CSVGObj.
    switch (id) {
    case ATTR_ACTIVE_ACTION:
        stream << qint32(m_action);
        return true;
    case ATTR_ORIGIN:
        // The flag after the text is true if an element is selected or if the node editor holds
        // selected nodes.
        stream << getOtherParams(QStringLiteral("fromType")).toString()
               << bool(selectedElement() || (m_nodes && m_nodes->hasSelection()));
        return true;
    case ATTR_GEOMETRY_MAP:
        // The selected element's box on the page, its turn taken off, as the element map has it.
        if (QZoSvgNode *node = selectedElement()) {
            const QRectF box = unturnedBox(node, docToItemTransform() * sceneTransform());
            stream << QVariantMap{{QStringLiteral("posX"), box.x()},
                                  {QStringLiteral("posY"), box.y()},
                                  {QStringLiteral("width"), box.width()},
                                  {QStringLiteral("height"), box.height()},
                                  {QStringLiteral("angle"), turnOf(node)}};
            return stream.status() == QDataStream::Ok;
        }
        break;
    case ATTR_SVG_GEOMETRY_QUERY: {
        const QPainterPath outline = sceneOutline();
        // An object with nothing drawn has an empty outline; its own rectangle, mapped to the
        // page, is reported instead.
        QRectF box = outline.isEmpty() ? sceneTransform().mapRect(m_objRect) : outline.boundingRect();
        stream << box.center() << box.size() << getRotate();
        return true;
    }
    default:
        break;
    }
    return CSVGObj::GetAttribute(id, stream);
}

bool CKVSvgObj::SetAttribute(int id, QDataStream &stream, bool record, bool undo)
{
    // Cases with a payload read it completely and check it before they change anything, so a short
    // or broken stream is refused with the object as it was. Numbers without a case here go to
    // CSVGObj with the stream not yet read.
    switch (id) {
    case ATTR_ACTIVE_ACTION: {
        qint32 action = 0;
        stream >> action;
        if (stream.status() != QDataStream::Ok)
            return false;
        // A running session is ended before m_action takes the new value. endSession gets false
        // here, as it does for the Return key; Escape passes true.
        if (action == 0 || action == 1) {
            endSession(false);
            m_action = action;
            return true;
        }
        if (action == 2) {
            // A shape's outline is made from its parameters, so its nodes can't be edited
            // directly. convertToPath changes the subtype, after which this test lets it through.
            if (m_nSubType == OT_SVG_SHAPE)
                return false;
            QZoSvgNode *node = selectedElement();
            if (!node && m_nSubType == OT_BEZIER_PEN) {
                // A pen object goes into node editing without a prior selection: its first
                // drawable element is selected for it. For other subtypes a missing selection ends
                // in the refusal below, as does an element that is not a path.
                const QList<QZoSvgNode *> all = drawableElements();
                node = all.isEmpty() ? nullptr : all.first();
                m_selected = node;
            }
            if (!node || node->kind() != QZoSvgNode::Path)
                return false;
            beginSession(2);
            // beginSession reports nothing; whether the session started is read from m_action.
            return m_action == 2;
        }
        if (action == 4) {
            beginSession(4);
            return m_action == 4;
        }
        return false;
    }
    case ATTR_RENDER_BEGIN:
        m_decorations = true;
        if (selectedElement())
            noticeElement(false);
        update();
        return true;
    case ATTR_RENDER_END:
        m_decorations = false;
        clearElementSelection(true);
        return true;
    case ATTR_JUST_ADDED: {
        // Two uses, told apart by the payload. With none, a finished pen object starts drawing
        // unless it already is, and a shape selects its first element and announces it. With one,
        // the bytes are an element map to apply.
        QIODevice *device = stream.device();
        if (!device || device->bytesAvailable() == 0) {
            if (m_nSubType == OT_BEZIER_PEN && m_action != 4 && m_bCreateFinished)
                beginSession(4);
            else if (m_nSubType == OT_SVG_SHAPE && !drawableElements().isEmpty()) {
                m_selected = drawableElements().first();
                m_decorations = true;
                noticeElement(false);
            }
            return true;
        }
        QVariantMap map;
        return BoundedStream::readVariantMap(stream, map) && editElements(map, ATTR_JUST_ADDED);
    }
    case ATTR_EDIT_COMMAND: {
        qint32 command = 0;
        stream >> command;
        return stream.status() == QDataStream::Ok && runEditCommand(command);
    }
    case ATTR_ORIGIN: {
        QVariantMap map;
        if (!BoundedStream::readVariantMap(stream, map))
            return false;
        // Only these two keys are taken over, both as strings; others in the map are ignored.
        for (const char *key : {"fromType", "objName"}) {
            if (map.contains(QLatin1String(key)))
                setOtherParams(QLatin1String(key), map.value(QLatin1String(key)).toString());
        }
        return true;
    }
    case ATTR_CONVERT_TO_PATH:
        return convertToPath();
    case ATTR_EXPORT_SVG: {
        QString path;
        stream >> path;
        return stream.status() == QDataStream::Ok && exportTo(path);
    }
    case ATTR_CROP_OFFSET: {
        QPointF offset;
        stream >> offset;
        if (stream.status() != QDataStream::Ok || !std::isfinite(offset.x()) || !std::isfinite(offset.y()))
            return false;
        // Only a page-sized drawing canvas follows the crop: it stays at the page's origin.
        if (m_action == 4) {
            QZoSvgTinyDocument *doc = svgDocument();
            // The viewBox takes up the shift with the opposite sign: offset (100,50) moves an
            // origin of (0,0) to (-100,-50). The object itself is then put back at (0,0). With
            // another action the message is accepted and nothing moves.
            doc->setViewBox(doc->viewBox().translated(-offset));
            setPos(QPointF(0, 0), false);
        }
        return true;
    }
    case ATTR_ELEMENT_FILL:
    case ATTR_ELEMENT: {
        QVariantMap map;
        return BoundedStream::readVariantMap(stream, map) && editElements(map, id);
    }
    case ATTR_LEAVE_BEZIER:
        endSession(false);
        m_decorations = false;
        // Set after endSession, so the object is left with no action, whichever one was running.
        m_action = 0;
        update();
        return true;
    case ATTR_BEZIER_TOOL_CURRENT:
        m_penToolCurrent = true;
        return true;
    case ATTR_SVG_GEOMETRY: {
        bool redo = false;
        QSizeF size;
        QPointF first, second;
        stream >> redo >> size >> first >> second;
        if (stream.status() != QDataStream::Ok || !size.isValid())
            return false;
        // The flag selects one of the two centres sent: first when it is false, second when it is
        // true. The size just has to be valid; the object keeps its own size and rotation.
        const QPointF centre = redo ? second : first;
        if (!std::isfinite(centre.x()) || !std::isfinite(centre.y()))
            return false;
        setCenterPos(centre, getSize(), getRotate(), false);
        return true;
    }
    case ATTR_SVG_POSITION: {
        QPointF point;
        stream >> point;
        if (stream.status() != QDataStream::Ok || !std::isfinite(point.x()) || !std::isfinite(point.y()))
            return false;
        setPos(point, false);
        notify(313, 0, 1);
        return true;
    }
    case ATTR_TEXT_HANDOVER:
        return adoptTextChild(stream);
    case ATTR_ART_TEXT_KEY: {
        QString key;
        stream >> key;
        if (stream.status() != QDataStream::Ok)
            return false;
        // The key is stored only if it names a text that is a child of this object. It sets the
        // target for ATTR_SVG_ART_TEXT, which carries no key itself and so has to come afterwards.
        CTextObject *text = CTextObject::findByKey(key);
        if (!text || text->parentObject() != this)
            return false;
        m_activeTextKey = key;
        return true;
    }
    case ATTR_SVG_ART_TEXT: {
        QVariantMap params;
        if (!BoundedStream::readVariantMap(stream, params))
            return false;
        // Looked up and checked again, because the text may have been deleted or given to another
        // parent since its key was stored.
        CTextObject *text = CTextObject::findByKey(m_activeTextKey);
        if (!text || text->parentObject() != this)
            return false;
        return text->setAllAttributes(params, true);
    }
    case ATTR_RASTER_BRACKET: {
        quint32 starting = 0;
        stream >> starting;
        if (stream.status() != QDataStream::Ok)
            return false;
        // A nonzero value ends the session and hides the decorations. Zero is acknowledged and
        // does not bring them back.
        if (starting) {
            endSession(false);
            m_decorations = false;
            update();
        }
        return true;
    }
    default:
        break;
    }
    return CSVGObj::SetAttribute(id, stream, record, undo);
}

bool CKVSvgObj::runEditCommand(int command)
{
    // False tells the caller that the command was not used here. Commands 19 and 20 go to
    // sessionStep with false and true; the remaining numbers act on the selection or end a
    // session.
    switch (command) {
    case 4:
        return copyElements();
    case 15:
        return pasteElements();
    case 43:
        // In node editing, delete removes the selected nodes and leaves the element. The path is
        // synchronised before the fine step is recorded, so keep that order. Without selected
        // nodes the command is for the whole element.
        if (m_action == 2 && m_nodes && m_nodes->hasSelection()) {
            m_nodes->deleteSelected();
            syncEditedPath();
            recordFineStep();
            return true;
        }
        return deleteElements();
    case 19:
        return sessionStep(false);
    case 20:
        return sessionStep(true);
    case Qt::Key_Escape:
        // Escape and Return mean something just in actions 2 and 4; otherwise false leaves the key
        // to the caller.
        if (m_action != 2 && m_action != 4)
            return false;
        endSession(true);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_action != 2 && m_action != 4)
            return false;
        endSession(false);
        return true;
    default:
        return false;
    }
}

bool CKVSvgObj::copyElements()
{
    QZoSvgNode *node = selectedElement();
    if (!node)
        return false;
    // Reached only with a selection, so a copy with nothing selected leaves the earlier clipboard
    // contents in place.
    elementClipboard() = svgDocument()->toSvgFragment({node});
    return !elementClipboard().isEmpty();
}

bool CKVSvgObj::pasteElements()
{
    QZoSvgTinyDocument *doc = svgDocument();
    if (elementClipboard().isEmpty() || !doc)
        return false;
    // Taken before the import, as that already works on the document. pushIfChanged compares
    // against it below.
    const QByteArray before = CSvgSnapshotCmd::recordOf(this);
    const QList<QZoSvgNode *> nodes = doc->importFragment(elementClipboard());
    if (nodes.isEmpty())
        return false;
    QZoSvgNode *last = nullptr;
    for (QZoSvgNode *node : nodes) {
        // Ids have to stay unique in the document, as fills refer to them. A node without an id,
        // or with one that is taken, gets a new one before it is inserted; a free id is kept.
        const QString id = node->id();
        if (id.isEmpty() || doc->namedNode(id))
            node->setAttribute(QStringLiteral("id"), doc->uniqueId(QStringLiteral("paste")));
        // Moves the copy off its original. The clipboard isn't changed by this, so a second paste
        // lands at the same (10,10) offset, on top of the first.
        node->translate(QPointF(10, 10));
        if (doc->insertNode(doc->root(), node))
            last = node;
    }
    // Of several pasted nodes the last one inserted becomes the selection. If none could be
    // inserted, the old selection stays and the method returns false.
    if (last)
        m_selected = last;
    CSvgSnapshotCmd::pushIfChanged(this, before, QString::fromLatin1(kPasteText));
    noticeElement(false);
    update();
    return last != nullptr;
}

bool CKVSvgObj::deleteElements()
{
    QZoSvgNode *node = selectedElement();
    if (!node)
        return false;
    const QByteArray before = CSvgSnapshotCmd::recordOf(this);
    if (!svgDocument()->removeNode(node))
        return false;
    // Cleared as soon as the node has left the document, so that neither the snapshot nor the
    // notice and repaint after it work with a removed element.
    m_selected = nullptr;
    CSvgSnapshotCmd::pushIfChanged(this, before, QString::fromLatin1(kDeleteText));
    elementNotice(0, {{QStringLiteral("bSelected"), false}});
    update();
    return true;
}

bool CKVSvgObj::exportTo(const QString &path) const
{
    QZoSvgTinyDocument *doc = svgDocument();
    if (!doc || path.isEmpty())
        return false;
    const QByteArray bytes = doc->toSvg(SvgWriteMode::Export, m_objRect.size());
    if (bytes.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed or short
    // write leaves an existing file at this path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool CKVSvgObj::convertToPath()
{
    QZoSvgTinyDocument *doc = svgDocument();
    if (!doc)
        return false;
    const QByteArray before = CSvgSnapshotCmd::recordOf(this);
    bool changed = false;
    for (QZoSvgNode *node : drawableElements()) {
        if (node->kind() == QZoSvgNode::Path) {
            if (node->hasAttribute(QStringLiteral("kv:shape"))) {
                // The element is a path already and merely stops being a shape: names such as
                // kv:shape and kv:sides go. The extra, marker and stroke entries stay, since
                // elementMap reads them for plain paths too.
                for (const QString &name : node->attributeNames()) {
                    if (name.startsWith(QLatin1String("kv:")) && name != QLatin1String("kv:extra")
                        && !name.startsWith(QLatin1String("kv:marker")) && !name.startsWith(QLatin1String("kv:stroke")))
                        node->removeAttribute(name);
                }
                changed = true;
            }
            continue;
        }
        // Texts and pictures stay what they are; they are not replaced by an outline.
        if (node->kind() == QZoSvgNode::Text || node->kind() == QZoSvgNode::Image)
            continue;
        QZoSvgNode *path = doc->createNode(QStringLiteral("path"));
        // These attributes describe the old element's form, which now lies in "d"; copied along,
        // they would mean nothing on a path. The rest, such as colours and the transform, is
        // carried over.
        static const QStringList geometry = {"x", "y", "width", "height", "cx", "cy", "r", "rx", "ry",
                                             "x1", "y1", "x2", "y2", "points", "d"};
        for (const QString &name : node->attributeNames()) {
            if (!geometry.contains(name))
                path->setAttribute(name, node->attribute(name));
        }
        path->setAttribute(QStringLiteral("d"), CSvgPathData::fromPainterPath(node->path()));
        QZoSvgNode *parent = node->parentNode();
        // Noted before the removal, so the path takes the same place among its siblings and the
        // stacking order doesn't change.
        const int index = parent ? parent->children().indexOf(node) : -1;
        const QString id = node->id();
        // The old element leaves before the path goes in, so two attached nodes never hold the
        // same id at once.
        doc->removeNode(node);
        if (!id.isEmpty())
            path->setAttribute(QStringLiteral("id"), id);
        doc->insertNode(parent ? parent : doc->root(), path, index);
        // The selection follows to the replacement; otherwise it would point at an element that is
        // no longer in the document.
        if (m_selected == node)
            m_selected = path;
        changed = true;
    }
    if (m_nSubType == OT_SVG_SHAPE) {
        // From here on the object counts as a pen drawing, which lifts the refusal of action 2 in
        // SetAttribute. It counts as a change even if no element had to be converted.
        m_nSubType = OT_BEZIER_PEN;
        changed = true;
    }
    if (changed && !CUndoRedo::GetInstance()->isUndoRedoRunning())
        CSvgSnapshotCmd::pushIfChanged(this, before, QString::fromLatin1(kConvertText));
    update();
    return changed;
}

bool CKVSvgObj::adoptTextChild(QDataStream &stream)
{
    QVariantMap params;
    QString key;
    // The map stands before the key in the stream, so it has to be read to reach the key.
    if (!BoundedStream::readVariantMap(stream, params) || !BoundedStream::readString(stream, key))
        return false;
    CTextObject *text = CTextObject::findByKey(key);
    // Only a text that is on no page yet is adopted.
    if (!text || text->scene() || text->parentItem())
        return false;
    IKvPage *page = getBelongPage();
    if (!page)
        return false;
    // Centred on the selected element, else on this object.
    const QPointF centre = m_selected ? mapToScene(docToItem(m_selected->bounds().center()))
                                      : mapToScene(boundingRect().center());
    text->setCenterPos(centre, text->getSize());
    // The page has one insert target, which is borrowed here: remember it, point it at this
    // object, place the text, and put it back. The restoring comes before the test of the result,
    // so it happens on failure as well.
    int position = -1;
    CKVRootObject *previous = nullptr;
    page->getInsertTarget(position, previous);
    CKVRootObject *anchor = nullptr;
    const QList<QGraphicsItem *> children = childItems();
    // childItems() is sorted from bottom to top, so walking it backwards finds the topmost child
    // that is a CKVRootObject. Without one the anchor stays null.
    for (auto it = children.crbegin(); it != children.crend() && !anchor; ++it)
        anchor = dynamic_cast<CKVRootObject *>(*it);
    page->setInsertTarget(this, anchor);
    const bool placed = page->placeAtInsertTarget(text, true, true, true);
    page->setInsertTarget(previous ? previous->parentObject() : nullptr, previous);
    if (!placed) {
        // Never lost: the page takes it where it stands.
        const QPointF topLeft = text->pos();
        return page->addObject(text, topLeft, true, true);
    }
    // An art text becomes the active one at once, so ATTR_SVG_ART_TEXT reaches it without an
    // ATTR_ART_TEXT_KEY first. Other texts leave the active key unchanged.
    if (text->GetType() == OT_ART_TEXT)
        m_activeTextKey = text->getObjectKey();
    return true;
}
