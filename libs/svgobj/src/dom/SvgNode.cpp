/*
 * Implements the element node of an SVG document tree: attributes are stored as text, and
 * geometry, style, text layout, transforms and bounds are worked out from them on demand. Writes
 * go through setAttribute or removeAttribute, which end in changed(), so that cached results are
 * dropped or outdated. Property lookups read the style attribute first, then the plain attribute,
 * and climb the parents where the property inherits. Geometry runs from path() in local
 * coordinates through documentTransform() to shape() and bounds(). A node removed from the tree
 * turns into a Tombstone in place, so code still holding a pointer gets empty answers from it.
 */
#include "SvgDocumentPrivate.h"

#include "SvgNumbers.h"
#include "SvgStyle.h"
#include "svgobj/SvgPathData.h"

#include <QtCore/QBuffer>
#include <QtGui/QImageReader>
#include <QtGui/QFontMetricsF>
#include <QtGui/QGradient>
#include <QtGui/QImage>

#include <cmath>

// Scratch state for one bounds() call, handed by reference through the whole recursion. It starts
// fresh with each call, so nothing in it can go stale when the document changes.
struct QZoSvgNode::BoundsWork
{
    // The use targets being measured right now, kept as a stack. Meeting one of them again means a
    // reference loop, and the nesting stops at 16.
    QVector<const QZoSvgNode *> uses;
    // use elements may show the same subtree many times over: the work is capped
    // like drawing is.
    int budget = QZoSvgTinyDocument::kMaxNodes;
    // Finished target boxes in the coordinates of the target's parent. They are polygons because
    // undoing a rotation turns a rectangle into four slanted corners, which a QRectF could not
    // hold.
    QHash<const QZoSvgNode *, QPolygonF> useBoxes;
    // Current recursion depth, raised and lowered by DepthGuard in boundsGuarded().
    int depth = 0;
};

namespace {

const QString kId = QStringLiteral("id");

// Refuses NaN, infinities and magnitudes above kMaxMagnitude. setNumAttribute(), setPoints() and
// translate() ask this before they write, so a bad number leaves the attribute as it was.
bool finiteNumber(double v)
{
    return std::isfinite(v) && std::fabs(v) <= svgnum::kMaxMagnitude;
}

// Decides what a percentage is measured against. Names in neither list, such as r or an empty
// name, fall to Other and use the diagonal in percentBaseFor(). The lists are static so that they
// are built once, as this runs for many length lookups.
svgstyle::Axis axisOf(const QString &name)
{
    static const QStringList xs = {QStringLiteral("x"), QStringLiteral("cx"), QStringLiteral("x1"), QStringLiteral("x2"),
                                   QStringLiteral("width"), QStringLiteral("rx"), QStringLiteral("dx"), QStringLiteral("fx")};
    static const QStringList ys = {QStringLiteral("y"), QStringLiteral("cy"), QStringLiteral("y1"), QStringLiteral("y2"),
                                   QStringLiteral("height"), QStringLiteral("ry"), QStringLiteral("dy"), QStringLiteral("fy")};
    if (xs.contains(name))
        return svgstyle::Axis::X;
    if (ys.contains(name))
        return svgstyle::Axis::Y;
    return svgstyle::Axis::Other;
}

// The alpha channel is dropped here, so callers must write a separate opacity attribute when the
// colour is not opaque.
QString colorText(const QColor &c)
{
    return c.name(QColor::HexRgb);
}

// Three decimals are finer than one step of an 8-bit alpha (about 0.0039). An alpha of 128 is
// 128/255 = 0.50196 and is rounded to 0.502.
QString opacityText(double alpha)
{
    return svgnum::format(std::round(alpha * 1000) / 1000);
}

} // namespace

namespace svgdom {

// The result points into holder, so holder must outlive it and must not be reused while the result
// is still needed. A declaration in style wins over the attribute of the same name, which is why
// setters remove the declaration before they write the attribute.
QStringRef ownPropertyRef(const QZoSvgNode *node, const QString &name, QString &holder)
{
    holder = node->attribute(QStringLiteral("style"));
    QStringRef value;
    if (!holder.isEmpty() && svgstyle::findDeclarationRef(holder, name, value))
        return value;
    holder = node->attribute(name);
    return QStringRef(&holder).trimmed();
}

// The copy made by toString() is needed because the local holder dies on return.
QString ownProperty(const QZoSvgNode *node, const QString &name)
{
    QString holder;
    return ownPropertyRef(node, name, holder).toString();
}

// Holder is overwritten at each step up the tree, and the returned reference belongs to the last
// node looked at. An empty result means that no node on the way gave a usable value.
QStringRef computedPropertyRef(const QZoSvgNode *node, const QString &name, QString &holder)
{
    const bool inherited = svgstyle::isInherited(name);
    for (const QZoSvgNode *n = node; n; n = n->parentNode()) {
        const QStringRef v = ownPropertyRef(n, name, holder);
        if (!v.isEmpty() && v != QLatin1String("inherit"))
            return v;
        // A property that does not inherit stops at the first node, unless its value is the word
        // inherit, which sends the search one parent up. Inherited properties keep climbing
        // through empty values until the root has been tried.
        if (!inherited && v != QLatin1String("inherit"))
            break;
    }
    return QStringRef();
}

QString computedProperty(const QZoSvgNode *node, const QString &name)
{
    QString holder;
    return computedPropertyRef(node, name, holder).toString();
}

// Gives the length that 100% stands for. Without a document the box is empty and the base is 0.
double percentBaseFor(const QZoSvgNode *node, const QString &name)
{
    QZoSvgTinyDocument *doc = node->document();
    const QRectF box = doc ? doc->viewBox() : QRectF();
    switch (axisOf(name)) {
    case svgstyle::Axis::X: return box.width();
    case svgstyle::Axis::Y: return box.height();
    // The normalised diagonal that SVG uses for lengths tied to neither axis. A view box of 300 by
    // 400 gives sqrt((90000 + 160000) / 2), about 353.55.
    default: return std::sqrt((box.width() * box.width() + box.height() * box.height()) / 2);
    }
}

// Builds the font from computed properties, so a tspan picks up what its text element or a group
// sets. Bold can come from the weight or from a family name.
QFont fontFor(const QZoSvgNode *node)
{
    QFont font;
    QString family = computedProperty(node, QStringLiteral("font-family"));
    bool bold = false;
    if (!family.isEmpty()) {
        QStringList families;
        for (QString f : family.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            f = f.trimmed();
            if (f.size() >= 2 && (f.startsWith(QLatin1Char('\'')) || f.startsWith(QLatin1Char('"'))))
                f = f.mid(1, f.size() - 2);
            // PostScript names: "Family-BoldMT" → "Family" bold; "TimesNewRomanPS" → spaced words.
            const int dash = f.indexOf(QLatin1Char('-'));
            // Only a hyphenated name without spaces is taken apart. "TimesNewRomanPS-BoldMT" sets
            // bold from "BoldMT", is cut to "TimesNewRomanPS", loses "PS", and gets a space
            // wherever a capital follows a small letter, ending as "Times New Roman".
            if (dash > 0 && !f.contains(QLatin1Char(' '))) {
                const QString styleName = f.mid(dash + 1);
                bold = bold || styleName.contains(QLatin1String("Bold"), Qt::CaseInsensitive);
                f = f.left(dash);
                if (f.endsWith(QLatin1String("PS")))
                    f.chop(2);
                QString spaced;
                for (int i = 0; i < f.size(); ++i) {
                    if (i > 0 && f[i].isUpper() && f[i - 1].isLower())
                        spaced += QLatin1Char(' ');
                    spaced += f[i];
                }
                f = spaced;
            }
            if (f == QLatin1String("sans-serif"))
                f = QStringLiteral("DejaVu Sans");
            else if (f == QLatin1String("serif"))
                f = QStringLiteral("DejaVu Serif");
            else if (f == QLatin1String("monospace"))
                f = QStringLiteral("DejaVu Sans Mono");
            families.append(f);
        }
        if (!families.isEmpty()) {
            font.setFamily(families.first());
            font.setFamilies(families);
        }
    } else {
        font.setFamily(QStringLiteral("DejaVu Sans"));
    }
    double size = 16;
    const QString sizeText = computedProperty(node, QStringLiteral("font-size"));
    double parsed = 0;
    // The 16 passed here is the base for relative sizes, so they do not build on the parent's
    // size. Zero, negative and unreadable sizes keep the default of 16, and very large ones stop
    // at 10000.
    if (!sizeText.isEmpty() && svgstyle::parseLength(sizeText, 16, parsed) && parsed > 0)
        size = std::min(parsed, 10000.0);
    // Pixel sizes are whole numbers and must be above zero. 12.5 becomes 13, and 0.3 would round
    // to 0 but is raised to 1.
    font.setPixelSize(std::max(1, int(std::lround(size))));
    const QString weight = computedProperty(node, QStringLiteral("font-weight"));
    // toInt() gives 0 for words such as normal, so only a numeric weight of 600 or more passes the
    // last test.
    if (bold || weight == QLatin1String("bold") || weight == QLatin1String("bolder") || weight.toInt() >= 600)
        font.setBold(true);
    const QString style = computedProperty(node, QStringLiteral("font-style"));
    if (style == QLatin1String("italic") || style == QLatin1String("oblique"))
        font.setItalic(true);
    return font;
}

namespace {

// Line breaks vanish, and each run of tabs and spaces becomes one space. A space at either end is
// kept, since it may separate this piece from the neighbouring run: "Hello " followed by a tspan
// "world" must not become "Helloworld". layoutText() trims the two outer ends later.
QString collapse(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool space = false;
    for (QChar c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            continue;
        if (c == QLatin1Char('\t') || c == QLatin1Char(' ')) {
            space = true;
            continue;
        }
        if (space && !out.isEmpty())
            out += QLatin1Char(' ');
        else if (space && out.isEmpty())
            out += QLatin1Char(' ');
        space = false;
        out += c;
    }
    if (space)
        out += QLatin1Char(' ');
    return out;
}

// A blank or unreadable value gives 0. The present flag lets collectRuns() tell an absent x, which
// leaves the pen alone, from x="0", which moves it to the left edge.
double firstLength(const QZoSvgNode *node, const QString &name, bool *present = nullptr)
{
    const QString v = node->attribute(name);
    double out = 0;
    const bool ok = !v.trimmed().isEmpty() && svgstyle::parseLength(v, percentBaseFor(node, name), out);
    if (present)
        *present = ok;
    return ok ? out : 0;
}

// Walks the text subtree in document order and appends one run per piece of text. The pen is
// shared by reference, so each piece starts where the previous one ended, even across nested
// elements.
void collectRuns(const QZoSvgNode *node, QVector<TextRun> &runs, QPointF &pen, bool top)
{
    bool hasX = false, hasY = false;
    const double x = firstLength(node, QStringLiteral("x"), &hasX);
    const double y = firstLength(node, QStringLiteral("y"), &hasY);
    if (hasX)
        pen.setX(x);
    if (hasY)
        pen.setY(y);
    // dx and dy are added after x and y have placed the pen. With x="10" and dx="3" the run starts
    // at 13.
    pen += QPointF(firstLength(node, QStringLiteral("dx")), firstLength(node, QStringLiteral("dy")));
    // A hidden nested element adds no runs and no width, but its x, y, dx and dy have already
    // moved the pen. The element that layout started from is exempt, so a hidden text can still be
    // measured.
    if (!top && !node->isVisible())
        return;
    const QFont font = fontFor(node);
    // The pen marks the left end of the baseline, and each run keeps the font and node it came
    // from. Text that collapses to nothing adds no run.
    auto addRun = [&](const QString &raw) {
        const QString t = collapse(raw);
        if (t.isEmpty())
            return;
        const double advance = QFontMetricsF(font).horizontalAdvance(t);
        runs.append(TextRun{t, pen, font, node, advance});
        pen.rx() += advance;
    };
    addRun(node->text());
    for (const QZoSvgNode *child : node->children()) {
        if (child->tagName() == QLatin1String("tspan") || child->tagName() == QLatin1String("a"))
            collectRuns(child, runs, pen, false);
        // A tail is the text after the child's end tag. It belongs to the parent, so it is laid
        // out with this node's font, and it counts even when the child itself is of a kind that is
        // not laid out.
        addRun(child->tail());
    }
}

} // namespace

// Returns the runs in the element's own coordinates, before any transform. The trimming and
// anchoring below need the finished list, because they depend on the first run, the last run and
// the total extent.
QVector<TextRun> layoutText(const QZoSvgNode *text)
{
    QVector<TextRun> runs;
    QPointF pen;
    collectRuns(text, runs, pen, true);
    if (runs.isEmpty())
        return runs;
    // Leading and trailing spaces of the whole text are not drawn.
    if (runs.first().text.startsWith(QLatin1Char(' '))) {
        runs.first().text.remove(0, 1);
        runs.first().advance = QFontMetricsF(runs.first().font).horizontalAdvance(runs.first().text);
        for (int i = 1; i < runs.size(); ++i)
            runs[i].pos.rx() -= 0; // positions of later runs keep what the layout gave them
    }
    // Trimming shortens a run but never removes it, so last() still exists here. If the only run
    // was a single space, the step above has already emptied it and this test fails.
    if (runs.last().text.endsWith(QLatin1Char(' '))) {
        runs.last().text.chop(1);
        runs.last().advance = QFontMetricsF(runs.last().font).horizontalAdvance(runs.last().text);
    }
    const QString anchor = computedProperty(text, QStringLiteral("text-anchor"));
    if (anchor == QLatin1String("middle") || anchor == QLatin1String("end")) {
        // The extent is taken over all runs because nested x values can place a later run to the
        // left of an earlier one. For runs covering 10 to 110, middle shifts them by 50 and end by
        // 100, so the text starts at -40 or -90.
        double left = runs.first().pos.x(), right = left;
        for (const TextRun &r : runs) {
            left = std::min(left, r.pos.x());
            right = std::max(right, r.pos.x() + r.advance);
        }
        const double shift = anchor == QLatin1String("middle") ? (right - left) / 2 : right - left;
        for (TextRun &r : runs)
            r.pos.rx() -= shift;
    }
    return runs;
}

// Measures with font metrics instead of glyph outlines, so the height depends on the font and not
// on which letters occur. The run position is on the baseline, hence the ascent above it and the
// descent below. Text without runs gives a null rectangle.
QRectF textBox(const QZoSvgNode *text)
{
    QRectF box;
    bool any = false;
    for (const TextRun &r : layoutText(text)) {
        const QFontMetricsF fm(r.font);
        const QRectF b(r.pos.x(), r.pos.y() - fm.ascent(), r.advance, fm.ascent() + fm.descent());
        box = any ? box.united(b) : b;
        any = true;
    }
    return box;
}

} // namespace svgdom

QZoSvgNode::QZoSvgNode(QZoSvgTinyDocumentPrivate *doc, Kind kind, const QString &tag)
    : m_doc(doc), m_tag(tag), m_kind(kind)
{
}

QZoSvgNode::~QZoSvgNode() = default;

// A tombstone still holds m_doc internally but reports no document, so callers have to expect
// null.
QZoSvgTinyDocument *QZoSvgNode::document() const
{
    return m_kind == Tombstone ? nullptr : m_doc->q;
}

// Compares lengths first, which settles most mismatches cheaply. The index holds only until the
// attribute list changes, so it must be looked up again after a set or remove.
int QZoSvgNode::attributeIndex(const QString &name) const
{
    const int size = name.size();
    for (int i = 0; i < m_attrs.size(); ++i) {
        const QString &n = m_attrs[i].name;
        if (n.size() == size && n == name)
            return i;
    }
    return -1;
}

void QZoSvgNode::changed(bool geometry)
{
    // Percentages are resolved against the document's view box, so a change on the root can affect
    // paths on other nodes. Raising the epoch outdates their caches without visiting them, because
    // path() compares epochs.
    if (m_kind == Root)
        ++m_doc->geometryEpoch;
    if (geometry) {
        m_pathValid = false;
        m_pathCache = QPainterPath();
    }
    m_doc->touch();
}

// Empties the node but does not delete it. Children are only dropped from the list here and are
// not buried themselves; setAttribute() calls the document's buryTree() when it needs the children
// gone as well.
void QZoSvgNode::bury()
{
    m_kind = Tombstone;
    // Assigning fresh containers lets go of the storage, whereas clear() may keep the capacity.
    m_attrs = QVector<SvgAttribute>();
    m_children = QVector<QZoSvgNode *>();
    m_text = QString();
    m_tail = QString();
    m_tag = QString();
    m_pathCache = QPainterPath();
    m_shapeCache = QPainterPath();
    m_parent = nullptr;
    m_doc->cloneOrigins.remove(this);
    m_attached = false;
}

// Returns a filtered copy, so a caller can change the tree while looping over the result. Nodes
// whose tag starts with '#' are held in m_children but are not shown to callers.
QVector<QZoSvgNode *> QZoSvgNode::children() const
{
    if (m_kind == Tombstone)
        return {};
    QVector<QZoSvgNode *> out;
    out.reserve(m_children.size());
    for (QZoSvgNode *c : m_children) {
        if (!c->m_tag.startsWith(QLatin1Char('#')))
            out.append(c);
    }
    return out;
}

bool QZoSvgNode::hasAttribute(const QString &name) const
{
    return m_kind != Tombstone && attributeIndex(name) >= 0;
}

QStringList QZoSvgNode::attributeNames() const
{
    QStringList names;
    for (const SvgAttribute &a : m_attrs)
        names.append(a.name);
    return names;
}

void QZoSvgNode::removeAttribute(const QString &name)
{
    if (m_kind == Tombstone)
        return;
    const int i = attributeIndex(name);
    if (i < 0)
        return;
    m_attrs.remove(i);
    // The id of an attached node feeds the lookup that references use, so the document must
    // rebuild its index once the attribute is gone.
    if (name == kId && m_attached)
        m_doc->reindex();
    changed();
}

QString QZoSvgNode::attribute(const QString &name) const
{
    if (m_kind == Tombstone)
        return QString();
    // On text and tspan, "value" is not a stored attribute but the text content. For a text "a"
    // with a tspan "b" followed by "c", it yields "abc". A child with a '#' tag adds only the text
    // after it.
    if (name == QLatin1String("value") && (m_kind == Text || m_tag == QLatin1String("tspan"))) {
        QString all = m_text;
        for (const QZoSvgNode *c : m_children) {
            if (!c->m_tag.startsWith(QLatin1Char('#')))
                all += c->attribute(name);
            all += c->m_tail;
        }
        return all;
    }
    const int i = attributeIndex(name);
    return i < 0 ? QString() : m_attrs[i].value;
}

void QZoSvgNode::setAttribute(const QString &name, const QString &value)
{
    if (m_kind == Tombstone || name.isEmpty())
        return;
    // Writing the content replaces the whole subtree. Old children are buried, so pointers to
    // former tspans now refer to tombstones, and the reindex follows because those children may
    // have carried ids.
    if (name == QLatin1String("value") && (m_kind == Text || m_tag == QLatin1String("tspan"))) {
        for (QZoSvgNode *c : m_children)
            m_doc->buryTree(c);
        m_children.clear();
        m_text = value;
        if (m_attached)
            m_doc->reindex();
        changed();
        return;
    }
    const int i = attributeIndex(name);
    if (i >= 0) {
        // Equal text is skipped only when no exact number is stored. Otherwise the number may be
        // finer than the text, and setting the text must still discard it so that the text becomes
        // the value.
        if (m_attrs[i].value == value && !m_attrs[i].exact())
            return;
        m_attrs[i].value = value;
        m_attrs[i].number = qQNaN();
    } else {
        m_attrs.append(SvgAttribute{name, value});
    }
    if (name == kId && m_attached) {
        // The old id text has already been overwritten, so entries are found by the node they
        // point to and not by their key.
        m_doc->ids.removeIf([this](const QString &, const QZoSvgNode *n) { return n == this; });
        if (!value.isEmpty())
            m_doc->ids.insert(value, this);
        m_doc->reindex();
    }
    changed();
}

// Stores both the formatted text and the full double. translate() reads the double back, so a long
// series of small moves does not pile up rounding from the text.
void QZoSvgNode::setNumAttribute(const QString &name, double value)
{
    if (m_kind == Tombstone || !finiteNumber(value))
        return;
    setAttribute(name, svgnum::format(value));
    // The number goes in after setAttribute(), which resets it to NaN. The index may be -1, for
    // example when "value" on a text element was stored as content and not as an attribute.
    const int i = attributeIndex(name);
    if (i >= 0) {
        m_attrs[i].number = value;
    }
}

double QZoSvgNode::numAttribute(const QString &name) const
{
    return numAttribute(name, 0);
}

// The default covers an absent or unreadable attribute. A tombstone gives 0 whatever default was
// passed.
double QZoSvgNode::numAttribute(const QString &name, double defaultValue) const
{
    if (m_kind == Tombstone)
        return 0;
    const int i = attributeIndex(name);
    if (i < 0)
        return defaultValue;
    if (m_attrs[i].exact())
        return m_attrs[i].number;
    double out = 0;
    if (!svgstyle::parseLength(m_attrs[i].value, svgdom::percentBaseFor(this, name), out))
        return defaultValue;
    return out;
}

// Looks at the node's own display and visibility only, so a child of a hidden group can still
// report true. Each reference is compared before holder is reused for the next one.
bool QZoSvgNode::isVisible() const
{
    if (m_kind == Tombstone)
        return false;
    QString holder;
    return svgdom::ownPropertyRef(this, QStringLiteral("display"), holder) != QLatin1String("none")
           && svgdom::ownPropertyRef(this, QStringLiteral("visibility"), holder) != QLatin1String("hidden");
}

bool QZoSvgNode::isDrawable() const
{
    switch (m_kind) {
    case Rect: case Circle: case Ellipse: case Line: case Polyline: case Polygon: case Path: case Text: case Image: case Use:
        return true;
    default:
        return false;
    }
}

// Hiding goes through display alone. Showing removes only the values that hide, so a display of
// inline or a visibility of visible is left as it is.
void QZoSvgNode::setVisible(bool visible)
{
    if (m_kind == Tombstone)
        return;
    auto dropFromStyle = [this](const QString &prop) {
        const QString style = attribute(QStringLiteral("style"));
        if (style.isEmpty())
            return;
        auto decls = svgstyle::parseDeclarations(style);
        bool found = false;
        // Runs backwards so that removing an entry does not shift those still to be checked, and
        // duplicates of the property all go.
        for (int i = decls.size() - 1; i >= 0; --i) {
            if (decls[i].first == prop) {
                decls.remove(i);
                found = true;
            }
        }
        if (found) {
            if (decls.isEmpty())
                removeAttribute(QStringLiteral("style"));
            else
                setAttribute(QStringLiteral("style"), svgstyle::declarationsToString(decls));
        }
    };
    if (!visible) {
        // The style declaration has to go first, as it would override the attribute written next.
        dropFromStyle(QStringLiteral("display"));
        setAttribute(QStringLiteral("display"), QStringLiteral("none"));
        return;
    }
    // ownProperty() may have found none in style while the attribute holds another none beneath
    // it. Both places are therefore cleared, the second after its own check.
    if (svgdom::ownProperty(this, QStringLiteral("display")) == QLatin1String("none")) {
        dropFromStyle(QStringLiteral("display"));
        if (attribute(QStringLiteral("display")).trimmed() == QLatin1String("none"))
            removeAttribute(QStringLiteral("display"));
    }
    if (svgdom::ownProperty(this, QStringLiteral("visibility")) == QLatin1String("hidden")) {
        dropFromStyle(QStringLiteral("visibility"));
        if (attribute(QStringLiteral("visibility")).trimmed() == QLatin1String("hidden"))
            removeAttribute(QStringLiteral("visibility"));
    }
}

// Maps the node's coordinates to its parent's. In Qt the left factor of a product is applied to a
// point first, while calls on one QTransform act in reverse, the last call first.
QTransform QZoSvgNode::localTransform() const
{
    if (m_kind == Tombstone || m_kind == Root)
        return QTransform();
    QTransform t;
    svgstyle::parseTransform(attribute(QStringLiteral("transform")), t);
    if (m_kind == Group && m_tag == QLatin1String("svg")) {
        // A nested viewport: x/y place it, its viewBox maps onto width × height.
        const double x = numAttribute(QStringLiteral("x"));
        const double y = numAttribute(QStringLiteral("y"));
        QTransform viewport;
        viewport.translate(x, y);
        QVector<double> vb;
        if (svgstyle::parseNumberList(attribute(QStringLiteral("viewBox")), vb) && vb.size() == 4 && vb[2] > 0 && vb[3] > 0) {
            const double w = numAttribute(QStringLiteral("width"), vb[2]);
            const double h = numAttribute(QStringLiteral("height"), vb[3]);
            // One scale for both axes keeps the proportions, and the spare room is split evenly. A
            // 200 by 100 viewport with viewBox "0 0 50 50" gives s = min(4, 2) = 2 and a left
            // margin of (200 - 100) / 2 = 50, so (50, 50) lands on (150, 100).
            const double s = std::min(w / vb[2], h / vb[3]);
            viewport.translate((w - vb[2] * s) / 2, (h - vb[3] * s) / 2);
            viewport.scale(s, s);
            viewport.translate(-vb[0], -vb[1]);
        }
        return viewport * t;
    }
    if (m_kind == Group && m_doc->options.apparatusAttributes) {
        // translate(x, y) · rotate(angle, pivot) · transform, in SVG order.
        QTransform rotate;
        const double angle = numAttribute(QStringLiteral("rotate_angle"));
        if (angle != 0) {
            const double px = numAttribute(QStringLiteral("rotate_x"));
            const double py = numAttribute(QStringLiteral("rotate_y"));
            rotate.translate(px, py);
            rotate.rotate(angle);
            rotate.translate(-px, -py);
        }
        QTransform offset;
        offset.translate(numAttribute(QStringLiteral("x")), numAttribute(QStringLiteral("y")));
        return t * rotate * offset;
    }
    if (m_kind == Use) {
        QTransform offset;
        offset.translate(numAttribute(QStringLiteral("x")), numAttribute(QStringLiteral("y")));
        // The offset lies inside the transform: with x="10" and scale(2) the content is placed at
        // 20, not at 10.
        return offset * t;
    }
    return t;
}

// Multiplies from the nearest parent outwards, so inner transforms are applied first. The root is
// left out because its own transform is the identity.
QTransform QZoSvgNode::parentDocumentTransform() const
{
    QTransform t;
    for (const QZoSvgNode *p = m_parent; p && p->m_kind != Root; p = p->m_parent)
        t = t * p->localTransform();
    return t;
}

QTransform QZoSvgNode::documentTransform() const
{
    if (m_kind == Tombstone)
        return QTransform();
    return localTransform() * parentDocumentTransform();
}

// Without a stroke paint the width is 0, whatever stroke-width says. With one, a missing or
// unreadable width counts as 1 and a negative one as 0.
double QZoSvgNode::strokeWidth() const
{
    if (m_kind == Tombstone)
        return 0;
    QString holder;
    const svgstyle::Paint paint = svgstyle::parsePaint(svgdom::computedPropertyRef(this, QStringLiteral("stroke"), holder));
    if (paint.kind == svgstyle::Paint::Invalid || paint.kind == svgstyle::Paint::None)
        return 0;
    const QStringRef w = svgdom::computedPropertyRef(this, QStringLiteral("stroke-width"), holder);
    double out = 1;
    // The empty name selects the diagonal as the percentage base, as stroke width belongs to
    // neither axis.
    if (!w.isEmpty() && !svgstyle::parseLength(w, svgdom::percentBaseFor(this, QString()), out))
        out = 1;
    return std::max(0.0, out);
}

QPolygonF QZoSvgNode::points() const
{
    if (m_kind != Polyline && m_kind != Polygon)
        return QPolygonF();
    QVector<double> values;
    svgstyle::parseNumberList(attribute(QStringLiteral("points")), values, 2 * CSvgPathData::kMaxPoints);
    QPolygonF poly;
    poly.reserve(values.size() / 2);
    // Reads the numbers in pairs and leaves out a last one without a partner: "1,2 3,4 5" gives
    // two points.
    for (int i = 0; i + 1 < values.size(); i += 2)
        poly.append(QPointF(values[i], values[i + 1]));
    return poly;
}

// Text is assembled completely before it is written, so one number out of range returns false and
// leaves the old points in place. An empty polygon is accepted and clears the shape.
bool QZoSvgNode::setPoints(const QPolygonF &points)
{
    if (m_kind != Polyline && m_kind != Polygon)
        return false;
    QString text;
    for (const QPointF &p : points) {
        if (!finiteNumber(p.x()) || !finiteNumber(p.y()))
            return false;
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += svgnum::format(p.x()) + QLatin1Char(',') + svgnum::format(p.y());
    }
    setAttribute(QStringLiteral("points"), text);
    return true;
}

// Outline in the node's own coordinates, without any transform. The cache holds while the node has
// not changed and the document's epoch is the one it was built under.
QPainterPath QZoSvgNode::path() const
{
    if (m_kind == Tombstone)
        return QPainterPath();
    if (m_pathValid && m_pathEpoch == m_doc->geometryEpoch)
        return m_pathCache;
    QPainterPath p;
    // Works like numAttribute() but also reports whether the attribute was there and readable. The
    // radius rules below need that difference between absent and zero.
    auto len = [this](const QString &key, double fallback = 0, bool *ok = nullptr) {
        const int i = attributeIndex(key);
        if (i < 0) {
            if (ok)
                *ok = false;
            return fallback;
        }
        if (m_attrs[i].exact()) {
            if (ok)
                *ok = true;
            return m_attrs[i].number;
        }
        double v = 0;
        const bool good = svgstyle::parseLength(m_attrs[i].value, svgdom::percentBaseFor(this, key), v);
        if (ok)
            *ok = good;
        return good ? v : fallback;
    };
    switch (m_kind) {
    case Rect: {
        const double x = len(QStringLiteral("x")), y = len(QStringLiteral("y")), w = len(QStringLiteral("width")), h = len(QStringLiteral("height"));
        bool hasRx = false, hasRy = false;
        double rx = len(QStringLiteral("rx"), 0, &hasRx), ry = len(QStringLiteral("ry"), 0, &hasRy);
        if (w > 0 && h > 0) {
            // A missing or negative radius takes the other one, and only then are both limited to
            // half the side. A 40 by 10 rectangle with just rx="8" gets ry = 8, which is then cut
            // to 5, while rx stays 8.
            if (!hasRx || rx < 0)
                rx = (hasRy && ry > 0) ? ry : 0;
            if (!hasRy || ry < 0)
                ry = rx;
            rx = std::min(rx, w / 2);
            ry = std::min(ry, h / 2);
            if (rx > 0 && ry > 0)
                p.addRoundedRect(QRectF(x, y, w, h), rx, ry);
            else
                p.addRect(QRectF(x, y, w, h));
        }
        break;
    }
    case Circle: {
        const double r = len(QStringLiteral("r"));
        if (r > 0)
            p.addEllipse(QPointF(len(QStringLiteral("cx")), len(QStringLiteral("cy"))), r, r);
        break;
    }
    case Ellipse: {
        bool hasRx = false, hasRy = false;
        double rx = len(QStringLiteral("rx"), 0, &hasRx), ry = len(QStringLiteral("ry"), 0, &hasRy);
        // A single given radius is used for both axes. If both are absent they stay 0 and nothing
        // is drawn.
        if (!hasRx)
            rx = ry;
        if (!hasRy)
            ry = rx;
        if (rx > 0 && ry > 0)
            p.addEllipse(QPointF(len(QStringLiteral("cx")), len(QStringLiteral("cy"))), rx, ry);
        break;
    }
    case Line:
        p.moveTo(len(QStringLiteral("x1")), len(QStringLiteral("y1")));
        p.lineTo(len(QStringLiteral("x2")), len(QStringLiteral("y2")));
        break;
    case Polyline:
    case Polygon: {
        const QPolygonF poly = points();
        if (!poly.isEmpty()) {
            p.moveTo(poly.first());
            for (int i = 1; i < poly.size(); ++i)
                p.lineTo(poly[i]);
            if (m_kind == Polygon)
                p.closeSubpath();
        }
        break;
    }
    case Path: {
        p = CSvgPathData::painterPath(attribute(QStringLiteral("d")));
        break;
    }
    // Text is represented by its layout box and not by glyph outlines, so hit areas and bounds
    // cover the gaps between letters too.
    case Text:
        p.addRect(svgdom::textBox(this));
        break;
    case Image: {
        const double w = len(QStringLiteral("width")), h = len(QStringLiteral("height"));
        if (w > 0 && h > 0)
            p.addRect(QRectF(len(QStringLiteral("x")), len(QStringLiteral("y")), w, h));
        break;
    }
    default:
        break;
    }
    QString holder;
    // Set after the switch because the Path case replaces the whole object. It must be set
    // explicitly, as QPainterPath starts with the even-odd rule whereas SVG defaults to nonzero.
    if (svgdom::computedPropertyRef(this, QStringLiteral("fill-rule"), holder) == QLatin1String("evenodd"))
        p.setFillRule(Qt::OddEvenFill);
    else
        p.setFillRule(Qt::WindingFill);
    m_pathCache = p;
    m_pathValid = true;
    m_pathEpoch = m_doc->geometryEpoch;
    return p;
}

bool QZoSvgNode::setPath(const QPainterPath &path)
{
    if (m_kind != Path)
        return false;
    setAttribute(QStringLiteral("d"), CSvgPathData::fromPainterPath(path));
    return true;
}

// The outline in document coordinates. For a use, only a drawable target that is not itself a use
// gives an outline; a group or another use as target gives an empty path here.
QPainterPath QZoSvgNode::shape() const
{
    if (m_kind == Tombstone)
        return QPainterPath();
    if (m_kind == Use) {
        QZoSvgNode *ref = m_doc->ids.value(svgstyle::localReference(attribute(QStringLiteral("href")).isEmpty()
                                                                       ? attribute(QStringLiteral("xlink:href"))
                                                                       : attribute(QStringLiteral("href"))));
        if (!ref || !ref->m_attached)
            return QPainterPath();
        // The referenced element drawn in the use element's place.
        QPainterPath out;
        // The target's own transform is kept but its parents' transforms are not, since the target
        // is drawn where the use stands.
        const QTransform t = ref->localTransform() * documentTransform();
        if (ref->isDrawable() && ref->m_kind != Use)
            out = t.map(ref->path());
        return out;
    }
    // Keyed on the document's content revision and not on this node's own state, because moving an
    // ancestor changes the result too.
    if (m_shapeRevision != m_doc->contentRevision) {
        m_shapeCache = documentTransform().map(path());
        m_shapeRevision = m_doc->contentRevision;
    }
    return m_shapeCache;
}

QRectF QZoSvgNode::bounds() const
{
    BoundsWork work;
    return boundsGuarded(work);
}

// Each visit spends one unit of budget. When the budget or depth runs out the result is a null
// rectangle, so a huge or deeply nested document yields a partial box and the call still ends.
QRectF QZoSvgNode::boundsGuarded(BoundsWork &work) const
{
    if (m_kind == Tombstone || --work.budget < 0 || work.depth >= 2 * QZoSvgTinyDocument::kMaxDepth)
        return QRectF();
    // Lowering the depth in a destructor keeps the count right on each of the early returns below.
    struct DepthGuard
    {
        int &depth;
        explicit DepthGuard(int &d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
    } guard(work.depth);
    // Children already answer in document coordinates, so a container only merges their boxes and
    // applies no transform of its own.
    if (m_kind == Root || m_kind == Group || (m_kind == Other && m_tag == QLatin1String("a"))) {
        QRectF box;
        bool any = false;
        for (const QZoSvgNode *c : m_children) {
            if (c->m_tag.startsWith(QLatin1Char('#')) || !(c->isDrawable() || c->m_kind == Group))
                continue;
            const QRectF b = c->boundsGuarded(work);
            // A child that drew nothing reports a null box at the origin, and merging it would
            // stretch the result to (0, 0). Rect is exempt because leafBounds() gives an empty one
            // a real position.
            if (b.isNull() && b.topLeft().isNull() && c->isDrawable() && c->path().isEmpty() && c->m_kind != Rect)
                continue;
            if (!any) {
                box = b;
                any = true;
            } else {
                // Merged by hand because QRectF::united() ignores a rectangle without size. A box
                // from (0, 0) to (10, 10) joined with an empty rect at (50, 20) must reach (50,
                // 20).
                const double l = std::min(box.left(), b.left()), t = std::min(box.top(), b.top());
                const double r = std::max(box.right(), b.right()), bo = std::max(box.bottom(), b.bottom());
                box = QRectF(QPointF(l, t), QPointF(r, bo));
            }
        }
        return box;
    }
    if (m_kind != Use) {
        // A leaf's box follows from the document alone: kept until its next change.
        if (m_boundsRevision != m_doc->contentRevision) {
            m_boundsCache = leafBounds();
            m_boundsRevision = m_doc->contentRevision;
        }
        return m_boundsCache;
    }
    const QString ref = svgstyle::localReference(attribute(QStringLiteral("href")).isEmpty()
                                                     ? attribute(QStringLiteral("xlink:href"))
                                                     : attribute(QStringLiteral("href")));
    QZoSvgNode *target = m_doc->ids.value(ref);
    // A use that shows itself, directly or through others, has no extent.
    if (!target || !target->m_attached || work.uses.contains(target) || work.uses.size() >= 16
        || QZoSvgTinyDocumentPrivate::isAncestor(target, this))
        return QRectF();
    // The target's box in its own parent's coordinates, worked out once per call
    // however often it is shown.
    auto known = work.useBoxes.constFind(target);
    QPolygonF box;
    if (known != work.useBoxes.constEnd()) {
        box = known.value();
    } else {
        bool invertible = false;
        // The measured box is in document coordinates and includes the target's parents, which the
        // inverse takes out again. With the target in a group moved by 100 and a box from 110 to
        // 120, this gives 10 to 20, and a use at x="5" shows it at 15 to 25. A parent scaled to
        // zero cannot be undone, so there is no extent.
        const QTransform back = target->parentDocumentTransform().inverted(&invertible);
        if (!invertible)
            return QRectF();
        // Target is on the stack only while its own subtree is measured. Two uses side by side may
        // then show the same element, while a loop is still caught.
        work.uses.append(target);
        const QRectF tb = target->boundsGuarded(work);
        work.uses.removeLast();
        box = back.map(QPolygonF(tb));
        work.useBoxes.insert(target, box);
    }
    return documentTransform().map(box).boundingRect();
}

// Computes the box of one drawable in document coordinates. Some shapes are measured from their
// numbers, and whatever is not settled that way falls to the outline at the end.
QRectF QZoSvgNode::leafBounds() const
{
    if (m_kind == Rect) {
        const double w = numAttribute(QStringLiteral("width")), h = numAttribute(QStringLiteral("height"));
        // A rectangle without area still has a place, so its transformed corner is returned with
        // size zero. path() would be empty here and lose the position.
        if (w <= 0 || h <= 0) {
            const QPointF corner = documentTransform().map(
                QPointF(numAttribute(QStringLiteral("x")), numAttribute(QStringLiteral("y"))));
            return QRectF(corner, QSizeF(0, 0));
        }
    }
    if (m_kind == Circle || m_kind == Ellipse) {
        // Exact: the cubics that draw an ellipse bulge a little past it once turned.
        const QPainterPath local = path();
        if (local.isEmpty())
            return QRectF();
        const QRectF box = local.boundingRect();
        const double rx = box.width() / 2, ry = box.height() / 2;
        const QTransform t = documentTransform();
        const QPointF c = t.map(box.center());
        // Half extents of a transformed ellipse. With rx = 10 and ry = 5 turned by 90 degrees, m11
        // and m22 are 0 and m12 and m21 are 1 and -1, so hx = 5 and hy = 10.
        const double hx = std::hypot(t.m11() * rx, t.m21() * ry);
        const double hy = std::hypot(t.m12() * rx, t.m22() * ry);
        // The formula holds for affine transforms only; a perspective one goes on to the mapped
        // outline below.
        if (t.isAffine())
            return QRectF(c.x() - hx, c.y() - hy, 2 * hx, 2 * hy);
    }
    if (m_kind == Line) {
        // boundingRect of a degenerate path is fine; keep exact end points.
        const QTransform t = documentTransform();
        const QPointF a = t.map(QPointF(numAttribute(QStringLiteral("x1")), numAttribute(QStringLiteral("y1"))));
        const QPointF b = t.map(QPointF(numAttribute(QStringLiteral("x2")), numAttribute(QStringLiteral("y2"))));
        // A horizontal or vertical line gives a box with zero height or width. Such a box is not
        // null, so a container still counts it.
        return QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                      QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
    }
    return shape().boundingRect();
}

// Rewrites whichever attributes place the node. A zero move returns early, so the stored text is
// not reformatted and no change is signalled.
void QZoSvgNode::translate(const QPointF &delta)
{
    if (m_kind == Tombstone || m_kind == Root || !finiteNumber(delta.x()) || !finiteNumber(delta.y()))
        return;
    if (delta.isNull())
        return;
    // An absent attribute reads as 0 and is created by the write, so moving a rect without x by 5
    // gives it x="5".
    auto shift = [this](const char *name, double d) {
        const QString key = QLatin1String(name);
        setNumAttribute(key, numAttribute(key) + d);
    };
    // In this mode x and y on a group are an offset that localTransform() applies, so the move can
    // stay out of the transform attribute.
    if (m_kind == Group && m_doc->options.apparatusAttributes && !hasAttribute(QStringLiteral("transform"))) {
        shift("x", delta.x());
        shift("y", delta.y());
        return;
    }
    // Once a transform is present, the coordinates lie inside it: under scale(2), adding 10 to x
    // would move the shape by 20. Appending the move to the transform avoids that. Containers have
    // no usable coordinates and take the same route.
    if (hasAttribute(QStringLiteral("transform")) || m_kind == Group || m_kind == Other || m_kind == Defs) {
        QTransform t;
        svgstyle::parseTransform(attribute(QStringLiteral("transform")), t);
        QTransform moved = t * QTransform::fromTranslate(delta.x(), delta.y());
        if (m_kind == Group && m_doc->options.apparatusAttributes) {
            // The offset and turn sit outside the transform: move in parent terms through them.
            const QTransform outer = localTransform() * t.inverted();
            bool ok = false;
            const QTransform inv = outer.inverted(&ok);
            if (ok)
                moved = t * outer * QTransform::fromTranslate(delta.x(), delta.y()) * inv;
        }
        setAttribute(QStringLiteral("transform"), svgstyle::transformToString(moved));
        if (attribute(QStringLiteral("transform")).isEmpty())
            removeAttribute(QStringLiteral("transform"));
        return;
    }
    switch (m_kind) {
    case Rect: case Image: case Use:
        shift("x", delta.x());
        shift("y", delta.y());
        break;
    case Text: {
        for (const char *name : {"x", "y"}) {
            const QString key = QLatin1String(name);
            const double d = name[0] == 'x' ? delta.x() : delta.y();
            QVector<double> list;
            // A list gives several characters their own position, so each entry has to move. A
            // single value goes through shift() instead, which keeps the exact number.
            if (svgstyle::parseNumberList(attribute(key), list) && list.size() > 1) {
                QString text;
                for (double v : list)
                    text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + svgnum::format(v + d);
                setAttribute(key, text);
            } else {
                shift(name, d);
            }
        }
        // A tspan's own x or y sets the pen to an absolute place, so such a child would stay
        // behind when its text moves. An axis it does not set follows the parent and must not be
        // added.
        for (QZoSvgNode *c : m_children) {
            if (c->m_tag == QLatin1String("tspan") && (c->hasAttribute(QStringLiteral("x")) || c->hasAttribute(QStringLiteral("y")))) {
                if (c->hasAttribute(QStringLiteral("x")))
                    c->setNumAttribute(QStringLiteral("x"), c->numAttribute(QStringLiteral("x")) + delta.x());
                if (c->hasAttribute(QStringLiteral("y")))
                    c->setNumAttribute(QStringLiteral("y"), c->numAttribute(QStringLiteral("y")) + delta.y());
            }
        }
        break;
    }
    case Circle: case Ellipse:
        shift("cx", delta.x());
        shift("cy", delta.y());
        break;
    case Line:
        shift("x1", delta.x());
        shift("y1", delta.y());
        shift("x2", delta.x());
        shift("y2", delta.y());
        break;
    case Polyline: case Polygon: {
        QPolygonF poly = points();
        poly.translate(delta);
        setPoints(poly);
        break;
    }
    case Path: {
        CSvgPathData data;
        CSvgPathData::parse(attribute(QStringLiteral("d")), data);
        data.translate(delta.x(), delta.y());
        setAttribute(QStringLiteral("d"), data.toString());
        // A parametric shape's box travels with its outline, so regenerating it later keeps its place.
        const QStringList box = attribute(QStringLiteral("kv:box")).split(QLatin1Char(','));
        // Only the first two of the four fields are a position: "10,20,30,40" moved by (5, 5)
        // becomes "15,25,30,40". Any other number of fields leaves the attribute alone.
        if (box.size() == 4)
            setAttribute(QStringLiteral("kv:box"), svgnum::format(box.at(0).toDouble() + delta.x()) + QLatin1Char(',')
                                                       + svgnum::format(box.at(1).toDouble() + delta.y()) + QLatin1Char(',')
                                                       + box.at(2) + QLatin1Char(',') + box.at(3));
        break;
    }
    default:
        break;
    }
}

// Root and tombstones cannot be cloned and give null. The document remembers which node the copy
// came from, and bury() removes that entry when the copy goes.
QZoSvgNode *QZoSvgNode::clone() const
{
    if (m_kind == Tombstone || m_kind == Root)
        return nullptr;
    QZoSvgNode *copy = m_doc->cloneTree(this, m_doc);
    m_doc->cloneOrigins.insert(copy, const_cast<QZoSvgNode *>(this));
    return copy;
}

namespace {

// Called before a paint attribute is written, because a leftover style declaration would hide it.
// If nothing matched, style is not rewritten and keeps its exact text.
void dropStyleProperties(QZoSvgNode *node, std::initializer_list<const char *> names)
{
    const QString style = node->attribute(QStringLiteral("style"));
    if (style.isEmpty())
        return;
    auto decls = svgstyle::parseDeclarations(style);
    const int before = decls.size();
    for (const char *name : names) {
        for (int i = decls.size() - 1; i >= 0; --i) {
            if (decls[i].first == QLatin1String(name))
                decls.remove(i);
        }
    }
    if (decls.size() == before)
        return;
    if (decls.isEmpty())
        node->removeAttribute(QStringLiteral("style"));
    else
        node->setAttribute(QStringLiteral("style"), svgstyle::declarationsToString(decls));
}

QGradientStops stopsOf(const QZoSvgNode *gradient)
{
    QGradientStops stops;
    for (const QZoSvgNode *s : gradient->children()) {
        if (s->tagName() != QLatin1String("stop"))
            continue;
        QString offText = s->attribute(QStringLiteral("offset")).trimmed();
        double off = 0;
        if (offText.endsWith(QLatin1Char('%'))) {
            offText.chop(1);
            svgnum::toNumber(offText, off);
            off /= 100;
        } else {
            svgnum::toNumber(offText, off);
        }
        QColor c(Qt::black);
        svgstyle::parseColor(svgdom::ownProperty(s, QStringLiteral("stop-color")), c);
        double op = 1;
        if (svgnum::toNumber(svgdom::ownProperty(s, QStringLiteral("stop-opacity")), op))
            c.setAlphaF(std::clamp(op, 0.0, 1.0) * c.alphaF());
        // Offsets may not run backwards, so a stop at 0.3 after one at 0.5 is moved to 0.5. The
        // previous offset is itself at most 1, which keeps the lower limit of the clamp below the
        // upper one.
        off = std::clamp(off, stops.isEmpty() ? 0.0 : stops.last().first, 1.0);
        stops.append({off, c});
    }
    return stops;
}

} // namespace

// Solid colours go straight into the fill attribute. Linear and radial gradients and textures
// become a new definition under a fresh id, which fill then names by url. Other gradient types
// fall through to the brush's plain colour.
void QZoSvgNode::setFill(const QBrush &brush)
{
    if (m_kind == Tombstone)
        return;
    dropStyleProperties(this, {"fill", "fill-opacity"});
    const Qt::BrushStyle style = brush.style();
    if (style == Qt::NoBrush) {
        setAttribute(QStringLiteral("fill"), QStringLiteral("none"));
        removeAttribute(QStringLiteral("fill-opacity"));
        return;
    }
    if (const QGradient *g = brush.gradient()) {
        if (g->type() == QGradient::LinearGradient || g->type() == QGradient::RadialGradient) {
            QZoSvgNode *defs = m_doc->defsForNewItems();
            const bool linear = g->type() == QGradient::LinearGradient;
            QZoSvgNode *grad = m_doc->q->createNode(linear ? QStringLiteral("linearGradient") : QStringLiteral("radialGradient"));
            const QString id = m_doc->q->uniqueId(QStringLiteral("kvg_"));
            grad->setAttribute(QStringLiteral("id"), id);
            // Both object modes map to the bounding box unit, where coordinates run from 0 to 1
            // across the shape. Other modes are written as user space.
            const bool bbox = g->coordinateMode() == QGradient::ObjectBoundingMode || g->coordinateMode() == QGradient::ObjectMode;
            grad->setAttribute(QStringLiteral("gradientUnits"), bbox ? QStringLiteral("objectBoundingBox") : QStringLiteral("userSpaceOnUse"));
            if (linear) {
                const auto *lg = static_cast<const QLinearGradient *>(g);
                grad->setNumAttribute(QStringLiteral("x1"), lg->start().x());
                grad->setNumAttribute(QStringLiteral("y1"), lg->start().y());
                grad->setNumAttribute(QStringLiteral("x2"), lg->finalStop().x());
                grad->setNumAttribute(QStringLiteral("y2"), lg->finalStop().y());
            } else {
                const auto *rg = static_cast<const QRadialGradient *>(g);
                grad->setNumAttribute(QStringLiteral("cx"), rg->center().x());
                grad->setNumAttribute(QStringLiteral("cy"), rg->center().y());
                grad->setNumAttribute(QStringLiteral("r"), rg->radius());
                grad->setNumAttribute(QStringLiteral("fx"), rg->focalPoint().x());
                grad->setNumAttribute(QStringLiteral("fy"), rg->focalPoint().y());
            }
            if (g->spread() == QGradient::ReflectSpread)
                grad->setAttribute(QStringLiteral("spreadMethod"), QStringLiteral("reflect"));
            else if (g->spread() == QGradient::RepeatSpread)
                grad->setAttribute(QStringLiteral("spreadMethod"), QStringLiteral("repeat"));
            for (const QGradientStop &s : g->stops()) {
                QZoSvgNode *stop = m_doc->q->createNode(QStringLiteral("stop"));
                stop->setNumAttribute(QStringLiteral("offset"), s.first);
                stop->setAttribute(QStringLiteral("stop-color"), colorText(s.second));
                // Alpha has its own attribute because the colour text carries only red, green and
                // blue.
                if (s.second.alpha() < 255)
                    stop->setAttribute(QStringLiteral("stop-opacity"), opacityText(s.second.alphaF()));
                m_doc->q->insertNode(grad, stop);
            }
            m_doc->q->insertNode(defs, grad);
            setAttribute(QStringLiteral("fill"), QStringLiteral("url(#") + id + QLatin1Char(')'));
            // Transparency now sits in the stops, so a fill-opacity left from an earlier colour
            // would dim the gradient a second time.
            removeAttribute(QStringLiteral("fill-opacity"));
            return;
        }
    }
    // The texture is embedded as PNG data, so the document needs no outside file. Pattern and
    // image share the picture's pixel size in user space, which tiles it one to one, and fill()
    // can read it back from there.
    if (style == Qt::TexturePattern) {
        const QImage image = brush.textureImage();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        QZoSvgNode *defs = m_doc->defsForNewItems();
        const QString id = m_doc->q->uniqueId(QStringLiteral("kvg_"));
        QZoSvgNode *pattern = m_doc->q->createNode(QStringLiteral("pattern"));
        pattern->setAttribute(QStringLiteral("id"), id);
        pattern->setAttribute(QStringLiteral("patternUnits"), QStringLiteral("userSpaceOnUse"));
        // A null image has width 0, and a pattern needs a positive size.
        pattern->setNumAttribute(QStringLiteral("width"), std::max(1, image.width()));
        pattern->setNumAttribute(QStringLiteral("height"), std::max(1, image.height()));
        QZoSvgNode *img = m_doc->q->createNode(QStringLiteral("image"));
        img->setNumAttribute(QStringLiteral("width"), std::max(1, image.width()));
        img->setNumAttribute(QStringLiteral("height"), std::max(1, image.height()));
        img->setAttribute(QStringLiteral("xlink:href"),
                          QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()));
        m_doc->q->insertNode(pattern, img);
        m_doc->q->insertNode(defs, pattern);
        setAttribute(QStringLiteral("fill"), QStringLiteral("url(#") + id + QLatin1Char(')'));
        removeAttribute(QStringLiteral("fill-opacity"));
        return;
    }
    QColor c = brush.color();
    if (!c.isValid())
        c = QColor(Qt::black);
    setAttribute(QStringLiteral("fill"), colorText(c));
    if (c.alpha() < 255)
        setAttribute(QStringLiteral("fill-opacity"), opacityText(c.alphaF()));
    else
        removeAttribute(QStringLiteral("fill-opacity"));
}

// Turns the computed fill into a brush. Absent and unreadable paint both mean black, the SVG
// default, while none gives a brush without style.
QBrush QZoSvgNode::fill() const
{
    if (m_kind == Tombstone)
        return QBrush(Qt::transparent, Qt::NoBrush);
    const QString text = svgdom::computedProperty(this, QStringLiteral("fill"));
    svgstyle::Paint paint = svgstyle::parsePaint(text.isEmpty() ? QStringLiteral("black") : text);
    if (paint.kind == svgstyle::Paint::Invalid)
        paint = svgstyle::parsePaint(QStringLiteral("black"));
    if (paint.kind == svgstyle::Paint::None)
        return QBrush(Qt::transparent, Qt::NoBrush);
    double opacity = 1;
    svgnum::toNumber(svgdom::computedProperty(this, QStringLiteral("fill-opacity")), opacity);
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (paint.kind == svgstyle::Paint::Url) {
        const QZoSvgNode *g = m_doc->ids.value(paint.url);
        if (g && (g->m_tag == QLatin1String("linearGradient") || g->m_tag == QLatin1String("radialGradient"))) {
            // Assigning a linear or radial gradient to a plain QGradient keeps its type and
            // points, because the base class stores the data for all types.
            QGradient grad;
            if (g->m_tag == QLatin1String("linearGradient"))
                grad = QLinearGradient(g->numAttribute(QStringLiteral("x1")), g->numAttribute(QStringLiteral("y1")),
                                       g->numAttribute(QStringLiteral("x2"), 1), g->numAttribute(QStringLiteral("y2")));
            else
                grad = QRadialGradient(QPointF(g->numAttribute(QStringLiteral("cx"), 0.5), g->numAttribute(QStringLiteral("cy"), 0.5)),
                                       g->numAttribute(QStringLiteral("r"), 0.5),
                                       QPointF(g->numAttribute(QStringLiteral("fx"), g->numAttribute(QStringLiteral("cx"), 0.5)),
                                               g->numAttribute(QStringLiteral("fy"), g->numAttribute(QStringLiteral("cy"), 0.5))));
            grad.setStops(stopsOf(g));
            if (g->attribute(QStringLiteral("gradientUnits")) != QLatin1String("userSpaceOnUse"))
                grad.setCoordinateMode(QGradient::ObjectMode);
            return QBrush(grad);
        }
        if (g && g->m_tag == QLatin1String("pattern")) {
            for (const QZoSvgNode *c : g->children()) {
                if (c->m_kind != Image)
                    continue;
                const QString href = c->attribute(QStringLiteral("xlink:href")).isEmpty()
                                         ? c->attribute(QStringLiteral("href"))
                                         : c->attribute(QStringLiteral("xlink:href"));
                // Decoded within the picture limits, once per document and picture.
                QImage img;
                auto known = m_doc->imageCache.constFind(href);
                if (known != m_doc->imageCache.constEnd()) {
                    img = known.value();
                } else {
                    if (!svgdom::decodeDataImage(href, img))
                        img = QImage();
                    // At 64 pictures the whole cache is emptied, which bounds memory without
                    // tracking use. A picture that failed to decode is stored as a null image too,
                    // so it is not tried again on each call.
                    if (m_doc->imageCache.size() >= 64)
                        m_doc->imageCache.clear();
                    m_doc->imageCache.insert(href, img);
                }
                if (!img.isNull())
                    return QBrush(img);
            }
        }
        // Reached when the url names nothing usable. A fallback colour written after the url takes
        // over, and otherwise nothing is painted.
        if (paint.hasFallback && !paint.fallbackNone)
            paint.kind = svgstyle::Paint::Color;
        else
            return QBrush(Qt::transparent, Qt::NoBrush);
    }
    QColor c = paint.color;
    if (paint.kind == svgstyle::Paint::Current) {
        c = QColor(Qt::black);
        svgstyle::parseColor(svgdom::computedProperty(this, QStringLiteral("color")), c);
    }
    // Both transparencies multiply: a colour with alpha 0.5 and a fill-opacity of 0.5 paint at
    // 0.25.
    c.setAlphaF(c.alphaF() * opacity);
    return QBrush(c);
}

// An invalid or fully transparent colour is written as none, which also makes strokeWidth() report
// 0.
void QZoSvgNode::setStrokeColor(const QColor &color)
{
    if (m_kind == Tombstone)
        return;
    dropStyleProperties(this, {"stroke", "stroke-opacity"});
    if (!color.isValid() || color.alpha() == 0) {
        setAttribute(QStringLiteral("stroke"), QStringLiteral("none"));
        removeAttribute(QStringLiteral("stroke-opacity"));
        return;
    }
    setAttribute(QStringLiteral("stroke"), colorText(color));
    if (color.alpha() < 255)
        setAttribute(QStringLiteral("stroke-opacity"), opacityText(color.alphaF()));
    else
        removeAttribute(QStringLiteral("stroke-opacity"));
}

// Unlike fill(), this has no black default: paint that yields no colour comes back transparent. A
// url counts only through its fallback colour, as a gradient cannot be expressed as one QColor.
QColor QZoSvgNode::strokeColor() const
{
    if (m_kind == Tombstone)
        return QColor(Qt::transparent);
    const svgstyle::Paint paint = svgstyle::parsePaint(svgdom::computedProperty(this, QStringLiteral("stroke")));
    QColor c;
    if (paint.kind == svgstyle::Paint::Color) {
        c = paint.color;
    } else if (paint.kind == svgstyle::Paint::Current) {
        c = QColor(Qt::black);
        svgstyle::parseColor(svgdom::computedProperty(this, QStringLiteral("color")), c);
    } else if (paint.kind == svgstyle::Paint::Url && paint.hasFallback && !paint.fallbackNone) {
        c = paint.color;
    } else {
        return QColor(Qt::transparent);
    }
    double opacity = 1;
    svgnum::toNumber(svgdom::computedProperty(this, QStringLiteral("stroke-opacity")), opacity);
    c.setAlphaF(c.alphaF() * std::clamp(opacity, 0.0, 1.0));
    return c;
}

void QZoSvgNode::setSwitchA(bool on)
{
    setAttribute(QStringLiteral("switch_a"), on ? QStringLiteral("1") : QStringLiteral("0"));
}

// Off must be written as "0" and not by removing the attribute, because switchB() reads an absent
// value as on. The same holds for switchC().
void QZoSvgNode::setSwitchB(bool on)
{
    setAttribute(QStringLiteral("switch_b"), on ? QStringLiteral("1") : QStringLiteral("0"));
}

void QZoSvgNode::setSwitchC(bool on)
{
    setAttribute(QStringLiteral("switch_c"), on ? QStringLiteral("1") : QStringLiteral("0"));
}

// Off unless the text is exactly "1", so an absent attribute or a word such as "yes" reads as
// false.
bool QZoSvgNode::switchA() const
{
    return attribute(QStringLiteral("switch_a")).trimmed() == QLatin1String("1");
}

// On unless the text is "0", the reverse of switchA(). The tombstone test is needed because
// attribute() returns an empty string there, which would otherwise count as on.
bool QZoSvgNode::switchB() const
{
    return m_kind != Tombstone && attribute(QStringLiteral("switch_b")).trimmed() != QLatin1String("0");
}

bool QZoSvgNode::switchC() const
{
    return m_kind != Tombstone && attribute(QStringLiteral("switch_c")).trimmed() != QLatin1String("0");
}

namespace svgdom {

// A data: picture (PNG, JPEG, GIF in base64), its size checked before it is decoded;
// files and the network are never read.
bool decodeDataImage(const QString &href, QImage &out)
{
    const QString t = href.trimmed();
    if (!t.startsWith(QLatin1String("data:")))
        return false; // files and the network are never read
    // The comma ends the header, and one further than 200 characters in is refused before the
    // header is copied. For "data:image/png;base64," it is at 21, so the header is the 16
    // characters from position 5.
    const int comma = t.indexOf(QLatin1Char(','));
    if (comma < 0 || comma > 200)
        return false;
    const QString header = t.mid(5, comma - 5).toLower();
    if (!header.endsWith(QLatin1String(";base64")))
        return false;
    if (!header.startsWith(QLatin1String("image/png")) && !header.startsWith(QLatin1String("image/jpeg"))
        && !header.startsWith(QLatin1String("image/jpg")) && !header.startsWith(QLatin1String("image/gif")))
        return false;
    // Base64 uses 4 characters for 3 bytes, so the text length bounds the result before memory is
    // spent on it. The extra 16 leaves room for padding and rounding, and the decoded size is
    // checked exactly below.
    if (t.size() - comma > kMaxDataImageBytes * 4 / 3 + 16)
        return false;
    QByteArray bytes = QByteArray::fromBase64(t.mid(comma + 1).toLatin1());
    if (bytes.size() > kMaxDataImageBytes)
        return false;
    // The buffer reads from bytes in place, so bytes must stay alive and unchanged until the
    // reader is done.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The format is asked from the reader as well, because the header is only a claim: data
    // labelled as PNG may hold something else.
    const QByteArray format = reader.format();
    if (format != "png" && format != "jpeg" && format != "jpg" && format != "gif")
        return false;
    // The header's size is checked before anything is decoded.
    const QSize size = reader.size();
    // A small file can declare huge dimensions, and decoding would allocate for them. A size the
    // reader cannot tell up front is refused as well.
    if (!size.isValid() || size.width() > kMaxDataImageSide || size.height() > kMaxDataImageSide || size.isEmpty())
        return false;
    return reader.read(&out);
}

} // namespace svgdom
