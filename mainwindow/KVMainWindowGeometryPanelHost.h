/*
 * Declares the window's answers to the geometry panel controller. The host keeps no state besides
 * the window pointer, which it does not own, so the window must outlive it.
 */
#pragma once

#include "imaging/GeometryPanelHost.h"

class CKVMainWindow;

// The window's side of the header bar's geometry panels (imaging/GeometryPanelController.h).
class CKVMainWindowGeometryPanelHost : public IGeometryPanelHost
{
public:
    explicit CKVMainWindowGeometryPanelHost(CKVMainWindow *window);

    // False means the warp was not closed.
    bool endWarpForPanel() override;
    bool hasDocument() const override;
    void selectSelectTool() override;
    void setTabAddObject(bool on) override;
    void setCutCanvasOriginalSize() override;
    void setCutterVisible(bool visible) override;
    void setShortcutsEnabled(bool enabled) override;
    bool isSupportFunction(const QString &name) const override;
    bool hasWarpTools() const override;
    // Closes the current warp and reports whether a new one can be used; it does not select the
    // deform tool, which is selectDeformTool()'s part.
    bool restartWarp() override;
    void selectDeformTool(const QString &kind) override;
    bool isWarpModeOn(bool freeWarp) const override;
    QSize windowSize() const override;
    void showPanel(const QString &page, const QString &pageData, int x, int y, int width, int height) override;

private:
    CKVMainWindow *m_window;
};
