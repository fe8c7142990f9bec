#pragma once

#include "svgobj/SvgDocument.h"
#include "svgobj/SvgNode.h"

#include <QtCore/QHash>
#include <QtGui/QImage>

#include <memory>
#include <vector>

class QZoSvgTinyDocumentPrivate
{
public:
    explicit QZoSvgTinyDocumentPrivate(QZoSvgTinyDocument *q) : q(q) {}
    static QZoSvgTinyDocumentPrivate *of(const QZoSvgTinyDocument *doc) { return doc->d; }

    QZoSvgNode *make(QZoSvgNode::Kind kind, const QString &tag);
    static QZoSvgNode::Kind kindOf(const QString &tag, bool top);
    void touch() { ++revision; }
    // Keeps index entries that still hold, then adds the first holder (document
    // order) of every id that has none.
    void reindex();
    void indexSubtree(QZoSvgNode *node);
    void detach(QZoSvgNode *node);
    void buryTree(QZoSvgNode *node);
    QZoSvgNode *cloneTree(const QZoSvgNode *node, QZoSvgTinyDocumentPrivate *target) const;
    static bool isAncestor(const QZoSvgNode *ancestor, const QZoSvgNode *node);
    // The children as stored, comments ("#" tags) included: no copy for walks
    // that visit every element (children() filters into a new list).
    static const QVector<QZoSvgNode *> &storedChildren(const QZoSvgNode *node) { return node->m_children; }
    QZoSvgNode *defsForNewItems();

    // Parses svg text into a detached tree of fresh nodes of doc. Null (report filled)
    // on malformed input or a limit.
    static QZoSvgNode *parseTree(QZoSvgTinyDocumentPrivate *doc, const QByteArray &svg, SvgLoadReport &report);
    // Serialises a subtree: as stored (record) or as standalone standard SVG (export).
    // counter numbers the definitions an export adds (markers, stroke clips).
    static void writeNode(QString &out, const QZoSvgNode *node, bool exportMode, bool apparatus,
                          const QStringList &declaredPrefixes, int *counter = nullptr);

    QZoSvgTinyDocument *q;
    // Every node the document ever made, in blocks (no allocation per node).
    class Arena
    {
    public:
        ~Arena() { truncate(0); }
        size_t size() const { return m_count; }
        void *slot();
        // Destroys the nodes made after the first n.
        void truncate(size_t n);

    private:
        static constexpr size_t kBlock = 256;
        QZoSvgNode *at(size_t i) const;
        std::vector<std::unique_ptr<unsigned char[]>> m_blocks;
        size_t m_count = 0;
    };
    Arena arena;
    QZoSvgNode *root = nullptr;
    QHash<QString, QZoSvgNode *> ids;
    quint64 revision = 1;
    // The viewBox as of revision viewBoxRevision: every percentage length asks for it.
    quint64 viewBoxRevision = 0;
    QRectF viewBoxCache;
    // Bumped when the root's viewBox or size changes: percentages resolve anew.
    quint32 geometryEpoch = 0;
    SvgLoadOptions options;
    SvgLoadReport report;
    // Decoded data: pictures by their href text (which shares the attribute's data).
    QHash<QString, QImage> imageCache;
    // Where each detached clone came from (addNode places it after its origin).
    QHash<const QZoSvgNode *, QZoSvgNode *> cloneOrigins;
};

#include <QtGui/QFont>

namespace svgdom {

constexpr int kMaxDataImageBytes = 16 * 1024 * 1024;
constexpr int kMaxDataImageSide = 8192;
bool decodeDataImage(const QString &href, QImage &out);

// The node's own value of a style property: its style attribute over its
// presentation attribute; "" when it sets none.
QString ownProperty(const QZoSvgNode *node, const QString &name);
// The value in effect: own, else inherited from the ancestors for inherited properties.
QString computedProperty(const QZoSvgNode *node, const QString &name);
// The same as parts of holder, for comparisons that need no copy.
QStringRef ownPropertyRef(const QZoSvgNode *node, const QString &name, QString &holder);
QStringRef computedPropertyRef(const QZoSvgNode *node, const QString &name, QString &holder);
QFont fontFor(const QZoSvgNode *node);
// Percentage base of an attribute: width, height or the normalised diagonal of the viewBox.
double percentBaseFor(const QZoSvgNode *node, const QString &name);

struct TextRun
{
    QString text;
    QPointF pos; // baseline start in the text element's coordinates
    QFont font;
    const QZoSvgNode *styleNode;
    double advance;
};
// Runs of a text element (its own character data and its tspans), anchored.
QVector<TextRun> layoutText(const QZoSvgNode *text);
QRectF textBox(const QZoSvgNode *text);

} // namespace svgdom
