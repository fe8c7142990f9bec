#pragma once

#include "svgobj/SvgDocument.h"
#include "svgobj/SvgNode.h"

#include <QtCore/QHash>
#include <QtGui/QImage>

#include <algorithm>
#include <memory>
#include <vector>

// Open-addressed tables for the indexes every load builds anew over all its
// elements: one block for the whole table instead of one per entry.
namespace svgdom {

// Elements by id.
class IdIndex
{
public:
    QZoSvgNode *value(const QString &id) const
    {
        if (m_slots.empty() || id.isEmpty())
            return nullptr;
        return m_slots[find(id, qHash(id))].node;
    }
    bool contains(const QString &id) const { return value(id) != nullptr; }
    // Replaces the element an id had.
    void insert(const QString &id, QZoSvgNode *node)
    {
        if (id.isEmpty() || !node)
            return;
        if (2 * (m_count + 1) > m_slots.size())
            rehash(std::max<size_t>(64, 2 * m_slots.size()));
        const uint hash = qHash(id);
        Slot &slot = m_slots[find(id, hash)];
        if (!slot.node) {
            slot.id = id;
            slot.hash = hash;
            ++m_count;
        }
        slot.node = node;
    }
    void clear()
    {
        for (Slot &slot : m_slots)
            slot = Slot();
        m_count = 0;
    }
    // Drops the entries pred(id, node) holds for.
    template<typename Pred>
    void removeIf(Pred pred)
    {
        bool any = false;
        for (Slot &slot : m_slots) {
            if (slot.node && pred(slot.id, slot.node)) {
                slot = Slot();
                --m_count;
                any = true;
            }
        }
        if (any)
            rehash(m_slots.size()); // probe runs must not break at the holes
    }

private:
    struct Slot
    {
        QString id;
        QZoSvgNode *node = nullptr; // null: free
        uint hash = 0;
    };
    size_t find(const QString &id, uint hash) const
    {
        const size_t mask = m_slots.size() - 1;
        size_t i = hash & mask;
        while (m_slots[i].node && (m_slots[i].hash != hash || m_slots[i].id != id))
            i = (i + 1) & mask;
        return i;
    }
    void rehash(size_t size)
    {
        std::vector<Slot> old(size);
        old.swap(m_slots);
        for (Slot &slot : old) {
            if (slot.node)
                m_slots[find(slot.id, slot.hash)] = std::move(slot);
        }
    }
    std::vector<Slot> m_slots;
    size_t m_count = 0;
};

// A value per element (Value() for none).
template<typename Value>
class NodeTable
{
public:
    explicit NodeTable(size_t expected) : m_slots(std::max<size_t>(16, nextPowerOfTwo(2 * expected))) {}
    Value value(const QZoSvgNode *key) const { return m_slots[find(key)].value; }
    bool contains(const QZoSvgNode *key) const { return m_slots[find(key)].key == key; }
    void insert(const QZoSvgNode *key, Value value)
    {
        if (2 * (m_count + 1) > m_slots.size()) {
            std::vector<Slot> old(2 * m_slots.size());
            old.swap(m_slots);
            for (const Slot &slot : old) {
                if (slot.key)
                    m_slots[find(slot.key)] = slot;
            }
        }
        Slot &slot = m_slots[find(key)];
        if (!slot.key)
            ++m_count;
        slot = Slot{key, value};
    }

private:
    struct Slot
    {
        const QZoSvgNode *key = nullptr;
        Value value = Value();
    };
    static size_t nextPowerOfTwo(size_t n)
    {
        size_t p = 1;
        while (p < n)
            p *= 2;
        return p;
    }
    size_t find(const QZoSvgNode *key) const
    {
        const size_t mask = m_slots.size() - 1;
        size_t i = size_t(qHash(key)) & mask;
        while (m_slots[i].key && m_slots[i].key != key)
            i = (i + 1) & mask;
        return i;
    }
    std::vector<Slot> m_slots;
    size_t m_count = 0;
};

// Element to element (a set when each key maps to itself).
using NodeMap = NodeTable<QZoSvgNode *>;

} // namespace svgdom

class QZoSvgTinyDocumentPrivate
{
public:
    explicit QZoSvgTinyDocumentPrivate(QZoSvgTinyDocument *q) : q(q) {}
    static QZoSvgTinyDocumentPrivate *of(const QZoSvgTinyDocument *doc) { return doc->d; }

    QZoSvgNode *make(QZoSvgNode::Kind kind, const QString &tag);
    static QZoSvgNode::Kind kindOf(const QString &tag, bool top);
    void touch()
    {
        ++revision;
        ++contentRevision;
    }
    // Keeps index entries that still hold, then adds the first holder (document
    // order) of every id that has none.
    void reindex();
    void indexSubtree(QZoSvgNode *node);
    void detach(QZoSvgNode *node);
    void buryTree(QZoSvgNode *node);
    QZoSvgNode *cloneTree(const QZoSvgNode *node, QZoSvgTinyDocumentPrivate *target) const;
    static bool isAncestor(const QZoSvgNode *ancestor, const QZoSvgNode *node);
    // Same elements, attributes and text throughout the two trees.
    static bool sameContent(const QZoSvgNode *a, const QZoSvgNode *b);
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
    svgdom::IdIndex ids;
    quint64 revision = 1;
    // Bumped with revision except by a reload of the same content: what is worked
    // out from the content alone (the viewBox, leaf bounds) is kept until it changes.
    quint64 contentRevision = 1;
    // The viewBox as of content revision viewBoxRevision: every percentage length asks for it.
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
