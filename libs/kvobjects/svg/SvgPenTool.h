#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <QVector>

// An editable Bezier path: subpaths of anchors, each with an incoming and an
// outgoing handle (equal to the anchor when the side is straight).
struct SvgAnchor
{
    QPointF point;
    QPointF in;
    QPointF out;
    bool smooth = false;
};

struct SvgSubpath
{
    QVector<SvgAnchor> anchors;
    bool closed = false;
};

struct SvgBezierPath
{
    QVector<SvgSubpath> subpaths;

    bool isEmpty() const;
    int anchorCount() const;
    QPainterPath toPainterPath() const;
    // Absolute M, L (straight sides), C and Z; shortest round-trip numbers.
    QString toPathData() const;
    // From any path: moves start subpaths, lines and cubics become anchors, a
    // subpath ending on its start point closes. Quadratics are raised to cubics.
    static SvgBezierPath fromPainterPath(const QPainterPath &path);
    // Reads what toPathData writes (M, L, C, Z with comma-separated numbers);
    // anything else ends the reading.
    static SvgBezierPath fromPathData(const QString &d);
    void translate(const QPointF &delta);
};

// The pen's gestures on a path, in the path's own coordinates. A press adds an
// anchor to the open subpath (a new subpath when none is open); dragging before
// the release pulls a symmetric handle pair; a press on the first anchor of a
// subpath with at least two anchors closes it. finish() ends the open subpath
// (Escape drops one with fewer than two anchors).
class CSvgPenTool
{
public:
    // Screen distance that counts as "on" an anchor, in path units.
    static constexpr double kSnapDistance = 6.0;

    explicit CSvgPenTool(SvgBezierPath *path) : m_path(path) {}

    // true when the press closed the subpath (the session may end).
    bool press(const QPointF &point);
    void drag(const QPointF &point);
    void release();
    // Ends the open subpath; `drop` removes it when it has fewer than two anchors.
    void finish(bool drop);
    bool hasOpenSubpath() const { return m_open >= 0; }
    // The cursor the pen shows at the point: 0 create, 8 close, 5 add.
    int cursorAt(const QPointF &point) const;

private:
    SvgBezierPath *m_path;
    int m_open = -1;        // index of the open subpath
    bool m_dragging = false;
};
