/*
 * Holds the text of a formula, its caret and its undo history, and carries out the edits. The
 * history keeps whole texts, and syncDocument() parses the current one into a tree when the cached
 * tree belongs to another text. Nearly every change goes through edit(), which alters a copy of
 * the tree, tidies it, writes it, reads it back and only then records a step, so a refused change
 * leaves text and history alone. The caret names a row and a position in it, with an offset when
 * it stands inside a token and an anchor when something is selected; code that alters a row has to
 * move the caret along.
 */
#include "edit/EditorCore.h"

#include "edit/Commands.h"
#include "fmlcore/FS_TextStyles.h"

#include <QElapsedTimer>
#include <QXmlStreamReader>

#include <algorithm>

namespace fml {

namespace {

const QString kMathOpen = QStringLiteral("<math xmlns=\"http://www.w3.org/1998/Math/MathML\">");

std::unique_ptr<Node> makeNode(const QString &tag, const QString &text = QString())
{
    auto node = std::make_unique<Node>();
    node->tag = tag;
    node->text = text;
    return node;
}

bool isNumber(const Node &node)
{
    return node.tag == QLatin1String("mn") && isDigits(node.text);
}

enum class CharKind { Ignored, Space, Digit, Operator, Letter, ForeignLetter, Other };

// The kind of a typed character: what it becomes in the formula.
CharKind classify(uint code)
{
    // Characters of this kind insert nothing and typing goes on with the next one: controls, line
    // breaks and tabs among them, the byte order mark, surrogates and codes beyond U+10FFFF.
    if (code < 0x20 || (code >= 0x7F && code < 0xA0) || code == 0xFEFF || code == 0xFFFE || code == 0xFFFF
        || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return CharKind::Ignored;
    if (code == ' ' || code == 0xA0)
        return CharKind::Space;
    const QChar::Category category = QChar::category(code);
    // Goes by category, so the decimal digits of other scripts count as digits too.
    if (category == QChar::Number_DecimalDigit)
        return CharKind::Digit;
    // Not operators, though the character tables list them as math symbols.
    if (code == 0x221E || code == 0x22BF)
        return CharKind::Other;
    static const QString operators = QStringLiteral("+-=<>()[]{}|,;:!?/*.'~^\\&%\u00B1\u00B7\u00D7\u00F7\u2016\u2022"
                                                    "\u2032\u2033\u2061\u2062\u2063\u2064\u2308\u2309\u230A\u230B"
                                                    "\u27E8\u27E9\u2329\u232A");
    // The range is tested first because the cast keeps 16 bits only: U+1002B would otherwise pass
    // for "+", U+002B.
    if (code < 0x10000 && operators.contains(QChar(ushort(code))))
        return CharKind::Operator;
    if (category == QChar::Symbol_Math || (code >= 0x2190 && code <= 0x21FF) || (code >= 0x27F0 && code <= 0x27FF)
        || (code >= 0x2900 && code <= 0x297F))
        return CharKind::Operator;
    if (QChar::isLetter(code)) {
        // Latin, Greek and script-neutral letters become identifiers; letters of other scripts,
        // Cyrillic for one, are gathered into text.
        const QChar::Script script = QChar::script(code);
        if (script == QChar::Script_Latin || script == QChar::Script_Greek || script == QChar::Script_Common)
            return CharKind::Letter;
        return CharKind::ForeignLetter;
    }
    return CharKind::Other;
}

// A one-atom slot becomes a row of its own before it is edited.
void materialise(Span &span, Caret &caret)
{
    // Callers do this before they add or remove atoms. Done directly in the parent, that would
    // change the number of its slots, and a fraction could end up with one child or three.
    if (!span.single)
        return;
    Node *parent = span.node;
    const int slot = span.begin;
    auto row = makeNode(QStringLiteral("mrow"));
    row->children.push_back(std::move(parent->children[size_t(slot)]));
    Node *raw = row.get();
    parent->children[size_t(slot)] = std::move(row);
    span.node = raw;
    // Only the span is redirected. caret.row stays as it is, since parent and slot name the new
    // row as they named the single atom.
    span.path.append(slot);
    span.begin = 0;
    span.end = 1;
    span.single = false;
    // In a one-atom slot positions count among the parent's children, in the new row they start at
    // 0: for slot 1, positions 1 and 2 become 0 and 1.
    caret.pos -= slot;
    if (caret.anchor >= 0)
        caret.anchor -= slot;
}

// Cuts the token at the caret and leaves the caret between the halves: "123" at offset 1 becomes
// "1" and "23". Both keep the tag and attributes, so tidy() can join a divided number again if
// nothing comes between.
void splitTokenAtCaret(Span &span, Caret &caret)
{
    if (caret.offset < 0)
        return;
    Node &token = *span.node->children[size_t(caret.pos)];
    auto tail = token.clone();
    tail->text = token.text.mid(caret.offset);
    token.text.truncate(caret.offset);
    span.node->children.insert(span.node->children.begin() + caret.pos + 1, std::move(tail));
    ++span.end;
    ++caret.pos;
    caret.offset = -1;
}

// Moves the atoms from "from" up to but not including "to" out of the row and hands them to the
// caller. The span's end follows; the caret is left for the caller to adjust.
std::vector<std::unique_ptr<Node>> takeRange(Span &span, int from, int to)
{
    std::vector<std::unique_ptr<Node>> out;
    auto &children = span.node->children;
    for (int i = from; i < to; ++i)
        out.push_back(std::move(children[size_t(i)]));
    children.erase(children.begin() + from, children.begin() + to);
    span.end -= to - from;
    return out;
}

// Leaves the caret where the selection began: anchor 1 and position 4 remove atoms 1 to 3 and give
// position 1. An anchor that selects nothing is dropped as well.
void removeSelection(Span &span, Caret &caret)
{
    if (!caret.hasSelection()) {
        caret.anchor = -1;
        return;
    }
    const int from = caret.selectionFrom();
    takeRange(span, from, caret.selectionTo());
    caret.pos = from;
    caret.anchor = -1;
}

// Writes the nodes one after another without a row around them. They are cloned into the holder,
// so the caller's nodes stay whole.
QString writeNodes(const std::vector<std::unique_ptr<Node>> &nodes)
{
    Node holder;
    holder.tag = QStringLiteral("mrow");
    for (const auto &n : nodes)
        holder.children.push_back(n->clone());
    return writeFragment(holder, 0, int(holder.children.size()));
}

// A slot has to be exactly one element: no atoms give an empty row, one stands bare, and several
// are wrapped in a row.
QString asSlot(const std::vector<std::unique_ptr<Node>> &nodes)
{
    if (nodes.empty())
        return QStringLiteral("<mrow/>");
    const QString text = writeNodes(nodes);
    return nodes.size() == 1 ? text : QStringLiteral("<mrow>") + text + QStringLiteral("</mrow>");
}

// A path counts as starting with itself.
bool startsWith(const QVector<int> &path, const QVector<int> &prefix)
{
    return path.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

// The canonical form the writer gives, applied to the working copy so the
// caret keeps naming the same place once the text is read again: a slot row
// of one atom is that atom, adjacent numbers are one.
void tidy(Node &node, const Node *parent, QVector<int> &path, Caret &caret, int depth)
{
    if (depth > Limits::kMaxDepth || node.opaque)
        return;
    // Children come first, so a nested row is already flat when this node takes in its atoms.
    for (size_t i = 0; i < node.children.size(); ++i) {
        path.append(int(i));
        tidy(*node.children[i], &node, path, caret, depth + 1);
        path.removeLast();
    }
    if (isSlotParent(node.tag)) {
        for (size_t i = 0; i < node.children.size(); ++i) {
            Node &child = *node.children[i];
            // A row with attributes is kept, since they would be lost with it.
            if (child.tag != QLatin1String("mrow") || !child.attributes.isEmpty() || child.children.size() != 1)
                continue;
            QVector<int> inner = path;
            inner << int(i) << 0;
            if (caret.row.path == path && caret.row.slot == int(i)) {
                // The reverse of materialise(): position 0 or 1 in the row becomes i or i + 1
                // among the parent's children.
                caret.pos += int(i);
                if (caret.anchor >= 0)
                    caret.anchor += int(i);
            } else if (startsWith(caret.row.path, inner)) {
                // Drops the step through the vanished row: with path [2] and slot 1, the caret
                // path [2, 1, 0, 3] becomes [2, 1, 3].
                caret.row.path.remove(path.size() + 1);
            }
            auto only = std::move(child.children.front());
            node.children[i] = std::move(only);
        }
    }
    if (isContainer(node.tag)) {
        // The caret can name this row in two ways, by its own path or by its parent and slot; both
        // have to be recognised.
        const bool caretHere = caret.row.slot < 0 ? caret.row.path == path
                                                  : (caret.row.path.size() == path.size() - 1 && !path.isEmpty()
                                                     && caret.row.path == path.mid(0, path.size() - 1)
                                                     && caret.row.slot == path.last());
        // This row as the caret names it: a plain slot row by its parent and
        // slot (as it is before its rows are flattened). The reference itself
        // is made only when the caret's row is flattened into this one.
        const bool slotRow = parent && isSlotParent(parent->tag) && isPlainRow(node);
        const auto here = [&] {
            return slotRow ? RowRef{path.mid(0, path.size() - 1), path.last()} : RowRef{path, -1};
        };
        // A nested plain row that bounds no stretch is only its atoms.
        for (size_t i = 0; i < node.children.size();) {
            Node &child = *node.children[i];
            // An empty row stays as well, being an open place to type in.
            const bool flat = child.tag == QLatin1String("mrow") && child.attributes.isEmpty() && !child.opaque
                && !child.children.empty()
                && std::none_of(child.children.begin(), child.children.end(),
                                [](const std::unique_ptr<Node> &c) { return isStretchyOperator(*c); });
            if (!flat) {
                ++i;
                continue;
            }
            const int at = int(i);
            const int n = int(child.children.size());
            QVector<int> inner = path;
            inner.append(at);
            // The caret was in the vanishing row: it now belongs to this one, shifted by the atoms
            // that stand before.
            if (caret.row.slot < 0 && caret.row.path == inner) {
                caret.row = here();
                caret.pos += at;
                if (caret.anchor >= 0)
                    caret.anchor += at;
            } else if (startsWith(caret.row.path, inner) && caret.row.path.size() > inner.size()) {
                // The caret was deeper inside: its atom k becomes child at + k here. With this row
                // at the root, at = 2 and caret path [2, 1, 0], the result is [3, 0].
                const int k = caret.row.path.at(inner.size());
                QVector<int> moved = path;
                moved.append(at + k);
                moved += caret.row.path.mid(inner.size() + 1);
                caret.row.path = moved;
            } else if (caretHere) {
                // One child turns into n, so places behind it move by n - 1: with at = 1 and n =
                // 3, position 2 becomes 4.
                if (caret.pos > at)
                    caret.pos += n - 1;
                if (caret.anchor > at)
                    caret.anchor += n - 1;
            } else if (startsWith(caret.row.path, path) && caret.row.path.size() > path.size()
                       && caret.row.path.at(path.size()) > at) {
                // The caret is inside a later sibling, whose index moves by the same amount.
                caret.row.path[path.size()] += n - 1;
            }
            std::vector<std::unique_ptr<Node>> atoms = std::move(child.children);
            node.children.erase(node.children.begin() + at);
            for (int k = 0; k < n; ++k)
                node.children.insert(node.children.begin() + at + k, std::move(atoms[size_t(k)]));
            // The atoms moved in were tidied with their old row and are skipped.
            i += size_t(n);
        }
        // Joins neighbouring numbers once the rows are flat, since flattening can bring two
        // together. The index stays put after a join, so "1", "2" and "3" end up as one "123".
        for (size_t i = 1; i < node.children.size();) {
            Node &a = *node.children[i - 1];
            Node &b = *node.children[i];
            if (!(isNumber(a) && isNumber(b) && a.attributes.size() == b.attributes.size())) {
                ++i;
                continue;
            }
            // Numbers with different attributes stay apart, because one token cannot carry both
            // sets.
            bool same = true;
            for (int k = 0; k < a.attributes.size(); ++k)
                same = same && a.attributes[k].name == b.attributes[k].name && a.attributes[k].value == b.attributes[k].value;
            if (!same) {
                ++i;
                continue;
            }
            const int join = a.text.size();
            a.text += b.text;
            node.children.erase(node.children.begin() + int(i));
            if (caretHere) {
                const int at = int(i);
                // A caret between the two numbers now stands inside the joined one: between "12"
                // and "34" it gets offset 2. A caret already at offset 1 of the second gets 3.
                if (caret.pos == at && caret.offset < 0) {
                    caret.pos = at - 1;
                    caret.offset = join;
                } else if (caret.pos == at && caret.offset >= 0) {
                    caret.pos = at - 1;
                    caret.offset += join;
                } else if (caret.pos > at) {
                    --caret.pos;
                }
                // An anchor has no offset, so one that stood at the join has no place left, and
                // the selection is given up.
                if (caret.anchor > at)
                    --caret.anchor;
                else if (caret.anchor == at)
                    caret.anchor = -1;
            }
        }
    }
}

// Whether a tree holds more table cells than a document may: the cells the
// writer writes (none below its depth limit, none inside a kept-as-written
// element or a token), each of which the reader counts. Counting stops at the
// limit.
bool overCellLimit(const Node &node, int depth, int &cells)
{
    if (depth > Limits::kMaxDepth || node.opaque)
        return false;
    // The count runs on through the caller's variable, so the limit holds for the sum over several
    // trees.
    if (node.tag == QLatin1String("mtd") && ++cells > Limits::kMaxCells)
        return true;
    if (node.children.empty() || node.isToken())
        return false;
    for (const auto &child : node.children)
        if (overCellLimit(*child, depth + 1, cells))
            return true;
    return false;
}

// Parses inserted MathML: a math element, one element, or a run of them.
bool parseAtoms(const QString &mathml, std::vector<std::unique_ptr<Node>> &atoms)
{
    // The text is tried as it stands first. A run of elements has no single root, which XML
    // requires, so it can be read only once a math element is put around it.
    Document doc = parseMathML(mathml);
    if (doc.error || !doc.root)
        doc = parseMathML(kMathOpen + mathml + QStringLiteral("</math>"));
    if (doc.error || !doc.root)
        return false;
    // The atoms change owner here; the rest of the parsed tree goes with doc.
    atoms = std::move(doc.root->children);
    return true;
}

} // namespace

// Milliseconds since the first call, so only differences between two readings mean anything;
// push() uses them to tell a pause in typing.
std::function<qint64()> EditorCore::clock = [] {
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
};

EditorCore::EditorCore()
{
    // The history holds at least one state from here on, because push() and clearUndoRedo() read
    // the one at m_index without a check.
    m_states.append(State());
}

void EditorCore::load(const QString &text)
{
    State state;
    state.text = text;
    m_states = {state};
    m_index = 0;
    // The loaded text counts as the unmodified one.
    m_cleanIndex = 0;
    m_forcedModified = false;
    m_caret = endCaret(document().root.get());
    m_states[0].caret = m_caret;
}

void EditorCore::syncDocument() const
{
    // The cache is compared by text, so undo, redo and load need not mark it as stale.
    if (m_documentValid && m_documentText == text())
        return;
    m_document = parseMathML(text());
    // Empty input without an error gets an empty math element, so the caret has a row to stand in.
    if (!m_document.error && !m_document.root) {
        m_document.root = std::make_unique<Node>();
        m_document.root->tag = QStringLiteral("math");
    }
    m_documentText = text();
    m_documentValid = true;
}

const Document &EditorCore::document() const
{
    syncDocument();
    return m_document;
}

void EditorCore::setCaret(const Caret &caret)
{
    const Node *root = document().root.get();
    // A caret that does not fit the current tree goes to the end of the formula.
    m_caret = isValid(root, caret) ? caret : endCaret(root);
}

void EditorCore::push(const QString &text, const Caret &after, Kind kind)
{
    // A new step ends the possibility of redo. If the unmodified state was among those dropped, no
    // index can stand for it any more, hence -1.
    m_states.resize(m_index + 1);
    if (m_cleanIndex > m_index)
        m_cleanIndex = -1;
    const qint64 now = clock();
    State &top = m_states[m_index];
    // Typing goes into the last step if it is in the same row and soon enough. The first state and
    // the unmodified one are never overwritten: undo must be able to return to the first, and the
    // second would go on passing for unmodified with a different text.
    if (kind == Kind::Typing && top.typing && m_index > 0 && m_cleanIndex != m_index && top.typedRow == after.row
        && now - top.time <= kMergeMs) {
        top.text = text;
        top.caret = after;
        // The time is counted from the last character, so steady typing stays one step however
        // long it takes. caretBefore is left alone, and undo returns to where the run began.
        top.time = now;
        return;
    }
    State state;
    state.text = text;
    state.caret = after;
    // m_caret still holds the caret from before the change; edit() and clear() set the new one
    // after this call.
    state.caretBefore = m_caret;
    state.typing = kind == Kind::Typing;
    state.typedRow = after.row;
    state.time = now;
    m_states.append(state);
    ++m_index;
    trimHistory();
}

void EditorCore::trimHistory()
{
    qint64 bytes = 0;
    // Two bytes for each UTF-16 unit of the text.
    for (const State &s : m_states)
        bytes += qint64(s.text.size()) * 2;
    // Removes the oldest states first and stops at the current one, which stays even if its text
    // alone is over the limit. One state more than kMaxSteps is allowed, as n undo steps need n +
    // 1 states.
    while (m_states.size() > 1 && (m_states.size() > kMaxSteps + 1 || bytes > kMaxHistoryBytes) && m_index > 0) {
        bytes -= qint64(m_states.front().text.size()) * 2;
        m_states.removeFirst();
        --m_index;
        // The unmodified mark moves with its state, 3 becoming 2, and turns into -1 once that
        // state is removed.
        m_cleanIndex = m_cleanIndex > 0 ? m_cleanIndex - 1 : -1;
    }
}

bool EditorCore::undo()
{
    if (!canUndo())
        return false;
    // Read before the index moves, since the caret to restore is kept in the step being undone.
    const Caret before = m_states[m_index].caretBefore;
    --m_index;
    setCaret(before);
    return true;
}

bool EditorCore::redo()
{
    if (!canRedo())
        return false;
    ++m_index;
    setCaret(m_states[m_index].caret);
    return true;
}

bool EditorCore::isModified() const
{
    // Undoing back to the unmodified state clears the mark by itself, unless it was forced by
    // setModified(true).
    return m_forcedModified || m_index != m_cleanIndex;
}

void EditorCore::setModified(bool modified)
{
    m_forcedModified = modified;
    // Makes the current state the one that later undo and redo are compared with.
    if (!modified)
        m_cleanIndex = m_index;
}

void EditorCore::clearUndoRedo()
{
    // The modified mark outlives the history: -1 matches no index and keeps it set, 0 is the one
    // state that remains. A forced mark is carried over the same way.
    const bool modified = isModified();
    State state = m_states[m_index];
    state.typing = false;
    m_states = {state};
    m_index = 0;
    m_cleanIndex = modified ? -1 : 0;
    m_forcedModified = false;
}

// Content means an element inside the outermost one, or text that is not blank: <math/> has none,
// <math><mrow/></math> has some.
bool EditorCore::hasContent(const QString &text)
{
    if (text.trimmed().isEmpty())
        return false;
    QXmlStreamReader reader(text);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > 1)
                return true;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (depth >= 1 && !reader.isWhitespace())
                return true;
            break;
        default:
            break;
        }
    }
    // Unreadable text is kept as one atom of its own.
    return reader.hasError();
}

// --- the edit frame -----------------------------------------------------------

bool EditorCore::edit(Kind kind, const std::function<bool(Document &, Caret &)> &change)
{
    // The change works on a copy of the tree and returns false to give up. The result tells
    // whether the text changed.
    syncDocument();
    if (m_document.error)
        return false;
    Document work;
    work.root = m_document.root->clone();
    // A stale caret is put at the end of the formula before the change sees it.
    Caret caret = m_caret;
    if (!isValid(work.root.get(), caret))
        caret = endCaret(work.root.get());
    if (!change(work, caret))
        return false;
    QVector<int> path;
    tidy(*work.root, nullptr, path, caret, 0);
    // The reader takes a plain row that is the root's only child as the
    // root's own atoms, so an empty one alone reads as an empty formula: it is
    // dropped here, where the caret can follow it.
    auto &top = work.root->children;
    if (top.size() == 1 && top.front()->tag == QLatin1String("mrow") && top.front()->attributes.isEmpty()
        && !top.front()->opaque && top.front()->children.empty()) {
        top.clear();
        caret = Caret();
    }
    // A result the reader would refuse for its cells is refused before it is
    // written and read: near the limit that is a whole formula of tables,
    // written and read for nothing at every further edit.
    int cells = 0;
    for (const auto &child : work.root->children)
        if (overCellLimit(*child, 1, cells))
            return false;
    const QString text = writeMathML(work);
    // Over a limit the whole edit is refused.
    if (text.size() > Limits::kMaxInput)
        return false;
    // Reading the written text back proves that it can be read, and the tree gained this way
    // becomes the cached one, so nothing is parsed again below.
    Document check = parseMathML(text);
    if (check.error || !check.root)
        return false;
    if (!isValid(check.root.get(), caret))
        caret = endCaret(check.root.get());
    // An edit that ends in the same text moves the caret but adds no undo step.
    if (text == this->text()) {
        m_caret = caret;
        return false;
    }
    // Must come before m_caret is set, since push() stores the old caret for undo.
    push(text, caret, kind);
    m_caret = caret;
    m_document = std::move(check);
    m_documentText = text;
    m_documentValid = true;
    return true;
}

// --- typing -------------------------------------------------------------------

namespace {

// Puts one character at the caret and returns whether the tree changed. With forceOperator the
// character becomes an operator whatever its class.
bool typeCharacter(Node *root, Caret &caret, uint code, bool forceOperator)
{
    const CharKind kind = forceOperator ? CharKind::Operator : classify(code);
    if (kind == CharKind::Ignored)
        return false;
    Span span;
    if (!resolve(root, caret.row, span))
        return false;
    // A typed space is a no-break one, so the reader keeps it where it stands.
    const QString ch = kind == CharKind::Space ? QString(QChar(0xA0)) : QString::fromUcs4(&code, 1);
    auto &children = span.node->children;
    // Inside text any character that gets here is simply inserted; inside a number only digits and
    // the point are. Others go on and divide the token: "+" typed in the middle of "12" gives 1+2.
    if (caret.offset >= 0) {
        Node &token = *children[size_t(caret.pos)];
        const bool intoText = token.tag == QLatin1String("mtext") || token.tag == QLatin1String("ms");
        const bool intoNumber = token.tag == QLatin1String("mn")
            && (kind == CharKind::Digit || (code == '.' && !forceOperator));
        if (intoText || intoNumber) {
            token.text.insert(caret.offset, ch);
            // Offsets count UTF-16 units, so a character beyond U+FFFF moves the caret by 2.
            caret.offset += ch.size();
            return true;
        }
    }
    if (kind == CharKind::Space) {
        // Spaces mean something only in text.
        if (caret.offset < 0 && caret.pos > span.begin && children[size_t(caret.pos - 1)]->tag == QLatin1String("mtext")
            && !caret.hasSelection()) {
            children[size_t(caret.pos - 1)]->text += ch;
            return true;
        }
        return false;
    }
    // The row is made real first, because removing and splitting both change its number of atoms.
    materialise(span, caret);
    removeSelection(span, caret);
    splitTokenAtCaret(span, caret);
    auto &row = span.node->children;
    // The neighbours are looked up within the span, so atoms of other slots in the same parent are
    // not seen.
    Node *before = caret.pos > span.begin ? row[size_t(caret.pos - 1)].get() : nullptr;
    Node *after = caret.pos < span.end ? row[size_t(caret.pos)].get() : nullptr;
    // A point continues a number that stands before the caret; anywhere else it is an operator.
    const bool digit = kind == CharKind::Digit || (code == '.' && !forceOperator && before && isNumber(*before));
    if (digit) {
        if (before && isNumber(*before)) {
            // The caret needs no move, as it already stands after this atom.
            before->text += ch;
            return true;
        }
        // Typing 1 in front of "23" gives "123" with the caret inside it, at offset 1.
        if (after && isNumber(*after) && kind == CharKind::Digit) {
            after->text.prepend(ch);
            caret.offset = ch.size();
            return true;
        }
        row.insert(row.begin() + caret.pos, makeNode(QStringLiteral("mn"), ch));
        ++caret.pos;
        return true;
    }
    if (kind == CharKind::ForeignLetter) {
        // Letters of such scripts collect in one text atom, so a word stays together.
        if (before && before->tag == QLatin1String("mtext")) {
            before->text += ch;
            return true;
        }
        row.insert(row.begin() + caret.pos, makeNode(QStringLiteral("mtext"), ch));
        ++caret.pos;
        return true;
    }
    const bool op = kind == CharKind::Operator;
    // A typed hyphen becomes the minus sign U+2212.
    const QString text = (op && code == '-') ? QStringLiteral("\u2212") : ch;
    row.insert(row.begin() + caret.pos, makeNode(op ? QStringLiteral("mo") : QStringLiteral("mi"), text));
    ++caret.pos;
    return true;
}

} // namespace

bool EditorCore::insertText(const QString &text)
{
    if (text.isEmpty() || text.size() > kMaxPaste)
        return false;
    return edit(Kind::Typing, [&](Document &doc, Caret &caret) {
        bool any = false;
        // typeCharacter() stands left of the ||, so it runs for each character even after one has
        // succeeded. The whole text is one edit and so one undo step.
        for (uint code : text.toUcs4())
            any = typeCharacter(doc.root.get(), caret, code, false) || any;
        return any;
    });
}

// --- commands and fragments ---------------------------------------------------

bool EditorCore::insertCommand(const QString &command)
{
    Command cmd;
    if (!lookUpCommand(command, cmd))
        return false;
    if (!cmd.character.isEmpty()) {
        return edit(Kind::Edit, [&](Document &doc, Caret &caret) {
            return typeCharacter(doc.root.get(), caret, cmd.character.toUcs4().value(0), cmd.operatorCharacter);
        });
    }
    // The command is a MathML fragment itself and needs no pattern.
    if (cmd.pattern == QLatin1String("%F"))
        return insertMathML(command.trimmed());
    return edit(Kind::Edit, [&](Document &doc, Caret &caret) {
        Span span;
        if (!resolve(doc.root.get(), caret.row, span))
            return false;
        materialise(span, caret);
        splitTokenAtCaret(span, caret);
        std::vector<std::unique_ptr<Node>> selection;
        if (caret.hasSelection()) {
            // The selected atoms leave the row and go back in through the markers of the pattern.
            const int from = caret.selectionFrom();
            selection = takeRange(span, from, caret.selectionTo());
            caret.pos = from;
        }
        caret.anchor = -1;
        auto &row = span.node->children;
        QString filled;
        const QString &p = cmd.pattern;
        for (int i = 0; i < p.size(); ++i) {
            if (p.at(i) != QLatin1Char('%') || i + 1 >= p.size()) {
                filled += p.at(i);
                continue;
            }
            // A marker is % and one letter; an unknown one is copied as it stands.
            const QChar m = p.at(++i);
            if (m == QLatin1Char('S')) {
                filled += asSlot(selection);
            } else if (m == QLatin1Char('R')) {
                filled += writeNodes(selection);
            } else if (m == QLatin1Char('G')) {
                // Unlike %S this wraps a single atom too, so the group is a row in each case.
                filled += selection.empty() ? QStringLiteral("<mrow/>")
                                            : QStringLiteral("<mrow>") + writeNodes(selection) + QStringLiteral("</mrow>");
            } else if (m == QLatin1Char('B') || m == QLatin1Char('A')) {
                const bool back = m == QLatin1Char('B');
                // %B looks at the atom before the caret, %A at the one after. With the caret
                // behind x, "@sup" takes x out of the row, steps back to position 0 and makes it
                // the base; an operator or the end of the row gives an empty slot.
                const int at = back ? caret.pos - 1 : caret.pos;
                if (!selection.empty()) {
                    filled += asSlot(selection);
                } else if (at >= span.begin && at < span.end && row[size_t(at)]->tag != QLatin1String("mo")) {
                    std::vector<std::unique_ptr<Node>> base = takeRange(span, at, at + 1);
                    filled += asSlot(base);
                    if (back)
                        --caret.pos;
                } else {
                    filled += QStringLiteral("<mrow/>");
                }
            } else if (m == QLatin1Char('E')) {
                filled += QStringLiteral("<mrow/>");
            } else {
                filled += QLatin1Char('%');
                filled += m;
            }
        }
        std::vector<std::unique_ptr<Node>> atoms;
        // Giving up here loses nothing, although atoms were taken out above: edit() throws the
        // copy away.
        if (!parseAtoms(kMathOpen + filled + QStringLiteral("</math>"), atoms) || atoms.empty())
            return false;
        const int count = int(atoms.size());
        for (int k = 0; k < count; ++k)
            row.insert(row.begin() + caret.pos + k, std::move(atoms[size_t(k)]));
        span.end += count;
        RowRef empty;
        // The caret goes to the first empty slot of what was inserted, or behind it if there is
        // none. A fraction made from a selected x puts it into the denominator.
        if (firstEmptyRow(doc.root.get(), span, caret.pos, caret.pos + count, empty)) {
            Span target;
            resolve(doc.root.get(), empty, target);
            caret = Caret{empty, target.begin, -1, -1};
        } else {
            caret.pos += count;
        }
        return true;
    });
}

// With nothing selected, the atoms back to the previous operator become the numerator: in a+bc
// with the caret at the end, b and c go into the fraction and a+ stays in front.
bool EditorCore::insertFraction()
{
    const Node *root = document().root.get();
    Span span;
    if (root && !m_caret.hasSelection() && m_caret.offset < 0 && resolve(root, m_caret.row, span)) {
        int from = m_caret.pos;
        while (from > span.begin && span.node->children[size_t(from - 1)]->tag != QLatin1String("mo"))
            --from;
        // The selection is set on m_caret itself, from which insertCommand() starts.
        if (from < m_caret.pos)
            m_caret.anchor = from;
    }
    const Caret before = m_caret;
    if (insertCommand(QStringLiteral("@fraction")))
        return true;
    // After a failure the caret stands where it was, without a selection.
    m_caret = before;
    m_caret.anchor = -1;
    return false;
}

bool EditorCore::insertMathML(const QString &mathml)
{
    if (mathml.size() > kMaxPaste)
        return false;
    // Parsed before the edit starts, so unreadable input does not touch the formula.
    std::vector<std::unique_ptr<Node>> parsed;
    if (!parseAtoms(mathml, parsed) || parsed.empty())
        return false;
    return edit(Kind::Edit, [&](Document &doc, Caret &caret) {
        Span span;
        if (!resolve(doc.root.get(), caret.row, span))
            return false;
        materialise(span, caret);
        removeSelection(span, caret);
        splitTokenAtCaret(span, caret);
        auto &row = span.node->children;
        // Each atom moves the caret on by one, which keeps their order and leaves the caret behind
        // the last.
        for (const auto &atom : parsed)
            row.insert(row.begin() + caret.pos++, atom->clone());
        return true;
    });
}

// --- deletion -----------------------------------------------------------------

namespace {

// Tells whether an atom can be replaced by the contents of one slot without losing anything from
// the others.
bool allEmptyBut(const Node *root, const QVector<RowRef> &slotList, const RowRef &keep)
{
    for (const RowRef &slot : slotList) {
        if (slot == keep)
            continue;
        Span span;
        if (resolve(root, slot, span) && span.begin != span.end)
            return false;
    }
    return true;
}

// Replaces an atom by the atoms of one of its rows; the caret goes before
// (or after) them.
bool unwrapInto(Node *root, const QVector<int> &atom, const RowRef &slot, Caret &caret, bool caretAfter)
{
    RowRef outer;
    int index = 0;
    if (!rowOfAtom(root, atom, outer, index))
        return false;
    Span inner;
    if (!resolve(root, slot, inner))
        return false;
    // The contents are taken out first, because erasing the atom destroys the slot they were in.
    std::vector<std::unique_ptr<Node>> atoms = takeRange(inner, inner.begin, inner.end);
    Span span;
    if (!resolve(root, outer, span))
        return false;
    // The caret starts at the atom's index, so materialise() corrects that index along with the
    // span.
    Caret at{outer, index, -1, -1};
    materialise(span, at);
    auto &row = span.node->children;
    row.erase(row.begin() + at.pos);
    const int count = int(atoms.size());
    for (int k = 0; k < count; ++k)
        row.insert(row.begin() + at.pos + k, std::move(atoms[size_t(k)]));
    if (caretAfter)
        at.pos += count;
    caret = at;
    return true;
}

// The table cell the caret row is, if any: table path, row and column.
bool cellOf(const Node *root, const RowRef &row, QVector<int> &table, int &r, int &c)
{
    // A cell is named by its own path, whose last two steps are the table row and the column: [3,
    // 1, 2] is row 1, column 2 of the table at [3].
    if (row.slot >= 0 || row.path.size() < 2)
        return false;
    const Node *cell = nodeAt(root, row.path);
    if (!cell || cell->tag != QLatin1String("mtd"))
        return false;
    table = row.path.mid(0, row.path.size() - 2);
    const Node *t = nodeAt(root, table);
    if (!t || t->tag != QLatin1String("mtable"))
        return false;
    r = row.path.at(row.path.size() - 2);
    c = row.path.last();
    return true;
}

} // namespace

bool EditorCore::deleteSelection()
{
    if (!m_caret.hasSelection())
        return false;
    return edit(Kind::Edit, [&](Document &doc, Caret &caret) {
        Span span;
        if (!resolve(doc.root.get(), caret.row, span))
            return false;
        materialise(span, caret);
        removeSelection(span, caret);
        return true;
    });
}

bool EditorCore::backspace()
{
    syncDocument();
    // Unreadable text has no atoms to delete one at a time, so it goes as a whole.
    if (m_document.error)
        return clear();
    if (m_caret.hasSelection())
        return deleteSelection();
    const Node *root = m_document.root.get();
    Caret caret = isValid(root, m_caret) ? m_caret : endCaret(root);
    Span span;
    if (!resolve(root, caret.row, span))
        return false;
    if (caret.offset < 0 && caret.pos > span.begin) {
        // Only the caret changes here, yet the result is true: the key press was used.
        QVector<int> atom = span.path;
        atom.append(caret.pos - 1);
        if (!slotsOf(root, atom).isEmpty()) {
            // A template is selected first and deleted by the second press.
            caret.anchor = caret.pos - 1;
            m_caret = caret;
            return true;
        }
    }
    if (caret.offset < 0 && caret.pos == span.begin) {
        // At the start of a row there is nothing to delete in it, so the atom that owns the row is
        // dealt with.
        QVector<int> atom;
        if (!ownerOf(root, caret.row, atom))
            return false;
        const QVector<RowRef> slotList = slotsOf(root, atom);
        QVector<int> table;
        int r = 0, c = 0;
        if (cellOf(root, caret.row, table, r, c)) {
            const Node *tr = nodeAt(root, table + QVector<int>{r});
            // The table row goes when all its cells are empty and the caret is in its first one.
            // The last remaining row is kept.
            bool emptyRow = c == 0 && tr;
            for (size_t k = 0; emptyRow && k < tr->children.size(); ++k)
                emptyRow = tr->children[k]->children.empty();
            if (emptyRow && nodeAt(root, table)->children.size() > 1) {
                return edit(Kind::Edit, [&](Document &doc, Caret &out) {
                    Node *t = nodeAt(doc.root.get(), table);
                    t->children.erase(t->children.begin() + r);
                    // The caret goes to the end of the last cell of the row above; if the first
                    // row was removed, to the start of the first cell of the new first row.
                    const int to = std::max(0, r - 1);
                    const Node *row = t->children[size_t(to)].get();
                    const int last = r > 0 ? int(row->children.size()) - 1 : 0;
                    Caret next{RowRef{table + QVector<int>{to, std::max(0, last)}, -1}, 0, -1, -1};
                    Span cell;
                    if (resolve(doc.root.get(), next.row, cell))
                        next.pos = r > 0 ? cell.end : cell.begin;
                    out = next;
                    return true;
                });
            }
        }
        // Brackets come off whatever they enclose, as their contents stay. Another template is
        // taken off only if its other slots are empty.
        const bool fenceBody = caret.row.slot < 0 && nodeAt(root, caret.row.path) && isFence(*nodeAt(root, caret.row.path));
        if (fenceBody || allEmptyBut(root, slotList, caret.row)) {
            const RowRef keep = caret.row;
            return edit(Kind::Edit, [&](Document &doc, Caret &out) {
                return unwrapInto(doc.root.get(), atom, keep, out, false);
            });
        }
        // With content in other slots nothing is deleted: the caret goes to the end of the
        // previous slot, or in front of the atom when this was the first.
        const int index = slotList.indexOf(caret.row);
        if (index > 0) {
            Span previous;
            if (resolve(root, slotList.at(index - 1), previous))
                m_caret = Caret{slotList.at(index - 1), previous.end, -1, -1};
            return true;
        }
        RowRef outer;
        int at = 0;
        if (rowOfAtom(root, atom, outer, at))
            m_caret = Caret{outer, at, -1, -1};
        return true;
    }
    return edit(Kind::Edit, [&](Document &doc, Caret &out) {
        Span s;
        if (!resolve(doc.root.get(), out.row, s))
            return false;
        auto &row = s.node->children;
        if (out.offset >= 0) {
            Node &token = *row[size_t(out.pos)];
            token.text.remove(out.offset - 1, 1);
            // Offset 0 is not used: the place before the first character is offset -1 at the same
            // position. Deleting the 2 of "123" at offset 2 leaves "13" and offset 1.
            out.offset = out.offset - 1 > 0 ? out.offset - 1 : -1;
            return true;
        }
        Node &before = *row[size_t(out.pos - 1)];
        // A longer token loses its last character only; other atoms go whole.
        if (isSplittable(before)) {
            before.text.chop(1);
            return true;
        }
        // Erased directly in a slot parent, the atom would take its slot with it.
        materialise(s, out);
        s.node->children.erase(s.node->children.begin() + out.pos - 1);
        --out.pos;
        return true;
    });
}

bool EditorCore::deleteForward()
{
    syncDocument();
    if (m_document.error)
        return clear();
    if (m_caret.hasSelection())
        return deleteSelection();
    const Node *root = m_document.root.get();
    Caret caret = isValid(root, m_caret) ? m_caret : endCaret(root);
    Span span;
    if (!resolve(root, caret.row, span))
        return false;
    if (caret.offset < 0 && caret.pos < span.end) {
        QVector<int> atom = span.path;
        atom.append(caret.pos);
        if (!slotsOf(root, atom).isEmpty()) {
            // The anchor goes behind the template and the caret stays in front, so the next press
            // deletes the selection.
            caret.anchor = caret.pos + 1;
            m_caret = caret;
            return true;
        }
    }
    if (caret.offset < 0 && caret.pos == span.end) {
        QVector<int> atom;
        if (!ownerOf(root, caret.row, atom))
            return false;
        const QVector<RowRef> slotList = slotsOf(root, atom);
        const bool fenceBody = caret.row.slot < 0 && nodeAt(root, caret.row.path) && isFence(*nodeAt(root, caret.row.path));
        if (fenceBody || allEmptyBut(root, slotList, caret.row)) {
            const RowRef keep = caret.row;
            return edit(Kind::Edit, [&](Document &doc, Caret &out) {
                // Works as in backspace(), but the caret ends up behind the freed atoms.
                return unwrapInto(doc.root.get(), atom, keep, out, true);
            });
        }
        return nextSlot(false);
    }
    return edit(Kind::Edit, [&](Document &doc, Caret &out) {
        Span s;
        if (!resolve(doc.root.get(), out.row, s))
            return false;
        auto &row = s.node->children;
        if (out.offset >= 0) {
            Node &token = *row[size_t(out.pos)];
            token.text.remove(out.offset, 1);
            // With nothing left after the caret in the token, the caret moves out behind it: "123"
            // at offset 2 becomes "12" with the caret after the number.
            if (out.offset >= token.text.size()) {
                out.offset = -1;
                ++out.pos;
            }
            return true;
        }
        Node &after = *row[size_t(out.pos)];
        if (isSplittable(after)) {
            after.text.remove(0, 1);
            return true;
        }
        materialise(s, out);
        s.node->children.erase(s.node->children.begin() + out.pos);
        return true;
    });
}

bool EditorCore::clear()
{
    syncDocument();
    if (m_document.error || !text().isEmpty()) {
        const QString empty = emptyFormulaText();
        // Clearing an already cleared formula adds no undo step.
        if (text() == empty)
            return false;
        // Pushed directly, as edit() refuses a document that could not be read. The caret is only
        // provisional: the real one needs the new tree, so it is filled in below, also for redo.
        push(empty, Caret(), Kind::Edit);
        syncDocument();
        m_caret = endCaret(m_document.root.get());
        m_states[m_index].caret = m_caret;
        return true;
    }
    return false;
}

// --- tables -------------------------------------------------------------------

namespace {

// The innermost table cell around the caret.
bool enclosingCell(const Node *root, const Caret &caret, QVector<int> &table, int &r, int &c)
{
    RowRef row = caret.row;
    // Climbs from the row to the atom that owns it and on to the row holding that atom, so a caret
    // inside a fraction in a cell still finds the cell. The depth limit bounds the climb.
    for (int guard = 0; guard <= Limits::kMaxDepth; ++guard) {
        if (cellOf(root, row, table, r, c))
            return true;
        QVector<int> atom;
        int index = 0;
        if (!ownerOf(root, row, atom) || !rowOfAtom(root, atom, row, index))
            return false;
    }
    return false;
}

} // namespace

bool EditorCore::insertTableRow()
{
    return edit(Kind::Edit, [&](Document &doc, Caret &caret) {
        QVector<int> table;
        int r = 0, c = 0;
        if (!enclosingCell(doc.root.get(), caret, table, r, c))
            return false;
        Node *t = nodeAt(doc.root.get(), table);
        if (int(t->children.size()) >= kMaxCommandTable)
            return false;
        // The new row is as wide as the widest one: rows of 2 and 3 cells get a row of 3.
        size_t columns = 1;
        for (const auto &tr : t->children)
            columns = std::max(columns, tr->children.size());
        auto tr = makeNode(QStringLiteral("mtr"));
        for (size_t k = 0; k < columns; ++k)
            tr->children.push_back(makeNode(QStringLiteral("mtd")));
        t->children.insert(t->children.begin() + r + 1, std::move(tr));
        // The new row stands below the caret's row, and the caret goes to its first cell.
        caret = Caret{RowRef{table + QVector<int>{r + 1, 0}, -1}, 0, -1, -1};
        return true;
    });
}

bool EditorCore::insertTableColumn()
{
    return edit(Kind::Edit, [&](Document &doc, Caret &caret) {
        QVector<int> table;
        int r = 0, c = 0;
        if (!enclosingCell(doc.root.get(), caret, table, r, c))
            return false;
        Node *t = nodeAt(doc.root.get(), table);
        // One row at the limit refuses the column for the whole table.
        for (const auto &tr : t->children)
            if (int(tr->children.size()) >= kMaxCommandTable)
                return false;
        for (auto &tr : t->children) {
            // A row too short to reach the column gets its new cell at the end: for c = 2, a row
            // of one cell takes it at min(1, 3) = 1.
            const size_t at = std::min(tr->children.size(), size_t(c + 1));
            tr->children.insert(tr->children.begin() + int(at), makeNode(QStringLiteral("mtd")));
        }
        caret = Caret{RowRef{table + QVector<int>{r, c + 1}, -1}, 0, -1, -1};
        return true;
    });
}

// --- caret moves --------------------------------------------------------------

bool EditorCore::stepOutOfFence(const QString &close)
{
    const Node *root = document().root.get();
    // The body of a fence is named by its own path, so a caret in a slot cannot be in one.
    if (!root || m_caret.hasSelection() || m_caret.offset >= 0 || m_caret.row.slot >= 0)
        return false;
    const Node *fence = nodeAt(root, m_caret.row.path);
    if (!fence || !isFence(*fence) || fence->children.back()->text != close)
        return false;
    // The last child is the closing operator, so the caret must stand right before it: position 2
    // among the three children of (a).
    if (m_caret.pos != int(fence->children.size()) - 1)
        return false;
    RowRef outer;
    int index = 0;
    if (!rowOfAtom(root, m_caret.row.path, outer, index))
        return false;
    m_caret = Caret{outer, index + 1, -1, -1};
    return true;
}

bool EditorCore::moveHorizontal(int direction, bool extend)
{
    const Node *root = document().root.get();
    if (!root)
        return false;
    Caret c = isValid(root, m_caret) ? m_caret : endCaret(root);
    Span span;
    if (!resolve(root, c.row, span))
        return false;
    if (extend) {
        // Selections run between atoms, so a caret inside a token first goes to the token's edge
        // on the side of the move.
        if (c.offset >= 0) {
            if (direction > 0)
                ++c.pos;
            c.offset = -1;
        }
        if (c.anchor < 0)
            c.anchor = c.pos;
        const int next = c.pos + (direction > 0 ? 1 : -1);
        if (next >= span.begin && next <= span.end) {
            c.pos = next;
        } else {
            // Past the end of a row the selection takes in the whole atom.
            QVector<int> atom;
            RowRef outer;
            int index = 0;
            if (!ownerOf(root, c.row, atom) || !rowOfAtom(root, atom, outer, index))
                return false;
            // The anchor is put on the far side of the atom, so a further move the same way
            // extends the selection.
            c = Caret{outer, direction > 0 ? index + 1 : index, -1, direction > 0 ? index : index + 1};
        }
        m_caret = c;
        return true;
    }
    if (c.hasSelection()) {
        // A plain move with a selection only drops it and goes to its edge on that side.
        c.pos = direction > 0 ? c.selectionTo() : c.selectionFrom();
        c.anchor = -1;
        m_caret = c;
        return true;
    }
    c.anchor = -1;
    auto &row = span.node->children;
    if (direction > 0) {
        if (c.offset >= 0) {
            // The place behind the last character is the next position and not an offset: in "12",
            // offset 1 leads to behind the number.
            if (c.offset + 1 < row[size_t(c.pos)]->text.size()) {
                ++c.offset;
            } else {
                c.offset = -1;
                ++c.pos;
            }
        } else if (c.pos < span.end) {
            QVector<int> atom = span.path;
            atom.append(c.pos);
            const QVector<RowRef> slotList = slotsOf(root, atom);
            const Node &next = *row[size_t(c.pos)];
            if (isSplittable(next)) {
                // One step into the token already passes its first character.
                c.offset = 1;
            } else if (!slotList.isEmpty()) {
                Span first;
                resolve(root, slotList.front(), first);
                // Going right enters an atom at the start of its first slot; going left, at the
                // end of its last.
                c = Caret{slotList.front(), first.begin, -1, -1};
            } else {
                ++c.pos;
            }
        } else {
            return nextSlot(false);
        }
    } else {
        if (c.offset >= 0) {
            c.offset = c.offset > 1 ? c.offset - 1 : -1;
        } else if (c.pos > span.begin) {
            QVector<int> atom = span.path;
            atom.append(c.pos - 1);
            const QVector<RowRef> slotList = slotsOf(root, atom);
            const Node &previous = *row[size_t(c.pos - 1)];
            if (isSplittable(previous)) {
                --c.pos;
                c.offset = previous.text.size() - 1;
            } else if (!slotList.isEmpty()) {
                Span last;
                resolve(root, slotList.back(), last);
                c = Caret{slotList.back(), last.end, -1, -1};
            } else {
                --c.pos;
            }
        } else {
            return nextSlot(true);
        }
    }
    m_caret = c;
    return true;
}

bool EditorCore::nextSlot(bool backwards)
{
    const Node *root = document().root.get();
    if (!root)
        return false;
    const Caret c = isValid(root, m_caret) ? m_caret : endCaret(root);
    QVector<int> atom;
    if (!ownerOf(root, c.row, atom))
        return false;
    const QVector<RowRef> slotList = slotsOf(root, atom);
    // A row that is not among the slots gives -1, and the caret then leaves the atom just as it
    // does from the last slot: numerator, denominator, behind the fraction.
    const int index = slotList.indexOf(c.row);
    const int next = index + (backwards ? -1 : 1);
    if (index >= 0 && next >= 0 && next < slotList.size()) {
        Span span;
        resolve(root, slotList.at(next), span);
        m_caret = Caret{slotList.at(next), backwards ? span.end : span.begin, -1, -1};
        return true;
    }
    RowRef outer;
    int at = 0;
    if (!rowOfAtom(root, atom, outer, at))
        return false;
    m_caret = Caret{outer, backwards ? at : at + 1, -1, -1};
    return true;
}

bool EditorCore::moveToRowEnd(int direction, bool wholeFormula, bool extend)
{
    const Node *root = document().root.get();
    if (!root)
        return false;
    Caret c = isValid(root, m_caret) ? m_caret : endCaret(root);
    // A default RowRef names the outermost row of the formula.
    const RowRef target = wholeFormula ? RowRef() : c.row;
    Span span;
    if (!resolve(root, target, span))
        return false;
    const bool sameRow = target == c.row;
    // The caret leaves the token before its position can serve as an anchor.
    if (c.offset >= 0) {
        c.offset = -1;
        if (direction > 0)
            ++c.pos;
    }
    // A selection lies within one row, so going to another row starts without one. An existing
    // anchor is kept, which lets a selection grow or shrink.
    const int anchor = extend && sameRow ? (c.anchor >= 0 ? c.anchor : c.pos) : -1;
    m_caret = Caret{target, direction > 0 ? span.end : span.begin, -1, anchor};
    return true;
}

void EditorCore::selectAll()
{
    const Node *root = document().root.get();
    if (!root)
        return;
    m_caret = Caret{RowRef(), int(root->children.size()), -1, 0};
}

void EditorCore::clearSelection()
{
    m_caret.anchor = -1;
}

void EditorCore::selectAtom(const Caret &at)
{
    const Node *root = document().root.get();
    Span span;
    if (!root || !resolve(root, at.row, span))
        return;
    // Takes the atom behind the given place, or the one before it at the end of the row; an empty
    // row has neither.
    const int pos = at.pos < span.end ? at.pos : at.pos - 1;
    if (pos < span.begin)
        return;
    m_caret = Caret{at.row, pos + 1, -1, pos};
}

QString EditorCore::copyText() const
{
    const Document &doc = document();
    // Text that cannot be read is copied as it stands.
    if (doc.error)
        return text();
    if (!m_caret.hasSelection() || !isValid(doc.root.get(), m_caret))
        return hasContent(text()) ? writeMathML(doc) : QString();
    Span span;
    resolve(doc.root.get(), m_caret.row, span);
    Document part;
    part.root = std::make_unique<Node>();
    part.root->tag = QStringLiteral("math");
    // The part keeps the attributes of the formula's math element and is a complete document,
    // which insertMathML() can read again.
    part.root->attributes = doc.root->attributes;
    for (int i = m_caret.selectionFrom(); i < m_caret.selectionTo(); ++i)
        part.root->children.push_back(span.node->children[size_t(i)]->clone());
    return writeMathML(part);
}

QString emptyFormulaText()
{
    // clear() compares the current text with this one to see whether there is anything left to
    // clear.
    return QStringLiteral("<math xmlns=\"http://www.w3.org/1998/Math/MathML\" display=\"block\"/>");
}

QSizeF emptyFormulaSize()
{
    // The style size is in points, turned into pixels at 96 per inch: 12 points give an em of 16
    // and a size of 0.6 * 16 + 4 = 13.6 by 1.1 * 16 + 4 = 21.6.
    const double em = getProjectGlobalsStorage()->textStyles().getKegl(FS_TextStyles::Regular) * 96.0 / 72.0;
    constexpr double margin = 2.0;
    return QSizeF(0.6 * em + 2 * margin, 1.1 * em + 2 * margin);
}

} // namespace fml
