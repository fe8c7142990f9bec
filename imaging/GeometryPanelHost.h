#pragma once

#include <QSize>
#include <QString>

// What the header bar's geometry panels (imaging/GeometryPanelController.h)
// ask of the window: the warp in progress, the tools, the crop frame and the
// page the panel is.
class IGeometryPanelHost
{
public:
    // Ends a warp in progress before another panel opens; false when the user keeps it.
    virtual bool endWarpForPanel() = 0;
    // A document is open (the panels act on its page).
    virtual bool hasDocument() const = 0;
    // Crop: the select tool, no object added by a tab, the cutter over the whole canvas.
    virtual void selectSelectTool() = 0;
    virtual void setTabAddObject(bool on) = 0;
    virtual void setCutCanvasOriginalSize() = 0;
    virtual void setCutterVisible(bool visible) = 0;
    virtual void setShortcutsEnabled(bool enabled) = 0;
    // Whether a function of the feature table is offered ("warp", "control_warp", ...).
    virtual bool isSupportFunction(const QString &name) const = 0;
    // The warp panels: the warp controller and the tools exist.
    virtual bool hasWarpTools() const = 0;
    // The other warp mode ends and a warp can start; false when the user keeps
    // the other or nothing can be warped.
    virtual bool restartWarp() = 0;
    // The deform tool of the kind ("warp", "control_warp").
    virtual void selectDeformTool(const QString &kind) = 0;
    // Whether the deform tool is now in the free (or control-point) warp mode.
    virtual bool isWarpModeOn(bool freeWarp) const = 0;
    // The window's size, and a non-modal page at the position given.
    virtual QSize windowSize() const = 0;
    virtual void showPanel(const QString &page, const QString &pageData, int x, int y, int width, int height) = 0;

protected:
    virtual ~IGeometryPanelHost() = default;
};
