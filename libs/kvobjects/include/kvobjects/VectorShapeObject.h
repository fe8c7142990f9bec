#pragma once

#include "kvobjects/KvObjectsGlobal.h"
#include "kvobjects/SvgPathSteps.h"

#include <framework/BaseObject.h>

#include <QPolygonF>
#include <memory>

struct SvgBezierPath;
class CSvgPenTool;
class CSvgNodeEditor;

// The vector shape (type 10310): a shape of the shape tool drawn by a creation
// drag, its kind, pen and fill taken from the per-kind defaults (5002, 5006-5010);
// a polygon given by special property 5004; with subtype 13001 an editable
// Bezier path drawn with the pen and changed with the node editor (attributes
// 0 and 6). The geometry is kept in its own box ("model box") and drawn
// stretched onto the client rectangle, so resizing scales it.
//
// Record (after base data): quint16 version 1, qint32 kind, QRectF model box,
// QPolygonF points, QString path data, QColor pen colour, qint32 pen width,
// qint32 pen style, bool fill on, QColor fill colour, QByteArray fill record.
class KVOBJECTS_EXPORT CVectorShapeObject : public CBaseObject
{
    Q_OBJECT

public:
    static constexpr int kPolygonKind = 10;
    static constexpr int kMaxPoints = 1000000;

    explicit CVectorShapeObject(int kind = -1, bool isNew = false);
    ~CVectorShapeObject() override;

    int shapeKind() const { return m_kind; }
    QPolygonF polygonPoints() const { return m_points; }
    // "d" of the Bezier path in the model box's coordinates ("" for other kinds).
    QString pathData() const;
    // The geometry in item coordinates.
    QPainterPath itemPath() const;
    int activeAction() const { return m_action; }

    void OnQPainterDraw(QPainter *painter) override;
    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override;
    using CBaseObject::SetSpecialProperty;
    bool GetAttribute(int id, QDataStream &stream) override;
    bool SetAttribute(int id, QDataStream &stream, bool record, bool undo = true) override;
    bool getAllAttributes(QVariantMap &attributes) override;
    bool setAllAttributes(const QVariantMap &attributes, bool final) override;
    bool save(QDataStream &stream) override;
    bool load(QDataStream &stream) override;
    void setMyPenColor(const QColor &color) override;
    void setMyPenWidth(int width) override;
    bool isEmpty() override;
    bool motionCanBePath() override;
    void regenRegionShape(QGraphicsItem *item) override;
    QString getLocalDisplayInfo(const QString &key, ILocalize *localize) override;

    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;

    // The pen and node gestures in item coordinates (what the mouse handlers call).
    void penPress(const QPointF &itemPos, bool alt = false);
    void penMove(const QPointF &itemPos);
    void penRelease();
    // Ends a drawing or node session: one undo step when the path changed.
    void endSession(bool drop);

private:
    bool isBezier() const;
    void readDefaults();
    void setGeometryBox(const QRectF &itemRect);
    void rebuildFromBezier();
    void beginSession(int action);
    void recordFineStep();
    bool sessionUndo(bool redo);
    QPointF toModel(const QPointF &itemPos) const;
    void notifyCursor(int code);

    int m_kind = 0;
    QRectF m_modelBox;
    QPolygonF m_points;
    std::unique_ptr<SvgBezierPath> m_bezier;
    std::unique_ptr<CSvgPenTool> m_penTool;
    std::unique_ptr<CSvgNodeEditor> m_nodes;
    bool m_fillOn = false;
    QColor m_fillColor = Qt::transparent;

    // Creation drag.
    bool m_creating = false;
    QPointF m_pressItem;

    // Drawing (4) and node editing (2) sessions.
    int m_action = 0;
    QByteArray m_sessionBefore;
    CSvgPathSteps m_fineSteps;
};
