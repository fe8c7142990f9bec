#pragma once

#include "kvobjects/KvObjectsGlobal.h"

#include <framework/BaseObject.h>

#include <QPointF>

// The lines of the line tools: a line (1100), a simple line (1150) whose ends
// carry the symbols the shape panel chose, and an arrow line (1151) that ends
// in an arrow head. Drawn by a creation drag from the press to the release;
// the ends are kept as fractions of the object's rectangle, so resizing
// stretches the line. Pen and end symbols come from the per-type defaults
// (102 colour, 103 width, 104 style, 105 begin and end symbol); the arrow line
// reads the simple line's when it has none of its own.
//
// End symbols: 0 none, 1 filled arrow, 2 open arrow, 3 dot, 4 square, 5 diamond.
//
// Record (after base data): quint16 version 1, QPointF begin, QPointF end,
// QColor pen colour, qint32 pen width, qint32 pen style, qint32 begin symbol,
// qint32 end symbol.
class KVOBJECTS_EXPORT CLineObject : public CBaseObject
{
    Q_OBJECT

public:
    static constexpr int kMaxSymbol = 5;

    CLineObject(int type, int kind = -1, bool isNew = false);

    // The ends in item coordinates.
    QPointF beginPoint() const;
    QPointF endPoint() const;
    int beginSymbol() const { return m_beginSymbol; }
    int endSymbol() const { return m_endSymbol; }
    // Places the ends (item coordinates) and fits the rectangle around them.
    void setEnds(const QPointF &begin, const QPointF &end);

    void OnQPainterDraw(QPainter *painter) override;
    bool getAllAttributes(QVariantMap &attributes) override;
    bool setAllAttributes(const QVariantMap &attributes, bool final) override;
    bool save(QDataStream &stream) override;
    bool load(QDataStream &stream) override;
    void setMyPenColor(const QColor &color) override;
    void setMyPenWidth(int width) override;
    bool isEmpty() override;
    void regenRegionShape(QGraphicsItem *item) override;
    QString getLocalDisplayInfo(const QString &key, ILocalize *localize) override;

    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void readDefaults();
    double margin() const;
    void drawSymbol(QPainter *painter, int symbol, const QPointF &tip, const QPointF &from) const;

    QPointF m_begin{0, 0.5}; // fractions of m_objRect
    QPointF m_end{1, 0.5};
    int m_beginSymbol = 0;
    int m_endSymbol = 0;
    bool m_creating = false;
    QPointF m_pressItem;
};
