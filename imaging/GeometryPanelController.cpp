#include "imaging/GeometryPanelController.h"

#include "imaging/GeometryPanelHost.h"
#include "util/KVAppSetting.h"

CGeometryPanelController::CGeometryPanelController(IGeometryPanelHost *host)
    : m_host(host)
{
}

void CGeometryPanelController::showAtRight(const QString &page, const QString &data, int width, int height)
{
    // Sizes are those of the pages' cards at the display's scale.
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const double wr = setting ? qMax(1.0, double(setting->getObjectWidthRatio())) : 1.0;
    const double hr = setting ? qMax(1.0, double(setting->getObjectHeightRatio())) : 1.0;
    const QSize window = m_host->windowSize();
    const int sw = int(width * wr);
    // The card ends a margin above the window's bottom edge; a page taller
    // than that scrolls its content inside.
    const int sh = qMin(int(height * hr), qMax(0, window.height() - kPanelTop - kPanelMargin));
    m_host->showPanel(page, data, qMax(0, window.width() - sw - kPanelMargin), kPanelTop, sw, sh);
}

bool CGeometryPanelController::openGeometryPanel(const QString &name)
{
    // Every panel here changes the page of the current document.
    if (!m_host->hasDocument())
        return false;
    if (name == QLatin1String("canvas")) {
        if (!m_host->endWarpForPanel())
            return false;
        showAtRight(QStringLiteral("KvCanvasAdjustProcessPanel.qml"), QString(), 520, 760);
        return true;
    }
    if (name == QLatin1String("crop")) {
        if (!m_host->endWarpForPanel())
            return false;
        m_host->selectSelectTool();
        m_host->setTabAddObject(false);
        m_host->setCutCanvasOriginalSize();
        m_host->setCutterVisible(true);
        showAtRight(QStringLiteral("KvCanvasCuttingProcessPanel.qml"), QString(), 420, 420);
        m_host->setShortcutsEnabled(false);
        return true;
    }
    const bool freeWarp = name == QLatin1String("warp");
    if (!freeWarp && name != QLatin1String("control_warp"))
        return false;
    const bool offered = freeWarp ? m_host->isSupportFunction(name)
                                        || m_host->isSupportFunction(QStringLiteral("newFreeWarp"))
                                  : m_host->isSupportFunction(name);
    if (!offered || !m_host->hasWarpTools())
        return false;
    // The other mode ends first; a warp the user keeps stops the entry.
    if (!m_host->restartWarp())
        return false;
    m_host->selectDeformTool(name);
    if (!m_host->isWarpModeOn(freeWarp))
        return false;
    showAtRight(QStringLiteral("KvObjectPhotoTransformPanel.qml"), QStringLiteral("type=") + name, 360, 240);
    return true;
}
