/*
 * Shows the registered widgets some time after the mouse enters the frame and hides them some time
 * after it leaves. While the frame is enabled, enterEvent and leaveEvent stop each other's timer,
 * so a quick pass over the edge changes nothing; timerEvent then does the showing or hiding. The
 * list holds plain pointers, so a widget has to be taken out with cancelWidget before it is
 * deleted.
 */
#include "viewer/FloatFrame.h"

#include <QMouseEvent>
#include <QTimerEvent>

FloatFrame::FloatFrame(QWidget *parent) : QWidget(parent)
{
    QPalette p = palette();
    p.setColor(QPalette::All, QPalette::Window, QColor(0, 0, 0, 50));
    setPalette(p);
    m_pressTime.start();
}

void FloatFrame::setBackgroundFill(bool fill)
{
    m_fillBackground = fill;
    if (underMouse())
        setAutoFillBackground(fill);
}

void FloatFrame::addWidget(QWidget *widget)
{
    if (!widget || m_widgets.contains(widget))
        return;
    m_widgets.append(widget);
    if (!underMouse())
        widget->hide();
}

void FloatFrame::cancelWidget(QWidget *widget)
{
    m_widgets.removeAll(widget);
}

void FloatFrame::setHideInterval(int ms)
{
    m_hideInterval = ms;
}

void FloatFrame::setExpireInterval(int ms)
{
    m_expireInterval = ms;
}

void FloatFrame::set_enabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled)
        hideAll();
}

void FloatFrame::hideAll()
{
    setAutoFillBackground(false);
    for (QWidget *w : qAsConst(m_widgets))
        w->hide();
}

void FloatFrame::showAll()
{
    if (m_fillBackground)
        setAutoFillBackground(true);
    for (QWidget *w : qAsConst(m_widgets))
        w->show();
}

void FloatFrame::enterEvent(QEvent *event)
{
    // Entering a disabled frame starts no timer. m_expireInterval is the delay before showing, not
    // before hiding.
    if (m_enabled) {
        m_hideTimer.stop();
        if (!m_showTimer.isActive())
            m_showTimer.start(m_expireInterval, this);
    }
    QWidget::enterEvent(event);
}

void FloatFrame::leaveEvent(QEvent *event)
{
    m_showTimer.stop();
    if (!m_hideTimer.isActive())
        m_hideTimer.start(m_hideInterval, this);
    QWidget::leaveEvent(event);
}

void FloatFrame::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_hideTimer.timerId())
        hideAll();
    else if (event->timerId() == m_showTimer.timerId())
        showAll();
    else
        return QWidget::timerEvent(event);
    // Basic timers repeat until stopped, so stopping both makes each start fire once.
    m_hideTimer.stop();
    m_showTimer.stop();
}

void FloatFrame::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressTime.restart();
        m_pressPos = event->pos();
    }
}

void FloatFrame::mouseReleaseEvent(QMouseEvent *event)
{
    // A move of (10, 15) counts as 25 and is still a click; (20, 10) counts as 30 and is not.
    if (event->button() == Qt::LeftButton && m_pressTime.elapsed() < 1500
        && (event->pos() - m_pressPos).manhattanLength() < 30)
        emit mouseClicked();
}
