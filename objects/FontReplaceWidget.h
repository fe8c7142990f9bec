#pragma once

#include <QGraphicsView>
#include <QList>
#include <QPoint>
#include <QStringList>
#include <QWidget>

class CCheckBoxEx;
class CFontReplaceItem;
class CKVRootObject;
class QLineEdit;
class QListWidget;

// The page preview of the font manager: shows the current page, zooms with
// Ctrl and the wheel, pans with the left button and never hands the mouse to
// the page's objects.
class CFontReplaceView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit CFontReplaceView(QWidget *parent = nullptr);
    bool isDragging() const { return m_dragging; }

signals:
    // The view's scale in percent after a resize or a wheel zoom.
    void notifyViewScaleChanged(double scale);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_dragging = false;
    QPoint m_lastPos;
};

// The font manager window: the page on the left, on the right one item per
// text with missing fonts, the default-font box, Cancel and Replace. Choices
// preview at once; Replace keeps them in one undo step, Cancel (or the close
// button) takes the preview back. `wndExisted` tells that it is finished.
class CFontReplaceWidget : public QWidget
{
    Q_OBJECT

public:
    // Both lists in numbering order: item i shows number i + 1.
    CFontReplaceWidget(const QList<QStringList> &families, const QList<CKVRootObject *> &objects,
                       QWidget *parent = nullptr);

    // The preview scale steps in percent.
    static const QList<double> &sizeList();

    double scalePercent() const { return m_scalePercent; }
    CFontReplaceView *view() const { return m_view; }
    QLineEdit *scaleField() const { return m_scaleField; }
    CCheckBoxEx *defaultFontBox() const { return m_checkBox; }
    QList<CFontReplaceItem *> items() const;
    bool isDragging() const { return m_dragging; }

signals:
    void wndExisted();

public slots:
    void cancel();
    void confirm();
    void slotEditingFinished();
    void slotZoomout();
    void slotZoomin();
    void slotScaleChanged(double scale);
    void slotCheckBoxClicked(bool checked);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyScale(double percent);
    void showScale(double percent);
    void placeInParent();

    CFontReplaceView *m_view;
    CCheckBoxEx *m_checkBox;
    QLineEdit *m_scaleField;
    QListWidget *m_list;
    double m_scalePercent = 100;
    bool m_dragging = false;
    QPoint m_pressOffset;
    int m_maxX = 0;
    int m_maxY = 0;
};
