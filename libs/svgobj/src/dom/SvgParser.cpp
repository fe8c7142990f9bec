/*
 * Builds a node tree from SVG text and fills a report of what was refused, dropped or not
 * understood. parseTree pulls tokens from a stream reader and keeps the open elements on a stack,
 * whose top receives each new child and piece of text. Size, depth, element and entity limits are
 * checked while reading; what use elements would multiply to is checked once the tree stands.
 * Style sheets are gathered as plain text on the way and folded into the elements' style
 * attributes last, because a rule may concern elements on either side of it. A refusal returns
 * null with the reason in the report.
 */
#include "SvgDocumentPrivate.h"

#include "SvgStyle.h"

#include <QtCore/QXmlStreamReader>

#include <QtCore/QHash>

#include <algorithm>
#include <cctype>
#include <functional>
#include <vector>

namespace {

// These limits are compared with the size of decoded strings, so they count UTF-16 units, not
// bytes of the file. An attribute over its limit is dropped whole; element text is cut at its
// limit.
constexpr int kMaxPathAttribute = 4 * 1024 * 1024;
constexpr int kMaxAttribute = 64 * 1024;
constexpr int kMaxText = 64 * 1024;
// An embedded picture: 16 MiB of image data in base64 and its media type.
constexpr int kMaxHrefAttribute = 16 * 1024 * 1024 / 3 * 4 + 256;
constexpr int kMaxCssRules = 2000;
// Characters that internal entities may add to a whole document, all references together.
constexpr qint64 kMaxEntityExpansion = 1 << 20;

// One simple selector of the supported CSS subset: type or "*", then classes and ids.
struct Selector
{
    QString type; // empty: any
    QStringList classes;
    QStringList ids;
    // A type adds 1, each class 100 and each id 10000, so "rect.a#b" weighs 10101. "*" adds
    // nothing.
    int specificity = 0;
};

// One selector with its declarations. A list such as "a, b { ... }" becomes two rules that carry
// the same declarations.
struct Rule
{
    Selector selector;
    QVector<std::pair<QString, QString>> declarations;
    int order = 0;
};

// Returns false for an empty or unsupported selector. out may be partly filled by then, so the
// caller must discard it.
bool parseSelector(const QString &text, Selector &out)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    int i = 0;
    // Takes the longest name at i and moves i past it; the result is empty when no name starts
    // there.
    auto ident = [&]() {
        const int start = i;
        while (i < t.size() && (t[i].isLetterOrNumber() || t[i] == QLatin1Char('-') || t[i] == QLatin1Char('_')))
            ++i;
        return t.mid(start, i - start);
    };
    if (t[0] == QLatin1Char('*')) {
        ++i;
    } else if (t[0].isLetter()) {
        out.type = ident();
        out.specificity += 1;
    }
    // Each round takes one marker character and the name after it. In "g rect" the space is taken
    // as the marker, which ends in the refusal below; in "g > rect" the name after the space is
    // already empty.
    while (i < t.size()) {
        const QChar c = t[i++];
        const QString name = ident();
        if (name.isEmpty())
            return false;
        if (c == QLatin1Char('.')) {
            out.classes.append(name);
            out.specificity += 100;
        } else if (c == QLatin1Char('#')) {
            out.ids.append(name);
            out.specificity += 10000;
        } else {
            return false; // combinators, pseudo-classes, attribute selectors
        }
    }
    return true;
}

QString stripComments(const QString &css)
{
    QString out;
    out.reserve(css.size());
    int i = 0;
    while (i < css.size()) {
        if (css[i] == QLatin1Char('/') && i + 1 < css.size() && css[i + 1] == QLatin1Char('*')) {
            const int end = css.indexOf(QLatin1String("*/"), i + 2);
            // An unclosed comment swallows the rest of the text; what came before it is kept.
            if (end < 0)
                break;
            i = end + 2;
            continue;
        }
        out += css[i++];
    }
    return out;
}

// Appends the rules found in source. skipped grows by one for a whole block that is passed over,
// and by one for each selector of a list that can't be read or comes after the cap.
void parseCss(const QString &source, QVector<Rule> &rules, int &skipped)
{
    const QString css = stripComments(source);
    int i = 0;
    while (i < css.size()) {
        const int open = css.indexOf(QLatin1Char('{'), i);
        if (open < 0)
            break;
        const QString prelude = css.mid(i, open - i).trimmed();
        // Find the matching close, counting nested blocks of at-rules.
        int depth = 1;
        int j = open + 1;
        while (j < css.size() && depth > 0) {
            if (css[j] == QLatin1Char('{'))
                ++depth;
            else if (css[j] == QLatin1Char('}'))
                --depth;
            ++j;
        }
        // In a closed block j is one past the closing brace, so 2 is taken off to leave out both
        // braces: for "a{b}" open is 1, j is 4 and the length is 1.
        const QString body = css.mid(open + 1, j - open - 2);
        i = j;
        // Counting depth above makes an at-rule with nested rules one block, so its inner rules
        // are passed over with it and don't leak out as ordinary ones.
        if (prelude.startsWith(QLatin1Char('@')) || body.contains(QLatin1Char('{'))) {
            ++skipped;
            continue;
        }
        const auto decls = svgstyle::parseDeclarations(body);
        for (const QString &part : prelude.split(QLatin1Char(','))) {
            Rule rule;
            if (!parseSelector(part, rule.selector)) {
                ++skipped;
                continue;
            }
            // The cap counts selectors, not blocks: a block with ten selectors uses ten places.
            if (rules.size() >= kMaxCssRules) {
                ++skipped;
                continue;
            }
            rule.declarations = decls;
            rule.order = rules.size();
            rules.append(rule);
        }
    }
}

// Every part of the selector must hold. A selector with no parts, "*", matches any node given to
// it.
bool matches(const Selector &s, const QZoSvgNode *node)
{
    if (!s.type.isEmpty() && s.type != node->tagName())
        return false;
    if (!s.ids.isEmpty()) {
        const QString id = node->attribute(QStringLiteral("id"));
        // An element has one id, so a selector naming two different ids matches nothing.
        for (const QString &want : s.ids) {
            if (want != id)
                return false;
        }
    }
    if (!s.classes.isEmpty()) {
        // Skipping empty parts keeps doubled spaces from producing an empty class name.
        const QStringList classes = node->attribute(QStringLiteral("class")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &want : s.classes) {
            if (!classes.contains(want))
                return false;
        }
    }
    return true;
}

// Writes the winning declarations into the style attribute of node and then of its descendants. An
// element that no rule hits keeps its style text as it was. The recursion goes no deeper than the
// nesting parseTree allows.
void applyRules(QZoSvgNode *node, const QVector<Rule> &rules)
{
    if (node->tagName().startsWith(QLatin1Char('#')))
        return;
    QVector<const Rule *> hits;
    for (const Rule &r : rules) {
        if (matches(r.selector, node))
            hits.append(&r);
    }
    if (!hits.isEmpty()) {
        // hits is in source order and the sort is stable, so of two rules with equal weight the
        // later one stays later and wins below.
        std::stable_sort(hits.begin(), hits.end(), [](const Rule *a, const Rule *b) {
            return a->selector.specificity < b->selector.specificity;
        });
        QVector<std::pair<QString, QString>> merged;
        for (const Rule *r : hits)
            merged += r->declarations;
        // The element's own style attribute still wins: it comes last.
        merged += svgstyle::parseDeclarations(node->attribute(QStringLiteral("style")));
        // Keep the last value of each property only.
        QVector<std::pair<QString, QString>> unique;
        // Walking backwards meets the strongest value of a property first and drops the weaker
        // ones. From fill:red, stroke:blue, fill:green it keeps fill:green, then puts stroke:blue
        // before it, and drops fill:red.
        for (int i = merged.size() - 1; i >= 0; --i) {
            bool seen = false;
            for (const auto &u : unique)
                seen = seen || u.first == merged[i].first;
            if (!seen)
                unique.prepend(merged[i]);
        }
        node->setAttribute(QStringLiteral("style"), svgstyle::declarationsToString(unique));
    }
    for (QZoSvgNode *child : node->children())
        applyRules(child, rules);
}

// Shared copies of the texts a file repeats, found by the reader's own text so
// that a repeat allocates nothing (one open-addressed table, no block per entry).
class StringPool
{
public:
    // Returns the stored string equal to ref, adding it when new. QString shares its data, so the
    // copies handed out cost no further text.
    QString intern(const QStringRef &ref)
    {
        // Growing before the lookup keeps at least half the slots free, so the probe below is sure
        // to reach an empty one. With 256 slots, the call that finds 128 taken grows the table to
        // 512.
        if (2 * (m_count + 1) > m_slots.size())
            grow();
        const uint hash = qHash(ref);
        // The size starts at 256 and only doubles, so it stays a power of two and the mask works
        // as a remainder.
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot &slot = m_slots[i];
            if (!slot.used) {
                slot = Slot{hash, true, ref.toString()};
                ++m_count;
                return slot.text;
            }
            // Comparing hashes first avoids a text comparison for most of the slots that merely
            // lie on the probe path.
            if (slot.hash == hash && slot.text == ref)
                return slot.text;
        }
    }

private:
    struct Slot
    {
        uint hash = 0;
        bool used = false;
        QString text;
    };

    void grow()
    {
        std::vector<Slot> old(std::max<size_t>(256, 2 * m_slots.size()));
        old.swap(m_slots);
        const size_t mask = m_slots.size() - 1;
        // The kept hashes are reused and no texts are compared, since entries already in the table
        // are distinct.
        for (Slot &slot : old) {
            if (!slot.used)
                continue;
            size_t i = slot.hash & mask;
            while (m_slots[i].used)
                i = (i + 1) & mask;
            m_slots[i] = std::move(slot);
        }
    }

    std::vector<Slot> m_slots;
    size_t m_count = 0;
};

// The number of elements a full drawing of the tree visits: every use element
// counts the elements it shows once more (a use that reaches itself adds
// nothing). A few levels of uses that each show the level below several times
// multiply into billions, so the count stops once it is past cap.
void indexIds(QZoSvgNode *node, svgdom::IdIndex &ids)
{
    // Names that start with '#' mark nodes that aren't elements, such as the comments parseTree
    // stores.
    if (node->tagName().startsWith(QLatin1Char('#')))
        return;
    const QString id = node->id();
    // When an id occurs twice, the first element in document order keeps it.
    if (!id.isEmpty() && !ids.contains(id))
        ids.insert(id, node);
    for (QZoSvgNode *c : QZoSvgTinyDocumentPrivate::storedChildren(node))
        indexIds(c, ids);
}

// Returns the size of root, or cap + 1 for anything larger. A group of three rects counts 4, a use
// of it 1 + 4 = 5, and a group of ten such uses 1 + 10 * 5 = 51. Sizes are remembered, so a target
// shown many times is walked once.
qint64 expandedSize(QZoSvgNode *root, int elements, qint64 cap)
{
    svgdom::IdIndex ids;
    indexIds(root, ids);
    // A non-empty xlink:href takes precedence over href.
    auto targetOf = [&ids](const QZoSvgNode *use) -> const QZoSvgNode * {
        const QString x = use->attribute(QStringLiteral("xlink:href"));
        return ids.value(svgstyle::localReference(x.isEmpty() ? use->attribute(QStringLiteral("href")) : x));
    };
    // Depth first without recursion (use chains may be as long as the file):
    // each element's size once, -1 while it is being counted.
    svgdom::NodeTable<qint64> sizes(size_t(elements) + 1);
    struct Frame
    {
        const QZoSvgNode *node;
        const QVector<QZoSvgNode *> *children;
        // Runs through the stored children, then takes one more step at the child count for a
        // use's target; past that the node is finished.
        int next;
        qint64 size;
    };
    QVector<Frame> stack;
    auto enter = [&](const QZoSvgNode *n) {
        sizes.insert(n, -1);
        stack.append(Frame{n, &QZoSvgTinyDocumentPrivate::storedChildren(n), 0, 1});
    };
    enter(root);
    while (!stack.isEmpty()) {
        Frame &top = stack.last();
        const int count = top.children->size();
        const QZoSvgNode *next = nullptr;
        if (top.next < count)
            next = top.children->at(top.next);
        else if (top.next == count && top.node->kind() == QZoSvgNode::Use)
            next = targetOf(top.node);
        if (top.next <= count) {
            // Advanced before enter() is called, because appending to the stack may move the
            // frames and leave top dangling.
            ++top.next;
            if (!next || next->tagName().startsWith(QLatin1Char('#')))
                continue;
            if (!sizes.contains(next))
                enter(next);
            else if (sizes.value(next) > 0)
                top.size = std::min(cap + 1, top.size + sizes.value(next));
            continue;
        }
        // Copied, because top refers into the stack and dies with removeLast.
        const Frame done = top;
        stack.removeLast();
        sizes.insert(done.node, done.size);
        if (stack.isEmpty())
            return done.size;
        stack.last().size = std::min(cap + 1, stack.last().size + done.size);
    }
    return 0;
}

// Each reference "&name;" in `text` passed to `visit(name)`: names of letters,
// digits and . - _ : only, as XML has them.
template<typename Visit>
void forEachReference(const QByteArray &text, Visit visit)
{
    const int size = text.size();
    // Character references such as "&#60;" are passed over, since '#' ends the name before any
    // character is taken.
    for (int at = text.indexOf('&'); at >= 0 && at < size; at = text.indexOf('&', at + 1)) {
        int end = at + 1;
        while (end < size && end - at <= 256
               && (isalnum(uchar(text[end])) || text[end] == '.' || text[end] == '-' || text[end] == '_'
                   || text[end] == ':' || uchar(text[end]) >= 0x80))
            ++end;
        if (end < size && text[end] == ';' && end > at + 1)
            visit(QByteArray::fromRawData(text.constData() + at + 1, end - at - 1));
    }
}

// The characters the document's internal entities would add once every reference
// to them is expanded, counted over the whole text; past `limit` the count stops.
// The reader caps one entity's expansion only, so one long entity named many
// times would otherwise take gigabytes.
qint64 entityExpansion(const QByteArray &svg, const QXmlStreamEntityDeclarations &declarations, qint64 limit)
{
    QHash<QByteArray, QByteArray> values;
    for (const QXmlStreamEntityDeclaration &entity : declarations) {
        // Only internal entities are counted; external ones add no text because they aren't
        // fetched.
        if (entity.systemId().isEmpty() && entity.publicId().isEmpty())
            values.insert(entity.name().toUtf8(), entity.value().toUtf8());
    }
    if (values.isEmpty())
        return 0;
    // Expanded length of each entity, from its value's own references; a cycle counts as the limit.
    QHash<QByteArray, qint64> lengths;
    // Works out an entity's length once and then answers from lengths. A name that isn't an
    // internal entity, such as amp when undeclared, counts 0.
    std::function<qint64(const QByteArray &, int)> lengthOf = [&](const QByteArray &name, int depth) -> qint64 {
        const auto known = lengths.constFind(name);
        if (known != lengths.constEnd())
            return *known;
        const auto value = values.constFind(name);
        if (value == values.constEnd())
            return 0;
        // A cycle never reaches a stored length, so it descends to this depth and comes back as
        // over the limit. A chain of plain entities nested this deep is treated the same way.
        if (depth > 32)
            return limit + 1;
        // The value's own bytes are counted with its references still in them, so the result errs
        // high: with a as "xx" and b as "&a;&a;", b counts 6 + 2 + 2 = 10 although it expands to
        // 4.
        qint64 length = value->size();
        forEachReference(*value, [&](const QByteArray &inner) {
            if (length <= limit)
                length += lengthOf(inner, depth + 1);
        });
        length = std::min(length, limit + 1);
        lengths.insert(name, length);
        return length;
    };
    // The scan covers the whole text, so references inside the declarations themselves add to the
    // total as well.
    qint64 total = 0;
    forEachReference(svg, [&](const QByteArray &name) {
        if (total <= limit && values.contains(name))
            total += lengthOf(QByteArray(name), 0);
    });
    return total;
}

} // namespace

// Returns the root, or null with report.ok false and, where known, the place of the error. The
// report is reset first, so nothing from an earlier load stays in it. Nodes are made through doc
// and aren't deleted here on a refusal.
QZoSvgNode *QZoSvgTinyDocumentPrivate::parseTree(QZoSvgTinyDocumentPrivate *doc, const QByteArray &svg, SvgLoadReport &report)
{
    report = SvgLoadReport();
    auto refuse = [&](const QString &error, qint64 line = 0, qint64 column = 0) -> QZoSvgNode * {
        report.ok = false;
        report.error = error;
        report.line = line;
        report.column = column;
        return nullptr;
    };
    if (svg.size() > QZoSvgTinyDocument::kMaxBytes)
        return refuse(QStringLiteral("the SVG text is larger than 32 MiB"));
    if (svg.size() >= 2 && uchar(svg[0]) == 0x1f && uchar(svg[1]) == 0x8b)
        return refuse(QStringLiteral("compressed SVG is not accepted"));

    QXmlStreamReader xml(svg);
    // Names then keep their prefix as written, which the comparisons with "xlink:href" and
    // ":script" rely on.
    xml.setNamespaceProcessing(false);
    // Internal entities expand only this far (a "billion laughs" document stops here);
    // external ones are never fetched.
    xml.setEntityExpansionLimit(4096);

    // Element and attribute names repeat: one shared string each keeps the tree small.
    StringPool names;
    auto intern = [&names](const QStringRef &ref) { return names.intern(ref); };
    QZoSvgNode *root = nullptr;
    QVector<QZoSvgNode *> stack;
    QString css;
    int count = 0;
    int uses = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        switch (token) {
        case QXmlStreamReader::StartElement: {
            const QString name = intern(xml.qualifiedName());
            if (!root && !stack.isEmpty())
                break;
            if (!root && name != QLatin1String("svg"))
                return refuse(QStringLiteral("the document's root is not svg"), xml.lineNumber(), xml.columnNumber());
            if (root && stack.isEmpty()) {
                // Content after the root's end is malformed; the reader reports it.
                break;
            }
            if (stack.size() >= QZoSvgTinyDocument::kMaxDepth)
                return refuse(QStringLiteral("elements are nested too deeply"), xml.lineNumber(), xml.columnNumber());
            // Counted before scripts and style elements are set aside, so these use up the
            // allowance too.
            if (++count > QZoSvgTinyDocument::kMaxNodes)
                return refuse(QStringLiteral("the document has too many elements"), xml.lineNumber(), xml.columnNumber());
            if (name == QLatin1String("script") || name.endsWith(QLatin1String(":script"))) {
                ++report.skipped;
                // This also consumes the script's end tag. The script was never pushed, so an
                // EndElement for it would pop its parent instead.
                xml.skipCurrentElement();
                break;
            }
            if (name == QLatin1String("style")) {
                // Reads through the style's end tag as well, which keeps the stack in step. Style
                // elements get no node in the tree.
                const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
                // That is 16 * 64 Ki, about a million characters for each style element; a longer
                // one is left out whole.
                if (text.size() <= kMaxAttribute * 16)
                    css += text + QLatin1Char('\n');
                else
                    ++report.skipped;
                break;
            }
            QZoSvgNode *node = doc->make(QZoSvgTinyDocumentPrivate::kindOf(name, stack.isEmpty()), name);
            if (node->kind() == QZoSvgNode::Use)
                ++uses;
            const QXmlStreamAttributes attrs = xml.attributes();
            node->m_attrs.reserve(attrs.size());
            for (const QXmlStreamAttribute &a : attrs) {
                const QString attrName = intern(a.qualifiedName());
                // Event handlers such as onclick are left out, along with any other name that
                // begins with "on" in either case.
                if (attrName.startsWith(QLatin1String("on"), Qt::CaseInsensitive)) {
                    ++report.skipped;
                    continue;
                }
                const int limit = (attrName == QLatin1String("d") || attrName == QLatin1String("points"))
                                      ? kMaxPathAttribute
                                      : (attrName == QLatin1String("href") || attrName == QLatin1String("xlink:href"))
                                            ? kMaxHrefAttribute : kMaxAttribute;
                if (a.value().size() > limit) {
                    ++report.skipped;
                    continue;
                }
                // Values repeat too: colours and keywords, and whole style texts in
                // the files drawing programs write.
                node->m_attrs.append(SvgAttribute{attrName, intern(a.value())});
            }
            // This decides only the unsupported count: an unknown element still joins the tree
            // with its attributes and children. Prefixed names are taken as foreign content and
            // not counted.
            const bool known = node->kind() != QZoSvgNode::Other || name == QLatin1String("stop")
                               || name == QLatin1String("linearGradient") || name == QLatin1String("radialGradient")
                               || name == QLatin1String("clipPath") || name == QLatin1String("tspan")
                               || name == QLatin1String("title") || name == QLatin1String("desc")
                               || name == QLatin1String("metadata") || name == QLatin1String("a")
                               || name == QLatin1String("symbol") || name.contains(QLatin1Char(':'));
            if (!known)
                ++report.unsupported;
            if (stack.isEmpty()) {
                root = node;
            } else {
                node->m_parent = stack.last();
                stack.last()->m_children.append(node);
            }
            stack.append(node);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!stack.isEmpty())
                stack.removeLast();
            break;
        case QXmlStreamReader::Characters: {
            if (stack.isEmpty())
                break;
            QZoSvgNode *current = stack.last();
            // Text before the first child belongs to the element, later text to the tail of the
            // child it follows. If a text element holds "a", a tspan with "b", then "c", the "c"
            // becomes the tspan's tail. Comments are children too and take tails the same way.
            QString &target = current->m_children.isEmpty() ? current->m_text : current->m_children.last()->m_tail;
            const QStringRef text = xml.text();
            if (target.size() + text.size() > kMaxText) {
                ++report.skipped;
                // Fills target up to the limit exactly; once it is full, further pieces add
                // nothing but are still counted as skipped.
                target += text.left(std::max(0, kMaxText - target.size()));
            } else if (target.isEmpty() && text.size() <= 64 && xml.isWhitespace()) {
                // Indentation between elements repeats throughout a file: shared, like names.
                target = intern(text);
            } else {
                target += text;
            }
            break;
        }
        case QXmlStreamReader::Comment:
            if (!stack.isEmpty() && xml.text().size() <= kMaxText) {
                // Comments become nodes, so they share the elements' allowance. They aren't pushed
                // on the stack, having no children and no end token.
                if (++count > QZoSvgTinyDocument::kMaxNodes)
                    return refuse(QStringLiteral("the document has too many elements"), xml.lineNumber(), xml.columnNumber());
                QZoSvgNode *comment = doc->make(QZoSvgNode::Other, QStringLiteral("#comment"));
                comment->m_text = xml.text().toString();
                comment->m_parent = stack.last();
                stack.last()->m_children.append(comment);
            }
            break;
        case QXmlStreamReader::DTD:
            // Known before any reference is expanded: refuse a document whose
            // entities would together add too much.
            if (entityExpansion(svg, xml.entityDeclarations(), kMaxEntityExpansion) > kMaxEntityExpansion)
                return refuse(QStringLiteral("the document's entities would expand to more than %1 characters")
                                  .arg(kMaxEntityExpansion),
                              xml.lineNumber(), xml.columnNumber());
            ++report.skipped;
            break;
        // A reference the reader could not resolve leaves no text behind, only this count.
        case QXmlStreamReader::EntityReference:
            ++report.skipped;
            break;
        default:
            break;
        }
    }
    // Malformed or truncated input ends the loop as an error, and the tree built so far is refused
    // with it.
    if (xml.hasError())
        return refuse(xml.errorString(), xml.lineNumber(), xml.columnNumber());
    if (!root)
        return refuse(QStringLiteral("no svg element"));
    // Without a use the drawing can't exceed the count already checked. expandedSize stops at one
    // past its cap, so its result is good for this comparison but isn't a true total.
    if (uses > 0 && expandedSize(root, count, QZoSvgTinyDocument::kMaxNodes) > QZoSvgTinyDocument::kMaxNodes)
        return refuse(QStringLiteral("the document is too complex: its use elements would draw more than %1 elements")
                          .arg(QZoSvgTinyDocument::kMaxNodes));

    if (!css.isEmpty()) {
        QVector<Rule> rules;
        int skippedRules = 0;
        parseCss(css, rules, skippedRules);
        // Style rules that were passed over are reported as unsupported, not as skipped.
        report.unsupported += skippedRules;
        if (!rules.isEmpty())
            applyRules(root, rules);
    }
    return root;
}
