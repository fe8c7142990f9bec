/*
 * Maps between the formula tree and the rows a caret can stand in. resolve turns a RowRef into a
 * range of children, slotsOf goes down from an atom to its rows, and ownerOf and rowOfAtom go back
 * up. The searches for rows and empty slots recurse through slotsOf and resolve. Paths are child
 * indices from the root, so a RowRef or Span describes the tree only until children are added or
 * removed before it.
 */
#include "edit/Tree.h"

#include <QSet>

namespace fml {

const Node *nodeAt(const Node *root, const QVector<int> &path)
{
    // An empty path names the root itself; an index out of range at some level gives null.
    const Node *node = root;
    for (int index : path) {
        if (!node || index < 0 || size_t(index) >= node->children.size())
            return nullptr;
        node = node->children[size_t(index)].get();
    }
    return node;
}

Node *nodeAt(Node *root, const QVector<int> &path)
{
    return const_cast<Node *>(nodeAt(static_cast<const Node *>(root), path));
}

bool isFence(const Node &node)
{
    if (node.tag != QLatin1String("mrow") || node.children.size() < 2)
        return false;
    // Both brackets must carry explicit fence and form attributes; a bare "(" operator does not
    // make a fence.
    const Node &first = *node.children.front();
    const Node &last = *node.children.back();
    return first.tag == QLatin1String("mo") && last.tag == QLatin1String("mo")
        && first.attribute(QStringLiteral("fence")) == QLatin1String("true")
        && last.attribute(QStringLiteral("fence")) == QLatin1String("true")
        && first.attribute(QStringLiteral("form")) == QLatin1String("prefix")
        && last.attribute(QStringLiteral("form")) == QLatin1String("postfix");
}

bool isPlainRow(const Node &node)
{
    // An mrow with attributes is not plain, so in a slot it counts as a single atom with a row of
    // its own inside.
    return node.tag == QLatin1String("mrow") && node.attributes.isEmpty() && !node.opaque && !isFence(node);
}

bool isSlotParent(const QString &tag)
{
    static const QSet<QString> tags = {"mfrac", "mroot", "msub", "msup", "msubsup", "munder", "mover",
                                       "munderover", "mmultiscripts"};
    return tags.contains(tag);
}

bool isContainer(const QString &tag)
{
    static const QSet<QString> tags = {"math", "mrow", "msqrt", "mstyle", "mtd", "menclose", "mpadded",
                                       "mphantom", "merror"};
    return tags.contains(tag);
}

bool isSplittable(const Node &node)
{
    return (node.tag == QLatin1String("mn") || node.tag == QLatin1String("mtext") || node.tag == QLatin1String("ms"))
        && node.text.size() > 1;
}

bool resolve(const Node *root, const RowRef &row, Span &span)
{
    // The span's node pointer is writable even though the root came in as const, so callers on
    // this path must only read through it.
    return resolve(const_cast<Node *>(root), row, span);
}

bool resolve(Node *root, const RowRef &row, Span &span)
{
    Node *node = nodeAt(root, row.path);
    if (!node || node->opaque)
        return false;
    span = Span();
    if (row.slot < 0) {
        if (!isContainer(node->tag))
            return false;
        span.node = node;
        span.path = row.path;
        // The brackets stay children 0 and n - 1 but fall outside the range: a fence with 4
        // children gives positions 1 to 3.
        const bool fence = isFence(*node);
        span.begin = fence ? 1 : 0;
        span.end = int(node->children.size()) - (fence ? 1 : 0);
        return true;
    }
    if (!isSlotParent(node->tag) || size_t(row.slot) >= node->children.size())
        return false;
    Node *child = node->children[size_t(row.slot)].get();
    if (child->tag == QLatin1String("none") || child->tag == QLatin1String("mprescripts") || child->opaque)
        return false;
    // For a fraction with numerator mrow(a, b) and denominator c, slot 0 resolves to the mrow with
    // range 0..2, while slot 1 resolves to the fraction itself with range 1..2 and single set.
    if (isPlainRow(*child)) {
        span.node = child;
        span.path = row.path;
        span.path.append(row.slot);
        span.begin = 0;
        span.end = int(child->children.size());
        return true;
    }
    span.node = node;
    span.path = row.path;
    span.begin = row.slot;
    span.end = row.slot + 1;
    span.single = true;
    return true;
}

namespace {

bool isScriptBase(const QString &tag)
{
    return tag == QLatin1String("msub") || tag == QLatin1String("msup") || tag == QLatin1String("msubsup")
        || tag == QLatin1String("munder") || tag == QLatin1String("mover") || tag == QLatin1String("munderover");
}

// Operator bases (∑, ∫, a stretched arrow) and accents are part of the template,
// not slotList.
bool isFixedPart(const Node &parent, size_t index)
{
    const Node &child = *parent.children[index];
    if (child.tag != QLatin1String("mo"))
        return false;
    // Only an operator in the base position is fixed: an integral sign in msubsup leaves slots 1
    // and 2, whereas a letter as base stays a slot. resolve does not make this distinction and
    // still accepts the base.
    if (index == 0 && isScriptBase(parent.tag))
        return true;
    if (parent.tag == QLatin1String("mover") && index == 1)
        return parent.attribute(QStringLiteral("accent")) == QLatin1String("true");
    if (parent.tag == QLatin1String("munder") && index == 1)
        return parent.attribute(QStringLiteral("accentunder")) == QLatin1String("true");
    return false;
}

} // namespace

QVector<RowRef> slotsOf(const Node *root, const QVector<int> &atom)
{
    QVector<RowRef> slotList;
    const Node *node = nodeAt(root, atom);
    if (!node || node->opaque || node->isToken())
        return slotList;
    // The slot number is the child's index, so skipped children leave gaps in the numbering.
    if (isSlotParent(node->tag)) {
        for (size_t i = 0; i < node->children.size(); ++i) {
            const Node &child = *node->children[i];
            if (child.tag == QLatin1String("none") || child.tag == QLatin1String("mprescripts") || child.opaque
                || isFixedPart(*node, i))
                continue;
            slotList.append(RowRef{atom, int(i)});
        }
    } else if (node->tag == QLatin1String("mtable")) {
        for (size_t r = 0; r < node->children.size(); ++r) {
            const Node &tr = *node->children[r];
            if (tr.tag != QLatin1String("mtr") && tr.tag != QLatin1String("mlabeledtr"))
                continue;
            for (size_t c = 0; c < tr.children.size(); ++c)
                if (tr.children[c]->tag == QLatin1String("mtd")) {
                    // A cell's path runs through the table row, two levels below the table;
                    // ownerOf drops the same two levels to get back.
                    QVector<int> cell = atom;
                    cell << int(r) << int(c);
                    slotList.append(RowRef{cell, -1});
                }
        }
    } else if (isContainer(node->tag) && node->tag != QLatin1String("math")) {
        // The math element is left out because its row is the formula's own row, which no atom
        // owns.
        slotList.append(RowRef{atom, -1});
    }
    return slotList;
}

bool ownerOf(const Node *root, const RowRef &row, QVector<int> &atom)
{
    if (row.slot >= 0) {
        atom = row.path;
        return true;
    }
    // An empty path with no slot is the formula's own row, where climbing ends.
    if (row.path.isEmpty())
        return false;
    const Node *node = nodeAt(root, row.path);
    if (node && node->tag == QLatin1String("mtd")) {
        if (row.path.size() < 2)
            return false;
        atom = row.path.mid(0, row.path.size() - 2);
        return true;
    }
    atom = row.path;
    return true;
}

bool rowOfAtom(const Node *root, const QVector<int> &atom, RowRef &row, int &index)
{
    if (atom.isEmpty())
        return false;
    const QVector<int> parentPath = atom.mid(0, atom.size() - 1);
    const Node *parent = nodeAt(root, parentPath);
    if (!parent)
        return false;
    index = atom.last();
    // The slot forms are tested before the container form because a plain mrow in a slot is also a
    // container. Giving such a row just one name keeps RowRef comparisons reliable, as in
    // Geometry::vertical.
    if (isSlotParent(parent->tag)) {
        row = RowRef{parentPath, index};
        return true;
    }
    if (parentPath.size() >= 1 && isPlainRow(*parent)) {
        const QVector<int> grandPath = parentPath.mid(0, parentPath.size() - 1);
        const Node *grand = nodeAt(root, grandPath);
        if (grand && isSlotParent(grand->tag)) {
            // The index stays relative to the mrow, which is the node resolve picks for this slot.
            row = RowRef{grandPath, parentPath.last()};
            return true;
        }
    }
    if (isContainer(parent->tag)) {
        row = RowRef{parentPath, -1};
        return true;
    }
    return false;
}

bool isValid(const Node *root, const Caret &caret)
{
    Span span;
    if (!root || !resolve(root, caret.row, span))
        return false;
    if (caret.pos < span.begin || caret.pos > span.end)
        return false;
    if (caret.anchor >= 0 && (caret.anchor < span.begin || caret.anchor > span.end))
        return false;
    if (caret.offset >= 0) {
        // An offset needs a token to its right, and must lie strictly inside it: "123" allows 1
        // and 2, while its ends are written as plain positions.
        if (caret.pos >= span.end)
            return false;
        const Node &token = *span.node->children[size_t(caret.pos)];
        if (!isSplittable(token) || caret.offset < 1 || caret.offset >= token.text.size())
            return false;
    }
    return true;
}

Caret endCaret(const Node *root)
{
    // The default RowRef, an empty path with slot -1, is the formula's own row.
    Caret caret;
    caret.pos = root ? int(root->children.size()) : 0;
    return caret;
}

namespace {

bool firstEmptyIn(const Node *root, const QVector<int> &atom, RowRef &out, int depth)
{
    // The depth is the length of the atom's path; the limit bounds the mutual recursion with
    // firstEmptyRow.
    if (depth > Limits::kMaxDepth)
        return false;
    for (const RowRef &slot : slotsOf(root, atom)) {
        Span span;
        if (!resolve(root, slot, span))
            continue;
        // A fence holding only its brackets also counts as empty, with begin and end both 1. A
        // slot holding one atom directly never does.
        if (span.begin == span.end) {
            out = slot;
            return true;
        }
        if (firstEmptyRow(root, span, span.begin, span.end, out))
            return true;
    }
    return false;
}

} // namespace

bool firstEmptyRow(const Node *root, const Span &span, int begin, int end, RowRef &row)
{
    // Only rows inside the atoms are examined; the given span itself may be empty and still yield
    // false.
    for (int i = begin; i < end; ++i) {
        QVector<int> atom = span.path;
        atom.append(i);
        if (firstEmptyIn(root, atom, row, atom.size()))
            return true;
    }
    return false;
}

namespace {

void collectRows(const Node *root, const RowRef &row, QVector<RowRef> &rows, int depth)
{
    if (depth > Limits::kMaxDepth)
        return;
    // Added before its inner rows, an order Geometry::caretAt depends on, and before the row is
    // resolved, so callers must check resolve themselves.
    rows.append(row);
    Span span;
    if (!resolve(root, row, span))
        return;
    for (int i = span.begin; i < span.end; ++i) {
        QVector<int> atom = span.path;
        atom.append(i);
        for (const RowRef &slot : slotsOf(root, atom))
            collectRows(root, slot, rows, depth + 1);
    }
}

} // namespace

QVector<RowRef> allRows(const Node *root)
{
    QVector<RowRef> rows;
    if (root)
        collectRows(root, RowRef(), rows, 0);
    return rows;
}

} // namespace fml
