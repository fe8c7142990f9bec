#pragma once

#include "model/Document.h"

#include <QVector>

#include <algorithm>

namespace fml {

// A row the caret can stand in, named by child indices from the root: the
// node at `path` itself when `slot` is -1 (math, mrow, msqrt, mtd, ...), else
// that node's child `slot` (a slot of a fraction, script or under/over form):
// a row of its own when the child is a plain mrow, else a row of that one atom.
struct RowRef
{
    QVector<int> path;
    int slot = -1;
    bool operator==(const RowRef &o) const { return path == o.path && slot == o.slot; }
    bool operator!=(const RowRef &o) const { return !(*this == o); }
};

// A caret position: between the children `pos - 1` and `pos` of a row, or,
// when `offset` is not -1, inside the token at `pos` before its character
// `offset`. `anchor` is the other end of a selection of whole atoms in the
// same row (-1: nothing selected).
struct Caret
{
    RowRef row;
    int pos = 0;
    int offset = -1;
    int anchor = -1;
    bool hasSelection() const { return anchor >= 0 && anchor != pos && offset < 0; }
    int selectionFrom() const { return std::min(anchor, pos); }
    int selectionTo() const { return std::max(anchor, pos); }
    bool operator==(const Caret &o) const
    {
        return row == o.row && pos == o.pos && offset == o.offset && (hasSelection() ? anchor == o.anchor : !o.hasSelection());
    }
};

// A row resolved in a document: positions begin..end index `node`'s children
// (a fence's brackets lie outside; a one-atom slot is the range slot..slot+1
// of its parent).
struct Span
{
    Node *node = nullptr;
    QVector<int> path; // of `node`
    int begin = 0;
    int end = 0;
    bool single = false; // a slot holding one atom directly
};

Node *nodeAt(Node *root, const QVector<int> &path);
const Node *nodeAt(const Node *root, const QVector<int> &path);
bool isFence(const Node &node);
// An attribute-less, bracket-less mrow: a slot row of its own.
bool isPlainRow(const Node &node);
// Element whose children are each one slot.
bool isSlotParent(const QString &tag);
// Element whose content is one row.
bool isContainer(const QString &tag);
// Tokens with a caret stop between their characters.
bool isSplittable(const Node &node);

bool resolve(Node *root, const RowRef &row, Span &span);
bool resolve(const Node *root, const RowRef &row, Span &span);
// The rows of an atom in reading order; none for tokens and kept elements.
QVector<RowRef> slotsOf(const Node *root, const QVector<int> &atom);
// The atom a row belongs to (false for the formula's own row).
bool ownerOf(const Node *root, const RowRef &row, QVector<int> &atom);
// The row an atom stands in and its position there.
bool rowOfAtom(const Node *root, const QVector<int> &atom, RowRef &row, int &index);
// A caret that names an existing position.
bool isValid(const Node *root, const Caret &caret);
// The end of the formula's own row.
Caret endCaret(const Node *root);
// The first empty row in reading order among the atoms begin..end of a row.
bool firstEmptyRow(const Node *root, const Span &span, int begin, int end, RowRef &row);
// Every row of the document in reading order.
QVector<RowRef> allRows(const Node *root);

} // namespace fml
