// The header bar's geometry entries: the canvas-size and crop panels and the
// two warp panels, opened at the window's top right.
#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowHelpers.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "canvas/ZoToolController.h"
#include "imaging/KvWarpUIControl.h"
#include "util/KVAppSetting.h"

namespace {

constexpr int kPanelMargin = 24;
constexpr int kPanelTop = 96;

} // namespace

bool CKVMainWindow::openGeometryPanel(const QString &name)
{
    CKvWarpUIControl *warp = warpUIControl();
    CZoToolController *tools = toolController();
    // Sizes are those of the pages' cards at the display's scale.
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const double wr = setting ? qMax(1.0, double(setting->getObjectWidthRatio())) : 1.0;
    const double hr = setting ? qMax(1.0, double(setting->getObjectHeightRatio())) : 1.0;
    const auto showAtRight = [this, wr, hr](const QString &page, const QString &data, int w, int h) {
        const int sw = int(w * wr), sh = qMin(int(h * hr), qMax(h, height() - kPanelTop));
        showDialog(page, data, false, qMax(0, width() - sw - kPanelMargin), kPanelTop, sw, sh, true);
    };
    if (name == QLatin1String("canvas")) {
        if (warp && !warp->checkAndCloseWarp(true, true))
            return false;
        showAtRight(QStringLiteral("KvCanvasAdjustProcessPanel.qml"), QString(), 520, 640);
        return true;
    }
    if (name == QLatin1String("crop")) {
        if (warp && !warp->checkAndCloseWarp(true, true))
            return false;
        if (tools)
            tools->setToolType(CZoToolController::SELECT);
        setTabAddObject(false);
        setCutCanvasOriginalSize();
        doSetCutterVisable(true);
        showAtRight(QStringLiteral("KvCanvasCuttingProcessPanel.qml"), QString(), 420, 420);
        setShortcutEnabled(false);
        return true;
    }
    const bool freeWarp = name == QLatin1String("warp");
    if (!freeWarp && name != QLatin1String("control_warp"))
        return false;
    const bool offered = freeWarp ? isSupportFunction(name) || isSupportFunction(QStringLiteral("newFreeWarp"))
                                  : isSupportFunction(name);
    if (!offered || !warp || !tools)
        return false;
    // The other mode ends first; a warp the user keeps stops the entry.
    if (!warp->closeWarp() || !warp->canUseWarp())
        return false;
    tools->setToolType(CZoToolController::DEFORM, {{QStringLiteral("deformtype"), name}});
    if (!(freeWarp ? warp->isFreeWarp() : warp->isControlWarp()))
        return false;
    showAtRight(QStringLiteral("KvObjectPhotoTransformPanel.qml"), QStringLiteral("type=") + name, 360, 240);
    return true;
}
