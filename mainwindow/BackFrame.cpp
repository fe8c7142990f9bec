/*
 * Shows a translucent, frameless window with a grey outline over the screen that holds a widget's
 * centre. If no screen is found there, the screen of the widget's native window is used, and
 * failing that the union of all screens.
 */
#include "mainwindow/BackFrame.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>

CBackFrame::CBackFrame()
    : QFrame(nullptr, Qt::Tool | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    hide();
}

CBackFrame::~CBackFrame() = default;

void CBackFrame::showOnScreenOf(QWidget *widget)
{
    QScreen *screen = nullptr;
    if (widget) {
        const QPoint centre = widget->mapToGlobal(widget->rect().center());
        screen = QGuiApplication::screenAt(centre);
        if (!screen && widget->window()->windowHandle())
            screen = widget->window()->windowHandle()->screen();
    }
    if (screen) {
        m_rect = screen->geometry();
    } else {
        m_rect = QRect();
        for (QScreen *each : QGuiApplication::screens())
            m_rect |= each->geometry();
    }
    setGeometry(m_rect);
    show();
}

void CBackFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(Qt::gray, 3));
    // The inset keeps the 3-pixel pen inside: at a width of 100 the lines centre on 1 and 98,
    // covering 0 to 99.
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
}
