// The picture's on-canvas effect editors while an effect panel holds the
// canvas ("eventTransparent" is "disable"): the focus-blur handles of the
// program's handle record, and the G'MIC painter's centre and circle from the
// tool-parameter block. Drags report back through notifications 151/152 and
// 206/207; the panel previews, which rewrites the record.

#include <kvobjects/ImageObject.h>

#include <framework/IFramework.h>
#include <framework/IFrameworkNotify.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/ToolParamBlock.h>

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QtMath>

#include <cmath>

namespace {

// Draws the on-canvas handles of the selected picture and turns mouse drags on them into
// notifications. A named G'MIC painter takes precedence over the focus-blur record, both when
// drawing and when dragging. Both paths convert between the item's rectangle and object
// coordinates by the ratio of m_objRect to getSize(). A press stores the picture and handle in the
// shared drag state, moves act on that handle, and a release clears it. Painter drags write the
// tool-parameter block before notifying, while focus-blur drags only send proposed values and
// leave the record untouched.
constexpr qint32 kAbsent = 32767;
constexpr double kGrab = 8.0; // view pixels

// Values 0 to 7 are indexes into the record's boundary handles, so the extra handles start at 8
// and None lies below them all.
enum Grab { None = -1, Centre = 8, PainterCentre = 9, PainterRadius = 10 };

// One drag at a time, whichever picture it is on.
struct Drag
{
    // Only compared with this, never dereferenced.
    const CImageObject *object = nullptr;
    int handle = None;
};
Drag s_drag;

IFramework *framework()
{
    return GetFramework();
}

bool editorsOn()
{
    IFramework *f = framework();
    return f && f->getGlobalParam(QStringLiteral("eventTransparent")) == QLatin1String("disable");
}

// Callers divide by the result, so a missing framework or a zoom that is not positive counts as 1.
double zoom()
{
    IFramework *f = framework();
    const double z = f ? double(f->getZoom()) : 1.0;
    return z > 0 ? z : 1.0;
}

// The callers pass the address of a local array, which is valid only for the duration of the call.
void notify(int code, void *data)
{
    if (IFramework *f = framework()) {
        if (IFrameworkNotify *sink = f->getNotifySink())
            sink->notify(code, 0, data, 0);
    }
}

// Handle i has its x at 2i and its y at 2i + 1, so handle 3 uses points 6 and 7. It is missing
// only when both hold the marker; one such coordinate alone still counts as a position.
bool present(const FocusBlurHandleRecord &r, int i)
{
    return !(r.points[2 * i] == kAbsent && r.points[2 * i + 1] == kAbsent);
}

} // namespace

void CImageObject::drawEffectHandles(QPainter *painter)
{
    if (!editorsOn() || m_objRect.isEmpty() || !isSelected())
        return;
    const QSizeF size = getSize();
    if (size.width() <= 0 || size.height() <= 0)
        return;
    // Item units per object unit: an object 400 wide in a rectangle 200 wide gives 0.5, so x = 100
    // lies 50 to the right of the left edge.
    const double sx = m_objRect.width() / size.width(), sy = m_objRect.height() / size.height();
    auto toItem = [&](double x, double y) { return QPointF(m_objRect.left() + x * sx, m_objRect.top() + y * sy); };
    // Divided by the zoom so that handles keep their size on screen: 2.5 item units at zoom 2 are
    // again 5 view pixels.
    const double handle = 5.0 / zoom();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    // Width 0 makes a cosmetic pen, one pixel wide at any zoom.
    QPen dark(QColor(0, 0, 0, 200), 0);
    QPen light(QColor(255, 255, 255, 230), 0, Qt::DashLine);
    ToolParamBlock::GmicPainter *gmic = framework() ? &framework()->getToolParamBlock().gmic : nullptr;
    if (gmic && !gmic->name.isEmpty()) {
        const QPointF c = toItem(gmic->centreX, gmic->centreY);
        painter->setPen(dark);
        painter->setBrush(QColor(255, 255, 255, 200));
        painter->drawEllipse(c, handle * 1.4, handle * 1.4);
        painter->drawLine(c - QPointF(handle * 2.5, 0), c + QPointF(handle * 2.5, 0));
        painter->drawLine(c - QPointF(0, handle * 2.5), c + QPointF(0, handle * 2.5));
        if (gmic->name == QLatin1String("fx_circle_transform")) {
            const QPointF r = toItem(gmic->radiusPtX, gmic->radiusPtY);
            painter->setBrush(Qt::NoBrush);
            painter->setPen(light);
            // The radius is in object units and is scaled per axis, so the circle becomes an
            // ellipse in an unevenly stretched picture.
            painter->drawEllipse(c, gmic->radius * sx, gmic->radius * sy);
            painter->setPen(dark);
            painter->setBrush(QColor(255, 0, 255, 200));
            painter->drawEllipse(r, handle, handle);
        }
        painter->restore();
        return;
    }
    const FocusBlurHandleRecord *record = getObjectData() ? getObjectData()->focusBlur : nullptr;
    if (!record) {
        painter->restore();
        return;
    }
    // The two boundaries through their handles, then the handles.
    for (int ring = 0; ring < 2; ++ring) {
        QPolygonF outline;
        // Handles 0 to 3 form the inner boundary, 4 to 7 the outer one.
        for (int i = ring * 4; i < ring * 4 + 4; ++i) {
            if (present(*record, i))
                outline << toItem(record->points[2 * i], record->points[2 * i + 1]);
        }
        painter->setPen(ring == 0 ? light : dark);
        painter->setBrush(Qt::NoBrush);
        // Four handles give a closed outline and two a single line; with any other number the
        // handles stand alone.
        if (outline.size() == 4)
            painter->drawPolygon(outline);
        else if (outline.size() == 2)
            painter->drawLine(outline[0], outline[1]);
    }
    painter->setPen(dark);
    for (int i = 0; i < 8; ++i) {
        if (!present(*record, i))
            continue;
        painter->setBrush(i < 4 ? QColor(255, 255, 255, 230) : QColor(60, 140, 255, 230));
        const QPointF p = toItem(record->points[2 * i], record->points[2 * i + 1]);
        painter->drawRect(QRectF(p - QPointF(handle, handle), QSizeF(2 * handle, 2 * handle)));
    }
    // The centre is stored in 5000ths of the object's size: 2500 in an object 400 wide lies at x =
    // 200.
    const QPointF centre = toItem(record->values[0] / 5000.0 * size.width(), record->values[1] / 5000.0 * size.height());
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(centre, handle, handle);
    painter->restore();
}

// Returns true when the event was used, false to leave it to other handling. Only the picture that
// took the press reacts to the moves and the release.
bool CImageObject::effectHandleMouse(QGraphicsSceneMouseEvent *event)
{
    const bool ours = s_drag.object == this && s_drag.handle != None;
    // If the editors go off or the selection is lost in mid-drag, the drag is dropped here;
    // otherwise it would resume once they are back.
    if (!editorsOn() || !isSelected()) {
        if (ours)
            s_drag = Drag();
        return false;
    }
    const QSizeF size = getSize();
    if (m_objRect.isEmpty() || size.width() <= 0 || size.height() <= 0)
        return false;
    const double sx = m_objRect.width() / size.width(), sy = m_objRect.height() / size.height();
    // Object coordinates (the record's and the painter's units) of the mouse.
    const QPointF at((event->pos().x() - m_objRect.left()) / sx, (event->pos().y() - m_objRect.top()) / sy);
    // The grab radius in object units: 8 view pixels at zoom 2 and scale 0.5 are 8 / 2 / 0.5 = 8.
    // The smaller scale is used, which gives the more generous radius.
    const double grab = kGrab / zoom() / std::min(sx, sy);
    ToolParamBlock::GmicPainter *gmic = framework() ? &framework()->getToolParamBlock().gmic : nullptr;
    const bool painter = gmic && !gmic->name.isEmpty();
    FocusBlurHandleRecord *record = getObjectData() ? getObjectData()->focusBlur : nullptr;
    if (!painter && !record)
        return false;

    switch (event->type()) {
    case QEvent::GraphicsSceneMousePress: {
        if (event->button() != Qt::LeftButton)
            return false;
        int handle = None;
        if (painter) {
            // The radius point has to be tested first, since the centre accepts every other press.
            if (gmic->name == QLatin1String("fx_circle_transform")
                && QLineF(at, QPointF(gmic->radiusPtX, gmic->radiusPtY)).length() <= grab)
                handle = PainterRadius;
            else
                handle = PainterCentre; // anywhere on the picture moves the centre
        } else {
            // The first match wins, so where handles overlap an inner one is taken before an outer
            // one.
            for (int i = 0; i < 8 && handle == None; ++i) {
                if (present(*record, i)
                    && QLineF(at, QPointF(record->points[2 * i], record->points[2 * i + 1])).length() <= grab)
                    handle = i;
            }
            // A press that hits no boundary handle drags the centre. Nothing is sent until the
            // mouse moves.
            if (handle == None)
                handle = Centre;
        }
        s_drag = {this, handle};
        event->accept();
        return true;
    }
    case QEvent::GraphicsSceneMouseMove:
        break;
    case QEvent::GraphicsSceneMouseRelease:
        if (!ours)
            return false;
        // The last move has already reported the final position, so the release sends nothing.
        s_drag = Drag();
        event->accept();
        return true;
    default:
        return false;
    }
    if (!ours)
        return false;
    event->accept();
    const double w = size.width(), h = size.height();
    // Centres and the radius point stay on the picture. Boundary handles below use the unclamped
    // position and may reach beyond its edges.
    const QPointF clamped(qBound(0.0, at.x(), w), qBound(0.0, at.y(), h));
    if (s_drag.handle == PainterCentre || s_drag.handle == PainterRadius) {
        if (s_drag.handle == PainterCentre) {
            gmic->centreX = clamped.x();
            gmic->centreY = clamped.y();
        } else {
            gmic->radiusPtX = clamped.x();
            gmic->radiusPtY = clamped.y();
        }
        // Recomputed for either handle, because the radius point stays put when the centre moves:
        // (100, 100) and (130, 140) give 50.
        gmic->radius = std::hypot(gmic->radiusPtX - gmic->centreX, gmic->radiusPtY - gmic->centreY);
        update();
        if (gmic->name == QLatin1String("fx_circle_transform")) {
            // Sent as percentages of the object's size: x = 200 in a width of 400 becomes 50.
            double v[4] = {gmic->centreX * 100.0 / w, gmic->centreY * 100.0 / h, gmic->radiusPtX * 100.0 / w,
                           gmic->radiusPtY * 100.0 / h};
            notify(NC_GMIC_CIRCLE_HANDLES, v);
        } else {
            double v[2] = {gmic->centreX * 100.0 / w, gmic->centreY * 100.0 / h};
            notify(NC_GMIC_BLUR_HANDLES, v);
        }
        return true;
    }
    if (s_drag.handle == Centre) {
        // This notification takes fractions from 0 to 1 as floats: x = 100 in a width of 400
        // becomes 0.25.
        float v[2] = {float(clamped.x() / w), float(clamped.y() / h)};
        notify(NC_FOCUS_BLUR_OFFSET, v);
        return true;
    }
    // A boundary handle: its distance from the centre along its own axis sets
    // that extent; the opposite handle follows.
    const QPointF centre(record->values[0] / 5000.0 * w, record->values[1] / 5000.0 * h);
    const double angle = qDegreesToRadians(record->values[6]);
    const bool vertical = s_drag.handle % 2 == 0; // top and bottom handles
    // Two perpendicular unit vectors turned by the record's angle; at angle 0 they are (0, 1) and
    // (1, 0).
    const QPointF axis = vertical ? QPointF(-std::sin(angle), std::cos(angle)) : QPointF(std::cos(angle), std::sin(angle));
    const QPointF d = at - centre;
    // Length of the projection onto the axis, so sideways movement has no effect: at angle 0, an
    // offset of (60, 40) gives a side handle a reach of 60.
    const double reach = std::abs(d.x() * axis.x() + d.y() * axis.y());
    auto half = [&](int i) {
        return present(*record, i)
                   ? QLineF(centre, QPointF(record->points[2 * i], record->points[2 * i + 1])).length()
                   : 0.0;
    };
    // One handle of each opposite pair is enough to read the present half extents, outer from 5
    // and 4, inner from 1 and 0. A missing handle counts as 0.
    double bw = half(5), bh = half(4), lw = half(1), lh = half(0);
    const bool inner = s_drag.handle < 4;
    if (inner) {
        (vertical ? lh : lw) = std::min(reach, vertical ? bh : bw);
    } else {
        (vertical ? bh : bw) = reach;
        // The inner boundary must not exceed the outer: pulling the outer half width down to 50
        // takes an inner one of 80 down with it.
        lw = std::min(lw, bw);
        lh = std::min(lh, bh);
    }
    // The band shapes keep one pair of handles only; the other extent follows it.
    if (record->shape == 3) {
        bw = bh;
        lw = lh;
    } else if (record->shape == 4) {
        bh = bw;
        lh = lw;
    }
    // Full extents in whole object units, outer pair first, then the object's width. A half extent
    // of 60.7 is sent as 121, since the conversion cuts off the fraction.
    int v[5] = {int(2 * bw), int(2 * bh), int(2 * lw), int(2 * lh), int(w)};
    notify(NC_FOCUS_BLUR_GEOMETRY, v);
    return true;
}
