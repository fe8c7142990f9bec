#pragma once

#include <framework/BaseObject.h>

// The crop frame shown while the canvas is cropped: a rectangle with a
// rule-of-thirds grid and white handles, and a dark veil over everything
// outside it. It belongs to the page's cutter slot, not to the content.
// Attributes "objscale" (keep the ratio: no edge handles) and "objlocksize"
// (no handles at all) set its two options.
class CCutterObj : public CBaseObject
{
    Q_OBJECT

public:
    explicit CCutterObj(int kind = 0, bool isNew = false, QGraphicsItem *parent = nullptr);

    QRectF boundingRect() const override;
    void OnQPainterDraw(QPainter *painter) override;
    void Release() override;
    void setSize(const QSizeF &size, bool undo, bool notify) override;
    bool getAllAttributes(QVariantMap &attributes) override;
    bool setAllAttributes(const QVariantMap &attributes, bool final) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;

    bool keepRatio() const { return m_keepRatio; }
    bool lockSize() const { return m_lockSize; }

    // The handle polygons drawn for a w x h frame at the zoom: four corners
    // unless the size is locked, then four edge bars unless the ratio is kept
    // as well.
    QVector<QPolygonF> handlePolygons(double w, double h, double zoom) const;

signals:
    void doubleClickEvent();

private:
    double currentZoom() const;

    bool m_keepRatio = false;
    bool m_lockSize = false;
};
