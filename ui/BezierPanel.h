#pragma once

#include <framework/CubicSplineData.h>

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QRect>
#include <QVector>

class ICurvesHost;
class QPainter;

// Places the anchors' coordinate labels of the curves panel inside its bounds.
class CSplineKeysDspHelper
{
public:
    void setBounds(const QRect &bounds) { m_bounds = bounds; }
    QRect bounds() const { return m_bounds; }
    // The label rectangle of `size` for an anchor at `anchor` (item
    // coordinates): centred below it, above it near the bottom, shifted to
    // stay inside the bounds.
    QRect placeLabel(const QPoint &anchor, const QSize &size) const;

private:
    QRect m_bounds;
};

// The curves panel of the curves adjustment ("CBezierPanel" in QML): five
// tone curves (composite first), the shown channel's histogram, the anchors
// with their coordinates; anchors are added, dragged and removed with the
// left button. It produces five 256-entry tables for the image or the curve
// parameters as JSON for an adjustment layer.
class CBezierPanel : public QQuickPaintedItem
{
    Q_OBJECT
    // Inset of the curve area on every side.
    Q_PROPERTY(int border READ border WRITE setBorder)

public:
    static constexpr int kChannels = 5;

    explicit CBezierPanel(QQuickItem *parent = nullptr);

    // The window the panels ask for histograms, cursors and the adjustment;
    // one for the process, set by the window (null: none).
    static void setMainWindow(ICurvesHost *window);
    static ICurvesHost *mainWindow();

    int border() const { return m_border; }
    void setBorder(int border) { m_border = border; }

    Q_INVOKABLE void init();
    Q_INVOKABLE void initWithJsonParam(const QString &jsonparam);
    Q_INVOKABLE QString getJsonParam() const;
    Q_INVOKABLE void initCurveImage();
    Q_INVOKABLE void setRGBChannel(int nIndex);
    void setImageCurve(const QVector<QList<QPointF>> &keyNodes);
    Q_INVOKABLE void doImageCurve(const QString &action, const QString &closeQmlName);
    Q_INVOKABLE void doImageCurve(const QString &action);

    // The five tables doImageCurve sends (entry j: the curve's output for j).
    QVector<QByteArray> curveTables() const;
    int channel() const { return m_channel; }
    int selectedAnchor() const { return m_selected; }
    bool isDragging() const { return m_dragging; }
    const CCubicSplineData &curve(int channel) const { return m_curves[channel]; }
    QRect curveArea() const { return m_area; }
    // Item position of an anchor of the shown channel.
    QPoint anchorItemPos(int index) const;
    // The curve and histogram colour of a channel for a colour space (1 CMYK).
    static QColor channelColor(int channel, int colorSpace);

    void paint(QPainter *painter) override;

signals:
    void curveChanged(bool bDraging);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hoverMoveEvent(QHoverEvent *event) override;

private:
    void setUpArea();
    void fillHistograms();
    int anchorAt(const QPoint &itemPos) const;
    QPoint toPixel(const QPoint &itemPos) const;
    int colorSpace() const;

    int m_border = 0;
    bool m_dragging = false;
    bool m_initialised = false;
    QRect m_area;
    CCubicSplineData m_curves[kChannels];
    int m_channel = 0;
    int m_selected = -1;
    CSplineKeysDspHelper m_labels;
    QVector<QVector<int>> m_histograms = QVector<QVector<int>>(kChannels, QVector<int>(256, 0));
};
