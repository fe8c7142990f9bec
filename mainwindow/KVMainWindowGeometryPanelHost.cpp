/*
 * Gives the geometry panel controller what it needs from the window: ending or restarting a warp,
 * switching tools, showing the cutter and opening a panel. Warp questions go to the window's warp
 * control and tool changes to the application's tool controller. Either can be missing, so both
 * are fetched and tested on each call and never stored.
 */
#include "mainwindow/KVMainWindowGeometryPanelHost.h"

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "canvas/ZoToolController.h"
#include "imaging/KvWarpUIControl.h"

CKVMainWindowGeometryPanelHost::CKVMainWindowGeometryPanelHost(CKVMainWindow *window)
    : m_window(window)
{
}

bool CKVMainWindowGeometryPanelHost::endWarpForPanel()
{
    CKvWarpUIControl *warp = m_window->warpUIControl();
    // Without a warp control there is nothing to end, so the panel may open and the answer is
    // true. Otherwise the result of closing the warp decides.
    return !warp || warp->checkAndCloseWarp(true, true);
}

bool CKVMainWindowGeometryPanelHost::hasDocument() const
{
    return m_window->documentCount() > 0;
}

void CKVMainWindowGeometryPanelHost::selectSelectTool()
{
    // With no tool controller the request is dropped silently.
    if (CZoToolController *tools = toolController())
        tools->setToolType(CZoToolController::SELECT);
}

void CKVMainWindowGeometryPanelHost::setTabAddObject(bool on)
{
    m_window->setTabAddObject(on);
}

void CKVMainWindowGeometryPanelHost::setCutCanvasOriginalSize()
{
    m_window->setCutCanvasOriginalSize();
}

void CKVMainWindowGeometryPanelHost::setCutterVisible(bool visible)
{
    m_window->doSetCutterVisable(visible);
}

void CKVMainWindowGeometryPanelHost::setShortcutsEnabled(bool enabled)
{
    m_window->setShortcutEnabled(enabled);
}

bool CKVMainWindowGeometryPanelHost::isSupportFunction(const QString &name) const
{
    return m_window->isSupportFunction(name);
}

bool CKVMainWindowGeometryPanelHost::hasWarpTools() const
{
    // Both objects are needed, since a warp is started through the tool controller but its state
    // is read from the warp control.
    return m_window->warpUIControl() && toolController();
}

bool CKVMainWindowGeometryPanelHost::restartWarp()
{
    CKvWarpUIControl *warp = m_window->warpUIControl();
    // The order matters: the running warp is closed first, and canUseWarp() is asked only if that
    // succeeded. A missing warp control gives false here, unlike in endWarpForPanel().
    return warp && warp->closeWarp() && warp->canUseWarp();
}

void CKVMainWindowGeometryPanelHost::selectDeformTool(const QString &kind)
{
    // The kind travels as the "deformtype" entry of the tool's parameters, so the deform tool and
    // its variant are set in one call.
    if (CZoToolController *tools = toolController())
        tools->setToolType(CZoToolController::DEFORM, {{QStringLiteral("deformtype"), kind}});
}

bool CKVMainWindowGeometryPanelHost::isWarpModeOn(bool freeWarp) const
{
    CKvWarpUIControl *warp = m_window->warpUIControl();
    // The flag picks which of the two modes is asked about: true tests the free warp, false the
    // control warp. Without a warp control neither is on.
    return warp && (freeWarp ? warp->isFreeWarp() : warp->isControlWarp());
}

QSize CKVMainWindowGeometryPanelHost::windowSize() const
{
    return m_window->size();
}

void CKVMainWindowGeometryPanelHost::showPanel(const QString &page, const QString &pageData, int x, int y, int width,
                                               int height)
{
    m_window->showDialog(page, pageData, false, x, y, width, height, true);
}
