#pragma once

#include "svgobj_export.h"

#include <QtCore/QPointF>
#include <QtCore/QtNumeric>
#include <QtGui/QPolygonF>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>
#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QPainterPath>
#include <QtGui/QTransform>

class QZoSvgTinyDocument;
class QZoSvgTinyDocumentPrivate;

// One attribute as the file or the caller gave it. A number set through
// setNumAttribute keeps its exact double beside the text (NaN: none kept).
struct SvgAttribute
{
    QString name;
    QString value;
    double number = qQNaN();
    bool exact() const { return !qIsNaN(number); }
};

// An element of a document. The document owns every node it ever made; a node
// taken out of the tree (or replaced by a reload) becomes a tombstone that answers
// neutral values, so a pointer kept by a caller never dangles while the document lives.
class SVGOBJ_EXPORT QZoSvgNode
{
public:
    enum Kind : quint8 {
        Root, Group, Rect, Circle, Ellipse, Line, Polyline, Polygon, Path, Text, Image, Use, Defs,
        Other, Tombstone
    };

    virtual ~QZoSvgNode();

    virtual void setVisible(bool visible);
    virtual void setAttribute(const QString &name, const QString &value);
    virtual QString attribute(const QString &name) const;
    virtual void setNumAttribute(const QString &name, double value);
    virtual double numAttribute(const QString &name) const;
    virtual double numAttribute(const QString &name, double defaultValue) const;
    virtual QRectF bounds() const;
    virtual void translate(const QPointF &delta);
    void translate(qreal dx, qreal dy) { translate(QPointF(dx, dy)); }
    virtual QZoSvgNode *clone() const;
    virtual void setFill(const QBrush &brush);
    virtual QBrush fill() const;
    virtual void setStrokeColor(const QColor &color);
    virtual QColor strokeColor() const;
    virtual void setSwitchA(bool on);
    virtual void setSwitchB(bool on);
    virtual void setSwitchC(bool on);

    Kind kind() const { return m_kind; }
    // The element name as written, with its prefix ("path", "sodipodi:namedview").
    QString tagName() const { return m_tag; }
    QString id() const { return attribute(QStringLiteral("id")); }
    bool isValid() const { return m_kind != Tombstone; }
    // Not hidden by display="none" or visibility="hidden" on itself.
    bool isVisible() const;
    bool isAttached() const { return m_attached; }
    bool isDrawable() const;
    QZoSvgNode *parentNode() const { return m_kind == Tombstone ? nullptr : m_parent; }
    QVector<QZoSvgNode *> children() const;
    QZoSvgTinyDocument *document() const;
    bool hasAttribute(const QString &name) const;
    void removeAttribute(const QString &name);
    QStringList attributeNames() const;
    bool switchA() const;
    bool switchB() const;
    bool switchC() const;

    // The element's own transform (including the offsets and turns of apparatus groups).
    QTransform localTransform() const;
    // Element coordinates to document (root viewBox) coordinates.
    QTransform documentTransform() const;
    double strokeWidth() const;

    QPolygonF points() const;
    bool setPoints(const QPolygonF &points);
    // Local geometry of a drawable element; empty for others.
    QPainterPath path() const;
    // Path elements only: writes "d" as absolute M/L/C/Z.
    bool setPath(const QPainterPath &path);
    // The geometry in document coordinates.
    QPainterPath shape() const;

    // Character data of the element itself (before its first child) and after it.
    QString text() const { return m_text; }
    QString tail() const { return m_tail; }

private:
    friend class QZoSvgTinyDocument;
    friend class QZoSvgTinyDocumentPrivate;

    QZoSvgNode(QZoSvgTinyDocumentPrivate *doc, Kind kind, const QString &tag);
    QZoSvgNode(const QZoSvgNode &) = delete;
    QZoSvgNode &operator=(const QZoSvgNode &) = delete;

    int attributeIndex(const QString &name) const;
    void changed(bool geometry = true);
    void bury();
    QTransform parentDocumentTransform() const;
    struct BoundsWork;
    QRectF boundsGuarded(BoundsWork &work) const;
    QRectF leafBounds() const;

    QZoSvgTinyDocumentPrivate *m_doc;
    QZoSvgNode *m_parent = nullptr;
    QVector<QZoSvgNode *> m_children;
    QVector<SvgAttribute> m_attrs;
    QString m_tag;
    QString m_text;
    QString m_tail;
    // Geometry cache, dropped by every change of the node; percentages also
    // follow the root's viewBox (the document's geometry epoch).
    mutable QPainterPath m_pathCache;
    mutable quint32 m_pathEpoch = 0;
    // Bounds of an element without children and the shape of an element other than
    // use, as of the content revisions m_boundsRevision and m_shapeRevision.
    mutable QRectF m_boundsCache;
    mutable quint64 m_boundsRevision = 0;
    mutable QPainterPath m_shapeCache;
    mutable quint64 m_shapeRevision = 0;
    Kind m_kind;
    bool m_attached = false;
    mutable bool m_pathValid = false;
};
