// The window's side of a tool switch (CKVMainWindowToolHost): what the tool
// controller and the window's tool switch controller ask of the window.

#include "mainwindow/KVMainWindowToolHost.h"

#include "mainwindow/KVMainWindowHelpers.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "app/KVAppInstance.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/ToolSwitchController.h"
#include "canvas/WorkAreaController.h"
#include "canvas/ZoToolController.h"
#include "document/LayerListController.h"
#include "document/LayerListModel.h"
#include "imaging/KvWarpUIControl.h"
#include "util/KVLog.h"
#include "app/FrameworkNotifyController.h"

#include <framework/IFramework.h>


// The window owns the host as its QObject parent. Other holders, such as the tool controller, keep
// a plain pointer that the destructor has to take back.
CKVMainWindowToolHost::CKVMainWindowToolHost(CKVMainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

// As a child, the host is normally deleted from the window's QObject base destructor, when the
// window's own part is already gone. Nothing here may therefore use m_window.
CKVMainWindowToolHost::~CKVMainWindowToolHost()
{
    // The controller belongs to the application instance and may outlive the window.
    CKVAppInstance *instance = CKVAppInstance::existingInstance();
    // With no application instance left there is no controller to detach from, and none is created
    // just for this.
    CZoToolController *controller = instance ? instance->getToolController() : nullptr;
    // Only the host's own registration is removed. If window B has registered its host since,
    // closing window A finds B's host here and leaves it in place.
    if (controller && controller->toolHost() == this)
        controller->setToolHost(nullptr);
}

void CKVMainWindowToolHost::doActivateImageEditing(bool activate)
{
    m_window->doActivateImageEditing(activate);
}

void CKVMainWindowToolHost::notifyCurrentToolChanged(const QString &toolName)
{
    m_window->notifyCurrentToolChanged(toolName);
}

void CKVMainWindowToolHost::doSelect()
{
    m_window->doSelect();
}

void CKVMainWindowToolHost::setCustomCursor(const QString &type)
{
    m_window->setCustomCursor(type);
}

void CKVMainWindowToolHost::doRoam()
{
    m_window->doRoam();
}

// With offSignal true the window leaves out notifyAdjustPenToolTypeClicked; its other signals are
// still emitted.
bool CKVMainWindowToolHost::doSelectAdjustPen(const QString &pentype, bool offSignal)
{
    return m_window->doSelectAdjustPen(pentype, offSignal);
}

bool CKVMainWindowToolHost::doSelectBrush(bool erase)
{
    return m_window->doSelectBrush(erase);
}

// With autoTrigger true the window does not emit notifyDeformToolClicked, while the rest of the
// switch still happens.
bool CKVMainWindowToolHost::doSelectDeformTool(const QString &deformtype, bool autoTrigger)
{
    return m_window->doSelectDeformTool(deformtype, autoTrigger);
}

// False means that no object is selected; the window has announced the tool all the same.
bool CKVMainWindowToolHost::doSelectLiquefyTool()
{
    return m_window->doSelectLiquefyTool();
}

void CKVMainWindowToolHost::doInsertSelection(const QString &shapekey, bool generatePolygon, const QString &shapeType,
                                              bool offSignal)
{
    m_window->doInsertSelection(shapekey, generatePolygon, shapeType, offSignal);
}

void CKVMainWindowToolHost::doPaintBucket()
{
    m_window->doPaintBucket();
}

void CKVMainWindowToolHost::doInsertTextV2()
{
    m_window->doInsertTextV2();
}

void CKVMainWindowToolHost::doInsertArtText(const QString &text)
{
    m_window->doInsertArtText(text);
}

void CKVMainWindowToolHost::doSelectShapeTool()
{
    m_window->doSelectShapeTool();
}

void CKVMainWindowToolHost::selectBezierPen()
{
    m_window->selectBezierPen();
}

void CKVMainWindowToolHost::doColorSuckerTool(const QString &opkey)
{
    m_window->doColorSuckerTool(opkey);
}

void CKVMainWindowToolHost::doCutSlice(bool start)
{
    m_window->doCutSlice(start);
}

void CKVMainWindowToolHost::resetMouseState()
{
    m_window->resetMouseState();
}

void CKVMainWindowToolHost::setTextObjectEndEdit()
{
    m_window->setTextObjectEndEdit();
}

void CKVMainWindowToolHost::resetImageEditHandles()
{
    m_window->resetImageEditHandles();
}

// No warp control means there is nothing to close, which counts as success. The result is false
// only when a control exists and its closeWarp() returns false.
bool CKVMainWindowToolHost::closeWarp()
{
    CKvWarpUIControl *warp = m_window->warpUIControl();
    return !warp || warp->closeWarp();
}

bool CKVMainWindowToolHost::confirmPendingPerspective()
{
    return m_window->askApplyPerspective();
}

// Reads the pending state only; confirmPendingPerspective() is the call that goes through
// askApplyPerspective().
bool CKVMainWindowToolHost::hasPendingPerspective()
{
    return m_window->hasPendingPerspectiveWarp();
}

// Both values are filled in by one arg() call, so a percent sign in messageId is not taken for a
// place marker. With query true and the id "abc" the log reads "operation_require_imageobject: abc
// (query true) is not shown yet".
void CKVMainWindowToolHost::requireImageObject(bool query, const QString &messageId)
{
    // The object-operation notices (and the convert-to-image question) come
    // with the page-object operations; the refusal itself stands.
    writeLog(QStringLiteral("operation_require_imageobject: %1 (query %2) is not shown yet")
                 .arg(messageId, query ? QStringLiteral("true") : QStringLiteral("false")));
}

// ---- the tool switch controller's host ----

CToolSwitchController *CKVMainWindowToolHost::attach(CKVMainWindow *window)
{
    // One host serves the switch controller and is also kept in d->canvas.toolHost. Registering a
    // host with the tool controller is a separate step, done through setToolHost().
    auto *host = new CKVMainWindowToolHost(window);
    window->d->canvas.toolHost = host;
    auto *tools = new CToolSwitchController(host, window);
    // These connections join signal to signal, so receivers connected to the window hear the
    // switch controller without having to know it.
    QObject::connect(tools, &CToolSwitchController::objectSelectionChanged, window,
                     &CKVMainWindow::objectSelectionChanged);
    QObject::connect(tools, &CToolSwitchController::notifyAdjustPenClicked, window,
                     &CKVMainWindow::notifyAdjustPenClicked);
    QObject::connect(tools, &CToolSwitchController::notifyAdjustPenToolTypeClicked, window,
                     &CKVMainWindow::notifyAdjustPenToolTypeClicked);
    QObject::connect(tools, &CToolSwitchController::notifyDeformToolClicked, window,
                     &CKVMainWindow::notifyDeformToolClicked);
    QObject::connect(tools, &CToolSwitchController::notifyTransformClicked, window,
                     &CKVMainWindow::notifyTransformClicked);
    return tools;
}

// Returns -1 when there is no framework, so callers must not take that value for an operation.
int CKVMainWindowToolHost::operationCode() const
{
    IFramework *framework = m_window->d->notifier->framework();
    return framework ? framework->getOperationCode() : -1;
}

// Without a framework the code is dropped silently, and operationCode() goes on returning -1.
void CKVMainWindowToolHost::setOperationCode(int code, bool userChoice)
{
    if (IFramework *framework = m_window->d->notifier->framework())
        framework->setOperationCode(code, userChoice, 0);
}

CZoToolController *CKVMainWindowToolHost::toolController() const
{
    // The leading :: picks the free helper function. Without it the name would resolve to this
    // very method, which would call itself without end.
    return ::toolController();
}

IKvPage *CKVMainWindowToolHost::currentPage()
{
    return m_window->getCurrentPage();
}

CKVRootObject *CKVMainWindowToolHost::selectedObject()
{
    return m_window->getSelectedObject();
}

bool CKVMainWindowToolHost::isSvgType(CKVRootObject *obj)
{
    return m_window->isSvgType(obj);
}

void CKVMainWindowToolHost::setActiveAction(int action, CKVRootObject *obj)
{
    m_window->setActiveAction(action, obj);
}

// Lets the switch controller find out whether there is a canvas; focusCanvasView() and
// closeEyedropperOverlay() do nothing without one.
bool CKVMainWindowToolHost::hasCanvasView() const
{
    return m_window->d->workArea->currentView() != nullptr;
}

void CKVMainWindowToolHost::setToolCursor(const QString &name, int angle)
{
    m_window->setToolCursor(name, angle);
}

void CKVMainWindowToolHost::focusCanvasView()
{
    if (CKVGraphicsView *view = m_window->d->workArea->currentView())
        view->setFocus(Qt::OtherFocusReason);
}

void CKVMainWindowToolHost::closeEyedropperOverlay()
{
    if (CKVGraphicsView *view = m_window->d->workArea->currentView())
        view->closeEyedropperOverlay();
}

QString CKVMainWindowToolHost::rightPanelTabId() const
{
    return m_window->d->workArea->rightPanelTabId();
}

void CKVMainWindowToolHost::deactivatePainter(bool emitSignal)
{
    m_window->deactivatePainter(emitSignal);
}

// Runs the window's selection handler on what the layer list has selected now, the same handler
// that selectedLayersChanged triggers, so the window can catch up without a change of selection.
void CKVMainWindowToolHost::applyLayerListSelection()
{
    m_window->onSelectedObjectsChanged(m_window->d->layerList->getLayerListModel()->getSelectedObjects(false));
}

// Does nothing without a warp control. CKVMainWindow::doSelectDeformTool() takes the same step for
// the "warp" type.
void CKVMainWindowToolHost::initWarpBezierPoints()
{
    if (CKvWarpUIControl *warp = m_window->warpUIControl())
        warp->initDefaultBezierPoint();
}

// The counterpart for the "control_warp" type, equally without effect when there is no warp
// control.
void CKVMainWindowToolHost::initControlWarpPoints()
{
    if (CKvWarpUIControl *warp = m_window->warpUIControl())
        warp->initDefaultControlWarpPoint();
}
