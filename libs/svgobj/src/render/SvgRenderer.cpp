/*
 * Paints a document by walking its node tree with QPainter. svgRenderDocument() maps the view box
 * onto the target and starts renderNode() at the root; that resolves a node's transform, style,
 * clip and opacity and hands on to renderChildren(), renderUse() or drawLeaf(), which paints with
 * a brush and pen made from the computed style. Style and transform travel down as arguments,
 * while Ctx carries the painter, the recursion limits and the node count. Ctx is copied for an
 * opacity layer or a pattern tile, and the count must be copied back afterwards, or nodes drawn
 * there would escape the limit.
 */
#include "SvgRenderer.h"

#include "dom/SvgDocumentPrivate.h"
#include "dom/SvgNumbers.h"
#include "dom/SvgStyle.h"

#include <QtCore/QBuffer>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>

namespace {

// Upper bound for three kinds of reference following: gradient href chains, pattern href chains
// and nested use elements.
constexpr int kMaxChain = 16;
constexpr double kMaxDashes = 1e5;

// The values a child starts from: computeStyle() copies the parent's Style and overwrites what the
// node sets. opacity, display and clip-path are absent because they are not inherited;
// renderNode() reads them from the node's own declarations. A default Paint has kind Invalid,
// which paints nothing, so both places that create a first Style set fill to black and stroke to
// none. An empty dashes list means a solid line.
struct Style
{
    svgstyle::Paint fill;
    svgstyle::Paint stroke;
    double fillOpacity = 1;
    double strokeOpacity = 1;
    double strokeWidth = 1;
    double miterLimit = 4;
    double dashOffset = 0;
    QVector<double> dashes;
    Qt::PenCapStyle cap = Qt::FlatCap;
    Qt::PenJoinStyle join = Qt::SvgMiterJoin;
    Qt::FillRule fillRule = Qt::WindingFill;
    QColor color = Qt::black;
    bool visible = true;
};

// State of one walk. useStack and patternStack hold the targets being drawn at the moment, to stop
// cycles. inheritedOpacity is the product of ancestor opacities that were not put into a layer,
// and is multiplied into each leaf. layers and depth count what is open now.
struct Ctx
{
    const QZoSvgTinyDocument *doc = nullptr;
    QPainter *p = nullptr;
    QTransform base;       // document → painter world
    QTransform deviceBase; // document → device pixels (layers)
    SvgRenderOptions options;
    mutable int visited = 0; // pattern tiles drawn while choosing a brush count too
    QVector<const QZoSvgNode *> useStack;
    QVector<const QZoSvgNode *> patternStack;
    double inheritedOpacity = 1;
    int layers = 0;
    int depth = 0;
};

// A node's own style properties: its style attribute over its presentation attributes.
class Declarations
{
public:
    explicit Declarations(const QZoSvgNode *node)
        : m_node(node), m_style(node->attribute(QStringLiteral("style"))), m_ascii(svgstyle::isAscii(m_style))
    {
    }
    QString get(const QString &name) const
    {
        QString holder;
        return getRef(name, holder).toString();
    }
    // The value as a part of the style text or of holder: most values are only
    // compared or read as numbers, which needs no copy.
    QStringRef getRef(const QString &name, QString &holder) const
    {
        // The result points into m_style or into holder, so it is valid only while both live, and
        // a later call with the same holder may overwrite it. Finish with one value before asking
        // for the next.
        QStringRef value;
        if (!m_style.isEmpty() && svgstyle::findDeclarationRef(m_style, name, value, m_ascii))
            return value;
        holder = m_node->attribute(name);
        return QStringRef(&holder).trimmed();
    }

private:
    const QZoSvgNode *m_node;
    QString m_style;
    bool m_ascii;
};

// Infinities and NaN count as fully opaque, not as 0; finite values are clamped, so 1.7 gives 1
// and -0.2 gives 0.
double clamp01(double v)
{
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 1.0;
}

// Starts from a copy of the parent's values and lets each property overwrite its field when it is
// present and not inherit. A negative stroke-width or a miter limit below 1 leaves the inherited
// value, while keyword properties fall back to a default: an unknown stroke-linecap gives a flat
// cap. currentColor stays a Paint kind and is resolved in paintBrush(), so the order of these
// calls does not matter.
Style computeStyle(const Style &parent, const QZoSvgNode *node, const Declarations &decl)
{
    Style s = parent;
    QString holder;
    auto take = [&](const QString &name, auto apply) {
        const QStringRef v = decl.getRef(name, holder);
        if (!v.isEmpty() && v != QLatin1String("inherit"))
            apply(v);
    };
    take(QStringLiteral("color"), [&](const QStringRef &v) { svgstyle::parseColor(v, s.color); });
    take(QStringLiteral("fill"), [&](const QStringRef &v) {
        const svgstyle::Paint p = svgstyle::parsePaint(v);
        if (p.kind != svgstyle::Paint::Invalid)
            s.fill = p;
    });
    take(QStringLiteral("stroke"), [&](const QStringRef &v) {
        const svgstyle::Paint p = svgstyle::parsePaint(v);
        if (p.kind != svgstyle::Paint::Invalid)
            s.stroke = p;
    });
    take(QStringLiteral("fill-opacity"), [&](const QStringRef &v) { double d = 1; if (svgnum::toNumber(v, d)) s.fillOpacity = clamp01(d); });
    take(QStringLiteral("stroke-opacity"), [&](const QStringRef &v) { double d = 1; if (svgnum::toNumber(v, d)) s.strokeOpacity = clamp01(d); });
    take(QStringLiteral("stroke-width"), [&](const QStringRef &v) {
        double d = 1;
        if (svgstyle::parseLength(v, svgdom::percentBaseFor(node, QString()), d) && d >= 0)
            s.strokeWidth = d;
    });
    take(QStringLiteral("stroke-miterlimit"), [&](const QStringRef &v) { double d = 4; if (svgnum::toNumber(v, d) && d >= 1) s.miterLimit = d; });
    take(QStringLiteral("stroke-dashoffset"), [&](const QStringRef &v) { double d = 0; if (svgstyle::parseLength(v, 100, d)) s.dashOffset = d; });
    take(QStringLiteral("stroke-dasharray"), [&](const QStringRef &v) {
        // Cleared first, so an unreadable or overlong list ends as a solid line rather than as the
        // parent's dashes. "5px,3px" loses its units below and is read as 5 and 3.
        s.dashes.clear();
        if (v == QLatin1String("none"))
            return;
        QVector<double> list;
        // Entries past what any drawing needs make the pattern invalid (drawn solid).
        if (svgstyle::parseNumberList(v.toString().replace(QLatin1String("px"), QString()), list, 1000))
            s.dashes = list;
    });
    take(QStringLiteral("stroke-linecap"), [&](const QStringRef &v) {
        s.cap = v == QLatin1String("round") ? Qt::RoundCap : v == QLatin1String("square") ? Qt::SquareCap : Qt::FlatCap;
    });
    take(QStringLiteral("stroke-linejoin"), [&](const QStringRef &v) {
        s.join = v == QLatin1String("round") ? Qt::RoundJoin : v == QLatin1String("bevel") ? Qt::BevelJoin : Qt::SvgMiterJoin;
    });
    take(QStringLiteral("fill-rule"), [&](const QStringRef &v) { s.fillRule = v == QLatin1String("evenodd") ? Qt::OddEvenFill : Qt::WindingFill; });
    // A child may become visible again below a hidden parent, so hidden nodes are still walked and
    // the flag is tested where something is drawn.
    take(QStringLiteral("visibility"), [&](const QStringRef &v) { s.visible = v != QLatin1String("hidden") && v != QLatin1String("collapse"); });
    return s;
}

QString hrefOf(const QZoSvgNode *n)
{
    const QString x = n->attribute(QStringLiteral("xlink:href"));
    return x.isEmpty() ? n->attribute(QStringLiteral("href")) : x;
}

// Gradient attributes and stops along its href chain (first holder wins).
struct GradientInfo
{
    const QZoSvgNode *node = nullptr;
    QVector<const QZoSvgNode *> chain;
    // chain runs from the gradient that was asked for to the ones it refers to, so a nearer
    // attribute hides a farther one even if its value is empty.
    QString get(const QString &name) const
    {
        for (const QZoSvgNode *n : chain) {
            if (n->hasAttribute(name))
                return n->attribute(name);
        }
        return QString();
    }
    QVector<const QZoSvgNode *> stops() const
    {
        for (const QZoSvgNode *n : chain) {
            QVector<const QZoSvgNode *> out;
            for (const QZoSvgNode *c : n->children()) {
                if (c->tagName() == QLatin1String("stop"))
                    out.append(c);
            }
            if (!out.isEmpty())
                return out;
        }
        return {};
    }
};

// Follows href from the named gradient. With A referring to B and B to A, the third step finds A
// already in the chain and refuses the gradient, so paintBrush() goes on to its other choices.
bool gradientChain(const QZoSvgTinyDocument *doc, const QString &id, GradientInfo &info)
{
    const QZoSvgNode *n = doc->namedNode(id);
    while (n) {
        const QString tag = n->tagName();
        if (tag != QLatin1String("linearGradient") && tag != QLatin1String("radialGradient"))
            return !info.chain.isEmpty();
        if (info.chain.contains(n) || info.chain.size() >= kMaxChain)
            return false; // cycles and overlong chains are refused
        info.chain.append(n);
        const QString next = svgstyle::localReference(hrefOf(n));
        n = next.isEmpty() ? nullptr : doc->namedNode(next);
    }
    if (info.chain.isEmpty())
        return false;
    info.node = info.chain.first();
    return true;
}

// In bounding-box units the result is a fraction, so "50%" and "0.5" both give 0.5. In user space
// it is a length, so "50%" with a percentBase of 200 gives 100. Empty or unreadable text gives
// fallback.
double gradientCoord(const QString &text, bool bbox, double fallback, double percentBase)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return fallback;
    if (bbox) {
        if (t.endsWith(QLatin1Char('%'))) {
            double v = 0;
            return svgnum::toNumber(t.left(t.size() - 1), v) ? v / 100 : fallback;
        }
        double v = 0;
        return svgnum::toNumber(t, v) ? v : fallback;
    }
    double v = 0;
    return svgstyle::parseLength(t, percentBase, v) ? v : fallback;
}

bool makeGradientBrush(const Ctx &ctx, const QString &id, const QRectF &bbox, double opacity, QBrush &out)
{
    GradientInfo info;
    if (!gradientChain(ctx.doc, id, info))
        return false;
    const bool linear = info.node->tagName() == QLatin1String("linearGradient");
    const bool bboxUnits = info.get(QStringLiteral("gradientUnits")).trimmed() != QLatin1String("userSpaceOnUse");
    // Scaling to a box without width or height cannot be inverted, which is why a strictly
    // horizontal or vertical line gets no bounding-box gradient.
    if (bboxUnits && (bbox.width() <= 0 || bbox.height() <= 0))
        return false;
    QGradientStops stops;
    for (const QZoSvgNode *s : info.stops()) {
        QString offText = s->attribute(QStringLiteral("offset")).trimmed();
        double off = 0;
        if (offText.endsWith(QLatin1Char('%'))) {
            svgnum::toNumber(offText.left(offText.size() - 1), off);
            off /= 100;
        } else {
            svgnum::toNumber(offText, off);
        }
        // Offsets may not go back: after 0.5, an offset of 0.3 is raised to 0.5 here and then
        // nudged just above it further down, which gives a sharp colour change.
        off = std::clamp(off, stops.isEmpty() ? 0.0 : stops.last().first, 1.0);
        const Declarations decl(s);
        QColor c(Qt::black);
        const QString colorText = decl.get(QStringLiteral("stop-color"));
        if (colorText == QLatin1String("currentColor"))
            svgstyle::parseColor(svgdom::computedProperty(s, QStringLiteral("color")), c);
        else
            svgstyle::parseColor(colorText, c);
        double so = 1;
        if (svgnum::toNumber(decl.get(QStringLiteral("stop-opacity")), so))
            c.setAlphaF(c.alphaF() * clamp01(so));
        c.setAlphaF(c.alphaF() * opacity);
        // Equal offsets: Qt keeps one stop per offset, so nudge the later one.
        if (!stops.isEmpty() && off <= stops.last().first)
            off = std::min(1.0, stops.last().first + 1e-9);
        stops.append({off, c});
    }
    if (stops.isEmpty())
        return false;
    if (stops.size() == 1) {
        out = QBrush(stops.first().second);
        return true;
    }
    const QRectF vb = ctx.doc->viewBox();
    // Base for percentages of r, the view box diagonal divided by the square root of 2: a 300 by
    // 400 view box gives about 353.6.
    const double diag = std::sqrt((vb.width() * vb.width() + vb.height() * vb.height()) / 2);
    QGradient g;
    if (linear) {
        // The defaults run from left to right across the box or the view box. Assigning to the
        // QGradient base keeps the geometry, because Qt's gradient subclasses add no data of their
        // own.
        g = QLinearGradient(gradientCoord(info.get(QStringLiteral("x1")), bboxUnits, 0, vb.width()),
                            gradientCoord(info.get(QStringLiteral("y1")), bboxUnits, 0, vb.height()),
                            gradientCoord(info.get(QStringLiteral("x2")), bboxUnits, bboxUnits ? 1 : vb.width(), vb.width()),
                            gradientCoord(info.get(QStringLiteral("y2")), bboxUnits, 0, vb.height()));
    } else {
        const double half = bboxUnits ? 0.5 : 0;
        const double cx = gradientCoord(info.get(QStringLiteral("cx")), bboxUnits, bboxUnits ? 0.5 : vb.width() / 2, vb.width());
        const double cy = gradientCoord(info.get(QStringLiteral("cy")), bboxUnits, bboxUnits ? 0.5 : vb.height() / 2, vb.height());
        const double r = gradientCoord(info.get(QStringLiteral("r")), bboxUnits, bboxUnits ? half : diag / 2, diag);
        const double fx = gradientCoord(info.get(QStringLiteral("fx")), bboxUnits, cx, vb.width());
        const double fy = gradientCoord(info.get(QStringLiteral("fy")), bboxUnits, cy, vb.height());
        if (r <= 0) {
            out = QBrush(stops.last().second);
            return true;
        }
        g = QRadialGradient(QPointF(cx, cy), r, QPointF(fx, fy));
    }
    g.setStops(stops);
    const QString spread = info.get(QStringLiteral("spreadMethod")).trimmed();
    g.setSpread(spread == QLatin1String("reflect") ? QGradient::ReflectSpread
                : spread == QLatin1String("repeat") ? QGradient::RepeatSpread
                                                    : QGradient::PadSpread);
    QBrush brush(g);
    QTransform gt;
    svgstyle::parseTransform(info.get(QStringLiteral("gradientTransform")), gt);
    // Qt applies the left factor first: gradientTransform works in the unit square, which is then
    // stretched over the box. With a box at 10,20 of 100 by 50, the point 1,0 lands on 110,20.
    if (bboxUnits)
        gt = gt * QTransform(bbox.width(), 0, 0, bbox.height(), bbox.x(), bbox.y());
    brush.setTransform(gt);
    out = brush;
    return true;
}

bool decodeDataImage(const QString &href, QImage &out)
{
    return svgdom::decodeDataImage(href, out);
}

void renderChildren(Ctx &ctx, const QZoSvgNode *node, const Style &style, const QTransform &t);

// A pattern fill: the tile's content drawn once into a picture at the resolution the
// painter needs (at most 4096 px a side), repeated by the brush.
bool makePatternBrush(const Ctx &ctx, const QString &id, const QRectF &bbox, double opacity, QBrush &out)
{
    QVector<const QZoSvgNode *> chain;
    for (const QZoSvgNode *n = ctx.doc->namedNode(id); n && n->tagName() == QLatin1String("pattern");) {
        if (chain.contains(n) || chain.size() >= kMaxChain)
            return false; // cycles and overlong chains are refused
        chain.append(n);
        const QString next = svgstyle::localReference(hrefOf(n));
        n = next.isEmpty() ? nullptr : ctx.doc->namedNode(next);
    }
    // A pattern drawn inside its own tile would never end.
    if (chain.isEmpty() || ctx.patternStack.size() >= 4 || ctx.patternStack.contains(chain.first()))
        return false;
    auto get = [&chain](const char *name) {
        for (const QZoSvgNode *n : chain) {
            if (n->hasAttribute(QLatin1String(name)))
                return n->attribute(QLatin1String(name)).trimmed();
        }
        return QString();
    };
    const QZoSvgNode *content = nullptr;
    for (const QZoSvgNode *n : chain) {
        if (!n->children().isEmpty()) {
            content = n;
            break;
        }
    }
    if (!content)
        return false;
    const QRectF vb = ctx.doc->viewBox();
    const bool bboxUnits = get("patternUnits") != QLatin1String("userSpaceOnUse");
    double x = gradientCoord(get("x"), bboxUnits, 0, vb.width());
    double y = gradientCoord(get("y"), bboxUnits, 0, vb.height());
    double w = gradientCoord(get("width"), bboxUnits, 0, vb.width());
    double h = gradientCoord(get("height"), bboxUnits, 0, vb.height());
    if (bboxUnits) {
        x = bbox.x() + x * bbox.width();
        y = bbox.y() + y * bbox.height();
        w *= bbox.width();
        h *= bbox.height();
    }
    if (!(w > 0 && h > 0) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h))
        return false;
    QTransform patternTransform;
    svgstyle::parseTransform(get("patternTransform"), patternTransform);
    // Content coordinates → tile coordinates (origin at the tile's corner).
    QTransform contentT;
    QVector<double> box;
    if (svgstyle::parseNumberList(get("viewBox"), box) && box.size() == 4 && box[2] > 0 && box[3] > 0) {
        // The view box is scaled evenly to fit and centred: a 20 by 10 tile with view box 0 0 10
        // 10 gets scale 1 and a shift of 5 to the right. A valid viewBox takes precedence over
        // patternContentUnits.
        const double s = std::min(w / box[2], h / box[3]);
        contentT = QTransform::fromTranslate(-box[0], -box[1]) * QTransform::fromScale(s, s)
                   * QTransform::fromTranslate((w - box[2] * s) / 2, (h - box[3] * s) / 2);
    } else if (get("patternContentUnits") == QLatin1String("objectBoundingBox")) {
        contentT = QTransform::fromScale(bbox.width(), bbox.height());
    }
    // The tile's size in device pixels.
    const QTransform device = patternTransform * ctx.p->deviceTransform();
    // Length of a unit step along each axis in device pixels. At sx 2.5 a tile 10 wide becomes 25
    // pixels; the clamp keeps the picture at 1 to 4096 pixels a side.
    const double sx = std::hypot(device.m11(), device.m12()), sy = std::hypot(device.m21(), device.m22());
    const int pw = int(std::ceil(std::clamp(w * sx, 1.0, 4096.0)));
    const int ph = int(std::ceil(std::clamp(h * sy, 1.0, 4096.0)));
    QImage tile(pw, ph, QImage::Format_ARGB32_Premultiplied);
    if (tile.isNull())
        return false;
    tile.fill(Qt::transparent);
    {
        // The block ends this painter before the tile is painted on again or put into the brush.
        QPainter tp(&tile);
        tp.setRenderHint(QPainter::Antialiasing, true);
        tp.setRenderHint(QPainter::SmoothPixmapTransform, true);
        Ctx sub = ctx;
        sub.p = &tp;
        // Uses the rounded pixel size, so the tile fills its picture exactly; the brush transform
        // has the reverse factor. A tile 10.2 wide at scale 1 gets 11 pixels, a scale of 11 / 10.2
        // here and 10.2 / 11 there.
        sub.base = QTransform::fromScale(pw / w, ph / h);
        sub.deviceBase = sub.base;
        // The shape's opacity is applied to the finished tile below, so it must not also reach the
        // leaves.
        sub.inheritedOpacity = 1;
        sub.patternStack.append(chain.first());
        Style initial;
        initial.fill.kind = svgstyle::Paint::Color;
        initial.fill.color = Qt::black;
        initial.stroke.kind = svgstyle::Paint::None;
        const Style style = computeStyle(initial, content, Declarations(content));
        renderChildren(sub, content, style, contentT);
        ctx.visited = sub.visited;
    }
    if (opacity < 1) {
        QPainter ip(&tile);
        ip.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        ip.fillRect(tile.rect(), QColor(0, 0, 0, int(std::lround(clamp01(opacity) * 255))));
    }
    QBrush brush(tile);
    // From left to right: picture pixels to tile units, the tile to its place, then
    // patternTransform.
    brush.setTransform(QTransform::fromScale(w / pw, h / ph) * QTransform::fromTranslate(x, y) * patternTransform);
    out = brush;
    return true;
}

// Resolves a Paint to a brush with opacity already in it. The gradient and pattern functions each
// refuse an id that names the other type, so trying both in turn finds the right one; the fallback
// colour comes last. False tells the caller to leave out the fill or stroke.
bool paintBrush(const Ctx &ctx, const svgstyle::Paint &paint, const Style &s, double opacity, const QRectF &bbox,
                QBrush &out)
{
    switch (paint.kind) {
    case svgstyle::Paint::Color: {
        QColor c = paint.color;
        c.setAlphaF(c.alphaF() * opacity);
        out = QBrush(c);
        return true;
    }
    case svgstyle::Paint::Current: {
        QColor c = s.color;
        c.setAlphaF(c.alphaF() * opacity);
        out = QBrush(c);
        return true;
    }
    case svgstyle::Paint::Url:
        if (makeGradientBrush(ctx, paint.url, bbox, opacity, out) || makePatternBrush(ctx, paint.url, bbox, opacity, out))
            return true;
        if (paint.hasFallback && !paint.fallbackNone) {
            QColor c = paint.color;
            c.setAlphaF(c.alphaF() * opacity);
            out = QBrush(c);
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool makePen(const Ctx &ctx, const Style &s, const QZoSvgNode *node, const QPainterPath &path, const QRectF &bbox,
             double opacity, QPen &pen)
{
    if (s.strokeWidth <= 0 || s.stroke.kind == svgstyle::Paint::None || s.stroke.kind == svgstyle::Paint::Invalid)
        return false;
    QBrush brush;
    if (!paintBrush(ctx, s.stroke, s, s.strokeOpacity * opacity, bbox, brush))
        return false;
    pen = QPen(brush, s.strokeWidth, Qt::SolidLine, s.cap, s.join);
    pen.setMiterLimit(s.miterLimit / 2);
    QVector<double> dashes = s.dashes;
    // With the apparatus option on, a node with switchA() set is drawn dashed if it has no dashes
    // of its own; width 2 gives 8 and 6, which the division below turns into 4 and 3.
    if (dashes.isEmpty() && node->switchA() && ctx.doc->loadOptions().apparatusAttributes)
        dashes = {4 * s.strokeWidth, 3 * s.strokeWidth};
    if (!dashes.isEmpty()) {
        double sum = 0;
        bool valid = true;
        for (double d : dashes) {
            valid = valid && d >= 0;
            sum += d;
        }
        // Qt needs an even number of entries, and SVG reads an odd list as repeated: 5,3,2 becomes
        // 5,3,2,5,3,2.
        if (dashes.size() % 2)
            dashes += dashes;
        // An invalid pattern, or one that would cut the path into too many dashes, draws solid.
        if (valid && sum > 0 && path.length() / (sum * (dashes.size() / 2 > 0 ? 1 : 1)) * dashes.size() <= kMaxDashes) {
            QVector<qreal> pattern;
            pattern.reserve(dashes.size());
            // QPen counts dashes in pen widths, SVG in user units: a dash of 8 at width 2 is 4.
            // Entries of 0 become 0.001. The width is above 0 here because of the test at the top.
            for (double d : dashes)
                pattern.append(std::max(d / s.strokeWidth, 1e-3));
            pen.setDashPattern(pattern);
            pen.setDashOffset(s.dashOffset / s.strokeWidth);
        }
    }
    return true;
}

void renderNode(Ctx &ctx, const QZoSvgNode *node, const Style &parentStyle, const QTransform &parentT);

void renderChildren(Ctx &ctx, const QZoSvgNode *node, const Style &style, const QTransform &t)
{
    const bool isSwitch = node->tagName() == QLatin1String("switch");
    for (const QZoSvgNode *c : QZoSvgTinyDocumentPrivate::storedChildren(node)) {
        if (c->tagName().startsWith(QLatin1Char('#')))
            continue;
        renderNode(ctx, c, style, t);
        if (isSwitch && c->kind() != QZoSvgNode::Other)
            break;
    }
}

// Returns the union of the clip shapes in the coordinates of the clipped node. An id that is
// missing or names something else gives an empty path, and renderNode() still sets that as the
// clip. Children that are use or image elements add nothing.
QPainterPath clipPathFor(const Ctx &ctx, const QString &id, const QRectF &bbox)
{
    const QZoSvgNode *clip = ctx.doc->namedNode(id);
    if (!clip || clip->tagName() != QLatin1String("clipPath"))
        return QPainterPath();
    QPainterPath out;
    out.setFillRule(Qt::WindingFill);
    for (const QZoSvgNode *c : clip->children()) {
        if (!c->isDrawable() || c->kind() == QZoSvgNode::Use || c->kind() == QZoSvgNode::Image)
            continue;
        QString holder;
        if (svgdom::ownPropertyRef(c, QStringLiteral("display"), holder) == QLatin1String("none"))
            continue;
        QPainterPath p = c->path();
        if (svgdom::computedPropertyRef(c, QStringLiteral("clip-rule"), holder) == QLatin1String("evenodd"))
            p.setFillRule(Qt::OddEvenFill);
        out = out.united(c->localTransform().map(p));
    }
    QTransform t;
    svgstyle::parseTransform(clip->attribute(QStringLiteral("transform")), t);
    if (clip->attribute(QStringLiteral("clipPathUnits")).trimmed() == QLatin1String("objectBoundingBox"))
        t = t * QTransform(bbox.width(), 0, 0, bbox.height(), bbox.x(), bbox.y());
    return t.map(out);
}

void drawImageNode(Ctx &ctx, const QZoSvgNode *node)
{
    const QString href = hrefOf(node);
    QHash<QString, QImage> &cache = QZoSvgTinyDocumentPrivate::of(ctx.doc)->imageCache;
    QImage img;
    // Pictures that fail to decode are stored as null images as well, so a bad href is not decoded
    // again on each repaint. At 64 entries the cache is emptied in full, which bounds its length
    // without tracking use.
    auto known = cache.constFind(href);
    if (known != cache.constEnd()) {
        img = known.value();
    } else {
        if (!decodeDataImage(href, img))
            img = QImage();
        if (cache.size() >= 64)
            cache.clear();
        cache.insert(href, img);
    }
    if (img.isNull())
        return;
    const double x = node->numAttribute(QStringLiteral("x")), y = node->numAttribute(QStringLiteral("y"));
    const double w = node->numAttribute(QStringLiteral("width"), img.width());
    const double h = node->numAttribute(QStringLiteral("height"), img.height());
    if (w <= 0 || h <= 0)
        return;
    QRectF target(x, y, w, h);
    const QString par = node->attribute(QStringLiteral("preserveAspectRatio")).trimmed();
    // Both modes centre the picture. A 100 by 50 image in a 200 by 200 box is drawn 200 by 100 and
    // 50 lower by default; with slice it becomes 400 by 200, starts 100 to the left and is clipped
    // to the box.
    if (!par.startsWith(QLatin1String("none"))) {
        const double s = par.contains(QLatin1String("slice")) ? std::max(w / img.width(), h / img.height())
                                                              : std::min(w / img.width(), h / img.height());
        const QSizeF size(img.width() * s, img.height() * s);
        target = QRectF(QPointF(x + (w - size.width()) / 2, y + (h - size.height()) / 2), size);
        if (par.contains(QLatin1String("slice"))) {
            ctx.p->save();
            ctx.p->setClipRect(QRectF(x, y, w, h), Qt::IntersectClip);
            ctx.p->drawImage(target, img);
            ctx.p->restore();
            return;
        }
    }
    ctx.p->drawImage(target, img);
}

void drawText(Ctx &ctx, const QZoSvgNode *text, const Style &textStyle, double opacity)
{
    for (const svgdom::TextRun &run : svgdom::layoutText(text)) {
        // The run's own style: the text's, refined by the tspans between.
        QVector<const QZoSvgNode *> chain;
        for (const QZoSvgNode *n = run.styleNode; n && n != text; n = n->parentNode())
            chain.prepend(n);
        Style s = textStyle;
        for (const QZoSvgNode *n : chain)
            s = computeStyle(s, n, Declarations(n));
        if (!s.visible)
            continue;
        QPainterPath glyphs;
        glyphs.addText(run.pos, run.font, run.text);
        const QRectF bbox = glyphs.boundingRect();
        QBrush brush;
        if (paintBrush(ctx, s.fill, s, s.fillOpacity * opacity, bbox, brush))
            ctx.p->fillPath(glyphs, brush);
        QPen pen;
        if (makePen(ctx, s, text, QPainterPath(), bbox, opacity, pen))
            ctx.p->strokePath(glyphs, pen);
    }
}

// End decorations of our own editor: 1 arrow, 2 open arrow, 3 circle, 4 square,
// 5 diamond, drawn along the path's tangent, 3 stroke widths long (at least 6 px).
void drawMarker(QPainter *p, int type, const QPointF &at, double angleDeg, double strokeWidth, const QBrush &brush)
{
    if (type < 1 || type > 5)
        return;
    // markerBody() in the writer uses the same rule, so a change here needs one there: width 1
    // gives 6, width 4 gives 12.
    const double size = std::max(3 * strokeWidth, 6.0);
    p->save();
    p->translate(at);
    // angleAtPercent() counts counter-clockwise while QPainter::rotate() turns clockwise, hence
    // the sign.
    p->rotate(-angleDeg);
    QPainterPath shape;
    switch (type) {
    case 1:
        shape.moveTo(0, 0);
        shape.lineTo(-size, -size / 2);
        shape.lineTo(-size, size / 2);
        shape.closeSubpath();
        p->fillPath(shape, brush);
        break;
    case 2: {
        shape.moveTo(-size, -size / 2);
        shape.lineTo(0, 0);
        shape.lineTo(-size, size / 2);
        QPen pen(brush, std::max(strokeWidth, 1.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p->strokePath(shape, pen);
        break;
    }
    case 3:
        shape.addEllipse(QPointF(0, 0), size / 2, size / 2);
        p->fillPath(shape, brush);
        break;
    case 4:
        shape.addRect(QRectF(-size / 2, -size / 2, size, size));
        p->fillPath(shape, brush);
        break;
    default:
        shape.moveTo(size / 2, 0);
        shape.lineTo(0, size / 2);
        shape.lineTo(-size / 2, 0);
        shape.lineTo(0, -size / 2);
        shape.closeSubpath();
        p->fillPath(shape, brush);
        break;
    }
    p->restore();
}

// A path without length has no direction to take, so it gets no markers. The start angle is turned
// by 180 so that the marker points away from the line, as the writer does with its rotated start
// marker.
void drawMarkers(const QZoSvgNode *node, QPainter *p, const QPainterPath &path, const QPen &pen)
{
    const int start = node->attribute(QStringLiteral("kv:marker-start")).toInt();
    const int end = node->attribute(QStringLiteral("kv:marker-end")).toInt();
    if ((start <= 0 && end <= 0) || path.length() <= 0)
        return;
    if (end > 0)
        drawMarker(p, end, path.pointAtPercent(1), path.angleAtPercent(1), pen.widthF(), pen.brush());
    if (start > 0)
        drawMarker(p, start, path.pointAtPercent(0), path.angleAtPercent(0) + 180, pen.widthF(), pen.brush());
}

// kv:stroke-align 0 (inside) and 2 (outside) draw a doubled stroke clipped to the
// shape's inside or outside; anything else strokes on the outline.
void strokeAligned(QPainter *p, const QZoSvgNode *node, const QPainterPath &path, QPen pen)
{
    const QString align = node->attribute(QStringLiteral("kv:stroke-align")).trimmed();
    if (align != QLatin1String("0") && align != QLatin1String("2")) {
        p->strokePath(path, pen);
        return;
    }
    // pen is a copy, so the caller's pen keeps its width and drawMarkers() is not affected by the
    // doubling.
    pen.setWidthF(pen.widthF() * 2);
    p->save();
    if (align == QLatin1String("0")) {
        p->setClipPath(path, Qt::IntersectClip);
    } else {
        QPainterPath outside;
        // The box reaches four doubled widths beyond the outline, which leaves room for the outer
        // half: an original width of 2 gives 16. Box and shape together under the odd-even rule
        // leave the area between them.
        const QRectF box = path.boundingRect().adjusted(-pen.widthF() * 4, -pen.widthF() * 4, pen.widthF() * 4, pen.widthF() * 4);
        outside.addRect(box);
        outside.addPath(path);
        outside.setFillRule(Qt::OddEvenFill);
        p->setClipPath(outside, Qt::IntersectClip);
    }
    p->strokePath(path, pen);
    p->restore();
}

// Draws one image, text or shape. t * base replaces the painter's world transform instead of
// adding to it, so the result does not depend on which node was drawn before.
void drawLeaf(Ctx &ctx, const QZoSvgNode *node, const Style &s, const QTransform &t, double opacity)
{
    ctx.p->setWorldTransform(t * ctx.base);
    if (node->kind() == QZoSvgNode::Image) {
        if (!s.visible)
            return;
        // Images have no brush to carry opacity, so the painter's is used and set back to 1 for
        // the shapes that follow.
        ctx.p->setOpacity(opacity);
        drawImageNode(ctx, node);
        ctx.p->setOpacity(1);
        return;
    }
    // Comes before the visible test because a tspan may be visible inside hidden text; drawText()
    // tests each run.
    if (node->kind() == QZoSvgNode::Text) {
        drawText(ctx, node, s, opacity);
        return;
    }
    if (!s.visible)
        return;
    QPainterPath path = node->path();
    if (path.isEmpty())
        return;
    path.setFillRule(s.fillRule);
    const QRectF bbox = path.boundingRect();
    QBrush brush;
    const bool filled = node->kind() != QZoSvgNode::Line && paintBrush(ctx, s.fill, s, s.fillOpacity * opacity, bbox, brush);
    QPen pen;
    const bool stroked = makePen(ctx, s, node, path, bbox, opacity, pen);
    const bool plainStroke = stroked && !node->hasAttribute(QStringLiteral("kv:stroke-align"));
    // One call for fill and stroke lets the raster engine take its fast paths.
    ctx.p->setPen(plainStroke ? pen : QPen(Qt::NoPen));
    ctx.p->setBrush(filled ? brush : QBrush(Qt::NoBrush));
    if (filled || plainStroke) {
        // The engine's own primitives are much faster than a general path.
        const QZoSvgNode::Kind kind = node->kind();
        // Five elements are a start point and four lines, a plain rectangle; rounded corners add
        // curve elements and go through drawPath().
        if (kind == QZoSvgNode::Rect && path.elementCount() == 5)
            ctx.p->drawRect(bbox);
        else if (kind == QZoSvgNode::Circle || kind == QZoSvgNode::Ellipse)
            ctx.p->drawEllipse(bbox);
        else if (kind == QZoSvgNode::Line && path.elementCount() == 2)
            ctx.p->drawLine(QPointF(path.elementAt(0)), QPointF(path.elementAt(1)));
        else
            ctx.p->drawPath(path);
    }
    if (stroked && !plainStroke)
        strokeAligned(ctx.p, node, path, pen);
    if (stroked)
        drawMarkers(node, ctx.p, path, pen);
}

// Draws the target as if it were a child of the use element, with the style and transform of the
// use. Cycles are stopped in two ways: targets now being drawn are on useStack, and the loop over
// parents catches a use that lies inside its own target.
void renderUse(Ctx &ctx, const QZoSvgNode *use, const Style &style, const QTransform &t)
{
    const QZoSvgNode *target = ctx.doc->namedNode(svgstyle::localReference(hrefOf(use)));
    if (!target || ctx.useStack.size() >= kMaxChain || ctx.useStack.contains(target))
        return;
    for (const QZoSvgNode *p = use; p; p = p->parentNode()) {
        if (p == target)
            return; // a use inside what it shows would never end
    }
    ctx.useStack.append(target);
    if (target->tagName() == QLatin1String("symbol")) {
        QTransform st;
        QVector<double> vb;
        if (svgstyle::parseNumberList(target->attribute(QStringLiteral("viewBox")), vb) && vb.size() == 4 && vb[2] > 0
            && vb[3] > 0) {
            const double w = use->numAttribute(QStringLiteral("width"), vb[2]);
            const double h = use->numAttribute(QStringLiteral("height"), vb[3]);
            const double s = std::min(w / vb[2], h / vb[3]);
            // Each call acts before the ones above it, so a point is moved by the view box origin,
            // scaled, then centred. View box 0 0 10 10 shown at 20 by 40 gives scale 2 and a shift
            // of 10 down.
            st.translate((w - vb[2] * s) / 2, (h - vb[3] * s) / 2);
            st.scale(s, s);
            st.translate(-vb[0], -vb[1]);
        }
        const Style symStyle = computeStyle(style, target, Declarations(target));
        renderChildren(ctx, target, symStyle, st * t);
    } else {
        renderNode(ctx, target, style, t);
    }
    ctx.useStack.removeLast();
}

// Settles what belongs to the node itself in this order: limits, kind, display, transform, style,
// opacity, clip. Once visited passes the limit the rest of the walk draws nothing, also inside
// layers and tiles, as they share the count.
void renderNode(Ctx &ctx, const QZoSvgNode *node, const Style &parentStyle, const QTransform &parentT)
{
    // use elements nest documents inside documents: the stack stays bounded too.
    if (++ctx.visited > QZoSvgTinyDocument::kMaxNodes || ctx.depth >= 2 * QZoSvgTinyDocument::kMaxDepth)
        return;
    struct DepthGuard
    {
        int &depth;
        explicit DepthGuard(int &d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
    } guard(ctx.depth);
    const QZoSvgNode::Kind kind = node->kind();
    if (kind == QZoSvgNode::Defs || kind == QZoSvgNode::Other || kind == QZoSvgNode::Tombstone)
        return;
    if (ctx.options.hideControlPoints && node->id().startsWith(QLatin1String("control_")))
        return;
    const Declarations decl(node);
    QString holder;
    if (decl.getRef(QStringLiteral("display"), holder) == QLatin1String("none"))
        return;
    const QTransform t = node->localTransform() * parentT;
    // A transform that flattens the node to a line or point shows nothing, and the clip code below
    // needs the inverse.
    if (!t.isInvertible() || !std::isfinite(t.determinant()))
        return;
    const Style style = computeStyle(parentStyle, node, decl);
    double opacity = 1;
    svgnum::toNumber(decl.getRef(QStringLiteral("opacity"), holder), opacity);
    opacity = clamp01(opacity);
    if (opacity <= 0)
        return;

    QPainterPath clip;
    const QString clipRef = svgstyle::localReference(decl.get(QStringLiteral("clip-path")));
    bool clipped = false;
    if (!clipRef.isEmpty()) {
        // t times the inverse of parentT is the local transform alone. For nodes that are not
        // drawable, bounds() goes back through its inverse, so that the box is in the node's own
        // coordinates like path().
        const QRectF bbox = node->isDrawable() ? node->path().boundingRect()
                                               : (t * parentT.inverted()).inverted().map(QPolygonF(node->bounds())).boundingRect();
        clip = clipPathFor(ctx, clipRef, bbox);
        // The clip must be set under the node's transform and stays on until the restore at the
        // end, so it also cuts a layer when that is painted.
        ctx.p->save();
        ctx.p->setWorldTransform(t * ctx.base);
        ctx.p->setClipPath(clip, Qt::IntersectClip);
        clipped = true;
    }

    const bool container = kind == QZoSvgNode::Root || kind == QZoSvgNode::Group;
    if (container) {
        QImage *device = ctx.p->device() && ctx.p->device()->devType() == QInternal::Image
                             ? static_cast<QImage *>(ctx.p->device()) : nullptr;
        // Each layer holds a picture of the whole device: only a few may be open at once.
        const bool layered = opacity < 1 && device && ctx.layers < 4
                             && qint64(device->width()) * device->height() * 4 < (qint64(1) << 31);
        // A layer makes overlapping children fade as one picture. Without one, on a device that is
        // not a QImage, with four layers open or with a picture of 2 GiB or more, the opacity is
        // multiplied into each leaf and overlaps show through.
        if (layered) {
            QImage layer(device->size(), QImage::Format_ARGB32_Premultiplied);
            layer.fill(Qt::transparent);
            {
                QPainter lp(&layer);
                lp.setRenderHints(ctx.p->renderHints());
                Ctx sub = ctx;
                sub.p = &lp;
                // The layer has the device's pixel size and a painter without a transform, so it
                // needs the map to device pixels.
                sub.base = ctx.deviceBase;
                ++sub.layers;
                renderChildren(sub, node, style, t);
                ctx.visited = sub.visited;
            }
            ctx.p->save();
            ctx.p->setWorldTransform(QTransform());
            ctx.p->setOpacity(opacity * ctx.inheritedOpacity);
            // The painter works in logical units: a layer 200 pixels wide at a ratio of 2 covers
            // 100.
            const double dpr = device->devicePixelRatioF();
            ctx.p->drawImage(QRectF(0, 0, layer.width() / dpr, layer.height() / dpr), layer);
            ctx.p->restore();
        } else {
            const double saved = ctx.inheritedOpacity;
            ctx.inheritedOpacity *= opacity;
            renderChildren(ctx, node, style, t);
            ctx.inheritedOpacity = saved;
        }
    } else if (kind == QZoSvgNode::Use) {
        const double saved = ctx.inheritedOpacity;
        ctx.inheritedOpacity *= opacity;
        renderUse(ctx, node, style, t);
        ctx.inheritedOpacity = saved;
    } else {
        drawLeaf(ctx, node, style, t, opacity * ctx.inheritedOpacity);
    }
    if (clipped)
        ctx.p->restore();
}

} // namespace

// Restores the caller's painter state at the end. A view box without extent is treated as 1 wide
// or high, so the division for the scale stays finite.
void svgRenderDocument(const QZoSvgTinyDocument *doc, QPainter *painter, const QRectF &target,
                       const SvgRenderOptions &options)
{
    if (!painter || !painter->isActive() || !target.isValid())
        return;
    QRectF vb = doc->viewBox();
    if (vb.width() <= 0)
        vb.setWidth(1);
    if (vb.height() <= 0)
        vb.setHeight(1);
    double sx = target.width() / vb.width();
    double sy = target.height() / vb.height();
    double tx = target.x(), ty = target.y();
    const QString par = doc->root()->attribute(QStringLiteral("preserveAspectRatio")).simplified();
    if (options.aspect != SvgRenderOptions::Stretch && !par.startsWith(QLatin1String("none"))) {
        const bool slice = par.contains(QLatin1String("slice"));
        // One factor for both axes; what is left over is shared out by the alignment. A 100 by 100
        // view box in a 200 by 100 target has scale 1 and freeX 100, so by default it moves 50
        // right; with slice the scale is 2, freeY is -100 and it moves 50 up.
        const double s = slice ? std::max(sx, sy) : std::min(sx, sy);
        const QString align = par.isEmpty() ? QStringLiteral("xMidYMid") : par.section(QLatin1Char(' '), 0, 0);
        const double freeX = target.width() - vb.width() * s;
        const double freeY = target.height() - vb.height() * s;
        tx += align.contains(QLatin1String("xMid")) ? freeX / 2 : align.contains(QLatin1String("xMax")) ? freeX : 0;
        ty += align.contains(QLatin1String("YMid")) ? freeY / 2 : align.contains(QLatin1String("YMax")) ? freeY : 0;
        sx = sy = s;
    }
    const QTransform viewBoxMap = QTransform::fromTranslate(-vb.x(), -vb.y()) * QTransform::fromScale(sx, sy)
                                  * QTransform::fromTranslate(tx, ty);
    painter->save();
    if (options.clip)
        painter->setClipRect(target, Qt::IntersectClip);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    Ctx ctx;
    ctx.doc = doc;
    ctx.p = painter;
    // The caller's transform is folded in because drawLeaf() replaces the world transform.
    // deviceBase also has the painter's mapping to the device, which layers need since they are
    // drawn at pixel level.
    ctx.base = viewBoxMap * painter->worldTransform();
    ctx.deviceBase = viewBoxMap * painter->deviceTransform();
    ctx.options = options;
    Style initial;
    initial.fill.kind = svgstyle::Paint::Color;
    initial.fill.color = Qt::black;
    initial.stroke.kind = svgstyle::Paint::None;
    renderNode(ctx, doc->root(), initial, QTransform());
    painter->restore();
}
