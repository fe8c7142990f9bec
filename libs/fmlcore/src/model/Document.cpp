/*
 * Reads MathML text into a tree of Nodes, brings the tree into a regular shape and writes it back
 * as markup. parseMathML drives a QXmlStreamReader, builds the tree with a stack of open elements,
 * and then runs normalise over it; failures come back as a Document carrying a message.
 * writeMathML and writeFragment walk the tree through writeNode, which copies opaque nodes out
 * verbatim. Limits on input size, element count, nesting, table cells and token length are checked
 * while reading, so the recursive steps afterwards work on a bounded tree.
 */
#include "model/Document.h"

#include <QSet>
#include <QXmlStreamEntityResolver>
#include <QXmlStreamReader>

#include <algorithm>
#include <utility>

namespace fml {

// Decides whether a row must survive normalisation, since a stretchy operator takes its size from
// the row around it. An explicit `stretchy` attribute overrides the character set, and a value
// other than "true" counts as false.
bool isStretchyOperator(const Node &node)
{
    if (node.tag != QLatin1String("mo"))
        return false;
    if (node.hasAttribute(QStringLiteral("stretchy")))
        return node.attribute(QStringLiteral("stretchy")) == QLatin1String("true");
    static const QString stretchy = QStringLiteral("()[]{}|\u2016\u27E8\u27E9\u2308\u2309\u230A\u230B");
    return node.text.size() == 1 && stretchy.contains(node.text.at(0));
}

// Dots count as digits, so "." and "1.2.3" pass as well as "42". Empty text fails, which keeps an
// empty mn from being merged with its neighbour.
bool isDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!c.isDigit() && c != QLatin1Char('.'))
            return false;
    return true;
}

namespace {

const QString kMathNs = QStringLiteral("http://www.w3.org/1998/Math/MathML");

const QSet<QString> &presentationElements()
{
    static const QSet<QString> names = {
        "math", "mi", "mn", "mo", "mtext", "ms", "mspace", "mrow", "mfrac", "msqrt", "mroot", "mstyle",
        "merror", "mpadded", "mphantom", "mfenced", "menclose", "msub", "msup", "msubsup", "munder", "mover",
        "munderover", "mmultiscripts", "mprescripts", "none", "mtable", "mtr", "mlabeledtr", "mtd", "maction",
        "semantics", "annotation", "annotation-xml", "mglyph", "malignmark", "maligngroup", "mstack",
        "mlongdiv", "msgroup", "msrow", "mscarries", "mscarry", "msline"};
    return names;
}

// Elements whose content is one inferred row.
bool isRowContext(const QString &tag)
{
    static const QSet<QString> tags = {"math", "mrow", "msqrt", "mstyle", "mtd", "menclose", "mpadded",
                                       "mphantom", "merror"};
    return tags.contains(tag);
}

// Token text loses leading and trailing XML white space, and each inner run
// of it becomes one space; other spaces (no-break, em, ...) are content.
QString collapse(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool pending = false;
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (u == ' ' || u == '\t' || u == '\n' || u == '\r') {
            // A space is only noted here and written before the next content character. Leading
            // space finds `out` empty and trailing space is never followed by content, so both
            // vanish: " a \n b " gives "a b".
            pending = !out.isEmpty();
            continue;
        }
        if (pending)
            out += QLatin1Char(' ');
        pending = false;
        out += c;
    }
    return out;
}

// Gives the reader replacement text for entity names that the document itself does not declare.
class StaticEntities : public QXmlStreamEntityResolver
{
public:
    QString resolveUndeclaredEntity(const QString &name) override
    {
        // The reader reads what it is given as markup again: markup characters
        // go back as character references, and an unknown name stays
        // unresolved (the document is then unreadable).
        const QString text = entityText(name);
        QString out;
        for (QChar c : text) {
            // Replacement text "<" goes back as "&#60;", which the reader then takes as a
            // character instead of the start of a tag.
            if (c == QLatin1Char('&') || c == QLatin1Char('<') || c == QLatin1Char('>'))
                out += QStringLiteral("&#%1;").arg(int(c.unicode()));
            else
                out += c;
        }
        return out;
    }
};

Document errorDocument(const QString &message)
{
    Document doc;
    doc.error = true;
    doc.message = message;
    return doc;
}

QString where(const QXmlStreamReader &reader)
{
    return QStringLiteral(" (line %1, column %2)").arg(reader.lineNumber()).arg(reader.columnNumber());
}

// --- normalisation -----------------------------------------------------------

std::unique_ptr<Node> makeNode(const QString &tag)
{
    auto node = std::make_unique<Node>();
    node->tag = tag;
    return node;
}

std::unique_ptr<Node> makeOperator(const QString &text, std::initializer_list<Attribute> attributes)
{
    auto node = makeNode(QStringLiteral("mo"));
    node->text = text;
    for (const Attribute &a : attributes)
        node->attributes.append(a);
    return node;
}

// mfenced becomes the fence form: an mrow with prefix and postfix fence operators.
std::unique_ptr<Node> fenceFromMfenced(Node &fenced)
{
    // The children are moved out, so `fenced` is left with null pointers and must be discarded by
    // the caller. An attribute that is present but empty is not replaced by its default:
    // separators="" puts nothing between the children.
    const QString open = fenced.attribute(QStringLiteral("open"), QStringLiteral("("));
    const QString close = fenced.attribute(QStringLiteral("close"), QStringLiteral(")"));
    QString separators = fenced.attribute(QStringLiteral("separators"), QStringLiteral(","));
    separators.remove(QLatin1Char(' '));
    auto row = makeNode(QStringLiteral("mrow"));
    row->children.push_back(makeOperator(open, {{"fence", "true"}, {"form", "prefix"}}));
    for (size_t i = 0; i < fenced.children.size(); ++i) {
        if (i > 0 && !separators.isEmpty()) {
            // The last separator repeats when there are too few: with ",;" and four children a b c
            // d, the indices are 0, 1, 1, giving a , b ; c ; d.
            const QChar sep = separators.at(std::min<int>(int(i) - 1, separators.size() - 1));
            if (sep == QLatin1Char('|'))
                row->children.push_back(makeOperator(sep, {{"separator", "true"}, {"stretchy", "true"}}));
            else
                row->children.push_back(makeOperator(sep, {{"separator", "true"}}));
        }
        row->children.push_back(std::move(fenced.children[i]));
    }
    row->children.push_back(makeOperator(close, {{"fence", "true"}, {"form", "postfix"}}));
    return row;
}


// Compares position by position, so the same attributes in another order count as different; the
// two numbers then merely stay separate.
bool sameAttributes(const Node &a, const Node &b)
{
    if (a.attributes.size() != b.attributes.size())
        return false;
    for (int i = 0; i < a.attributes.size(); ++i)
        if (a.attributes[i].name != b.attributes[i].name || a.attributes[i].value != b.attributes[i].value)
            return false;
    return true;
}


// Works bottom-up: children are normalised before this node's own row is flattened. Nested plain
// rows have thus already been spliced into their parent, and lifting one level here is enough.
void normalise(Node &node, int depth)
{
    if (node.opaque || depth > Limits::kMaxDepth)
        return;
    for (auto &child : node.children) {
        // The replacement happens before the recursion, so the new row is normalised like any
        // other, including an mfenced nested in it. The right-hand side is finished before the
        // assignment destroys the old node.
        if (child->tag == QLatin1String("mfenced"))
            child = fenceFromMfenced(*child);
        normalise(*child, depth + 1);
    }
    // Children of elements such as mfrac or msup are positional arguments. Merging the numbers 1
    // and 2 of a fraction into 12 would leave it without a denominator.
    if (!isRowContext(node.tag))
        return;
    std::vector<std::unique_ptr<Node>> flat;
    for (auto &child : node.children) {
        // A nested attribute-less row without stretchy operators of its own is
        // no more than its atoms; rows that bound a stretch stay, and so does
        // an empty one: an inline placeholder.
        if (child->tag == QLatin1String("mrow") && child->attributes.isEmpty() && !child->children.empty()) {
            // Only direct children are examined. An inner mrow with a stretchy operator of its own
            // was kept by the recursion, so it moves up whole and still bounds its stretch.
            bool bounds = false;
            for (const auto &grand : child->children)
                bounds = bounds || isStretchyOperator(*grand);
            if (!bounds) {
                for (auto &grand : child->children)
                    flat.push_back(std::move(grand));
                continue;
            }
        }
        // Adjacent digits with the same attributes are one number.
        if (child->tag == QLatin1String("mn") && !flat.empty() && flat.back()->tag == QLatin1String("mn")
            && isDigits(child->text) && isDigits(flat.back()->text) && sameAttributes(*flat.back(), *child)) {
            // Neighbouring mn elements "1", "." and "5" grow into "1.5" one step at a time,
            // because the merged node stays at the back of `flat`.
            flat.back()->text += child->text;
            continue;
        }
        flat.push_back(std::move(child));
    }
    // The loop has left null pointers and emptied rows in the old vector, so node.children must
    // not be read between the loop and this assignment.
    node.children = std::move(flat);
}

// --- writing -----------------------------------------------------------------

void escapeInto(QString &out, const QString &text, bool attribute)
{
    for (QChar c : text) {
        const ushort u = c.unicode();
        switch (u) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"':
            // Attribute values are written between double quotes, so a quote would end the value
            // early; in element text it can stand as it is.
            if (attribute)
                out += QLatin1String("&quot;");
            else
                out += c;
            break;
        default:
            // These characters cannot be seen or told apart in plain text, so they are written as
            // hexadecimal references: U+2062 becomes "&#x2062;".
            if (u == 0x00A0 || u == 0x200B || (u >= 0x2061 && u <= 0x2064))
                out += QStringLiteral("&#x%1;").arg(QString::number(u, 16).toUpper());
            else
                out += c;
        }
    }
}

// Tests the parent's tag: in these elements each child fills one argument position.
bool isOneChildSlot(const QString &parentTag)
{
    static const QSet<QString> tags = {"mfrac", "mroot", "msub", "msup", "msubsup", "munder", "mover",
                                       "munderover", "mmultiscripts"};
    return tags.contains(parentTag);
}

// Declared ahead because writeChildren and writeNode call each other.
void writeNode(QString &out, const Node &node, int depth);

void writeChildren(QString &out, const Node &node, int depth)
{
    for (const auto &child : node.children)
        writeNode(out, *child, depth + 1);
}

void writeNode(QString &out, const Node &node, int depth)
{
    // `raw` already holds the element's own start and end tags, so nothing is added or escaped.
    if (node.opaque) {
        out += node.raw;
        return;
    }
    // Bounds the recursion for trees built or edited in other ways. A parsed tree is not cut here:
    // the parser holds at most kMaxDepth elements open, so even below an implied math no node lies
    // deeper than kMaxDepth.
    if (depth > Limits::kMaxDepth)
        return;
    out += QLatin1Char('<') + node.tag;
    for (const Attribute &a : node.attributes) {
        out += QLatin1Char(' ') + a.name + QLatin1String("=\"");
        escapeInto(out, a.value, true);
        out += QLatin1Char('"');
    }
    if (node.children.empty() && node.text.isEmpty()) {
        out += QLatin1String("/>");
        return;
    }
    out += QLatin1Char('>');
    // Text and children do not compete for order: the parser gathers text only in token elements
    // and gives those no children.
    escapeInto(out, node.text, false);
    if (isOneChildSlot(node.tag)) {
        // A one-child position holds a bare atom, a row of several, or an empty row.
        for (const auto &child : node.children) {
            // A plain row around one child adds nothing in such a position, so
            // <mfrac><mrow><mn>1</mn></mrow><mn>2</mn></mfrac> is written with a bare 1. An empty
            // row has to stay, since dropping it would shift the later arguments into the wrong
            // positions.
            const bool wrapsOne = child->tag == QLatin1String("mrow") && child->attributes.isEmpty()
                && child->children.size() == 1 && !child->opaque;
            writeNode(out, wrapsOne ? *child->children.front() : *child, depth + 1);
        }
    } else {
        writeChildren(out, node, depth);
    }
    out += QLatin1String("</") + node.tag + QLatin1Char('>');
}

} // namespace

// The fallback applies only when the attribute is absent; one that is present but empty returns
// the empty string.
QString Node::attribute(const QString &name, const QString &fallback) const
{
    for (const Attribute &a : attributes)
        if (a.name == name)
            return a.value;
    return fallback;
}

bool Node::hasAttribute(const QString &name) const
{
    for (const Attribute &a : attributes)
        if (a.name == name)
            return true;
    return false;
}

// Replaces the value in place, which keeps names unique and leaves the order that sameAttributes
// depends on unchanged.
void Node::setAttribute(const QString &name, const QString &value)
{
    for (Attribute &a : attributes)
        if (a.name == name) {
            a.value = value;
            return;
        }
    attributes.append({name, value});
}

// The parser relies on this set: these elements collect text and have markup inside them skipped.
bool Node::isToken() const
{
    return tag == QLatin1String("mi") || tag == QLatin1String("mn") || tag == QLatin1String("mo")
        || tag == QLatin1String("mtext") || tag == QLatin1String("ms") || tag == QLatin1String("mspace");
}

// Copies the whole subtree, so the result shares no nodes with the original. A field added to Node
// has to be copied here too.
std::unique_ptr<Node> Node::clone() const
{
    auto copy = std::make_unique<Node>();
    copy->tag = tag;
    copy->attributes = attributes;
    copy->text = text;
    copy->raw = raw;
    copy->opaque = opaque;
    for (const auto &child : children)
        copy->children.push_back(child->clone());
    return copy;
}

Document parseMathML(const QString &input)
{
    if (input.size() > Limits::kMaxInput)
        return errorDocument(QStringLiteral("the formula is longer than %1 characters").arg(Limits::kMaxInput));
    // Offsets reported by the reader later index into `source` to cut out raw markup, so it must
    // not change once the reader has been created. That is why a byte order mark is removed first.
    QString source = input;
    if (source.startsWith(QChar(0xFEFF)))
        source.remove(0, 1);
    // Blank input is no error: it gives a Document without a root, which writeMathML turns into an
    // empty math element.
    if (source.trimmed().isEmpty())
        return Document();

    // The reader does not own its resolver. Declaring the resolver first makes it outlive the
    // reader, as locals are destroyed in reverse order.
    StaticEntities entities;
    QXmlStreamReader reader(source);
    reader.setNamespaceProcessing(true);
    reader.setEntityResolver(&entities);

    std::unique_ptr<Node> root;
    // Non-owning pointers to the open elements, innermost last. Each node is owned by `root` or by
    // its parent's children, and its address stays valid when those vectors grow because they hold
    // pointers.
    std::vector<Node *> stack;
    int nodes = 0;
    int cells = 0;
    qint64 tokenStart = 0;
    while (!reader.atEnd()) {
        tokenStart = reader.characterOffset();
        const QXmlStreamReader::TokenType token = reader.readNext();
        switch (token) {
        case QXmlStreamReader::DTD:
            // A DOCTYPE without such declarations is accepted and leaves nothing in the tree.
            if (!reader.entityDeclarations().isEmpty() || !reader.notationDeclarations().isEmpty())
                return errorDocument(QStringLiteral("a DOCTYPE that declares entities is not read") + where(reader));
            break;
        case QXmlStreamReader::EntityReference:
            return errorDocument(QStringLiteral("an unresolved entity reference") + where(reader));
        case QXmlStreamReader::StartElement: {
            const QStringRef ns = reader.namespaceUri();
            const QString name = reader.name().toString();
            // Elements without a namespace are accepted too. The local name is compared, so an
            // m:mi bound to the MathML namespace is stored as "mi".
            const bool mathml = (ns.isEmpty() || ns == kMathNs) && presentationElements().contains(name);
            if (++nodes > Limits::kMaxNodes)
                return errorDocument(QStringLiteral("the formula has more than %1 elements").arg(Limits::kMaxNodes));
            if (int(stack.size()) >= Limits::kMaxDepth)
                return errorDocument(QStringLiteral("the formula is nested deeper than %1").arg(Limits::kMaxDepth)
                                     + where(reader));
            if (stack.empty() && (!root) && !mathml)
                return errorDocument(QStringLiteral("the root element <%1> is not MathML").arg(name) + where(reader));
            if (!stack.empty() && stack.back()->isToken()) {
                // Markup inside a token (mglyph, malignmark) adds nothing to its text.
                reader.skipCurrentElement();
                // The skip has consumed the matching end tag as well, so the stack stays balanced
                // although nothing was pushed.
                break;
            }
            auto node = std::make_unique<Node>();
            node->tag = name;
            // A const copy: walking the reader's own attributes through a
            // temporary would copy their storage at every element.
            const QXmlStreamAttributes attributes = reader.attributes();
            for (const QXmlStreamAttribute &a : attributes) {
                // Keeping the prefix stops xlink:href and a plain href on one element from
                // becoming the same name.
                const QString qualified = a.prefix().isEmpty() ? a.name().toString() : a.qualifiedName().toString();
                node->attributes.append({qualified, a.value().toString()});
            }
            if (name == QLatin1String("mtd") && ++cells > Limits::kMaxCells)
                return errorDocument(QStringLiteral("the formula has more than %1 table cells").arg(Limits::kMaxCells));
            const bool keepRaw = !mathml || name == QLatin1String("annotation")
                || name == QLatin1String("annotation-xml");
            if (keepRaw) {
                // Kept byte for byte: its content is no business of the formula.
                int depth = 1;
                // `depth` starts at 1 for the element itself and reaches 0 at its own end tag. The
                // main loop never sees that tag, so this node must not be pushed on the stack.
                while (depth > 0 && !reader.atEnd()) {
                    const auto t = reader.readNext();
                    if (t == QXmlStreamReader::StartElement && ++depth > Limits::kMaxDepth)
                        return errorDocument(QStringLiteral("the formula is nested deeper than %1").arg(Limits::kMaxDepth));
                    if (t == QXmlStreamReader::EndElement)
                        --depth;
                }
                if (reader.hasError())
                    return errorDocument(reader.errorString() + where(reader));
                node->opaque = true;
                // After text the reader has already taken the tag's '<'.
                const int start = source.lastIndexOf(QLatin1Char('<'), int(tokenStart));
                // With the '<' at offset 10, tokenStart is 11 after text and 10 after a tag;
                // searching backwards finds 10 either way. The reader now stands just past the end
                // tag, so `raw` covers the complete element.
                node->raw = source.mid(start, int(reader.characterOffset()) - start);
                // Only a lone annotation or annotation-xml gets this far as a root, since other
                // names outside MathML were refused above.
                if (stack.empty())
                    return errorDocument(QStringLiteral("the root element is not MathML"));
                stack.back()->children.push_back(std::move(node));
                break;
            }
            // Taken before `node` is moved from, because the stack needs the address afterwards.
            Node *raw = node.get();
            if (stack.empty()) {
                if (name != QLatin1String("math")) {
                    // A bare MathML element is the content of an implied math.
                    root = makeNode(QStringLiteral("math"));
                    root->children.push_back(std::move(node));
                } else {
                    root = std::move(node);
                }
            } else {
                stack.back()->children.push_back(std::move(node));
            }
            // An implied math is not pushed, so the stack empties when the bare element ends and
            // the check for trailing content runs in that case too.
            stack.push_back(raw);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!stack.empty()) {
                Node *done = stack.back();
                // Collapsing waits for the end tag because the text may arrive in several pieces,
                // split by a comment for instance; a space at such a seam would otherwise be lost.
                if (done->isToken())
                    done->text = collapse(done->text);
                stack.pop_back();
            }
            break;
        case QXmlStreamReader::Characters:
            if (!stack.empty() && stack.back()->isToken()) {
                // The limit applies to the text before collapsing, so white space counts towards
                // it.
                if (stack.back()->text.size() + reader.text().size() > Limits::kMaxTokenText)
                    return errorDocument(QStringLiteral("a token is longer than %1 characters").arg(Limits::kMaxTokenText));
                stack.back()->text += reader.text();
            } else if (!reader.isWhitespace() && stack.empty()) {
                return errorDocument(QStringLiteral("text outside the formula") + where(reader));
            }
            break;
        default:
            break;
        }
        if (root && stack.empty() && token == QXmlStreamReader::EndElement) {
            // Only comments, processing instructions and whitespace may follow.
            while (!reader.atEnd()) {
                const auto t = reader.readNext();
                if (t == QXmlStreamReader::StartElement
                    || (t == QXmlStreamReader::Characters && !reader.isWhitespace()))
                    return errorDocument(QStringLiteral("more than one root element") + where(reader));
            }
        }
    }
    // atEnd() also turns true on an error, so broken or truncated input just ends the loops above.
    // A partly built root may exist by then and must not be returned.
    if (reader.hasError())
        return errorDocument(reader.errorString() + where(reader));
    if (!root)
        return errorDocument(QStringLiteral("no formula in the text"));
    normalise(*root, 0);
    // The root row's children sit directly in math.
    if (root->children.size() == 1 && root->children.front()->tag == QLatin1String("mrow")
        && root->children.front()->attributes.isEmpty()
        && std::none_of(root->children.front()->children.begin(), root->children.front()->children.end(),
                        [](const std::unique_ptr<Node> &c) { return isStretchyOperator(*c); })) {
        // normalise has already spliced the other plain rows, so a row that gets here has no
        // children and <math><mrow/></math> becomes an empty math. The row is moved out first so
        // that it outlives the assignment to the vector that held it.
        auto row = std::move(root->children.front());
        root->children = std::move(row->children);
    }
    Document doc;
    doc.root = std::move(root);
    return doc;
}

// Without a root an empty math element is written, even for a Document holding an error, so
// callers need to check `error` first, as rewriteMathML does.
QString writeMathML(const Document &document)
{
    if (!document.root)
        return QStringLiteral("<math xmlns=\"http://www.w3.org/1998/Math/MathML\" display=\"block\"/>");
    Node math;
    math.tag = QStringLiteral("math");
    math.attributes.append({QStringLiteral("xmlns"), kMathNs});
    math.attributes.append({QStringLiteral("display"),
                            document.root->attribute(QStringLiteral("display"), QStringLiteral("block"))});
    // Both names were written above, and repeating an attribute would make the output ill-formed
    // XML.
    for (const Attribute &a : document.root->attributes)
        if (a.name != QLatin1String("display") && a.name != QLatin1String("xmlns") && !a.name.startsWith("xmlns:"))
            math.attributes.append(a);
    QString out;
    out += QLatin1Char('<') + math.tag;
    for (const Attribute &a : math.attributes) {
        out += QLatin1Char(' ') + a.name + QLatin1String("=\"");
        escapeInto(out, a.value, true);
        out += QLatin1Char('"');
    }
    if (document.root->children.empty())
        return out + QLatin1String("/>");
    out += QLatin1Char('>');
    // The root counts as depth 0 and its tag is written here, so only its children go through
    // writeNode, starting at depth 1.
    writeChildren(out, *document.root, 0);
    out += QLatin1String("</math>");
    return out;
}

// Writes the children in the half-open range from `from` to `to`, cut to those that exist: -1 to 2
// with three children writes the first two. No math element is put around them.
QString writeFragment(const Node &parent, int from, int to)
{
    QString out;
    for (int i = std::max(0, from); i < to && size_t(i) < parent.children.size(); ++i)
        writeNode(out, *parent.children[size_t(i)], 1);
    return out;
}

QString rewriteMathML(const QString &text)
{
    const Document doc = parseMathML(text);
    // Text that cannot be parsed comes back unchanged, so the result alone does not tell the
    // caller that parsing failed.
    return doc.error ? text : writeMathML(doc);
}

} // namespace fml
