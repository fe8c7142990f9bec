#pragma once

#include <QString>

class IGeometryPanelHost;

// The header bar's geometry entries: the canvas-size and crop panels and the
// two warp panels, opened at the window's top right after what each needs
// (a warp in progress ended, the crop frame, the deform tool) is in place.
class CGeometryPanelController
{
public:
    explicit CGeometryPanelController(IGeometryPanelHost *host);

    // name: "canvas", "crop", "warp" or "control_warp"; false when the panel
    // did not open (unknown name, function not offered, a warp the user keeps).
    bool openGeometryPanel(const QString &name);

    // Where the panels open: this far from the window's right edge and top.
    static constexpr int kPanelMargin = 24;
    static constexpr int kPanelTop = 96;

private:
    void showAtRight(const QString &page, const QString &data, int width, int height);

    IGeometryPanelHost *m_host;
};
