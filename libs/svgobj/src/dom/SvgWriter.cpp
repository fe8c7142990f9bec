/*
 * Turns the node tree back into SVG text, in one of two modes. Record mode writes tags and
 * attributes as they are stored, comments included. Export mode builds a fresh root, drops names
 * whose prefix that root does not declare, and turns editor decorations into standard markers and
 * clip paths. toSvg() writes the prolog and, on export, the root; writeNode() then recurses
 * through the tree, appending to a string. The list of declared prefixes must be complete before
 * the first child is written, and one id counter runs through the whole export so that generated
 * ids differ from one another.
 */
#include "SvgDocumentPrivate.h"

#include "SvgNumbers.h"
#include "SvgStyle.h"
#include "svgobj/SvgPathData.h"

#include <QtCore/QRegularExpression>

#include <cmath>

namespace {

// Each case either continues, which leaves the character in the current run, or drops out of the
// switch, which flushes the run, appends the entity and starts a new run. For a<b the loop flushes
// "a" at index 1, adds the entity and sets run to 2; the append after the loop copies "b".
void escapeInto(QString &out, const QString &text, bool attribute)
{
    // Runs of characters that need nothing are copied whole.
    const QChar *data = text.constData();
    const int size = text.size();
    int run = 0;
    for (int i = 0; i < size; ++i) {
        const ushort u = data[i].unicode();
        QLatin1String entity;
        switch (u) {
        case '&': entity = QLatin1String("&amp;"); break;
        case '<': entity = QLatin1String("&lt;"); break;
        case '>': entity = QLatin1String("&gt;"); break;
        case '"':
            if (!attribute)
                continue;
            entity = QLatin1String("&quot;");
            break;
        // Attribute values would lose these to whitespace normalisation.
        case '\n':
            if (!attribute)
                continue;
            entity = QLatin1String("&#10;");
            break;
        case '\t':
            if (!attribute)
                continue;
            entity = QLatin1String("&#9;");
            break;
        // Escaped in text as well as in attributes, because an XML parser turns a literal carriage
        // return into a line feed.
        case '\r': entity = QLatin1String("&#13;"); break;
        // A refused character leaves entity empty, so the code below skips it without writing
        // anything in its place.
        default:
            // Characters XML 1.0 cannot carry at all are left out.
            if (u >= 0x20 && u != 0xfffe && u != 0xffff)
                continue;
        }
        out.append(data + run, i - run);
        out += entity;
        run = i + 1;
    }
    out.append(data + run, size - run);
}

// Private attributes of apparatus drawings, written with the kv: prefix on export.
bool isApparatusAttribute(const QString &name, QZoSvgNode::Kind kind)
{
    static const QStringList any = {QStringLiteral("switch_a"), QStringLiteral("switch_b"), QStringLiteral("switch_c"),
                                    QStringLiteral("x_from"), QStringLiteral("x_to"), QStringLiteral("y_from"),
                                    QStringLiteral("y_to"), QStringLiteral("rotate_angle"), QStringLiteral("rotate_x"),
                                    QStringLiteral("rotate_y"), QStringLiteral("rotate_from"), QStringLiteral("rotate_to")};
    if (any.contains(name))
        return true;
    // x and y have a standard meaning on shapes such as rect, so they count as private on groups
    // alone, where SVG defines neither.
    return kind == QZoSvgNode::Group && (name == QLatin1String("x") || name == QLatin1String("y"));
}

// Tells whether a tag or attribute name may appear in the export. Names without a colon pass, xml
// and xmlns need no declaration, and other prefixes must be in declared: with xlink and kv
// declared, kv:marker-end passes while ab:note is refused. An undeclared prefix would make the
// output ill-formed for namespace-aware readers.
bool prefixAllowed(const QString &name, const QStringList &declared)
{
    const int colon = name.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return true;
    const QStringRef prefix = name.leftRef(colon);
    if (prefix == QLatin1String("xml") || prefix == QLatin1String("xmlns"))
        return true;
    for (const QString &d : declared) {
        if (prefix == d)
            return true;
    }
    return false;
}

void writeAttr(QString &out, const QString &name, const QString &value)
{
    out += QLatin1Char(' ');
    out += name;
    out += QLatin1String("=\"");
    escapeInto(out, value, true);
    out += QLatin1Char('"');
}

} // namespace

namespace {

bool isShape(QZoSvgNode::Kind kind)
{
    switch (kind) {
    case QZoSvgNode::Rect: case QZoSvgNode::Circle: case QZoSvgNode::Ellipse: case QZoSvgNode::Line:
    case QZoSvgNode::Polyline: case QZoSvgNode::Polygon: case QZoSvgNode::Path:
        return true;
    default:
        return false;
    }
}

// The shape of an editor marker in stroke-width units, pointing along +x with its tip at 0.
QString markerBody(int type, double strokeWidth, const QColor &color, bool reversed)
{
    // The marker is scaled by the stroke width, so this comes to max(3 × width, 6) pixels, as in
    // drawMarker() of the renderer: width 1 gives 6 units and 6 px, width 4 gives 3 units and 12
    // px. The inner max avoids a division by zero.
    const double u = std::max(3.0, 6.0 / std::max(strokeWidth, 1e-6));
    const QString r = reversed ? QStringLiteral(" transform=\"rotate(180)\"") : QString();
    const QString fill = QStringLiteral(" fill=\"") + color.name(QColor::HexRgb) + QStringLiteral("\"")
                         + (color.alpha() < 255 ? QStringLiteral(" fill-opacity=\"") + svgnum::format(color.alphaF()) + QLatin1Char('"') : QString());
    const QString n = svgnum::format(u), h = svgnum::format(u / 2);
    switch (type) {
    case 1:
        return QStringLiteral("<path d=\"M0,0 L-%1,-%2 L-%1,%2 Z\"%3%4/>").arg(n, h, fill, r);
    case 2:
        return QStringLiteral("<path d=\"M-%1,-%2 L0,0 L-%1,%2\" fill=\"none\" stroke=\"%3\" stroke-width=\"1\" stroke-linecap=\"round\" stroke-linejoin=\"round\"%4/>")
            .arg(n, h, color.name(QColor::HexRgb), r);
    case 3:
        return QStringLiteral("<circle r=\"%1\"%2/>").arg(h, fill);
    case 4:
        return QStringLiteral("<rect x=\"-%1\" y=\"-%1\" width=\"%2\" height=\"%2\"%3/>").arg(h, n, fill);
    default:
        return QStringLiteral("<path d=\"M%1,0 L0,%1 L-%1,0 L0,-%1 Z\"%2/>").arg(h, fill);
    }
}

} // namespace

// Appends node, its subtree and its tail, the text that follows its end tag. The early exits write
// the tail too, since it belongs to the parent even when the element is dropped. counter supplies
// ids for generated definitions; null switches the decoration branch off, which is how that branch
// calls back for the plain element without recursing forever.
void QZoSvgTinyDocumentPrivate::writeNode(QString &out, const QZoSvgNode *node, bool exportMode, bool apparatus,
                                          const QStringList &declared, int *counter)
{
    // Editor decorations become standard markup on export: markers as <marker>
    // definitions, an inside or outside stroke as a doubled stroke under a clip path.
    if (exportMode && counter && isShape(node->m_kind) && node->strokeWidth() > 0) {
        const int start = node->attribute(QStringLiteral("kv:marker-start")).toInt();
        const int end = node->attribute(QStringLiteral("kv:marker-end")).toInt();
        const QString align = node->attribute(QStringLiteral("kv:stroke-align")).trimmed();
        const bool aligned = align == QLatin1String("0") || align == QLatin1String("2");
        if ((start >= 1 && start <= 5) || (end >= 1 && end <= 5) || aligned) {
            const double width = node->strokeWidth();
            const QColor color = node->strokeColor();
            QString defs = QStringLiteral("<defs>");
            QString markerAttrs;
            for (int which = 0; which < 2; ++which) {
                const int type = which == 0 ? start : end;
                if (type < 1 || type > 5)
                    continue;
                // Markers and the clip path draw from the same counter: starting at 1, a shape
                // with two markers and an alignment gets kvm_1, kvm_2 and kvc_3 and leaves 4 for
                // the next shape.
                const QString id = QStringLiteral("kvm_") + QString::number((*counter)++);
                // orient="auto" turns +x along the path direction, which at the start points into
                // the line, so the start marker is reversed to point outward.
                defs += QStringLiteral("<marker id=\"") + id + QStringLiteral("\" markerUnits=\"strokeWidth\" orient=\"auto\" overflow=\"visible\" markerWidth=\"1\" markerHeight=\"1\">")
                        + markerBody(type, width, color, which == 0) + QStringLiteral("</marker>");
                markerAttrs += QStringLiteral(" marker-") + (which == 0 ? QStringLiteral("start") : QStringLiteral("end"))
                               + QStringLiteral("=\"url(#") + id + QStringLiteral(")\"");
            }
            const QString d = CSvgPathData::fromPainterPath(node->path());
            QString clipId;
            if (aligned) {
                clipId = QStringLiteral("kvc_") + QString::number((*counter)++);
                QString clipD = d;
                QString rule;
                // For an outside stroke the clip is a rectangle four stroke widths larger than the
                // shape, plus the shape itself. Under evenodd a point between the two lies in one
                // outline and is kept, while a point within a simple shape lies in two and is cut
                // away. Width 2 gives a margin of 8.
                if (align == QLatin1String("2")) {
                    const QRectF b = node->path().boundingRect().adjusted(-4 * width, -4 * width, 4 * width, 4 * width);
                    clipD = QStringLiteral("M%1,%2 H%3 V%4 H%1 Z ").arg(svgnum::format(b.left()), svgnum::format(b.top()),
                                                                          svgnum::format(b.right()), svgnum::format(b.bottom())) + d;
                    rule = QStringLiteral(" clip-rule=\"evenodd\"");
                }
                defs += QStringLiteral("<clipPath id=\"") + clipId + QStringLiteral("\"><path d=\"") + clipD + QLatin1Char('"') + rule
                        + QStringLiteral("/></clipPath>");
            }
            defs += QStringLiteral("</defs>");
            out += defs;
            // The element itself: fill only when the stroke is drawn apart.
            QString own;
            writeNode(own, node, true, apparatus, declared, nullptr);
            if (aligned) {
                // Its own stroke goes (attribute and style declaration), stroke="none" comes in.
                int close = own.indexOf(QLatin1Char('>'));
                // escapeInto() writes > in attribute values as an entity, so the first > in own
                // ends the start tag.
                QString startTag = own.left(close);
                startTag.remove(QRegularExpression(QStringLiteral(" stroke=\"[^\"]*\"")));
                startTag.remove(QRegularExpression(QStringLiteral("stroke\\s*:[^;\"]*;?")));
                own = startTag + own.mid(close);
                close = startTag.size();
                // New attributes must go in before the slash of a self-closing tag: with > at
                // index 12 and / at 11, the insertion point is 11.
                const bool selfClosing = close > 0 && own[close - 1] == QLatin1Char('/');
                own.insert(selfClosing ? close - 1 : close, QStringLiteral(" stroke=\"none\""));
            } else {
                const int close = own.indexOf(QLatin1Char('>'));
                const bool selfClosing = close > 0 && own[close - 1] == QLatin1Char('/');
                own.insert(selfClosing ? close - 1 : close, markerAttrs);
                out += own;
                return;
            }
            // The recursive call put the tail at the end of own. It is taken off here and written
            // after the stroke path, so that the stroke follows its shape directly and the text
            // follows both.
            const QString tail = node->m_tail;
            if (!tail.isEmpty()) {
                QString escapedTail;
                escapeInto(escapedTail, tail, false);
                if (own.endsWith(escapedTail))
                    own.chop(escapedTail.size());
            }
            out += own;
            QString stroke = QStringLiteral("<path d=\"") + d + QLatin1Char('"');
            const QString transform = node->attribute(QStringLiteral("transform"));
            if (!transform.isEmpty())
                writeAttr(stroke, QStringLiteral("transform"), transform);
            writeAttr(stroke, QStringLiteral("fill"), QStringLiteral("none"));
            writeAttr(stroke, QStringLiteral("stroke"), color.name(QColor::HexRgb));
            if (color.alpha() < 255)
                writeAttr(stroke, QStringLiteral("stroke-opacity"), svgnum::format(color.alphaF()));
            // Half of a stroke lies on either side of the outline and the clip removes one half,
            // so doubling leaves the wanted width visible: width 3 is written as 6, of which 3
            // remain.
            writeAttr(stroke, QStringLiteral("stroke-width"), svgnum::format(2 * width));
            for (const char *prop : {"stroke-linejoin", "stroke-linecap", "stroke-dasharray", "stroke-miterlimit"}) {
                const QString v = svgdom::computedProperty(node, QLatin1String(prop));
                if (!v.isEmpty())
                    writeAttr(stroke, QLatin1String(prop), v);
            }
            writeAttr(stroke, QStringLiteral("clip-path"), QStringLiteral("url(#") + clipId + QLatin1Char(')'));
            out += stroke + markerAttrs + QStringLiteral("/>");
            escapeInto(out, tail, false);
            return;
        }
    }
    if (node->m_tag == QLatin1String("#comment")) {
        if (!exportMode) {
            out += QLatin1String("<!--");
            // Comment text is written as it reads (no entities), only kept well-formed.
            QString body = node->m_text;
            // One pass is not enough: "---" becomes "- --" first and "- - -" on the second round.
            while (body.contains(QLatin1String("--")))
                body.replace(QLatin1String("--"), QLatin1String("- -"));
            if (body.endsWith(QLatin1Char('-')))
                body += QLatin1Char(' ');
            out += body;
            out += QLatin1String("-->");
        }
        escapeInto(out, node->m_tail, false);
        return;
    }
    // The whole subtree goes with the element; its tail stays because it is the parent's text.
    if (exportMode && !prefixAllowed(node->m_tag, declared)) {
        escapeInto(out, node->m_tail, false);
        return;
    }
    out += QLatin1Char('<');
    out += node->m_tag;
    if (!exportMode) {
        for (const SvgAttribute &a : node->m_attrs)
            writeAttr(out, a.name, a.value);
    } else {
        const bool apparatusGroup = apparatus && node->m_kind == QZoSvgNode::Group;
        for (const SvgAttribute &a : node->m_attrs) {
            if (node->m_kind == QZoSvgNode::Root)
                break;
            // The transform of such a group is written after the loop from localTransform();
            // keeping the stored text too would give the element two transform attributes, which
            // XML forbids.
            if (apparatusGroup && a.name == QLatin1String("transform"))
                continue;
            if (apparatus && isApparatusAttribute(a.name, node->m_kind)) {
                writeAttr(out, QStringLiteral("kv:") + a.name, a.value);
                continue;
            }
            if (!prefixAllowed(a.name, declared))
                continue;
            QString name = a.name;
            if (name == QLatin1String("href"))
                name = QStringLiteral("xlink:href");
            if (name == QLatin1String("xlink:href") && node->m_kind == QZoSvgNode::Image
                && !a.value.trimmed().startsWith(QLatin1String("data:")))
                continue; // other readers would fetch what we never do
            // When an element has both spellings, the stored xlink:href is written and the renamed
            // href is dropped, as the same attribute twice is ill-formed.
            if (name == QLatin1String("xlink:href") && node->hasAttribute(QStringLiteral("xlink:href"))
                && a.name == QLatin1String("href"))
                continue;
            writeAttr(out, name, a.value);
        }
        if (apparatusGroup) {
            const QString t = svgstyle::transformToString(node->localTransform());
            if (!t.isEmpty())
                writeAttr(out, QStringLiteral("transform"), t);
        }
    }
    if (node->m_children.isEmpty() && node->m_text.isEmpty()) {
        out += QLatin1String("/>");
    } else {
        out += QLatin1Char('>');
        escapeInto(out, node->m_text, false);
        for (const QZoSvgNode *c : node->m_children)
            writeNode(out, c, exportMode, apparatus, declared, counter);
        out += QLatin1String("</");
        out += node->m_tag;
        out += QLatin1Char('>');
    }
    escapeInto(out, node->m_tail, false);
}

// Record mode passes an empty prefix list, as nothing is filtered there. On export, width and
// height come from exportSize if it is valid and not empty, otherwise from intrinsicSize(). A view
// box without area is replaced by one that starts at 0,0 and has that size.
QByteArray QZoSvgTinyDocument::toSvg(SvgWriteMode mode, const QSizeF &exportSize) const
{
    QString out;
    out.reserve(4096);
    out += QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    if (mode == SvgWriteMode::Record) {
        QZoSvgTinyDocumentPrivate::writeNode(out, d->root, false, d->options.apparatusAttributes, {});
        return out.toUtf8();
    }
    // Export: the root written afresh with the namespaces other readers need.
    QStringList declared = {QStringLiteral("xlink"), QStringLiteral("kv")};
    QString rootAttrs;
    writeAttr(rootAttrs, QStringLiteral("xmlns"), QStringLiteral("http://www.w3.org/2000/svg"));
    writeAttr(rootAttrs, QStringLiteral("xmlns:xlink"), QStringLiteral("http://www.w3.org/1999/xlink"));
    writeAttr(rootAttrs, QStringLiteral("xmlns:kv"), QStringLiteral("urn:kestrova:svg"));
    writeAttr(rootAttrs, QStringLiteral("version"), QStringLiteral("1.1"));
    const QRectF box = viewBox();
    const QSizeF size = exportSize.isValid() && !exportSize.isEmpty() ? exportSize : intrinsicSize(d->options.percentBase);
    writeAttr(rootAttrs, QStringLiteral("width"), svgnum::format(size.width()));
    writeAttr(rootAttrs, QStringLiteral("height"), svgnum::format(size.height()));
    const QRectF vb = box.width() > 0 && box.height() > 0 ? box : QRectF(QPointF(0, 0), size);
    writeAttr(rootAttrs, QStringLiteral("viewBox"), svgnum::format(vb.x()) + QLatin1Char(' ') + svgnum::format(vb.y())
                                                        + QLatin1Char(' ') + svgnum::format(vb.width())
                                                        + QLatin1Char(' ') + svgnum::format(vb.height()));
    // Namespaces are collected in a pass of their own, so that a prefixed attribute is accepted
    // even if it stands before its declaration; xmlns:ab adds ab to declared. Declarations on
    // inner elements are not collected, so names relying on those are left out.
    for (const SvgAttribute &a : d->root->m_attrs) {
        static const QStringList replaced = {QStringLiteral("xmlns"), QStringLiteral("xmlns:xlink"),
                                             QStringLiteral("xmlns:kv"), QStringLiteral("version"),
                                             QStringLiteral("width"), QStringLiteral("height"),
                                             QStringLiteral("viewBox"), QStringLiteral("x"), QStringLiteral("y")};
        if (replaced.contains(a.name))
            continue;
        if (a.name.startsWith(QLatin1String("xmlns:"))) {
            declared.append(a.name.mid(6));
            writeAttr(rootAttrs, a.name, a.value);
        }
    }
    for (const SvgAttribute &a : d->root->m_attrs) {
        if (a.name.startsWith(QLatin1String("xmlns")) || a.name == QLatin1String("version")
            || a.name == QLatin1String("width") || a.name == QLatin1String("height")
            || a.name == QLatin1String("viewBox") || a.name == QLatin1String("x") || a.name == QLatin1String("y"))
            continue;
        if (prefixAllowed(a.name, declared))
            writeAttr(rootAttrs, a.name, a.value);
    }
    out += QLatin1String("<svg") + rootAttrs + QLatin1Char('>');
    escapeInto(out, d->root->m_text, false);
    int counter = 1;
    for (const QZoSvgNode *c : d->root->m_children)
        QZoSvgTinyDocumentPrivate::writeNode(out, c, true, d->options.apparatusAttributes, declared, &counter);
    out += QLatin1String("</svg>\n");
    return out.toUtf8();
}
