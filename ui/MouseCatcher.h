#pragma once

#include <QColor>
#include <QSize>
#include <QTimer>
#include <QWidget>

class IEyedropperHost;
class QGraphicsView;

// The eyedropper's readout beside the cursor over a canvas view: a swatch of
// the page colour under the cursor with a cross at its centre and the
// colour's red, green and blue values. It follows the cursor on its own (a
// timer that does nothing while the cursor rests) and stays inside its parent.
class MouseCatcher : public QWidget
{
    Q_OBJECT

public:
    // parent: the canvas view itself, or an overlay over it; then the view is
    // the window's current canvas view.
    explicit MouseCatcher(QWidget *parent, IEyedropperHost *window = nullptr);
    ~MouseCatcher() override;

    // The page colour under the cursor; the last one seen (invalid at first)
    // when the cursor is not over a shown page.
    QColor getColor();
    // Where the mouse is (global); until told, the cursor's own position counts.
    void followCursor(const QPoint &globalPos);

    // The text and outline colour over `c`: black over light colours, else white.
    static QColor contrastColor(const QColor &c);

public slots:
    // Moves the box beside the cursor when the cursor moved since the last call.
    void doMovePostion();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QGraphicsView *view() const;
    QPoint cursorGlobal() const;
    bool sampleColor();

    QColor m_color;
    QPoint m_lastPos;
    QWidget *m_parent;
    QSize m_boxSize;
    int m_offset;
    QTimer m_followTimer;
    float m_wr;
    float m_hr;
    QPoint m_lastGlobal = QPoint(-1000000, -1000000);
    QPoint m_globalPos;
    bool m_followed = false;
    IEyedropperHost *m_window;
};
