// The frameless frame: the window forwards its mouse events and the header
// bar's buttons to its frame controller (app/WindowFrameController.h), and
// relays itself out after each resize.

#include "mainwindow/KVMainWindowPrivate.h"

#include "ai/ZoRTAIController.h"
#include "app/KVAppInstance.h"
#include "app/WindowFrameController.h"

#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTimer>

int CKVMainWindow::edgeCodeAt(const QRect &window, const QPoint &p, int m)
{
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
    if (event->button() == Qt::LeftButton) {
        d->frame->leftRelease(event->globalPos());
    } else if (event->button() == Qt::RightButton) {
        // A right click on one of the tool buttons opens its more-tools popup.
        QQuickWidget *view = mainView();
        QQuickItem *root = view ? view->rootObject() : nullptr;
        static const char *const buttons[][2] = {{"addSelectionBtn", "SELECTION"}, {"addLassoBtn", "LASSO"},
                                                 {"addPolygonBtn", "POLYGON"},     {"adjustPenBtn", "ADJUSTPEN"},
                                                 {"deformBtn", "DEFORMTOOL"}};
        for (const auto &button : buttons) {
            QQuickItem *item = root ? root->findChild<QQuickItem *>(QLatin1String(button[0])) : nullptr;
            if (!item)
                break;
            const QPointF local = item->mapFromGlobal(QPointF(event->globalPos()));
            if (item->contains(local)) {
                showMoreSelection(QLatin1String(button[1]));
                break;
            }
        }
    }
    QWidget::mouseReleaseEvent(event);
}

void CKVMainWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !d->frame->leftDoubleClick(event->globalPos()))
        QWidget::mouseDoubleClickEvent(event);
}

void CKVMainWindow::normalWindow()
{
    d->frame->normalWindow();
}

void CKVMainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QString pageName = currentPageName();
    if (!pageName.isEmpty())
        setCurrentPage(pageName);
    emit documentCountChanged(documentCount());
    if (d->ui.mainPageIndex == 1 && isMaterialListToolbarShown())
        QTimer::singleShot(50, this, [this] {
            if (isMaterialListToolbarShown())
                showMaterialListToolbar();
        });
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    if (CZoRTAIController *rtai = instance ? instance->getRTAIController() : nullptr)
        rtai->resizeWindowUpLargeWindow(true);
    emit notifyMainWinResize();
}
