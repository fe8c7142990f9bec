// The window has no system frame: a drag in the top band moves it, a drag on
// a 5-pixel edge band resizes it, a drop at the top of a screen or a double
// click in the band maximises it (to the screen's work area), and the header
// bar's buttons minimise, toggle and close it.

#include "mainwindow/KVMainWindowPrivate.h"

#include "ai/ZoRTAIController.h"
#include "app/KVAppInstance.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/WorkAreaController.h"
#include "mainwindow/BackFrame.h"
#include "util/KVAppSetting.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWidget>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

// Pages whose dialogs must stay put: a drag does not start while one is open.
const char *const kPinnedDialogs[] = {"KvPdfFileOpenDialog.qml", "KvRawImageOpen.qml", "KvOpenEPSOption.qml",
                                      "KvColorSpaceMismatch.qml", "KvColorSpaceMissing.qml"};

bool inRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

} // namespace

int CKVMainWindow::edgeCodeAt(const QRect &window, const QPoint &p, int m)
{
    const QPoint tl = window.topLeft();
    const QPoint br = window.bottomRight();
    const bool left = inRange(p.x(), tl.x(), tl.x() + m);
    const bool right = inRange(p.x(), br.x() - m, br.x());
    const bool top = inRange(p.y(), tl.y(), tl.y() + m);
    const bool bottom = inRange(p.y(), br.y() - m, br.y());
    if (left && top)
        return 4;
    if (right && bottom)
        return 6;
    if (left && bottom)
        return 5;
    if (right && top)
        return 7;
    if (left)
        return 2;
    if (right)
        return 3;
    if (top)
        return 0;
    if (bottom)
        return 1;
    return 8;
}

Qt::CursorShape CKVMainWindow::edgeCursor(int code)
{
    switch (code) {
    case 0:
    case 1:
        return Qt::SizeVerCursor;
    case 2:
    case 3:
        return Qt::SizeHorCursor;
    case 4:
    case 6:
        return Qt::SizeFDiagCursor;
    case 5:
    case 7:
        return Qt::SizeBDiagCursor;
    default:
        return Qt::ArrowCursor;
    }
}

QRect CKVMainWindow::resizedGeometry(const QRect &start, int code, int dx, int dy, const QSize &minSize,
                                     const QSize &maxSize)
{
    const bool moveLeft = code == 2 || code == 4 || code == 5;
    const bool moveRight = code == 3 || code == 6 || code == 7;
    const bool moveTop = code == 0 || code == 4 || code == 7;
    const bool moveBottom = code == 1 || code == 5 || code == 6;
    QRect rect = start;
    const auto clampSide = [](int value, int minimum, int maximum) {
        if (value <= minimum)
            return minimum;
        return value >= maximum ? maximum : value;
    };
    if (moveLeft) {
        const int width = clampSide(start.width() - dx, minSize.width(), maxSize.width());
        rect.setLeft(start.right() - width + 1);
    } else if (moveRight) {
        rect.setWidth(clampSide(start.width() + dx, minSize.width(), maxSize.width()));
    }
    if (moveTop) {
        const int height = clampSide(start.height() - dy, minSize.height(), maxSize.height());
        rect.setTop(start.bottom() - height + 1);
    } else if (moveBottom) {
        rect.setHeight(clampSide(start.height() + dy, minSize.height(), maxSize.height()));
    }
    return rect;
}

QRect CKVMainWindow::screenWorkArea() const
{
    QScreen *screen = QGuiApplication::screenAt(geometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen) {
        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        return QRect(0, 0, setting->getScreenWidth(), setting->getScreenHeight());
    }
    return screen->availableGeometry();
}

int CKVMainWindow::pressBandHeight() const
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    if (d->ui.mainPageIndex == 0 || d->ui.mainPageIndex == 1)
        return int(28 * setting->getObjectHeightRatio());
    return dragBandHeight();
}

int CKVMainWindow::dragBandHeight() const
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const int top = setting->getLayoutState().value(QStringLiteral("top"), 80).toInt();
    return int(top * setting->getObjectHeightRatio());
}

int CKVMainWindow::edgeCode() const
{
    return d->ui.edgeUnderMouse;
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
    showMinimized();
}

void CKVMainWindow::restoreEdgeCursor()
{
    // Only the resize cursor this frame set; a wait cursor of others stays.
    if (d->shell.edgeCursorSet) {
        QApplication::restoreOverrideCursor();
        d->shell.edgeCursorSet = false;
    }
}

void CKVMainWindow::updateResizeCursor(const QPoint &global)
{
    if (d->records->isBeMaximized()) {
        d->ui.edgeUnderMouse = 8;
        return;
    }
    const QRect window(mapToGlobal(QPoint(0, 0)), mapToGlobal(QPoint(width() - 1, height() - 1)));
    const int margin = d->ui.resizeBorderWidth;
    restoreEdgeCursor();
    const int code = edgeCodeAt(window, global, margin);
    d->ui.edgeUnderMouse = code;
    if (code != 8) {
        QApplication::setOverrideCursor(QCursor(edgeCursor(code)));
        d->shell.edgeCursorSet = true;
        return;
    }
    QRect inner = window.adjusted(margin, margin, -margin, -margin);
    CKVGraphicsView *view = d->services.currentView;
    if (view && currentPageName() == QLatin1String("KvImageCombine"))
        inner = QRect(view->mapToGlobal(QPoint(0, 0)), view->size());
    if (!inner.contains(global))
        setCursor(Qt::ArrowCursor);
}

void CKVMainWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint global = event->globalPos();
    const bool inBand = global.y() - mapToGlobal(QPoint(0, 0)).y() < pressBandHeight();
    if (d->ui.edgeUnderMouse != 8 || inBand) {
        d->ui.framePressed = true;
        d->shell.pressPos = global;
        d->shell.pressGeometry = geometry();
        d->shell.pressToolbarRect = d->workArea->materialToolbarRect();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CKVMainWindow::mouseMoveEvent(QMouseEvent *event)
{
    for (const char *name : kPinnedDialogs) {
        if (dialogContainer(QLatin1String(name)))
            d->ui.framePressed = false;
    }
    if (isCutterShown()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint global = event->globalPos();
    if (!d->ui.framePressed) {
        updateResizeCursor(global);
        QWidget::mouseMoveEvent(event);
        return;
    }
    const int dx = global.x() - d->shell.pressPos.x();
    const int dy = global.y() - d->shell.pressPos.y();
    if (d->ui.edgeUnderMouse == 8) {
        if (d->records->isBeMaximized()) {
            if (dy > 2 && !hasVisibleDialog()) {
                d->ui.centreOnRestore = false;
                normalWindow();
                // The drag goes on from the restored window's place.
                d->shell.pressPos = global;
                d->shell.pressGeometry = geometry();
            }
        } else {
            if (global.y() <= 1) {
                if (d->services.backFrame)
                    d->services.backFrame->showOnScreenOf(this);
            } else if (d->services.backFrame) {
                d->services.backFrame->hide();
            }
            const int top = d->shell.pressGeometry.top();
            if (d->shell.pressPos.y() - top < dragBandHeight() && !hasVisibleDialog()) {
                move(d->shell.pressGeometry.topLeft() + QPoint(dx, dy));
                event->accept();
            }
        }
    } else if (!d->records->isBeMaximized()) {
        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        const QSize maxSize(setting->getScreenWidth(), setting->getScreenHeight());
        setGeometry(resizedGeometry(d->shell.pressGeometry, d->ui.edgeUnderMouse, dx, dy, minimumSize(), maxSize));
    }
    QWidget::mouseMoveEvent(event);
}

void CKVMainWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        d->ui.framePressed = false;
        if (!d->records->isBeMaximized() && d->ui.edgeUnderMouse == 8 && event->globalPos().y() < 1) {
            if (d->services.backFrame)
                d->services.backFrame->hide();
            d->ui.centreOnRestore = true;
            normalWindow();
        } else if (d->ui.edgeUnderMouse != 8) {
            releaseMouse();
            setCursor(Qt::ArrowCursor);
            restoreEdgeCursor();
        }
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
    const bool inBand = event->globalPos().y() - mapToGlobal(QPoint(0, 0)).y() < pressBandHeight();
    if (event->button() == Qt::LeftButton && (d->ui.edgeUnderMouse != 8 || inBand) && !hasVisibleDialog()) {
        normalWindow();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void CKVMainWindow::normalWindow()
{
    IFramework *framework = d->services.framework;
    IKvPage *page = getCurrentPage();
    QSize pageDisplay;
    if (page && framework) {
        const QSizeF size = page->getSize() * framework->getZoom();
        pageDisplay = QSize(qRound(size.width()), qRound(size.height()));
    }
    d->records->setBeMaximized(!d->records->isBeMaximized());
    const QRect area = screenWorkArea();
    const auto centreView = [this, pageDisplay] {
        CKVGraphicsView *view = d->services.currentView;
        if (view && !pageDisplay.isEmpty() && view->width() >= pageDisplay.width()
            && view->height() >= pageDisplay.height())
            view->centerScrollBars(false);
    };
    if (d->records->isBeMaximized()) {
        d->shell.normalGeometry = geometry();
        QTimer::singleShot(100, this, [this, area, centreView] {
            // Restored again meanwhile: the normal geometry stays.
            if (!d->records->isBeMaximized())
                return;
            setGeometry(area);
            centreView();
        });
    } else {
        showNormal();
        QRect normal = d->shell.normalGeometry;
        if (d->ui.centreOnRestore || normal.isEmpty()) {
            d->ui.centreOnRestore = false;
            normal = QRect(QPoint(0, 0), minimumSize().isEmpty() ? area.size() / 2 : minimumSize());
            normal.moveCenter(area.center());
        } else if (normal.top() < 1) {
            normal.moveTop(1);
        }
        setGeometry(normal.intersected(area));
        centreView();
    }
    emit updateIsBeMaximizedChanged();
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
