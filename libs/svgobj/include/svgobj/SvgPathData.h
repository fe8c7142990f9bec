#pragma once

#include "svgobj_export.h"

#include <QtCore/QChar>
#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtCore/QVector>
#include <QtGui/QPainterPath>

// Path data ("d") as the author wrote it: command letters and their case are kept,
// implicit repeats become segments of their own, so a parse/write round trip
// changes only the spelling of numbers and separators.
class SVGOBJ_EXPORT CSvgPathData
{
public:
    struct Segment
    {
        QChar command;
        QVector<double> args;
        bool operator==(const Segment &other) const
        {
            return command == other.command && args == other.args;
        }
    };

    // More points than this in one path are refused by the parser.
    static constexpr int kMaxPoints = 1000000;

    CSvgPathData() = default;

    // Stops at the first error, keeping the segments before it (they are still
    // drawn), and answers false with the offending character's index in errorPos.
    static bool parse(const QString &d, CSvgPathData &out, int *errorPos = nullptr);

    const QVector<Segment> &segments() const { return m_segments; }
    void setSegments(const QVector<Segment> &segments) { m_segments = segments; }
    bool isEmpty() const { return m_segments.isEmpty(); }
    void clear() { m_segments.clear(); }
    int pointCount() const;

    // Arcs become cubics (radii scaled up when too small, zero radii drawn as a line).
    QPainterPath toPainterPath() const;
    // parse(d) then toPainterPath() in one pass, without keeping the segments.
    static QPainterPath painterPath(const QString &d);
    // Same commands, shortest round-trip numbers, "," inside and " " between segments.
    QString toString() const;

    // Absolute coordinates of absolute commands move (H only x, V only y, A only
    // its end point); relative ones stay, except a leading "m".
    void translate(double dx, double dy);
    // Only the numbers of the first moveto change.
    void moveStart(double dx, double dy);
    // mode 0: every point below the horizontal through the centre of the points'
    // bounds moves down by dy; mode 1: every point above it moves up by dy.
    // Relative segments are recomputed so that the rest keeps its place.
    void stretchBelow(double dy, int mode);

    // End points and control points in absolute coordinates, in order.
    QVector<QPointF> absolutePoints() const;

    static QString fromPainterPath(const QPainterPath &path);
    // The shortest text that reads back as the same double, C locale.
    static QString formatNumber(double value);

    bool operator==(const CSvgPathData &other) const { return m_segments == other.m_segments; }

private:
    QVector<Segment> m_segments;
};
