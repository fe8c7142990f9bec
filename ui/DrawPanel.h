#pragma once

#include <QPoint>
#include <QQuickPaintedItem>

class CKVRootObject;

// The rulers item behind the canvas of the editing page (object name
// "widgetPanel" in QML). The rulers are drawn by the shared widgets; until
// then the item keeps the object and cursor position it is given and draws
// nothing.
class CDrawPanel : public QQuickPaintedItem
{
    Q_OBJECT

public:
    explicit CDrawPanel(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

    // The object whose extent the rulers mark (null: none).
    void setSelectedObject(CKVRootObject *obj);
    CKVRootObject *selectedObject() const;
    // A global position, mapped into the item; null keeps the last one. Repaints.
    void setCursorPos(const QPoint *globalPos);
    QPoint cursorPos() const;
    // Rulers show only on the editing page with the ruler switched on (the
    // settings' layout state, which the window writes).
    bool isShowRuler() const;
    // Pixels taken by the vertical ruler (none while nothing is drawn).
    int rulerThickness() const;

private:
    CKVRootObject *m_selected = nullptr;
    QPoint m_cursorPos;
};
