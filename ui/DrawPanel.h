#pragma once

#include <QColor>
#include <QPointF>
#include <QQuickPaintedItem>

class CKVRootObject;
class IRulerHost;

// The painted item behind the canvas of the editing page (object name
// "widgetPanel" in QML): the background, the top and left rulers with their
// unit label in the corner, the selected object's extent on both rulers and
// the cursor markers. A press on the corner cycles the unit, the right button
// opens the unit menu, and a drag out of a ruler lays a guide on the document.
class CDrawPanel : public QQuickPaintedItem
{
    Q_OBJECT

public:
    explicit CDrawPanel(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

    // The window the rulers ask for the canvas view and the guides; the window
    // hands itself over when it finds the item.
    void setMainWindow(IRulerHost *window);

    Q_INVOKABLE void invalidate();
    // The object whose extent the rulers mark (null: none). No repaint.
    void setSelectedObject(CKVRootObject *obj);
    CKVRootObject *selectedObject() const;
    // A global position, mapped into the item; null keeps the last one. Repaints.
    void setCursorPos(const QPoint *globalPos);
    QPoint cursorPos() const;
    // Rulers show only on the editing page with the ruler switched on (the
    // settings' layout state, which the window writes).
    bool isShowRuler() const;
    // Width of the left ruler and height of the top one, in item pixels.
    int rulerThickness() const;
    int rulerHeight() const;

    // Tick step (units of a tenth of the unit; pixels for "px"), tick spacing
    // in view pixels and the label divisor for a zoom, unit and resolution.
    struct TickScale
    {
        double step = 10;
        double spacing = 10;
        int labelDiv = 1;
        int cmDiv = 1;
    };
    static TickScale tickScale(float zoom, const QString &unit, int dpi);
    // The label of tick `index` (a multiple of ten).
    static QString tickLabel(qint64 index, const TickScale &scale);
    // The unit after `unit` in the corner's cycle.
    static QString nextUnit(const QString &unit);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPoint paintBandAndLabel(QPainter *painter);
    void paintTicks(QPainter *painter, bool top, double origin, const TickScale &scale);
    void openUnitMenu(const QPoint &globalPos);
    float currentZoom() const;
    int currentDpi() const;

    QColor m_background = QColor(37, 37, 37, 255);
    QPointF m_cursorPos = QPointF(-1.0, -1.0);
    int m_rulerX = 16;
    int m_rulerY = 16;
    bool m_pressed = false;
    bool m_horizontalDrag = false;
    bool m_verticalDrag = false;
    bool m_guideCreated = false;
    int m_guideIndex = -1;
    // By key: the object may leave the page between a selection and a repaint.
    QString m_selectedKey;
    IRulerHost *m_window = nullptr;
};
