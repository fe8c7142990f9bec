// The projection screens and the large window of real-time AI painting.
#include "ai/AILargeWindow.h"
#include "ai/AIPaintFiles.h"
#include "ai/AITaskScheduler.h"
#include "ai/RealTimeAIGenerate.h"
#include "ai/RealTimeAIHost.h"
#include "ai/ShareAIPaintDlg.h"
#include "ai/ZoRTAIController.h"
#include "ai/ZoScreenManage.h"
#include "framework/IDocument.h"
#include "ui/ObjectListModel.h"
#include "util/KVAppSetting.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

void CZoRTAIController::shareAIPainting(const QString &shareImagePath)
{
    m_previewImagePath =
        shareImagePath.isEmpty() ? aipaint::skinFile(QStringLiteral("image_ai_painting_default.png")) : shareImagePath;
    emit notifyShareAIPainting(m_previewImagePath);
}

void CZoRTAIController::checkAvailableProjectionScreens()
{
    if (!m_rtHost || !m_rtHost->window() || !CKVAppSetting::existingInstance() || !m_screens)
        return;
    m_screens->refreshScreenList();
    if (m_screens->getScreenListModel()->length() > 1) {
        if (m_panel && m_panel->isVisible())
            m_panel->openOrCloseSettingDialog(false);
        const QSize screen = m_rtHost->layoutScreenSize();
        m_rtHost->showDialog(QStringLiteral("KvScreenlistDialog.qml"), QString(), false, 0, 0, screen.width(),
                             screen.height());
        return;
    }
    m_rtHost->showAlert(aipaint::text("IDS_MSGBOX_INFO_TITLE", "info"),
                        aipaint::text("IDS_AVAILABLE_PROJECTION_SCREEN",
                                      "No available display was detected. Check whether multiple monitors are "
                                      "connected and the display Settings. Whether the display mode is extended in "
                                      "the multi-monitor setting"));
    resetScreenMode();
}

void CZoRTAIController::showHideSettingDialog(bool bShow)
{
    if (m_panel && m_panel->isVisible())
        m_panel->openOrCloseSettingDialog(bShow);
}

void CZoRTAIController::showSharePaintingDialog(int idxScreen, bool bShowUserName)
{
    if (m_projection)
        return;
    const QList<CZoScreenManage::Screen> screens = CZoScreenManage::screens();
    if (screens.size() < 2 || idxScreen < 0 || idxScreen >= screens.size())
        return;
    if (CKVAppSetting *setting = CKVAppSetting::existingInstance()) {
        setting->setAIMultiScreenIndex(idxScreen);
        setting->setAIMultiScreenUserName(bShowUserName);
    }
    m_screenIndex = idxScreen;
    m_projection = new CShareAIPaintDlg(this);
    // Screens of their own X display share coordinates: the window is put on its screen first.
    const QList<QScreen *> system = QGuiApplication::screens();
    if (system.size() == screens.size() && system.at(idxScreen)->geometry() == screens.at(idxScreen).geometry) {
        m_projection->winId();
        if (QWindow *window = m_projection->windowHandle())
            window->setScreen(system.at(idxScreen));
    }
    m_projection->setGeometry(screens.at(idxScreen).geometry);
    m_projection->setShowUserName(bShowUserName);
    m_projection->show();
    if (!m_previewImagePath.isEmpty())
        shareAIPainting(m_previewImagePath);
}

void CZoRTAIController::closeSharePaintingDialog(int)
{
    if (!m_projection)
        return;
    m_projection->close();
    delete m_projection;
    m_projection = nullptr;
}

void CZoRTAIController::setScreenMode(bool bScreenMode)
{
    m_screenMode = bScreenMode;
    CKVAppSetting *setting = CKVAppSetting::existingInstance();
    if (setting)
        setting->setAIMultiScreenMode(bScreenMode);
    if (!bScreenMode) {
        m_screenIndex = -1;
        if (setting)
            setting->setAIMultiScreenIndex(-1);
    }
}

void CZoRTAIController::reopenProjectionWindow()
{
    CKVAppSetting *setting = CKVAppSetting::existingInstance();
    if (!setting || !m_screens)
        return;
    const bool mode = setting->getAIMultiScreenMode();
    const int index = setting->getAIMultiScreenIndex();
    const bool userName = setting->getAIMultiScreenUserName();
    m_screens->refreshScreenList();
    if (!mode || m_screens->getScreenListModel()->length() < 2)
        return;
    if (index < m_screens->getScreenListModel()->length() && !m_projection)
        showSharePaintingDialog(index, userName);
}

void CZoRTAIController::resetScreenMode()
{
    setScreenMode(false);
    emit notifyUpdateMultiScreenMode(false);
}

void CZoRTAIController::upLargeWindowShow()
{
    if (m_rtHost && CKVAppSetting::existingInstance())
        m_rtHost->updateWorkArea();
}

void CZoRTAIController::setLargeWindowShow(bool bLargeWindow)
{
    if (m_started)
        setLargeWindowFlag(bLargeWindow);
}

void CZoRTAIController::notifyExitLargeWindowShow()
{
    if (m_started && m_largeWindow)
        emit notifyExitLargeWindow();
}

void CZoRTAIController::toggleDocumentUpLargeWindow()
{
    if (m_started)
        emit notifyLargeWindowShow(m_largeWindow);
}

void CZoRTAIController::resizeWindowUpLargeWindow(bool bUp)
{
    if (m_started)
        emit notifyUpLargeWindow(bUp);
}

QSize CZoRTAIController::getLargeWindowViewSize() const
{
    CKVAppSetting *setting = CKVAppSetting::existingInstance();
    QWidget *window = m_rtHost ? m_rtHost->window() : nullptr;
    if (!setting || !window)
        return QSize();
    const QVariantMap area = setting->getWorkArea();
    const auto value = [&area](const char *key, int fallback) {
        const QVariant v = area.value(QLatin1String(key));
        return v.isValid() ? v.toInt() : fallback;
    };
    const double rx = setting->getObjectWidthRatio();
    const double ry = setting->getObjectHeightRatio();
    const int a = int(window->width() - value("left", 48) * rx - value("rightPanelWidth", 360) * rx);
    const int h = int(window->height() - value("top", 80) * ry);
    const int w = setting->getShowRuler() == QLatin1String("y") ? int(a / 2 - 16 * rx)
                                                                 : int(a - value("x_offset", 16) * rx) / 2;
    return QSize(w, h);
}

void CZoRTAIController::notifyLargeWindowUpTopLeftPoint()
{
    QPoint corner;
    if (!m_rtHost || !m_rtHost->sceneTopLeftInView(&corner))
        return;
    if (!m_largeWindow)
        corner = QPoint();
    emit notifyUpImagePos(corner.x(), corner.y());
}

void CZoRTAIController::setDocumentLargeWindowLabel(bool bLargeWindow)
{
    if (IDocument *document = aipaint::currentDocument())
        m_largeWindowLabels.insert(document->getGuid(), bLargeWindow);
}

bool CZoRTAIController::getDocumentLargeWindowLabel() const
{
    IDocument *document = aipaint::currentDocument();
    return document && m_largeWindowLabels.value(document->getGuid()).toBool();
}

void CZoRTAIController::layOutLargeWindow(bool show)
{
    QWidget *window = m_rtHost ? m_rtHost->window() : nullptr;
    if (!window)
        return;
    if (show && m_started && m_largeWindow) {
        if (!m_largeView)
            m_largeView = new CAILargeWindowView(window);
        m_rtHost->updateWorkArea();
        const QRect place = m_rtHost->largeWindowRect(getLargeWindowViewSize());
        if (place.isEmpty())
            return;
        m_largeView->setGeometry(place);
        refreshLargeWindow();
        m_largeView->show();
        m_largeView->raise();
        if (m_panel)
            m_panel->raise();
        showHideQmlDialg(false);
        return;
    }
    if (m_largeView && !m_largeView->isHidden()) {
        m_largeView->hide();
        m_rtHost->updateWorkArea();
    }
    if (m_started)
        showHideQmlDialg(true);
}

void CZoRTAIController::refreshLargeWindow()
{
    CObjectListModel *results = getTaskHistoryList();
    if (!m_largeView || !results || results->length() == 0)
        return;
    m_largeView->showImage(CAITaskScheduler::bestImagePath(results->get(results->length() - 1)));
}
