// The window filters every event of the application: canvas input first (it
// keeps the mouse on the canvas while an on-canvas dialog or the perspective
// warp is active and reports the cursor's scene position;
// canvas/CanvasInputController.h), then the window's own handling (the
// frameless frame's mouse events, the home hotspot, Escape for the colour
// picker and message boxes, the geometry after minimising;
// app/WindowEventController.h).

#include "mainwindow/KVMainWindowPrivate.h"

#include "app/WindowEventController.h"
#include "canvas/CanvasInputController.h"
#include "app/FrameworkNotifyController.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>

bool CKVMainWindow::isCutterShown()
{
    IFramework *framework = d->notifier->framework();
    IKvPage *page = framework && framework->getCurrentDocument() ? getCurrentPage() : nullptr;
    return page && page->isCutterVisible();
}

QRect CKVMainWindow::homeHotspotRect() const
{
    return CWindowEventController::homeHotspotRect();
}

CKVMainWindow::CanvasLimits CKVMainWindow::canvasLimits() const
{
    return d->canvas.input->canvasLimits();
}

void CKVMainWindow::setColorPicker(QWidget *picker)
{
    d->shellControllers.events->setColorPicker(picker);
}

QWidget *CKVMainWindow::colorPicker() const
{
    return d->shellControllers.events->colorPicker();
}

void CKVMainWindow::closeColorPicker()
{
    d->shellControllers.events->closeColorPicker();
}

bool CKVMainWindow::isOverQmlControl(const QPoint &global)
{
    return CWindowEventController::isOverQmlControl(mainView(), global);
}

bool CKVMainWindow::eventFilter(QObject *watched, QEvent *event)
{
    return d->canvas.input->filterEvent(event) || d->shellControllers.events->filter(watched, event);
}
