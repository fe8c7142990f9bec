#pragma once

#include "framework/FrameworkGlobal.h"

#include <QList>
#include <QMap>
#include <QPoint>
#include <QPointF>

// Tone-curve model: anchors in a w x h pixel area (y upwards) joined by a
// natural cubic spline. Model coordinates run 0..255 on both axes, rates 0..1.
// A value type; a default record is the identity curve on a 255 x 255 area.
class FRAMEWORK_EXPORT CCubicSplineData
{
public:
    static constexpr int kMaxKeyNodes = 16;

    CCubicSplineData();

    // The area and its two end anchors, in pixels.
    void init(int w, int h, const QPoint &start, const QPoint &end);

    // Index of the new anchor, or < 0 when refused: outside the area, within
    // 1/64 of the width of an existing anchor, or the anchors are full.
    int addKeyNode(const QPoint &point);
    // False when the anchor would reach or pass a neighbour's x or leave the area.
    bool moveKeyNode(int index, const QPoint &point);
    // False for the two end anchors and bad indexes.
    bool delKeyNode(int index);

    const QList<QPoint> *getKeyNodesPtr() const { return &m_nodes; }
    QList<QPoint> getKeyNodesModelMap() const;
    // Replace the anchors (sorted by x; fewer than two distinct ones give the identity).
    void setKeyNodesForModel(const QList<QPoint> &nodes);
    void setKeyNodesForRate(const QList<QPointF> &nodes);

    // Pixel x -> pixel y of the curve over the whole width, clamped to the area.
    const QMap<int, int> *getCurlvePointsPtr() const { return &m_curve; }
    const QMap<int, int> *getCurvePointsPtr() const { return &m_curve; }
    // 256 entries, model x -> model y.
    void getColorMap(QMap<int, int> &out) const;

    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    bool insideArea(const QPoint &point) const;
    void setNodes(QList<QPointF> pixelNodes);
    void rebuildCurve();

    int m_width = 255;
    int m_height = 255;
    QList<QPoint> m_nodes;
    QMap<int, int> m_curve;
};
