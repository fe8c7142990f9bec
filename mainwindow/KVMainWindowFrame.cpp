// The frameless frame: the window forwards its mouse events and the header
// bar's buttons to its frame controller (app/WindowFrameController.h); the
// tool buttons' right-click popups and the relayout after each resize are the
// window event controller's (app/WindowEventController.h).

#include "mainwindow/KVMainWindowPrivate.h"

#include "app/WindowEventController.h"
#include "app/WindowFrameController.h"

#include <QMouseEvent>

int CKVMainWindow::edgeCodeAt(const QRect &window, const QPoint &p, int m)
{
    // Called on the class and not on d->frame, so this calculation needs no controller object. The
    // same holds for edgeCursor() and resizedGeometry().
    return CWindowFrameController::edgeCodeAt(window, p, m);
}

Qt::CursorShape CKVMainWindow::edgeCursor(int code)
{
    return CWindowFrameController::edgeCursor(code);
}

QRect CKVMainWindow::resizedGeometry(const QRect &start, int code, int dx, int dy, const QSize &minSize,
                                     const QSize &maxSize)
{
    return CWindowFrameController::resizedGeometry(start, code, dx, dy, minSize, maxSize);
}

QRect CKVMainWindow::screenWorkArea() const
{
    return d->frame->screenWorkArea();
}

int CKVMainWindow::pressBandHeight() const
{
    return d->frame->pressBandHeight();
}

int CKVMainWindow::dragBandHeight() const
{
    return d->frame->dragBandHeight();
}

int CKVMainWindow::edgeCode() const
{
    return d->frame->edgeCode();
}

bool CKVMainWindow::getIsBeMaximized()
{
    // The maximised flag is kept in the records and not in the frame controller. The frame host
    // reads and writes the same flag, so both sides agree.
    return d->records->isBeMaximized();
}

bool CKVMainWindow::isWin7()
{
    return false;
}

void CKVMainWindow::windowSwitch()
{
}

void CKVMainWindow::miniWindow()
{
    d->frame->miniWindow();
}

void CKVMainWindow::restoreEdgeCursor()
{
    d->frame->restoreEdgeCursor();
}

void CKVMainWindow::updateResizeCursor(const QPoint &global)
{
    d->frame->updateResizeCursor(global);
}

void CKVMainWindow::mousePressEvent(QMouseEvent *event)
{
    // The base class sees the press only when the controller did not take it.
    if (!d->frame->mousePress(event->button(), event->globalPos()))
        QWidget::mousePressEvent(event);
}

void CKVMainWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (d->frame->mouseMove(event->globalPos()))
        event->accept();
    QWidget::mouseMoveEvent(event);
}

void CKVMainWindow::mouseReleaseEvent(QMouseEvent *event)
{
    // Releases go to the window event controller, unlike presses and moves, which go to the frame
    // controller. The base class gets the event afterwards in either case.
    d->shellControllers.events->mouseRelease(event);
    QWidget::mouseReleaseEvent(event);
}

void CKVMainWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The button is tested first, so a double click with another button never reaches the
    // controller. What is not taken goes to QWidget, whose default handling treats a double click
    // as a press and so calls mousePressEvent() above.
    if (event->button() != Qt::LeftButton || !d->frame->leftDoubleClick(event->globalPos()))
        QWidget::mouseDoubleClickEvent(event);
}

void CKVMainWindow::normalWindow()
{
    d->frame->normalWindow();
}

void CKVMainWindow::resizeEvent(QResizeEvent *event)
{
    // The base class handles the event before the relayout. The widget already has its new size
    // when a resize event arrives, so windowResized() can measure it.
    QWidget::resizeEvent(event);
    d->shellControllers.events->windowResized();
}
