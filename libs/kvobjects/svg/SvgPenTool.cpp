// The Bezier path model and the pen's gestures on it.

#include "SvgPenTool.h"

#include "SvgNumberText.h"

#include <QLineF>
#include <QLocale>

#include <cmath>

namespace {


// Holds a path as anchors with handles, converts it to and from painter paths and path text, and
// lets the pen build it press by press. Text is first read into a QPainterPath and then goes
// through fromPainterPath, so closing is recognised in one place for both sources. In the pen,
// press adds an anchor or closes the subpath, drag shapes the last anchor and release stops that.
// These calls are tied together by m_open, an index into the subpaths that is -1 when none is
// open.
QString pointText(const QPointF &p)
{
    return svgNumberText(p.x()) + QLatin1Char(',') + svgNumberText(p.y());
}

bool isStraight(const SvgAnchor &from, const SvgAnchor &to)
{
    // Both facing handles must rest on their anchors; a single pulled handle already makes the
    // side a curve.
    return from.out == from.point && to.in == to.point;
}

} // namespace

bool SvgBezierPath::isEmpty() const
{
    // Counts anchors rather than subpaths, so a path holding only empty subpaths is empty too.
    return anchorCount() == 0;
}

int SvgBezierPath::anchorCount() const
{
    int count = 0;
    for (const SvgSubpath &sub : subpaths)
        count += sub.anchors.size();
    return count;
}

QPainterPath SvgBezierPath::toPainterPath() const
{
    QPainterPath path;
    for (const SvgSubpath &sub : subpaths) {
        if (sub.anchors.isEmpty())
            continue;
        path.moveTo(sub.anchors.first().point);
        const int n = sub.anchors.size();
        // The side back to the first anchor is drawn like the others because it may be curved;
        // closeSubpath alone would draw it straight.
        const int segments = sub.closed ? n : n - 1;
        for (int i = 0; i < segments; ++i) {
            const SvgAnchor &a = sub.anchors.at(i);
            const SvgAnchor &b = sub.anchors.at((i + 1) % n);
            if (isStraight(a, b))
                path.lineTo(b.point);
            else
                path.cubicTo(a.out, b.in, b.point);
        }
        if (sub.closed)
            path.closeSubpath();
    }
    return path;
}

QString SvgBezierPath::toPathData() const
{
    // Each command is one part without inner spaces, since fromPathData splits on spaces. A closed
    // straight triangle reads M0,0 L10,0 L5,8 Z.
    QStringList parts;
    for (const SvgSubpath &sub : subpaths) {
        if (sub.anchors.isEmpty())
            continue;
        parts << QStringLiteral("M") + pointText(sub.anchors.first().point);
        const int n = sub.anchors.size();
        const int segments = sub.closed ? n : n - 1;
        for (int i = 0; i < segments; ++i) {
            const SvgAnchor &a = sub.anchors.at(i);
            const SvgAnchor &b = sub.anchors.at((i + 1) % n);
            // Only a straight closing side can be left to Z; a curved one is written as C first
            // and Z follows it.
            if (sub.closed && i == n - 1 && isStraight(a, b))
                break; // Z draws the closing line
            if (isStraight(a, b))
                parts << QStringLiteral("L") + pointText(b.point);
            else
                parts << QStringLiteral("C") + pointText(a.out) + QLatin1Char(',') + pointText(b.in) + QLatin1Char(',')
                             + pointText(b.point);
        }
        if (sub.closed)
            parts << QStringLiteral("Z");
    }
    return parts.join(QLatin1Char(' '));
}

SvgBezierPath SvgBezierPath::fromPainterPath(const QPainterPath &path)
{
    SvgBezierPath out;
    SvgSubpath current;
    const auto flush = [&]() {
        // A closed outline comes in with its start point repeated at the end. That last anchor is
        // merged into the first, which takes over its incoming handle; without this the closing
        // curve would lose its shape and the anchor would exist twice.
        if (current.anchors.size() > 1) {
            SvgAnchor &first = current.anchors.first();
            const SvgAnchor &last = current.anchors.last();
            if (QLineF(first.point, last.point).length() < 1e-9) {
                first.in = last.in;
                current.anchors.removeLast();
                current.closed = true;
            }
        }
        // A lone move is kept as a subpath with one anchor.
        if (!current.anchors.isEmpty())
            out.subpaths.append(current);
        current = SvgSubpath();
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF p(e.x, e.y);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            flush();
            current.anchors.append({p, p, p, false});
            break;
        case QPainterPath::LineToElement:
            if (current.anchors.isEmpty())
                current.anchors.append({p, p, p, false});
            else
                current.anchors.append({p, p, p, false});
            break;
        case QPainterPath::CurveToElement: {
            // A cubic takes three elements and needs an anchor to start from. If either is
            // missing, reading stops with the subpaths finished so far, and the current one is
            // dropped.
            if (i + 2 >= path.elementCount() || current.anchors.isEmpty())
                return out;
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            // The first control point belongs to the anchor before, the second to the new one.
            current.anchors.last().out = p;
            const QPointF endPoint(end.x, end.y);
            // Painter paths carry no smooth flag, so anchors read back are corners even where
            // their handles lie in line.
            current.anchors.append({endPoint, QPointF(c2.x, c2.y), endPoint, false});
            // Skips the two data elements just read; the loop's own step then reaches the next
            // command.
            i += 2;
            break;
        }
        default:
            break;
        }
    }
    flush();
    return out;
}

SvgBezierPath SvgBezierPath::fromPathData(const QString &d)
{
    QPainterPath path;
    for (const QString &part : d.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QChar command = part.at(0);
        QVector<double> v;
        for (const QString &text : part.mid(1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const double value = text.toDouble(&ok);
            if (!ok || !std::isfinite(value) || std::abs(value) > 1e9)
                return fromPainterPath(path);
            v << value;
        }
        // The count of numbers must match the command exactly. L and C also need an earlier
        // element, because QPainterPath would otherwise start them at the origin.
        if (command == QLatin1Char('M') && v.size() == 2)
            path.moveTo(v[0], v[1]);
        else if (command == QLatin1Char('L') && v.size() == 2 && path.elementCount() > 0)
            path.lineTo(v[0], v[1]);
        else if (command == QLatin1Char('C') && v.size() == 6 && path.elementCount() > 0)
            path.cubicTo(v[0], v[1], v[2], v[3], v[4], v[5]);
        else if (command == QLatin1Char('Z') && v.isEmpty())
            path.closeSubpath();
        else
            break;
    }
    return fromPainterPath(path);
}

void SvgBezierPath::translate(const QPointF &delta)
{
    for (SvgSubpath &sub : subpaths) {
        for (SvgAnchor &a : sub.anchors) {
            // Handles are stored as absolute positions, so they have to move along with their
            // anchor.
            a.point += delta;
            a.in += delta;
            a.out += delta;
        }
    }
}

bool CSvgPenTool::press(const QPointF &point)
{
    if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
        return false;
    m_dragging = true;
    // The index is checked against the path's size because the path is held by pointer and can
    // change between calls.
    if (m_open >= 0 && m_open < m_path->subpaths.size()) {
        SvgSubpath &sub = m_path->subpaths[m_open];
        // With a single anchor a press near it adds a second one instead of closing. The closing
        // press adds no anchor, and m_dragging is cleared so that a following drag does not bend
        // anything.
        if (sub.anchors.size() >= 2 && QLineF(sub.anchors.first().point, point).length() <= kSnapDistance) {
            sub.closed = true;
            m_open = -1;
            m_dragging = false;
            return true;
        }
        sub.anchors.append({point, point, point, false});
        return false;
    }
    SvgSubpath sub;
    sub.anchors.append({point, point, point, false});
    m_path->subpaths.append(sub);
    m_open = m_path->subpaths.size() - 1;
    return false;
}

void CSvgPenTool::drag(const QPointF &point)
{
    if (!m_dragging || m_open < 0 || m_open >= m_path->subpaths.size() || !std::isfinite(point.x())
        || !std::isfinite(point.y()))
        return;
    // last() relies on the open subpath having an anchor, which press ensures by creating it with
    // one.
    SvgAnchor &a = m_path->subpaths[m_open].anchors.last();
    a.out = point;
    // Mirrors the pulled handle: anchor (10,10) with the pointer at (14,12) puts in at (6,8).
    a.in = 2 * a.point - point;
    a.smooth = true;
}

void CSvgPenTool::release()
{
    m_dragging = false;
}

void CSvgPenTool::finish(bool drop)
{
    // A lone anchor draws nothing, so it goes whichever way the session ends.
    Q_UNUSED(drop)
    if (m_open >= 0 && m_open < m_path->subpaths.size() && m_path->subpaths.at(m_open).anchors.size() < 2)
        m_path->subpaths.removeAt(m_open);
    // The next press then starts a new subpath; one with two or more anchors stays in the path,
    // unclosed.
    m_open = -1;
    m_dragging = false;
}

int CSvgPenTool::cursorAt(const QPointF &point) const
{
    if (m_open < 0 || m_open >= m_path->subpaths.size())
        return 0;
    const SvgSubpath &sub = m_path->subpaths.at(m_open);
    // This is the test press uses, so 8 appears exactly where a press would close the subpath.
    if (sub.anchors.size() >= 2 && QLineF(sub.anchors.first().point, point).length() <= kSnapDistance)
        return 8;
    return 5;
}
