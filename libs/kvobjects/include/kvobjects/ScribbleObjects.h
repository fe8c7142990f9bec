#pragma once

#include "kvobjects/KvObjectsGlobal.h"

#include <framework/BaseObject.h>

#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <memory>

class QPainter;

// --- point lists --------------------------------------------------------------------

// Frees the target's points, then appends a copy of every non-null source point.
KVOBJECTS_EXPORT void copyPointList(QList<QPointF *> &target, const QList<QPointF *> &source);
KVOBJECTS_EXPORT void clearPointList(QList<QPointF *> &list);
KVOBJECTS_EXPORT QPolygonF pointsToPolygon(const QList<QPointF *> &points);
// out = sum(values[i] * weights[i]) / sum(weights[i]) over i < count; false
// (out untouched) when the weights sum to 0 or count is not positive.
KVOBJECTS_EXPORT bool weightedMean(double &out, const double *values, int count, const double *weights);
// The indices 0..n-1 in the order the process's generator picks them.
KVOBJECTS_EXPORT QList<int> randomIndexPermutation(int n);

// --- stamp trail ----------------------------------------------------------------------

// The positions where a stamping stroke puts its pictures: from the last stored
// position the trail steps one spacing at a time towards each new input
// position, so stamps lie at even distances however fast the pointer moves.
class KVOBJECTS_EXPORT CStampTrail
{
public:
    CStampTrail() = default;
    ~CStampTrail();
    CStampTrail(const CStampTrail &) = delete;
    CStampTrail &operator=(const CStampTrail &) = delete;

    // A side below 1 (as the unset -1 x -1) gives no step: only the first position is stored.
    void setSpacing(int width, int height);
    QSize spacing() const { return m_spacing; }
    void addPoint(const QPointF &p);
    void clear();
    const QList<QPointF *> &points() const { return m_points; }

    bool drawTrailImages(QPainter *painter, const QList<QImage> &images) const;
    void addTrailRects(QPainterPath *path, const QSize &size, const QRectF &rect, bool mirror,
                       bool flip) const;

    // The names the stamp stroke uses: its stamp size is the spacing.
    void setStampSize(const QSize &size) { setSpacing(size.width(), size.height()); }
    bool drawStamps(QPainter *painter, const QList<QImage> &images) const
    {
        return drawTrailImages(painter, images);
    }
    void addStampRects(QPainterPath *path, const QSize &size, const QRectF &rect, bool mirror, bool flip) const
    {
        addTrailRects(path, size, rect, mirror, flip);
    }

private:
    QList<QPointF *> m_points;
    QSize m_spacing{-1, -1};
};
using CStampTrack = CStampTrail;

// --- base scribble (1030) ---------------------------------------------------------------

// A freehand stroke drawn point by point. Subtype 103 lays copies of stamp
// pictures along the path one stamp size apart; 107 can be neither moved nor
// selected; every other subtype draws a polyline with the object's pen.
//
// Record (after base data): int32 subtype, the byte string "pt list", int32 N,
// N points (two doubles), and for subtype 103 an int32 count and the pictures.
class KVOBJECTS_EXPORT CBaseScribbleObj : public CBaseObject
{
    Q_OBJECT

public:
    // Stamp pictures one record may carry.
    static constexpr int kMaxStampImages = 256;

    explicit CBaseScribbleObj(int kind = -1, bool isNew = false, QGraphicsItem *parent = nullptr);
    ~CBaseScribbleObj() override;

    QRectF boundingRect() const override;

    bool addTrackingPoint(int x, int y) override;
    void OnQPainterDraw(QPainter *painter) override;
    void onCreateFinished(bool finished) override;
    bool canDo(int op) override;
    void Release() override;
    void setMirror(bool mirror, bool undo) override;
    void setFlip(bool flip, bool undo) override;
    void setSize(const QSizeF &size, bool undo, bool notify) override;
    bool GetSpecialProperty(int id, QDataStream &stream) override;
    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override;
    using CBaseObject::SetSpecialProperty;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    bool save(QDataStream &stream) override;
    bool load(QDataStream &stream) override;
    bool saveJson(QJsonObject &json) override;
    bool loadJson(const QJsonObject &json) override;
    void regenRegionShape(QGraphicsItem *item) override;
    QString getObjName() const override;

    virtual void applySubType(int subType);
    virtual void normalizePoints();

    void setStampImages(const QList<QImage> &images);
    const QList<QImage> &stampImages() const { return m_stampImages; }
    QSize stampSize() const { return m_stampSize; }
    const CStampTrail *stampTrack() const { return m_stampTrack.get(); }
    QPolygonF strokePolygon() const { return m_strokePolygon; }
    QList<QPointF> trackedPoints() const;

protected:
    void rebuildStampPath();
    void drawStroke(QPainter *painter, bool antialias);

private:
    void finishFromPoints(const QList<QPointF> &points);
    void clearPoints();

    QList<QPointF *> m_refPoints;
    QSizeF m_refSize;
    QPolygonF m_strokePolygon;
    QPoint m_lastPoint;
    QPointF m_origin;
    QSize m_stampSize{-1, -1};
    std::unique_ptr<CStampTrail> m_stampTrack;
    QList<QImage> m_stampImages;
};

// --- freehand scribble (1020) -----------------------------------------------------------

// Turns a point sequence into cubic Bezier segments through the points.
class KVOBJECTS_EXPORT CBezierSmoother
{
public:
    struct Segment
    {
        QPointF c1, c2, end;
    };

    explicit CBezierSmoother(double factor = 0.7) : m_factor(factor) {}

    int start(const QPointF &p0, const QPointF &p1);
    int next(const QPointF &p, Segment &out);
    int finish(Segment &out);

private:
    double m_factor;
    QPointF m_previous;
    QPointF m_afterPrevious;
    QPointF m_beforeMiddle;
    QPointF m_middle;
};

// The pen's freehand stroke: filtered input, shown as a smoothed curve once
// drawn, usable as a motion path.
//
// Record (after base data): int32 subtype, the byte string "pt list", int32 N,
// N points (two doubles).
class KVOBJECTS_EXPORT CKvScribbleObj : public CBaseObject
{
    Q_OBJECT

public:
    CKvScribbleObj();
    ~CKvScribbleObj() override;

    QString getObjName() const override;
    virtual bool getLastTrackingPoint(QPointF &out);
    virtual void setScribbleSubType(int subType);
    virtual void regenGeometry();

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    bool shapeIsClientRect() const override { return false; }

    bool addTrackingPoint(int x, int y) override;
    void OnQPainterDraw(QPainter *painter) override;
    void onCreateFinished(bool finished) override;
    bool canDo(int op) override;
    void setMyPen(const QPen &pen, bool undo) override;
    void Release() override;
    void setSize(const QSizeF &size, bool undo, bool notify) override;
    void SavePropertyForPlayback(QDataStream &stream) override;
    void LoadPropertyForPlayback(QDataStream &stream) override;
    bool isSupportProperty(int id) override;
    bool GetSpecialProperty(int id, QDataStream &stream) override;
    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override;
    using CBaseObject::SetSpecialProperty;
    bool DoPlaybackActionEx(int action, QDataStream &stream) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    bool save(QDataStream &stream) override;
    bool load(QDataStream &stream) override;
    bool saveJson(QJsonObject &json) override;
    bool loadJson(const QJsonObject &json) override;
    // A drawn line can be the motion path of other objects.
    bool motionCanBePath() override;
    QPainterPath getMotionPath() override;
    void regenMotionPath() override;
    void regenRegionShape(QGraphicsItem *item) override;

    // The stroke driven from outside (scene positions).
    bool beginStroke(const QPointF &scenePos);
    bool continueStroke(const QPointF &scenePos);
    bool endStroke(const QPointF &scenePos);
    bool rebuildFromPoints(const QList<QPoint> &points, bool flag);

    // The weighted mean of the last six window points (1,2,3,4,5,16), the window
    // sliding `shift` points past its end.
    static QPointF filteredPoint(const QPolygonF &window, int shift = 0);
    // The input filter's point for the stroke's own window.
    QPointF filteredLastPoint() const { return filteredPoint(m_window); }
    static bool segmentsCross(const QPointF &p1, const QPointF &p2, const QPointF &p3,
                              const QPointF &p4, QPointF &crossing);

    QPolygonF trackedPolygon() const { return m_trackedPolygon; }
    QPainterPath smoothedPath() const { return m_smoothedPath; }
    QList<QPointF> trackedPoints() const;

private:
    void paintStroke(QPainter *painter);
    void appendSmoothPoint(double x, double y);
    void buildSmoothPath();
    void clearStroke();
    void finishRebuild(bool flag, bool afterLoad);
    void appendWindowPoint(const QPointF &scenePos);
    bool readPoints(QDataStream &stream, QList<QPoint> &points);

    QList<QPointF *> m_refPoints;
    QSizeF m_refSize;
    QPainterPath m_smoothedPath;  // smoothed curve
    QPolygonF m_trackedPolygon;
    QPolygonF m_window;
    QPointF m_offset;
    QVector<QPointF> m_rawPoints;
    QVector<QPointF> m_curvePoints;
    CBezierSmoother m_smoother{0.7};
    QRect m_storedRect;
    bool m_largeExtent = false;
    QRectF m_drawingExtent;
};

// The smart pen's stroke (1040): a freehand stroke in the pen's colour and
// width, smoothed once drawn, with the freehand scribble's record.
class KVOBJECTS_EXPORT CSmartPenObj : public CKvScribbleObj
{
    Q_OBJECT

public:
    CSmartPenObj();
    QString getObjName() const override;
};
