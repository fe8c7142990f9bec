#pragma once

#include <QQuickPaintedItem>

// The curves panel of the levels and curves adjustments ("CBezierPanel" in
// QML). Seam: its curve, points and histogram come with the shared widgets;
// until then it draws nothing and keeps no curve.
class CBezierPanel : public QQuickPaintedItem
{
    Q_OBJECT
    // Inset of the curve area on every side.
    Q_PROPERTY(int border READ border WRITE setBorder)

public:
    explicit CBezierPanel(QQuickItem *parent = nullptr);

    int border() const { return m_border; }
    void setBorder(int border) { m_border = border; }

    void paint(QPainter *painter) override;

private:
    int m_border = 0;
};
