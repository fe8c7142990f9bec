#pragma once

#include "fmlcore/fmlcore_export.h"

#include <QString>
#include <QVector>

#include <memory>
#include <vector>

namespace fml {

// Limits on what a document may hold from its text; over one, the document is
// an error document that keeps its source.
struct Limits
{
    static constexpr int kMaxInput = 4 * 1024 * 1024; // characters
    static constexpr int kMaxDepth = 256;
    static constexpr int kMaxNodes = 200000;
    static constexpr int kMaxTokenText = 64 * 1024;
    static constexpr int kMaxCells = 65536;
};

struct Attribute
{
    QString name;
    QString value;
};

// One element of a presentation MathML tree. Tokens keep their (collapsed)
// text; annotations and foreign elements keep their exact source slice.
struct Node
{
    QString tag;                 // local name: "math", "mi", "mfrac", ...
    QVector<Attribute> attributes; // in source order
    QString text;                // token content
    QString raw;                 // source slice of an element kept as written
    bool opaque = false;         // written back as raw, never laid out as MathML
    std::vector<std::unique_ptr<Node>> children;

    QString attribute(const QString &name, const QString &fallback = QString()) const;
    bool hasAttribute(const QString &name) const;
    void setAttribute(const QString &name, const QString &value);
    bool isToken() const;
    std::unique_ptr<Node> clone() const;
};

// A parsed document: a "math" root, or an error with the source kept.
struct Document
{
    std::unique_ptr<Node> root; // null for an error document and for an empty text
    bool error = false;
    QString message;            // why the text could not be read, with line and column
};

// An operator that stretches to its row (so a row around it is kept).
bool isStretchyOperator(const Node &node);
// Digits and decimal points only: the text of a number.
bool isDigits(const QString &text);

// Visits a node and everything below it in document order, with the child
// indices that lead from `node` to each.
template <typename Visit>
void forEachNode(const Node &node, Visit &&visit)
{
    QVector<int> path;
    struct Walk
    {
        static void run(const Node &n, QVector<int> &path, Visit &visit)
        {
            visit(n, path);
            for (size_t i = 0; i < n.children.size(); ++i) {
                path.append(int(i));
                run(*n.children[i], path, visit);
                path.removeLast();
            }
        }
    };
    Walk::run(node, path, visit);
}

// Reads MathML text. Never fails: unreadable text, text over a limit, a DOCTYPE
// that declares entities and a root outside MathML give an error document.
// Reentrant; usable on any thread.
FMLCORE_EXPORT Document parseMathML(const QString &text);
// The canonical form of a document (one line, MathML namespace on the root).
FMLCORE_EXPORT QString writeMathML(const Document &document);
// The children from..to-1 of a node, written as the canonical form writes them.
FMLCORE_EXPORT QString writeFragment(const Node &parent, int from, int to);
// parse + write: the text a formula takes once it has been edited.
FMLCORE_EXPORT QString rewriteMathML(const QString &text);

// The character of a named entity ("alpha" -> U+03B1), empty when unknown.
FMLCORE_EXPORT QString entityText(const QString &name);

} // namespace fml
