#pragma once

#include <QFrame>
#include <QRect>

// The screen-sized outline shown while the frameless main window is dragged to
// the top of a screen: releasing there maximises the window onto that screen.
// Created without parent and kept hidden until a drag needs it.
class CBackFrame : public QFrame
{
    Q_OBJECT

public:
    CBackFrame();
    ~CBackFrame() override;

    // Covers the screen that shows widget (the whole desktop when it has none) and shows.
    void showOnScreenOf(QWidget *widget);
    QRect screenRect() const { return m_rect; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect m_rect;
};
