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
    QZoSvgNode *defsForNewItems();

    // Parses svg text into a detached tree of fresh nodes of doc. Null (report filled)
    // on malformed input or a limit.
    static QZoSvgNode *parseTree(QZoSvgTinyDocumentPrivate *doc, const QByteArray &svg, SvgLoadReport &report);
    // Serialises a subtree: as stored (record) or as standalone standard SVG (export).
    // counter numbers the definitions an export adds (markers, stroke clips).
    static void writeNode(QString &out, const QZoSvgNode *node, bool exportMode, bool apparatus,
                          const QStringList &declaredPrefixes, int *counter = nullptr);

    QZoSvgTinyDocument *q;
    std::vector<std::unique_ptr<QZoSvgNode>> arena;
    QZoSvgNode *root = nullptr;
    QHash<QString, QZoSvgNode *> ids;
    quint64 revision = 1;
    // Bumped when the root's viewBox or size changes: percentages resolve anew.
    quint32 geometryEpoch = 0;
    SvgLoadOptions options;
    SvgLoadReport report;
    // Decoded data: pictures by their href text (which shares the attribute's data).
    QHash<QString, QImage> imageCache;
};

#include <QtGui/QFont>

namespace svgdom {

// The node's own value of a style property: its style attribute over its
// presentation attribute; "" when it sets none.
QString ownProperty(const QZoSvgNode *node, const QString &name);
// The value in effect: own, else inherited from the ancestors for inherited properties.
QString computedProperty(const QZoSvgNode *node, const QString &name);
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
