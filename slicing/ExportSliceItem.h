#pragma once

#include "slicing/SliceItem.h"

#include <QPointF>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QString>

// The slices over the page picture of the slice export dialog: their
// outlines, numbered badges, the dialog's own selection (by click, Shift-click
// or a dragged rectangle) and the drag rectangle. It keeps the dialog's copy
// of the slices; setExportSlice hands it to the slice object on Confirm.
class CExportSliceItem : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(bool draw READ draw WRITE setDraw NOTIFY drawChanged)
    Q_PROPERTY(bool antialias READ antialias WRITE setAntialias NOTIFY antialiasChanged)
    Q_PROPERTY(QPointF startPoint READ startPoint WRITE setStartPoint NOTIFY startPointChanged)
    Q_PROPERTY(QPointF lastPoint READ lastPoint WRITE setLastPoint NOTIFY lastPointChanged)

public:
    explicit CExportSliceItem(QQuickItem *parent = nullptr);

    Q_INVOKABLE void mousePress(double x, double y);
    Q_INVOKABLE void mouseMove(double x, double y);
    Q_INVOKABLE void mouseRelease(double x, double y);
    Q_INVOKABLE void drawRectangle(double x, double y, double w, double h);
    Q_INVOKABLE void setShiftKey(bool press);
    Q_INVOKABLE void setViewScale(double scale);
    Q_INVOKABLE void setExportSlice();

    bool draw() const { return m_bDraw; }
    void setDraw(bool draw);
    bool antialias() const { return antialiasing(); }
    void setAntialias(bool on);
    QPointF startPoint() const { return m_ptStart; }
    void setStartPoint(const QPointF &p);
    QPointF lastPoint() const { return m_ptLast; }
    void setLastPoint(const QPointF &p);

    const SliceList &slices() const { return m_listSlice; }
    void setSlices(const SliceList &list) { m_listSlice = list; }
    // A page rectangle as the item shows it at the current zoom.
    QRectF mapped(const QRect &r) const;

    void paint(QPainter *painter) override;

signals:
    void drawChanged();
    void antialiasChanged();
    void startPointChanged();
    void lastPointChanged();

private:
    void paintBadge(QPainter *painter, const CSliceItem &slice, double rw, double rh);
    QRect dragRect() const;

    bool m_bDraw = false;
    bool m_bShiftKey = false;
    QPointF m_ptStart;
    QPointF m_ptLast;
    SliceList m_listSlice;
    double m_dViewScale = 1.0;
    QString m_strUserFlagIcon;
    QString m_strAutoFlagIcon;
};
