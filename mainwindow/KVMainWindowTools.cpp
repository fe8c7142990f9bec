// Tool selection: the tool switches QML and the tool controller call, forwarded
// to the window's tool switch controller (canvas/ToolSwitchController.h).

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowToolHost.h"

#include "canvas/ToolSwitchController.h"
#include "canvas/ZoToolController.h"
#include "document/LayerListController.h"
#include "mainwindow/KVMainWindowHelpers.h"
#include "ui/DialogHost.h"

#include <framework/KVRootObject.h>

#include <QSizeF>

void CKVMainWindow::initEditPage()
{
    connect(d->layerList, &CLayerListController::selectedLayersChanged, this,
            [this](const QList<CKVRootObject *> &selected) { onSelectedObjectsChanged(selected); });
    connect(d->layerList, &CLayerListController::maskEditModeEntered, this,
            [this] { setLayerMaskEditMode(currentDrawView(), false); });
    if (CZoToolController *controller = toolController())
        controller->setToolHost(d->canvas.toolHost);
}

void CKVMainWindow::setAction(int act)
{
    d->canvas.tools->setAction(act);
}

int CKVMainWindow::getAction()
{
    return d->canvas.tools->getAction();
}

void CKVMainWindow::exitLoupeMode()
{
    d->canvas.tools->exitLoupeMode();
}

void CKVMainWindow::notifyCurrentToolChanged(const QString &toolName)
{
    d->canvas.tools->notifyCurrentToolChanged(toolName);
}

void CKVMainWindow::setCustomCursor(const QString &type)
{
    d->canvas.tools->setCustomCursor(type);
}

void CKVMainWindow::resetMouseState()
{
    d->canvas.tools->resetMouseState();
}

void CKVMainWindow::doSelectObject()
{
    d->canvas.tools->doSelectObject();
}

void CKVMainWindow::doSelectAdjustCanvas()
{
    d->canvas.tools->doSelectAdjustCanvas();
}

void CKVMainWindow::doSelectAdjustImage()
{
    d->canvas.tools->doSelectAdjustImage();
}

void CKVMainWindow::doSelectClickNull()
{
    d->canvas.tools->doSelectClickNull();
}

void CKVMainWindow::doRoam()
{
    d->canvas.tools->doRoam();
}

void CKVMainWindow::doSelect()
{
    d->canvas.tools->doSelect();
}

bool CKVMainWindow::doSelectAdjustPen(const QString &pentype, bool offSignal)
{
    return d->canvas.tools->doSelectAdjustPen(pentype, offSignal);
}

bool CKVMainWindow::doSelectDeformTool(const QString &deformtype, bool bAutoTrigger)
{
    return d->canvas.tools->doSelectDeformTool(deformtype, bAutoTrigger);
}

bool CKVMainWindow::doSelectLiquefyTool()
{
    return d->canvas.tools->doSelectLiquefyTool();
}

void CKVMainWindow::setActiveActionAllSvgShape(int action)
{
    d->canvas.tools->setActiveActionAllSvgShape(action);
}

QString CKVMainWindow::currentToolKey() const
{
    return d->canvas.tools->currentToolKey();
}

QSizeF CKVMainWindow::fitCutterSize(const QSizeF &box, bool lockRatio, int ratioWidth, int ratioHeight)
{
    return CToolSwitchController::fitCutterSize(box, lockRatio, ratioWidth, ratioHeight);
}

bool CKVMainWindow::hasPendingPerspectiveWarp() const
{
    return d->dialogHost->hasPendingPerspectiveWarp();
}
