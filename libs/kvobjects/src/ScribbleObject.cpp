// The pen's freehand scribble: filtered input, a smoothed curve once drawn.

#include "kvobjects/KvObjectRegistry.h"
#include "kvobjects/ScribbleObjects.h"

#include "ScribbleCommon.h"
#include "commands/ScribbleStateCommand.h"

#include <framework/BoundedStream.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/JsonUtil.h>
#include <framework/ObjectTypes.h>

#include <QGraphicsSceneMouseEvent>
#include <QJsonArray>
#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace {

using namespace ScribbleCommon;

constexpr char kLoopMarker[] = "pt list removed cross point";
constexpr int kSmoothFail = -100;

// The value rounded to single precision. Through a volatile: the optimiser of
// the compiler in use drops a plain float round trip here.
double toSingle(double v)
{
    volatile float f = float(v);
    return f;
}

QPointF singlePrecision(const QPointF &p)
{
    return QPointF(toSingle(p.x()), toSingle(p.y()));
}

bool fuzzyEqual(double a, double b)
{
    if (a == 0.0 || b == 0.0)
        return std::fabs(a - b) <= 1e-12;
    return std::fabs(a - b) * 1e12 <= std::min(std::fabs(a), std::fabs(b));
}

int smoothControlPoints(const QPointF &prev, const QPointF &mid, const QPointF &next, double s,
                        QPointF &before, QPointF &after)
{
    const double d1 = std::hypot(mid.x() - prev.x(), mid.y() - prev.y());
    const double d2 = std::hypot(next.x() - mid.x(), next.y() - mid.y());
    if (d1 + d2 == 0.0)
        return kSmoothFail;
    const QPointF m1 = (prev + mid) / 2;
    const QPointF m2 = (mid + next) / 2;
    const double k = d1 / (d1 + d2);
    const QPointF q = m1 + (m2 - m1) * k;
    before = mid + (m1 - q) * s;
    after = mid + (m2 - q) * s;
    return 1;
}

CKVRootObject *createScribble(const KvObjectRequest &request)
{
    auto *obj = new CKvScribbleObj();
    // A stored one arrives finished; a new one is drawn by its press.
    if (!request.isNew)
        obj->CBaseObject::onCreateFinished(true);
    if (request.kind >= 0)
        obj->setScribbleSubType(request.kind);
    return obj;
}

const KvObjectRegistration scribbleRegistration(OT_SCRIBBLE, &createScribble);

CKVRootObject *createSmartPen(const KvObjectRequest &request)
{
    auto *obj = new CSmartPenObj();
    if (!request.isNew)
        obj->CBaseObject::onCreateFinished(true);
    if (request.kind >= 0)
        obj->setScribbleSubType(request.kind);
    return obj;
}

const KvObjectRegistration smartPenRegistration(OT_SMART_PEN, &createSmartPen);

} // namespace

// --- CBezierSmoother ----------------------------------------------------------------------

int CBezierSmoother::start(const QPointF &p0, const QPointF &p1)
{
    if (fuzzyEqual(p0.x(), p1.x()) && fuzzyEqual(p0.y(), p1.y()))
        return kSmoothFail;
    QPointF before;
    QPointF after;
    if (smoothControlPoints(p0 * 1.5 - p1 * 0.5, p0, p1, m_factor, before, after) != 1)
        return kSmoothFail;
    m_previous = p0;
    m_middle = p1;
    m_afterPrevious = after;
    return 1;
}

int CBezierSmoother::next(const QPointF &p, Segment &out)
{
    QPointF before;
    QPointF after;
    if (smoothControlPoints(m_previous, m_middle, p, m_factor, before, after) != 1)
        return kSmoothFail;
    m_beforeMiddle = before;
    out = {m_afterPrevious, m_beforeMiddle, m_middle};
    m_afterPrevious = after;
    m_previous = m_middle;
    m_middle = p;
    return 1;
}

int CBezierSmoother::finish(Segment &out)
{
    const QPointF virtualNext = m_middle * 1.5 - m_previous * 0.5;
    QPointF before;
    QPointF after;
    if (smoothControlPoints(m_previous, m_middle, virtualNext, m_factor, before, after) != 1)
        return kSmoothFail;
    m_beforeMiddle = before;
    out = {m_afterPrevious, m_beforeMiddle, m_middle};
    return 1;
}

// --- CKvScribbleObj -----------------------------------------------------------------------

CKvScribbleObj::CKvScribbleObj()
    : CBaseObject(-1, true, nullptr)
{
    setObjectType(OT_SCRIBBLE);
    m_pen = QPen(QBrush(QColor(10, 10, 10, 255)), 5.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    m_drawRect = QRectF(-20, -20, 20, 20);
    m_actionIds.append(2050);
    m_actionIds.append(2051);
    m_bMotionPath = true;
}

CKvScribbleObj::~CKvScribbleObj()
{
    ::clearPointList(m_refPoints);
}

QString CKvScribbleObj::getObjName() const
{
    return QStringLiteral("Scribble Object");
}

QList<QPointF> CKvScribbleObj::trackedPoints() const
{
    QList<QPointF> points;
    for (const QPointF *p : m_pointList)
        points.append(*p);
    return points;
}

bool CKvScribbleObj::getLastTrackingPoint(QPointF &out)
{
    if (m_rawPoints.isEmpty()) {
        out = QPointF(-1, -1);
        return false;
    }
    out = m_rawPoints.constLast();
    return true;
}

void CKvScribbleObj::setScribbleSubType(int subType)
{
    m_nSubType = subType;
}

QRectF CKvScribbleObj::boundingRect() const
{
    const qreal half = m_pen.widthF() / 2;
    return CBaseObject::boundingRect().adjusted(-half, -half, half, half);
}

QPainterPath CKvScribbleObj::shape() const
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const qreal half = m_pen.widthF() / 2;
    path.addRect(m_objRect.adjusted(-half, -half, half, half));
    path.addPath(CBaseObject::shape());
    return path;
}

void CKvScribbleObj::clearStroke()
{
    CBaseObject::clearPointList();
    m_trackedPolygon.clear();
    m_rawPoints.clear();
    m_curvePoints.clear();
}

bool CKvScribbleObj::addTrackingPoint(int x, int y)
{
    if (m_pointList.isEmpty())
        m_trackedPolygon.clear();
    const bool taken = CBaseObject::addTrackingPoint(x, y);
    if (taken) {
        m_trackedPolygon.append(QPointF(x, y));
        appendSmoothPoint(x, y);
    }
    return taken;
}

void CKvScribbleObj::appendSmoothPoint(double x, double y)
{
    m_rawPoints.append(QPointF(x, y));
    const int n = m_rawPoints.size();
    CBezierSmoother::Segment segment;
    if (n == 1) {
        m_curvePoints.append(QPointF(x, y));
    } else if (n == 3) {
        if (m_smoother.start(m_rawPoints[0], m_rawPoints[1]) == 1 && m_smoother.next(m_rawPoints[2], segment) == 1)
            m_curvePoints << segment.c1 << segment.c2 << segment.end;
    } else if (n > 3) {
        if (m_smoother.next(m_rawPoints[n - 1], segment) == 1)
            m_curvePoints << segment.c1 << segment.c2 << segment.end;
    }
}

void CKvScribbleObj::buildSmoothPath()
{
    if (m_rawPoints.size() < 4)
        return;
    CBezierSmoother::Segment segment;
    if (m_smoother.finish(segment) == 1)
        m_curvePoints << segment.c1 << segment.c2 << segment.end;
    m_smoothedPath = QPainterPath();
    m_smoothedPath.setFillRule(Qt::WindingFill);
    m_smoothedPath.moveTo(m_curvePoints.constFirst());
    for (int i = 1; i + 2 < m_curvePoints.size(); i += 3)
        m_smoothedPath.cubicTo(m_curvePoints[i], m_curvePoints[i + 1], m_curvePoints[i + 2]);
}

QPointF CKvScribbleObj::filteredPoint(const QPolygonF &window, int shift)
{
    static const double weights[6] = {1, 2, 3, 4, 5, 16};
    const int n = window.size();
    if (n == 0)
        return QPointF();
    double xs[6];
    double ys[6];
    for (int j = 0; j < 6; ++j) {
        const int index = std::clamp(n - 6 + j + shift, 0, n - 1);
        xs[j] = window.at(index).x();
        ys[j] = window.at(index).y();
    }
    double x = 0;
    double y = 0;
    weightedMean(x, xs, 6, weights);
    weightedMean(y, ys, 6, weights);
    return singlePrecision(QPointF(x, y));
}

void CKvScribbleObj::appendWindowPoint(const QPointF &scenePos)
{
    m_window.append(singlePrecision(scenePos - getPos()));
}

bool CKvScribbleObj::beginStroke(const QPointF &)
{
    if (m_bCreateFinished)
        return false;
    m_window = QPolygonF() << QPointF(0, 0);
    const QPointF f = filteredLastPoint();
    addTrackingPoint(int(f.x()), int(f.y()));
    recordStrokePoint(this, f, true, false);
    return true;
}

bool CKvScribbleObj::continueStroke(const QPointF &scenePos)
{
    if (m_bCreateFinished || !finitePoint(scenePos))
        return false;
    if (m_window.isEmpty())
        m_window.append(QPointF(0, 0));
    appendWindowPoint(scenePos);
    const QPointF f = filteredLastPoint();
    addTrackingPoint(int(f.x()), int(f.y()));
    recordStrokePoint(this, f, false, false);
    return true;
}

bool CKvScribbleObj::endStroke(const QPointF &scenePos)
{
    if (m_bCreateFinished)
        return false;
    if (m_window.isEmpty())
        m_window.append(QPointF(0, 0));
    // A release at no real place ends the stroke where it is.
    if (finitePoint(scenePos))
        appendWindowPoint(scenePos);
    else
        m_window.append(m_window.constLast());
    for (int j = 0; j < 6; ++j) {
        const QPointF f = filteredPoint(m_window, j);
        addTrackingPoint(int(f.x()), int(f.y()));
        recordStrokePoint(this, f, false, true);
    }
    onCreateFinished(true);
    QGraphicsTextItem::update(boundingRect());
    announceDrawn(this);
    return true;
}

void CKvScribbleObj::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_bCreateFinished || !event) {
        CBaseObject::mousePressEvent(event);
        return;
    }
    const QPointF at = event->scenePos() - scenePos();
    m_drawingExtent = QRectF(at, QSizeF(20, 20));
    beginStroke(event->scenePos());
}

void CKvScribbleObj::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_bCreateFinished || !event) {
        CBaseObject::mouseMoveEvent(event);
        return;
    }
    if (!continueStroke(event->scenePos()))
        return;
    bool changed = false;
    if (m_pointList.size() > 100 && !m_largeExtent) {
        m_largeExtent = true;
        IFramework *framework = GetFramework();
        const QSize desk = framework ? framework->getDesktopSize() : QSize(1920, 1080);
        m_drawRect = QRectF(QPointF(-10.0 * desk.width(), -10.0 * desk.height()),
                            QPointF(10.0 * desk.width(), 10.0 * desk.height()));
        m_drawingExtent = m_drawRect;
        changed = true;
    }
    if (!m_largeExtent) {
        const QPointF p = event->scenePos() - getPos();
        if (p.x() < m_drawingExtent.left()) { m_drawingExtent.setLeft(p.x()); changed = true; }
        if (p.x() > m_drawingExtent.right()) { m_drawingExtent.setRight(p.x()); changed = true; }
        if (p.y() < m_drawingExtent.top()) { m_drawingExtent.setTop(p.y()); changed = true; }
        if (p.y() > m_drawingExtent.bottom()) { m_drawingExtent.setBottom(p.y()); changed = true; }
    }
    const qreal half = m_pen.widthF() * 0.5;
    prepareGeometryChange();
    m_objRect = m_drawingExtent.adjusted(-half, -half, half, half);
    if (changed) {
        updateAfterObjRectChanged(this, false);
        updateEx(QRectF());
        return;
    }
    QRectF last;
    const int n = m_trackedPolygon.size();
    if (n >= 2) {
        const QPointF a = m_trackedPolygon.at(n - 2);
        const QPointF b = m_trackedPolygon.at(n - 1);
        last = QRectF(QPointF(int(a.x()), int(a.y())), QPointF(int(b.x()), int(b.y()))).normalized();
    }
    const int grow = getMyPenWidth() / 2 + 10;
    QGraphicsTextItem::update(last.adjusted(-grow, -grow, grow, grow));
}

void CKvScribbleObj::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_bCreateFinished || !event)
        CBaseObject::mouseReleaseEvent(event);
    else
        endStroke(event->scenePos());
    if (!m_motionFollowers.isEmpty()) {
        regenMotionPath();
        IKvPage *page = getBelongPage();
        for (auto it = m_motionFollowers.constBegin(); it != m_motionFollowers.constEnd(); ++it) {
            CKVRootObject *follower = page ? page->objectByGUID(it.key()) : nullptr;
            if (follower)
                follower->execCommand(QStringLiteral("motionFreshPath"), QVariantList{getObjectGUID()});
        }
    }
}

void CKvScribbleObj::regenGeometry()
{
    QRectF r = m_trackedPolygon.boundingRect();
    if (r.width() <= 0)
        r.setWidth(1.0);
    if (r.height() <= 0)
        r.setHeight(1.0);
    const int ix = int(r.x());
    const int iy = int(r.y());
    const qreal half = m_pen.widthF() / 2;
    prepareGeometryChange();
    if (ix == 0 && iy == 0) {
        m_objRect = r.adjusted(-half, -half, half, half);
        buildSmoothPath();
        return;
    }
    if (m_bCreateFinished) {
        m_objRect = QRectF(m_objRect.topLeft(), QSizeF(r.width() + m_pen.widthF(), r.height() + m_pen.widthF()));
        buildSmoothPath();
        return;
    }
    moveBy(ix, iy);
    const QPolygonF old = m_trackedPolygon;
    clearStroke();
    m_offset = QPointF(ix, iy);
    m_smoother = CBezierSmoother(0.7);
    for (const QPointF &p : old)
        addTrackingPoint(int(p.x() - ix), int(p.y() - iy));
    buildSmoothPath();
    QRectF bounds = pointsToPolygon(m_pointList).boundingRect();
    if (bounds.width() <= 0)
        bounds.setWidth(1.0);
    if (bounds.height() <= 0)
        bounds.setHeight(1.0);
    m_objRect = bounds.adjusted(-half, -half, half, half);
}

void CKvScribbleObj::finishRebuild(bool flag, bool afterLoad)
{
    regenGeometry();
    updateAfterObjRectChanged(this, true);
    m_refSize = m_objRect.size();
    copyPointList(m_refPoints, m_pointList);
    // The framework's flag says "finished": a rebuilt stroke is finished whatever
    // the caller's flag (which only tells how it was asked for).
    Q_UNUSED(flag);
    CBaseObject::onCreateFinished(true);
    if (afterLoad) {
        setAfterLoad(true);
        if (m_bMotionPath && !m_motionFollowers.isEmpty())
            regenMotionPath();
    }
}

bool CKvScribbleObj::rebuildFromPoints(const QList<QPoint> &points, bool flag)
{
    if (m_bCreateFinished || points.size() <= 1)
        return false;
    for (const QPoint &p : points)
        addTrackingPoint(p.x(), p.y());
    finishRebuild(flag, false);
    return true;
}

void CKvScribbleObj::onCreateFinished(bool finished)
{
    if (m_pointList.size() <= 1) {
        for (int code : {2, 10, 20, 26, 21, 27, 25, 24, 22})
            setHandlesDisable(code, true);
        m_actionIds.append(2100);
        m_actionIds.append(2003);
    }
    if (m_bCreateFinished)
        return;
    regenGeometry();
    updateAfterObjRectChanged(this, true);
    m_refSize = m_objRect.size();
    copyPointList(m_refPoints, m_pointList);
    CBaseObject::onCreateFinished(finished);
}

bool CKvScribbleObj::canDo(int op)
{
    switch (op) {
    case 20: case 21: case 22: case 60:
        return m_pointList.size() > 1;
    case 37:
        return false;
    case 38: case 39: case 40: case 50:
        return true;
    case 51:
        return !(m_nSubType == 101 || m_nSubType == 103 || m_nSubType == 108);
    default:
        return CBaseObject::canDo(op);
    }
}

void CKvScribbleObj::setMyPen(const QPen &pen, bool undo)
{
    CBaseObject::setMyPen(pen, undo);
    m_handleOffsetX = int(toSingle(m_pen.widthF() / 2));
    m_handleOffsetY = m_handleOffsetX;
    recalHandlePosData();
}

void CKvScribbleObj::Release()
{
    delete this;
}

void CKvScribbleObj::setSize(const QSizeF &size, bool undo, bool notify)
{
    Q_UNUSED(notify);
    if (m_refPoints.size() < 2 || !finitePoint(QPointF(size.width(), size.height())))
        return;
    const QByteArray before = undo ? ScribbleStateCommand::record(this) : QByteArray();
    // The stroke, pen included, is to fill the new box, which the base lays
    // out from the item's origin. The pen keeps its width, so only the span
    // between the points scales, and the points start half a pen in; scaled
    // by the whole sizes, the stroke stuck out at the top left, fell short at
    // the bottom right, and came back at another size when reopened.
    const qreal pen = m_pen.widthF();
    const int inset = int(pen / 2);
    QPolygonF reference;
    for (const QPointF *p : qAsConst(m_refPoints))
        reference << *p;
    const QRectF span = reference.boundingRect();
    const double sx = span.width() > 0 ? std::max(0.0, size.width() - pen) / span.width() : 1.0;
    const double sy = span.height() > 0 ? std::max(0.0, size.height() - pen) / span.height() : 1.0;
    clearStroke();
    m_smoother = CBezierSmoother(0.7);
    for (const QPointF *p : qAsConst(m_refPoints))
        addTrackingPoint(int(inset + sx * (p->x() - span.left())), int(inset + sy * (p->y() - span.top())));
    regenGeometry();
    const QSizeF target(std::max(size.width(), m_objRect.width()), std::max(size.height(), m_objRect.height()));
    CBaseObject::setSize(target, false, true);
    if (undo)
        ScribbleStateCommand::push(this, before, "IDS_COMMAND_RESIZE");
}

void CKvScribbleObj::SavePropertyForPlayback(QDataStream &stream)
{
    CBaseObject::SavePropertyForPlayback(stream);
    stream << kPointMarker << qint32(m_pointList.size());
    for (const QPointF *p : qAsConst(m_pointList))
        stream << *p;
}

bool CKvScribbleObj::readPoints(QDataStream &stream, QList<QPoint> &points)
{
    QByteArray marker;
    if (!BoundedStream::readBytes(stream, marker))
        return false;
    qint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok || count < 0
        || !BoundedStream::checkCount(stream, quint64(count), kPointBytes))
        return false;
    for (qint32 i = 0; i < count; ++i) {
        QPointF p;
        stream >> p;
        if (stream.status() != QDataStream::Ok || !finitePoint(p))
            return false;
        points.append(QPoint(int(p.x()), int(p.y())));
    }
    return true;
}

void CKvScribbleObj::LoadPropertyForPlayback(QDataStream &stream)
{
    CBaseObject::LoadPropertyForPlayback(stream);
    QList<QPoint> points;
    if (!readPoints(stream, points))
        return;
    clearStroke();
    m_smoother = CBezierSmoother(0.7);
    for (const QPoint &p : qAsConst(points))
        addTrackingPoint(p.x(), p.y());
    regenGeometry();
}

bool CKvScribbleObj::isSupportProperty(int id)
{
    if ((id >= 101 && id <= 106) || id == 200)
        return true;
    return CBaseObject::isSupportProperty(id);
}

bool CKvScribbleObj::segmentsCross(const QPointF &p1, const QPointF &p2, const QPointF &p3, const QPointF &p4,
                                   QPointF &crossing)
{
    const double angle1 = toSingle(std::atan2(p1.y() - p2.y(), p1.x() - p2.x()));
    const double angle2 = toSingle(std::atan2(p3.y() - p4.y(), p3.x() - p4.x()));
    if (std::fabs(angle1 - angle2) < 0.01)
        return false;
    const long long a = (long long)((p1.y() - p3.y()) * p2.x() + (p3.y() - p2.y()) * p1.x() + (p2.y() - p1.y()) * p3.x());
    const long long b = (long long)((p4.y() - p2.y()) * p1.x() + (p1.y() - p4.y()) * p2.x() + (p2.y() - p1.y()) * p4.x());
    const long long c = (long long)((p2.y() - p4.y()) * p3.x() + (p3.y() - p2.y()) * p4.x() + (p4.y() - p3.y()) * p2.x());
    const long long d = (long long)((p3.y() - p1.y()) * p4.x() + (p1.y() - p4.y()) * p3.x() + (p4.y() - p3.y()) * p1.x());
    auto passes = [](long long u, long long v) { return ((u < 0) != (v < 0)) || (u == 0 && v == 0); };
    if (!passes(a, b) || !passes(c, d))
        return false;
    const double den = (p1.x() - p2.x()) * (p3.y() - p4.y()) - (p1.y() - p2.y()) * (p3.x() - p4.x());
    if (den != 0.0) {
        const double t1 = p1.x() * p2.y() - p1.y() * p2.x();
        const double t2 = p3.x() * p4.y() - p3.y() * p4.x();
        crossing = QPointF((t1 * (p3.x() - p4.x()) - (p1.x() - p2.x()) * t2) / den,
                           (t1 * (p3.y() - p4.y()) - (p1.y() - p2.y()) * t2) / den);
    }
    return true;
}

bool CKvScribbleObj::GetSpecialProperty(int id, QDataStream &stream)
{
    switch (id) {
    case 101:
        return true;
    case SP_SCRIBBLE_POINTS:
        stream << kPointMarker << qint32(m_pointList.size());
        for (const QPointF *p : qAsConst(m_pointList))
            stream << *p;
        return true;
    case SP_SCRIBBLE_LOOP: {
        stream << kLoopMarker;
        const QPolygonF points = pointsToPolygon(m_pointList);
        const int n = points.size();
        for (int a = 0; n >= 4 && a <= n - 4; ++a) {
            for (int j = a + 2; j <= n - 2; ++j) {
                QPointF x;
                if (!segmentsCross(points[a], points[a + 1], points[j], points[j + 1], x))
                    continue;
                stream << qint32(j - a + 2) << mapToScene(x);
                for (int i = a + 1; i <= j; ++i)
                    stream << mapToScene(points[i]);
                stream << mapToScene(x);
                return true;
            }
        }
        stream << qint32(n);
        for (const QPointF &p : points)
            stream << mapToScene(p);
        return true;
    }
    case 2200:
        if (stream.device())
            stream.device()->seek(0);
        stream << false;
        return true;
    default:
        return CBaseObject::GetSpecialProperty(id, stream);
    }
}

bool CKvScribbleObj::SetSpecialProperty(int id, QDataStream &stream, bool flag)
{
    switch (id) {
    case SP_SCRIBBLE_REBUILD_SCALED:
    case SP_SCRIBBLE_REBUILD: {
        qint32 n = 0;
        stream >> n;
        if (stream.status() != QDataStream::Ok || n < 0 || !BoundedStream::checkCount(stream, quint64(n), 8))
            return true;
        QList<QPoint> points;
        for (qint32 i = 0; i < n; ++i) {
            QPoint p;
            stream >> p;
            points.append(p);
        }
        if (stream.status() == QDataStream::Ok)
            rebuildFromPoints(points, id == SP_SCRIBBLE_REBUILD_SCALED);
        return true;
    }
    case SP_SCRIBBLE_POINTS:
        return true;
    case SP_SCRIBBLE_STROKE_BEGIN:
    case SP_SCRIBBLE_STROKE_CONTINUE:
    case SP_SCRIBBLE_STROKE_END: {
        QPointF p;
        stream >> p;
        if (stream.status() != QDataStream::Ok)
            return true;
        if (id == SP_SCRIBBLE_STROKE_BEGIN) {
            beginStroke(p);
        } else if (id == SP_SCRIBBLE_STROKE_CONTINUE) {
            continueStroke(p);
            updateEx(QRectF());
        } else {
            endStroke(p);
        }
        return true;
    }
    case SP_SCRIBBLE_RECT:
        stream >> m_storedRect;
        return true;
    case 501: {
        qint32 v = 0;
        stream >> v;
        setScribbleSubType(v < 0 ? 100 : v);
        return false;
    }
    case SP_SCRIBBLE_HIT: {
        QPointF p;
        stream >> p;
        const bool inside = m_trackedPolygon.containsPoint(mapFromScene(p), Qt::WindingFill);
        if (stream.device())
            stream.device()->seek(0);
        stream.resetStatus();
        stream << inside;
        return true;
    }
    default:
        return CBaseObject::SetSpecialProperty(id, stream, flag);
    }
}

bool CKvScribbleObj::DoPlaybackActionEx(int action, QDataStream &stream)
{
    if (action != kActionStrokePoint)
        return false;
    QPointF f;
    bool first = false;
    bool last = false;
    stream >> f >> first >> last;
    if (stream.status() != QDataStream::Ok || !finitePoint(f))
        return false;
    if (first) {
        clearStroke();
        m_smoother = CBezierSmoother(0.7);
        m_bCreateFinished = false;
        QGraphicsTextItem::setVisible(true);
        updateEx(QRectF());
        IFramework *framework = GetFramework();
        const QSize desk = framework ? framework->getDesktopSize() : QSize(1920, 1080);
        m_drawRect = QRectF(QPointF(-desk.width(), -desk.height()), QPointF(desk.width(), desk.height()));
    }
    addTrackingPoint(int(f.x() - int(m_offset.x())), int(f.y() - int(m_offset.y())));
    if (last)
        m_bCreateFinished = true;
    updateEx(QRectF());
    return true;
}

void CKvScribbleObj::OnQPainterDraw(QPainter *painter)
{
    if (painter)
        paintStroke(painter);
}

// The raw polyline while the stroke is drawn, the smoothed curve once created.
void CKvScribbleObj::paintStroke(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(m_pen);
    painter->setBrush(Qt::NoBrush);
    const int n = m_pointList.size();
    if (n == 0)
        return;
    if (n == 1)
        painter->drawPoint(*m_pointList.constFirst());
    else if (!m_smoothedPath.isEmpty() && m_bCreateFinished)
        painter->drawPath(m_smoothedPath);
    else
        painter->drawPolyline(m_trackedPolygon);
}

void CKvScribbleObj::regenRegionShape(QGraphicsItem *item)
{
    auto *region = new QPainterPath;
    region->setFillRule(Qt::WindingFill);
    const int w = m_pen.width();
    if (m_pointList.size() > 1) {
        QPainterPathStroker stroker;
        stroker.setWidth(w + 10);
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        QPainterPath line;
        line.addPolygon(m_trackedPolygon);
        region->addPath(stroker.createStroke(m_pointPath.isEmpty() ? line : m_pointPath));
    } else {
        const int radius = w / 2 + 5;
        region->addEllipse(QPointF(0, 0), radius, radius);
    }
    delete m_pRegionShape;
    m_pRegionShape = region;
    CBaseObject::regenRegionShape(item);
}

bool CKvScribbleObj::motionCanBePath()
{
    return true;
}

QPainterPath CKvScribbleObj::getMotionPath()
{
    if (m_objectData.motionPath.isEmpty())
        regenMotionPath();
    return m_objectData.motionPath;
}

void CKvScribbleObj::regenMotionPath()
{
    if (m_curvePoints.isEmpty())
        return;
    const QPointF c = m_objRect.center();
    auto place = [&](QPointF p) {
        if (m_bMirror)
            p.setX(2 * c.x() - p.x());
        if (m_bFlip)
            p.setY(2 * c.y() - p.y());
        return mapToScene(p);
    };
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.moveTo(place(m_curvePoints.constFirst()));
    for (int i = 1; i + 2 < m_curvePoints.size(); i += 3)
        path.cubicTo(place(m_curvePoints[i]), place(m_curvePoints[i + 1]), place(m_curvePoints[i + 2]));
    m_objectData.motionPath = path;
}

bool CKvScribbleObj::save(QDataStream &stream)
{
    if (!SaveBaseData(stream, this))
        return false;
    stream << qint32(m_nSubType) << kPointMarker << qint32(m_pointList.size());
    for (const QPointF *p : qAsConst(m_pointList))
        stream << *p;
    return stream.status() == QDataStream::Ok;
}

bool CKvScribbleObj::load(QDataStream &stream)
{
    if (!LoadBaseData(stream, this))
        return false;
    qint32 subType = 0;
    stream >> subType;
    QList<QPoint> points;
    if (stream.status() != QDataStream::Ok || !readPoints(stream, points))
        return false;
    setScribbleSubType(subType);
    clearStroke();
    m_smoother = CBezierSmoother(0.7);
    for (const QPoint &p : qAsConst(points))
        addTrackingPoint(p.x(), p.y());
    finishRebuild(false, true);
    return true;
}

bool CKvScribbleObj::saveJson(QJsonObject &json)
{
    if (!SaveJsonBaseData(json))
        return false;
    json.insert(QStringLiteral("SubType"), m_nSubType);
    json.insert(QStringLiteral("Pt_Count"), m_pointList.size());
    QJsonArray list;
    IJsonUtil *util = GetJsonUtil();
    for (const QPointF *p : qAsConst(m_pointList))
        list.append(util ? util->variantToJson(QVariant(*p)) : QJsonObject());
    json.insert(QStringLiteral("Pt_List"), list);
    return true;
}

bool CKvScribbleObj::loadJson(const QJsonObject &json)
{
    if (!LoadJsonBaseData(json))
        return false;
    setScribbleSubType(json.value(QStringLiteral("SubType")).toInt());
    const QJsonArray list = json.value(QStringLiteral("Pt_List")).toArray();
    // Entries past the array's end count as (0, 0); the count is bounded so a
    // huge number cannot make a huge stroke out of nothing.
    const int count = std::min(json.value(QStringLiteral("Pt_Count")).toInt(), list.size() + 1024);
    IJsonUtil *util = GetJsonUtil();
    clearStroke();
    m_smoother = CBezierSmoother(0.7);
    for (int i = 0; i < count; ++i) {
        QPointF p;
        if (i < list.size() && util) {
            const QVariant value = util->jsonToVariant(list.at(i).toObject());
            if (value.canConvert<QPointF>())
                p = value.toPointF();
        }
        if (!finitePoint(p))
            p = QPointF();
        addTrackingPoint(int(p.x()), int(p.y()));
    }
    finishRebuild(false, true);
    return true;
}

// --- CSmartPenObj --------------------------------------------------------------------------

CSmartPenObj::CSmartPenObj()
{
    setObjectType(OT_SMART_PEN);
}

QString CSmartPenObj::getObjName() const
{
    return QStringLiteral("Smart Pen Object");
}
