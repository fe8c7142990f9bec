// CImageObject: the free (grid) warp and the control points of the
// control-point warp, drawn on the selected picture and dragged there.
//
// The free warp starts when the framework's "warp_state" reads "show": the
// grid (rows x columns from the object data) lies over the picture with
// three points along each side of a cell, so that even a single cell has
// points inside the picture to drag; the bent pixels are previewed (of a
// copy at most kProxySide pixels long for a large picture). The grid and its
// points are drawn over the picture in place of the selection frame and
// handles. When the grid closes after a change, the bend is drawn into the
// pixels as one undo step of the page; when it is cancelled ("warp_state"
// turns "cancel") the bend is dropped.
//
// The control points live in the framework's tool-parameter block, in
// picture pixels. In the edit-point mode a click on the picture adds a point
// and a drag moves one; in the warp mode a drag moves a point and the
// picture bends with it. Each finished click or drag is one step of the warp
// controller (notification 310), which previews the bend.

#include "kvobjects/ImageObject.h"
#include "kvobjects/MeshWarp.h"

#include "ImageEffectDecoder.h"
#include "ImageObject_p.h"

#include <framework/IFramework.h>
#include <framework/IFrameworkNotify.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/ToolParamBlock.h>

#include <QGraphicsSceneMouseEvent>
#include <QLineF>
#include <QPainter>

#include <algorithm>

namespace GridWarp {

constexpr double kNodeSide = 8.0;   // view pixels
constexpr double kGridNode = 11.0;  // view pixels, the free warp's points
constexpr double kGrabReach = 10.0; // view pixels
// Points along each side of a grid cell; the point net has this many times
// the grid's rows and columns.
constexpr int kPointsPerCell = 3;
constexpr int kMaxGridCells = 50;
constexpr int kProxySide = 1024;
constexpr int kMaxControlPoints = 1024;

IFramework *framework()
{
    return GetFramework();
}

bool stateShown(const char *key)
{
    IFramework *f = GridWarp::framework();
    return f && f->getGlobalParam(QLatin1String(key)) == QLatin1String("show");
}

// A free warp that is no longer shown keeps its bend unless it was cancelled.
bool freeWarpKept()
{
    IFramework *f = GridWarp::framework();
    return !f || f->getGlobalParam(QLatin1String(GlobalParam::WarpState)) != QLatin1String("cancel");
}

double viewZoom()
{
    IFramework *f = GridWarp::framework();
    const double zoom = f ? double(f->getZoom()) : 1.0;
    return zoom > 0.0 ? zoom : 1.0;
}

void notifyWindow(int code, void *data)
{
    if (IFramework *f = framework()) {
        if (IFrameworkNotify *sink = f->getNotifySink())
            sink->notify(code, 0, data, 0);
    }
}

// The control point being dragged, whichever picture it is on.
struct PointDrag
{
    const CImageObject *object = nullptr;
    int index = -1;
    bool moved = false;
};
PointDrag s_pointDrag;

} // namespace GridWarp

using namespace GridWarp;

bool CImageObject::isFreeWarpShown() const
{
    return d->freeWarp.on;
}

QVector<QPointF> CImageObject::freeWarpNodes() const
{
    return d->freeWarp.nodes;
}

bool CImageObject::syncFreeWarp()
{
    FreeWarpState &w = d->freeWarp;
    const bool shown = stateShown(GlobalParam::WarpState) && isSelected() && !d->shownWait().standsIn();
    if (!shown) {
        if (w.on && !stateShown(GlobalParam::WarpState))
            endFreeWarp(freeWarpKept());
        return false;
    }
    if (d->current.isNull())
        needPixels();
    if (d->current.isNull())
        return false;
    CObjectData *data = getObjectData();
    const int rows = kPointsPerCell * std::clamp(data ? int(data->warpRows) : 1, 1, kMaxGridCells);
    const int columns = kPointsPerCell * std::clamp(data ? int(data->warpCols) : 1, 1, kMaxGridCells);
    if (!w.on || rows != w.rows || columns != w.columns) {
        // A new grid starts regular (changing its size starts it again).
        const bool wasChanged = w.on && w.changed;
        w.on = true;
        w.rows = rows;
        w.columns = columns;
        w.nodes = MeshWarp::regularNodes(d->current.size(), rows, columns);
        w.dragNode = -1;
        w.changed = wasChanged;
        w.preview = QImage();
        const QSize size = d->current.size();
        w.proxyScale = std::min(1.0, double(kProxySide) / std::max(size.width(), size.height()));
        w.proxy = w.proxyScale < 1.0 ? d->current.scaled(size * w.proxyScale, Qt::IgnoreAspectRatio,
                                                          Qt::SmoothTransformation)
                                     : d->current;
        if (w.proxy.size() != size)
            w.proxyScale = double(w.proxy.width()) / size.width();
    }
    return true;
}

void CImageObject::updateFreeWarpPreview()
{
    FreeWarpState &w = d->freeWarp;
    if (w.nodes == MeshWarp::regularNodes(d->current.size(), w.rows, w.columns)) {
        w.preview = QImage();
        return;
    }
    const double sx = double(w.proxy.width()) / d->current.width();
    const double sy = double(w.proxy.height()) / d->current.height();
    QVector<QPointF> scaled;
    scaled.reserve(w.nodes.size());
    for (const QPointF &p : qAsConst(w.nodes))
        scaled.append(QPointF(p.x() * sx, p.y() * sy));
    QImage preview = w.proxy;
    if (MeshWarp::apply(preview, w.rows, w.columns, scaled))
        w.preview = preview;
}

bool CImageObject::drawFreeWarp(QPainter *painter)
{
    if (!syncFreeWarp())
        return false;
    const FreeWarpState &w = d->freeWarp;
    const QImage &shown = w.preview.isNull() ? d->current : w.preview;
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    d->drawShown(painter, shown, m_objRect, m_bMirror, m_bFlip);
    painter->restore();
    return true;
}

void CImageObject::drawFreeWarpGrid(QPainter *painter)
{
    const FreeWarpState &w = d->freeWarp;
    const QTransform toItem = paintTargetImageToItem();
    const double zoom = viewZoom();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(Qt::NoBrush);
    // The cell sides run strong, the lines through the inner points faint.
    const QVector<QPolygonF> lines = MeshWarp::gridLines(d->current.size(), w.rows, w.columns, w.nodes);
    for (int i = 0; i < lines.size(); ++i) {
        const int index = i <= w.rows ? i : i - w.rows - 1;
        const bool side = index % kPointsPerCell == 0;
        painter->setPen(QPen(QColor(255, 255, 255, side ? 200 : 90), (side ? 2.5 : 1.5) / zoom));
        painter->drawPolyline(toItem.map(lines.at(i)));
        painter->setPen(QPen(QColor(0, 120, 215, side ? 255 : 140), 1.0 / zoom));
        painter->drawPolyline(toItem.map(lines.at(i)));
    }
    const double radius = kGridNode / 2 / zoom;
    painter->setPen(QPen(QColor(0, 120, 215), 1.5 / zoom));
    painter->setBrush(Qt::white);
    for (int i = 0; i < w.nodes.size(); ++i) {
        const QPointF at = toItem.map(w.nodes.at(i));
        if (i == w.dragNode)
            painter->setBrush(QColor(0, 120, 215));
        painter->drawEllipse(at, radius, radius);
        if (i == w.dragNode)
            painter->setBrush(Qt::white);
    }
    painter->restore();
}

void CImageObject::paint(QGraphicsItem *item, QPainter *painter, const QStyleOptionGraphicsItem *option,
                         QWidget *widget)
{
    // While the free warp is shown its grid takes the place of the selection
    // frame and handles (which would hide the grid's corner points and offer
    // resizing in the middle of a warp); renders of the page leave it out.
    if (painter && d->freeWarp.on && stateShown(GlobalParam::WarpState) && isSelected()) {
        if (!isPaintIntoImage())
            drawFreeWarpGrid(painter);
        return;
    }
    CBaseObject::paint(item, painter, option, widget);
}

void CImageObject::drawControlPoints(QPainter *painter)
{
    IFramework *f = GridWarp::framework();
    if (!f || !isSelected() || !stateShown(GlobalParam::ControlWarpState))
        return;
    const ToolParamBlock::Warp &warp = f->getToolParamBlock().warp;
    const QTransform toItem = paintTargetImageToItem();
    const double zoom = viewZoom();
    const double radius = kNodeSide / 2 / zoom;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(QColor(0, 0, 0, 220), 1.0 / zoom));
    painter->setBrush(warp.transformMode ? QColor(255, 200, 0, 230) : QColor(255, 255, 255, 230));
    for (const QPointF &p : warp.controlPoints) {
        const QPointF at = toItem.map(p);
        painter->drawEllipse(at, radius, radius);
        painter->drawEllipse(at, radius / 3, radius / 3);
    }
    painter->restore();
}

int CImageObject::freeWarpNodeAt(const QPointF &itemPos)
{
    const QTransform toItem = paintTargetImageToItem();
    const double reach = kGrabReach / viewZoom();
    int best = -1;
    double bestDistance = reach;
    const QVector<QPointF> &nodes = d->freeWarp.nodes;
    for (int i = 0; i < nodes.size(); ++i) {
        const double distance = QLineF(toItem.map(nodes.at(i)), itemPos).length();
        if (distance <= bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

int CImageObject::controlPointAt(const QPointF &itemPos)
{
    IFramework *f = GridWarp::framework();
    if (!f)
        return -1;
    const QList<QPointF> &points = f->getToolParamBlock().warp.controlPoints;
    const QTransform toItem = paintTargetImageToItem();
    const double reach = kGrabReach / viewZoom();
    int best = -1;
    double bestDistance = reach;
    for (int i = 0; i < points.size(); ++i) {
        const double distance = QLineF(toItem.map(points.at(i)), itemPos).length();
        if (distance <= bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

int CImageObject::HitTestHandle(const QPointF &itemPos)
{
    if (isSelected() && stateShown(GlobalParam::ControlWarpState) && !d->current.isNull()) {
        if (controlPointAt(itemPos) >= 0)
            return CObjAction::ACT_WARP_MOVE_POINT;
        return m_objRect.contains(itemPos) ? int(CObjAction::ACT_WARP_ADD_POINT) : int(CObjAction::ACT_NONE);
    }
    if (d->freeWarp.on && stateShown(GlobalParam::WarpState))
        return freeWarpNodeAt(itemPos) >= 0 ? int(CObjAction::ACT_WARP_MOVE_POINT) : int(CObjAction::ACT_NONE);
    return CBaseObject::HitTestHandle(itemPos);
}

bool CImageObject::warpMouse(QGraphicsSceneMouseEvent *event)
{
    IFramework *f = GridWarp::framework();
    if (!f || !event)
        return false;
    const bool press = event->type() == QEvent::GraphicsSceneMousePress;
    const bool move = event->type() == QEvent::GraphicsSceneMouseMove;
    const bool release = event->type() == QEvent::GraphicsSceneMouseRelease;
    bool invertible = false;
    const QTransform toImage = paintTargetImageToItem().inverted(&invertible);

    if (stateShown(GlobalParam::WarpState) && isSelected()) {
        if (!syncFreeWarp())
            return false;
        FreeWarpState &w = d->freeWarp;
        event->accept();
        if (press && event->button() == Qt::LeftButton) {
            w.dragNode = freeWarpNodeAt(event->pos());
        } else if (move && w.dragNode >= 0 && invertible) {
            const QPointF at = toImage.map(event->pos());
            if (w.nodes[w.dragNode] != at) {
                w.nodes[w.dragNode] = at;
                w.changed = true;
                updateFreeWarpPreview();
                update();
            }
        } else if (release && w.dragNode >= 0) {
            w.dragNode = -1;
            QString action = QStringLiteral("preview");
            notifyWindow(NC_WARP_TEXT, &action);
            update();
        }
        return true;
    }

    const bool ours = s_pointDrag.object == this && s_pointDrag.index >= 0;
    if (!stateShown(GlobalParam::ControlWarpState) || !isSelected() || d->current.isNull()) {
        if (ours)
            s_pointDrag = PointDrag();
        return false;
    }
    ToolParamBlock::Warp &warp = f->getToolParamBlock().warp;
    event->accept();
    if (!invertible)
        return true;
    const QSizeF size = d->current.size();
    QPointF at = toImage.map(event->pos());
    at = QPointF(qBound(0.0, at.x(), size.width()), qBound(0.0, at.y(), size.height()));
    if (press) {
        if (event->button() != Qt::LeftButton)
            return true;
        int index = controlPointAt(event->pos());
        bool added = false;
        if (index < 0 && !warp.transformMode && m_objRect.contains(event->pos())
            && warp.controlPoints.size() < kMaxControlPoints) {
            warp.controlPoints.append(at);
            index = warp.controlPoints.size() - 1;
            added = true;
            update();
        }
        s_pointDrag = {this, index, added};
        return true;
    }
    if (!ours)
        return true;
    if (move) {
        if (s_pointDrag.index < warp.controlPoints.size() && warp.controlPoints[s_pointDrag.index] != at) {
            warp.controlPoints[s_pointDrag.index] = at;
            s_pointDrag.moved = true;
            update();
        }
        return true;
    }
    if (release) {
        const bool moved = s_pointDrag.moved;
        s_pointDrag = PointDrag();
        if (moved)
            notifyWindow(NC_WARP_STEP, nullptr);
    }
    return true;
}

bool CImageObject::endFreeWarp(bool keep)
{
    FreeWarpState &w = d->freeWarp;
    if (!w.on)
        return false;
    const int rows = w.rows, columns = w.columns;
    const QVector<QPointF> nodes = w.nodes;
    const bool changed = w.changed;
    w = FreeWarpState();
    prepareGeometryChange(); // the selection frame and handles come back
    update();
    if (!keep || !changed || d->current.isNull()
        || nodes == MeshWarp::regularNodes(d->current.size(), rows, columns))
        return true;
    ImageEffect effect;
    effect.code = 20;
    effect.id = QStringLiteral("free_warp");
    effect.action = QStringLiteral("confirm");
    effect.run = [rows, columns, nodes](QImage &image, const ImageKernels::Control &control) {
        return MeshWarp::apply(image, rows, columns, nodes, control);
    };
    return commitImageEffect(effect);
}
