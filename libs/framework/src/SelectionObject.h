#pragma once

#include "framework/BaseObject.h"

#include <QImage>
#include <QPainterPath>
#include <QPolygonF>
#include <QTimer>

class CPage;
class QGraphicsSceneMouseEvent;

// The page's pixel selection (kind 900): a region kept as a Grayscale8 mask of
// the page's size (255 selected, 0 not) and drawn as marching ants. Shapes add
// to it with the pointer: "rect" and "ellipse" by a drag, "lasso" by a
// freehand drag, "polygon" by clicks (a click near the first point or a double
// click closes it), "magic" by a tolerance flood fill of the composed page, and
// "bucket" paints that flood fill into the picture under the pointer. Each new
// region is combined with the old one by the mode: "new", "add", "subtract",
// "intersect"; "all" selects the whole page.
class CSelectionObject : public CBaseObject
{
public:
    explicit CSelectionObject(CPage *page);
    ~CSelectionObject() override;

    // The region; null when nothing is selected.
    QImage mask() const { return m_mask; }
    QRect regionRect() const { return m_bounds; }
    bool hasRegion() const { return !m_mask.isNull(); }
    QString shapeKey() const { return m_shape; }
    QString mode() const { return m_mode; }
    int tolerance() const { return m_tolerance; }
    QColor fillColour() const { return m_fillColour; }

    // Combines a region (Grayscale8, page-sized) with the current one by the mode.
    void combine(const QImage &region);
    // Region from a closed polygon in scene coordinates; false (nothing changed)
    // for fewer than three points or any non-finite coordinate.
    bool selectPolygon(const QPolygonF &scenePoints);
    bool selectRect(const QRectF &sceneRect, bool ellipse);
    // Magic wand at a scene point; false when it lies off the page.
    bool selectSimilar(const QPointF &scenePos);
    // Paint bucket at a scene point: fills the flood region of the topmost
    // picture there, limited to the selection when there is one. One undo step.
    bool bucketFill(const QPointF &scenePos);
    void invert();
    void clearRegion();

    // Pointer input while the selection tool is current; answers whether the
    // event was taken.
    bool handleMouse(QGraphicsSceneMouseEvent *event);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void OnQPainterDraw(QPainter *painter) override;
    bool isEmpty() override;
    bool canDo(int op) override;
    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override;
    using CBaseObject::SetSpecialProperty;
    bool GetSpecialProperty(int id, QDataStream &stream) override;
    bool setActionProperty(int id, const QVariant &value = QVariant(), int flag = 0) override;
    bool setActionProperty(int id, QDataStream *stream, int flag) override;
    QVariant getActionProperty(int id, int a = 0, int b = 0) override;
    QImage getImageByName(const QString &name, void *out = nullptr, int outSize = 0) override;

    // Applies a tool-parameter map; false when it holds something unusable.
    // Reading special property 203 answers the last map taken.
    bool applyParams(const QVariantMap &params);

private:
    QSize pageSize() const;
    QPoint toPage(const QPointF &scenePos) const;
    void regionChanged();
    bool takeMode(const QVariant &value);

    CPage *m_page;
    QImage m_mask;
    QRect m_bounds;
    QPainterPath m_outline;        // page coordinates, for the ants
    QString m_shape = QStringLiteral("rect");
    QString m_mode = QStringLiteral("new");
    int m_tolerance = 32;
    QColor m_fillColour = Qt::black;
    QImage m_beforeRotation;
    QVariantMap m_lastParams;      // the last tool parameters taken (read back as 203)       // the region kept across a canvas rotation

    // The shape being drawn (scene coordinates).
    QPolygonF m_drawing;
    bool m_dragging = false;
    int m_antsPhase = 0;
    QTimer m_ants;
};
