#pragma once

#include <qimageex/QImageEx.h>

#include <QColor>
#include <QPointF>
#include <QWidget>

class QLabel;
class VelocityTracker;

// The picture canvas of the image viewer: one picture, scaled by a scale mode,
// placed by an alignment, zoomed, dragged and flung, turned and mirrored, with
// a tip label in the middle and an info label at the top right. It knows
// nothing of files; PicManager feeds it through loadImage.
class ImageViewer : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kMaxScale = 20.0;
    static constexpr double kMinScaleCap = 0.1;
    static constexpr int kTipTime = 1000;

    explicit ImageViewer(QWidget *parent = nullptr);

    void loadImage(const QImageEx &picture, const QString &name, const QString &title, double fileSize);
    void rotate(int degrees);
    void mirror(int direction);
    void showTip(const QString &text);
    void layoutLabels(int width, int height);
    void updateFrame(const QImage &frame);

    // "%1B", "%1K" or "%1M" of the info label.
    static QString sizeText(double fileSize);

    const QImageEx &picture() const { return m_picture; }
    double scale() const { return m_scale; }
    double minScale() const { return m_minScale; }
    QPointF topLeft() const { return m_topLeft; }
    QPointF shift() const { return m_shift; }
    int rotation() const { return m_rotation; }
    bool isMirroredHorizontally() const { return m_mirrorH; }
    bool isMirroredVertically() const { return m_mirrorV; }
    int scaleMode() const { return m_scaleMode; }
    int alignMode() const { return m_alignMode; }
    int antialiasMode() const { return m_antialiasMode; }
    QColor bgColor() const { return m_bgColor; }
    bool isTipShowing() const { return m_tipShowing; }
    QString tipText() const;
    QString infoText() const;
    VelocityTracker *tracker() const { return m_tracker; }
    // The picture's rectangle on the widget.
    QRectF imageRect() const;

public slots:
    void changeScaleMode(int mode);
    void changeAlignMode(int mode);
    void changeAntialiasMode(int mode);
    void changeBgColor(const QColor &color);
    void scrollContent(int dx, int dy);
    void scrollContent(const QPoint &delta);
    void zoomIn(double delta);
    void zoomIn(double delta, const QPoint &pivot);
    void rotateLeft();
    void rotateRight();
    void mirrorHorizontal();
    void mirrorVertical();
    void copyToClipboard();
    void timerOut();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void calcScaleRatio();
    void calcTopLeft();
    void layoutImage();
    bool isOversized() const;
    void clampShift();
    void updateCursor();
    void updateImageArea();
    void startTip();

    QLabel *m_tipLabel = nullptr;
    QLabel *m_infoLabel = nullptr;
    bool m_tipShowing = false;
    QImageEx m_picture;
    QString m_name;
    int m_scaleMode = 0;
    int m_alignMode = 4;
    int m_antialiasMode = 0;
    QColor m_bgColor = QColor(QStringLiteral("#1b1b1b"));
    int m_rotation = 0;
    bool m_mirrorH = false;
    bool m_mirrorV = false;
    QPointF m_topLeft;
    double m_scale = 0;
    double m_minScale = 0;
    QPointF m_shift;
    bool m_zoomed = false;
    bool m_pressed = false;
    VelocityTracker *m_tracker = nullptr;
};
