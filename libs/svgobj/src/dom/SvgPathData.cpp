/*
 * Converts SVG path data between text, a list of segments and Qt painter paths, and edits segment
 * lists in place. One parser reads the text and hands each finished segment to a callback, which
 * either stores it or draws it at once, so both routes accept the same grammar and keep what came
 * before an error. Drawing carries the current point, the subpath start and the last control point
 * from one segment to the next, so segments must arrive in document order. Edits that have to know
 * where relative commands end up first walk the list and resolve it to absolute points.
 */
#include "svgobj/SvgPathData.h"

#include "SvgNumbers.h"

#include <QtCore/QtMath>

#include <algorithm>
#include <cmath>

namespace {

// Expects an upper-case letter. The -1 for an unknown letter is what the parser takes as an error;
// as a minimum count it lets everything pass, so the path builder reaches its own default case
// instead.
int argCount(char upper)
{
    switch (upper) {
    case 'M': case 'L': case 'T': return 2;
    case 'H': case 'V': return 1;
    case 'C': return 6;
    case 'S': case 'Q': return 4;
    case 'A': return 7;
    case 'Z': return 0;
    default: return -1;
    }
}

// Takes exactly one character, because arc flags may be written without separators: in "0110" the
// flags are 0 and 1 and the number 10 follows, where a number reader would take all four digits.
// On failure neither pos nor out changes.
bool readFlag(const char *&pos, const char *end, double &out)
{
    if (pos < end && (*pos == '0' || *pos == '1')) {
        out = *pos == '1' ? 1 : 0;
        ++pos;
        return true;
    }
    return false;
}

// Walks the segments with absolute points: for each segment the current point
// before it and the absolute points of its arguments (H and V give one full point,
// arcs their end point only, Z none).
struct AbsoluteWalker
{
    QPointF current;
    QPointF subpathStart;

    template<typename F>
    void walk(const QVector<CSvgPathData::Segment> &segments, F visit)
    {
        // Resetting here lets one walker be used for several lists.
        current = subpathStart = QPointF();
        for (int i = 0; i < segments.size(); ++i) {
            const CSvgPathData::Segment &s = segments[i];
            const char c = char(s.command.toLatin1());
            const bool rel = c >= 'a' && c <= 'z';
            const char up = rel ? char(c - 32) : c;
            // All pairs of one relative segment count from the point before the segment, not from
            // each other.
            const QPointF base = rel ? current : QPointF();
            QVector<QPointF> pts;
            const QVector<double> &a = s.args;
            switch (up) {
            case 'M': case 'L': case 'T': case 'C': case 'S': case 'Q':
                // The bound drops an odd last number, so a short argument list yields fewer points
                // rather than a read past its end.
                for (int k = 0; k + 1 < a.size(); k += 2)
                    pts.append(base + QPointF(a[k], a[k + 1]));
                break;
            case 'H':
                if (!a.isEmpty())
                    pts.append(QPointF((rel ? current.x() : 0) + a[0], current.y()));
                break;
            case 'V':
                if (!a.isEmpty())
                    pts.append(QPointF(current.x(), (rel ? current.y() : 0) + a[0]));
                break;
            case 'A':
                if (a.size() >= 7)
                    pts.append(base + QPointF(a[5], a[6]));
                break;
            default:
                break;
            }
            // The visitor runs before current advances, so it is given the point where the segment
            // starts.
            visit(i, current, pts);
            if (up == 'Z') {
                // Closing returns to the subpath start, and a relative command after it counts
                // from there: "m10,10 l5,0 z l1,1" ends at 11,11, not 16,11.
                current = subpathStart;
            } else if (!pts.isEmpty()) {
                current = pts.last();
                if (up == 'M')
                    subpathStart = current;
            }
        }
    }
};

void arcToCubics(QPainterPath &path, const QPointF &from, double rx, double ry, double angleDeg,
                 bool largeArc, bool sweep, const QPointF &to)
{
    // With both ends equal no ellipse is determined, so nothing is drawn. Otherwise the end-point
    // form is turned into a centre, a start angle and a sweep, and the sweep is cut into cubics.
    // The path must already stand at from, since lineTo and cubicTo continue from its last point.
    if (from == to)
        return;
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (rx == 0 || ry == 0) {
        path.lineTo(to);
        return;
    }
    // Whole turns do not change the ellipse, so only the remainder is converted, which keeps sine
    // and cosine accurate for huge angles.
    const double phi = qDegreesToRadians(std::fmod(angleDeg, 360.0));
    const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    const double dx2 = (from.x() - to.x()) / 2, dy2 = (from.y() - to.y()) / 2;
    // In this frame the origin is halfway between the ends and the axes lie along the ellipse's
    // own: from is (x1p, y1p) and to is its exact negative.
    const double x1p = cosPhi * dx2 + sinPhi * dy2;
    const double y1p = -sinPhi * dx2 + cosPhi * dy2;
    const double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
    // Above 1 the radii are too short to reach both ends and are grown just enough. From 0,0 to
    // 10,0 with radii of 1, x1p is -5 and lambda 25, so both radii become 5 and the centre falls
    // midway.
    if (lambda > 1) {
        const double s = std::sqrt(lambda);
        rx *= s;
        ry *= s;
    }
    const double num = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
    const double den = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
    // After the radii are grown num should be zero, and rounding can make it slightly negative;
    // the max keeps the square root from giving NaN.
    double coef = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
    // Two ellipses of this size pass through both ends, with centres mirrored about the midpoint.
    // The two flags together choose between them.
    if (largeArc == sweep)
        coef = -coef;
    const double cxp = coef * rx * y1p / ry;
    const double cyp = -coef * ry * x1p / rx;
    const double cx = cosPhi * cxp - sinPhi * cyp + (from.x() + to.x()) / 2;
    const double cy = sinPhi * cxp + cosPhi * cyp + (from.y() + to.y()) / 2;
    auto angle = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    const double theta1 = angle(1, 0, (x1p - cxp) / rx, (y1p - cyp) / ry);
    // The result of atan2 lies between minus and plus half a turn, so the direction may still be
    // wrong. The step below adds or takes off a full turn to match sweep: -90 degrees with sweep
    // set becomes 270.
    double delta = angle((x1p - cxp) / rx, (y1p - cyp) / ry, (-x1p - cxp) / rx, (-y1p - cyp) / ry);
    // Radii so small that their squares vanish leave no ellipse to follow: a line, as for zero.
    if (!std::isfinite(theta1) || !std::isfinite(delta) || !std::isfinite(cx) || !std::isfinite(cy)) {
        path.lineTo(to);
        return;
    }
    if (!sweep && delta > 0)
        delta -= 2 * M_PI;
    else if (sweep && delta < 0)
        delta += 2 * M_PI;
    // Pieces of at most 22.5 degrees keep the cubics within about 1e-7 of the radius,
    // so bounds taken from them match the true arc's.
    const int pieces = std::max(1, int(std::ceil(std::fabs(delta) / (M_PI / 8) - 1e-9)));
    // Carries the sign of delta, so an arc without sweep steps backwards. A quarter turn gives 4
    // pieces; the 1e-9 taken off above stops rounding from making it 5.
    const double step = delta / pieces;
    // Length of the control handles on a unit circle for an arc of this step. It is negative for a
    // negative step, which turns the handles the right way by itself.
    const double t = 4.0 / 3.0 * std::tan(step / 4);
    auto point = [&](double a, double ex, double ey) {
        // Point on the ellipse (ex, ey are unit-circle offsets) in user space.
        Q_UNUSED(a)
        const double x = rx * ex, y = ry * ey;
        return QPointF(cosPhi * x - sinPhi * y + cx, sinPhi * x + cosPhi * y + cy);
    };
    double a1 = theta1;
    for (int i = 0; i < pieces; ++i) {
        const double a2 = a1 + step;
        const double c1 = std::cos(a1), s1 = std::sin(a1), c2 = std::cos(a2), s2 = std::sin(a2);
        const QPointF p1 = point(a1, c1 - t * s1, s1 + t * c1);
        const QPointF p2 = point(a2, c2 + t * s2, s2 - t * c2);
        // The last piece ends on the given point itself, not a computed one, so rounding cannot
        // leave a gap before the next segment.
        const QPointF p3 = i == pieces - 1 ? to : point(a2, c2, s2);
        path.cubicTo(p1, p2, p3);
        a1 = a2;
    }
}

// Reads path data, handing each segment to add(command, args, count) as soon as
// its numbers are read; stops at the first error (see CSvgPathData::parse).
template<typename Add>
bool parseSegments(const QString &d, int *errorPos, Add add)
{
    // begin, end and pos all point into this object, so it has to live as long as the loop runs.
    const svgnum::Latin1 bytes(d);
    const char *const begin = bytes.begin();
    const char *const end = bytes.end();
    const char *pos = begin;
    int points = 0;
    auto fail = [&](const char *at) {
        if (errorPos)
            *errorPos = int(at - begin);
        return false;
    };
    svgnum::skipSpace(pos, end);
    // Blank data is valid: it yields no segments and no error.
    if (pos == end) {
        if (errorPos)
            *errorPos = -1;
        return true;
    }
    bool first = true;
    while (pos < end) {
        const char c = *pos;
        const char up = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
        const int count = argCount(up);
        // Data must open with a moveto. This test also catches whatever follows a finished command
        // and is not a letter of the grammar, such as a number after Z.
        if (count < 0 || (first && up != 'M'))
            return fail(pos);
        first = false;
        ++pos;
        svgnum::skipSpace(pos, end);
        if (count == 0) {
            add(c, nullptr, 0);
            continue;
        }
        // The first group is required; further groups repeat the command (a moveto
        // repeats as lineto).
        char command = c;
        for (;;) {
            // Seven is the largest count, that of an arc.
            double args[7];
            const char *groupStart = pos;
            for (int k = 0; k < count; ++k) {
                if (k > 0)
                    svgnum::skipCommaSpace(pos, end);
                // The fourth and fifth numbers of an arc are its flags, which need the
                // one-character reader.
                const bool ok = (up == 'A' && (k == 3 || k == 4))
                                    ? readFlag(pos, end, args[k])
                                    : svgnum::readNumber(pos, end, args[k]);
                if (!ok)
                    return fail(pos);
            }
            // H and V count one point, C three and an arc three (7 / 2); Z is not counted. The
            // limit is tested before the group is handed on, so no more than kMaxPoints ever reach
            // the callback.
            points += (up == 'H' || up == 'V') ? 1 : std::max(1, count / 2);
            if (points > CSvgPathData::kMaxPoints)
                return fail(groupStart);
            // Groups are passed on one by one, so those before a later error have already been
            // stored or drawn.
            add(command, args, count);
            // "M0,0 10,10 20,20" therefore gives M, L and L. Only the letter handed on changes; up
            // stays M, which is harmless as both commands take two numbers.
            if (up == 'M')
                command = c == 'm' ? 'l' : 'L';
            // A comma may separate groups but never end the data or precede a command.
            svgnum::skipSpace(pos, end);
            // The comma's place is kept because the skip below steps over it, and an error has to
            // point at it: "L1,1,Z" fails at the second comma.
            const char *comma = (pos < end && *pos == ',') ? pos : nullptr;
            svgnum::skipCommaSpace(pos, end);
            // A digit, sign or dot can only begin another group of the same command; anything else
            // is left for the outer loop to judge as a command.
            const bool moreNumbers = pos < end
                && ((*pos >= '0' && *pos <= '9') || *pos == '.' || *pos == '-' || *pos == '+');
            if (moreNumbers)
                continue;
            if (comma)
                return fail(comma);
            break;
        }
    }
    if (errorPos)
        *errorPos = -1;
    return true;
}


// Draws segments one after the other into a painter path.
class PathBuilder
{
public:
    QPainterPath path;

    // False (nothing drawn) when the segment lacks numbers: drawing stops there.
    bool add(char c, const double *a, int count)
    {
        const bool rel = c >= 'a' && c <= 'z';
        const char up = rel ? char(c - 32) : c;
        // An unknown letter has the count -1, passes this test and falls through the switch
        // without drawing.
        if (count < argCount(up))
            return false;
        const QPointF base = rel ? current : QPointF();
        // After Z, drawing goes on from the start of the closed subpath, and this opens a new
        // subpath there. M brings its own move and a repeated Z needs none.
        if (closed && up != 'M' && up != 'Z')
            path.moveTo(current);
        closed = false;
        switch (up) {
        case 'M':
            current = subpathStart = base + QPointF(a[0], a[1]);
            path.moveTo(current);
            break;
        case 'L':
            current = base + QPointF(a[0], a[1]);
            path.lineTo(current);
            break;
        case 'H':
            current.setX((rel ? current.x() : 0) + a[0]);
            path.lineTo(current);
            break;
        case 'V':
            current.setY((rel ? current.y() : 0) + a[0]);
            path.lineTo(current);
            break;
        case 'C': {
            const QPointF c1 = base + QPointF(a[0], a[1]);
            lastControl = base + QPointF(a[2], a[3]);
            current = base + QPointF(a[4], a[5]);
            path.cubicTo(c1, lastControl, current);
            break;
        }
        case 'S': {
            // The control point is the last one mirrored through the current point: from 8,3 about
            // 10,0 it becomes 12,-3. After anything but a cubic there is none to mirror and the
            // current point serves, since lastControl may then belong to a quadratic curve.
            const QPointF c1 = (previous == 'C' || previous == 'S') ? 2 * current - lastControl : current;
            lastControl = base + QPointF(a[0], a[1]);
            current = base + QPointF(a[2], a[3]);
            path.cubicTo(c1, lastControl, current);
            break;
        }
        case 'Q': {
            lastControl = base + QPointF(a[0], a[1]);
            const QPointF end = base + QPointF(a[2], a[3]);
            path.quadTo(lastControl, end);
            current = end;
            break;
        }
        case 'T': {
            // The mirrored point is stored as lastControl, so a run of T commands keeps mirroring.
            // Without a Q or T before it, the control point is the current point and the curve is
            // a straight line.
            lastControl = (previous == 'Q' || previous == 'T') ? 2 * current - lastControl : current;
            const QPointF end = base + QPointF(a[0], a[1]);
            path.quadTo(lastControl, end);
            current = end;
            break;
        }
        case 'A': {
            const QPointF end = base + QPointF(a[5], a[6]);
            // The arc must be drawn before current moves on, as it starts from there.
            arcToCubics(path, current, a[0], a[1], a[2], a[3] != 0, a[4] != 0, end);
            current = end;
            break;
        }
        case 'Z':
            path.closeSubpath();
            current = subpathStart;
            closed = true;
            break;
        default:
            break;
        }
        // Kept in upper case, so relative and absolute curves count alike for the mirroring in S
        // and T.
        previous = up;
        return true;
    }

private:
    QPointF current, subpathStart, lastControl;
    char previous = 0;
    bool closed = false;
};


} // namespace

int CSvgPathData::pointCount() const
{
    // Each pair counts as one point and a single left-over number as one more: H gives 1, C gives
    // 3 and an arc 4. The parser's limit counts an arc as 3.
    int n = 0;
    for (const Segment &s : m_segments)
        n += s.args.size() / 2 + (s.args.size() % 2);
    return n;
}

QPainterPath CSvgPathData::toPainterPath() const
{
    PathBuilder builder;
    for (const Segment &s : m_segments) {
        // A segment with too few numbers ends the drawing, and the part before it is returned.
        if (!builder.add(char(s.command.toLatin1()), s.args.constData(), s.args.size()))
            break;
    }
    return builder.path;
}

QPainterPath CSvgPathData::painterPath(const QString &d)
{
    // Draws while parsing, without building a segment list. On an error the result holds the part
    // before it and the caller is not told. The builder's answer can be ignored because the parser
    // hands on full groups only.
    PathBuilder builder;
    parseSegments(d, nullptr, [&builder](char command, const double *args, int count) {
        builder.add(command, args, count);
    });
    return builder.path;
}

bool CSvgPathData::parse(const QString &d, CSvgPathData &out, int *errorPos)
{
    // Cleared first, so after a failure out holds just the segments read before the error.
    // errorPos may be null; on success it is set to -1.
    out.m_segments.clear();
    return parseSegments(d, errorPos, [&out](char command, const double *args, int count) {
        Segment seg{QChar::fromLatin1(command), QVector<double>(count)};
        // For Z the range is empty and args is null, which copies nothing.
        std::copy(args, args + count, seg.args.begin());
        out.m_segments.append(seg);
    });
}

QString CSvgPathData::formatNumber(double value)
{
    return svgnum::format(value);
}

QString CSvgPathData::toString() const
{
    QString text;
    // A rough guess per segment that saves regrowing the string; longer text still fits.
    text.reserve(m_segments.size() * 16);
    for (int i = 0; i < m_segments.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(' ');
        const Segment &s = m_segments[i];
        // Every segment writes its own letter, so repeats implied in parsed text come out spelled
        // in full.
        text += s.command;
        for (int k = 0; k < s.args.size(); ++k) {
            if (k > 0)
                text += QLatin1Char(',');
            text += svgnum::format(s.args[k]);
        }
    }
    return text;
}

void CSvgPathData::translate(double dx, double dy)
{
    // A shift that is not finite would spoil every coordinate it touched, so it is ignored.
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return;
    for (int i = 0; i < m_segments.size(); ++i) {
        Segment &s = m_segments[i];
        const char c = char(s.command.toLatin1());
        QVector<double> &a = s.args;
        // A relative moveto at the very start counts from the origin and so is really absolute.
        // Shifting it carries all relative segments along: "m5,5 l10,0" moved by 1,2 becomes "m6,7
        // l10,0".
        if (i == 0 && c == 'm' && a.size() >= 2) {
            a[0] += dx;
            a[1] += dy;
            continue;
        }
        switch (c) {
        case 'M': case 'L': case 'T': case 'C': case 'S': case 'Q':
            for (int k = 0; k + 1 < a.size(); k += 2) {
                a[k] += dx;
                a[k + 1] += dy;
            }
            break;
        case 'H':
            if (!a.isEmpty())
                a[0] += dx;
            break;
        case 'V':
            if (!a.isEmpty())
                a[0] += dy;
            break;
        case 'A':
            // Only the end point moves; radii, angle and flags do not depend on position.
            if (a.size() >= 7) {
                a[5] += dx;
                a[6] += dy;
            }
            break;
        default:
            break;
        }
    }
}

void CSvgPathData::moveStart(double dx, double dy)
{
    if (m_segments.isEmpty() || !std::isfinite(dx) || !std::isfinite(dy))
        return;
    Segment &s = m_segments.first();
    // Changes the first point alone. Relative segments after it move along until an absolute one
    // fixes the position again, so the shape can change, unlike with translate.
    if ((s.command == QLatin1Char('M') || s.command == QLatin1Char('m')) && s.args.size() >= 2) {
        s.args[0] += dx;
        s.args[1] += dy;
    }
}

QVector<QPointF> CSvgPathData::absolutePoints() const
{
    QVector<QPointF> all;
    AbsoluteWalker walker;
    // Control points are included, so the box around these points can be larger than the drawn
    // curve; an arc adds just its end point.
    walker.walk(m_segments, [&](int, const QPointF &, const QVector<QPointF> &pts) { all += pts; });
    return all;
}

void CSvgPathData::stretchBelow(double dy, int mode)
{
    if (!std::isfinite(dy) || m_segments.isEmpty())
        return;
    const QVector<QPointF> all = absolutePoints();
    if (all.isEmpty())
        return;
    double top = all.first().y(), bottom = top;
    for (const QPointF &p : all) {
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    const double centre = (top + bottom) / 2;
    // With y from 0 to 10 and dy 4, the centre is 5: mode 0 moves 10 to 14 and leaves 0, mode 1
    // moves 0 to -4 and leaves 10. Points exactly on the centre stay, and other modes move
    // nothing.
    auto move = [&](QPointF p) {
        if (mode == 0 && p.y() > centre)
            p.ry() += dy;
        else if (mode == 1 && p.y() < centre)
            p.ry() -= dy;
        return p;
    };
    // New absolute points per segment, then the arguments rebuilt from them,
    // relative ones against the new current point.
    QVector<QVector<QPointF>> moved(m_segments.size());
    AbsoluteWalker walker;
    // All points are resolved before any argument is rewritten, because the walk needs the old
    // numbers to place relative segments.
    walker.walk(m_segments, [&](int i, const QPointF &, const QVector<QPointF> &pts) {
        QVector<QPointF> out;
        out.reserve(pts.size());
        for (const QPointF &p : pts)
            out.append(move(p));
        moved[i] = out;
    });
    QPointF current, subpathStart;
    for (int i = 0; i < m_segments.size(); ++i) {
        Segment &s = m_segments[i];
        const char c = char(s.command.toLatin1());
        const bool rel = c >= 'a' && c <= 'z';
        const char up = rel ? char(c - 32) : c;
        const QVector<QPointF> &pts = moved[i];
        // Built from the points already moved, so a relative segment stores the new distance: in
        // "M0,0 l0,10" with mode 0 and dy 4 the line becomes "l0,14".
        const QPointF base = rel ? current : QPointF();
        QVector<double> &a = s.args;
        switch (up) {
        case 'M': case 'L': case 'T': case 'C': case 'S': case 'Q':
            for (int k = 0; k < pts.size() && 2 * k + 1 < a.size(); ++k) {
                a[2 * k] = pts[k].x() - base.x();
                a[2 * k + 1] = pts[k].y() - base.y();
            }
            break;
        case 'H':
            if (!pts.isEmpty())
                a[0] = pts[0].x() - base.x();
            break;
        case 'V':
            if (!pts.isEmpty())
                a[0] = pts[0].y() - base.y();
            break;
        case 'A':
            if (!pts.isEmpty() && a.size() >= 7) {
                a[5] = pts[0].x() - base.x();
                a[6] = pts[0].y() - base.y();
            }
            break;
        default:
            break;
        }
        if (up == 'Z') {
            current = subpathStart;
        } else if (!pts.isEmpty()) {
            // H can store only x and V only y. The other coordinate is therefore taken from the
            // rebuilt current point; the moved point may hold a shift that these arguments cannot
            // express, and later relative segments would then be off.
            current = up == 'H' ? QPointF(pts.last().x(), current.y())
                    : up == 'V' ? QPointF(current.x(), pts.last().y())
                                : pts.last();
            if (up == 'M')
                subpathStart = current;
        }
    }
}

QString CSvgPathData::fromPainterPath(const QPainterPath &path)
{
    QString text;
    auto num = [](double v) { return svgnum::format(v); };
    QPointF start;
    const int n = path.elementCount();
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        if (e.isMoveTo()) {
            start = QPointF(e.x, e.y);
            text += QLatin1Char('M') + num(e.x) + QLatin1Char(',') + num(e.y);
        } else if (e.isLineTo()) {
            const bool lastOfSubpath = i + 1 == n || path.elementAt(i + 1).isMoveTo();
            if (lastOfSubpath && QPointF(e.x, e.y) == start && i > 0 && !path.elementAt(i - 1).isMoveTo())
                text += QLatin1Char('Z');
            else
                text += QLatin1Char('L') + num(e.x) + QLatin1Char(',') + num(e.y);
        } else if (e.isCurveTo() && i + 2 < n) {
            // A cubic takes three elements: the first control point, the second and the end. The
            // two read here are stepped over below.
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element to = path.elementAt(i + 2);
            text += QLatin1Char('C') + num(e.x) + QLatin1Char(',') + num(e.y) + QLatin1Char(',')
                    + num(c2.x) + QLatin1Char(',') + num(c2.y) + QLatin1Char(',') + num(to.x)
                    + QLatin1Char(',') + num(to.y);
            i += 2;
        }
    }
    return text;
}
