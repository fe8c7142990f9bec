#pragma once

#include "svgobj_export.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>
#include <QtCore/QString>

#include <functional>

class QPainter;
class QZoSvgNode;
class QZoSvgTinyDocumentPrivate;

struct SvgLoadOptions
{
    // Interpret the private attributes of apparatus drawings (group offsets and
    // turns, drag limits, switches); other documents keep them as plain attributes.
    bool apparatusAttributes = false;
    // What percentages of the root's width and height refer to.
    QSizeF percentBase;
};

struct SvgLoadReport
{
    bool ok = true;
    QString error;
    qint64 line = 0;
    qint64 column = 0;
    // Elements dropped at load (scripts, event attributes, items past a limit).
    int skipped = 0;
    // Items kept but not drawn (filters, masks, unknown elements) and CSS rules not applied.
    int unsupported = 0;
};

struct SvgRenderOptions
{
    enum Aspect { DocumentAspect, Stretch };
    // Stretch maps the viewBox onto the whole target (page objects); otherwise the
    // root's preserveAspectRatio decides.
    Aspect aspect = DocumentAspect;
    // Leave out nodes whose id starts with "control_".
    bool hideControlPoints = false;
    // Clip the drawing to the target.
    bool clip = true;
};

enum class SvgWriteMode {
    Record, // everything kept, numbers exact: save, load, save gives the same bytes
    Export  // standalone standard SVG for other readers
};

// A parsed SVG document: the tree of its elements, the id index and everything
// that reads, draws and writes it. Not copyable except through clone(); one thread
// at a time (a clone may be drawn on another thread).
class SVGOBJ_EXPORT QZoSvgTinyDocument
{
public:
    enum HitFilter { HitAll = 0, HitNoControlPoints = 1 };

    static constexpr int kMaxBytes = 32 * 1024 * 1024;
    static constexpr int kMaxDepth = 256;
    static constexpr int kMaxNodes = 200000;

    QZoSvgTinyDocument();
    ~QZoSvgTinyDocument();
    QZoSvgTinyDocument(const QZoSvgTinyDocument &) = delete;
    QZoSvgTinyDocument &operator=(const QZoSvgTinyDocument &) = delete;

    // Parses into a new tree and, on success, replaces the content in place: nodes
    // whose id and element name occur in both keep their identity, the other old
    // nodes become tombstones. False (content unchanged) on malformed XML, a root
    // other than svg, or input past a limit: among them use elements that would
    // draw more than kMaxNodes elements in all ("too complex").
    bool load(const QByteArray &svg, const SvgLoadOptions &options = SvgLoadOptions());
    SvgLoadOptions loadOptions() const;
    SvgLoadReport lastLoadReport() const;

    QZoSvgNode *root() const;
    QZoSvgNode *namedNode(const QString &id) const;
    QList<QZoSvgNode *> find(const std::function<bool(const QZoSvgNode *)> &predicate) const;

    QRectF viewBox() const;
    void setViewBox(const QRectF &box);
    QSizeF intrinsicSize(const QSizeF &percentBase = QSizeF()) const;

    void render(QPainter *painter, const QRectF &target,
                const SvgRenderOptions &options = SvgRenderOptions()) const;
    QZoSvgNode *hitTest(const QPointF &docPos, double tolerance, HitFilter filter = HitAll) const;

    // exportSize: the root's width and height in px for Export (empty: as stored).
    QByteArray toSvg(SvgWriteMode mode, const QSizeF &exportSize = QSizeF()) const;
    QZoSvgTinyDocument *clone() const;
    quint64 revision() const;

    // Editing. New and cloned nodes start detached and belong to this document.
    QZoSvgNode *createNode(const QString &tagName);
    // Attaches a detached node of this document under parent at index (-1: last).
    bool insertNode(QZoSvgNode *parent, QZoSvgNode *node, int index = -1);
    // Attaches a detached node under id right after its clone origin (same parent;
    // the root when the origin is gone). An attached node holding id is removed first.
    bool addNode(QZoSvgNode *node, const QString &id);
    // Detaches a node and its subtree; they become tombstones.
    bool removeNode(QZoSvgNode *node);
    // An id no attached node holds: prefix followed by a number.
    QString uniqueId(const QString &prefix) const;

    // The given nodes and their subtrees as a standalone svg text (element clipboard),
    // and the top-level elements of such a text as detached nodes of this document
    // (empty when the text is not acceptable).
    QByteArray toSvgFragment(const QList<QZoSvgNode *> &nodes) const;
    QList<QZoSvgNode *> importFragment(const QByteArray &svg);

private:
    friend class QZoSvgNode;
    friend class QZoSvgTinyDocumentPrivate;
    QZoSvgTinyDocumentPrivate *d;
};
