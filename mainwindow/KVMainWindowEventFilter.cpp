// The window filters every event of the application: it keeps the mouse on the
// canvas while an on-canvas dialog or the perspective warp is active, reports
// the cursor's scene position, feeds the frameless frame's mouse events, turns
// a click on the home hotspot into a return home, handles Escape for the
// colour picker and message boxes, and restores the geometry after minimising.

#include "mainwindow/KVMainWindowPrivate.h"

#include "app/KVAppInstance.h"
#include "app/WindowFrameController.h"
#include "ai/ZoRTAIController.h"
#include "canvas/KVGraphicsView.h"
#include "ui/DialogHost.h"
#include "ui/DrawPanel.h"
#include "util/KVAppSetting.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

namespace {

bool isMouseEventType(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
           || type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}

} // namespace

bool CKVMainWindow::isCutterShown()
{
    IFramework *framework = d->services.framework;
    IKvPage *page = framework && framework->getCurrentDocument() ? getCurrentPage() : nullptr;
    return page && page->isCutterVisible();
}

QRect CKVMainWindow::homeHotspotRect() const
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    return QRect(0, 0, int(80 * setting->getObjectWidthRatio()), int(28 * setting->getObjectHeightRatio()));
}

CKVMainWindow::CanvasLimits CKVMainWindow::canvasLimits() const
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const float w = setting->getObjectWidthRatio();
    const float h = setting->getObjectHeightRatio();
    const QRect g = geometry();
    CanvasLimits limits;
    limits.left = g.x() + int(282 * w);
    limits.right = g.x() + g.width() - int(375 * w);
    limits.bottom = g.y() + g.height() - int(20 * h);
    // The perspective warp's tool strip and top band are window positions as
    // well, so they move with the window.
    limits.top = isPerspectiveWarp() ? g.y() + int(28 * h) : g.y() + int(86 * h);
    limits.leftStrip = isPerspectiveWarp() ? g.x() + int(48 * w) : 0;
    if (CDrawPanel *panel = d->construct.drawPanel; panel && panel->isShowRuler())
        limits.left -= panel->rulerThickness();
    return limits;
}

void CKVMainWindow::setColorPicker(QWidget *picker)
{
    d->shell.colorPicker = picker;
    d->shell.colorPickerShown = picker != nullptr;
}

QWidget *CKVMainWindow::colorPicker() const
{
    return d->shell.colorPicker;
}

void CKVMainWindow::closeColorPicker()
{
    if (QWidget *picker = d->shell.colorPicker) {
        disconnect(picker, nullptr, this, nullptr);
        delete picker;
    }
    d->shell.colorPicker = nullptr;
    d->shell.colorPickerShown = false;
}

bool CKVMainWindow::isFrameBandPress(QObject *watched, QMouseEvent *mouse)
{
    return mouse->button() == Qt::LeftButton && watched == windowHandle() && d->frame->edgeCode() == 8
           && mouse->globalPos().y() - mapToGlobal(QPoint(0, 0)).y() < pressBandHeight()
           && !isOverQmlControl(mouse->globalPos());
}

bool CKVMainWindow::isOverQmlControl(const QPoint &global)
{
    QQuickWidget *view = mainView();
    QQuickItem *item = view ? view->rootObject() : nullptr;
    if (!item || !view->rect().contains(view->mapFromGlobal(global)))
        return false;
    // The deepest items under the point, below the page's root: a button or
    // field there takes the press; lists only scroll their rows.
    QPointF point = item->mapFromGlobal(QPointF(global));
    while (QQuickItem *child = item->childAt(point.x(), point.y())) {
        point = item->mapToItem(child, point);
        item = child;
        if ((item->acceptedMouseButtons() & Qt::LeftButton) && !item->inherits("QQuickFlickable"))
            return true;
    }
    return false;
}

bool CKVMainWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();

    // 1. Keep the mouse on the canvas while a filter dialog or the perspective warp is up.
    if (isMouseEventType(type)
        && (isDialogFlagSet(DialogFlag::BlurPreview) || isDialogFlagSet(DialogFlag::FilterDialog)
            || isPerspectiveWarp())) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        int x = mouse->globalPos().x();
        int y = mouse->globalPos().y();
        const CanvasLimits limits = canvasLimits();
        if (type == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton)) {
            // A drag that leaves the canvas keeps going at its edge.
            x = qBound(limits.left, x, qMax(limits.left, limits.right));
            y = qBound(limits.top, y, qMax(limits.top, limits.bottom));
        }
        const bool leftOut = x < limits.left && (!isPerspectiveWarp() || x > limits.leftStrip);
        if (leftOut || x > limits.right || y < limits.top || y > limits.bottom)
            return true;
    }

    switch (type) {
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        IFramework *framework = d->services.framework;
        if (CKVGraphicsView *view = d->services.currentView; view && framework)
            framework->reportMouseScenePos(view->mapToScene(view->mapFromGlobal(QCursor::pos())));
        const QPoint global = mouse->globalPos();
        const bool pressed = d->frame->isPressed();
        const bool maximised = d->records->isBeMaximized();
        if (!pressed && !maximised) {
            if (!isCutterShown() && watched->isWindowType() && !hasVisibleDialog())
                updateResizeCursor(global);
            if (d->frame->edgeCode() != 8)
                return true;
        }
        if (pressed && !maximised && d->frame->edgeCode() != 8) {
            mouseMoveEvent(mouse);
            return true;
        }
        if (d->shell.bandDrag && pressed && d->frame->edgeCode() == 8) {
            d->shell.hotspotMoved = true;
            mouseMoveEvent(mouse);
            return true;
        }
        if (d->shell.hotspotPressed && pressed && !maximised && d->frame->edgeCode() == 8) {
            d->shell.hotspotMoved = true;
            mouseMoveEvent(mouse);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (d->frame->edgeCode() != 8) {
            mousePressEvent(mouse);
            return true;
        }
        // The same press reaches the widgets under the window's surface afterwards.
        if (watched != windowHandle())
            break;
        d->shell.bandDrag = false;
        if (!d->records->isBeMaximized() && d->ui.mainPageIndex <= 1) {
            d->shell.hotspotPressed = false;
            d->shell.hotspotMoved = false;
            const QRect hotspot = homeHotspotRect();
            const QRect globalHotspot(mapToGlobal(hotspot.topLeft()), mapToGlobal(hotspot.bottomRight()));
            if (mouse->button() == Qt::LeftButton && globalHotspot.contains(mouse->globalPos())) {
                d->shell.hotspotPressed = true;
                mousePressEvent(mouse);
                return true;
            }
        }
        // The QML pages take the presses over them, the top band's too: the
        // frame hears of it first (at the window's own surface), and the
        // press still reaches the button under it.
        if (isFrameBandPress(watched, mouse)) {
            d->shell.hotspotMoved = false;
            mousePressEvent(mouse);
            d->shell.bandDrag = d->frame->isPressed();
        }
        break;
    }
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (isFrameBandPress(watched, mouse) && !hasVisibleDialog()) {
            normalWindow();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (d->frame->edgeCode() != 8) {
            mouseReleaseEvent(mouse);
            return true;
        }
        if (d->shell.bandDrag && mouse->button() == Qt::LeftButton) {
            d->shell.bandDrag = false;
            const bool moved = d->shell.hotspotMoved;
            d->shell.hotspotMoved = false;
            mouseReleaseEvent(mouse);
            if (moved)
                return true;
            break;
        }
        if (!d->shell.hotspotPressed || !d->frame->isPressed() || d->records->isBeMaximized()) {
            // Once per release: at the top-level window, before any widget sees it.
            if (mouse->button() == Qt::RightButton && watched->isWindowType())
                mouseReleaseEvent(mouse);
            break;
        }
        d->shell.hotspotPressed = false;
        if (d->shell.hotspotMoved) {
            mouseReleaseEvent(mouse);
            return true;
        }
        CKVAppInstance *instance = CKVAppInstance::GetInstance();
        CZoRTAIController *rtai = instance ? instance->getRTAIController() : nullptr;
        bool realTime = rtai && rtai->isRTAIStarted();
        const QStringList openPages = d->dialogHost->openPages();
        const int open = openPages.size();
        const QString lastOpen = openPages.value(open - 1);
        if (dialogContainer(QStringLiteral("KvAIGCPreviewDialog.qml"))) {
            realTime = open == 2;
            if (dialogContainer(QStringLiteral("KvAIGCPreviewListDialog.qml")))
                realTime = open == 3;
        }
        if (open == 0 || (open == 1 && lastOpen == QLatin1String("KvProgressDialog.qml")) || realTime)
            emit switchToHomePage();
        mouseReleaseEvent(mouse);
        return true;
    }
    case QEvent::KeyPress: {
        if (static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape)
            break;
        if (d->shell.colorPickerShown && QGuiApplication::queryKeyboardModifiers() == Qt::NoModifier) {
            closeColorPicker();
            return true;
        }
        if (d->ui.mainPageIndex == 2 && isMessageBoxShowing())
            return true;
        break;
    }
    case QEvent::WindowStateChange: {
        if (watched != this)
            break;
        const Qt::WindowStates old = static_cast<QWindowStateChangeEvent *>(event)->oldState();
        d->frame->windowStateChanged(old & Qt::WindowMinimized, windowState() & Qt::WindowMinimized);
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
