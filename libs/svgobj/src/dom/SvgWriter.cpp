#include "SvgDocumentPrivate.h"

#include "SvgNumbers.h"
#include "SvgStyle.h"

namespace {

void escapeInto(QString &out, const QString &text, bool attribute)
{
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"':
            if (attribute)
                out += QLatin1String("&quot;");
            else
                out += c;
            break;
        // Attribute values would lose these to whitespace normalisation.
        case '\n':
            if (attribute)
                out += QLatin1String("&#10;");
            else
                out += c;
            break;
        case '\t':
            if (attribute)
                out += QLatin1String("&#9;");
            else
                out += c;
            break;
        case '\r': out += QLatin1String("&#13;"); break;
        default:
            // Characters XML 1.0 cannot carry at all are left out.
            if (c.unicode() < 0x20 || c.unicode() == 0xfffe || c.unicode() == 0xffff)
                break;
            out += c;
        }
    }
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
    return kind == QZoSvgNode::Group && (name == QLatin1String("x") || name == QLatin1String("y"));
}

bool prefixAllowed(const QString &name, const QStringList &declared)
{
    const int colon = name.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return true;
    const QString prefix = name.left(colon);
    return prefix == QLatin1String("xml") || prefix == QLatin1String("xmlns") || declared.contains(prefix);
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

void QZoSvgTinyDocumentPrivate::writeNode(QString &out, const QZoSvgNode *node, bool exportMode, bool apparatus,
                                          const QStringList &declared)
{
    if (node->m_tag == QLatin1String("#comment")) {
        if (!exportMode) {
            out += QLatin1String("<!--");
            QString body = node->m_text;
            body.replace(QLatin1String("--"), QLatin1String("- -"));
            if (body.endsWith(QLatin1Char('-')))
                body += QLatin1Char(' ');
            escapeInto(out, body, false);
            out += QLatin1String("-->");
        }
        escapeInto(out, node->m_tail, false);
        return;
    }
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
            writeNode(out, c, exportMode, apparatus, declared);
        out += QLatin1String("</");
        out += node->m_tag;
        out += QLatin1Char('>');
    }
    escapeInto(out, node->m_tail, false);
}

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
    for (const QZoSvgNode *c : d->root->m_children)
        QZoSvgTinyDocumentPrivate::writeNode(out, c, true, d->options.apparatusAttributes, declared);
    out += QLatin1String("</svg>\n");
    return out.toUtf8();
}
