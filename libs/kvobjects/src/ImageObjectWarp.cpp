// CImageObject: the perspective warp. While it runs the picture shows four
// corner handles; dragging one moves where that corner of the picture goes
// (inside the picture's frame, so nothing is cut off), one undoable move per
// drag. "confirm" draws the pixels into the new corners as one undo step of
// the page, "cancel" leaves them as they were.

#include "kvobjects/ImageObject.h"

#include "ImageEffectDecoder.h"
#include "ImageObject_p.h"
#include "ImageObjectWarp.h"

#include <framework/IFramework.h>
#include <framework/IFrameworkNotify.h>
#include <framework/ObjectTypes.h>

#include <QDataStream>
#include <QGraphicsSceneMouseEvent>
#include <QLineF>
#include <QPainter>
#include <QtMath>

namespace PerspectiveWarp {

// Corner handles, in screen pixels.
constexpr double kHandleSide = 10.0;
// A press this near a corner takes it. The drawn square reaches only about 7.1 pixels from its
// centre to its own corners, so all of it and a rim around it respond.
constexpr double kHandleReach = 12.0;
// Moves kept for undo, at most.
constexpr int kMaxSteps = 200;

// The order is fixed: clockwise on screen from the top left. warp() pairs these points by index
// with the moved corners, so both lists must keep the same order.
QPolygonF rectCorners(const QSize &size)
{
    const double w = size.width();
    const double h = size.height();
    return QPolygonF({{0, 0}, {w, 0}, {w, h}, {0, h}});
}

// Takes the cross product of the two edges around each next corner; in a convex quadrilateral all
// four turn the same way. For a 100 x 50 picture each is 5000. With the top-left corner moved to
// (90, 45) the first is 500 but the last is -4000, so that shape is refused.
bool isUsable(const QPolygonF &corners)
{
    if (corners.size() != 4)
        return false;
    double sign = 0.0;
    for (int i = 0; i < 4; ++i) {
        const QPointF a = corners.at(i);
        const QPointF b = corners.at((i + 1) % 4);
        const QPointF c = corners.at((i + 2) % 4);
        // Each corner is "a" in one of the four rounds, so none escapes this check.
        if (!qIsFinite(a.x()) || !qIsFinite(a.y()))
            return false;
        const double cross = (b.x() - a.x()) * (c.y() - b.y()) - (b.y() - a.y()) * (c.x() - b.x());
        // A product near zero means two corners coincide or three lie on one line; such a shape
        // has no usable perspective mapping.
        if (qAbs(cross) < 1e-6)
            return false;
        // The first turn sets the direction the others must share, so a mirrored quadrilateral
        // passes as well.
        if (sign == 0.0)
            sign = cross;
        else if ((cross > 0) != (sign > 0))
            return false;
    }
    return true;
}

QImage warp(const QImage &image, const QPolygonF &corners)
{
    if (image.isNull() || !isUsable(corners))
        return QImage();
    QTransform transform;
    // Fails when no perspective transform leads from the one quadrilateral to the other.
    if (!QTransform::quadToQuad(rectCorners(image.size()), corners, transform))
        return QImage();
    // The result keeps the picture's size, and what the moved corners no longer cover stays
    // transparent.
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setTransform(transform);
    painter.drawImage(QPointF(0, 0), image);
    painter.end();
    // A picture without an alpha channel becomes ARGB32, as its old format could not hold the
    // transparent area; one with alpha gets its own format back.
    return out.convertToFormat(image.hasAlphaChannel() ? image.format() : QImage::Format_ARGB32);
}

// Callers divide by this value, so a missing framework or a zoom of zero or less gives 1.
double viewZoom()
{
    IFramework *framework = GetFramework();
    const double zoom = framework ? double(framework->getZoom()) : 1.0;
    return zoom > 0.0 ? zoom : 1.0;
}

// The callers here pass the address of a local variable, so the data is valid only until the call
// returns. Without a framework or a sink nothing is sent.
void notifyWindow(int code, void *data)
{
    IFramework *framework = GetFramework();
    if (IFrameworkNotify *sink = framework ? framework->getNotifySink() : nullptr)
        sink->notify(code, 0, data, 0);
}

} // namespace PerspectiveWarp

bool CImageObject::isPerspectiveWarpRunning() const
{
    return d->perspective.active();
}

QPolygonF CImageObject::perspectiveCorners() const
{
    return d->perspective.corners;
}

// The step id starts a warp or changes its step; any other id is taken as undo or redo and needs a
// running warp. False means that the request was refused.
bool CImageObject::setPerspectiveProperty(int id, QDataStream &stream)
{
    PerspectiveWarpState &p = d->perspective;
    if (id == SP_IMAGE_PERSPECTIVE_STEP) {
        qint32 step = 0;
        stream >> step;
        // Step 0 is refused, because a running warp ends through endPerspectiveWarp().
        if (stream.status() != QDataStream::Ok || (step != 1 && step != 2))
            return false;
        if (!p.active()) {
            needPixels();
            // A warp starts only on real pixels, not while they are still awaited or turned out
            // damaged.
            if (d->current.isNull() || d->shownWait().standsIn())
                return false;
            // A new warp starts with empty undo and redo lists and no preview. A later step
            // request skips this block and keeps the corners already moved.
            p = PerspectiveWarpState();
            p.corners = PerspectiveWarp::rectCorners(d->current.size());
        }
        p.step = step;
        update();
        return true;
    }
    // Undo (false) or redo (true) of one corner move.
    bool redo = false;
    stream >> redo;
    if (stream.status() != QDataStream::Ok || !p.active())
        return false;
    QVector<QPolygonF> &from = redo ? p.redo : p.undo;
    QVector<QPolygonF> &to = redo ? p.undo : p.redo;
    if (from.isEmpty())
        return false;
    // The present corners go to the opposite list before they are replaced. With corners B and
    // undo [A], an undo leaves corners A, an empty undo list and redo [B].
    to.append(p.corners);
    p.corners = from.takeLast();
    // Warped from the current pixels, not from the last preview, so repeated moves do not blur the
    // picture further.
    p.preview = PerspectiveWarp::warp(d->current, p.corners);
    update();
    return true;
}

bool CImageObject::getPerspectiveProperty(int id, QDataStream &stream)
{
    const PerspectiveWarpState &p = d->perspective;
    // Writes two flags, undo then redo; any other id gets one flag, whether the corners could be
    // confirmed now.
    if (id == SP_IMAGE_PERSPECTIVE_UNDO_REDO)
        stream << (p.active() && !p.undo.isEmpty()) << (p.active() && !p.redo.isEmpty());
    else
        stream << (p.active() && PerspectiveWarp::isUsable(p.corners));
    return stream.status() == QDataStream::Ok;
}

// Reads a command of a code and two strings. The code is checked first, so another command leaves
// the action untouched; the id is read only to reach the action behind it.
bool CImageObject::isPerspectiveEndCommand(const QByteArray &command, QString &action)
{
    QDataStream in(command);
    qint32 code = 0;
    QString id;
    in >> code;
    if (in.status() != QDataStream::Ok || code != 111)
        return false;
    in >> id >> action;
    return in.status() == QDataStream::Ok;
}

// Returns false when no warp runs, the action is unknown or the pixels could not be changed. An
// unknown action leaves the warp running.
bool CImageObject::endPerspectiveWarp(const QString &action)
{
    PerspectiveWarpState &p = d->perspective;
    if (!p.active())
        return false;
    if (action == QLatin1String("cancel")) {
        p = PerspectiveWarpState();
        update();
        return true;
    }
    if (action != QLatin1String("confirm"))
        return false;
    // Copied first, because the reset on the next line empties the state's corners.
    const QPolygonF corners = p.corners;
    p = PerspectiveWarpState();
    update();
    if (corners == PerspectiveWarp::rectCorners(d->current.size()))
        return true; // nothing moved: nothing to apply
    // Mouse moves store corners unchecked, so a confirm in the middle of a drag can meet an
    // unusable shape. The warp has then ended with the pixels unchanged.
    if (!PerspectiveWarp::isUsable(corners))
        return false;
    ImageEffect effect;
    effect.code = 111;
    effect.action = action;
    // The corners are captured by value, since the warp state they came from is already reset.
    effect.run = [corners](QImage &image, const ImageKernels::Control &) {
        image = PerspectiveWarp::warp(image, corners);
        return !image.isNull();
    };
    return commitImageEffect(effect);
}

// Returns true when it has drawn the picture itself. During a drag only the frame and handles
// follow the mouse; the pixels stay those of the last finished move.
bool CImageObject::drawPerspectiveWarp(QPainter *painter)
{
    const PerspectiveWarpState &p = d->perspective;
    if (!p.active() || d->current.isNull())
        return false;
    const QImage &shown = p.preview.isNull() ? d->current : p.preview;
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    d->drawShown(painter, shown, m_objRect, m_bMirror, m_bFlip);
    painter->restore();
    releasePageClip(painter);

    // The frame and the handles, in item coordinates (the painter mirrors already).
    const QSize size = d->current.size();
    // Scales first, then shifts. A 200 x 100 picture in a 100 x 50 rectangle at (10, 20) has scale
    // 0.5, so corner (200, 100) lands on (110, 70).
    const QTransform toItem = QTransform::fromScale(m_objRect.width() / size.width(), m_objRect.height() / size.height())
                              * QTransform::fromTranslate(m_objRect.left(), m_objRect.top());
    const QPolygonF quad = toItem.map(p.corners);
    const double zoom = PerspectiveWarp::viewZoom();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(QColor(0, 120, 215), 1.5 / zoom));
    painter->setBrush(Qt::NoBrush);
    painter->drawPolygon(quad);
    painter->setPen(QPen(QColor(0, 120, 215), 1.0 / zoom));
    painter->setBrush(Qt::white);
    // Divided by the zoom to look the same size at any zoom: at zoom 2 a handle is 5 item units
    // wide.
    const double side = PerspectiveWarp::kHandleSide / zoom;
    for (const QPointF &corner : quad)
        painter->drawRect(QRectF(corner.x() - side / 2, corner.y() - side / 2, side, side));
    painter->restore();
    return true;
}

// Finds the corner nearest to the position, or -1 when none is within reach. At zoom 4 the reach
// is 3 item units.
int CImageObject::perspectiveCornerAt(const QPointF &itemPos)
{
    const QTransform toItem = paintTargetImageToItem();
    const QPolygonF quad = toItem.map(d->perspective.corners);
    const double reach = PerspectiveWarp::kHandleReach / PerspectiveWarp::viewZoom();
    int best = -1;
    double bestDistance = reach;
    for (int i = 0; i < quad.size(); ++i) {
        const double distance = QLineF(quad.at(i), itemPos).length();
        // With two corners equally near, the later one wins.
        if (distance <= bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// A running warp takes each mouse event, even one that misses the handles, so the object's other
// mouse handling stays out of it.
bool CImageObject::perspectiveMouse(QGraphicsSceneMouseEvent *event)
{
    PerspectiveWarpState &p = d->perspective;
    if (!p.active() || !event)
        return false;
    event->accept();
    switch (event->type()) {
    case QEvent::GraphicsSceneMousePress:
        if (event->button() != Qt::LeftButton)
            return true;
        // A miss gives -1, and the following moves and release then change nothing.
        p.dragCorner = perspectiveCornerAt(event->pos());
        // Kept both as the undo entry and as the shape to return to if the drag ends badly.
        p.dragStart = p.corners;
        if (p.dragCorner >= 0) {
            // The cursor angle follows the corner: 45, 135, 225 or 315 degrees.
            QString cursor = QStringLiteral("perspective_resize,%1").arg(45 + 90 * p.dragCorner);
            PerspectiveWarp::notifyWindow(NC_PERSPECTIVE_CURSOR, &cursor);
        }
        return true;
    case QEvent::GraphicsSceneMouseMove: {
        if (p.dragCorner < 0)
            return true;
        bool invertible = false;
        const QTransform toImage = paintTargetImageToItem().inverted(&invertible);
        if (!invertible)
            return true;
        QPointF at = toImage.map(event->pos());
        const QSize size = d->current.size();
        // In a picture 200 pixels wide, a drag to x = 230 puts the corner at 200.
        at.setX(qBound(0.0, at.x(), double(size.width())));
        at.setY(qBound(0.0, at.y(), double(size.height())));
        p.corners[p.dragCorner] = at;
        update();
        return true;
    }
    case QEvent::GraphicsSceneMouseRelease: {
        const int corner = p.dragCorner;
        // Cleared before the checks, so that each way out of this case ends the drag.
        p.dragCorner = -1;
        if (corner < 0 || p.corners == p.dragStart)
            return true;
        if (!PerspectiveWarp::isUsable(p.corners)) {
            // A corner dragged across the others: the move does not count.
            p.corners = p.dragStart;
            update();
            return true;
        }
        p.undo.append(p.dragStart);
        // The 201st move drops the oldest one.
        if (p.undo.size() > PerspectiveWarp::kMaxSteps)
            p.undo.removeFirst();
        // A new move starts from here, so the moves undone before it no longer fit.
        p.redo.clear();
        p.preview = PerspectiveWarp::warp(d->current, p.corners);
        update();
        // The first move takes the warp from editing to transforming; the
        // window then also learns the new undo state.
        unsigned step = 2;
        // Only announced: the state's own step changes when setPerspectiveProperty() receives it.
        PerspectiveWarp::notifyWindow(NC_PERSPECTIVE_STEP, &step);
        return true;
    }
    default:
        return true;
    }
}

void CImageObject::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // The order is a priority: each handler is asked only if the ones before it declined, and the
    // base class comes last. Move and release must use the same order, so that a drag stays with
    // the handler that took the press.
    if (!perspectiveMouse(event) && !warpMouse(event) && !effectHandleMouse(event))
        CBaseObject::mousePressEvent(event);
}

void CImageObject::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!perspectiveMouse(event) && !warpMouse(event) && !effectHandleMouse(event))
        CBaseObject::mouseMoveEvent(event);
}

void CImageObject::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (!perspectiveMouse(event) && !warpMouse(event) && !effectHandleMouse(event))
        CBaseObject::mouseReleaseEvent(event);
}
